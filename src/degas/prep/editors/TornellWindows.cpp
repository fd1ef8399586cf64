/*
 * Connects the station code to real windows and to the main menu. InstallDegasPrepEditors fills a
 * CTornellServices with functions and installs it in one piece; the menu members are filled only
 * when a source for the application menu is given. A chain's pop-up is inserted first, station
 * pop-ups are appended to it through the returned handle, and the command ids in them lead to
 * handlers that call the unit. The application menu is asked for anew at each use instead of being
 * kept.
 */
#include "degas/prep/editors/TornellWindows.h"

#include <utility>

#include "core/Event.h"
#include "degas/prep/Tornell.h"
#include "degas/prep/editors/TornellStart.h"
#include "degas/prep/editors/TornellStatusDlg.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"

namespace {

// Where the unit passes the status window's creation rectangle.
const CRect kStatusRect(20, 5, 783, 600);

CMenu* MenuOf(zMenu* pMenu)
{
    if (pMenu == nullptr || pMenu->GetHandle() == nullptr)
        return nullptr;
    return CMenu::FromHandle(static_cast<HMENU>(pMenu->GetHandle()));
}

ITornellStatusWindow* CreateStatusWindow(CTornell& unit)
{
    // The rectangle is 783 - 20 = 763 wide and 600 - 5 = 595 high, the same as the frame's
    // kMinWidth and kMinHeight.
    auto* pFrame = new CShowTornellStatusFrame(kStatusRect);
    if (!pFrame->Init(unit))
        return nullptr;   // the frame is gone
    return pFrame;
}

bool RunStartDialog(TornellStartEntries& entries, TornellChosenPorts& chosen, const CStr& title,
                    ITornellStatusWindow* pOwner)
{
    // ITornellStatusWindow is not itself a window class, so the owner is found by casting to the
    // frame. A null pointer or another implementation of the interface gives null, and the main
    // window is used instead.
    CWnd* pParent = dynamic_cast<CShowTornellStatusFrame*>(pOwner);
    if (pParent == nullptr)
        pParent = AfxGetMainWnd();
    CTornellStart dialog(pParent, entries);
    dialog.SetWindowTitle(title);
    // chosen is written only after OK, while the entries keep whatever the user did in the dialog
    // even when it is cancelled.
    if (!dialog.RunModal() || dialog.GetResult() != 0)
        return false;
    chosen = dialog.GetChosen();
    return true;
}

} // namespace

CTornellInfoDlg::CTornellInfoDlg(CWnd* pOwner, const STornellInfo& info, const CStr& program)
    : CMessageFormDlg(pOwner, kTemplateId), m_Info(info), m_Program(program)
{
}

CTornellInfoDlg::~CTornellInfoDlg() = default;

BOOL CTornellInfoDlg::OnInitDialog()
{
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    SetWindowText(m_Info.strTitle.GetString());
    const std::pair<UINT, const CStr*> fields[] = {
        {IDC_LINK, &m_Info.strLink},   {IDC_STATION, &m_Info.strStation},
        {IDC_SERIAL, &m_Info.strSerial}, {IDC_FIRST, &m_Info.strFirstIdentity},
        {IDC_SECOND, &m_Info.strSecondIdentity}, {IDC_PROGRAM, &m_Program},
    };
    for (const auto& [nId, pText] : fields)
        SetDlgItemText(static_cast<int>(nId), pText->GetString());
    return bResult;
}

namespace {

// The main window's menu as the chains use it.
void AddMenuServices(CTornellServices& services, const std::function<zMenu*()>& appMenu)
{
    services.insertChainMenu = [appMenu](const CStr& title) -> void* {
        CMenu* pBar = MenuOf(appMenu());
        if (pBar == nullptr)
            return nullptr;
        CMenu popup;
        popup.CreatePopupMenu();
        // Position 1 is the second place on the bar, as positions count from 0. The pop-up is
        // still empty here.
        pBar->InsertMenu(1, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.m_hMenu),
                         title.GetString());
        // The bar owns the pop-up from now on. Without Detach the destructor of the local CMenu
        // would destroy the menu that was just inserted.
        return popup.Detach();
    };
    services.appendStationMenu = [](void* pChainMenu, const CStr& title, UINT nFirst,
                                    const std::array<CStr, 3>& items) {
        if (pChainMenu == nullptr)
            return;
        CMenu popup;
        popup.CreatePopupMenu();
        // The ids follow the order of items, and registerCommands relies on it: with a first id of
        // 500, 500 shows the status window, 501 starts a degas and 502 shows the information box.
        for (UINT i = 0; i < 3; ++i)
            popup.AppendMenu(MF_STRING, nFirst + i, items[i].GetString());
        CMenu::FromHandle(static_cast<HMENU>(pChainMenu))
            ->AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.m_hMenu), title.GetString());
        // Released for the same reason as the chain's pop-up: the parent menu owns it now.
        popup.Detach();
    };
    services.registerCommands = [appMenu](UINT nFirst, CTornell& unit) {
        zMenu* pAppMenu = appMenu();
        if (pAppMenu == nullptr)
            return;
        // The handlers hold a plain pointer to the unit, so unregisterCommands must run before the
        // unit is destroyed. The same pointer is the key under which the records are removed.
        CTornell* pUnit = &unit;
        pAppMenu->AddHandlerRecord(EVT_MENU_COMMAND, pUnit, [pUnit](zEvent*) { return pUnit->ShowStatusWindow() ? 1 : 0; },
                                   nFirst, nFirst);
        pAppMenu->AddHandlerRecord(EVT_MENU_COMMAND, pUnit, [pUnit](zEvent*) { return pUnit->StartDegas() ? 1 : 0; },
                                   nFirst + 1, nFirst + 1);
        pAppMenu->AddHandlerRecord(EVT_MENU_COMMAND, pUnit, [pUnit](zEvent*) { return pUnit->ShowInfo() ? 1 : 0; },
                                   nFirst + 2, nFirst + 2);
        // One record covers all three ids, and each call sets the state of all three commands by
        // asking the unit's UpdateMenu.
        pAppMenu->AddHandlerRecord(
            EVT_MENU_SETUP, pUnit,
            [appMenu, pUnit, nFirst](zEvent*) {
                if (CMenu* pBar = MenuOf(appMenu()))
                    for (UINT nId = nFirst; nId <= nFirst + 2; ++nId)
                        pBar->EnableMenuItem(nId, MF_BYCOMMAND | (pUnit->UpdateMenu(nId) ? MF_ENABLED : MF_GRAYED));
                return 0;
            },
            nFirst, nFirst + 2);
    };
    // Removal goes by unit and not by id, so the id argument is unused.
    services.unregisterCommands = [appMenu](UINT, CTornell& unit) {
        if (zMenu* pAppMenu = appMenu()) {
            pAppMenu->RemoveMenuCommandHandlers(&unit);
            pAppMenu->RemoveMenuSetupHandlers(&unit);
        }
    };
    // Windows does not repaint a changed menu bar by itself; DrawMenuBar makes inserted pop-ups
    // visible.
    services.redrawMenuBar = [] {
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->DrawMenuBar();
    };
}

} // namespace

void InstallDegasPrepEditors(std::function<zMenu*()> appMenu, const CStr& program)
{
    CTornellServices services;
    services.createStatusWindow = &CreateStatusWindow;
    services.runStartDialog = [](CTornell&, TornellStartEntries& entries, TornellChosenPorts& chosen,
                                 const CStr& title, ITornellStatusWindow* pOwner) {
        return RunStartDialog(entries, chosen, title, pOwner);
    };
    // program is captured by value, because the function is called long after the installer has
    // returned.
    services.showInfo = [program](const STornellInfo& info) {
        CTornellInfoDlg dialog(AfxGetMainWnd(), info, program);
        (void)dialog.RunModal();
    };
    // Without appMenu the menu members stay empty, and stations then work without any menu.
    if (appMenu)
        AddMenuServices(services, appMenu);
    SetTornellServices(std::move(services));
}
