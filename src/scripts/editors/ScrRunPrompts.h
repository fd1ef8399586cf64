#pragma once
// The operator prompts of a running script and the monitor that shows them.
//
//   1062 wait prompt     2017 the prompt text; OK continues the script
//                        (message 4), Cancel aborts it (9)
//   1063 value prompt    2017 the prompt text, 2019 the channel's name, 2018
//                        the value (the channel's width and decimals, 0 to
//                        the largest value they show), 2123 its units; OK
//                        sends the value (5), Cancel aborts (9)
//   14074 valve prompt   the select-valve step's own value prompt
//
// The prompts are modeless; the monitor deletes the open one at every change
// of its fields in the unit's status, and with itself.
#include <memory>

#include "core/Str.h"
#include "scripts/ScrAnlMonRun.h"
#include "scripts/ScrValveSteps.h"
#include "ui/MessageFormDlg.h"
#include "ui/statemachine/WizzardState.h"

class CSampleBase;

enum : UINT {
    IDD_SCR_WAIT_PROMPT = 1062,
    IDD_SCR_VALUE_PROMPT = 1063,
    IDC_SCR_PROMPT_TEXT = 2017,
    IDC_SCR_PROMPT_VALUE = 2018,
    IDC_SCR_PROMPT_CHANNEL = 2019,
    IDC_SCR_PROMPT_UNITS = 2123,
    IDC_SCR_VALVE_PROMPT_TEXT = 1018,
};

class CScrWaitPrompt : public CMessageFormDlg {
public:
    CScrWaitPrompt(CScrAnlMonCtrl& ctrl, const CStr& title, const CStr& text);
    bool OnOKProcessing() override;
    bool OnCancelProcessing() override;

private:
    CScrAnlMonCtrl& m_Ctrl;
    CStr m_Text;
};

class CScrWaitPromptData : public CMessageFormDlg {
public:
    CScrWaitPromptData(UINT nTemplateId, const CStr& title);
    // The value sent on OK.
    virtual float GetValue() const = 0;
    // Bound once, by the monitor, after creation.
    void SetController(CScrAnlMonCtrl* pCtrl)
    {
        if (m_pCtrl == nullptr)
            m_pCtrl = pCtrl;
    }
    bool OnOKProcessing() override;
    bool OnCancelProcessing() override;

private:
    CScrAnlMonCtrl* m_pCtrl = nullptr;
};

class CScrWaitPromptDataDefault : public CScrWaitPromptData {
public:
    // The channel of the instrument kind gives the name, units, width and
    // decimals of the value.
    CScrWaitPromptDataDefault(const CStr& title, const CStr& text, int nKind, WORD nChannel);
    bool AttachFields() override;
    float GetValue() const override { return float(m_dValue); }
    // The largest value a width and number of decimals show: width minus
    // decimals nines, a point and decimals nines.
    static double LargestValue(WORD nWidth, WORD nDecimals);

    double m_dValue = 0.0;

private:
    CStr m_Text;
    int m_nKind;
    WORD m_nChannel;
};

// The select-valve step's value prompt: a radio button per valve, enabled
// for the valves the step allows, the first of them chosen. A prompt that
// allows none keeps OK disabled. OK writes the chosen valve's name for each
// '#' of the run sample's first prompt and saves the sample.
class CScrValveDataPrompt : public CScrWaitPromptData {
public:
    CScrValveDataPrompt(const NScrSelectValve::CStep& step, const CStr& title, CSampleBase* pSample);
    bool AttachFields() override;
    bool OnOKProcessing() override;
    // The chosen valve's index; -1 when none could be chosen.
    float GetValue() const override;

    WORD m_nChosen = 0;

private:
    const NScrSelectValve::CConfig& m_Config;
    std::vector<WORD> m_Flags;
    CStr m_Text;
    CSampleBase* m_pSample;
};

// The wizard state that runs one script on a unit and shows its prompts.
// The file being run, its texts and what happens at the end come from the
// derived state.
class CScrAnlMon : public CWizzardState, public CScrAnlMonRun {
public:
    CScrAnlMon(CWizzardStateMgr* pOwner, CScrCommTransport* pChannel, int nKind, const CStr& unitName);
    ~CScrAnlMon() override;

    void OnEntry() override;
    bool Resume() override;
    UINT GetStateSize() override { return kStateSize; }
    bool ReadState(std::istream& is) override { return ReadRunState(is); }
    bool WriteState(std::ostream& os) override { return WriteRunState(os); }

    virtual CStr GetPromptTitle() = 0;
    virtual CStr GetWaitPromptText(BYTE nKind, WORD nPrompt) = 0;
    virtual CStr GetValuePromptText(WORD nStep, WORD nChannel);
    // A step's own value prompt, or none for the default one.
    virtual CScrWaitPromptData* CreateValuePrompt(WORD nStep, WORD nChannel, const CStr& title);

    int GetScriptKind() const override { return m_nKind; }
    void CloseWaitPrompt() override;
    void OpenWaitPrompt(BYTE nKind, WORD nPrompt) override;
    void CloseValuePrompt() override;
    void OpenValuePrompt(WORD nStep, WORD nChannel) override;

    CScrWaitPrompt* GetWaitPrompt() const { return m_pWaitPrompt.get(); }
    CScrWaitPromptData* GetValuePrompt() const { return m_pValuePrompt.get(); }
    // "CScrAnlMon (<unit>)".
    const CStr& GetLabel() const { return m_Label; }

private:
    int m_nKind;
    CStr m_Label;
    std::unique_ptr<CScrWaitPrompt> m_pWaitPrompt;
    std::unique_ptr<CScrWaitPromptData> m_pValuePrompt;
};
