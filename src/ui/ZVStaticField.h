#pragma once
// CZVStaticField: a static text of the view's dialog template as a field.
// Edit fields use it as their companion label and unit text; CUnitText
// derives from it. Its constructor creates nothing on screen.
#include "platform/ui/Controls.h"
#include "ui/ZVField.h"

class CZVStaticField : public CStatic, public CZVField {
public:
    // The style of a static the field creates itself when given none:
    // WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP.
    static constexpr DWORD kDefaultStyle = 0x50810000;

    explicit CZVStaticField(UINT nID);
    // The same, bound to its view from the start.
    CZVStaticField(CZVBaseView* pView, UINT nID);
    // Creates its own static window (empty) in the view's window, in the
    // framework's heavy dialog font.
    CZVStaticField(CZVBaseView* pView, const CRect& rect, DWORD dwStyle, UINT nID);
    ~CZVStaticField() override;

    using CStatic::GetWindow;
    using CZVField::Invalidate;
    using CZVField::SetFocus;

    // Takes over the control with the field's id when the view's window has
    // it (applying the text and states asked for until then); false when it
    // does not.
    bool Attach(CZVBaseView* pView) override;
    CWnd* GetWindow() override;
    CWnd* GetControl() override { return this; }
    int GetSizeCheckMargin() const override { return 2; }
};
