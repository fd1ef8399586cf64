#pragma once
// CAnalysisController: one of the five analysis windows of an analyzer unit
// (0 analysis, 1 krypton, 2 quick start, 3 blank tube, 4 PCP). It owns the
// window's analysis wizard for the whole life of the unit, so that the
// wizard's sample list and a running analysis outlive the window; it greys
// the window's menu command while another window of the unit holds the unit
// (and the PCP command outside the service mode), refuses a greyed command,
// builds the window's run header and remembers the schematic page.
//
// CAnalysisFrame: the window: the wizard (page 0), the unit's event log
// (page 1) and the analyzer schematic (page 2) under the run header, the
// wizard's buttons and the last-point status strip.
//
// User-interface thread only.
#include <array>
#include <memory>

#include "analysis/editors/AnalysisWizard.h"
#include "manualcontrol/editors/ManualControlView.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/WizardFrameBase.h"

class CAnalysisFrame;
class CInstLog;
class CWizardHeader;

class CAnalysisController : public CInstrumentControllerBase, public CManualControlObserver {
public:
    enum : UINT {
        // The krypton window's command of a unit without the 10 mmHg
        // transducer is refused with this message; every other refusal is
        // the base's.
        IDS_NO_10MMHG = 13455,
        IDS_REFUSED = 4327,
    };
    // Command offsets of the kinds from the unit's command base.
    static constexpr WORD kCommandOffsets[5] = {30, 32, 31, 33, 47};
    // The order in which a unit makes its five controllers.
    static constexpr int kCreationOrder[5] = {0, 2, 1, 3, 4};
    // The option key of the secured mode.
    static constexpr int kSecuredModeKey = 9;

    // The window descriptor of a kind (kind 0's for a kind out of range).
    static const SInstrumentWindowInfo& GetWindowInfo(int nKind);

    // Builds the wizard of the kind from the context (or takes the one
    // given), and registers the command unless told not to.
    CAnalysisController(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SAnalysisWizardContext& context,
                        std::unique_ptr<CAnalysisWizardNormal> pWizard = nullptr, bool bRegister = true);
    ~CAnalysisController() override;

    // Under the secured mode: a wizard in its selection or review (no run)
    // leaves its state, which closes the window. Nothing otherwise.
    void CloseRequest();
    // The command: greyed, it is refused; else the window opens or comes to
    // the front.
    int OnMenuCommand(zEvent* pEvent) override;
    virtual void OnCommandRefused(UINT nCommandId);
    CInstrumentSystemFrame* CreateFrame() override;
    // Enables or greys the menu item (and keeps the answer).
    void OnMenuSetup(UINT nCommandId) override;
    // Whether the command is enabled now (the rules of the menu item).
    bool IsCommandEnabled() const;
    void OnWindowOpened(int bReopened) override;
    // Builds the run header in the frame and gives it to the wizard.
    virtual CWizardHeader* CreateHeader(CWizardFrameBase* pParent);
    // A negative page is ignored.
    virtual void SetSchematicPage(int nPage);
    int GetSchematicPage() const { return m_nSchematicPage; }

    CAnalysisWizardNormal* GetWizard() const { return static_cast<CAnalysisWizardNormal*>(m_pHandler.get()); }
    int GetKind() const { return m_Context.nKind; }
    const SAnalysisWizardContext& GetContext() const { return m_Context; }
    // The placement flags: 1 when the wizard was in a sub-state when made.
    DWORD GetPlacementFlags() const { return m_nPlacementFlags; }

private:
    SAnalysisWizardContext m_Context;
    std::int32_t m_nSchematicPage = 0;
    DWORD m_nPlacementFlags = 0;
};

class CAnalysisFrame : public CWizardFrameBase {
public:
    // The page captions (the script window keeps 4511 to 4513).
    static constexpr UINT IDS_PAGE_ANALYSIS = 13186;
    static constexpr UINT IDS_PAGE_EVENT_LOG = 13187;
    static constexpr UINT IDS_PAGE_SCHEMATIC = 13188;
    static constexpr int kPages = 3;

    CAnalysisFrame(CAnalysisController* pController);
    ~CAnalysisFrame() override;

    // Creates the window and its parts; false (frame not deleted) when no
    // window could be made.
    bool Open();

    CWizardHeaderViewBase* CreateHeader() override;
    CWizzardView* GetStepView(int nStepId) override;
    // The view host of page 0, 1 or 2 (made when first asked for), none for
    // another number.
    CWizzardView* CreatePageView(int nPage);
    void OnDestroying() override;
    int GetInitialHeight() override;
    int GetInitialWidth() override;
    // The minimum tracking size: 130 average characters + 10 wide, 8 x (4
    // lines + 4) + 170 high, in the heavy dialog font.
    static CSize MinimumSize();

    CAnalysisController* GetAnalysisController() const { return m_pAnalysisController; }
    CWnd* GetEventLogView() const;
    CWnd* GetSchematicView() const;
    CZVFrameInterface* GetStatusView() const { return GetBottomView(); }

private:
    class CPageHost;
    // Hides buttons 0 and 1 and shows 2 or 3 as the run asks (pages 1, 2).
    void ApplyOtherPageButtons();
    void RestoreWizardButtons();

    CAnalysisController* m_pAnalysisController;
    std::array<std::unique_ptr<CPageHost>, kPages> m_Pages;
    std::array<WORD, 4> m_SavedVisible{1, 1, 1, 1};
    bool m_bButtonsSaved = false;
};
