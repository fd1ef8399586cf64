/*
 * Runs the control-chart options directly on the report, without a working copy: the x axis choice
 * is bound to the report's own member, and each graph button opens a CControlGraphEdit on the
 * report's graph. The settings page saves the destination when it is made, and Cancel restores it
 * from there. OK goes through the destination, the base class and the option check in that order,
 * and a failure at any of them keeps the result from being accepted. The graph titles are read
 * back from the report after each button click.
 */
#include "spc/editors/SPCControlEdit.h"

#include <new>

#include "core/Event.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "spc/SPCChooser.h"
#include "spc/SPCReport.h"
#include "spc/editors/ControlGraphEdit.h"
#include "spc/editors/SPCReportSubEdit.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

namespace {

// Runs parallel to kGraphVariables: the same index means the same graph in both tables and in the
// report.
constexpr UINT kGraphButtons[CSPCControl::kGraphCount] = {CSPCControlEdit::IDC_GRAPH1, CSPCControlEdit::IDC_GRAPH2,
                                                          CSPCControlEdit::IDC_GRAPH3};
constexpr UINT kGraphVariables[CSPCControl::kGraphCount] = {
    CSPCControlEdit::IDC_GRAPH1_VARIABLE, CSPCControlEdit::IDC_GRAPH2_VARIABLE, CSPCControlEdit::IDC_GRAPH3_VARIABLE};

UINT ControlTemplateId()
{
    return IsOptionKeyOn(kOptionKeySecuredMode) ? CSPCControlEdit::IDD_SECURED : CSPCControlEdit::IDD;
}

} // namespace

CSPCControlEdit::CSPCControlEdit(CSPCControl& report, CWnd* pParent)
    : CMessageFormDlg(pParent, ControlTemplateId()), m_Report(report)
{
}

CSPCControlEdit::~CSPCControlEdit()
{
    // The buttons are not kept as members, so they are found again by id. One that was never added
    // gives null and is skipped.
    for (UINT nID : kGraphButtons)
        if (auto* pButton = dynamic_cast<CZVButtonField*>(FindField(nID)))
            pButton->RemoveHandler<EVT_CLICK>(this, &CSPCControlEdit::OnGraph);
}

BOOL CSPCControlEdit::OnInitDialog()
{
    // Made before the other fields because its constructor saves the destination that
    // OnCancelProcessing puts back.
    m_pSettings = new (std::nothrow) CSPCReportSubEdit(this, m_Report);
    if (auto* pKind = CZVRadioField::Create(IDC_XAXIS_FIRST, IDC_XAXIS_LAST, &m_Report.m_nXAxisKind);
        pKind != nullptr && AddField(pKind) != pKind)
        delete pKind;
    for (UINT nID : kGraphButtons) {
        auto* pButton = new (std::nothrow) CZVButtonField(nID);
        if (pButton == nullptr)
            continue;
        // A refused field does not belong to the view, so it is deleted here and gets no handler.
        if (AddField(pButton) != pButton) {
            delete pButton;
            continue;
        }
        pButton->AddHandler<EVT_CLICK>(this, &CSPCControlEdit::OnGraph, nID);
    }
    for (int g = 0; g < CSPCControl::kGraphCount; ++g) {
        auto* pStatic = new (std::nothrow) CZVStaticField(kGraphVariables[g]);
        if (pStatic != nullptr && AddField(pStatic) != pStatic) {
            delete pStatic;
            pStatic = nullptr;
        }
        // Null marks a graph without a text field, and FillAxisLables passes over it.
        m_pVariables[g] = pStatic;
    }
    FillAxisLables();
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    EnableControl(IDC_NOT_USED, false);
    ShowControl(IDC_NOT_USED, SW_HIDE);
    if (m_pSettings != nullptr)
        m_pSettings->UpdateDestinationControls();
    return bResult;
}

void CSPCControlEdit::FillAxisLables()
{
    for (int g = 0; g < CSPCControl::kGraphCount; ++g)
        if (m_pVariables[g] != nullptr)
            m_pVariables[g]->SetText(m_Report.GetGraph(g).GetVariable().ListBoxTitle());
}

int CSPCControlEdit::OnGraph(zEvent* pEvt)
{
    // Without an event the id is 0, which matches no button, so only the titles are refreshed.
    const UINT nID = pEvt != nullptr ? static_cast<UINT>(pEvt->id) : 0;
    for (int g = 0; g < CSPCControl::kGraphCount; ++g) {
        if (kGraphButtons[g] != nID)
            continue;
        // Button 1285 is found at index 1, so it edits graph 1 of the report, and the dialog's
        // title shows 2. The dialog writes to the graph itself on OK, so its result is not needed
        // here.
        CControlGraphEdit dialog(this, m_Report.GetGraph(g), g, m_Report.GetVarList());
        dialog.RunModal();
    }
    FillAxisLables();
    return 1;
}

bool CSPCControlEdit::OnOKProcessing()
{
    // The destination comes first: if its path is in error, neither the base class nor the option
    // check runs.
    if (m_pSettings != nullptr && !m_pSettings->CommitDestination())
        return false;
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    // The check reads the report, so it follows the base class's OK step. A result other than 0 is
    // the id of the message to post, and the dialog stays open.
    if (const UINT nMessage = CheckSPCControlOptions(m_Report); nMessage != 0) {
        LogPostErrorId(nMessage, static_cast<CWnd*>(this));
        return false;
    }
    return true;
}

bool CSPCControlEdit::OnCancelProcessing()
{
    m_Report.GetDest() = m_Report.GetSavedDest();
    return CMessageFormDlg::OnCancelProcessing();
}

bool EditSPCControlOptions(CWnd* pParent, CSPCControl& report)
{
    CSPCControlEdit dialog(report, pParent);
    dialog.RunModal();
    // A result of 0 stands for OK.
    return dialog.GetResult() == 0;
}
