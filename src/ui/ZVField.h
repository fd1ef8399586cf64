#pragma once
// CZVField: the base of every field. A field binds one control of a view (a
// button, an edit box, a group of radio buttons, a list, a grid) to a stored
// value. The control class of a kind is its first base and CZVField its
// second, so that a field and its control are one object.
//
// The protocol between a view and its fields:
//  1. The view creates and registers its fields (CZVBaseView::AddField) before
//     its controls exist; SetText, Enable and Show only remember the request.
//  2. Once the window and its controls exist, the view attaches each field
//     whose control exists and shows the stored values (UpdateFromValue) with
//     the fields' events muted.
//  3. While the user works, a field becomes the view's active field when its
//     control gets the focus (Activate), validates its text as it changes and
//     is checked and committed when its control loses the focus (CheckValue).
//  4. The view asks HasError, IsEnabled and IsModified to decide whether it
//     may close or save, and clears the auto-commit option of every field
//     before it closes without saving.
//
// Errors travel upwards: a field that takes an error tells its view
// (SetFieldError) once, and tells it again when the error is cleared
// (ClearFieldError). Every field is also an event source.
#include <vector>

#include "core/Event.h"
#include "core/Str.h"
#include "platform/ui/Wnd.h"

class CZVBaseView;

// Error codes of fields.
enum EFieldError : int {
    FIELD_VALID = 0,
    FIELD_EMPTY = 1,        // the text is empty but a value is required
    FIELD_OUT_OF_RANGE = 2, // the value lies outside the limits
    FIELD_ERROR_3 = 3,      // reserved for other kinds
    FIELD_BAD_CHARS = 4,    // a character the field does not accept, or not a number
    FIELD_MINMAX = 5,       // a minimum above its maximum (shown yellow)
    FIELD_ERROR_7 = 7,      // reserved for other kinds
    FIELD_NO_FOLDER = 8,    // the folder does not exist
};

// String ids of the error texts.
enum : UINT {
    IDS_FIELD_ERROR = 4030,          // generic text (codes 6, 9 and above)
    IDS_FIELD_EMPTY = 4031,
    IDS_FIELD_OUT_OF_RANGE = 4032,
    IDS_FIELD_RANGE_LIMITS = 4033,   // out of range, with the lower and upper limit
    IDS_FIELD_ERROR_3 = 4034,
    IDS_FIELD_BAD_CHARS = 4035,
    IDS_FIELD_MINMAX = 4036,
    IDS_FIELD_ALLOWED_RANGE = 4037,  // the allowed range, with the lower and upper limit
    IDS_FIELD_ERROR_7 = 4038,
    IDS_FIELD_NO_FOLDER = 4039,
};

// Control ids of the two invisible tab stops at both ends of a view.
enum : UINT {
    IDC_TAB_START = 2140,
    IDC_TAB_END = 2141,
};

// What a field that creates its own control window needs: the view whose
// window is the parent, the rectangle in the view's client coordinates, the
// window style (0 for the kind's default), the text, the control id, an
// icon id (buttons) and the companion ids (edit fields).
struct SZVFieldCreate {
    CZVBaseView* pView = nullptr;
    CRect rect;
    DWORD dwStyle = 0;
    CStr strText;
    UINT nID = 0;
    UINT nIconId = 0;
    int nCompanionId1 = 0;
    int nCompanionId2 = 0;
};

class CZVField : public CEventServer {
public:
    // Shown and enabled states asked for before the control exists.
    enum : int { STATE_NOT_ASKED = 0, STATE_SHOWN = 1, STATE_HIDDEN = 2, STATE_ENABLED = 3, STATE_DISABLED = 4 };

    explicit CZVField(UINT nID);
    CZVField(CZVBaseView* pView, UINT nID);
    ~CZVField() override;
    CZVField(const CZVField&) = delete;
    CZVField& operator=(const CZVField&) = delete;

    // With a null view: true when the field already has a view whose window
    // exists. Otherwise, when the view's window exists, the view becomes the
    // field's view. Kinds extend it to take over their dialog control.
    virtual bool Attach(CZVBaseView* pView);
    // Remembers the text and, when the control exists and shows another
    // text, shows it (the view then checks that it fits the control).
    virtual void SetText(const CStr& strText);
    // The control's text when it exists, else the remembered text.
    virtual CStr GetText();
    virtual bool IsVisibleAndEnabled();
    // The control window while it exists, else null.
    virtual CWnd* GetWindow() = 0;
    // The control object, whether or not its window exists.
    virtual CWnd* GetControl() = 0;
    // Every window of the field (the control and its companions).
    virtual std::vector<CWnd*> GetWindows();
    virtual void Enable(bool bEnable);
    virtual void Disable();
    virtual void SetAutoCommit(bool bAutoCommit);
    virtual void Show(bool bShow);
    virtual void Hide();
    // The control's state when it exists, else the state asked for.
    virtual bool IsEnabled();
    virtual bool IsVisible();
    virtual bool HasFocus();
    virtual void SetFocus();
    virtual bool IsModified();
    virtual void SetModified(bool bModified);
    // Marks the view modified (unless the field's events are muted) and
    // clears the field's modified mark; false without a view or while
    // auto-commit is off. Kinds store their value only when it answers true.
    virtual bool Commit();
    // The error code of the current text; 0 here.
    virtual int Validate();
    // Shows the stored value in the control; nothing here.
    virtual void UpdateFromValue();
    virtual bool HasError();
    // bValid: clears an error (and tells the view). Otherwise sets nCode
    // unless an error is already set (the first error stays) and tells the
    // view. bShow also updates and shows the error text.
    virtual void SetError(bool bValid, int nCode, bool bShow);
    // The field becomes the view's active field and shows its message.
    virtual void Activate();
    // Called when the control loses the focus to pFocusWnd: a modified field
    // is validated and, when valid, committed.
    virtual void CheckValue(CWnd* pFocusWnd);
    virtual void SetErrorText(int nCode);
    // Hands the error text to the view while this is its active field.
    virtual void ShowError();
    virtual void MarkViewModified();

    // The margin the view's size check adds to the width of the control's
    // caption for this kind of control.
    virtual int GetSizeCheckMargin() const { return 0; }

    UINT GetID() const { return m_nID; }
    CZVBaseView* GetView() const { return m_pView; }
    int GetErrorCode() const { return m_nErrorCode; }
    const CStr& GetErrorText() const { return m_strErrorText; }
    bool IsAutoCommit() const { return m_bAutoCommit; }
    // Applies the shown and enabled states asked for before the control
    // existed (kinds call it right after they take over their control).
    void ReapplyState();
    // Repaints the control when it exists.
    void Invalidate(bool bErase = true);
    // The size of the control's text in the control's font; (0, 0) without a
    // control window.
    CSize GetTextExtent();

    // The string id of the error text of a code.
    static UINT GetErrorStringId(int nCode);

protected:
    friend class CZVBaseView;

    bool HasWindow() { return GetWindow() != nullptr; }

    UINT m_nID;
    CZVBaseView* m_pView;
    CStr m_strErrorText;
    CStr m_strWindowText;
    int m_nErrorCode = 0;
    bool m_bModified = false;
    bool m_bAutoCommit = true;
    int m_nShown = STATE_NOT_ASKED;
    int m_nEnabled = STATE_NOT_ASKED;
};
