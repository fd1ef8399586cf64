/*
 * Puts an analysis wizard into an instrument window. The controller decides whether the menu
 * command may run, builds the frame on demand and starts the wizard once the frame stands; the
 * frame switches between the wizard's own page, the event log and the schematic. Wizard,
 * controller and frame share the wizard's header and its four buttons, so the frame saves the
 * buttons when it leaves the wizard's page and puts them back on return. On closing, the views are
 * sorted out by owner before the base class tears the window down.
 */
#include "analysis/editors/AnalysisController.h"

#include "analysis/editors/GasAnalysisStateView.h"

#include "calibration/CalInfo.h"
#include "core/Defaults.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "instrument/InstConfigHalden.h"
#include "logs/InstLog.h"
#include "manualcontrol/editors/ManualControlViewHalden.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "status/editors/LastPointStatusView.h"
#include "ui/DialogFonts.h"
#include "ui/statemachine/WizardHeader.h"
#include "ui/statemachine/WizzardButtonView.h"
#include "ui/statemachine/WizzardView.h"

namespace {

// Indexes the command offsets unchecked, so nKind has to be a valid window kind.
SInstrumentWindowInfo MakeInfo(int nKind, const char16_t* pszKey, DWORD nTitle, DWORD nAltTitle)
{
    SInstrumentWindowInfo info;
    info.nCommandOffset = CAnalysisController::kCommandOffsets[nKind];
    info.bOpenAtStart = 0;
    info.strPlacementKey = CStr(pszKey);
    info.nTitleId = nTitle;
    info.nIconId = 3052;
    info.nAltTitleId = nAltTitle;
    return info;
}

} // namespace

// ---- CAnalysisController ------------------------------------------------------------------------

const SInstrumentWindowInfo& CAnalysisController::GetWindowInfo(int nKind)
{
    // Built once, at the first call, and returned by reference afterwards. The position in the
    // array is the kind, and a kind outside 0 to 4 gets the first entry. A new kind needs a row
    // here and a wider check below.
    static const SInstrumentWindowInfo infos[5] = {
        MakeInfo(0, u"AnalysisWindow", 13160, 13185),   MakeInfo(1, u"KryptonWindow", 13162, 13193),
        MakeInfo(2, u"QuickStartWindow", 13161, 13194), MakeInfo(3, u"BlankWindow", 13163, 13195),
        MakeInfo(4, u"PCPWindow", 13196, 13197),
    };
    return infos[nKind >= 0 && nKind < 5 ? nKind : 0];
}

// Takes over the wizard passed in, which may already be in a state, or builds one from the
// context. Registration comes last, when the handler and the placement flags are set.
CAnalysisController::CAnalysisController(std::shared_ptr<CInstrumentWindowUnit> pUnit,
                                         const SAnalysisWizardContext& context,
                                         std::unique_ptr<CAnalysisWizardNormal> pWizard, bool bRegister)
    : CInstrumentControllerBase(std::move(pUnit), GetWindowInfo(context.nKind), false), m_Context(context)
{
    if (!pWizard)
        pWizard = std::make_unique<CAnalysisWizardNormal>(context);
    m_pHandler = std::move(pWizard);
    if (GetWizard()->IsInSubState())
        m_nPlacementFlags = 1;
    if (bRegister)
        RegisterCommand();
}

CAnalysisController::~CAnalysisController()
{
    // The wizard's header goes with the frame.
    if (CAnalysisWizardNormal* pWizard = GetWizard())
        pWizard->AttachHeader(nullptr);
}

// Does nothing outside secured mode. In secured mode a wizard that has been entered but is not
// running is left, while a running analysis is not disturbed.
void CAnalysisController::CloseRequest()
{
    if (!IsOptionKeyOn(kSecuredModeKey))
        return;
    CAnalysisWizardNormal* pWizard = GetWizard();
    if (pWizard && pWizard->IsInSubState() && !pWizard->IsRunning())
        pWizard->OnExit();
}

bool CAnalysisController::IsCommandEnabled() const
{
    const CAnalysisWizardNormal* pWizard = GetWizard();
    const bool bHolding = pWizard != nullptr && pWizard->IsInSubState();
    // A busy unit blocks the command unless this wizard itself is in a state, so its own window
    // stays reachable during its run. The conditions that follow can only narrow this: a held PCP
    // wizard is still refused without service mode.
    bool bEnabled = !(m_Context.pConfig && m_Context.pConfig->IsBusy()) || bHolding;
    if (GetKind() == CAnalysisWizard::KIND_PCP) {
        const CDefaults* pDefaults = GetDefaults();
        bEnabled = bEnabled && pDefaults != nullptr && pDefaults->IsServiceMode();
    }
    if (IsOptionKeyOn(kSecuredModeKey))
        bEnabled = bEnabled && SystemLogUserNameLength() > 0;
    return bEnabled;
}

void CAnalysisController::OnMenuSetup(UINT nCommandId)
{
    const bool bEnabled = IsCommandEnabled();
    if (CWnd* pMain = AfxGetMainWnd())
        if (CMenu* pMenu = pMain->GetMenu())
            pMenu->EnableMenuItem(nCommandId, MF_BYCOMMAND | (bEnabled ? MF_ENABLED : MF_GRAYED));
    // When one of these conditions fails, the flag is not cleared but keeps its last value. It
    // becomes 1 only while this wizard runs with the system log disabled.
    if (IsOptionKeyOn(kSecuredModeKey) && SystemLogUserNameLength() > 0 && m_Context.pConfig) {
        const CAnalysisWizardNormal* pWizard = GetWizard();
        const bool bSecuredRun =
            pWizard != nullptr && pWizard->IsInSubState() && pWizard->IsRunning() && SystemLogIsEnabled() == 0;
        m_Context.pConfig->SetSecuredRunFlag(bSecuredRun ? 1 : 0);
    }
    CInstrumentControllerBase::OnMenuSetup(nCommandId);
}

int CAnalysisController::OnMenuCommand(zEvent* pEvent)
{
    // Refreshes the menu item and the secured-run flag first, because the state may have changed
    // since the menu was last set up. A refused command still returns 1.
    OnMenuSetup(m_nCommandId);
    if (!IsCommandEnabled()) {
        OnCommandRefused(m_nCommandId);
        return 1;
    }
    return CInstrumentControllerBase::OnMenuCommand(pEvent);
}

void CAnalysisController::OnCommandRefused(UINT nCommandId)
{
    const int nUnit = m_Context.pConfig ? m_Context.pConfig->GetInfo() : 1;
    // Each unit's commands lie 100 apart: unit 1 gives 4032 and unit 3 gives 4232. Without a
    // configuration unit 1 is assumed, but the transducer message then cannot be chosen.
    const UINT nKrypton = static_cast<UINT>((nUnit - 1) * 100 + 4032);
    if (nCommandId == nKrypton && m_Context.pConfig && !m_Context.pConfig->Has10mmHgTransducer()) {
        LogPostErrorId(IDS_NO_10MMHG);
        return;
    }
    GetLogger()->Post(CStr(IDS_REFUSED), 3);
}

CInstrumentSystemFrame* CAnalysisController::CreateFrame()
{
    if (!m_pFrame) {
        auto* pFrame = new CAnalysisFrame(this);
        if (!pFrame->Open()) {
            if (m_pFrame == pFrame)
                m_pFrame = nullptr;
            else
                delete pFrame;
            return nullptr;
        }
    }
    // The wizard is entered only after the frame exists, and only when it is in no state yet, so
    // opening the window again does not restart an analysis under way.
    CAnalysisWizardNormal* pWizard = GetWizard();
    if (pWizard && !pWizard->IsInSubState())
        pWizard->OnEntry();
    return m_pFrame;
}

// Logs the configuration notice at the first opening only. A demo unit counts as calibrated
// without a look at its calibration; any other unit without calibration data counts as
// uncalibrated.
void CAnalysisController::OnWindowOpened(int bReopened)
{
    if (bReopened || !m_Context.pConfig)
        return;
    bool bCalibrated = m_Context.pConfig->IsDemo();
    if (!bCalibrated)
        if (const CCalInfo* pCal = m_Context.pConfig->GetCalInfo())
            bCalibrated = pCal->IsCalibrated();
    m_Context.pConfig->LogConfigurationNotice(m_Context.pEventLog.get(), bCalibrated);
}

// The wizard lets go of its former header before the new one is made, and the layout runs only
// when the new one is attached.
CWizardHeader* CAnalysisController::CreateHeader(CWizardFrameBase* pParent)
{
    CAnalysisWizardNormal* pWizard = GetWizard();
    if (pWizard)
        pWizard->AttachHeader(nullptr);
    auto* pHeader = new CWizardHeader(pParent, m_pUnit, true);
    if (pWizard)
        pWizard->AttachHeader(pHeader);
    pHeader->Layout();
    return pHeader;
}

// A negative page is ignored and the last stored page stays.
void CAnalysisController::SetSchematicPage(int nPage)
{
    if (nPage >= 0)
        m_nSchematicPage = nPage;
}

// ---- CAnalysisFrame -----------------------------------------------------------------------------

// The host of the event-log and schematic pages: it shows one view made
// once and never asks a wizard for another.
class CAnalysisFrame::CPageHost : public CWizzardView {
public:
    explicit CPageHost(CZVViewFrame* pFrame) : CWizzardView(pFrame, nullptr) {}
    void Refresh() override {}
};

namespace {

// A window that is no frame view of its own, shown on a page.
class CWindowPage : public CZVFrameInterface {
public:
    CWindowPage(CWnd* pOwner, CWnd* pWnd) : CZVFrameInterface(pOwner), m_pWnd(pWnd) {}
    CWnd* GetViewWindow() override { return m_pWnd; }
    bool CanTakeFocus() override { return false; }
    bool HandleAccelerator(UINT) override { return false; }

private:
    // Only pointed to: this class does not delete the window.
    CWnd* m_pWnd;
};

// A window that is also a frame view is returned as itself; the cast crosses from one base class
// to the other, so it has to be dynamic. Any other window gets a new wrapper, which the caller
// must hand on.
CZVFrameInterface* AsPageView(CWnd* pOwner, CWnd* pWnd)
{
    if (!pWnd)
        return nullptr;
    if (auto* pView = dynamic_cast<CZVFrameInterface*>(pWnd))
        return pView;
    return new CWindowPage(pOwner, pWnd);
}

} // namespace

// The step numbers 0 to 2 double as page numbers in CreatePageView() and as indexes into m_Pages,
// so the three must stay in step.
CAnalysisFrame::CAnalysisFrame(CAnalysisController* pController)
    : CWizardFrameBase(pController), m_pAnalysisController(pController)
{
    AddStep(CStr(IDS_PAGE_ANALYSIS), 0, 1);
    AddStep(CStr(IDS_PAGE_EVENT_LOG), 1, 0);
    AddStep(CStr(IDS_PAGE_SCHEMATIC), 2, 0);
}

CAnalysisFrame::~CAnalysisFrame() = default;

// Scales with the dialog font. With an average character 7 wide and a line of 16, the width is 130
// * 7 + 10 = 920 and the height 8 * (4 * 16 + 4) + 170 = 714.
CSize CAnalysisFrame::MinimumSize()
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int nLine = static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
    return CSize(130 * static_cast<int>(tm.tmAveCharWidth) + 10, 8 * (4 * nLine + 4) + 170);
}

int CAnalysisFrame::GetInitialHeight()
{
    return MinimumSize().cy;
}

int CAnalysisFrame::GetInitialWidth()
{
    return MinimumSize().cx;
}

bool CAnalysisFrame::Open()
{
    // The window has to exist before anything else here, since the status view takes its client
    // area and the other views take the frame as parent.
    if (!CreateChild(CRect(0, 0, 0, 0)))
        return false;
    const SAnalysisWizardContext& context = m_pAnalysisController->GetContext();
    CRect client;
    GetClientRect(&client);
    if (context.pSource) {
        auto* pStatus = new CLastPointStatusView(context.pSource, this, context.pConfig, client);
        SetBottomView(pStatus);
    }
    if (CAnalysisWizardNormal* pWizard = m_pAnalysisController->GetWizard())
        m_pButtonView = pWizard->CreateButtonView(this);
    CreateHeader();
    SetCurrentStep(0);
    const CSize minimum = MinimumSize();
    SetMinTrackSize(CRect(0, 0, minimum.cx, minimum.cy));
    return true;
}

CWizardHeaderViewBase* CAnalysisFrame::CreateHeader()
{
    return m_pAnalysisController->CreateHeader(this);
}

CWizzardView* CAnalysisFrame::GetStepView(int nStepId)
{
    return CreatePageView(nStepId);
}

// Page 0 asks the wizard for its host at each call, while pages 1 and 2 are made at the first
// visit and then reused. Their host is kept even when there is no log or manual control to show,
// so such a page stays blank. Any other number gives null.
CWizzardView* CAnalysisFrame::CreatePageView(int nPage)
{
    CAnalysisWizardNormal* pWizard = m_pAnalysisController->GetWizard();
    if (nPage == 0) {
        if (!pWizard)
            return nullptr;
        RestoreWizardButtons();
        CWizzardView* pHost = pWizard->CreateWizardView(this);
        pHost->Refresh();
        return pHost;
    }
    if (nPage != 1 && nPage != 2)
        return nullptr;
    ApplyOtherPageButtons();
    auto& pHost = m_Pages[static_cast<size_t>(nPage)];
    if (pHost)
        return pHost.get();
    pHost = std::make_unique<CPageHost>(this);
    const SAnalysisWizardContext& context = m_pAnalysisController->GetContext();
    CRect rect = GetStateArea();
    CWnd* pView = nullptr;
    if (nPage == 1) {
        if (auto pLog = std::dynamic_pointer_cast<CInstLog>(context.pEventLog))
            pView = InstLogDispatch(pLog, this, rect, 0);
    } else if (context.pManual) {
        auto* pSchematic = new CManualControlViewHalden(this, context.pManual, context.pConfig, rect);
        // The schematic has one page: the stored page needs no turning.
        m_pAnalysisController->Attach(pSchematic);
        pView = pSchematic;
    }
    if (CZVFrameInterface* pPage = AsPageView(this, pView))
        pHost->SetStateView(pPage);
    return pHost.get();
}

void CAnalysisFrame::ApplyOtherPageButtons()
{
    CAnalysisWizardNormal* pWizard = m_pAnalysisController->GetWizard();
    if (!pWizard)
        return;
    // Saved once per absence from the wizard's page. Going from the event log on to the schematic
    // must not save again, or the buttons already changed below would replace the wizard's own.
    if (!m_bButtonsSaved) {
        for (int i = 0; i < 4; ++i)
            m_SavedVisible[static_cast<size_t>(i)] = pWizard->IsButtonVisible(i);
        m_bButtonsSaved = true;
    }
    pWizard->ShowButton(0, 0);
    pWizard->ShowButton(1, 0);
    // Button 2 stands for a running analysis and button 3 for an idle one, so exactly one of them
    // shows.
    const bool bRunning = pWizard->IsRunning();
    pWizard->ShowButton(3, bRunning ? 0 : 1);
    pWizard->ShowButton(2, bRunning ? 1 : 0);
}

void CAnalysisFrame::RestoreWizardButtons()
{
    CAnalysisWizardNormal* pWizard = m_pAnalysisController->GetWizard();
    if (!pWizard || !m_bButtonsSaved)
        return;
    m_bButtonsSaved = false;
    // The wizard's own table of its current state, else what was shown.
    if (pWizard->IsInSubState()) {
        for (int i = 0; i < 4; ++i)
            pWizard->ShowButton(i, m_SavedVisible[static_cast<size_t>(i)]);
        // Saved button 2 tells whether the analysis ran when the page was left. If it ended while
        // the event log was up, the saved set is out of date and the current state's table is
        // applied over it.
        if (pWizard->IsRunning() != (m_SavedVisible[2] != 0))
            pWizard->ApplyButtons(pWizard->GetCurrentIndex());
    }
}

// Null until the event-log page has been visited, because its host is made on demand; the
// schematic's getter works the same way.
CWnd* CAnalysisFrame::GetEventLogView() const
{
    return m_Pages[1] ? m_Pages[1]->GetStateWindow() : nullptr;
}

CWnd* CAnalysisFrame::GetSchematicView() const
{
    return m_Pages[2] ? m_Pages[2]->GetStateWindow() : nullptr;
}

// The order matters. A page host must be out of m_pWizardView before the base runs, or it would be
// deleted there and by its unique_ptr too.
void CAnalysisFrame::OnDestroying()
{
    // The controller may be going (its base deletes the frame): only its
    // base part is asked for the wizard.
    auto* pWizard = dynamic_cast<CAnalysisWizard*>(m_pController ? m_pController->GetHandler() : nullptr);
    // The base deletes the current host; the page hosts are the frame's own.
    for (const auto& pPage : m_Pages)
        if (pPage && m_pWizardView == pPage.get())
            m_pWizardView = nullptr;
    // While another page is up, the wizard's own host is not the current view. Putting it back
    // here lets the base delete it along with the frame.
    if (!m_pWizardView && pWizard)
        m_pWizardView = pWizard->GetWizardView();
    for (auto& pPage : m_Pages)
        pPage.reset();
    if (pWizard)
        pWizard->AttachHeader(nullptr);
    CWizardFrameBase::OnDestroying();
}
