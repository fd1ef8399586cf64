#pragma once
// CZVFormView: a form view built from a dialog template; every editor is one.
// It shows its fields' messages in the frame's status bar and tells the frame
// when its fields' error state changes. When its window is destroyed it runs
// its close hook and gives the controls back before the fields go.
#include "platform/ui/Frame.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVFrameInterface.h"

class CZVFormView : public CFormView, public CZVBaseView, public CZVFrameInterface {
public:
    // Creates the view's window from the template as a visible child of the
    // frame (an empty rectangle: at the origin, showing the whole template
    // inside its edge), with the framework's font and a sunken edge, and
    // clears the frame's status text.
    // The view deletes itself when its window is destroyed.
    CZVFormView(CWnd* pFrame, UINT nTemplateId, const CRect& rect = CRect());
    ~CZVFormView() override;

    using CFormView::GetWindow;

    // Hooks: mouse moves and clicks, closing (editors: called when the
    // window is destroyed), size changes. Empty here.
    virtual void OnViewMouseMove(UINT nFlags, CPoint point);
    virtual void OnViewLButtonDown(UINT nFlags, CPoint point);
    virtual void OnViewLButtonUp(UINT nFlags, CPoint point);
    virtual void Close();
    virtual void OnSizeChanged();
    virtual void SetTrackSizes(MINMAXINFO* pInfo);

    // The base view and the frame interface.
    CWnd* GetViewWindow() override;
    // Whether any field other than the two tab stops is registered.
    bool HasFields() override;
    void ShowMessage(const CStr& strText) override;
    void SetFieldError(CZVField* pField) override;
    void ClearFieldError(CZVField* pField) override;
    bool HandleAccelerator(UINT nChar) override;
    void FocusView() override { FocusActiveField(); }
    void FocusFirstField() override { SetActiveField(GetFirstFocusField()); }
    void FocusLastField() override { SetActiveField(GetLastFocusField()); }
    void CreateTabField() override;
    bool CanTakeFocus() override { return HasFields(); }

    COLORREF GetBackgroundColour() const { return m_background; }

    // Window messages.
    BOOL PreCreateWindow(DWORD& style, DWORD& exStyle) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnGetMinMaxInfo(MINMAXINFO* pInfo) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

protected:
    class CZVViewFrame* GetViewFrame() const;

    COLORREF m_background;
};
