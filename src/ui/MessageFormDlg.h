#pragma once
// CMessageFormDlg: the form dialog with a status bar along its bottom edge.
// The active field shows its error text (or its range hint) there; the OK
// button is disabled as soon as a field reports an error and enabled again
// when the last enabled field in error clears it. OK is refused while an
// enabled field still has an error (a field enabled after its error was set,
// for instance), and a field that is disabled does not hold OK back.
//
// The status bar is 23 pixels high, in simple mode, across the client width;
// the dialog grows by its height when its fields are attached, so the
// template's controls keep their places.
#include <memory>

#include "platform/ui/Controls.h"
#include "ui/ZVFormDialog.h"

class CMessageFormDlg : public CZVFormDialog {
public:
    // The status bar's height in pixels.
    static constexpr int kStatusBarHeight = 23;

    struct SCreate {
        UINT nTemplateId = 0;
        CWnd* pParent = nullptr;
        // OK starts disabled and clearing errors never enables it: the
        // dialog's own code enables it.
        bool bKeepOKDisabled = false;
        CStr strCaption;
    };

    explicit CMessageFormDlg(const SCreate& create);
    CMessageFormDlg(CWnd* pParent, UINT nTemplateId);
    ~CMessageFormDlg() override;

    // Creates the status bar, grows the dialog by its height, attaches the
    // fields and sets the first focus. False when it gave a field the focus
    // (the dialog then sets none), true when the dialog should set its
    // default focus.
    bool AttachFields() override;
    // The text goes to the status bar's simple part.
    void ShowMessage(const CStr& strText) override;
    void SetFieldError(CZVField* pField) override;
    // Enables OK and clears the status text once no enabled field has an
    // error, unless OK is kept disabled.
    void ClearFieldError(CZVField* pField) override;
    // Refuses, with OK disabled, while an enabled field has an error.
    bool QueryOK() override;
    void OnOK() override;

    bool IsOKKeptDisabled() const { return m_bKeepOKDisabled; }
    void SetKeepOKDisabled(bool bKeep) { m_bKeepOKDisabled = bKeep; }
    CStatusBarCtrl* GetStatusBar() const { return m_pStatusBar.get(); }
    // The status bar's text (empty without a status bar).
    CStr GetStatusText() const;

private:
    void DisableOK();

    bool m_bKeepOKDisabled;
    std::unique_ptr<CStatusBarCtrl> m_pStatusBar;
};
