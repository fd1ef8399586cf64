/*
 * Builds the units' popup and keeps it in one of two states: a CMenu object owned here, or a bare
 * handle once the bar has taken it. GetMenu hides the difference from the methods that edit the
 * items. Popups inserted later pass to their parent menu in the same way, by detaching the handle
 * from its wrapper.
 */
#include "degas/unit/editors/DegixMenuBar.h"

#include "instrument/units/InstrumentSystemBase.h"
#include "core/Event.h"
#include "platform/ui/Menu.h"

CDegixMenuBar::CDegixMenuBar(zMenu* pServer, const CStr& strTitle, const std::vector<SDegixMenuItem>& items)
    : m_pMenu(std::make_unique<CMenu>()), m_pServer(pServer)
{
    m_pMenu->CreatePopupMenu();
    for (const SDegixMenuItem& item : items)
        m_pMenu->AppendMenu(MF_STRING, item.nCommand, item.strText.GetString());
    if (m_pServer == nullptr)
        return;
    if (CMenu* pBar = m_pServer->GetHandle() ? CMenu::FromHandle(static_cast<HMENU>(m_pServer->GetHandle())) : nullptr) {
        // The bar owns the popup from here on.
        pBar->InsertMenu(CDegixChain::kMenuPosition, MF_BYPOSITION | MF_POPUP | MF_STRING,
                         reinterpret_cast<UINT_PTR>(m_pMenu->m_hMenu), strTitle.GetString());
        // Without Detach, resetting m_pMenu would destroy the menu the bar now shows.
        m_hInBar = m_pMenu->Detach();
        m_pMenu.reset();
    }
}

CDegixMenuBar::~CDegixMenuBar()
{
    // A menu whose frame has gone is left alone.
    if (m_hInBar == nullptr || m_pServer == nullptr || m_pServer != CInstrumentSystemBase::GetAppMenu() ||
        m_pServer->GetHandle() == nullptr)
        return;
    CMenu* pBar = CMenu::FromHandle(static_cast<HMENU>(m_pServer->GetHandle()));
    // Searched by handle, since the popup's position may have shifted after it was inserted.
    // DeleteMenu also destroys the submenu, so nothing is left to free.
    for (int i = 0; pBar != nullptr && i < pBar->GetMenuItemCount(); ++i) {
        CMenu* pSub = pBar->GetSubMenu(i);
        if (pSub != nullptr && pSub->m_hMenu == static_cast<HMENU>(m_hInBar)) {
            pBar->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
            break;
        }
    }
}

CMenu* CDegixMenuBar::GetMenu() const
{
    if (m_pMenu)
        return m_pMenu.get();
    return m_hInBar != nullptr ? CMenu::FromHandle(static_cast<HMENU>(m_hInBar)) : nullptr;
}

void CDegixMenuBar::Insert(int nPosition, const CStr& strTitle, CMenu& popup)
{
    if (CMenu* pMenu = GetMenu())
        pMenu->InsertMenu(static_cast<UINT>(nPosition), MF_BYPOSITION | MF_POPUP | MF_STRING,
                          reinterpret_cast<UINT_PTR>(popup.m_hMenu), strTitle.GetString());
    // A submenu is destroyed together with its parent, so the wrapper must let go of the handle;
    // otherwise its destructor would destroy a popup still in use.
    popup.Detach();
}

bool CDegixMenuBar::InsertUnitPopup(int nPosition, const CStr& strTitle, const std::function<bool(CMenu&)>& build)
{
    CMenu popup;
    // A refusal leaves the menu untouched, and the local popup is destroyed on return.
    if (!build(popup))
        return false;
    Insert(nPosition, strTitle, popup);
    return true;
}

bool CDegixMenuBar::InsertConnectPopup(int nPosition, const CStr& strTitle, int nUnit)
{
    CMenu popup;
    if (!popup.CreatePopupMenu())
        return false;
    CMenu templ;
    // The template's popup dies with templ at the end of the method, so its items are copied into
    // the new one. Without a template the count is 0 and an empty popup is inserted.
    CMenu* pItems =
        templ.LoadMenu(CDegixChain::kConnectMenuBase + static_cast<UINT>(nUnit)) ? templ.GetSubMenu(0) : nullptr;
    const int nCount = pItems ? pItems->GetMenuItemCount() : 0;
    for (int i = 0; i < nCount; ++i)
        popup.AppendMenu(MF_STRING, pItems->GetMenuItemID(i),
                         pItems->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION).c_str());
    Insert(nPosition, strTitle, popup);
    return true;
}

void CDegixMenuBar::DeleteItem(int nPosition)
{
    if (CMenu* pMenu = GetMenu())
        pMenu->DeleteMenu(static_cast<UINT>(nPosition), MF_BYPOSITION);
}

void CDegixMenuBar::EnableCommand(UINT nCommand, bool bEnabled)
{
    // By command, so the item is found wherever it stands, nested popups included.
    if (CMenu* pMenu = GetMenu())
        pMenu->EnableMenuItem(nCommand, MF_BYCOMMAND | (bEnabled ? MF_ENABLED : MF_GRAYED));
}

std::unique_ptr<IDegixMenuBar> MakeDegixMenuBar(zMenu* pServer, const CStr& strTitle,
                                                const std::vector<SDegixMenuItem>& items)
{
    return std::make_unique<CDegixMenuBar>(pServer, strTitle, items);
}
