#pragma once
// CServiceTestController: the service-test window of one unit in one mode.
// It binds the unit's command (base + 7 service tests, + 12 user
// diagnostics, + 13 the degas mode; the scheduled mode has no menu command)
// to a script window (CScrWindowFrame) with three tabs: the wizard's page,
// the unit's event log and the unit's schematic. It owns the wizard that
// runs the tests and reopens the window at start-up exactly when the wizard
// took up a stored run.
//
// The command is enabled while the unit runs no operation, or while the
// operation is this window's own; the service-test modes (0, 1) only in the
// service mode, the diagnostic modes (2, 3) only while the template folder
// holds a test file of the unit's kind ("*.SVT", a degas unit "*.SVT-Kex",
// any letter case). A refused command posts 4327.
//
// User-interface thread only.
#include <memory>

#include "core/FileSpec.h"
#include "manualcontrol/editors/ManualControlView.h"
#include "servicetest/editors/ScrWndStatus.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/InstrumentSimpleController.h"
#include "ui/statemachine/ScrWindowFrame.h"

class CFileManager;
class CInstConfigBase;
class CScrCommTransport;
class CSchedDiagWizard;
class CServiceTestWizard;
class CWizardHeader;
class CZVFrameInterface;

// What a unit hands its service-test windows.
struct SServiceTestUnit {
    std::shared_ptr<CInstrumentWindowUnit> pWindowUnit;
    std::shared_ptr<CInstConfigBase> pConfig;
    CScrCommTransport* pScript = nullptr;
    // The context of both view makers (the unit object).
    void* pContext = nullptr;
    // The unit's schematic and its event-log view.
    InstrumentViewCallback pfnSchematic = nullptr;
    InstrumentViewCallback pfnLogView = nullptr;
    // The file manager of the unit's state file; none: the program's.
    CFileManager* pManager = nullptr;
};

class CServiceTestController : public CInstrumentControllerBase,
                               public CManualControlObserver,
                               public CScrWindowSource {
public:
    enum EMode : int {
        kServiceTestMode = 0,
        kDegasServiceTestMode = 1,
        kUserDiagnosticsMode = 2,
        kScheduledDiagnosticsMode = 3,
    };
    static constexpr UINT IDS_SERVICE_TEST_TITLE = 4510;
    static constexpr UINT IDS_USER_DIAG_TITLE = 4533;
    static constexpr UINT IDS_ALT_TITLE = 5019;
    static constexpr UINT IDI_SERVICE_TEST = 2007;

    // The window record of the mode (any mode but 0, 2 and 3 takes mode 1's).
    static const SInstrumentWindowInfo& GetWindowInfo(int nMode);
    // The extension of the unit kind's test files (".SVT", ".SVT-Kex").
    static CStr GetTestFileExtension(int nKind);
    // Whether the folder holds a file of the extension (any letter case).
    static bool FolderHoldsTestFile(const CStr& strFolder, const CStr& strExtension);

    // Makes the wizard (which reads its stored progress) and registers the
    // command; the window reopens when the wizard took up a run.
    CServiceTestController(const SServiceTestUnit& unit, int nMode);
    ~CServiceTestController() override;

    int GetMode() const { return m_nMode; }
    // The unit's link was made anew with a new script channel: the wizard
    // (and a run it holds) and the window's status strip follow it, and an
    // open schematic tab is made again from the unit's new instrument. The
    // command and the window stay as they are. Called while the old channel
    // still exists; nothing when the channel is the one followed already.
    void SetScriptTransport(CScrCommTransport* pScript);
    CScrCommTransport* GetScriptTransport() const { return m_Unit.pScript; }
    // The wizard (in mode 3 the scheduled-diagnostics wizard, which derives
    // from it).
    CServiceTestWizard* GetWizard() const;
    // The scheduled-diagnostics wizard (mode 3 only; none otherwise).
    CSchedDiagWizard* GetSchedWizard() const;

    // ---- the command -------------------------------------------------------------------------
    // Whether the command is enabled now (the rules above).
    bool IsCommandEnabled() const;
    // Enables or greys the command's menu item; answers the enabling.
    bool UpdateCommandUI(UINT nCommandId);
    void OnMenuSetup(UINT nCommandId) override;
    // A greyed command posts 4327; otherwise the window opens or comes up.
    int OnMenuCommand(zEvent* pEvent) override;
    void OnCloseCommand(UINT nCommandId) override;
    CInstrumentSystemFrame* CreateFrame() override;
    // Opens the window or brings it up (the scheduled window only through
    // the unit's scheduler).
    void OpenOrRestore();
    int GetOpenCount() const { return m_nOpens; }

    // ---- the window's parts (CScrWindowSource) -----------------------------------------------
    CWizzardButtonView* CreateButtonView(CWizardFrameBase* pFrame) override;
    CWizardHeaderViewBase* CreateHeader(CWizardFrameBase* pFrame) override;
    CWizzardView* GetStepView(int nStepId) override;
    CZVFrameInterface* CreateProgressView(CWizardFrameBase* pFrame, const CRect& rect) override;
    // Tab 0: the wizard's page with buttons 0, 1, 3 and 2.
    CWizzardView* CreateWizardView(CWizardFrameBase* pFrame);
    // Tab 1: the unit's event log; buttons 0 and 1 hidden.
    CWizzardView* CreateLogView(CWizardFrameBase* pFrame);
    // Tab 2: the schematic with the control focused last; buttons 0 and 1
    // hidden.
    CWizzardView* CreateManualControlView(CWizardFrameBase* pFrame);

    // ---- the schematic ---------------------------------------------------------------------------
    // A focused control (0 or more) is selected again when the tab reopens;
    // -1 (no control) is ignored.
    void OnFocusChanged(int nIndex) override;
    int GetLastSelection() const { return m_nLastSelection; }
    // The window's status strip (while the window has been opened).
    CScrWndStatus* GetStatus() const { return m_pStatus.get(); }

protected:
    // The program's service mode and the folder of the diagnostic templates
    // (the file type keyed "ScriptTemplateDirectoryInfo").
    virtual bool IsServiceMode() const;
    virtual CStr GetTemplateFolder() const;

private:
    CWizzardView* HostOf(CWizardFrameBase* pFrame);
    void ShowTabButtons(bool bWizardTab);
    void PlaceContent(CWizzardView* pHost, CWnd* pContent);

    SServiceTestUnit m_Unit;
    int m_nLastSelection = 0;
    int m_nOpens = 0;
    int m_nMode;
    std::unique_ptr<CScrWndStatus> m_pStatus;
};
