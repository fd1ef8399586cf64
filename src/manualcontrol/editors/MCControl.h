#pragma once
// CMCControl: the root of the clickable elements of a manual-control
// schematic. It holds what every element has (its menu and cursor resource
// ids, whether it takes the focus, its focus, visibility and tint marks, its
// place and size) and defines the virtual operations that the schematic view
// calls on every element, each answered here with a neutral default. The
// drawn kinds derive from CMCCtrlBitmap.
#include <memory>

#include "platform/Types.h"
#include "platform/ui/WinDefs.h"

class CDC;
class CMenu;
class CManualControlViewBase;

class CMCControl {
public:
    // The three configuration words: selectable flag, menu id, cursor id.
    CMCControl(int x, int y, int cx, int cy, short nSelectable, WORD nMenuId, WORD nCursorId);
    // Position and size 0.
    CMCControl(short nSelectable, WORD nMenuId, WORD nCursorId);
    CMCControl(const CMCControl&) = delete;
    CMCControl& operator=(const CMCControl&) = delete;

    // Virtual operations in slot order.
    virtual ~CMCControl();
    virtual WORD GetMenuId() const;
    // Adjusts the popup menu before it opens (greys what does not apply).
    virtual void DoSetupMenu(CMenu* pMenu);
    virtual WORD GetCursorId() const;
    // Whether the control shows its focus itself (else the view frames it).
    virtual bool DrawsOwnFocus() const;
    virtual CPoint GetPosition() const;
    virtual CSize GetSize() const;
    virtual void SetPosition(int x, int y);
    virtual void SetSize(int cx, int cy);
    // Sets the focused mark; 1.
    virtual int GainFocus();
    // Clears it; 0.
    virtual int LoseFocus();
    virtual void OnKey(UINT nKey);
    // The default action (double click, Space bar).
    virtual void Activate();
    // A command of the control's popup menu.
    virtual void ActuateMenu(UINT nCommand, CManualControlViewBase* pView);
    virtual void Draw(CDC* pDC);
    // The first pass of the drawing only: the control's shape.
    virtual void DrawShape(CDC* pDC);
    virtual void Erase(CDC* pDC);
    // The layout key that places copies of this prototype; 0 for none.
    virtual char GetKey() const;
    // Whether the layout writes a suffix character after the key.
    virtual bool TakesSuffix() const;
    // A copy placed at the position with the suffix; none here.
    virtual std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix);
    virtual void Reserved20();
    virtual void Reserved21();
    virtual bool Reserved22() const;

    short GetSelectableFlag() const { return m_nSelectable; }
    short GetFocusedFlag() const { return m_nFocused; }
    bool IsFocused() const { return m_nFocused != 0; }
    bool IsVisible() const { return m_nVisible != 0; }
    void SetVisible(bool bVisible) { m_nVisible = bVisible ? 1 : 0; }
    // Only a visible control that takes the focus can be focused, found by
    // the views' hit test and reached by their navigation.
    bool IsSelectable() const { return m_nSelectable != 0 && m_nVisible != 0; }
    // Set on every control of a view while manual control is enabled: the
    // idle colour of the control kinds follows it.
    void SetTint(bool bTint) { m_nTint = bTint ? 1 : 0; }
    bool IsTinted() const { return m_nTint != 0; }
    CRect GetRect() const { return CRect(m_x, m_y, m_x + m_cx, m_y + m_cy); }

protected:
    WORD m_nMenuId;
    WORD m_nCursorId;
    short m_nSelectable;
    short m_nFocused = 0;
    short m_nVisible = 1;
    short m_nTint = 0;
    int m_x = 0;
    int m_y = 0;
    int m_cx = 0;
    int m_cy = 0;
};
