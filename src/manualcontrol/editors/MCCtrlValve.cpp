/*
 * Turns input on a valve or an elevator into a change of m_nState, from which the colour and the
 * greyed menu items follow. Keys arrive through OnKey, a double click or the space bar through
 * Activate, and menu choices through ActuateMenu. All three end in the same virtual actions, so a
 * subclass that overrides Open or Raise is reached on every path. The actions do not repaint;
 * whoever changes the state has to have the control redrawn.
 */
#include "manualcontrol/editors/MCCtrlValve.h"

#include <string>

#include "platform/ui/Gdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceData.h"
#include "ui/DialogFonts.h"

namespace {

bool AltOrCtrlHeld()
{
    // GetKeyState sets the top bit of its short result while a key is down, which makes the value
    // negative.
    return GetKeyState(VK_MENU) < 0 || GetKeyState(VK_CONTROL) < 0;
}


} // namespace

// The base is constructed before the members, so bitmap and menu are chosen from the parameters
// and not from m_nOrientation or m_nMenuChoice.
CMCCtrlValve::CMCCtrlValve(short nOrientation, short nMenuChoice, char chKey)
    : CMCCtrlBitmap(BitmapId(nOrientation == 0 ? 1045 : 1044), 2, 1,
                    MenuId(nMenuChoice != 0 ? kMenuValveAlt : kMenuValve), kCursorValve, 1),
      m_nOrientation(nOrientation), m_nMenuChoice(nMenuChoice)
{
    SetKey(chKey);
    SetNumbered();
}

COLORREF CMCCtrlValve::GetColor() const
{
    // The open state comes before the tint, so an open valve keeps the active colour with or
    // without a tint.
    if (m_nState == 1)
        return kMCActiveColor;
    return m_nTint ? kMCTintColor : kMCPlainColor;
}

void CMCCtrlValve::DoSetupMenu(CMenu* pMenu)
{
    // Greys the command that would change nothing. Pulse stays available in both states.
    GreyMenuItem(pMenu, kCmdValveClose, m_nState == 0);
    GreyMenuItem(pMenu, kCmdValveOpen, m_nState != 0);
    GreyMenuItem(pMenu, kCmdValvePulse, false);
}

void CMCCtrlValve::OnKey(UINT nKey)
{
    // The key code of a letter is its capital, with or without Shift, so Shift+P pulses too.
    if (nKey == 'P' && !AltOrCtrlHeld())
        Pulse();
}

void CMCCtrlValve::Activate()
{
    if (m_nState == 1)
        Close();
    else
        Open();
}

void CMCCtrlValve::ActuateMenu(UINT nCommand, CManualControlViewBase*)
{
    switch (nCommand) {
    case kCmdValveOpen: Open(); break;
    case kCmdValveClose: Close(); break;
    case kCmdValvePulse: Pulse(); break;
    default: break;
    }
}

void CMCCtrlValve::Open() { m_nState = 1; }
void CMCCtrlValve::Close() { m_nState = 0; }
void CMCCtrlValve::Pulse() {}

CStr CMCCtrlValve::GetLabelText() const
{
    if (!m_strLabel.IsEmpty())
        return m_strLabel;
    // Without a label, link number 7 is written as "7".
    return CStr::FromUtf8(std::to_string(m_nLinkNumber));
}

void CMCCtrlValve::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    CMCCtrlBitmap::Draw(pDC);
    const int nSaved = pDC->SaveDC();
    pDC->SelectObject(GetHeavyDialogFont());
    const std::u16string text = GetLabelText().ToU16String();
    // The text is written after the bitmap and so lies on top of it. A horizontal valve at m_x 80
    // with width 24 gets its text at 80 + 16 = 96, 12 above its top; a vertical one starts 3 short
    // of its right edge.
    if (m_nOrientation == 0)
        pDC->TextOut(m_x + m_cx * 2 / 3, m_y - 12, text);
    else
        pDC->TextOut(m_x + m_cx - 3, m_y, text);
    pDC->RestoreDC(nSaved);
}

std::unique_ptr<CMCControl> CMCCtrlValve::Copy(CPoint position, char chSuffix)
{
    auto pCopy = std::make_unique<CMCCtrlValve>(m_nOrientation, m_nMenuChoice, 0);
    PlaceCopy(position, chSuffix, pCopy.get());
    return pCopy;
}

// ---------------------------------------------------------------------------

CMCCtrlElevator::CMCCtrlElevator(char chKey, WORD nBitmapId, WORD nMenuId, WORD nCursorId)
    : CMCCtrlBitmap(nBitmapId ? nBitmapId : BitmapId(1047), 5, 1, nMenuId ? nMenuId : MenuId(kMenuElevator),
                    nCursorId ? nCursorId : kCursorElevator, 1)
{
    SetKey(chKey);
    SetNumbered();
}

COLORREF CMCCtrlElevator::GetColor() const
{
    if (m_nState == 3 || m_nState == 4)
        return kMCActiveColor;
    return m_nTint ? kMCTintColor : kMCPlainColor;
}

void CMCCtrlElevator::DoSetupMenu(CMenu* pMenu)
{
    // Stopped between the ends, state 1, both directions are available. A move can be reversed
    // while it runs, but not ordered twice.
    GreyMenuItem(pMenu, kCmdElevatorRaise, m_nState == 2 || m_nState == 3);
    GreyMenuItem(pMenu, kCmdElevatorLower, m_nState == 0 || m_nState == 4);
}

void CMCCtrlElevator::OnKey(UINT nKey)
{
    // Needs Ctrl without Alt. The view uses the plain arrow keys to move the focus and passes them
    // on only with a modifier.
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
        return;
    if (nKey == VK_UP)
        Raise();
    else if (nKey == VK_DOWN)
        Lower();
}

void CMCCtrlElevator::Activate()
{
    // A moving elevator is stopped. In state 1 nothing happens, as neither direction is the
    // obvious one; the menu or the keys have to choose.
    switch (m_nState) {
    case 0: Raise(); break;
    case 2: Lower(); break;
    case 3:
    case 4: Stop(); break;
    default: break;
    }
}

void CMCCtrlElevator::ActuateMenu(UINT nCommand, CManualControlViewBase*)
{
    switch (nCommand) {
    case kCmdElevatorRaise: Raise(); break;
    case kCmdElevatorLower: Lower(); break;
    case kCmdElevatorStop: Stop(); break;
    case kCmdElevatorAction: MenuAction(); break;
    default: break;
    }
}

void CMCCtrlElevator::MenuAction() {}
// Raise and Lower only enter the moving states 3 and 4. The end states 2 and 0 are not set by
// these actions, so the arrival has to be reported by other code.
void CMCCtrlElevator::Raise() { m_nState = 3; }
void CMCCtrlElevator::Lower() { m_nState = 4; }
void CMCCtrlElevator::Stop() { m_nState = 1; }

std::unique_ptr<CMCControl> CMCCtrlElevator::Copy(CPoint position, char chSuffix)
{
    auto pCopy = std::make_unique<CMCCtrlElevator>(0);
    PlaceCopy(position, chSuffix, pCopy.get());
    return pCopy;
}
