#include "ui/ZVFormDialog.h"

#include "ui/ZVButtonField.h"
#include "ui/ZVField.h"

CZVFormDialog::CZVFormDialog(const SCreate& create)
    : CDialog(create.nTemplateId, create.pParent), CZVBaseView(create.nTemplateId), m_strCaption(create.strCaption)
{
}

CZVFormDialog::CZVFormDialog(UINT nTemplateId, CWnd* pParent, const CStr& strCaption)
    : CDialog(nTemplateId, pParent), CZVBaseView(nTemplateId), m_strCaption(strCaption)
{
}

CZVFormDialog::~CZVFormDialog()
{
    if (::IsWindow(GetSafeHwnd())) {
        DetachFields();
        DestroyWindow();
    }
}

bool CZVFormDialog::RunModal()
{
    m_bModeless = false;
    return DoModal() == IDOK;
}

bool CZVFormDialog::CreateWithTemplate(CWnd* pParent, UINT nTemplateId)
{
    m_bModeless = true;
    if (!Create(nTemplateId, pParent))
        return false;
    ShowWindow(SW_SHOW);
    return true;
}

bool CZVFormDialog::CanCancel()
{
    return true;
}

bool CZVFormDialog::QueryOK()
{
    return true;
}

BOOL CZVFormDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetTitle(m_strCaption);
    if (GetDlgItem(IDOK)) {
        auto* pOK = new CZVButtonField(IDOK);
        CZVField* pRegistered = AddField(pOK);
        if (pRegistered != pOK)
            delete pOK;
        m_pOKField = dynamic_cast<CZVButtonField*>(pRegistered);
    }
    if (GetDlgItem(IDCANCEL)) {
        auto* pCancel = new CZVButtonField(IDCANCEL);
        if (AddField(pCancel) != pCancel)
            delete pCancel;
    }
    return AttachFields() ? TRUE : FALSE;
}

void CZVFormDialog::OnOK()
{
    if (CZVField* pActive = GetActiveField(); pActive && pActive->Validate() != FIELD_VALID)
        return;
    if (AnyEnabledFieldHasError())
        return;
    if (CZVField* pActive = GetActiveField(); pActive && pActive->IsModified())
        pActive->Commit();
    if (!QueryOK())
        return;
    CloseDialog(IDOK);
}

void CZVFormDialog::OnCancel()
{
    if (!CanCancel())
        return;
    m_nCancelled = 1;
    SetAllFieldsAutoCommit(false);
    CloseDialog(IDCANCEL);
}

void CZVFormDialog::CloseDialog(int nResult)
{
    if (m_bModeless) {
        DetachFields();
        DestroyWindow();
        return;
    }
    EndDialog(nResult);
}

void CZVFormDialog::OnDestroy()
{
    DetachFields();
    CDialog::OnDestroy();
}

CWnd* CZVFormDialog::GetViewWindow()
{
    return ::IsWindow(GetSafeHwnd()) ? this : nullptr;
}

void CZVFormDialog::SetFieldError(CZVField* /*pField*/)
{
    if (m_pOKField)
        m_pOKField->Disable();
}

void CZVFormDialog::ClearFieldError(CZVField* /*pField*/)
{
    if (m_pOKField && !AnyEnabledFieldHasError())
        m_pOKField->Enable(true);
}
