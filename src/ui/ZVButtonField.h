#pragma once
// CZVButtonField: a push button that raises the click event (1) with its
// control id. It may take over a button of the view's dialog template, create
// its own button, or replace a template button by an icon button whose
// caption becomes its tooltip.
#include <memory>

#include "platform/ui/Controls.h"
#include "ui/ZVField.h"

class CZVButtonField : public CButton, public CZVField {
public:
    // For a button of the view's dialog template.
    explicit CZVButtonField(UINT nID);
    // Creates the button as a child of the view's window: style
    // WS_CHILD | WS_VISIBLE | WS_TABSTOP when 0 is given (plus BS_ICON with an
    // icon), the framework's dialog font, and with an icon id the icon as the
    // button's image and the caption without "&" as its tooltip.
    explicit CZVButtonField(const SZVFieldCreate& create);
    // Replaces the template control nID of the view by an icon button with
    // the same text, rectangle and id.
    CZVButtonField(CZVBaseView* pView, UINT nID, UINT nIconId);
    ~CZVButtonField() override;

    using CButton::GetWindow;
    using CZVField::Invalidate;
    using CZVField::SetFocus;

    bool Attach(CZVBaseView* pView) override;
    CWnd* GetWindow() override;
    CWnd* GetControl() override { return this; }
    int GetSizeCheckMargin() const override { return 18; }

    // Raises the click event (1) with the control id, the button as sender.
    virtual void OnClicked();

    // The tooltip of an icon button (null for other buttons).
    CToolTipCtrl* GetToolTip() const { return m_pToolTip.get(); }

    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnChar(UINT nChar, UINT nRepeat, UINT nFlags) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // A check box or a radio button: a button that keeps a state.
    bool IsStateButton() const;
    void CreateButton(CWnd* pParent, const CRect& rect, DWORD dwStyle, const CStr& strText, UINT nIconId);
    void SetIconImage(UINT nIconId, const CStr& strText);

    std::unique_ptr<CToolTipCtrl> m_pToolTip;
};
