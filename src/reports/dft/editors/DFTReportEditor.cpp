#include "reports/dft/editors/DFTReportEditor.h"

#include "core/Event.h"
#include "platform/ui/Wnd.h"
#include "reports/dft/DFTModelID.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/dft/editors/DFTModelIDEdit.h"
#include "reports/dft/editors/DFTRegularizationEdit.h"
#include "reports/framework/ReportEditRules.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckListBoxField.h"

CDFTReportEditor::CDFTReportEditor(CContainer* pFrame, UINT nFormId, CDFTReportType& type)
    : CZVIEditor(nFormId, pFrame, &type, type.GetHub(), nullptr), m_type(type)
{
    if (HasControl(IDC_PRESSURES)) {
        auto* pButton = new CZVButtonField(IDC_PRESSURES);
        AddField(pButton);
        DisableFieldWhenReadOnly(pButton, true, true);
        pButton->AddHandler<EVT_CLICK>(this, &CDFTReportEditor::OnReportPressures, IDC_PRESSURES);
    }
    m_pSmoothing = new CDFTRegularizationEdit(m_type.m_regularization, this, this);
    if (HasControl(IDC_SUB_REPORTS)) {
        m_pList = new CZVCheckListBoxField(IDC_SUB_REPORTS);
        AddField(m_pList);
        DisableFieldWhenReadOnly(m_pList, true, true);
        m_pList->AddHandler<EVT_SELCHANGE>(this, &CDFTReportEditor::OnSubReportSelected, IDC_SUB_REPORTS);
        m_pList->AddHandler<EVT_CHECK>(this, &CDFTReportEditor::OnSubReportChecked, IDC_SUB_REPORTS);
        m_pList->AddHandler<EVT_DBLCLK>(this, &CDFTReportEditor::OnSubReportEdit, IDC_SUB_REPORTS);
    }
    if (HasControl(IDC_SUB_REPORT_EDIT)) {
        m_pEdit = new CZVButtonField(IDC_SUB_REPORT_EDIT);
        AddField(m_pEdit);
        DisableFieldWhenReadOnly(m_pEdit, true, true);
        m_pEdit->AddHandler<EVT_CLICK>(this, &CDFTReportEditor::OnSubReportEdit, IDC_SUB_REPORT_EDIT);
    }
    m_pModel = new CDFTModelIDEdit(GetDFTModelList(), m_type.m_model, this, IDC_MODEL_BASE, this,
                                   m_type.IsDualModel());
    AttachFields();
    m_pSmoothing->Refresh();
    m_pModel->Refresh();
    m_pModel->ShowSecondChoice(m_type.IsPoreSize());
    FillSubReports();
    RefreshFieldStates();
    if (IsRestrictedUser())
        for (int i = 0; i < GetFieldCount(); ++i)
            GetFieldAt(i)->Enable(false);
}

bool CDFTReportEditor::HasControl(UINT nId)
{
    CWnd* pView = GetViewWindow();
    return pView != nullptr && pView->GetDlgItem(static_cast<int>(nId)) != nullptr;
}

void CDFTReportEditor::SetFilterSample(WORD nStatus, double dTemperature, const CStr& adsorptive)
{
    m_pModel->SetSample(nStatus, dTemperature, adsorptive);
}

void CDFTReportEditor::ModelChanged()
{
    m_type.ClearComputedFlags();
    Refresh();
}

void CDFTReportEditor::UserValueChanged()
{
    m_type.ClearComputedFlag(CDFTRegularization::kUserIndex);
    Restart();
}

void CDFTReportEditor::FillSubReports()
{
    if (m_pList == nullptr)
        return;
    // Each mark raises the check event: the marks of the entries still to
    // come must not be taken for the user's.
    m_bFilling = true;
    m_pList->ResetContent();
    const CDFTSubReportList& reports = m_type.GetSubReports();
    for (WORD i = 0; i < reports.GetCount(); ++i) {
        const CBaseReport* pReport = reports.GetAt(i);
        if (pReport == nullptr)
            continue;
        const int nItem = m_pList->AddItem(pReport->GetName(), i, false);
        m_pList->CheckItem(nItem, pReport->IsEnabled());
    }
    m_bFilling = false;
    OnSubReportSelected(nullptr);
}

int CDFTReportEditor::OnSubReportSelected(zEvent* /*pEvt*/)
{
    if (m_pEdit == nullptr || m_pList == nullptr)
        return 0;
    const int nItem = m_pList->GetSelection();
    const CBaseReport* pReport = nItem >= 0 ? m_type.GetSubReports().GetAt(static_cast<WORD>(nItem)) : nullptr;
    m_pEdit->Enable(pReport != nullptr && pReport->IsEditable() && !IsRestrictedUser());
    return 0;
}

int CDFTReportEditor::OnSubReportChecked(zEvent* /*pEvt*/)
{
    if (m_pList == nullptr || m_bFilling)
        return 0;
    CDFTSubReportList& reports = m_type.GetSubReports();
    for (WORD i = 0; i < reports.GetCount(); ++i) {
        CBaseReport* pReport = reports.GetAt(i);
        if (pReport == nullptr)
            continue;
        const bool bChecked = m_pList->IsChecked(i);
        if (!m_pList->IsEnabled()) {
            // A list that may not be edited keeps its marks.
            m_bFilling = true;
            m_pList->CheckItem(i, pReport->IsEnabled());
            m_bFilling = false;
            continue;
        }
        if (pReport->IsEnabled() != bChecked) {
            pReport->SetEnabled(bChecked ? 1 : 0);
            SetModified(true);
        }
    }
    return 0;
}

int CDFTReportEditor::OnSubReportEdit(zEvent* /*pEvt*/)
{
    if (m_pList == nullptr)
        return 0;
    const int nItem = m_pList->GetSelection();
    const CBaseReport* pReport = nItem >= 0 ? m_type.GetSubReports().GetAt(static_cast<WORD>(nItem)) : nullptr;
    if (pReport != nullptr && pReport->IsEditable())
        pReport->ShowEditor(static_cast<WORD>(nItem), this);
    return 1;
}

int CDFTReportEditor::OnReportPressures(zEvent* /*pEvt*/)
{
    m_type.EditReportPressures(GetViewWindow());
    return 1;
}

bool OpenDFTReportEditor(CDFTReportType& type, void* pParentWindow)
{
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    const UINT nFormId = type.GetEditorFormID();
    if (pFrame == nullptr || nFormId == 0 || !CDialogTemplateSize(nFormId).IsValid())
        return false;
    new CDFTReportEditor(pFrame, nFormId, type);
    return true;
}
