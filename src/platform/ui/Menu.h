#pragma once
// Menus: a menu bar or a popup whose items have command ids, texts, check
// marks and enabled states. Choosing an item posts WM_COMMAND with its id to
// the menu's owner window; before a popup opens, the owner gets
// WM_INITMENU (for a popup of its menu bar) and WM_INITMENUPOPUP, so that it
// can enable and check the items first. No Qt here.
#include "platform/ui/ResourceData.h"
#include "platform/ui/Wnd.h"

#include <functional>
#include <string>
#include <string_view>

class CMenu {
public:
    CMenu();
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // The object of a handle: the one that owns it, or a temporary one that
    // lives as long as the menu.
    static CMenu* FromHandle(HMENU menu);

    BOOL CreateMenu();      // a menu bar
    BOOL CreatePopupMenu(); // a popup
    // A menu bar from the program's menu templates; false when the id is missing.
    BOOL LoadMenu(UINT id);
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();

    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    // Removes an item; a popup item's menu is destroyed with it.
    BOOL DeleteMenu(UINT position, UINT flags);
    // Removes an item; a popup item's menu stays for the caller.
    BOOL RemoveMenu(UINT position, UINT flags);

    // Previous state (MF_CHECKED or MF_UNCHECKED, MF_GRAYED or MF_ENABLED),
    // or (UINT)-1 when there is no such item.
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    std::u16string GetMenuString(UINT item, UINT flags) const;
    int GetMenuString(UINT item, std::u16string& text, UINT flags) const;

    // Shows the popup at a screen point and runs the chosen command: posted
    // to the owner as WM_COMMAND, or returned with TPM_RETURNCMD.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);
};

namespace platform {
// The window that owns a menu (set by SetMenu or TrackPopupMenu).
HWND MenuOwner(HMENU menu);
// Opens a popup of a window's menu bar as if the user clicked it, and closes
// it again: the owner hears WM_INITMENU and WM_INITMENUPOPUP. For tests.
bool OpenMenuBarPopup(CWnd* owner, int position);
// Opens a popup of a window's menu bar as OpenMenuBarPopup does and saves
// a PNG picture of it. For tests.
bool SaveMenuBarPopupScreenshot(CWnd* owner, int position, std::u16string_view path);
// Chooses an item of a window's menu as the user would: WM_COMMAND is posted
// to the owner when the item exists and is enabled. For tests.
bool ChooseMenuItem(CWnd* owner, UINT id);
} // namespace platform

namespace platform::test {
// The next popup menu that is tracked is not shown: once its owner has
// prepared it (WM_INITMENUPOPUP), the answer gets the menu and returns the
// command the user chooses, 0 for none. A command that the user could not
// choose (missing, or greyed, or inside a greyed popup) counts as none.
// Answers queue up for the popups that follow.
void OnNextPopupMenu(std::function<UINT(CMenu&)> answer);
int PendingPopupMenuAnswers();
} // namespace platform::test
