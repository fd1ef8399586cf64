/*
 * Puts a caller's message and title into a dialog template; both strings wait in members from
 * construction until OnInitDialog, when there are windows to take them.
 */
#include "ui/SaveAsMessageBox.h"

#include "ui/Container.h"
#include "ui/ZVStaticField.h"

CSaveAsMessageBox::CSaveAsMessageBox(CContainer* pContainer, const CStr& strMessage, const CStr& strTitle)
    : CZVFormDialog(IDD, pContainer, strTitle), m_strMessage(strMessage), m_strTitle(strTitle),
      m_pMessageField(new CZVStaticField(IDC_MESSAGE))
{
    AddField(m_pMessageField);
}

CSaveAsMessageBox::~CSaveAsMessageBox() = default;

BOOL CSaveAsMessageBox::OnInitDialog()
{
    const BOOL bResult = CZVFormDialog::OnInitDialog();
    // The message is written only if the base call has left the field with a window.
    if (::IsWindow(m_pMessageField->GetSafeHwnd()))
        m_pMessageField->SetWindowText(m_strMessage.ToU16String());
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle.ToU16String());
    return bResult;
}
