/*
 * Extends the base frame in three stages: the constructor sets the interpreter folder,
 * OnCreateSetup builds the process control and the secured items, and DoSetupMenu brings item
 * states up to date. The static rule IsSecuredItemEnabledFor ties the secured ids to the data id
 * of the active object. Menu access goes through the application menu's handle, and the helpers do
 * nothing while that is missing.
 */
#include "app/RirOveMainFrame.h"

#include "app/RirOveFileSubsystem.h"
#include "core/Defaults.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "python/PyWorker.h"
#include "sample/editors/MethodWizard.h"
#include "spc/RirOveSPCManager.h"
#include "spc/editors/SPCMenuCommands.h"
#include "storage/CoordSubset.h"
#include "runlink/LiveGraphOptions.h"
#include "ui/ZVViewFrame.h"

namespace {

// Data ids of the active file's object.
constexpr WORD kSample = 300;
constexpr WORD kAnalysisCond = 302;
constexpr WORD kReportOptions = 304;
constexpr WORD kAdsorptive = 320;
constexpr WORD kDegasCond = 725;
constexpr WORD kSampleTube = 1021;

// The program folder with a trailing separator.
CStr ProgramFolder()
{
    // The defaults' folder comes first, the platform's only when that is empty. "/opt/p" becomes
    // "/opt/p/", while an empty result stays empty, so it is not turned into the root folder.
    CStr folder;
    if (const CDefaults* pDefaults = GetDefaults())
        folder = pDefaults->GetProgramFolder();
    if (folder.IsEmpty())
        folder = CStr(platform::GetProgramFolder());
    if (!folder.IsEmpty() && folder.GetAt(folder.GetLength() - 1) != u'/')
        folder.AppendChar(u'/');
    return folder;
}

} // namespace

CRirOveMainFrame::CRirOveMainFrame()
{
    CStr folder = ProgramFolder();
    folder.Append(CStr(u"python/"));
    SetPythonHome(folder);
}

CRirOveMainFrame::~CRirOveMainFrame() = default;

bool CRirOveMainFrame::OnCreateSetup()
{
    // The base set-up must succeed first; on failure no process control is made.
    if (!CMainFrameBase::OnCreateSetup())
        return false;
    SetIcon(LoadIcon(IDI_FRAME_SETUP), TRUE);
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        InsertSecuredSaveItems();
    CStr folder = ProgramFolder();
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        folder.Append(CStr(u"status/"));
    // Made before the commands, which are constructed on a reference to it. The members are
    // declared in the same order, so the commands are destroyed first.
    m_pSPCManager = std::make_unique<CRirOveSPCManager>(folder);
    if (zMenu* pMenu = GetAppMenu()) {
        CSPCMenuCommands::SState state;
        // The callback holds this frame's pointer; the commands object that receives it is owned
        // by the frame.
        state.grayItem = [this](UINT nId, bool bGray) { GrayItem(nId, bGray); };
        m_pSPCCommands = std::make_unique<CSPCMenuCommands>(*m_pSPCManager, *pMenu, this, std::move(state));
    }
    return true;
}

bool CRirOveMainFrame::IsSecuredItemEnabledFor(UINT nId, WORD nDataId)
{
    // A sample enables all six items, any other kind at most one: 725 enables 1289 only, and 1287
    // is left to samples. Id 0, no active object, matches nothing.
    if (nDataId == kSample)
        return nId >= ID_SECURED_FIRST && nId <= ID_SECURED_LAST;
    switch (nId) {
    case 1288:
        return nDataId == kSampleTube;
    case 1289:
        return nDataId == kDegasCond;
    case 1290:
        return nDataId == kAnalysisCond;
    case 1291:
        return nDataId == kAdsorptive;
    case 1292:
        return nDataId == kReportOptions;
    default:
        return false;
    }
}

void CRirOveMainFrame::DoSetupMenu()
{
    CMainFrameBase::DoSetupMenu();
    WORD nDataId = 0;
    if (CZVViewFrame* pFrame = GetActiveContainer(0, false)) {
        if (auto* pObject = dynamic_cast<CCoordSubset*>(pFrame->GetDataObject()))
            nDataId = pObject->GetCode();
    }
    if (IsOptionKeyOn(kOptionKeySecuredMode)) {
        // Without both a logged-in user name and an enabled system log, all six items are grayed
        // whatever file is active.
        const bool bAudited = SystemLogUserNameLength() > 0 && SystemLogIsEnabled() != 0;
        for (UINT nId = ID_SECURED_FIRST; nId <= ID_SECURED_LAST; ++nId)
            GrayItem(nId, !(bAudited && IsSecuredItemEnabledFor(nId, nDataId)));
    }
    // Read from the published options, so the marks agree with what the file subsystem last
    // published.
    const LONG nMode = GetLiveGraphOptions().nMode;
    CheckItem(CRirOveFileSubsystem::ID_LIVE_GRAPH_MODE_0, nMode == 0);
    CheckItem(CRirOveFileSubsystem::ID_LIVE_GRAPH_MODE_1, nMode == 1);
    CheckItem(CRirOveFileSubsystem::ID_THERMAL_TRANSP, GetLiveGraphOptions().bThermalTransp);
}

bool CRirOveMainFrame::NewMethod()
{
    return OpenMethodWizard(this);
}

void CRirOveMainFrame::InsertSecuredSaveItems()
{
    zMenu* pAppMenu = GetAppMenu();
    CMenu* pBar = pAppMenu != nullptr && pAppMenu->GetHandle() != nullptr
                      ? CMenu::FromHandle(static_cast<HMENU>(pAppMenu->GetHandle()))
                      : nullptr;
    CMenu* pFile = pBar != nullptr ? pBar->GetSubMenu(0) : nullptr;
    // GetMenuState gives -1 for an item that is not there. Any other value means the items were
    // inserted before, and a second call leaves the menu alone.
    if (pFile == nullptr || pFile->GetMenuState(ID_SECURED_FIRST, MF_BYCOMMAND) != static_cast<UINT>(-1))
        return;
    // The order is binding: text n gets id 1287 + n, and IsSecuredItemEnabledFor relies on the
    // same numbering.
    static const char16_t* const kTexts[] = {u"Save &Sample As...",      u"Save Sample &Tube As...",
                                             u"Save &Degas Conditions As...", u"Save &Analysis Conditions As...",
                                             u"Save Ad&sorptive As...",  u"Save &Report Options As..."};
    // Above the last item (Exit) and its separator.
    const int nCount = pFile->GetMenuItemCount();
    // With 10 items the position is 8, that of the separator before Exit. The six items take 8 to
    // 13, the new separator goes to 14, and the old separator and Exit move to 15 and 16. A menu
    // of fewer than two items is filled from position 0.
    const UINT nPosition = static_cast<UINT>(nCount >= 2 ? nCount - 2 : 0);
    UINT nOffset = 0;
    for (const char16_t* pszText : kTexts) {
        pFile->InsertMenu(nPosition + nOffset, MF_BYPOSITION | MF_STRING, ID_SECURED_FIRST + nOffset, pszText);
        ++nOffset;
    }
    pFile->InsertMenu(nPosition + (ID_SECURED_LAST - ID_SECURED_FIRST + 1), MF_BYPOSITION | MF_SEPARATOR);
}

void CRirOveMainFrame::CheckItem(UINT nId, bool bChecked)
{
    // May be called before the menu exists; the mark is then simply not set.
    zMenu* pAppMenu = GetAppMenu();
    if (pAppMenu == nullptr || pAppMenu->GetHandle() == nullptr)
        return;
    if (CMenu* pMenu = CMenu::FromHandle(static_cast<HMENU>(pAppMenu->GetHandle())))
        pMenu->CheckMenuItem(nId, MF_BYCOMMAND | (bChecked ? MF_CHECKED : MF_UNCHECKED));
}
