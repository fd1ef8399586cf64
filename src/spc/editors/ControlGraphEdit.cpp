/*
 * Edits one control-chart graph on a private copy, so the caller's graph changes in a single
 * assignment at the end of a successful OK. OnInitDialog binds the axis page, the radio groups and
 * the number fields to members of the copy. The variable is the exception: its box works on an
 * index into the list, and OnOKProcessing turns that index into a variable of the copy. The
 * destructor has to detach the box's handler and delete the axis page before the copy goes.
 */
#include "spc/editors/ControlGraphEdit.h"

#include <new>

#include "core/Event.h"
#include "core/Format.h"
#include "reports/framework/editors/GraphAxisSubEditor.h"
#include "spc/SPCReport.h"
#include "spc/editors/SPCVarComboBox.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

namespace {

// n sigma: 0 to 9; the centre and limit values: -10000 to 10000.
constexpr double kNSigmaLower = 0.0;
constexpr double kNSigmaUpper = 9.0;
constexpr double kValueLower = -10000.0;
constexpr double kValueUpper = 10000.0;

// Gives back the field only when the view has accepted it. Null covers both a failed allocation
// and a refusal, so callers need one test before they tie the field to a radio button.
CZVNumericEditField<double>* NumberField(CZVBaseView& view, UINT nID, double* pValue, int nWidth, int nDecimals,
                                         UINT nLabel, double lower, double upper)
{
    auto* pField = new (std::nothrow) CZVNumericEditField<double>(nID, pValue, nWidth, nDecimals, static_cast<int>(nLabel));
    if (pField == nullptr)
        return nullptr;
    pField->SetLimits(lower, upper);
    return view.AddField(pField) == pField ? pField : nullptr;
}

} // namespace

CControlGraphEdit::CControlGraphEdit(CWnd* pParent, CControlGraph& graph, int nGraph, const CBaseSPCVarList& list)
    : CMessageFormDlg(pParent, IDD), m_Graph(graph), m_List(list), m_pWorking(std::make_unique<CControlGraph>(graph)),
      m_nGraph(nGraph)
{
}

CControlGraphEdit::~CControlGraphEdit()
{
    // The handler names this dialog, so it is taken off while the dialog is still whole.
    if (m_pVariable != nullptr)
        m_pVariable->RemoveHandler<EVT_SELCHANGE>(this, &CControlGraphEdit::OnChange);
    // The axis page works on the copy's axis options, which go before the
    // view would delete the page.
    delete m_pAxis;
}

BOOL CControlGraphEdit::OnInitDialog()
{
    CControlGraph& working = *m_pWorking;
    m_pAxis = CGraphAxisSubEditor::Create(this, &working.GetAxisOptions(), IDC_AXIS, false);

    // The last list entry equal to the graph's variable, none when there is
    // none.
    m_nSelected = 0;
    // There is no break, so a later match replaces an earlier one: with entries A, B, A and
    // variable A the index goes 0, then 2. Without a match it stays 0.
    for (WORD i = 0; i < m_List.GetCount(); ++i)
        if (const CBaseSPCVariable* pItem = m_List.GetItem(i); pItem != nullptr && *pItem == working.GetVariable())
            m_nSelected = i;

    // The group spans the three consecutive buttons 1234 to 1236. The value field is made only
    // once the group is in the view, because its enabled state hangs on button 1236.
    auto* pCenter = CZVRadioField::Create(IDC_CENTER_NONE, IDC_CENTER_VALUE_BUTTON, &working.m_nCenter);
    if (pCenter != nullptr && AddField(pCenter) == pCenter) {
        if (CZVField* pValue = NumberField(*this, IDC_CENTER_VALUE, &working.m_dCenterValue, 11, 4,
                                           IDC_CENTER_VALUE_LABEL, kValueLower, kValueUpper))
            pCenter->EnableWhenChecked(pValue, IDC_CENTER_VALUE_BUTTON);
    }
    auto* pLimit = CZVRadioField::Create(IDC_LIMIT_NONE, IDC_LIMIT_VALUES_BUTTON, &working.m_nLimit);
    if (pLimit != nullptr && AddField(pLimit) == pLimit) {
        // N sigma follows button 1247 and the two limit values follow 1248, so with 1246 checked
        // none of the three is enabled.
        if (CZVField* pSigma = NumberField(*this, IDC_NSIGMA, &working.m_dNSigma, 5, 2, IDC_NSIGMA_LABEL,
                                           kNSigmaLower, kNSigmaUpper))
            pLimit->EnableWhenChecked(pSigma, IDC_LIMIT_SIGMA_BUTTON);
        if (CZVField* pUpper = NumberField(*this, IDC_UPPER, &working.m_dUpperLimit, 11, 4, IDC_UPPER_LABEL,
                                           kValueLower, kValueUpper))
            pLimit->EnableWhenChecked(pUpper, IDC_LIMIT_VALUES_BUTTON);
        if (CZVField* pLower = NumberField(*this, IDC_LOWER, &working.m_dLowerLimit, 11, 4, IDC_LOWER_LABEL,
                                           kValueLower, kValueUpper))
            pLimit->EnableWhenChecked(pLower, IDC_LIMIT_VALUES_BUTTON);
    }

    CSPCVarComboBox* pCombo = MakeSPCVarComboBox(m_List, IDC_VARIABLE, &m_nSelected);
    if (pCombo != nullptr && AddField(pCombo) == pCombo) {
        // Set only for an accepted box; the other methods take null to mean that there is no box.
        m_pVariable = pCombo;
        m_pVariable->AddHandler<EVT_SELCHANGE>(this, &CControlGraphEdit::OnChange, IDC_VARIABLE);
    }

    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    if (m_pVariable != nullptr)
        m_pVariable->StoreSelection();
    SetTitle(FormatToStr(MakeFormatFromId(IDS_TITLE) % (m_nGraph + 1)));
    return bResult;
}

int CControlGraphEdit::OnChange(zEvent* /*pEvt*/)
{
    // Only the index is updated here. The copy keeps its old variable until OK.
    if (m_pVariable != nullptr)
        m_pVariable->StoreSelection();
    return 1;
}

bool CControlGraphEdit::OnOKProcessing()
{
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    // The range is tested on the int, before the cast: -1 cast to WORD would be 65535. An index
    // outside the list gives the copy a default-constructed variable.
    const CBaseSPCVariable* pChosen =
        m_nSelected >= 0 && m_nSelected < m_List.GetCount() ? m_List.GetItem(static_cast<WORD>(m_nSelected)) : nullptr;
    if (pChosen != nullptr)
        m_pWorking->SetVariable(*pChosen);
    else
        m_pWorking->SetVariable(CRirOveSPCVariable());
    // The one place where the caller's graph is written; each earlier return leaves it untouched.
    m_Graph = *m_pWorking;
    return true;
}
