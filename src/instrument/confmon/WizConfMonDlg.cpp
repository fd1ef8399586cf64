/*
 * Shows the cancel question and passes either answer back to the CCalibConfirmCancel behind it,
 * which decides what follows.
 */
#include "instrument/confmon/WizConfMonDlg.h"

#include "platform/ui/Wnd.h"
#include "instrument/confmon/WizConfMon.h"

CCalibConfirmCancelDlg::CCalibConfirmCancelDlg(CCalibConfirmCancel& question, CWnd* pParent, const CStr& caption,
                                               const CStr& text)
    : CZVFormDialog(CCalibConfirmCancel::IDD_CONFIRM_CANCEL, pParent, caption), m_Question(question), m_Text(text)
{
}

BOOL CCalibConfirmCancelDlg::OnInitDialog()
{
    const BOOL result = CZVFormDialog::OnInitDialog();
    // With an empty text the field keeps what the template gave it.
    if (!m_Text.IsEmpty())
        if (CWnd* pText = GetDlgItem(int(CCalibConfirmCancel::IDC_TEXT)))
            pText->SetWindowText(m_Text.ToU16String());
    return result;
}

bool CCalibConfirmCancelDlg::OnOKProcessing()
{
    // The question owns this dialog, so no member is touched after the call.
    m_Question.OnDialogOK();
    return true;
}

bool CCalibConfirmCancelDlg::OnCancelProcessing()
{
    m_Question.OnDialogCancel();
    return true;
}
