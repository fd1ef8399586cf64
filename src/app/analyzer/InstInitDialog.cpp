/*
 * Shows the start-up dialog's field texts in a modeless window owned by the form that stores them.
 * A new text goes to the base class first and to the window only while that is open, so texts that
 * arrive after a cancel are still stored. A cancel travels from the window through the form to the
 * owner, which treats it as a failed start.
 */
#include "app/analyzer/InstInitDialog.h"

#include "platform/ui/App.h"
#include "ui/ZVFormDialog.h"

// Holds a plain pointer back to the form, which owns this window and so outlives it.
class CCommInstInitForm::CWindow : public CZVFormDialog {
public:
    CWindow(CCommInstInitForm* pModel, const CStr& strTitle)
        : CZVFormDialog(CCommInstInitDialog::kTemplateId, nullptr, strTitle), m_pModel(pModel)
    {
    }

    BOOL OnInitDialog() override
    {
        const BOOL bResult = CZVFormDialog::OnInitDialog();
        for (UINT nField : {kIdentityField, kFirmwareField, kProgressField})
            SetDlgItemText(static_cast<int>(nField), m_pModel->GetFieldText(nField).ToU16String());
        return bResult;
    }

    void OnCancel() override
    {
        // The unit is given up from the next timer tick on; the dialog
        // object itself goes with the unit, after this call.
        CCommInstInitForm* pModel = m_pModel;
        // The form's pointer was copied beforehand, so the notification after the close does not
        // read a member of this window.
        CZVFormDialog::OnCancel();
        pModel->OnWindowCancelled();
    }

    bool IsOpen() const { return ::IsWindow(GetSafeHwnd()); }

private:
    CCommInstInitForm* m_pModel;
};

CCommInstInitForm::CCommInstInitForm(CInstInitHalden* pOwner, const CStr& strTitle)
    : CCommInstInitDialog(pOwner, strTitle), m_pWindow(std::make_unique<CWindow>(this, strTitle))
{
    m_pWindow->CreateModeless(AfxGetMainWnd());
}

CCommInstInitForm::~CCommInstInitForm() = default;

void CCommInstInitForm::SetFieldText(UINT nField, const CStr& text)
{
    CCommInstInitDialog::SetFieldText(nField, text);
    if (m_pWindow->IsOpen())
        m_pWindow->SetDlgItemText(static_cast<int>(nField), text.ToU16String());
}

CWnd* CCommInstInitForm::GetFormWindow() const
{
    return m_pWindow->IsOpen() ? static_cast<CWnd*>(m_pWindow.get()) : nullptr;
}

void* CCommInstInitForm::GetWindow()
{
    return GetFormWindow();
}

void CCommInstInitForm::OnWindowCancelled()
{
    GetOwner()->OnStartupFailed();
}
