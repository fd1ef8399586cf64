/*
 * Supplies the neutral base behaviour of a schematic element. The setters store values without
 * redrawing, so a new position, size or focus mark shows at the next drawing, and the key, menu
 * and drawing operations do nothing until a subclass overrides them.
 */
#include "manualcontrol/editors/MCControl.h"

CMCControl::CMCControl(int x, int y, int cx, int cy, short nSelectable, WORD nMenuId, WORD nCursorId)
    : m_nMenuId(nMenuId), m_nCursorId(nCursorId), m_nSelectable(nSelectable), m_x(x), m_y(y), m_cx(cx), m_cy(cy)
{
}

// CMCCtrlBitmap builds on this form: a size left at 0 by 0 tells its first drawing to take the
// cell size from the bitmap.
CMCControl::CMCControl(short nSelectable, WORD nMenuId, WORD nCursorId)
    : m_nMenuId(nMenuId), m_nCursorId(nCursorId), m_nSelectable(nSelectable)
{
}

CMCControl::~CMCControl() = default;

WORD CMCControl::GetMenuId() const { return m_nMenuId; }
void CMCControl::DoSetupMenu(CMenu*) {}
WORD CMCControl::GetCursorId() const { return m_nCursorId; }
bool CMCControl::DrawsOwnFocus() const { return false; }
CPoint CMCControl::GetPosition() const { return CPoint(m_x, m_y); }
CSize CMCControl::GetSize() const { return CSize(m_cx, m_cy); }

void CMCControl::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
}

void CMCControl::SetSize(int cx, int cy)
{
    m_cx = cx;
    m_cy = cy;
}

// Does not consult IsSelectable; the caller decides beforehand whether the control may take the
// focus.
int CMCControl::GainFocus()
{
    m_nFocused = 1;
    return 1;
}

int CMCControl::LoseFocus()
{
    m_nFocused = 0;
    return 0;
}

void CMCControl::OnKey(UINT) {}
void CMCControl::Activate() {}
void CMCControl::ActuateMenu(UINT, CManualControlViewBase*) {}
void CMCControl::Draw(CDC*) {}
void CMCControl::DrawShape(CDC*) {}
void CMCControl::Erase(CDC*) {}
char CMCControl::GetKey() const { return 0; }
bool CMCControl::TakesSuffix() const { return false; }
std::unique_ptr<CMCControl> CMCControl::Copy(CPoint, char) { return nullptr; }
void CMCControl::Reserved20() {}
void CMCControl::Reserved21() {}
bool CMCControl::Reserved22() const { return false; }
