#pragma once
// The evacuate and backfill wizard of a networked degas unit: one wizard
// kind on two configurations. The user enters the evacuation values (page
// 7033) or the backfill target (page 7034), ticks ports and starts; the
// chosen ports and values go to the degas system, and the window closes.
// Busy ports cannot be ticked; a ticked port that became busy before Start
// is unticked, disabled and reported (11139), and nothing is sent.
//
// The wizard keeps the conditions last used in its part of the unit's status
// file (NEvacBackfill::CWizRecord); the port ticks are never reused.
#include <memory>
#include <vector>

#include "degas/unit/EvacBackfill.h"
#include "ui/ZVFormView.h"
#include "instrument/confmon/WizConfMon.h"

class CDegasSystemInterfaceKex;
class CZVCheckField;
class CZVComboBoxField;
class CZVField;
struct zEvent;

namespace NWizConfMon {

// The operation of a wizard that only confirms: it never runs.
class CWizOpConfirmOnly : public CWizConfMonOp {
public:
    bool IsRunning() override { return false; }
    void Start() override {}
    void Attach() override {}
    void Abort() override {}
    void Finish(bool) override {}
    void Detach() override {}
};

} // namespace NWizConfMon

namespace NEvacBackfill {

class CConfirmView;

class CWizType : public CWizConfMonType {
public:
    static constexpr BYTE kVersion = 1;
    static constexpr UINT IDD_EVACUATE = 7033;
    static constexpr UINT IDD_BACKFILL = 7034;

    CWizType(const SWizConfMonKind& kind, std::shared_ptr<CConfig> pConfig);
    ~CWizType() override;

    void SetDefaults() override { m_Record.SetDefaults(); }
    DWORD GetSize() const override { return m_Record.GetSize(); }
    WORD ReadData(std::istream& is) override { return m_Record.ReadData(is); }
    WORD WriteData(std::ostream& os) override { return m_Record.WriteData(os); }
    BYTE GetCurrentVersion() const override { return kVersion; }

    std::unique_ptr<CWizConfMonOp> CreateOperation() override;
    CStr GetCancelLogText() override { return CStr(); }
    bool HasOperation() override { return false; }
    CZVFrameInterface* CreateConfirmView(CWizzardView* pHost, CWizConfMonWizard& wizard) override;
    CZVFrameInterface* CreateMonitorView(CWizzardView*, CWizConfMonWizard&) override { return nullptr; }
    // 59 average characters of the heavy dialog font by 23 (evacuate) or 20
    // lines.
    int GetFrameWidth() override;
    int GetFrameHeight() override;

    CConfig& GetConfig() const { return *m_pConfig; }
    CWizConfMonWizard* GetWizard() const { return m_pWizard; }
    CConfirmView* GetPageView() const { return m_pView; }
    // The page went (its window was destroyed).
    void DropPageView();

private:
    std::shared_ptr<CConfig> m_pConfig;
    CWizRecord m_Record;
    CWizConfMonWizard* m_pWizard = nullptr;
    CConfirmView* m_pView = nullptr;
};

class CConfirmView : public CZVFormView {
public:
    enum : UINT {
        IDC_EVAC_RATE = 207,
        IDC_UNRES_EVAC = 210,
        IDC_VAC_LEVEL = 213,
        IDC_BACKFILL_TARGET = 170,
        IDC_GAS = 230,
        IDC_GAS_LABEL = 237,
        IDC_PORT_FIRST = 160,
    };
    static constexpr int kMaxPorts = 6;

    // Builds the fields on the type's page and attaches them.
    CConfirmView(CWnd* pFrame, CWizType& type);
    ~CConfirmView() override;

    void UpdateAllFields() override;
    // Button 0 is enabled exactly while no enabled field has an error and a
    // port is ticked.
    void UpdateStartButton();
    void OnGasChanged();

private:
    void BuildFields();
    void OpenPage();
    int OnPortClicked(zEvent* pEvent);
    int OnGasSelected(zEvent* pEvent);
    int OnValueChanged(zEvent* pEvent);

    CWizType& m_Type;
    CZVComboBoxField* m_pGas = nullptr;
    std::vector<CZVCheckField*> m_Ports;
};

} // namespace NEvacBackfill

class CWizTypeEvacBackfillKex : public NEvacBackfill::CWizType {
public:
    static constexpr UINT IDS_PORT_BUSY = 11139;

    CWizTypeEvacBackfillKex(CDegasSystemInterfaceKex& system, std::shared_ptr<CEvacBackfillConfigKex> pConfig);
    ~CWizTypeEvacBackfillKex() override;

    bool IsAvailable() override;
    void OnWizardBegin() override;
    void OnWizardEnd() override;
    // The start request: sends the ticked free ports and closes (true), or
    // reports the busy ones and stays (false).
    bool CanStart() override;

    // Where the report of busy ports goes (a modeless dialog unless a test
    // sets another).
    using ProblemSink = void (*)(const CStr& text);
    static void SetProblemSink(ProblemSink sink);

private:
    CDegasSystemInterfaceKex& m_System;
};

// The window record of a degas system's wizard window (command offset from
// the unit's command base, placement key, titles while idle and running).
const SInstrumentWindowInfo& DegasWindowInfo(WORD nOffset, const char16_t* pKey, DWORD nTitle, DWORD nRunningTitle);
// The evacuate (+32) and backfill (+33) window kinds of a degas system.
const SWizConfMonKind& EvacuateWizardKind();
const SWizConfMonKind& BackfillWizardKind();

