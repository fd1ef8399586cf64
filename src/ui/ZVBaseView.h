#pragma once
// CZVBaseView: what every view, form view, editor and dialog of the framework
// shares. The window class of the view (a form view, a plain view or a
// dialog) is its first base and CZVBaseView its second. It holds:
//  - the ordered list of registered fields, which it owns: the order is the
//    order of attaching, refreshing and of the fallback focus search;
//  - the sub-editors, which it owns;
//  - the active (focused) field, and the preferred first and last focus
//    fields;
//  - the modified mark;
//  - the template id of the view's dialog template, which names the view in
//    the control size diagnostics ("FieldSizes.txt").
// It is an event source, so that handlers can be registered on a view.
//
// Calling order: a view registers its fields (AddField) while it is built,
// before its controls exist; once the window and its controls exist, its
// owner calls AttachFields; afterwards, whenever the edited data change,
// UpdateAllFields.
#include <vector>

#include "core/Event.h"
#include "core/Str.h"
#include "platform/ui/Wnd.h"

class CSubEditor;
class CZVField;

class CZVBaseView : public CEventServer {
public:
    explicit CZVBaseView(UINT nTemplateId);
    // Clears the active field, deletes every sub-editor, then every field.
    ~CZVBaseView() override;
    CZVBaseView(const CZVBaseView&) = delete;
    CZVBaseView& operator=(const CZVBaseView&) = delete;

    // Stores the title and shows it as the window text when the window exists.
    virtual void SetTitle(const CStr& strTitle);
    // The view's own window while it exists, else null.
    virtual CWnd* GetViewWindow() = 0;
    // Gives the focus to the active field (the first focus field when none
    // is active), or to the view's window.
    virtual void FocusActiveField();
    virtual bool IsViewEnabled();
    // Whether the view takes part in its frame's work; always true.
    virtual bool IsViewReady();
    // Attaches every field registered since the last call whose control
    // exists and shows the stored values with the fields' events muted;
    // false when an attach failed.
    virtual bool AttachFields();
    virtual bool HasFields();
    virtual void SetModified(bool bModified);
    virtual bool IsModified();
    // Shows a field's message (its error text or range hint); nothing here.
    virtual void ShowMessage(const CStr& strText);
    // True as soon as one registered field has an error and is enabled.
    virtual bool AnyEnabledFieldHasError();
    // A field took an error (null: the view starts with an error); nothing here.
    virtual void SetFieldError(CZVField* pField);
    // A field's error was cleared; nothing here.
    virtual void ClearFieldError(CZVField* pField);
    // Shows every field's stored value, then lets each sub-editor refresh.
    virtual void UpdateAllFields();
    // Field-state rules; editors implement them.
    virtual void DisableFieldOnState(CZVField* pField, WORD nStateMask);
    virtual void DisableFieldOnStateRestricted(CZVField* pField, bool bFlag, WORD nStateMask);
    virtual void DisableFieldWhenReadOnly(CZVField* pField, bool bFlag1, bool bFlag2);
    // Hooks for derived views; nothing here.
    virtual void OnViewHook();
    virtual bool AreViewTablesValid();
    // A grid sub-editor tells whether its grid is enabled (its row buttons
    // follow); nothing here.
    virtual void OnGridEnable(bool bEnable);
    // Alt+character: the first enabled, shown label or button of the view
    // whose caption marks the character with "&" takes it, the view having
    // the focus; true when one did.
    virtual bool HandleMnemonic(UINT nChar);
    // From the view window's focus handler: chooses an active field when
    // none is and gives it the focus.
    virtual void RestoreFocus(CWnd* pPreviousWnd);

    // ---- field registration -------------------------------------------
    // The registered field: an earlier field with the same control id is
    // returned and the new one is not added (it stays the caller's). New
    // fields go before the end tab stop, so that it stays last.
    CZVField* AddField(CZVField* pField);
    // Inserts before the entry at the index (AddField for an index out of
    // range).
    CZVField* InsertFieldAt(CZVField* pField, int nIndex);
    CZVField* FindField(UINT nID) const;
    int GetFieldCount() const { return static_cast<int>(m_Fields.size()); }
    CZVField* GetFieldAt(int nIndex) const;
    void AddSubEditor(CSubEditor* pSubEditor);
    void RemoveSubEditor(CSubEditor* pSubEditor);
    // Gives every field's control window back to its window (called when
    // the view's window is destroyed).
    void DetachFields();

    // ---- enabling and showing by id ------------------------------------
    void EnableControl(UINT nID, bool bEnable);
    // A registered field is shown or hidden; any other control takes nShow as
    // its show command.
    void ShowControl(UINT nID, int nShow);
    bool ShowField(UINT nID, bool bShow);
    bool EnableField(UINT nID, bool bEnable);
    void DisableAllFields();
    void SetAllFieldsAutoCommit(bool bAutoCommit);

    // ---- focus -------------------------------------------------------------
    void SetActiveField(CZVField* pField) { m_pActiveField = pField; }
    CZVField* GetActiveField() const { return m_pActiveField; }
    void SetPreferredFirstField(CZVField* pField) { m_pFirstFocusField = pField; }
    void SetPreferredLastField(CZVField* pField) { m_pLastFocusField = pField; }
    CZVField* GetFirstFocusField();
    CZVField* GetLastFocusField();

    // ---- diagnostics -------------------------------------------------------
    // Runs the size check on every child window of the view's window.
    void CheckControlSizes();
    // Records the control in "FieldSizes.txt" when its caption needs more
    // room than its client area has (only while "LogDlgSizeError" is on).
    void CheckControlSize(CWnd* pControl);
    // Forgets the switch read from the settings and closes the record file,
    // so that the next check reads the switch again (tests).
    static void ResetSizeDiagnostics();

    UINT GetTemplateId() const { return m_nTemplateId; }
    const CStr& GetTitle() const { return m_strTitle; }
    bool IsDestroying() const { return m_bDestroying; }

protected:
    struct SFieldEntry {
        bool bAttached = false;
        CZVField* pField = nullptr;
    };

    static bool IsTabSentinel(const CZVField* pField);
    CZVField* FindFieldOfWindow(const CWnd* pWnd, bool bFromEnd, int nFirst) const;
    CZVField* SearchFirstField();
    CZVField* SearchLastField();

    std::vector<SFieldEntry> m_Fields;
    std::vector<CSubEditor*> m_SubEditors;
    CStr m_strTitle;
    CZVField* m_pActiveField = nullptr;
    CZVField* m_pFirstFocusField = nullptr;
    CZVField* m_pLastFocusField = nullptr;
    bool m_bModified = false;
    bool m_bDestroying = false;
    UINT m_nTemplateId;
};
