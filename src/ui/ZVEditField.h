#pragma once
// CZVEditField: the field kind for edit boxes. It filters typed characters by
// its edit flags, validates the text at every change, paints its background
// by its error state (red for an error, yellow for a minimum-maximum
// conflict, the button face while disabled), keeps up to two companion
// static fields (a label and a unit text) in step with itself, and raises the
// text-changed event (12) after every valid change the user makes and the
// value-committed event (4) when the focus leaves a modified valid field.
// It is abstract: CZVTextEditField binds it to a string, the numeric edit
// fields bind it to formatted values.
#include <memory>

#include "platform/ui/Controls.h"
#include "platform/ui/Gdi.h"
#include "ui/ZVField.h"
#include "ui/ZVStaticField.h"

// Edit flags.
enum : DWORD {
    EDIT_ALPHA = 0x1,          // letters, white space, punctuation
    EDIT_SIGNED_DIGITS = 0x2,  // digits, "-", "+"
    EDIT_DIGITS = 0x4,         // digits
    EDIT_NUMBER = 0x8,         // digits and the characters of numbers
    EDIT_HEX = 0x10,           // hexadecimal digits
    EDIT_PRINTABLE = 0x20,     // printable characters
    EDIT_MULTILINE_TEXT = 0x40, // printable characters and line breaks, no braces
    EDIT_SCIENTIFIC = 0x80,    // numbers with exponents
    EDIT_FILE_NAME = 0x100,    // characters of file names
    EDIT_FILE_PATTERN = 0x200, // characters of file names and "*?"
    EDIT_EMPTY_ALLOWED = 0x10000,
    EDIT_UPPER_CASE = 0x20000,
    EDIT_LOWER_CASE = 0x40000,
};

// Whether a character may be typed under the edit flags. Flags 0 accept
// everything; the double quote is refused under any other flags; then the
// first character class set decides (see EDIT_*). The characters of numbers
// come from the current C locale (thousands separator, decimal point, signs)
// plus "+eEdD".
bool IsAllowedChar(UINT nChar, DWORD dwFlags);

class CZVEditField : public CEdit, public CZVField {
public:
    // For an edit box of the view's dialog template; edit flags 0.
    CZVEditField(UINT nID, int nCompanionId1 = 0, int nCompanionId2 = 0);
    // Creates the edit window as a child of the view's window: style
    // WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL when 0 is
    // given, the framework's dialog font.
    explicit CZVEditField(const SZVFieldCreate& create);
    ~CZVEditField() override;

    using CEdit::GetWindow;
    using CZVField::Invalidate;
    using CZVField::SetFocus;

    bool Attach(CZVBaseView* pView) override;
    void SetText(const CStr& strText) override;
    CWnd* GetWindow() override;
    CWnd* GetControl() override { return this; }
    std::vector<CWnd*> GetWindows() override;
    void Enable(bool bEnable) override;
    void Show(bool bShow) override;
    bool Commit() override = 0;
    int Validate() override = 0;

    bool IsCharAllowed(UINT nChar) const { return IsAllowedChar(nChar, m_dwEditFlags); }
    // Whether the text holds a character that the flags refuse.
    bool HasRejectedChar(const CStr& strText) const;
    DWORD GetEditFlags() const { return m_dwEditFlags; }
    void SetEditFlags(DWORD dwFlags) { m_dwEditFlags = dwFlags; }

    // The companions: the label (first) and the unit text (second).
    void SetCompanionText(const CStr& strText);
    void SetSecondCompanionText(const CStr& strText);
    CStr GetCompanionText(bool bSecond = false);
    CZVStaticField* GetCompanion(bool bSecond = false) const
    {
        return bSecond ? m_pCompanion2.get() : m_pCompanion1.get();
    }
    // A background colour of the field's own while it has no error.
    void SetBackground(COLORREF colour, bool bOpaque = true);
    // The colour the field paints its background with now.
    COLORREF GetBackgroundColour();

    // Stores the current text at once (numeric fields with commit on change).
    virtual void CommitFromText() {}
    bool IsCommitOnChange() const { return m_bCommitOnChange; }

    // Window messages.
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnChar(UINT nChar, UINT nRepeat, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepeat, UINT nFlags) override;
    void OnPaste() override;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // After every change of the control's text, the program's own included.
    virtual void OnTextChanged();

protected:
    void CreateEdit(const SZVFieldCreate& create);

    int m_nCompanionId1;
    int m_nCompanionId2;
    std::unique_ptr<CZVStaticField> m_pCompanion1;
    std::unique_ptr<CZVStaticField> m_pCompanion2;
    DWORD m_dwEditFlags = 0;
    CBrush m_NormalBrush;
    CBrush m_ErrorBrush;
    CBrush m_WarningBrush;
    bool m_bChangeNotification = true;
    bool m_bCreating = false;
    bool m_bCommitOnChange = false;
    std::unique_ptr<CBrush> m_pCustomBrush;
    COLORREF m_customColour = 0;
    bool m_bCustomOpaque = true;
};
