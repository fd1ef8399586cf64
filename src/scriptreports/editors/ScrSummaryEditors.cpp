/*
 * Runs the dialogs that edit a summary, its variables and its sub-reports, and the live view of
 * one sub-report. The summary dialog keeps two lists, 0 for the variables and 1 for the
 * sub-reports; a button, double click or move key acts on the selected row of one list, changes
 * the summary's own vector and then refills both lists. The entry dialogs bind their fields to the
 * entry itself and check it on OK. The view fills its result table again when the collected data
 * reports a change, once there are records.
 */
#include "scriptreports/editors/ScrSummaryEditors.h"

#include <map>
#include <utility>

#include "core/Event.h"
#include "core/Logger.h"
#include "platform/ui/Controls.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/ReportTypeWin.h"
#include "scriptreports/ScrRptSummary.h"
#include "scriptreports/ScrSummaryFormula.h"
#include "scriptreports/editors/ScrRptEditorHelpers.h"
#include "scriptreports/editors/ScrStatEditors.h"
#include "scripts/ScrRecordData.h"
#include "scripts/editors/ScrShowIfButton.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVPostErrorDlg.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVTextEditField.h"

namespace {

using NScrRptEditors::AddViewField;

// Bound on either side of zero for a sub-report's four limit values.
constexpr double kSubReportLimit = 999999.9999;
// Stands for no selection. Being 65535, it fails a test such as s < n for a shorter list, so the
// list methods need no separate check for it.
constexpr WORD kNone = 0xFFFF;
constexpr UINT k1DStatics[] = {2325, 2326, 2327, 1582};
constexpr UINT k2DStatics[] = {2328, 2329, 2330, 2331, 2332};
// The report window's mode of a page body.
constexpr int kSummaryBodyMode = 1;

CZVTextEditField* AddText(CZVBaseView& view, UINT nID, CStr* pText)
{
    return AddViewField(view, new CZVTextEditField(nID, pText, 0, EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED, 0, 0));
}

CZVNumericEditField<short>* AddDecimals(CZVBaseView& view, UINT nID, short* pValue)
{
    auto* pField = AddViewField(view, new CZVNumericEditField<short>(nID, pValue, 6, 0));
    pField->SetLimits(0, 9);
    return pField;
}

} // namespace

// The summary's dialogs (SScrRptWindows::pEditVariable, pEditSubReport and
// pEditSummary).
bool EditScrRptSummaryVar(CScrRptSummaryVar& variable, CWnd* pParent, CScrRecordDataRegistry* pRegistry)
{
    CScrRptSummaryVarEdit dlg(pParent, variable.GetInstrumentKind(), variable, pRegistry);
    // Both conditions must hold: the dialog ran, and it ended with result 0. Any other outcome
    // tells the caller that the edit was not accepted.
    return dlg.RunModal() && dlg.GetResult() == 0;
}

bool EditScrSummarySubRpt(CScrSummarySubRpt& subReport, CWnd* pParent, CScrRecordDataRegistry* pRegistry)
{
    CScrSummarySubRptEdit dlg(pParent, subReport.GetInstrumentKind(), subReport, pRegistry);
    return dlg.RunModal() && dlg.GetResult() == 0;
}

bool EditScrRptSummary(CScrRptSummary& summary, CWnd* pParent, CScrRecordDataRegistry* pRegistry)
{
    CScrRptSummaryEdit dlg(pParent, summary.GetInstrumentKind(), summary, pRegistry);
    return dlg.RunModal() && dlg.GetResult() == 0;
}

// ---- variable ----------------------------------------------------------------------------------------

CScrRptSummaryVarEdit::CScrRptSummaryVarEdit(CWnd* pParent, int nInstrumentKind, CScrRptSummaryVar& variable,
                                             CScrRecordDataRegistry* pRegistry)
    : CMessageFormDlg(pParent, IDD), m_Variable(variable), m_pRegistry(pRegistry)
{
    // The stored set first when the registry lacks it, then every set of
    // the registry in its order.
    auto* pSets = new CZVComboBoxTypedField<int>(IDC_SET, &m_nSet);
    m_pSets = pSets;
    const CStr name = m_Variable.GetRecordSetName();
    // Entry values count up from 0 in list order. With sets A, B, C in the registry and B stored,
    // m_nSet becomes 1; with an unknown X stored, X takes 0, A takes 1 and m_nSet stays 0. If a
    // name occurs twice, the first match wins.
    int nValue = 0;
    m_nSet = -1;
    if (m_pRegistry == nullptr || m_pRegistry->FindRecordData(name) == nullptr) {
        pSets->AddEntry(name, nValue++);
        m_nSet = 0;
    }
    for (WORD i = 0; m_pRegistry != nullptr && i < m_pRegistry->GetCount(); ++i) {
        const CStr& setName = m_pRegistry->GetAt(i)->GetName();
        if (m_nSet < 0 && setName.Compare(name) == 0)
            m_nSet = nValue;
        pSets->AddEntry(setName, nValue++);
    }
    AddField(pSets);
    pSets->AddHandler<EVT_SELCHANGE>(this, &CScrRptSummaryVarEdit::OnRecordSetChanged);

    AddText(*this, IDC_NAME, m_Variable.GetNameValue());
    AddText(*this, IDC_LABEL, m_Variable.GetLabelValue());
    AddViewField(*this, new CZVCheckField(IDC_SHOWN, m_Variable.GetShowValue()));
    AddDecimals(*this, IDC_DECIMALS, m_Variable.GetDecimalsValue());
    auto* pKind =
        AddViewField(*this, new CZVRadioField(int(IDC_KIND_1D), int(IDC_KIND_2D), m_Variable.GetStatKindValue()));
    pKind->AddHandler<EVT_CLICK>(this, &CScrRptSummaryVarEdit::OnKindChanged);

    // Null when the registry lacks the stored set. The sub-editors then deal in channel ids
    // instead of record-set positions, and OnOKProcessing makes the same distinction when it reads
    // them back.
    const CScrRecordSet* pSet = FindSet();
    const int nKind = nInstrumentKind;
    m_p1D = std::make_unique<CNoviceRpt1DStatSubEditor>(nKind, this, pSet, m_Variable.GetChoice1D(),
                                                         m_Variable.GetStat1D(), true);
    // The static controls join the sub-editor, not the dialog, so that its DisableAll and
    // EnableAll reach them along with the other fields. The same holds for the two-variable ones
    // below.
    for (UINT nID : k1DStatics)
        m_p1D->AddField(new CZVStaticField(nID));
    m_p2D = std::make_unique<CNoviceRpt2DStatSubEditor>(nKind, this, pSet, m_Variable.GetChoice2D(),
                                                         m_Variable.GetStat2DValue(), true);
    for (UINT nID : k2DStatics)
        m_p2D->AddField(new CZVStaticField(nID));
}

CScrRptSummaryVarEdit::~CScrRptSummaryVarEdit() = default;

const CScrRecordSet* CScrRptSummaryVarEdit::FindSet() const
{
    return m_pRegistry != nullptr ? m_pRegistry->FindRecordData(m_Variable.GetRecordSetName()) : nullptr;
}

bool CScrRptSummaryVarEdit::AttachFields()
{
    const bool result = CMessageFormDlg::AttachFields();
    // Sets the starting state of the two sub-editors, after the base class has attached the
    // fields. The handler does not use its event, so null will do.
    OnKindChanged(nullptr);
    return result;
}

// Enables the sub-editor of the chosen kind and disables the other. The kind is read from the
// variable, not from the radio field, so the field's value has to be stored there before this
// runs.
int CScrRptSummaryVarEdit::OnKindChanged(zEvent*)
{
    const bool b1D = m_Variable.GetStatKind() == CScrRptSummaryVar::STAT_1D;
    if (b1D) {
        m_p2D->DisableAll();
        m_p1D->EnableAll();
    } else {
        m_p1D->DisableAll();
        m_p2D->EnableAll();
    }
    return 1;
}

// Moves the variable to the newly chosen record set and rebuilds all channel lists from it.
// Without a selection nothing changes.
int CScrRptSummaryVarEdit::OnRecordSetChanged(zEvent*)
{
    m_pSets->Commit();
    const int nSel = m_pSets->GetSelection();
    if (nSel < 0)
        return 1;
    // Must come before FindSet, which looks the set up by the name stored in the variable. Taking
    // the text of the entry also covers a stored set that the registry does not have.
    m_Variable.SetRecordSetName(m_pSets->GetItemText(nSel));
    const CScrRecordSet* pSet = FindSet();
    m_p1D->FillChannels(pSet);
    // The change handlers are called by hand after the refill, so that what depends on the chosen
    // channel follows the new lists.
    m_p1D->OnChannelChanged(nullptr);
    m_p2D->FillLists(pSet);
    m_p2D->OnXChanged(nullptr);
    m_p2D->OnYChanged(nullptr);
    return 1;
}

// Checks the name, then turns the sub-editors' selections into channel ids and stores them. The
// base call comes first because the name is read from the variable that the fields are bound to. A
// failed check returns before any channel is stored.
bool CScrRptSummaryVarEdit::OnOKProcessing()
{
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    const CStr name = m_Variable.GetName();
    if (name.IsEmpty()) {
        LogPostErrorId(IDS_NO_NAME, this);
        return false;
    }
    if (name.Find(u' ') >= 0) {
        LogPostErrorId(IDS_BLANK_IN_NAME, this);
        return false;
    }
    // Both choices are stored whichever kind is selected, so the one not in use keeps its channels
    // too.
    CScr1DComboBoxData& one = m_Variable.GetChoice1D();
    CScr2DComboBoxData& two = m_Variable.GetChoice2D();
    const WORD n1D = m_p1D->GetSelectedChannel();
    const WORD nX = m_p2D->GetSelectedChannel();
    const WORD nY = m_p2D->GetSelectedY();
    if (const CScrRecordSet* pSet = FindSet()) {
        one.m_nChannel = short(pSet->GetRecordedChannelId(n1D));
        // X values 0 and 1 are time and elapsed time and leave the stored x channel alone. From 2
        // on the value is a position plus 2: 5 means position 3 in the record set, or channel id 3
        // when there is no set.
        if (nX >= 2)
            two.m_nXChannel = short(pSet->GetRecordedChannelId(WORD(nX - 2)));
        // A position outside the set, as with a set that has no recorded channels, leaves the
        // stored y channel unchanged.
        if (nY < pSet->GetRecordedChannelCount())
            two.m_nYChannel = short(pSet->GetRecordedChannelId(nY));
    } else {
        one.m_nChannel = short(n1D);
        if (nX >= 2)
            two.m_nXChannel = short(nX - 2);
        two.m_nYChannel = short(nY);
    }
    m_Variable.SetStat1D(m_p1D->GetSelectedStatistic());
    m_Variable.SetStat2D(m_p2D->GetSelectedStatistic());
    // A variable without a label gets its name as the label.
    if (m_Variable.GetLabel().IsEmpty())
        m_Variable.SetLabel(name);
    return true;
}

// ---- sub-report --------------------------------------------------------------------------------------

CScrSummarySubRptEdit::CScrSummarySubRptEdit(CWnd* pParent, int, CScrSummarySubRpt& subReport,
                                             CScrRecordDataRegistry* pRegistry)
    : CMessageFormDlg(pParent, IDD), m_SubReport(subReport), m_pRegistry(pRegistry)
{
    AddText(*this, IDC_TITLE, m_SubReport.GetTitleValue());
    AddViewField(*this, new CScrShowIfButton(&m_SubReport, this));
    AddText(*this, IDC_NAME, m_SubReport.GetNameValue());
    AddText(*this, IDC_FORMULA, m_SubReport.GetFormulaValue());
    AddText(*this, IDC_UNITS, m_SubReport.GetUnitsValue());
    AddDecimals(*this, IDC_DECIMALS, m_SubReport.GetDecimalsValue());
    // Each limit takes three consecutive control ids: its check box, value and text. For k = 2
    // these are IDC_LIMIT_ON + 6, + 7 and + 8, so the resource ids must keep this spacing.
    for (int k = 0; k < 4; ++k) {
        const UINT nID = IDC_LIMIT_ON + 3u * UINT(k);
        auto* pOn = AddViewField(*this, new CZVCheckField(nID, m_SubReport.GetLimitOnValue(k)));
        auto* pValue =
            AddViewField(*this, new CZVNumericEditField<double>(nID + 1, m_SubReport.GetLimitValue(k), 10, 4));
        pValue->SetLimits(-kSubReportLimit, kSubReportLimit);
        auto* pText = AddText(*this, nID + 2, m_SubReport.GetLimitTextValue(k));
        // The value and the text can be edited only while the limit's box is checked.
        pOn->EnableWhenChecked(pValue);
        pOn->EnableWhenChecked(pText);
    }
}

CScrSummarySubRptEdit::~CScrSummarySubRptEdit() = default;

// Checks the title, the name and the formula in that order and reports the first of the three that
// fails; the dialog then stays open.
bool CScrSummarySubRptEdit::OnOKProcessing()
{
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    if (m_SubReport.GetTitle().IsEmpty()) {
        LogPostErrorId(IDS_NO_TITLE, this);
        return false;
    }
    if (m_SubReport.GetName().IsEmpty()) {
        LogPostErrorId(IDS_NO_NAME, this);
        return false;
    }
    // The formula is checked against the variables the sub-report can see. CheckFormula reports
    // through the text alone, so an empty text means that it found nothing wrong.
    CSymExpressionContextScrFormula context(m_SubReport.GetInstrumentKind(), m_SubReport.GetVariables(), m_pRegistry,
                                            nullptr);
    CStr errors;
    m_SubReport.CheckFormula(context, errors);
    if (errors.IsEmpty())
        return true;
    LogPostError(CStr(IDS_FORMULA_ERRORS) + errors, this);
    return false;
}

// ---- summary -----------------------------------------------------------------------------------------

CScrSummaryListBox::CScrSummaryListBox(CScrRptSummaryEdit& dialog, CScrRptSummary&, UINT nID)
    : CZVFancyListCtrl(&dialog, nID), m_Dialog(dialog), m_nID(nID)
{
}

// Moves the selected entry on an up or down key and returns 1 only if it moved. The list number is
// the distance of the control id from IDC_VARIABLES, so the ids of the two lists must be
// consecutive.
LRESULT CScrSummaryListBox::MoveEntry(WPARAM nKey, LPARAM)
{
    if (m_nID != CScrRptSummaryEdit::IDC_VARIABLES && m_nID != CScrRptSummaryEdit::IDC_SUB_REPORTS)
        return 0;
    if (nKey != VK_UP && nKey != VK_DOWN)
        return 0;
    return m_Dialog.Move(int(m_nID - CScrRptSummaryEdit::IDC_VARIABLES), nKey == VK_UP) ? 1 : 0;
}

CScrRptSummaryEdit::CScrRptSummaryEdit(CWnd* pParent, int nInstrumentKind, CScrRptSummary& summary,
                                       CScrRecordDataRegistry* pRegistry)
    : CMessageFormDlg(pParent, IDD), m_nKind(nInstrumentKind), m_Summary(summary), m_pRegistry(pRegistry)
{
    AddText(*this, IDC_NAME, m_Summary.GetNameValue());
    // The position in this array is the button's index in m_pButtons, which UpdateButtons uses as
    // a plain number: 1 edit, 2 copy, 3 delete, 5 up, 6 down. Each id belongs to the variables'
    // button, and the next id to the sub-reports' one.
    static constexpr UINT kFirst[7] = {IDC_ADD, IDC_EDIT, IDC_COPY, IDC_DELETE, IDC_DELETE_ALL, IDC_UP, IDC_DOWN};
    for (int i = 0; i < 2; ++i) {
        m_pLists[i] = std::make_unique<CScrSummaryListBox>(*this, m_Summary, IDC_VARIABLES + UINT(i));
        // A double click arrives in OnButton with the list's own id and opens the selected entry.
        m_pLists[i]->GetListField()->AddHandler<EVT_DBLCLK>(this, &CScrRptSummaryEdit::OnButton);
        m_pLists[i]->GetListField()->AddHandler<EVT_SELCHANGE>(this, &CScrRptSummaryEdit::OnSelect);
        for (int b = 0; b < 7; ++b) {
            m_pButtons[i][b] = AddViewField(*this, new CZVButtonField(kFirst[b] + UINT(i)));
            m_pButtons[i][b]->AddHandler<EVT_CLICK>(this, &CScrRptSummaryEdit::OnButton);
        }
    }
}

CScrRptSummaryEdit::~CScrRptSummaryEdit() = default;

// The lists are filled only after the base class has attached the fields. The second call keeps
// the selection that the first one made in the variables' list.
bool CScrRptSummaryEdit::AttachFields()
{
    const bool result = CMessageFormDlg::AttachFields();
    FillLists(0, 0);
    FillLists(1, 0);
    return result;
}

WORD CScrRptSummaryEdit::GetCount(int nList) const
{
    return WORD(nList == 0 ? m_Summary.GetVariables().size() : m_Summary.GetSubReports().size());
}

WORD CScrRptSummaryEdit::GetSelected(int nList) const
{
    const int nSel = m_pLists[nList]->GetListField()->GetSelection();
    return nSel < 0 ? kNone : WORD(nSel);
}

// Rebuilds both lists from the summary, selects row nSelect in nList and keeps the other list's
// selection. Every change to the entries ends here, so the rows and the button states stay in step
// with the vectors.
void CScrRptSummaryEdit::FillLists(int nList, int nSelect)
{
    // Read before the lists are cleared, because clearing removes the rows it refers to.
    const int nOther = GetSelected(1 - nList);
    for (int i = 0; i < 2; ++i) {
        CScrSummaryListBox& list = *m_pLists[i];
        list.ClearItems();
        const WORD n = GetCount(i);
        for (WORD e = 0; e < n; ++e)
            list.InsertItem(e, i == 0 ? m_Summary.GetVariables()[e]->GetName() : m_Summary.GetSubReports()[e]->GetTitle(),
                            0, false, RGB(0, 0, 0));
        // One blank row follows the entries. It makes row n selectable, which is how Add is told
        // to append, and gives an empty list something to select.
        list.InsertItem(n, CStr(), 0, false, RGB(0, 0, 0));
        const int nSel = i == nList ? nSelect : nOther;
        if (nSel != kNone)
            list.GetListField()->SetSelection(nSel, true);
    }
    UpdateButtons();
}

// Edit, copy and delete need a real entry, so they are off on the blank row and without a
// selection. Add and delete-all are left as they are.
void CScrRptSummaryEdit::UpdateButtons()
{
    for (int i = 0; i < 2; ++i) {
        const WORD s = GetSelected(i);
        const WORD n = GetCount(i);
        const bool bEntry = s < n;
        m_pButtons[i][1]->Enable(bEntry);
        m_pButtons[i][2]->Enable(bEntry);
        m_pButtons[i][3]->Enable(bEntry);
        m_pButtons[i][5]->Enable(s > 0 && n > 1 && s < n);
        // The sum is computed as int, so no selection gives 65536 and fails the test; it does not
        // wrap to 0. With three entries, down is enabled for rows 0 and 1, up for rows 1 and 2.
        m_pButtons[i][6]->Enable(n > 1 && s + 1 < n);
    }
}

int CScrRptSummaryEdit::OnSelect(zEvent*)
{
    UpdateButtons();
    return 1;
}

// Handles the buttons of both lists and the double clicks in the lists. Returns 0 for a null event
// or an unknown id, and 1 otherwise, even if the action changed nothing.
int CScrRptSummaryEdit::OnButton(zEvent* pEvent)
{
    if (pEvent == nullptr)
        return 0;
    const UINT nID = UINT(pEvent->id);
    if (nID == IDC_VARIABLES || nID == IDC_SUB_REPORTS) {
        EditSelected(int(nID - IDC_VARIABLES));
        return 1;
    }
    // The offset from the group's first id is even for the variables and odd for the sub-reports.
    // IDC_COPY + 1 gives list 1, and taking that 1 off again leaves IDC_COPY for the switch. New
    // button ids must therefore come in pairs at an even distance from IDC_ADD or IDC_UP.
    const int nList = nID >= IDC_UP ? int(nID - IDC_UP) % 2 : int(nID - IDC_ADD) % 2;
    switch (nID - UINT(nList)) {
    case IDC_ADD: Add(nList); break;
    case IDC_EDIT: EditSelected(nList); break;
    case IDC_COPY: CopySelected(nList); break;
    case IDC_DELETE: DeleteSelected(nList); break;
    case IDC_DELETE_ALL: DeleteAll(nList); break;
    case IDC_UP: Move(nList, true); break;
    case IDC_DOWN: Move(nList, false); break;
    default: return 0;
    }
    return 1;
}

// Lets the user fill in a new entry and inserts it before the selected one. The entry joins the
// summary only after its dialog was accepted; until then the local pointer owns it and deletes it
// on return.
void CScrRptSummaryEdit::Add(int nList)
{
    const WORD s = GetSelected(nList);
    const WORD n = GetCount(nList);
    // The blank row and no selection both give n, so the entry goes to the end.
    const WORD p = s < n ? s : n;
    if (nList == 0) {
        std::unique_ptr<CScrRptSummaryVar> pNew = m_Summary.NewVariable();
        if (!pNew->Edit(this, m_pRegistry))
            return;
        m_Summary.GetVariables().insert(m_Summary.GetVariables().begin() + p, std::move(pNew));
    } else {
        std::unique_ptr<CScrSummarySubRpt> pNew = m_Summary.NewSubReport();
        if (!pNew->Edit(this, m_pRegistry))
            return;
        m_Summary.GetSubReports().insert(m_Summary.GetSubReports().begin() + p, std::move(pNew));
    }
    // Selects the row after the new entry. With three entries and the blank row 3 selected, the
    // new one becomes entry 3 and the selection moves to the blank row 4, so entries added one
    // after another keep their order.
    FillLists(nList, p + 1);
}

void CScrRptSummaryEdit::EditSelected(int nList)
{
    const WORD s = GetSelected(nList);
    if (s >= GetCount(nList))
        return;
    const bool bOk = nList == 0 ? m_Summary.GetVariables()[s]->Edit(this, m_pRegistry)
                                : m_Summary.GetSubReports()[s]->Edit(this, m_pRegistry);
    // The row may show a changed name or title, so the lists are refilled after an accepted edit.
    if (bOk)
        FillLists(nList, s);
}

void CScrRptSummaryEdit::CopySelected(int nList)
{
    const WORD s = GetSelected(nList);
    if (s >= GetCount(nList))
        return;
    if (nList == 0) {
        auto& entries = m_Summary.GetVariables();
        // The copy is made before insert shifts the vector, and it lands right behind its
        // original. It keeps the same name, which FindDuplicates reports on OK unless it is
        // changed.
        entries.insert(entries.begin() + s + 1, entries[s]->Copy());
    } else {
        auto& entries = m_Summary.GetSubReports();
        entries.insert(entries.begin() + s + 1, entries[s]->Copy());
    }
    FillLists(nList, s + 1);
}

void CScrRptSummaryEdit::DeleteSelected(int nList)
{
    const WORD s = GetSelected(nList);
    if (s >= GetCount(nList))
        return;
    if (nList == 0)
        m_Summary.GetVariables().erase(m_Summary.GetVariables().begin() + s);
    else
        m_Summary.GetSubReports().erase(m_Summary.GetSubReports().begin() + s);
    // The selection stays on the same row, now the entry that followed, or the blank row if the
    // last entry was deleted.
    FillLists(nList, s);
}

void CScrRptSummaryEdit::DeleteAll(int nList)
{
    // The question comes before the test for an empty list, so it is asked then too. Any answer
    // but yes leaves the list as it is.
    if (LogAskYesNoDefaultNoId(IDS_DELETE_ALL, this) != LOG_ANSWER_YES || GetCount(nList) == 0)
        return;
    if (nList == 0)
        m_Summary.GetVariables().clear();
    else
        m_Summary.GetSubReports().clear();
    FillLists(nList, 0);
}

// Swaps the selected entry with its neighbour and lets the selection follow it, so that repeated
// moves carry the same entry on. Returns false when there is no neighbour in that direction; the
// test matches the one in UpdateButtons, since a key press does not pass through the buttons.
bool CScrRptSummaryEdit::Move(int nList, bool bUp)
{
    const WORD s = GetSelected(nList);
    const WORD n = GetCount(nList);
    if (bUp ? !(s > 0 && n > 1 && s < n) : !(n > 1 && s + 1 < n))
        return false;
    const WORD other = bUp ? WORD(s - 1) : WORD(s + 1);
    // Only the owning pointers change places; the entries themselves stay where they are in
    // memory.
    if (nList == 0)
        std::swap(m_Summary.GetVariables()[s], m_Summary.GetVariables()[other]);
    else
        std::swap(m_Summary.GetSubReports()[s], m_Summary.GetSubReports()[other]);
    FillLists(nList, other);
    return true;
}

// Lists the entries that share a key: nWhich 0 compares variable names, 1 variable labels, 2
// sub-report titles and 3 sub-report names. The result is empty if all keys differ. Empty keys are
// compared like others, so two blank ones count as duplicates.
CStr CScrRptSummaryEdit::FindDuplicates(int nWhich) const
{
    std::multimap<CStr, CStr> pairs;
    if (nWhich < 2) {
        for (const auto& p : m_Summary.GetVariables())
            pairs.emplace(nWhich == 0 ? p->GetName() : p->GetLabel(), p->GetName());
    } else {
        for (const auto& p : m_Summary.GetSubReports())
            pairs.emplace(nWhich == 2 ? p->GetTitle() : p->GetName(), p->GetTitle());
    }
    CStr text;
    // Each entry of a shared key gets a line of its own, in key order. For variables named A, B, A
    // the text has two lines A and then an empty line. Variables are listed by name and
    // sub-reports by title, whichever key was compared.
    for (const auto& [key, label] : pairs) {
        if (pairs.count(key) < 2)
            continue;
        text += label;
        text += u"\r\n";
    }
    if (!text.IsEmpty())
        text += u"\r\n";
    return text;
}

// Shared variable names and formula errors keep the dialog open. Shared labels, titles and
// sub-report names give only a warning, after which OK goes through.
bool CScrRptSummaryEdit::OnOKProcessing()
{
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    CStr duplicates[4];
    // The heading strings must follow IDS_FIRST_DUPLICATES in the same order as the values of
    // nWhich.
    for (int k = 0; k < 4; ++k) {
        duplicates[k] = FindDuplicates(k);
        if (!duplicates[k].IsEmpty())
            duplicates[k] = CStr(UINT(IDS_FIRST_DUPLICATES + UINT(k))) + u"\r\n" + duplicates[k];
    }
    // One context serves all sub-reports, and their errors collect in one text. They are checked
    // again here because the variables may have changed since a formula was accepted in its own
    // dialog.
    CSymExpressionContextScrFormula context(m_nKind, m_Summary.GetVariables(), m_pRegistry, nullptr);
    CStr formulas;
    for (const auto& pSub : m_Summary.GetSubReports())
        pSub->CheckFormula(context, formulas);
    if (duplicates[0].IsEmpty() && formulas.IsEmpty()) {
        CStr warnings = duplicates[1] + duplicates[2] + duplicates[3];
        if (!warnings.IsEmpty()) {
            warnings += u"\r\n";
            warnings += CStr(IDS_ONLY_WARNING);
            CZVPostErrorDlg warning(this, warnings, false, false);
            warning.RunModal();
        }
        return true;
    }
    if (!duplicates[0].IsEmpty())
        duplicates[0] = CStr(IDS_UNIQUE_NAMES) + duplicates[0];
    if (!formulas.IsEmpty())
        formulas = CStr(IDS_FORMULA_ERRORS) + formulas;
    m_Errors = duplicates[0] + formulas;
    // The error list is modeless, so it can stay open while the summary is corrected. If its
    // window cannot be made, the object is deleted here; otherwise its handle is kept.
    auto* pErrors = new CZVPostErrorDlg(nullptr, m_Errors, true, false);
    if (pErrors->CreateModeless(nullptr))
        m_hErrors = pErrors->GetSafeHwnd();
    else
        delete pErrors;
    return false;
}

// ---- live view ---------------------------------------------------------------------------------------

CScrSummarySubRptView::CScrSummarySubRptView(CWnd* pParent, CWnd* pPane, const CRect& rect,
                                             CScrSummarySubRpt& subReport, CScrRecordDataRegistry* pRegistry,
                                             CScrCollectedData* pData)
    : CZVDrawView(pPane != nullptr ? pPane : pParent, rect, RGB(255, 255, 255)),
      m_pModel(std::make_unique<CReportModel>()), m_pPane(pPane),
      m_SubReport(subReport), m_pRegistry(pRegistry), m_pData(pData)
{
    m_pModel->SetTitle(CStr(u"SVT 1-D Stat Report Model"));
    m_pPage = &m_pModel->AddPage(m_SubReport.GetTitle());
    m_pResults = m_SubReport.MakeResultsTable(m_pPage, nullptr, *m_pModel);
    m_pResults->SetItemBit3(false);
    m_pWin = std::make_unique<CReportTypeWin>(kSummaryBodyMode);
    CRect client;
    GetClientRect(&client);
    m_pWin->Create(m_SubReport.GetTitle(), client, this);
    m_pWin->Link(m_pPage);
    // Registered only after the table and the window are built, since a notice makes use of both.
    // The flag tells CloseView that there is something to remove.
    if (m_pData != nullptr) {
        m_pData->AddDataNotify(this);
        m_bObserving = true;
    }
    // Fills at once from records that are already there, without waiting for the next notice.
    OnCollectedDataChanged();
}

// CloseView goes first so that no more notices arrive and the window lets go of the page. The
// model goes last because the page belongs to it.
CScrSummarySubRptView::~CScrSummarySubRptView()
{
    CloseView();
    m_pResults.reset();
    m_pWin.reset();
    m_pModel.reset();
}

// Fills the results again and redraws them, but only once some table holds a record; until then
// the table stays as it was made.
void CScrSummarySubRptView::OnCollectedDataChanged()
{
    if (m_pData == nullptr || !m_pResults)
        return;
    bool bAny = false;
    // A summary can draw on several record tables, so all are searched, stopping at the first that
    // has a record.
    for (unsigned t = 0; !bAny && t < unsigned(NScrCollected::kTableCount); ++t)
        bAny = m_pData->GetRecordTable(t).GetRecordCount() != 0;
    if (!bAny)
        return;
    m_SubReport.FillResults(nullptr, m_pResults.get(), nullptr, *m_pModel, false, m_pData, m_pRegistry, CStr(u" "));
    ++m_nFills;
    if (m_pWin && m_pWin->GetSafeHwnd() != nullptr) {
        m_pWin->Link(m_pPage);
        m_pWin->Invalidate();
    }
}

void CScrSummarySubRptView::OnSizeChanged(UINT, int, int)
{
    if (!m_pWin || m_pWin->GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    m_pWin->MoveWindow(client);
    m_pWin->Invalidate();
}

// Fits the view to its pane, then the report window to the view. The second step also runs without
// a pane, where the view keeps its own size.
void CScrSummarySubRptView::ResizeToPane(UINT, int, int)
{
    if (m_pPane != nullptr && m_pPane->GetSafeHwnd() != nullptr) {
        CRect pane;
        m_pPane->GetClientRect(&pane);
        MoveToRect(pane);
    }
    OnSizeChanged(0, 0, 0);
}

// Can be called before the destructor, which calls it again: by then the flag is false and the
// window handle null, so nothing is undone twice.
void CScrSummarySubRptView::CloseView()
{
    if (m_bObserving && m_pData != nullptr)
        m_pData->RemoveDataNotify(this);
    m_bObserving = false;
    if (m_pWin && m_pWin->GetSafeHwnd() != nullptr) {
        m_pWin->Unlink();
        m_pWin->DestroyWindow();
    }
}
