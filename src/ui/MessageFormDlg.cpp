/*
 * Adds a status bar to the form dialog and ties the OK button to the errors of the fields.
 * AttachFields creates the bar, makes room for it and picks the first focus. After that
 * SetFieldError and ClearFieldError switch the button as errors come and go, while QueryOK and
 * OnOK test the fields once more before the dialog may close. With the keep-disabled flag set,
 * this class no longer enables the button and leaves that to the derived dialog.
 */
#include "ui/MessageFormDlg.h"

#include "ui/ZVButtonField.h"
#include "ui/ZVField.h"

CMessageFormDlg::CMessageFormDlg(const SCreate& create)
    : CZVFormDialog(create.nTemplateId, create.pParent, create.strCaption),
      m_bKeepOKDisabled(create.bKeepOKDisabled),
      m_pStatusBar(std::make_unique<CStatusBarCtrl>())
{
}

CMessageFormDlg::CMessageFormDlg(CWnd* pParent, UINT nTemplateId)
    : CZVFormDialog(nTemplateId, pParent), m_bKeepOKDisabled(false), m_pStatusBar(std::make_unique<CStatusBarCtrl>())
{
}

CMessageFormDlg::~CMessageFormDlg()
{
    // The status bar goes first, then the dialog.
    if (m_pStatusBar && ::IsWindow(m_pStatusBar->GetSafeHwnd()))
        m_pStatusBar->DestroyWindow();
    m_pStatusBar.reset();
}

bool CMessageFormDlg::AttachFields()
{
    CRect client;
    GetClientRect(&client);
    if (!::IsWindow(m_pStatusBar->GetSafeHwnd())) {
        // The bar starts where the client area ends, below the template's controls. A client area
        // 200 pixels high gives a bar from 200 to 223, which comes into view when the window grows
        // by 23 below. CCS_NORESIZE makes the control keep this rectangle.
        const CRect bar(0, client.bottom, client.right, client.bottom + kStatusBarHeight);
        if (m_pStatusBar->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_NORESIZE | CCS_BOTTOM, bar, this, 0))
            m_pStatusBar->SetSimple(TRUE);
    }
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + kStatusBarHeight, SWP_NOMOVE | SWP_SHOWWINDOW);

    CZVFormDialog::AttachFields();
    if (m_bKeepOKDisabled)
        DisableOK();

    if (GetActiveField()) {
        FocusActiveField();
        return false;
    }
    // No field is active yet, so the focus goes to the field behind the first tab stop.
    // GetNextDlgTabItem answers a window, not a field, hence the search by window handle.
    CWnd* pFirst = GetNextDlgTabItem(nullptr);
    CZVField* pField = nullptr;
    for (int i = 0; pFirst && i < GetFieldCount() && !pField; ++i) {
        CZVField* pCandidate = GetFieldAt(i);
        CWnd* pWnd = pCandidate ? pCandidate->GetWindow() : nullptr;
        if (pWnd && pWnd->GetSafeHwnd() == pFirst->GetSafeHwnd())
            pField = pCandidate;
    }
    if (!pField)
        return true;
    SetActiveField(pField);
    pField->SetFocus();
    return false;
}

void CMessageFormDlg::ShowMessage(const CStr& strText)
{
    // Without a bar window, as before AttachFields, the text is dropped.
    if (m_pStatusBar && ::IsWindow(m_pStatusBar->GetSafeHwnd()))
        m_pStatusBar->SetText(strText.GetString(), SB_SIMPLEID, 0);
}

CStr CMessageFormDlg::GetStatusText() const
{
    if (m_pStatusBar && ::IsWindow(m_pStatusBar->GetSafeHwnd()))
        return CStr(m_pStatusBar->GetText(SB_SIMPLEID));
    return CStr();
}

void CMessageFormDlg::DisableOK()
{
    if (CZVButtonField* pOK = GetOKField())
        pOK->Disable();
}

void CMessageFormDlg::SetFieldError(CZVField* /*pField*/)
{
    DisableOK();
}

void CMessageFormDlg::ClearFieldError(CZVField* /*pField*/)
{
    if (AnyEnabledFieldHasError() || m_bKeepOKDisabled)
        return;
    if (CZVButtonField* pOK = GetOKField())
        pOK->Enable(true);
    ShowMessage(CStr());
}

bool CMessageFormDlg::QueryOK()
{
    if (AnyEnabledFieldHasError()) {
        DisableOK();
        return false;
    }
    return true;
}

void CMessageFormDlg::OnOK()
{
    // The form dialog refuses an enabled field in error before it asks the
    // OK query; the button is disabled here so the user sees why.
    if (AnyEnabledFieldHasError()) {
        DisableOK();
        return;
    }
    CZVFormDialog::OnOK();
}
