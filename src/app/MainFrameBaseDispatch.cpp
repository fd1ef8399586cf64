// The main frame's dispatch: menu commands, menu set-up and window messages
// turned into events, the frame's own menu states, the registration of its
// command handlers, and the handlers themselves.
#include "app/MainFrameBase.h"

#include <algorithm>
#include <ctime>

#include "platform/PendingPackets.h"
#include "app/SecuredUserVerification.h"
#include "instrument/units/InitStartupType.h"
#include "comm/CommDataLink.h"
#include "comm/CommPhysicalTCP.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "core/SystemLog.h"
#include "logs/access/UsrLogon.h"
#include "platform/ui/App.h"
#include "storage/CoordSubset.h"
#include "storage/FileSubsystem.h"
#include "ui/FileLibraries.h"
#include "ui/RepositoryEditors.h"
#include "ui/ZVViewFrame.h"

namespace {

// String ids.
constexpr UINT IDS_TITLE_LOCKED = 4893;
// OnLogOn puts the application name in front of this text and formats the whole with the user's
// name, so the text needs a place for one argument. The locked title is appended as it stands.
constexpr UINT IDS_TITLE_USER = 4894;
constexpr UINT IDS_USER_LOGGED_OFF = 4895;
constexpr UINT IDS_ACCOUNT_LOCKED = 4916;

// The default acknowledgement time-out in seconds.
constexpr int kDefaultCommTimeout = 10;

// The three ranges of window messages that become events: application
// messages and registered messages (both ends excluded).
bool IsEventMessage(UINT message)
{
    // With the ends excluded, 0x401 passes and 0x400 does not. WM_CLOSE (0x0010) lies below both
    // ranges, which is why OnWndMsg raises it separately.
    return (message > 0x400 && message < 0x7FFF) || (message > 0xC000 && message < 0xFFFF);
}

bool IsPendingPacketMessage(UINT message)
{
    // Both ends belong to the range here, unlike in IsEventMessage.
    return message >= CPendingPacketTable::kFirstMessage && message <= CPendingPacketTable::kLastMessage;
}

CStr AppName()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? CStr(pApp->m_pszAppName) : CStr();
}

} // namespace

// ---- the three dispatch paths ------------------------------------------------------------------

BOOL CMainFrameBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The frame's own command routing first; its answer does not matter.
    CMDIFrameWnd::OnCommand(wParam, lParam);
    // The low word is the item id and the high word tells where the command came from: wParam
    // 0x000103E8 is id 1000 with code 1, an accelerator.
    const UINT nId = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    // Menus (0) and accelerators (1) only; control notifications raise
    // nothing.
    if ((nCode == 0 || nCode == 1) && nId != 0 && !IsAppClosing() && m_pAppMenu != nullptr)
        m_pAppMenu->Raise(this, EVT_MENU_COMMAND, nId);
    // The command counts as handled even when no handler took it, since neither the base class's
    // answer nor the result of the event is looked at.
    return TRUE;
}

BOOL CMainFrameBase::OnCmdMsg(UINT nId, int nCode)
{
    // Help, About and the window list are answered here and end the routing with TRUE. The same
    // ids with another code go on to the base class.
    if (nCode == 0 || nCode == 1) {
        if (nId == ID_APP_ABOUT) {
            OnAppAbout();
            return TRUE;
        }
        if (nId == ID_HELP) {
            OnHelp();
            return TRUE;
        }
        if (nId >= ID_WINDOW_FIRST && nId <= ID_WINDOW_MORE) {
            OnWindowCommand(nId);
            return TRUE;
        }
    }
    return CMDIFrameWnd::OnCmdMsg(nId, nCode);
}

BOOL CMainFrameBase::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (IsEventMessage(message)) {
        // Packet messages go to their own delivery and are not raised as window-message events.
        // One with a zero lParam has nothing to deliver and is passed to the base class without
        // further ado.
        if (IsPendingPacketMessage(message)) {
            if (lParam != 0)
                DeliverPostedLocalPacket(message, static_cast<DWORD>(lParam));
        } else {
            // The message number becomes the event id, so a handler registers for a range of
            // messages as if they were command ids. wParam and lParam do not travel with the
            // event.
            Raise(this, EVT_WINDOW_MESSAGE, message);
        }
    }
    // Raised before the base class acts on the close, so that handlers run while the frame still
    // exists.
    if (message == WM_CLOSE)
        Raise(this, EVT_WINDOW_MESSAGE, WM_CLOSE);
    return CMDIFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CMainFrameBase::OnInitMenu(CMenu* pMenu)
{
    CMDIFrameWnd::OnInitMenu(pMenu);
    // Only for the menu bar itself.
    if (pMenu == nullptr || m_pAppMenu == nullptr || pMenu->m_hMenu == nullptr ||
        static_cast<void*>(pMenu->m_hMenu) != m_pAppMenu->GetHandle())
        return;
    // The order matters: the frame's own states come first, then the window list, and the set-up
    // event last, so that a handler of EVT_MENU_SETUP can override what the frame has set.
    DoSetupMenu();
    RebuildWindowMenu();
    m_pAppMenu->Raise(this, EVT_MENU_SETUP, 0);
}

void CMainFrameBase::OnInitMenuPopup(CMenu* pPopup, UINT nIndex, BOOL bSysMenu)
{
    CMDIFrameWnd::OnInitMenuPopup(pPopup, nIndex, bSysMenu);
    if (bSysMenu)
        return;
    // The states are worked out anew for each popup of the application menu, so a logon, a lock or
    // a changed restriction shows the next time a menu opens without anyone pushing it there.
    DoSetupMenu();
    if (m_pAppMenu != nullptr)
        m_pAppMenu->Raise(this, EVT_MENU_SETUP, 0);
    // A field being edited commits its text before a command of the menu
    // runs.
    if (CWnd* pFocus = CWnd::GetFocus())
        pFocus->PostMessage(WM_KILLFOCUS);
}

// ---- the frame's own menu states -----------------------------------------------------------------

void CMainFrameBase::GrayItem(UINT nId, bool bGray)
{
    if (m_pAppMenu == nullptr || m_pAppMenu->GetHandle() == nullptr)
        return;
    // MF_BYCOMMAND makes Windows look through the submenus too, so callers need not know which
    // menu holds the item.
    if (CMenu* pMenu = CMenu::FromHandle(static_cast<HMENU>(m_pAppMenu->GetHandle())))
        pMenu->EnableMenuItem(nId, MF_BYCOMMAND | (bGray ? MF_GRAYED : MF_ENABLED));
}

void CMainFrameBase::DoSetupMenu()
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    // Outside secured mode the file subsystem alone decides who is restricted, and a missing
    // subsystem counts as unrestricted. In secured mode the system log's user, lock and rights
    // states decide instead.
    if (!IsOptionKeyOn(kOptionKeySecuredMode)) {
        const bool bRestricted = pFiles != nullptr && pFiles->IsRestrictUser() != 0;
        for (UINT nId : {ID_UNITS, ID_VIDEOS, ID_GRID_OPTIONS, ID_SERVICE_MODE, ID_IMPORT_OLDER})
            GrayItem(nId, bRestricted);
        GrayItem(ID_LIBRARY_MANAGER, bRestricted || !AnyShellLibraryAvailable());
        SetupHelpItems(bRestricted);
        return;
    }

    const bool bUser = SystemLogUserNameLength() > 0;
    const bool bLocked = SystemLogGetLockState() != 0;
    const bool bRights = SystemLogIsEnabled() != 0;
    // The menus are open only for a logged-on user without a lock; a user name together with a
    // lock still gives LockMenus(true). This comes before the GrayItem calls because LockMenus
    // sets the File menu's items by position and would overwrite the finer states set by id.
    LockMenus(!(bUser && !bLocked));
    GrayItem(ID_LOG_ON, bUser || bLocked);
    GrayItem(ID_LOG_OFF, !(bUser && !bLocked));
    // Limited means that nobody is logged on or that the user lacks the rights flag. The lock
    // plays no part in this value.
    const bool bLimited = !(bUser && bRights);
    for (UINT nId : {1017u, 1294u, 1295u, 1296u, 1297u, 1299u, 1264u, 1255u, 1100u, 1304u, 1031u, 1097u, 1033u,
                     1040u, 1042u, 1043u, 1044u, 1045u, 1046u, 1047u, 1048u})
        GrayItem(nId, bLimited);
    GrayItem(ID_LIBRARY_MANAGER, bLimited || !AnyShellLibraryAvailable());
    // Setting up the menu also tells the file subsystem the user type, 1 for a user with rights
    // and 0 otherwise, so its view of the user is renewed whenever a menu is opened.
    if (pFiles != nullptr)
        pFiles->SetUserType(bUser && bRights ? 1 : 0);
    GrayItem(1285, !(bUser && bRights));
    SetupHelpItems(bLimited);
}

void CMainFrameBase::SetupFileMenu(bool bRestricted)
{
    if (m_pAppMenu == nullptr)
        return;
    // This method runs repeatedly; without the flag each run would add the handler again and one
    // Save As command would be carried out several times.
    if (!m_bSaveAsRegistered) {
        m_pAppMenu->AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnFileSaveAs, ID_FILE_SAVE_AS);
        m_bSaveAsRegistered = true;
    }
    CZVViewFrame* pOuterFrame = GetActiveContainer(0, false);
    CZVViewFrame* pInnerFrame = GetActiveContainer(0, true);
    auto* pOuter = pOuterFrame != nullptr ? dynamic_cast<CCoordSubset*>(pOuterFrame->GetDataObject()) : nullptr;
    auto* pInner = pInnerFrame != nullptr ? dynamic_cast<CCoordSubset*>(pInnerFrame->GetDataObject()) : nullptr;
    // The loop ends at the first registered type the active window can save. With types 300 and
    // 338 and an outer object that is a 338 holding no 300, the pass for 300 grays the item and
    // the pass for 338 enables it and stops.
    for (const auto& [nDataId, entry] : m_FileTypes) {
        (void)entry;
        const bool bOuterHasType =
            pOuter != nullptr && (pOuter->GetCode() == nDataId || pOuter->FindPart(nDataId) != nullptr);
        const bool bGray = bRestricted || !bOuterHasType;
        GrayItem(ID_FILE_SAVE_AS, bGray);
        if (!bGray)
            break;
        // The inner window's object counts by its own code only; parts held inside it are not
        // searched, as they are for the outer one.
        if (pInner != nullptr && pInner->GetCode() == nDataId && !bRestricted) {
            GrayItem(ID_FILE_SAVE_AS, false);
            break;
        }
    }
    GrayItem(ID_FILE_CLOSE_ONE, pOuterFrame == nullptr);
    // A report window saves its reports.
    const auto* pActiveChild = dynamic_cast<const CZVViewFrame*>(MDIGetActive());
    GrayItem(ID_FILE_SAVE, pOuterFrame == nullptr &&
                               !(pActiveChild != nullptr && pActiveChild->TakesMenuCommand(ID_FILE_SAVE)));
    // Close all and save all depend on the list of open containers, not on which window is active,
    // so they stay usable while a report window is in front.
    GrayItem(ID_FILE_CLOSE_ALL, m_OpenContainers.empty());
    GrayItem(ID_FILE_SAVE_ALL, m_OpenContainers.empty());
    CDefaults* pDefaults = GetDefaults();
    GrayItem(ID_SERVICE_ITEM, !(pDefaults != nullptr && pDefaults->IsServiceMode()));
}

void CMainFrameBase::LockMenus(bool bLocked)
{
    if (!IsOptionKeyOn(kOptionKeySecuredMode) || m_pAppMenu == nullptr || m_pAppMenu->GetHandle() == nullptr)
        return;
    CMenu* pBar = CMenu::FromHandle(static_cast<HMENU>(m_pAppMenu->GetHandle()));
    if (pBar == nullptr)
        return;
    // The count is -1 when Windows cannot read the menu, hence the test for a negative value
    // before the loop.
    const int n = pBar->GetMenuItemCount();
    if (n < 0) {
        LogPostError(CStr(u"Invalid Menu Count"));
        return;
    }
    for (int i = 0; i < n; ++i) {
        // The first entry and the last two stay usable under a lock. With six entries, 0, 4 and 5
        // stay enabled and 1 to 3 are grayed.
        const bool bAlwaysOn = i == 0 || i == n - 2 || i == n - 1;
        pBar->EnableMenuItem(static_cast<UINT>(i),
                             MF_BYPOSITION | (bLocked && !bAlwaysOn ? MF_GRAYED : MF_ENABLED));
    }
    // The File menu still opens under a lock, so its items are grayed one by one. The last one is
    // left alone: of 12 items, 0 to 10 are set and 11 keeps its state.
    if (CMenu* pFile = pBar->GetSubMenu(0)) {
        const int nItems = pFile->GetMenuItemCount();
        if (nItems < 0) {
            LogPostError(CStr(u"Invalid Menu Count File Menu"));
        } else {
            for (int i = 0; i + 1 < nItems; ++i)
                pFile->EnableMenuItem(static_cast<UINT>(i), MF_BYPOSITION | (bLocked ? MF_GRAYED : MF_ENABLED));
        }
    }
    // Windows does not repaint the bar when an entry's state changes, so the change would stay
    // unseen until the next repaint.
    DrawMenuBar();
}

void CMainFrameBase::UpdateLockState()
{
    if (!IsOptionKeyOn(kOptionKeySecuredMode))
        return;
    // The same rule as in DoSetupMenu, for changes of the logon that happen while no menu is being
    // opened. It reads the system log, so that has to be up to date before the call.
    const bool bUser = SystemLogUserNameLength() > 0;
    const bool bLocked = SystemLogGetLockState() != 0;
    LockMenus(!(bUser && !bLocked));
}

// ---- registration --------------------------------------------------------------------------------

void CMainFrameBase::RegisterCommands()
{
    // Commands are registered on the menu object because OnCommand raises them there. The window
    // messages below are registered on the frame itself, where OnWndMsg raises them, and so work
    // without a menu.
    if (m_pAppMenu != nullptr) {
        zMenu& menu = *m_pAppMenu;
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnFileSave, ID_FILE_SAVE);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnFileSaveAll, ID_FILE_SAVE_ALL);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnFileCloseOne, ID_FILE_CLOSE_ONE);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnFileCloseAll, ID_FILE_CLOSE_ALL);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnCloseReports, ID_CLOSE_REPORTS);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OpenPromptReportSystem, ID_OPEN_SAVED_REPORTS);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnManual, ID_MANUAL);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnVideos, ID_VIDEOS);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnHomePage, ID_HOME_PAGE);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnProductPage, ID_PRODUCT_PAGE);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnShowErrorLog, ID_SHOW_ERROR_LOG);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnEditDefaultObject, ID_EDIT_DEFAULT_OBJECT);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnImportOlder, ID_IMPORT_OLDER);
        menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnLibraryManager, ID_LIBRARY_MANAGER);
        if (IsOptionKeyOn(kOptionKeySecuredMode)) {
            menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnLogOn, ID_LOG_ON);
            menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnLogOff, ID_LOG_OFF);
            // The repository editors: cache rebuild (1255), add a level
            // (1262) and the two level-name editors (1263, 1264).
            menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnRepository, 1255, 1255);
            menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnRepository, ID_REPOSITORY_ADD, 1264);
            menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnSecuredIgnored, 1293, 1299);
            menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnSecuredSaveAs, 1287, 1292);
            menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnSecuredIgnored, 1040, 1046);
            menu.AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnSecuredIgnored, 1047, 1048);
        }
    }
    AddHandler<EVT_WINDOW_MESSAGE>(this, &CMainFrameBase::OnUnitStartMessage, WM_UNIT_START_FIRST,
                                   WM_UNIT_START_LAST);
    AddHandler<EVT_WINDOW_MESSAGE>(this, &CMainFrameBase::OnReportOptionsChanged, WM_REPORT_OPTIONS_CHANGED);
}

// ---- handlers --------------------------------------------------------------------------------------

int CMainFrameBase::OnFileCloseOne(zEvent*)
{
    CZVViewFrame* pFrame = GetActiveContainer(0, false);
    if (pFrame == nullptr)
        return 0;
    // The frame leaves the list only after a successful close; when the close is refused, the
    // window stays open and listed.
    if (CloseContainer(pFrame))
        RemoveChildFrame(pFrame);
    return 1;
}

int CMainFrameBase::OnFileCloseAll(zEvent*)
{
    CloseAllContainers(0);
    return 1;
}

int CMainFrameBase::OnCloseReports(zEvent*)
{
    // The loop runs over a copy because closing a window can take it out of m_ReportFrames. The
    // search before each close compares pointers without following them, so a window that went
    // away together with an earlier one is skipped.
    const std::vector<CWnd*> frames = m_ReportFrames;
    for (CWnd* pFrame : frames) {
        if (std::find(m_ReportFrames.begin(), m_ReportFrames.end(), pFrame) == m_ReportFrames.end())
            continue;
        if (::IsWindow(pFrame->m_hWnd))
            pFrame->SendMessage(WM_CLOSE);
    }
    return 1;
}

int CMainFrameBase::OnShowErrorLog(zEvent*)
{
    LogShowWindow(true);
    // Other handlers of the command still run.
    return 0;
}

int CMainFrameBase::OnUnitStartMessage(zEvent* pEvt)
{
    // The distance from the first message of the range is the unit's index: WM_UNIT_START_FIRST +
    // 2 starts unit 2.
    const int n = static_cast<int>(pEvt->id) - static_cast<int>(WM_UNIT_START_FIRST);
    int nSeconds = kDefaultCommTimeout;
    if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr) {
        const CSettingsFile& settings = *pDefaults->GetPrivateSettings();
        ProfileGetInt(settings, SETTINGS_PRIVATE, CStr(u"CommTimeout"), nSeconds, kDefaultCommTimeout);
        // Where the networked units' announcement goes ("AnnounceAddress",
        // "AnnouncePort", "AnnounceLocalPort"); the socket is made anew
        // only when they changed.
        const SAnnounceSettings announce = CCommPhysicalTCP::ReadAnnounceSettings(settings);
        const SAnnounceSettings current = CCommPhysicalTCP::GetAnnounceSettings();
        if (announce.address != current.address || announce.port != current.port ||
            announce.localPort != current.localPort)
            CCommPhysicalTCP::SetAnnounceSettings(announce);
    }
    // A negative time-out is no time-out the link can use.
    if (nSeconds < 0)
        nSeconds = kDefaultCommTimeout;
    // The product is formed in 64 bits and then cut to a DWORD. 5,000,000 seconds give
    // 5,000,000,000 ms, which is more than an int or a DWORD holds, and become 0xFFFFFFFF.
    const unsigned long long nMilliseconds = static_cast<unsigned long long>(nSeconds) * 1000ULL;
    CCommDataLink::SetResendTimeout(static_cast<DWORD>(std::min<unsigned long long>(nMilliseconds, 0xFFFFFFFFULL)));
    // The time-out and the announcement settings are in place before the unit's start-up runs, so
    // it works with the current values.
    RunUnitStartupCallback(n);
    // In secured mode a unit start closes the open files. The menu lock is refreshed only when
    // they could all be closed.
    if (IsOptionKeyOn(kOptionKeySecuredMode) && CloseAllContainers(0))
        UpdateLockState();
    return 1;
}

int CMainFrameBase::OnReportOptionsChanged(zEvent*)
{
    for (CWnd* pFrame : m_ReportFrames) {
        if (pFrame != nullptr && ::IsWindow(pFrame->m_hWnd))
            pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    // With 0 the message is left open for further handlers.
    return 0;
}

// ---- secured mode ----------------------------------------------------------------------------------

int CMainFrameBase::OnLogOn(zEvent*)
{
    WORD nRights = 0;
    CStr strUser;
    CStr strUserId;
    CStr strMessage;
    // The utility answers a rights level (0 all rights, 1 user, -1 none);
    // it is kept as the 16-bit rights word, so that "none" has its top bit.
    int nLevel = 0;
    int nMode = 0;
    const bool bLoggedOn = CUsrLogon::Logon(AppName(), nLevel, strUser, strUserId, strMessage, nMode, false, this);
    // A level of -1 becomes 0xFFFF, whose top bit is tested below; 0 and 1 keep that bit clear.
    nRights = static_cast<WORD>(static_cast<std::int16_t>(nLevel));
    if (bLoggedOn) {
        // The name has to be stored before UpdateLockState, which takes a non-empty name as the
        // sign that a user is logged on.
        SystemLogSetUserName(strUser);
        SystemLogSetUserState(static_cast<std::int16_t>(nRights));
        SystemLogSetUserText(strUserId);
        CStr title = AppName();
        title.Append(CStr(IDS_TITLE_USER));
        SetWindowText(CStr(MakeFormat(title) % strUser).ToU16String());
        UpdateLockState();
    } else {
        const bool bLocked = CUsrLogon::IsAppLocked();
        // A failed logon stores the lock state either way, so a failure without a lock writes 0.
        SystemLogSetLockState(bLocked ? 1 : 0);
        if (bLocked) {
            CStr title = AppName();
            title.Append(CStr(IDS_TITLE_LOCKED));
            SetWindowText(title.ToU16String());
        }
        if ((nRights & 0x8000) != 0)
            LogPostErrorId(IDS_ACCOUNT_LOCKED, this);
    }
    if (!strMessage.IsEmpty())
        SystemLogWrite(std::time(nullptr), strMessage);
    // The unit windows are closed after a failed logon too.
    CloseAllUnitWindows();
    return 1;
}

int CMainFrameBase::OnLogOff(zEvent*)
{
    if (SystemLogUserNameLength() == 0)
        return 1;
    // The user is logged off only when the open files could be closed. If one close is refused,
    // name, rights and title stay as they are, though the unit windows are closed all the same.
    if (CloseAllContainers(0)) {
        UpdateLockState();
        SystemLogWrite(std::time(nullptr), CStr(IDS_USER_LOGGED_OFF));
        SystemLogSetUserText(CStr());
        // Clearing the name is what ends the session for the rest of the frame, since the menu
        // code asks for the length of this name.
        SystemLogSetUserName(CStr());
        SystemLogSetUserState(0);
        SystemLogSetUserFlag(0);
        SetWindowText(AppName().ToU16String());
        if (SystemLogGetLockState() != 0) {
            CStr title = AppName();
            title.Append(CStr(IDS_TITLE_LOCKED));
            SetWindowText(title.ToU16String());
            LockMenus(true);
        }
    }
    CloseAllUnitWindows();
    // This second update reads the cleared name and locks the menus; the one further up still ran
    // with the user's name set.
    UpdateLockState();
    return 1;
}

int CMainFrameBase::OnRepository(zEvent* pEvt)
{
    // The cache rebuild asks for the user's verification first; a refusal
    // goes to the audit log.
    CSecuredUserVerification verification(AppName(), this);
    // The event id tells which repository command to run. The verification object lives on this
    // stack frame, so it must not be kept beyond the call.
    RunRepositoryCommand(pEvt->id, this, &verification);
    return 1;
}

int CMainFrameBase::OnSecuredSaveAs(zEvent*)
{
    CfrDoSaveAs(0, nullptr, 0);
    return 1;
}

int CMainFrameBase::OnSecuredIgnored(zEvent*)
{
    // Answering 1 marks the command as dealt with, so these ids end here without doing anything.
    return 1;
}
