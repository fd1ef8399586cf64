/*
 * Runs a template dialog as a view of fields and lets the state of those fields decide whether it
 * may close. OnInitDialog registers button fields for OK and Cancel before AttachFields runs, so
 * both are attached with the rest. OK and Cancel both end in CloseDialog, which closes a modal and
 * a modeless dialog in different ways, and m_nCancelled keeps the outcome for the caller.
 */
#include "ui/ZVFormDialog.h"

#include "core/Format.h"
#include "core/Logger.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVField.h"

namespace {

constexpr UINT IDS_DIALOG_NOT_OPENED = 3611;

} // namespace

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
    // The controls are given back here, because the overrides of this class can no longer be
    // reached once the base destructors run.
    if (::IsWindow(GetSafeHwnd())) {
        DetachFields();
        DestroyWindow();
    }
}

bool CZVFormDialog::RunModal()
{
    m_bModeless = false;
    const INT_PTR nResult = DoModal();
    if (nResult == -1 || nResult == IDABORT)
        LogPostError(FormatToStr(MakeFormatFromId(IDS_DIALOG_NOT_OPENED) % GetTemplateId()));
    m_nCancelled = nResult == IDOK ? 0 : 1;
    return nResult == IDOK;
}

bool CZVFormDialog::CreateWithTemplate(CWnd* pParent, UINT nTemplateId)
{
    // Set before the window exists, so that a close during creation already takes the modeless
    // path of CloseDialog.
    m_bModeless = true;
    if (!Create(nTemplateId, pParent))
        return false;
    ShowWindow(SW_SHOW);
    return true;
}

bool CZVFormDialog::CreateModeless(CWnd* pParent)
{
    return CreateWithTemplate(pParent, GetTemplateId());
}

bool CZVFormDialog::CanCancel()
{
    return true;
}

bool CZVFormDialog::QueryOK()
{
    return true;
}

bool CZVFormDialog::OnOKProcessing()
{
    return QueryOK();
}

bool CZVFormDialog::OnCancelProcessing()
{
    return CanCancel();
}

BOOL CZVFormDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!GetTitle().IsEmpty())
        SetWindowText(GetTitle().ToU16String());
    // Until OnOK has gone through, the dialog counts as cancelled, however its window goes.
    m_nCancelled = 1;
    // A derived dialog may have made its buttons already.
    if (!m_pOKField) {
        const UINT nOK = GetDlgItem(static_cast<int>(kOKButtonId)) ? kOKButtonId : (GetDlgItem(IDOK) ? IDOK : 0);
        if (nOK != 0) {
            auto* pOK = new CZVButtonField(nOK);
            // AddField may answer with another field than the one passed in. The new one is then
            // deleted here and the answered one is used; the cast gives null when that is no
            // button field.
            CZVField* pRegistered = AddField(pOK);
            if (pRegistered != pOK)
                delete pOK;
            m_pOKField = dynamic_cast<CZVButtonField*>(pRegistered);
        }
    }
    if (!m_pCancelField && GetDlgItem(IDCANCEL)) {
        auto* pCancel = new CZVButtonField(IDCANCEL);
        CZVField* pRegistered = AddField(pCancel);
        if (pRegistered != pCancel)
            delete pCancel;
        m_pCancelField = dynamic_cast<CZVButtonField*>(pRegistered);
    }
    const BOOL bResult = AttachFields() ? TRUE : FALSE;
    if (!m_strCaption.IsEmpty()) {
        // The caption is a format with one placeholder; formatting never
        // throws, and a caption without one stays as it is.
        const CStr strCaption(GetWindowText());
        // With the title argument "Sample", a template caption "Edit %1%" becomes "Edit Sample".
        SetTitle(FormatToStr(MakeFormat(strCaption) % m_strCaption));
    }
    return bResult;
}

BOOL CZVFormDialog::OnCmdMsg(UINT id, int code)
{
    if (id == kOKButtonId && (code == BN_CLICKED || code == 0)) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnCmdMsg(id, code);
}

void CZVFormDialog::OnOK()
{
    // Pressing Enter does not take the focus from the control, so CheckValue has not run for the
    // active field. It is therefore validated here and, further down, committed before
    // OnOKProcessing, which can then rely on the stored values.
    if (CZVField* pActive = GetActiveField(); pActive && pActive->Validate() != FIELD_VALID)
        return;
    if (AnyEnabledFieldHasError())
        return;
    if (CZVField* pActive = GetActiveField(); pActive && pActive->IsModified())
        pActive->Commit();
    if (!OnOKProcessing())
        return;
    m_nCancelled = 0;
    CloseDialog(IDOK);
}

void CZVFormDialog::OnCancel()
{
    if (!OnCancelProcessing())
        return;
    m_nCancelled = 1;
    // Must come before CloseDialog: a control that loses the focus while the window goes can still
    // reach Commit.
    SetAllFieldsAutoCommit(false);
    CloseDialog(IDCANCEL);
}

void CZVFormDialog::CloseDialog(int nResult)
{
    // EndDialog only ends a dialog run by DoModal; a modeless one has to be destroyed.
    if (m_bModeless) {
        DetachFields();
        DestroyWindow();
        return;
    }
    EndDialog(nResult);
}

void CZVFormDialog::OnDestroy()
{
    // Also covers a window destroyed from outside, for instance with its parent. After a modeless
    // CloseDialog this is the second call, so DetachFields has to tolerate being repeated.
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
    // With two fields in error, clearing the first leaves OK disabled; clearing the second enables
    // it.
    if (m_pOKField && !AnyEnabledFieldHasError())
        m_pOKField->Enable(true);
}
