// The main frame's own menus and pages: the user menu read from "menu.txt",
// the Window menu with its window manager, the About box, the help file,
// the manual, the videos and the two web pages.
#include "app/MainFrameBase.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/AboutDlg.h"
#include "app/WindowMenuDlg.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "core/UserMenuFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextConv.h"
#include "platform/ui/App.h"
#include "platform/ui/Shell.h"

namespace {

// String ids.
constexpr UINT IDS_FILE_NOT_OPENED = 3610;
// Formatted with two arguments, the target and the shell's number, unlike the two messages below,
// which take the target alone.
constexpr UINT IDS_PAGE_NOT_OPENED = 4289;
// The shell's answers that need no number: no such file, and no program
// that opens it (path or address).
constexpr INT_PTR kShellNoFile = 2;
constexpr INT_PTR kShellNoProgram = 31;
constexpr UINT IDS_NO_SUCH_FILE = 3615;
constexpr UINT IDS_NO_PROGRAM_TO_OPEN = 3609;

// Looked up in the folder that GetProgramFolderPath returns.
constexpr const char16_t* kUserMenuFile = u"menu.txt";
constexpr UINT IDS_NOT_INSTALLED = 3637;        // after an item whose file is missing
constexpr UINT IDS_NO_ADDRESS = 3638;           // after a web page item without address
constexpr const char16_t* kHomePageKey = u"HomePage";
constexpr const char16_t* kProductPageKey = u"ProductPage";
constexpr int kAddressSize = 2048;
constexpr const char16_t* kMoreWindows = u"&More Windows...";
// The Window menu's own items (Cascade, Tile, Arrange) that stay.
constexpr int kWindowMenuFixedItems = 3;
// Nine keeps each number a single digit, so that "&1" to "&9" give every listed window its own
// access key; "&10" would underline the 1 again.
constexpr std::size_t kWindowMenuEntries = 9;
// A menu file larger than this is no menu a laboratory writes: not read.
constexpr std::uintmax_t kMaxUserMenuFileSize = 4 * 1024 * 1024;

// Gives the menu calls below a CMenu for the framework's menu, or null while that menu has no
// native handle. The callers fetch it anew on each use and do not store it.
CMenu* MenuOf(zMenu* pMenu)
{
    if (pMenu == nullptr || pMenu->GetHandle() == nullptr)
        return nullptr;
    return CMenu::FromHandle(static_cast<HMENU>(pMenu->GetHandle()));
}

// Inserts before the last item of the menu (appends to an empty one).
void InsertBeforeLast(CMenu* pTarget, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    // With five items the new one goes in at position 4 and the old last item moves to 5. Repeated
    // calls therefore keep their own order and the last item stays last.
    const int count = pTarget->GetMenuItemCount();
    if (count <= 0)
        pTarget->AppendMenu(flags, idOrPopup, text);
    else
        pTarget->InsertMenu(static_cast<UINT>(count - 1), MF_BYPOSITION | flags, idOrPopup, text);
}

// Reads the whole file as raw bytes and leaves their decoding to ParseUserMenu. It returns false
// for a missing, unreadable or oversized file; an empty file is a success with no bytes.
bool ReadMenuFile(const std::string& path, std::string& bytes)
{
    std::error_code ec;
    // The error_code overload reports a missing file through ec instead of throwing. The size is
    // checked before anything is read into memory.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxUserMenuFileSize)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

// Callers append a bare file name to the result, so it has to end with a separator. The folder of
// the help file comes first; the program's own folder serves when no help path is set or when that
// path has no folder part.
CStr CMainFrameBase::GetProgramFolderPath() const
{
    CStr folder;
    if (CWinApp* pApp = AfxGetApp(); pApp != nullptr && !pApp->m_pszHelpFilePath.empty())
        folder = CFileSpec(CStr(pApp->m_pszHelpFilePath)).GetDriveDirectory();
    if (folder.IsEmpty()) {
        folder = CStr(platform::GetProgramFolder());
        folder.AppendChar(u'/');
    }
    return folder;
}

// ---- the user menu ---------------------------------------------------------------------------------

void CMainFrameBase::LoadUserMenu()
{
    // Cleared before the early returns below, so that without a readable menu file no user menu id
    // leads to a file.
    m_UserMenuFiles.clear();
    const CStr folder = GetProgramFolderPath();
    CStr menuPath = folder;
    menuPath.Append(kUserMenuFile);
    std::string bytes;
    if (!ReadMenuFile(menuPath.ToUtf8(), bytes))
        return;
    CMenu* pBar = MenuOf(m_pAppMenu);
    // The target is the popup of the bar's last item. GetSubMenu gives null when that item is a
    // plain command, and then nothing is added.
    CMenu* pTarget = pBar != nullptr && pBar->GetMenuItemCount() > 0 ? pBar->GetSubMenu(pBar->GetMenuItemCount() - 1)
                                                                       : nullptr;
    if (pTarget == nullptr)
        return;

    // This separator and the one after the loop frame the user's items; both go above the popup's
    // last item.
    InsertBeforeLast(pTarget, MF_SEPARATOR, 0, nullptr);
    // The submenu being filled; null means that items go straight into the target menu.
    HMENU hSubmenu = nullptr;
    for (const SUserMenuEntry& entry : ParseUserMenu(bytes)) {
        switch (entry.eKind) {
        case SUserMenuEntry::kSubmenu: {
            CMenu popup;
            hSubmenu = nullptr;
            if (!popup.CreatePopupMenu())
                break;
            // The popup is attached while still empty. Its items are added later through the
            // handle, in the order in which they stand in the file.
            InsertBeforeLast(pTarget, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.m_hMenu),
                             entry.strText.GetString());
            // The menu now belongs to its parent. Without Detach, the local CMenu would destroy it
            // at the end of this case.
            hSubmenu = popup.Detach();
            break;
        }
        case SUserMenuEntry::kEndSubmenu:
            hSubmenu = nullptr;
            break;
        case SUserMenuEntry::kItem: {
            // An entry that resolves to no path is left out and uses up no id, so ids and list
            // positions stay in step.
            const std::u16string path = ResolveUserMenuFile(folder.ToU16String(), entry);
            if (path.empty())
                break;
            // The id encodes the position the path is about to take in m_UserMenuFiles: with two
            // paths stored, the next item gets ID_USER_MENU_FIRST + 2. The path must be added
            // after this line, and the list must not be reordered later.
            const UINT nId = ID_USER_MENU_FIRST + static_cast<UINT>(m_UserMenuFiles.size());
            if (CMenu* pSubmenu = hSubmenu != nullptr ? CMenu::FromHandle(hSubmenu) : nullptr)
                pSubmenu->AppendMenu(MF_STRING, nId, entry.strText.GetString());
            else
                InsertBeforeLast(pTarget, MF_STRING, nId, entry.strText.GetString());
            m_UserMenuFiles.emplace_back(CStr(path));
            break;
        }
        }
    }
    InsertBeforeLast(pTarget, MF_SEPARATOR, 0, nullptr);
    // Registered after the loop because the id range depends on how many items were accepted.
    m_pAppMenu->AddHandler<EVT_MENU_COMMAND>(this, &CMainFrameBase::OnUserMenuCommand, ID_USER_MENU_FIRST,
                                             ID_USER_MENU_FIRST + static_cast<DWORD>(m_UserMenuFiles.size()));
}

int CMainFrameBase::OnUserMenuCommand(zEvent* pEvt)
{
    // The lower bound is tested first, since the unsigned subtraction below would wrap for a
    // smaller id.
    if (pEvt == nullptr || pEvt->id < ID_USER_MENU_FIRST)
        return 1;
    const std::size_t index = pEvt->id - ID_USER_MENU_FIRST;
    if (index >= m_UserMenuFiles.size())
        return 1;
    OpenWithShell(m_UserMenuFiles[index].GetPath(), IDS_FILE_NOT_OPENED);
    return 1;
}

bool CMainFrameBase::OpenWithShell(const CStr& target, UINT nFailureStringId)
{
    INT_PTR nResult = 0;
    {
        // The inner block ends the wait cursor before a failure message can appear.
        CWaitCursor wait;
        nResult = ShellExecute(m_hWnd, nullptr, target.GetString(), nullptr, nullptr, SW_SHOW);
    }
    // ShellExecute reports success with a value above 32; lower values are error codes.
    if (nResult > 32)
        return true;
    TellShellFailure(target, nResult, nFailureStringId);
    return false;
}

// Shared by failures known at once and those reported later. The two common causes get their own
// text; any other, say 5, uses the caller's string with the target and the number.
void CMainFrameBase::TellShellFailure(const CStr& target, INT_PTR nResult, UINT nFailureStringId)
{
    if (nResult == kShellNoFile)
        LogPostError(CStr(MakeFormatFromId(IDS_NO_SUCH_FILE) % target), this);
    else if (nResult == kShellNoProgram)
        LogPostError(CStr(MakeFormatFromId(IDS_NO_PROGRAM_TO_OPEN) % target), this);
    else
        LogPostError(CStr(MakeFormatFromId(nFailureStringId) % target % static_cast<long long>(nResult)), this);
}

// The command that started the target is no longer known here, so the text of the target picks the
// message: "://" marks an address, anything else is taken for a file.
void CMainFrameBase::TellLateShellFailure(const std::u16string& target, INT_PTR nResult)
{
    // The desktop took the target and then found nothing to open it with
    // (or failed to): said as a failure of the command that asked for it.
    const bool bAddress = target.find(u"://") != std::u16string::npos;
    TellShellFailure(CStr(target), nResult, bAddress ? IDS_PAGE_NOT_OPENED : IDS_FILE_NOT_OPENED);
}

// ---- the Window menu -------------------------------------------------------------------------------

void CMainFrameBase::RebuildWindowMenu()
{
    // m_WindowOrder outlives each rebuild, so a window keeps its number while others are
    // activated. OnWindowCommand later reads the same list by index.
    CMenu* pPopup = GetWindowMenuPopup(MenuOf(m_pAppMenu));
    if (pPopup == nullptr)
        return;
    // The visible document windows, topmost first: new ones join the order
    // at its end, the topmost is the active one, the others leave it.
    HWND hActive = nullptr;
    // The handles seen in this pass. Whatever is in m_WindowOrder but not here was closed or
    // hidden; a hidden window that is shown again rejoins at the end.
    std::vector<HWND> met;
    for (CMDIChildWnd* pChild : GetMDIChildren()) {
        if (pChild == nullptr || !pChild->IsWindowVisible())
            continue;
        const HWND h = pChild->m_hWnd;
        if (hActive == nullptr)
            hActive = h;
        met.push_back(h);
        if (std::find(m_WindowOrder.begin(), m_WindowOrder.end(), h) == m_WindowOrder.end())
            m_WindowOrder.push_back(h);
    }
    std::erase_if(m_WindowOrder,
                  [&met](HWND h) { return std::find(met.begin(), met.end(), h) == met.end(); });

    // Deleting from the end keeps the positions of the items still to be deleted valid.
    for (int i = pPopup->GetMenuItemCount() - 1; i >= kWindowMenuFixedItems; --i)
        pPopup->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
    // Without a visible window only the fixed items remain, with no separator after them.
    if (hActive == nullptr)
        return;

    // The search succeeds: hActive was put into the order above if it was missing, and it is in
    // met, so the erase kept it.
    const auto found = std::find(m_WindowOrder.begin(), m_WindowOrder.end(), hActive);
    std::size_t nCheck = static_cast<std::size_t>(found - m_WindowOrder.begin());
    if (nCheck >= kWindowMenuEntries) {
        std::rotate(m_WindowOrder.begin(), m_WindowOrder.begin() + 1, m_WindowOrder.end());
        nCheck = kWindowMenuEntries;
    }
    pPopup->InsertMenu(kWindowMenuFixedItems, MF_BYPOSITION | MF_SEPARATOR);
    for (std::size_t i = 0; i < m_WindowOrder.size() && i < kWindowMenuEntries; ++i) {
        CWnd* pWnd = CWnd::FromHandle(m_WindowOrder[i]);
        std::u16string text = u"&" + platform::Utf8ToUtf16(std::to_string(i + 1)) + u" ";
        if (pWnd != nullptr)
            text += pWnd->GetWindowText();
        // The id carries the index in m_WindowOrder, while the text shows index plus one: the item
        // "3" has the id ID_WINDOW_FIRST + 2.
        pPopup->AppendMenu(MF_STRING, ID_WINDOW_FIRST + static_cast<UINT>(i), text.c_str());
    }
    if (m_WindowOrder.size() > kWindowMenuEntries)
        pPopup->AppendMenu(MF_STRING, ID_WINDOW_MORE, kMoreWindows);
    // The position counts the three fixed items and the separator, so index 0 is at position 4.
    pPopup->CheckMenuItem(static_cast<UINT>(nCheck) + kWindowMenuFixedItems + 1, MF_BYPOSITION | MF_CHECKED);
}

void CMainFrameBase::OnWindowCommand(UINT nId)
{
    if (nId == ID_WINDOW_MORE) {
        CWindowMenuDlg dialog(this);
        dialog.DoModal();
        return;
    }
    // The ids from ID_WINDOW_FIRST up to, but not including, ID_WINDOW_MORE name windows.
    if (nId < ID_WINDOW_FIRST || nId >= ID_WINDOW_MORE)
        return;
    // Undoes the numbering of RebuildWindowMenu. The order must still be the one the menu was
    // built from, or the click would reach another window.
    const std::size_t i = nId - ID_WINDOW_FIRST;
    if (GetWindowMenuPopup(MenuOf(m_pAppMenu)) == nullptr || i >= m_WindowOrder.size())
        return;
    // Only a window that is still one of the frame's document windows: a
    // closed window's handle may name another window by now.
    const HWND h = m_WindowOrder[i];
    for (CMDIChildWnd* pChild : GetMDIChildren()) {
        if (pChild != nullptr && pChild->m_hWnd == h) {
            MDIActivate(pChild);
            return;
        }
    }
}

// ---- About box, help, manual and web pages -----------------------------------------------------

void CMainFrameBase::OnAppAbout()
{
    CAboutDlg dialog(this);
    dialog.RunModal();
}

void CMainFrameBase::OnHelp()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    OpenWithShell(CStr(pApp->m_pszHelpFilePath), IDS_FILE_NOT_OPENED);
}

int CMainFrameBase::OnManual(zEvent*)
{
    // SetupHelpItems builds the same path to decide whether the item is available; both have to
    // change together.
    CStr target = GetProgramFolderPath();
    target.Append(kManualFile);
    OpenWithShell(target, IDS_FILE_NOT_OPENED);
    return 1;
}

int CMainFrameBase::OnVideos(zEvent*)
{
    CStr target = GetProgramFolderPath();
    target.Append(kVideosFile);
    OpenWithShell(target, IDS_FILE_NOT_OPENED);
    return 1;
}

int CMainFrameBase::OnHomePage(zEvent*)
{
    // SetupHelpItems grays the item when there is no address; this test covers a command that
    // arrives all the same.
    if (!m_strHomePage.IsEmpty())
        OpenWithShell(m_strHomePage, IDS_PAGE_NOT_OPENED);
    return 1;
}

int CMainFrameBase::OnProductPage(zEvent*)
{
    if (!m_strProductPage.IsEmpty())
        OpenWithShell(m_strProductPage, IDS_PAGE_NOT_OPENED);
    return 1;
}

// Has to run before SetupHelpItems, which judges the two page items by these strings.
void CMainFrameBase::ReadWebPages(const CSettingsFile& settings)
{
    ProfileGetString(settings, SETTINGS_PUBLIC, CStr(kHomePageKey), m_strHomePage, kAddressSize, CStr());
    ProfileGetString(settings, SETTINGS_PUBLIC, CStr(kProductPageKey), m_strProductPage, kAddressSize, CStr());
    // Trimmed so that a value of blanks alone counts as no address.
    m_strHomePage.Trim();
    m_strProductPage.Trim();
}

// Shows why an item is unavailable by adding the reason to its text, and grays it. An empty reason
// brings the plain text back, and then bGray alone decides the state.
void CMainFrameBase::ShowItemReason(UINT nId, const CStr& reason, bool bGray)
{
    CMenu* pMenu = MenuOf(m_pAppMenu);
    if (pMenu == nullptr)
        return;
    std::u16string text;
    // An item that is not in the menu, or has no text, is left alone and no base text is recorded
    // for it.
    if (pMenu->GetMenuString(nId, text, MF_BYCOMMAND) <= 0 && text.empty())
        return;
    // emplace keeps the text from the first call. Later calls build on that one, so reasons never
    // pile up: "Videos" becomes "Videos (x)", and a second call gives the same again.
    const std::u16string& base = m_ItemBaseTexts.emplace(nId, text).first->second;
    const std::u16string wanted = reason.IsEmpty() ? base : base + u" " + reason.ToU16String();
    if (wanted != text)
        pMenu->ModifyMenu(nId, MF_BYCOMMAND | MF_STRING, nId, wanted.c_str());
    // Comes after ModifyMenu, which replaces the item's state along with its text and would undo
    // an earlier graying.
    GrayItem(nId, bGray || !reason.IsEmpty());
}

void CMainFrameBase::SetupHelpItems(bool bVideosLimited)
{
    // With the error_code overload a missing or unreachable path yields false without an
    // exception. A folder of that name does not count as installed either.
    auto installed = [this](const char16_t* pszFile) {
        CStr path = GetProgramFolderPath();
        path.Append(pszFile);
        std::error_code error;
        return std::filesystem::is_regular_file(std::filesystem::path(path.ToUtf8()), error);
    };
    const CStr notInstalled(IDS_NOT_INSTALLED);
    const CStr noAddress(IDS_NO_ADDRESS);
    ShowItemReason(ID_MANUAL, installed(kManualFile) ? CStr() : notInstalled, false);
    // When the file is present but bVideosLimited is set, the item is grayed without a reason in
    // its text.
    ShowItemReason(ID_VIDEOS, installed(kVideosFile) ? CStr() : notInstalled, bVideosLimited);
    ShowItemReason(ID_HOME_PAGE, m_strHomePage.IsEmpty() ? noAddress : CStr(), false);
    ShowItemReason(ID_PRODUCT_PAGE, m_strProductPage.IsEmpty() ? noAddress : CStr(), false);
}
