/*
 * Ties a unit's menu command to a service-test window and supplies the parts of that window. The
 * constructor picks the wizard for the mode and registers the command; a menu click checks the
 * enabling rule again and then opens or restores the window. CreateFrame makes the frame once and
 * starts the wizard when it holds no active state. The tab functions take a host view from the
 * wizard and fill it with the wizard's page, the event log or the schematic. Wizard and status
 * strip work on the unit's script channel, which SetScriptTransport exchanges for both.
 */
#include "servicetest/editors/ServiceTestController.h"

#include <filesystem>
#include <system_error>

#include "core/DataLocation.h"
#include "core/Defaults.h"
#include "core/Logger.h"
#include "logs/InstConfigBase.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "servicetest/editors/SchedDiagWizard.h"
#include "servicetest/editors/ServiceTestWizard.h"
#include "storage/FileSubsystem.h"
#include "ui/statemachine/WizardHeader.h"
#include "ui/statemachine/WizzardView.h"

namespace {

SInstrumentWindowInfo MakeInfo(WORD nOffset, const char16_t* pKey, DWORD nTitle)
{
    SInstrumentWindowInfo info;
    info.nCommandOffset = nOffset;
    info.bOpenAtStart = 0;
    info.strPlacementKey = CStr(pKey);
    info.nTitleId = nTitle;
    info.nIconId = CServiceTestController::IDI_SERVICE_TEST;
    info.nAltTitleId = CServiceTestController::IDS_ALT_TITLE;
    return info;
}

// The unit's own manager wins over the program's. With neither, the answer is null and the wizard
// is constructed with that null.
CFileManager* ManagerOf(const SServiceTestUnit& unit)
{
    if (unit.pManager != nullptr)
        return unit.pManager;
    CFileSubsystem* pFiles = GetFileSubsystem();
    return pFiles != nullptr ? pFiles->GetFileManager() : nullptr;
}

// Folds only the letters a to z, so ".svt" equals ".SVT" while an accented letter must match
// exactly. Each character folds to one character, which is why unequal lengths can be refused at
// once.
bool SameTextIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i];
        char16_t y = b[i];
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - u'a' + u'A');
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - u'a' + u'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// The records are built on the first call and live as long as the program, so the returned
// reference stays valid for the base class and for later calls.
const SInstrumentWindowInfo& CServiceTestController::GetWindowInfo(int nMode)
{
    static const SInstrumentWindowInfo analysis = MakeInfo(7, u"ServiceTestAnalysis", IDS_SERVICE_TEST_TITLE);
    static const SInstrumentWindowInfo degas = MakeInfo(13, u"ServiceTestDegas", IDS_SERVICE_TEST_TITLE);
    static const SInstrumentWindowInfo userDiag = MakeInfo(12, u"ServiceTestUserDiag", IDS_USER_DIAG_TITLE);
    // 65535 is the largest WORD. The constructor adds it to the unit index as a UINT, so the sum
    // does not wrap: index 100 gives 65635, beyond the 16-bit command ids.
    static const SInstrumentWindowInfo schedDiag = MakeInfo(65535, u"ServiceTestUserSchedDiag", IDS_USER_DIAG_TITLE);
    switch (nMode) {
    case kServiceTestMode:
        return analysis;
    case kUserDiagnosticsMode:
        return userDiag;
    case kScheduledDiagnosticsMode:
        return schedDiag;
    default:
        return degas;
    }
}

CStr CServiceTestController::GetTestFileExtension(int nKind)
{
    return CStr(nKind == 1 ? u".SVT-Kex" : u".SVT");
}

// Looks at the folder itself, not at its subfolders, and stops at the first match. An empty folder
// name, a missing folder or a read error while stepping on gives false.
bool CServiceTestController::FolderHoldsTestFile(const CStr& strFolder, const CStr& strExtension)
{
    if (strFolder.IsEmpty())
        return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    // With an error code the iterator does not throw: a folder that can't be opened sets ec, and
    // the loop below is not entered.
    fs::directory_iterator it(fs::path(strFolder.ToUtf8()), ec);
    const std::u16string wanted = strExtension.ToU16String();
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // An entry whose type can't be read counts as no regular file. Its error does not end the
        // scan, because increment sets ec anew before the loop tests it.
        if (!it->is_regular_file(ec))
            continue;
        // The extension is what follows the name's last dot.
        const std::u16string name = CStr::FromUtf8(it->path().filename().string()).ToU16String();
        const size_t dot = name.rfind(u'.');
        // A dot in first place starts a name, not an extension, so a file called just ".SVT" does
        // not count. "a.b.svt" yields ".svt" and matches; "a.SVT-Kex" yields ".SVT-Kex", which
        // does not match ".SVT".
        if (dot != std::u16string::npos && dot > 0 && SameTextIgnoringCase(name.substr(dot), wanted))
            return true;
    }
    return false;
}

// The order matters: the wizard must exist before the placement flags can be taken from its state,
// and the command id is set before the command is registered. Without a configuration the id stays
// as the base class left it.
CServiceTestController::CServiceTestController(const SServiceTestUnit& unit, int nMode)
    : CInstrumentControllerBase(unit.pWindowUnit, GetWindowInfo(nMode), false), m_Unit(unit), m_nMode(nMode)
{
    // The command id counts from the unit's own base.
    if (m_Unit.pConfig)
        m_nCommandId = static_cast<UINT>(m_Unit.pConfig->GetUnitIndex()) + GetWindowInfo(nMode).nCommandOffset;
    SetPlacementFlags(0);
    if (nMode == kScheduledDiagnosticsMode)
        m_pHandler = std::make_unique<CSchedDiagWizard>(m_Unit.pScript, m_Unit.pConfig, ManagerOf(m_Unit));
    else
        m_pHandler = std::make_unique<CServiceTestWizard>(m_Unit.pScript, m_Unit.pConfig, nMode, ManagerOf(m_Unit));
    // Whatever the settings say: the window reopens exactly when the wizard
    // took up a stored run.
    CServiceTestWizard* pWizard = GetWizard();
    SetPlacementFlags(pWizard != nullptr && pWizard->HasActiveState() ? 1 : 0);
    RegisterCommand();
}

CServiceTestController::~CServiceTestController()
{
    // The wizard owns its hosts in the frame: the frame forgets them before
    // the wizard goes, and the window goes before its status strip.
    if (m_pFrame)
        m_pFrame->SetWizardView(nullptr);
    // The handler is a member of the base class and would otherwise outlive m_pStatus, which
    // belongs to this class. Resetting it here keeps the order wizard, window, strip.
    m_pHandler.reset();
    DestroyFrameWindow();
    m_pStatus.reset();
}

// Finds the wizard in the scheduled mode too, since CSchedDiagWizard derives from
// CServiceTestWizard. Callers check for null.
CServiceTestWizard* CServiceTestController::GetWizard() const
{
    return dynamic_cast<CServiceTestWizard*>(m_pHandler.get());
}

CSchedDiagWizard* CServiceTestController::GetSchedWizard() const
{
    return dynamic_cast<CSchedDiagWizard*>(m_pHandler.get());
}

// ---- the command ---------------------------------------------------------------------------------

bool CServiceTestController::IsCommandEnabled() const
{
    // A unit without a configuration counts as idle.
    const bool bBusy = m_Unit.pConfig && m_Unit.pConfig->IsBusy();
    const CServiceTestWizard* pWizard = GetWizard();
    // A busy unit does not disable the command while this window's wizard has an active state;
    // otherwise the user could not get back to the running test.
    bool bEnabled = !bBusy || (pWizard != nullptr && pWizard->HasActiveState());
    if (m_nMode != kUserDiagnosticsMode && m_nMode != kScheduledDiagnosticsMode) {
        if (!IsServiceMode())
            bEnabled = false;
    } else if (bEnabled) {
        // The folder is read on each query, but only when the command is still enabled. In mode 2,
        // an idle unit of kind 1 needs at least one ".SVT-Kex" file.
        bEnabled = FolderHoldsTestFile(GetTemplateFolder(),
                                       GetTestFileExtension(NServiceTestWizard::KindOf(m_Unit.pConfig)));
    }
    return bEnabled;
}

// Without the program's defaults the answer is false, which keeps the commands of modes 0 and 1
// disabled.
bool CServiceTestController::IsServiceMode() const
{
    const CDefaults* pDefaults = GetDefaults();
    return pDefaults != nullptr && pDefaults->IsServiceMode();
}

// An empty name stands for no known folder; FolderHoldsTestFile answers false for it, so the
// diagnostic commands are then disabled.
CStr CServiceTestController::GetTemplateFolder() const
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    const CDataLocation* pTemplates = pFiles != nullptr ? pFiles->GetScriptTemplatesLocation() : nullptr;
    return pTemplates != nullptr ? pTemplates->GetFolder() : CStr();
}

// The answer does not depend on the menu: without a main window or menu, only the greying is
// skipped.
bool CServiceTestController::UpdateCommandUI(UINT nCommandId)
{
    const bool bEnabled = IsCommandEnabled();
    if (CWnd* pMain = AfxGetMainWnd())
        if (CMenu* pMenu = pMain->GetMenu())
            pMenu->EnableMenuItem(nCommandId, MF_BYCOMMAND | (bEnabled ? MF_ENABLED : MF_GRAYED));
    return bEnabled;
}

void CServiceTestController::OnMenuSetup(UINT nCommandId)
{
    (void)UpdateCommandUI(nCommandId);
}

int CServiceTestController::OnMenuCommand(zEvent*)
{
    // The rule is evaluated again at the click, because the unit may have become busy or the last
    // test file may have gone since the menu was drawn.
    if (!UpdateCommandUI(m_nCommandId)) {
        GetLogger()->Post(CStr(IDS_CANNOT_CLOSE), 3);
        return 1;
    }
    OpenOrRestore();
    return 1;
}

void CServiceTestController::OpenOrRestore()
{
    // Counts requests, not windows: a call that finds no wizard is counted as well.
    ++m_nOpens;
    if (GetWizard() != nullptr)
        CInstrumentControllerBase::OpenOrRestore();
}

void CServiceTestController::OnCloseCommand(UINT)
{
    // The window's own close button ends the wizard; the command only opens.
    OpenOrRestore();
}

CInstrumentSystemFrame* CServiceTestController::CreateFrame()
{
    if (!m_pFrame) {
        auto* pFrame = new CScrWindowFrame(this, this);
        if (!pFrame->Open()) {
            // A frame that failed to open is deleted here only if m_pFrame does not point to it;
            // otherwise just the pointer is cleared.
            if (m_pFrame == pFrame)
                m_pFrame = nullptr;
            else
                delete pFrame;
            return nullptr;
        }
        m_pFrame = pFrame;
    }
    // Runs for an existing frame too, so reopening the window after a finished run starts the
    // wizard afresh. An active state, such as a stored run, is left alone.
    if (CServiceTestWizard* pWizard = GetWizard(); pWizard != nullptr && !pWizard->HasActiveState()) {
        pWizard->OnEntry();
        // The page is rebuilt only while tab 0 is current; on the other tabs it would replace the
        // log or the schematic.
        if (CWizzardView* pHost = pWizard->GetWizardView(); pHost != nullptr && m_pFrame != nullptr &&
            static_cast<CScrWindowFrame*>(m_pFrame)->GetCurrentStep() == 0) {
            pHost->m_bRebuild = 1;
            pHost->Refresh();
        }
    }
    return m_pFrame;
}

// ---- the window's parts ----------------------------------------------------------------------------

CWizzardButtonView* CServiceTestController::CreateButtonView(CWizardFrameBase* pFrame)
{
    CServiceTestWizard* pWizard = GetWizard();
    return pWizard != nullptr ? pWizard->CreateButtonView(pFrame) : nullptr;
}

CWizardHeaderViewBase* CServiceTestController::CreateHeader(CWizardFrameBase* pFrame)
{
    CServiceTestWizard* pWizard = GetWizard();
    // The wizard lets go of the previous header first, so it holds no old pointer while the new
    // one is constructed.
    if (pWizard != nullptr)
        pWizard->SetHeaderView(nullptr);
    auto* pHeader = new CWizardHeader(pFrame, m_Unit.pWindowUnit, true);
    if (pWizard != nullptr)
        pWizard->SetHeaderView(pHeader);
    return pHeader;
}

CWizzardView* CServiceTestController::GetStepView(int nStepId)
{
    auto* pFrame = dynamic_cast<CWizardFrameBase*>(m_pFrame);
    if (pFrame == nullptr)
        return nullptr;
    switch (nStepId) {
    case 0:
        return CreateWizardView(pFrame);
    case 1:
        return CreateLogView(pFrame);
    case 2:
        return CreateManualControlView(pFrame);
    default:
        return nullptr;
    }
}

// Each call makes a new strip on the current channel, and the assignment then destroys the
// previous one. Later channel changes reach it through Follow.
CZVFrameInterface* CServiceTestController::CreateProgressView(CWizardFrameBase* pFrame, const CRect&)
{
    // A strip of the window's own; it hears the channel's status at once.
    m_pStatus = std::make_unique<CScrWndStatus>(m_Unit.pScript);
    // The frame lays the strip out at its preferred height.
    return m_pStatus->CreateView(CRect(0, 0, 0, 0), pFrame);
}

CWizzardView* CServiceTestController::HostOf(CWizardFrameBase* pFrame)
{
    CServiceTestWizard* pWizard = GetWizard();
    if (pWizard == nullptr || pFrame == nullptr)
        return nullptr;
    return pWizard->CreateWizardView(pFrame);
}

void CServiceTestController::ShowTabButtons(bool bWizardTab)
{
    CServiceTestWizard* pWizard = GetWizard();
    if (pWizard == nullptr)
        return;
    // Buttons 2 and 3 show on every tab, buttons 0 and 1 only on the wizard's tab.
    for (int nButton : {0, 1, 3, 2})
        pWizard->ShowButton(nButton, (nButton == 0 || nButton == 1) && !bWizardTab ? 0 : 1);
}

// Takes over the content: a window that is no CZVFrameInterface can't be hosted and is destroyed
// instead of being left in the frame. Null content leaves the host as it is.
void CServiceTestController::PlaceContent(CWizzardView* pHost, CWnd* pContent)
{
    if (pHost == nullptr)
        return;
    auto* pView = dynamic_cast<CZVFrameInterface*>(pContent);
    if (pView == nullptr) {
        if (pContent != nullptr)
            pContent->DestroyWindow();
        return;
    }
    // Cleared before the content goes in, the opposite of CreateWizardView, which sets the flag to
    // get the wizard's page back.
    pHost->m_bRebuild = 0;
    pHost->SetStateView(pView);
}

CWizzardView* CServiceTestController::CreateWizardView(CWizardFrameBase* pFrame)
{
    ShowTabButtons(true);
    CWizzardView* pHost = HostOf(pFrame);
    if (pHost != nullptr) {
        // The page replaces whatever another tab placed in the host.
        pHost->m_bRebuild = 1;
        pHost->Refresh();
    }
    return pHost;
}

CWizzardView* CServiceTestController::CreateLogView(CWizardFrameBase* pFrame)
{
    ShowTabButtons(false);
    CWizzardView* pHost = HostOf(pFrame);
    if (pHost != nullptr && m_Unit.pfnLogView != nullptr)
        PlaceContent(pHost, m_Unit.pfnLogView(m_Unit.pContext, pFrame, CRect(0, 0, 0, 0)));
    return pHost;
}

CWizzardView* CServiceTestController::CreateManualControlView(CWizardFrameBase* pFrame)
{
    ShowTabButtons(false);
    CWizzardView* pHost = HostOf(pFrame);
    if (pHost != nullptr && m_Unit.pfnSchematic != nullptr) {
        CWnd* pContent = m_Unit.pfnSchematic(m_Unit.pContext, pFrame, CRect(0, 0, 0, 0));
        if (auto* pSchematic = dynamic_cast<CManualControlViewBase*>(pContent)) {
            // The selection is restored before Attach, so this observer hears only the focus
            // changes that come afterwards.
            pSchematic->SelectControl(m_nLastSelection);
            Attach(pSchematic);
        }
        PlaceContent(pHost, pContent);
    }
    return pHost;
}

void CServiceTestController::SetScriptTransport(CScrCommTransport* pScript)
{
    if (pScript == m_Unit.pScript)
        return;
    // Stored first, because a status strip made later takes its channel from here.
    m_Unit.pScript = pScript;
    if (CServiceTestWizard* pWizard = GetWizard())
        pWizard->RebindChannel(pScript);
    if (m_pStatus)
        m_pStatus->Follow(pScript);
    // The schematic on show reads the old instrument: the tab is made anew.
    auto* pFrame = dynamic_cast<CScrWindowFrame*>(m_pFrame);
    // On the other tabs nothing needs rebuilding: the schematic is made from the unit when its tab
    // is next requested.
    if (pFrame != nullptr && pFrame->GetCurrentStep() == 2)
        CreateManualControlView(pFrame);
}

void CServiceTestController::OnFocusChanged(int nIndex)
{
    // Keeps the last real control: after focus on 4 and then -1, the reopened tab selects 4 again.
    if (nIndex >= 0)
        m_nLastSelection = nIndex;
}
