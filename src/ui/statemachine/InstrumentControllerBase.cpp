/*
 * Runs an instrument window's life from its menu command to its destruction. RegisterCommand hooks
 * the handlers to the menu server; a command then goes through OnMenuCommand and OpenOrRestore to
 * OpenWindow, which has the derived class make the frame, sizes it and attaches the placement
 * record. The frame reports back through OnFrameClosing and OnFrameDestroyed, which detach that
 * record. All controllers share one menu server pointer and one list of live controllers, the
 * latter used to find a free place for a new window. The menu server has to be set before
 * RegisterCommand for the command to work.
 */
#include "ui/statemachine/InstrumentControllerBase.h"
#include "core/Seams.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/statemachine/InstrumentSystemFrame.h"
#include "ui/statemachine/InstrumentUnit.h"
#include "ui/statemachine/WizzardState.h"
#include "ui/statemachine/WizzardView.h"
#include "ui/WindowPlacementConv.h"

namespace {
// Shared by all controllers and not owned here. Each controller also keeps the server it
// registered on, so a later change of this pointer does not affect its removal.
CEventServer* g_pMenuServer = nullptr;

// Every controller alive, so that a window opening without a saved place
// can keep clear of the others' windows.
std::vector<CInstrumentControllerBase*>& LiveControllers()
{
    static std::vector<CInstrumentControllerBase*> live;
    return live;
}

// The space left between two windows placed side by side.
constexpr int kGap = 4;

// Where a window without a saved place opens, at its full size, in its
// parent's coordinates: the first place from (kOpenX, kOpenY) on, row by
// row, beside or below the other instrument windows shown, where the window
// lies inside the window area and on none of them; else the start, as when
// no other window is shown (a window moved further would reach past the
// area's edge, its buttons out of sight).
CRect FreePlace(const CInstrumentSystemFrame* pSelf, int nWidth, int nHeight)
{
    constexpr int kOpenX = CInstrumentControllerBase::kOpenX;
    constexpr int kOpenY = CInstrumentControllerBase::kOpenY;
    const CRect wanted(CPoint(kOpenX, kOpenY), CSize(nWidth, nHeight));
    // Without a parent there is no area to search, so the usual start is used.
    CWnd* pParent = pSelf != nullptr ? pSelf->GetParent() : nullptr;
    if (pParent == nullptr)
        return wanted;
    CRect area;
    pParent->GetClientRect(&area);
    // The other instrument windows on the screen, in the parent's
    // coordinates.
    std::vector<CRect> taken;
    // Hidden and minimised windows take up no room. Windows with another parent are left out
    // because their coordinates could not be compared with these.
    for (const CInstrumentControllerBase* pOther : LiveControllers()) {
        CInstrumentSystemFrame* pFrame = pOther->GetFrame();
        if (pFrame == nullptr || pFrame == pSelf || !::IsWindow(pFrame->GetSafeHwnd())
            || !pFrame->IsWindowVisible() || pFrame->IsIconic() || pFrame->GetParent() != pParent)
            continue;
        CRect rect;
        pFrame->GetWindowRect(&rect);
        pParent->ScreenToClient(&rect);
        taken.push_back(rect);
    }
    if (taken.empty())
        return wanted;
    // Places in reading order: the start, beside another window or below
    // one.
    std::vector<CPoint> corners{wanted.TopLeft()};
    // A window from (50, 5) to (450, 305) yields (454, 5), (50, 309) and (0, 309), some of them
    // twice. Duplicates do no harm: a place that failed simply fails again.
    for (const CRect& rect : taken) {
        corners.emplace_back(rect.right + kGap, rect.top);
        corners.emplace_back(rect.right + kGap, kOpenY);
        corners.emplace_back(kOpenX, rect.bottom + kGap);
        corners.emplace_back(0, rect.bottom + kGap);
        corners.emplace_back(rect.left, rect.bottom + kGap);
    }
    // Row by row from the top; in a row, nearest the usual left edge first.
    std::stable_sort(corners.begin(), corners.end(), [](const CPoint& a, const CPoint& b) {
        return a.y != b.y ? a.y < b.y : std::abs(a.x - kOpenX) < std::abs(b.x - kOpenX);
    });
    // The first place where the whole window lies inside the area and on no
    // other window.
    for (const CPoint& at : corners) {
        const CRect place(at, CSize(nWidth, nHeight));
        // A window that ends exactly on the area's right or bottom edge still fits.
        if (place.left < 0 || place.top < 0 || place.right > area.right || place.bottom > area.bottom)
            continue;
        bool free = true;
        for (const CRect& rect : taken) {
            CRect overlap;
            free = free && !overlap.IntersectRect(place, rect);
        }
        if (free)
            return place;
    }
    return wanted;
}
} // namespace

CInstrumentWindowUnit::~CInstrumentWindowUnit() = default;

void CInstrumentWindowUnit::WriteEventLog(const CDateTime&, const CStr&, int, int) {}

// The frame's side of the placement record.
class CInstrumentControllerBase::CFramePlacement : public CPlacementWindow {
public:
    explicit CFramePlacement(CInstrumentControllerBase* pOwner) : m_pOwner(pOwner) {}

    bool GetPlacement(SWindowPlacement& placement) override
    {
        // The window is looked up anew on each call, since the controller's frame can come and go
        // while this adapter stays the same.
        CWnd* pWnd = Window();
        WINDOWPLACEMENT wp;
        if (!pWnd || !pWnd->GetWindowPlacement(&wp))
            return false;
        placement = FromWindowPlacement(wp);
        return true;
    }
    void SetPlacement(const SWindowPlacement& placement) override
    {
        CWnd* pWnd = Window();
        if (!pWnd)
            return;
        WINDOWPLACEMENT wp = ToWindowPlacement(placement);
        pWnd->SetWindowPlacement(&wp);
    }
    void Show(int showCmd) override
    {
        if (CWnd* pWnd = Window())
            pWnd->ShowWindow(showCmd);
    }
    void RepaintMainWindow() override
    {
        if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && ::IsWindow(pMain->m_hWnd))
            pMain->Invalidate(TRUE);
    }

private:
    // Gives null when there is no frame or its window is already gone; the callers then do nothing
    // or report failure.
    CWnd* Window() const
    {
        CWnd* pWnd = m_pOwner->m_pFrame;
        return pWnd && ::IsWindow(pWnd->GetSafeHwnd()) ? pWnd : nullptr;
    }
    CInstrumentControllerBase* m_pOwner;
};

void CInstrumentControllerBase::SetMenuServer(CEventServer* pServer)
{
    g_pMenuServer = pServer;
}

CEventServer* CInstrumentControllerBase::GetMenuServer()
{
    return g_pMenuServer;
}

CInstrumentControllerBase::CInstrumentControllerBase(std::shared_ptr<CInstrumentWindowUnit> pUnit,
                                                     const SInstrumentWindowInfo& info, bool bGlobalCommand)
    : m_pUnit(std::move(pUnit)),
      m_bGlobalCommand(bGlobalCommand ? 1 : 0),
      m_nCommandId(info.nCommandOffset),
      m_nTitleId(info.nTitleId),
      m_nAltTitleId(info.nAltTitleId),
      m_nIconId(info.nIconId),
      m_pPlacementWindow(std::make_unique<CFramePlacement>(this))
{
    // Paired with the erase in the destructor; FreePlace follows these pointers, so none may
    // outlive its controller.
    LiveControllers().push_back(this);
    if (m_pUnit) {
        // Each unit gets its own menu command: an offset of 100 and unit index 2 give 102. A
        // global command keeps the bare offset for all units.
        if (!m_bGlobalCommand)
            m_nCommandId += static_cast<UINT>(m_pUnit->GetUnitIndex());
        // Has to come before RegisterCommand, which asks the record whether the window was open.
        m_Placement.Init(CSettingsFile(m_pUnit->GetSettingsFileSpec()), m_pUnit->GetSettingsSection(),
                         info.strPlacementKey, info.bOpenAtStart != 0);
    }
}

CInstrumentControllerBase::~CInstrumentControllerBase()
{
    std::erase(LiveControllers(), this);
    // Handlers are removed from the server they were added to, with the same choice of handler and
    // the same command id as in RegisterCommand.
    if (m_pRegisteredOn) {
        if (m_bGlobalCommand)
            m_pRegisteredOn->RemoveHandler<EVT_MENU_COMMAND>(this, &CInstrumentControllerBase::OnOpenEventDatabase,
                                                             m_nCommandId);
        else
            m_pRegisteredOn->RemoveHandler<EVT_MENU_COMMAND>(this, &CInstrumentControllerBase::OnMenuCommand,
                                                             m_nCommandId);
        m_pRegisteredOn->RemoveHandler<EVT_MENU_SETUP>(this, &CInstrumentControllerBase::OnMenuSetupEvent,
                                                       m_nCommandId);
        m_pRegisteredOn = nullptr;
    }
    // Another controller of the same unit may have registered since; its entry must stay.
    if (m_pUnit && m_pUnit->GetLastController() == this)
        m_pUnit->SetLastController(nullptr);
    if (m_pHandler) {
        // The handler deletes the host; the frame must not.
        if (m_pFrame)
            m_pFrame->SetWizardView(nullptr);
        m_pHandler.reset();
    }
    // Comes after the handler is gone and before the members are destroyed, so the frame can still
    // report to this controller.
    DestroyFrameWindow();
    // The adapter is declared after m_Placement and is therefore destroyed before it, so the
    // record has to let go of it here.
    m_Placement.Detach(m_pPlacementWindow.get(), true);
}

void CInstrumentControllerBase::CloseFrame()
{
    DestroyFrameWindow();
}

void CInstrumentControllerBase::DestroyFrameWindow()
{
    // Works on a copy because destroying the window can bring OnFrameDestroyed, which clears
    // m_pFrame. The copy is not touched after DestroyWindow.
    if (CInstrumentSystemFrame* pFrame = m_pFrame) {
        if (::IsWindow(pFrame->GetSafeHwnd()))
            pFrame->DestroyWindow();
        m_pFrame = nullptr;
    }
}

int CInstrumentControllerBase::OnMenuCommand(zEvent*)
{
    // Refreshes the check mark first, since the choice between closing and opening below is read
    // from the menu item itself.
    OnMenuSetup(m_nCommandId);
    bool bChecked = false;
    if (CWnd* pMain = AfxGetMainWnd())
        if (CMenu* pMenu = pMain->GetMenu())
            if (const UINT nState = pMenu->GetMenuState(m_nCommandId, MF_BYCOMMAND); nState != static_cast<UINT>(-1))
                bChecked = (nState & MF_CHECKED) != 0;
    if (bChecked)
        OnCloseCommand(m_nCommandId);
    else
        OpenOrRestore();
    return 1;
}

void CInstrumentControllerBase::OnCloseCommand(UINT)
{
    GetLogger()->Post(CStr(IDS_CANNOT_CLOSE), 3);
}

void CInstrumentControllerBase::OnMenuSetup(UINT) {}

void CInstrumentControllerBase::OnWindowOpened(int) {}

void CInstrumentControllerBase::RegisterCommand()
{
    // Without a server no handler is added, yet the unit still learns of this controller and a
    // window that was open is still reopened.
    CEventServer* pServer = GetMenuServer();
    if (pServer) {
        if (m_bGlobalCommand)
            pServer->AddHandler<EVT_MENU_COMMAND>(this, &CInstrumentControllerBase::OnOpenEventDatabase, m_nCommandId);
        else
            pServer->AddHandler<EVT_MENU_COMMAND>(this, &CInstrumentControllerBase::OnMenuCommand, m_nCommandId);
        pServer->AddHandler<EVT_MENU_SETUP>(this, &CInstrumentControllerBase::OnMenuSetupEvent, m_nCommandId);
        m_pRegisteredOn = pServer;
    }
    // The last controller to register for a unit wins.
    if (m_pUnit)
        m_pUnit->SetLastController(this);
    // Reopening calls the pure virtual CreateFrame, which is why this method belongs at the end of
    // the derived constructor and not in the base one.
    if (m_Placement.WasOpen()) {
        OpenWindow();
        OnWindowOpened(1);
    }
}

int CInstrumentControllerBase::OnMenuSetupEvent(zEvent*)
{
    OnMenuSetup(m_nCommandId);
    return 0;
}

int CInstrumentControllerBase::OnOpenEventDatabase(zEvent*)
{
    // Without a unit or an instrument the command counts as handled and no chooser appears.
    if (!m_pUnit || !m_pUnit->HasInstrument())
        return 1;
    CFileSpec start = m_pUnit->GetEventDatabase();
    start.SetExtension(u"*.DB3");
    const SFileSelectorPreset* pPreset = GetFileSelectorPreset(kEventDatabasePreset);
    if (!pPreset)
        return 1;
    // The chooser takes a pointer it may write through, so it gets a copy and the shared preset
    // stays as it is.
    SFileSelectorPreset preset = *pPreset;
    auto pChooser = std::make_unique<CFileSelector>(&preset, start, nullptr, 0, CStr());
    pChooser->AddFileType(kEventDatabaseFileKind);
    pChooser->DoModal();
    // The unit's database changes only on result 0 with a file name; any other outcome leaves it
    // alone.
    if (pChooser->GetResult() == 0 && !pChooser->GetFirstSelectedFile().IsEmpty()) {
        m_pUnit->SetEventDatabase(CFileSpec(pChooser->GetFirstSelectedFile()));
        // The event-log window opens or comes to the front.
        if (CInstrumentControllerBase* pLast = m_pUnit->GetLastController())
            pLast->OnMenuCommand(nullptr);
    }
    return 1;
}

void CInstrumentControllerBase::OpenOrRestore()
{
    if (!m_pFrame) {
        OpenWindow();
        // Called even if no frame could be made, so an override has to test m_pFrame before using
        // it.
        OnWindowOpened(0);
    }
    if (CInstrumentSystemFrame* pFrame = m_pFrame) {
        // A minimised window still counts as visible, so it needs its own test and SW_RESTORE.
        if (pFrame->IsIconic())
            pFrame->ShowWindow(SW_RESTORE);
        else if (!pFrame->IsWindowVisible())
            pFrame->ShowWindow(SW_SHOWNORMAL);
        pFrame->BringWindowToTop();
        pFrame->Activate();
    }
}

void CInstrumentControllerBase::OpenWindow()
{
    // The result is not used: the frame is read from m_pFrame, so it must have been entered there,
    // as SetFrame does, for the opening to go on.
    CreateFrame();
    CInstrumentSystemFrame* pFrame = m_pFrame;
    if (!pFrame)
        return;
    UpdateTitle();
    if (m_nIconId != 0)
        if (HICON hIcon = LoadIcon(m_nIconId))
            pFrame->SetIcon(hIcon, TRUE);
    CRect window;
    CRect client;
    pFrame->GetWindowRect(&window);
    pFrame->GetClientRect(&client);
    const CSize opening = pFrame->GetOpeningClientSize();
    // Adds the border to the wanted client size. For a client area of 600 by 400, a window of 300
    // by 200 with a client area of 284 by 161 has a border of 16 by 39, which gives 616 by 439.
    const int nWidth = opening.cx + window.Width() - client.Width();
    const int nHeight = opening.cy + window.Height() - client.Height();
    // Noted before Attach, because the second measurement below must know whether a saved
    // placement existed at the start.
    const bool bFirstOpen = !m_Placement.IsLoaded();
    const CRect place =
        bFirstOpen ? FreePlace(pFrame, nWidth, nHeight) : CRect(CPoint(kOpenX, kOpenY), CSize(nWidth, nHeight));
    // This is the default place; a saved placement applied by Attach takes over from it, so the
    // search for free space is left to first opens.
    pFrame->MoveWindow(place.left, place.top, place.Width(), place.Height(), FALSE);
    m_Placement.Attach(m_pPlacementWindow.get(), true);
    // The window layer knows a hidden frame's border only once the frame is
    // shown: a first open measures again and gives the client area its size.
    if (bFirstOpen && m_pFrame == pFrame && !pFrame->IsIconic() && !pFrame->IsZoomed()) {
        // A minimised or maximised frame is left out, as its rectangles do not show the normal
        // size. The frame must also still be the controller's own after Attach.
        pFrame->GetWindowRect(&window);
        pFrame->GetClientRect(&client);
        const int nExtraWidth = window.Width() - client.Width();
        const int nExtraHeight = window.Height() - client.Height();
        const CRect again = FreePlace(pFrame, opening.cx + nExtraWidth, opening.cy + nExtraHeight);
        // GetWindowRect gives screen coordinates, while FreePlace answers in the parent's, so they
        // are converted before the comparison.
        CRect current = window;
        if (CWnd* pParent = pFrame->GetParent())
            pParent->ScreenToClient(&current);
        if (current != again) {
            pFrame->MoveWindow(again.left, again.top, again.Width(), again.Height(), TRUE);
            // Records the corrected place, which was set after the record had been attached.
            m_Placement.Save();
        }
    }
}

CStr CInstrumentControllerBase::BuildTitle() const
{
    // The alternative title needs both a minimised frame and an id other than 0.
    const DWORD nId = m_pFrame && m_pFrame->IsMinimized() && m_nAltTitleId != 0 ? m_nAltTitleId : m_nTitleId;
    const CStr strFormat(static_cast<UINT>(nId));
    // Two kinds of title text are accepted: one with %d takes the unit number, any other is
    // formatted with the unit's display name. Without a unit these are 0 and an empty string.
    if (strFormat.Find(u"%d") >= 0) {
        const std::string number = std::to_string(m_pUnit ? m_pUnit->GetUnitNumber() : 0);
        CStr strTitle(strFormat);
        // Number 3 turns each %d into 3. Copying the characters one by one into UTF-16 is enough,
        // as a decimal number has only ASCII characters.
        strTitle.Replace(CStr(u"%d"), CStr(std::u16string(number.begin(), number.end())));
        return strTitle;
    }
    return CStr(MakeFormat(strFormat) % (m_pUnit ? m_pUnit->GetDisplayName() : CStr()));
}

void CInstrumentControllerBase::UpdateTitle()
{
    if (m_pFrame && ::IsWindow(m_pFrame->GetSafeHwnd()))
        m_pFrame->SetWindowText(BuildTitle().GetString());
}

void CInstrumentControllerBase::OnFrameClosing(CInstrumentSystemFrame*)
{
    // The false marks a close by the user, which is saved as closed. DestroyFrameWindow sends no
    // WM_CLOSE, so a window that goes with the program reaches just OnFrameDestroyed and its true.
    m_Placement.Detach(m_pPlacementWindow.get(), false);
}

void CInstrumentControllerBase::OnFrameDestroyed(CInstrumentSystemFrame* pFrame)
{
    m_Placement.Detach(m_pPlacementWindow.get(), true);
    // A report from a frame that is no longer the current one must not clear the pointer to its
    // successor.
    if (m_pFrame == pFrame)
        m_pFrame = nullptr;
}

// This library's seam (core/Seams.h).
const CSeam kInstrumentMenuServerSeam("Instrument window menu server", "ui/statemachine", [] { return g_pMenuServer != nullptr; });
