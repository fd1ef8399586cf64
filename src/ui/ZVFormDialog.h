#pragma once
// CZVFormDialog: the framework's dialog: a dialog from a template whose
// controls are fields of a base view. Its OK and Cancel buttons are button
// fields; the OK button is disabled while an enabled field has an error, and
// OK refuses while the active field's text is not valid. OK commits the
// active field, asks the derived dialog (QueryOK) and closes; Cancel asks
// CanCancel, clears every field's auto-commit option, so that nothing more is
// stored, and closes.
#include "platform/ui/Dialog.h"
#include "ui/ZVBaseView.h"

class CZVButtonField;

class CZVFormDialog : public CDialog, public CZVBaseView {
public:
    struct SCreate {
        UINT nTemplateId = 0;
        CWnd* pParent = nullptr;
        CStr strCaption;  // empty: the template's caption
    };

    explicit CZVFormDialog(const SCreate& create);
    CZVFormDialog(UINT nTemplateId, CWnd* pParent = nullptr, const CStr& strCaption = CStr());
    ~CZVFormDialog() override;

    using CDialog::GetWindow;

    // Runs the dialog modally; true only when it closed with OK.
    bool RunModal();
    // Nonzero when the dialog was cancelled.
    WORD GetResult() const { return m_nCancelled; }
    // Creates the dialog's window modeless under the parent; OK and Cancel
    // then destroy the window. True when the window was made.
    bool CreateWithTemplate(CWnd* pParent, UINT nTemplateId);
    bool IsModeless() const { return m_bModeless; }

    // Asked before Cancel closes the dialog; false keeps it open.
    virtual bool CanCancel();
    // Asked before OK closes the dialog; false keeps it open.
    virtual bool QueryOK();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

    CWnd* GetViewWindow() override;
    void SetFieldError(CZVField* pField) override;
    void ClearFieldError(CZVField* pField) override;

    CZVButtonField* GetOKField() const { return m_pOKField; }

protected:
    void CloseDialog(int nResult);

    CStr m_strCaption;
    CZVButtonField* m_pOKField = nullptr;
    WORD m_nCancelled = 0;
    bool m_bModeless = false;
};
