/*
 * Runs a hierarchy of states in which requests climb and button events descend. A state passes
 * button, caption and view requests to its owner until the handler at the top answers them from
 * its own arrays and views. A click enters at the handler, and each manager hands it to its
 * current sub-state. Transitions go from OnEvent through CreateState to SetCurrentState, which
 * exits and deletes the old state, enters the new one and refreshes the views. Each manager owns
 * its current sub-state, and the handler also owns the state-view host.
 */
#include "ui/statemachine/WizzardState.h"

#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "platform/ui/MouseTrack.h"
#include "platform/ui/Wnd.h"
#include "ui/ZVViewFrame.h"
#include "ui/statemachine/InstrumentSystemFrame.h"
#include "ui/statemachine/WizzardButtonView.h"
#include "ui/statemachine/WizzardView.h"

// ---- CWizzardState ---------------------------------------------------------

CWizzardState::CWizzardState(CWizzardStateMgr* pOwner) : m_pOwner(pOwner) {}

CWizzardState::~CWizzardState() = default;

// Managers between a state and the top inherit this version, so the question climbs one owner at a
// time until CWizzardHandler's override reads the flags.
bool CWizzardState::IsButtonEnabled(int nButton)
{
    return m_pOwner != nullptr && m_pOwner->IsButtonEnabled(nButton);
}

void CWizzardState::OnButtonEvent(int nButton)
{
    switch (nButton) {
    case 0:
        OnButtonEvent0();
        break;
    case 1:
        OnButtonEvent1();
        break;
    case 2:
        OnButtonEvent2();
        break;
    case 3:
        OnButtonEvent3();
        break;
    default:
        break;
    }
}

void CWizzardState::OnEntry()
{
    m_nStatus = STATUS_ACTIVE;
}

void CWizzardState::OnExit()
{
    m_nStatus = STATUS_IDLE;
}

void CWizzardState::EnableButton(int nButton, WORD bEnable)
{
    if (m_pOwner)
        m_pOwner->EnableButton(nButton, bEnable);
}

void CWizzardState::SetButtonText(int nButton, const CStr& strText)
{
    if (m_pOwner)
        m_pOwner->SetButtonText(nButton, strText);
}

void CWizzardState::UpdateView()
{
    if (m_pOwner)
        m_pOwner->UpdateView();
}

CZVFrameInterface* CWizzardState::CreateStateView(CWizzardView*)
{
    return nullptr;
}

CZVFrameInterface* CWizzardState::GetStateWindow()
{
    return m_pOwner ? m_pOwner->GetStateWindow() : nullptr;
}

void CWizzardState::OnFrameNotify(WORD, DWORD) {}

UINT CWizzardState::GetStateSize()
{
    return 0;
}

bool CWizzardState::ReadState(std::istream&)
{
    return true;
}

bool CWizzardState::WriteState(std::ostream&)
{
    return true;
}

bool CWizzardState::Resume()
{
    m_nStatus = STATUS_ACTIVE;
    return true;
}

// Climbs the owner chain like the other requests and ends at CWizzardHandler, whose override is
// empty.
void CWizzardState::OnStateChanged()
{
    if (m_pOwner)
        m_pOwner->OnStateChanged();
}

CWizzardButtonView* CWizzardState::GetButtonView()
{
    return m_pOwner ? m_pOwner->GetButtonView() : nullptr;
}

// ---- CWizzardStateMgr ------------------------------------------------------

CWizzardStateMgr::CWizzardStateMgr(CWizzardStateMgr* pOwner) : CWizzardState(pOwner) {}

// Deletes directly instead of calling SetCurrentState, which would run the exit action and refresh
// views on a manager that is already being destroyed.
CWizzardStateMgr::~CWizzardStateMgr()
{
    delete m_pCurrentState;
}

// Passes the event down to the innermost state. A manager without a sub-state treats the event as
// its own and calls its numbered button handler.
void CWizzardStateMgr::OnButtonEvent(int nButton)
{
    if (m_pCurrentState)
        m_pCurrentState->OnButtonEvent(nButton);
    else
        CWizzardState::OnButtonEvent(nButton);
}

void CWizzardStateMgr::OnEntry()
{
    CWizzardState::OnEntry();
    // No state is entered here: with a null state, the 1 only makes SetCurrentState announce the
    // change. The index becomes -1.
    SetCurrentState(nullptr, -1, 1);
}

void CWizzardStateMgr::OnExit()
{
    // The sub-state leaves first, so its exit action still finds this manager active.
    SetCurrentState(nullptr, -1, 1);
    CWizzardState::OnExit();
}

CZVFrameInterface* CWizzardStateMgr::CreateStateView(CWizzardView* pHost)
{
    return m_pCurrentState ? m_pCurrentState->CreateStateView(pHost) : nullptr;
}

UINT CWizzardStateMgr::GetStateSize()
{
    // Must match the size of the one 16-bit index that WriteState writes.
    return 2;
}

bool CWizzardStateMgr::ReadState(std::istream& is)
{
    // The 0 suppresses the announcement, though the view is still refreshed. The index is -1 from
    // here on and stays so if the read fails.
    SetCurrentState(nullptr, -1, 0);
    std::int16_t nIndex = -1;
    if (!NBinaryIO::ReadI16(is, nIndex))
        return false;
    // Only the number is restored. m_pCurrentState is still null, so Resume returns true without
    // reaching a sub-state until one has been set.
    m_nCurrentIndex = nIndex;
    return true;
}

bool CWizzardStateMgr::WriteState(std::ostream& os)
{
    return NBinaryIO::WriteI16(os, m_nCurrentIndex);
}

bool CWizzardStateMgr::Resume()
{
    // Sets the status directly instead of calling OnEntry, so a restored manager does not clear
    // its sub-state and index.
    m_nStatus = STATUS_ACTIVE;
    return m_pCurrentState ? m_pCurrentState->Resume() : true;
}

void CWizzardStateMgr::OnEvent(int) {}

void CWizzardStateMgr::SetCurrentState(CWizzardState* pState, int nIndex, WORD bEnter)
{
    if (CWizzardState* pOld = m_pCurrentState) {
        // The exit action runs while the old state is still current and its view still exists; the
        // view is removed next, and the state is deleted last.
        pOld->OnExit();
        // The host belongs to the handler at the top; the old state's owner
        // leads there.
        CWizzardView* pHost = nullptr;
        for (CWizzardStateMgr* pUp = pOld->GetOwner(); pUp != nullptr && pHost == nullptr; pUp = pUp->GetOwner())
            if (auto* pHandler = dynamic_cast<CWizzardHandler*>(pUp))
                pHost = pHandler->GetWizardView();
        if (pHost && pHost->NeedsNewView()) {
            if (CWnd* pWindow = pHost->GetStateWindow(); pWindow && ::IsWindow(pWindow->GetSafeHwnd())) {
                // Open menus close, and the mouse is let go when the view
                // or one of its controls holds it.
                pWindow->SendMessageToDescendants(WM_CANCELMODE, 0, 0, TRUE);
                if (CWnd* pCapture = platform::GetCapture(); pCapture && (pCapture == pWindow || pWindow->IsChild(pCapture)))
                    platform::ReleaseCapture();
            }
            pHost->RemoveStateView();
        }
        // The state may already have been replaced by its own exit action.
        if (m_pCurrentState == pOld)
            m_pCurrentState = nullptr;
        delete pOld;
    }
    // State and index are both stored before OnEntry, so an event raised by the entry action is
    // matched against the new index. The index is narrowed to signed 16 bits, the form in which
    // WriteState saves it.
    m_pCurrentState = pState;
    m_nCurrentIndex = static_cast<std::int16_t>(nIndex);
    if (pState && bEnter)
        pState->OnEntry();
    if (bEnter)
        OnStateChanged();
    UpdateView();
}

// ---- CWizzardHandler -------------------------------------------------------

CWizzardHandler::CWizzardHandler() : CWizzardStateMgr(nullptr)
{
    for (int i = 0; i < kButtonCount; ++i)
        m_Captions[i] = CStr(kCaptionIds[i]);
}

CWizzardHandler::~CWizzardHandler()
{
    // Both views must forget the handler before it goes, otherwise their destructors would call
    // back into it. The host is deleted here, ahead of the sub-state, which the base destructor
    // deletes afterwards.
    if (m_pButtonView)
        m_pButtonView->DetachHandler();
    m_pButtonView = nullptr;
    if (CWizzardView* pHost = m_pWizardView) {
        m_pWizardView = nullptr;
        pHost->DetachHandler();
        delete pHost;
    }
}

bool CWizzardHandler::IsButtonEnabled(int nButton)
{
    return IsButtonIndex(nButton) && m_Visible[nButton] != 0 && m_Enabled[nButton] != 0;
}

void CWizzardHandler::OnExit()
{
    if (CWizzardButtonView* pButtons = m_pButtonView) {
        // The frame is looked up before the row is taken out of it, because it is needed again for
        // the close message.
        CWnd* pFrameWnd = pButtons->GetOwnerFrame();
        if (auto* pFrame = dynamic_cast<CInstrumentSystemFrame*>(pFrameWnd))
            pFrame->DropButtonView(pButtons);
        else if (auto* pViewFrame = dynamic_cast<CZVViewFrame*>(pFrameWnd))
            pViewFrame->RemoveView(pButtons);
        // Posted rather than sent: the frame handles WM_CLOSE only when the message loop runs
        // again, so the sub-state is left before that.
        if (pFrameWnd && ::IsWindow(pFrameWnd->GetSafeHwnd()))
            pFrameWnd->PostMessage(WM_CLOSE);
    }
    CWizzardStateMgr::OnExit();
}

void CWizzardHandler::EnableButton(int nButton, WORD bEnable)
{
    if (!IsButtonIndex(nButton))
        return;
    // The flag is stored before the row is told, because UpdateEnabled reads it back from here.
    m_Enabled[nButton] = bEnable;
    if (m_pButtonView)
        m_pButtonView->UpdateEnabled(nButton);
}

void CWizzardHandler::SetButtonText(int nButton, const CStr& strText)
{
    if (!IsButtonIndex(nButton))
        return;
    m_Captions[nButton] = strText;
    if (m_pButtonView)
        m_pButtonView->UpdateCaption(nButton);
}

void CWizzardHandler::ShowButton(int nButton, WORD bShow)
{
    if (!IsButtonIndex(nButton))
        return;
    m_Visible[nButton] = bShow;
    if (m_pButtonView)
        m_pButtonView->UpdateVisible(nButton);
}

void CWizzardHandler::UpdateView()
{
    // The host goes first because showing a new state view makes the button row the active view;
    // the default button is then chosen within it.
    if (m_pWizardView)
        m_pWizardView->Refresh();
    if (m_pButtonView)
        m_pButtonView->ChooseDefaultButton();
}

CZVFrameInterface* CWizzardHandler::GetStateWindow()
{
    return m_pWizardView ? m_pWizardView->GetStateView() : nullptr;
}

void CWizzardHandler::OnEvent(int nEvent)
{
    // With a row {2, 5, 3}, event 5 in state 2 creates and enters state 3. While the index is -1
    // no row matches, since nFrom is unsigned. An event without a matching row is ignored.
    for (const STransition& row : m_Transitions) {
        if (static_cast<int>(row.nFrom) != GetCurrentIndex() || static_cast<int>(row.nEvent) != nEvent)
            continue;
        if (row.nTo == 0)
            OnExit();
        else
            SetCurrentState(CreateState(row.nTo), row.nTo, 1);
        // Stops after one row: the index may have changed, and a later row could otherwise match
        // the new state with the same event.
        return;
    }
}

CWizzardButtonView* CWizzardHandler::CreateButtonView(CZVViewFrame* pFrame)
{
    m_pButtonView = new CWizzardButtonView(pFrame, this);
    pFrame->SetActiveView(m_pButtonView);
    return m_pButtonView;
}

CWizzardView* CWizzardHandler::CreateWizardView(CZVViewFrame* pFrame)
{
    // A later call returns the existing host even when it passes another frame.
    if (!m_pWizardView)
        m_pWizardView = new CWizzardView(pFrame, this);
    return m_pWizardView;
}

CWizzardState* CWizzardHandler::CreateState(int)
{
    return nullptr;
}

void CWizzardHandler::AddTransition(int nFrom, int nEvent, int nTo)
{
    m_Transitions.push_back({static_cast<std::uint16_t>(nFrom), static_cast<std::uint16_t>(nEvent),
                             static_cast<std::uint16_t>(nTo)});
}

WORD CWizzardHandler::IsButtonVisible(int nButton) const
{
    return IsButtonIndex(nButton) ? m_Visible[nButton] : 0;
}

// The raw flag, whether or not the button is visible; IsButtonEnabled combines the two.
WORD CWizzardHandler::GetButtonEnabledFlag(int nButton) const
{
    return IsButtonIndex(nButton) ? m_Enabled[nButton] : 0;
}

CStr CWizzardHandler::GetButtonText(int nButton) const
{
    return IsButtonIndex(nButton) ? m_Captions[nButton] : CStr();
}
