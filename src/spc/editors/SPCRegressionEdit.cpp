/*
 * Edits a regression report in place: the axis pages, the label check box and the settings page
 * are bound to the report's members. The four variable boxes work on indices in m_Selected, and
 * SetVariables translates these into the report's entries, both at each selection change and at
 * the end of OK. Entry, axis id, box and index share one position from 0 to 3. Cancel restores the
 * saved destination.
 */
#include "spc/editors/SPCRegressionEdit.h"

#include <new>

#include "core/Event.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "reports/framework/editors/GraphAxisSubEditor.h"
#include "spc/SPCChooser.h"
#include "spc/SPCReport.h"
#include "spc/editors/SPCReportSubEdit.h"
#include "spc/editors/SPCVarComboBox.h"
#include "ui/ZVCheckField.h"

namespace {

UINT RegressionTemplateId()
{
    return IsOptionKeyOn(kOptionKeySecuredMode) ? CSPCRegressionEdit::IDD_SECURED : CSPCRegressionEdit::IDD;
}

} // namespace

CSPCRegressionEdit::CSPCRegressionEdit(CSPCRegression& report, CWnd* pParent)
    : CMessageFormDlg(pParent, RegressionTemplateId()), m_Report(report)
{
    // The destination as it is, for Cancel (the settings page takes it
    // again when it is made).
    m_Report.GetSavedDest() = m_Report.GetDest();
}

CSPCRegressionEdit::~CSPCRegressionEdit()
{
    // Boxes that could not be made or added are null here.
    for (CSPCVarComboBox* pBox : m_Boxes)
        if (pBox != nullptr)
            pBox->RemoveHandler<EVT_SELCHANGE>(this, &CSPCRegressionEdit::OnChange);
}

BOOL CSPCRegressionEdit::OnInitDialog()
{
    m_pSettings = new (std::nothrow) CSPCReportSubEdit(this, m_Report);
    // The pages need no pointer here, since nothing calls them later; each works directly on its
    // entry's axis options.
    for (int i = 0; i < CSPCRegression::kEntryCount; ++i)
        CGraphAxisSubEditor::Create(this, &m_Report.GetEntry(i).axis, kAxisIds[i], false);
    if (auto* pLabels = new (std::nothrow) CZVCheckField(IDC_LABEL_POINTS, &m_Report.m_bLabelPoints);
        pLabels != nullptr && AddField(pLabels) != pLabels)
        delete pLabels;
    const CBaseSPCVarList& list = m_Report.GetVarList();
    for (int i = 0; i < CSPCRegression::kEntryCount; ++i) {
        // The index is set before the box is made, because the box is given its address.
        m_Selected[static_cast<std::size_t>(i)] = m_Report.LastListIndex(*m_Report.GetEntry(i).pVariable);
        // The ids are consecutive: entry 2 gets 1272 + 2 = 1274.
        const UINT nID = IDC_VARIABLE_FIRST + static_cast<UINT>(i);
        CSPCVarComboBox* pBox = MakeSPCVarComboBox(list, nID, &m_Selected[static_cast<std::size_t>(i)]);
        if (pBox == nullptr)
            continue;
        if (AddField(pBox) != pBox) {
            delete pBox;
            continue;
        }
        // The box is filled before its handler is attached, so filling it cannot lead to OnChange.
        pBox->Refill();
        pBox->AddHandler<EVT_SELCHANGE>(this, &CSPCRegressionEdit::OnChange, nID);
        m_Boxes[static_cast<std::size_t>(i)] = pBox;
    }
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    if (m_pSettings != nullptr)
        m_pSettings->UpdateDestinationControls();
    return bResult;
}

void CSPCRegressionEdit::SetVariables()
{
    const CBaseSPCVarList& list = m_Report.GetVarList();
    for (int i = 0; i < CSPCRegression::kEntryCount; ++i) {
        const int index = m_Selected[static_cast<std::size_t>(i)];
        // The index counts only when it lies inside the list: with 5 items, 4 is the last one
        // used, while 5 or -1 gives the entry a default-constructed variable.
        const CBaseSPCVariable* pItem = index >= 0 && index < list.GetCount() ? list.GetItem(static_cast<WORD>(index)) : nullptr;
        if (pItem != nullptr)
            m_Report.GetEntry(i).SetVariable(*pItem);
        else
            m_Report.GetEntry(i).SetVariable(CRirOveSPCVariable());
    }
}

int CSPCRegressionEdit::OnChange(zEvent* /*pEvt*/)
{
    // All four boxes are stored, not just the one that changed, because SetVariables rewrites all
    // four entries from the indices.
    for (CSPCVarComboBox* pBox : m_Boxes)
        if (pBox != nullptr)
            pBox->StoreSelection();
    SetVariables();
    return 1;
}

bool CSPCRegressionEdit::OnOKProcessing()
{
    // A destination with a path error ends OK before the base class is asked.
    if (m_pSettings != nullptr && !m_pSettings->CommitDestination())
        return false;
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    // The check gets the indices as well as the report. A result other than 0 is a message id, and
    // the dialog stays open.
    if (const UINT nMessage = CheckSPCRegressionOptions(m_Report, m_Selected); nMessage != 0) {
        LogPostErrorId(nMessage, static_cast<CWnd*>(this));
        return false;
    }
    // Repeated here so that the entries match the indices even if no selection change was ever
    // reported.
    SetVariables();
    return true;
}

bool CSPCRegressionEdit::OnCancelProcessing()
{
    // The saved destination is the one from before the settings page replaced any wildcard name.
    m_Report.GetDest() = m_Report.GetSavedDest();
    return CMessageFormDlg::OnCancelProcessing();
}

bool EditSPCRegressionOptions(CWnd* pParent, CSPCRegression& report)
{
    CSPCRegressionEdit dialog(report, pParent);
    dialog.RunModal();
    // A result of 0 stands for OK.
    return dialog.GetResult() == 0;
}
