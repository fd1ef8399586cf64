#pragma once
// The valve steps' editors and the select-valve step's prompt at run time.
//
//   14072 set valves     per valve v the radio buttons 1491 + 3v to
//                        1493 + 3v (close, open, unchanged), the extra item
//                        on 1542 to 1544 (none when the configuration has
//                        none), 1560 all open, 1561 all unchanged, 1562 all
//                        closed, 1563 the previous set-valves step's states
//                        (disabled when there is none)
//   14073 select valve   1000 the fixed-valve box, 1001 + v the valves the
//                        operator may choose (enabled while 1000 is clear),
//                        1018 the prompt (at most 128 characters)
//   14074 value prompt   1018 the prompt text, 1001 + v one radio button per
//                        valve, enabled for the allowed valves
//
// A value prompt that allows no valve keeps OK disabled: only Cancel, which
// aborts the script, remains.
#include <functional>
#include <memory>

#include "scripts/ScrValveSteps.h"
#include "ui/MessageFormDlg.h"

class CScrSample;
struct zEvent;

enum : UINT {
    IDD_SCR_SET_VALVES = 14072,
    IDD_SCR_SELECT_VALVE = 14073,
    IDD_SCR_VALVE_PROMPT = 14074,
    IDC_SCR_ALL_OPEN = 1560,
    IDC_SCR_ALL_UNCHANGED = 1561,
    IDC_SCR_ALL_CLOSED = 1562,
    IDC_SCR_COPY_PREVIOUS = 1563,
};

class CScrSetValvesDlg : public CMessageFormDlg {
public:
    CScrSetValvesDlg(CWnd* pParent, NScrSetValves::CStep& step, bool bEditable, const NScrSetValves::SScrState* pPrevious);

    bool AttachFields() override;
    bool OnOKProcessing() override;

    int OnAllOpen(zEvent*);
    int OnAllUnchanged(zEvent*);
    int OnAllClosed(zEvent*);
    int OnCopyPrevious(zEvent*);

    const NScrSetValves::SScrState& GetWorkingState() const { return m_State; }

private:
    void SetAll(WORD state);

    NScrSetValves::CStep& m_Step;
    bool m_bEditable;
    NScrSetValves::SScrState m_State;
    std::shared_ptr<const NScrSetValves::SScrState> m_pPrevious;
};

class CScrSelectValveDlg : public CMessageFormDlg {
public:
    CScrSelectValveDlg(CWnd* pParent, NScrSelectValve::CStep& step, bool bEditable);

    bool AttachFields() override;
    bool OnOKProcessing() override;

private:
    NScrSelectValve::CStep& m_Step;
    bool m_bEditable;
    NScrSelectValve::SData m_Data;
};

// The run's value prompt of a select-valve step. OK (once the base accepts)
// replaces each '#' in the first sample-information prompt of the run's
// sample by the chosen valve's name and saves the sample.
class CScrValveDataPrompt;

// Registers both editors and the value prompt's factory with the steps.
void InstallScrValveEditors();
