#pragma once
// CZVFormDialog: the framework's dialog: a dialog from a template whose
// controls are fields of a base view. Its OK and Cancel buttons are button
// fields (the framework's own OK button 2124 is preferred over IDOK); the OK
// button is disabled while an enabled field has an error, and OK refuses
// while the active field's text is not valid. OK commits the active field,
// asks the derived dialog (OnOKProcessing, which asks QueryOK) and closes;
// Cancel asks OnCancelProcessing (which asks CanCancel), clears every
// field's auto-commit option, so that nothing more is stored, and closes.
//
// The title argument, when given, is put into the one placeholder of the
// template's caption ("%1%"); a caption without a placeholder stays as it is.
// RunModal tells the user (string 3611 with the template id) when the dialog
// could not be opened.
#include "platform/ui/Dialog.h"
#include "ui/ZVBaseView.h"

class CZVButtonField;

class CZVFormDialog : public CDialog, public CZVBaseView {
public:
    // The framework's own OK button.
    static constexpr UINT kOKButtonId = 2124;

    struct SCreate {
        UINT nTemplateId = 0;
        CWnd* pParent = nullptr;
        CStr strCaption;  // the title argument; empty: none
    };

    explicit CZVFormDialog(const SCreate& create);
    CZVFormDialog(UINT nTemplateId, CWnd* pParent = nullptr, const CStr& strCaption = CStr());
    ~CZVFormDialog() override;

    using CDialog::GetWindow;

    // Runs the dialog modally; true only when it closed with OK. A dialog
    // that could not be created, or that ended with IDABORT, posts string
    // 3611 with the template id.
    bool RunModal();
    // Nonzero when the dialog was cancelled (or not confirmed).
    WORD GetResult() const { return m_nCancelled; }
    // Creates the dialog's window modeless under the parent, from the given
    // template or from the dialog's own; OK and Cancel then destroy the
    // window. True when the window was made; modeless in either case.
    bool CreateWithTemplate(CWnd* pParent, UINT nTemplateId);
    bool CreateModeless(CWnd* pParent);
    bool IsModeless() const { return m_bModeless; }

    // Asked before Cancel closes the dialog; false keeps it open.
    virtual bool CanCancel();
    // Asked before OK closes the dialog; false keeps it open.
    virtual bool QueryOK();
    // Asked by the OK and Cancel paths; they ask QueryOK and CanCancel here.
    virtual bool OnOKProcessing();
    virtual bool OnCancelProcessing();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    // The framework's OK button 2124 runs the OK path like IDOK.
    BOOL OnCmdMsg(UINT id, int code) override;

    CWnd* GetViewWindow() override;
    void SetFieldError(CZVField* pField) override;
    void ClearFieldError(CZVField* pField) override;

    CZVButtonField* GetOKField() const { return m_pOKField; }
    CZVButtonField* GetCancelField() const { return m_pCancelField; }
    const CStr& GetTitleArgument() const { return m_strCaption; }

protected:
    void CloseDialog(int nResult);

    CStr m_strCaption;
    CZVButtonField* m_pOKField = nullptr;
    CZVButtonField* m_pCancelField = nullptr;
    WORD m_nCancelled = 0;
    bool m_bModeless = false;
};
