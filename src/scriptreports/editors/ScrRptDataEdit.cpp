/*
 * Runs the dialog that edits a data report in place: its title, its record set name and its
 * ordered items. The constructor builds the fields and ties them to handlers, AttachFields fills
 * the list, and the handlers that change the items call FillList afterwards, so that row numbers
 * and item indexes stay equal. One blank row follows the items and stands for the position after
 * the last one. The record set name is stored as soon as the combo changes, because the item
 * dialogs are given the set found under it.
 */
#include "scriptreports/editors/ScrRptDataEdit.h"

#include <memory>

#include "core/Event.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptItem.h"
#include "scripts/ScrRecordData.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVListBoxField.h"
#include "ui/ZVTextEditField.h"

namespace {

constexpr int kReportTitleLength = 0x7FFF;

} // namespace

// The data report's dialog (SScrRptWindows::pEditData).
bool EditScrRptData(CScrRptData& report, CWnd* pParent, CScrRecordDataRegistry* pRegistry)
{
    CScrRptDataEdit dlg(report.GetInstrumentKind(), pParent, report, pRegistry);
    return dlg.DoModal() == IDOK;
}

CScrRptDataEdit::CScrRptDataEdit(int nInstrumentKind, CWnd* pParent, CScrRptData& report,
                                 CScrRecordDataRegistry* pRegistry)
    : CMessageFormDlg(pParent, IDD), m_nKind(nInstrumentKind), m_Report(report), m_pRegistry(pRegistry)
{
    AddField(new CZVTextEditField(IDC_TITLE, m_Report.GetTitleValue(), kReportTitleLength,
                                  EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED, 0, 0));
    // The five buttons share OnAdd, which tells them apart by the event's id.
    for (UINT nID : {IDC_ADD_TABLE, IDC_ADD_GRAPH, IDC_ADD_1D_STAT, IDC_ADD_HISTOGRAM, IDC_ADD_2D_STAT}) {
        auto* pButton = new CZVButtonField(nID);
        AddField(pButton);
        pButton->AddHandler<EVT_CLICK>(this, &CScrRptDataEdit::OnAdd);
    }
    // Edit and Delete are kept as members because UpdateButtons enables and disables them.
    m_pEdit = new CZVButtonField(IDC_EDIT);
    AddField(m_pEdit);
    m_pEdit->AddHandler<EVT_CLICK>(this, &CScrRptDataEdit::OnEdit);
    m_pDelete = new CZVButtonField(IDC_DELETE);
    AddField(m_pDelete);
    m_pDelete->AddHandler<EVT_CLICK>(this, &CScrRptDataEdit::OnDelete);
    auto* pUp = new CZVButtonField(IDC_UP);
    AddField(pUp);
    pUp->AddHandler<EVT_CLICK>(this, &CScrRptDataEdit::OnUp);
    auto* pDown = new CZVButtonField(IDC_DOWN);
    AddField(pDown);
    pDown->AddHandler<EVT_CLICK>(this, &CScrRptDataEdit::OnDown);

    m_pList = new CZVListBoxField(IDC_ITEMS);
    AddField(m_pList);
    m_pList->AddHandler<EVT_DBLCLK>(this, &CScrRptDataEdit::OnEdit);
    m_pList->AddHandler<EVT_SELCHANGE>(this, &CScrRptDataEdit::OnSelect);

    // The report's own set first when the registry lacks it, then every
    // set of the registry in its order.
    auto* pSets = new CZVComboBoxTypedField<int>(IDC_RECORD_SET, &m_nSet);
    m_pSets = pSets;
    // Combo values count up from 0 in the order of adding. If the report's set A is missing from a
    // registry of B and C, A gets 0, B gets 1 and C gets 2.
    int nValue = 0;
    const CStr& name = m_Report.GetRecordSetName();
    if (m_pRegistry == nullptr || m_pRegistry->FindRecordData(name) == nullptr)
        pSets->AddEntry(name, nValue++);
    // -1 means no match yet, so the first of several sets with the same name wins. Without a match
    // the value falls back to 0, the report's own name added above.
    m_nSet = -1;
    for (WORD i = 0; m_pRegistry != nullptr && i < m_pRegistry->GetCount(); ++i) {
        const CStr& setName = m_pRegistry->GetAt(i)->GetName();
        if (m_nSet < 0 && setName == name)
            m_nSet = nValue;
        pSets->AddEntry(setName, nValue++);
    }
    if (m_nSet < 0)
        m_nSet = 0;
    AddField(pSets);
    pSets->AddHandler<EVT_SELCHANGE>(this, &CScrRptDataEdit::OnRecordSet);
}

CScrRptDataEdit::~CScrRptDataEdit() = default;

bool CScrRptDataEdit::AttachFields()
{
    const bool bResult = CMessageFormDlg::AttachFields();
    FillList(0);
    return bResult;
}

bool CScrRptDataEdit::QueryOK()
{
    if (!CMessageFormDlg::QueryOK())
        return false;
    // The handler ignores its event, so null will do.
    OnRecordSet(nullptr);
    return true;
}

int CScrRptDataEdit::GetSelectedEntry()
{
    const int nSelected = m_pList->GetSelection();
    // No selection counts as the blank end row, so a new item is then appended.
    return nSelected < 0 ? m_Report.GetItemCount() : nSelected;
}

void CScrRptDataEdit::FillList(int nSelect)
{
    m_pList->ResetContent();
    for (WORD i = 0; i < m_Report.GetItemCount(); ++i)
        m_pList->AddString(m_Report.GetItem(i)->GetTitle());
    m_pList->AddString(CStr());
    m_pList->SetSelection(nSelect, true);
    UpdateButtons();
}

void CScrRptDataEdit::UpdateButtons()
{
    const bool bItem = GetSelectedEntry() < m_Report.GetItemCount();
    m_pEdit->Enable(bItem);
    m_pDelete->Enable(bItem);
}

void CScrRptDataEdit::AddItem(short kind)
{
    const int nSelected = GetSelectedEntry();
    std::unique_ptr<CScrRptItem> pItem = CreateScrRptItem(kind, m_nKind);
    if (!pItem)
        return;
    // Null when there is no registry or it lacks the name. The table, graph and histogram dialogs
    // then offer the channels of the instrument kind instead.
    const CScrRecordSet* pSet =
        m_pRegistry != nullptr ? m_pRegistry->FindRecordData(m_Report.GetRecordSetName()) : nullptr;
    if (!pItem->Edit(this, pSet, nullptr))
        return;   // cancelled: the new item goes
    if (!m_Report.InsertItem(pItem, WORD(nSelected)))
        return;
    // The entry that was selected stays selected, now one further down.
    FillList(nSelected + 1);
}

void CScrRptDataEdit::EditSelected()
{
    const int nSelected = GetSelectedEntry();
    CScrRptItem* pItem = m_Report.GetItem(WORD(nSelected));
    if (pItem == nullptr)
        return;
    const CScrRecordSet* pSet =
        m_pRegistry != nullptr ? m_pRegistry->FindRecordData(m_Report.GetRecordSetName()) : nullptr;
    // The title may have changed, so the rows are built again.
    if (pItem->Edit(this, pSet, nullptr))
        FillList(nSelected);
}

int CScrRptDataEdit::OnAdd(zEvent* pEvent)
{
    switch (pEvent->id) {
    case IDC_ADD_TABLE:
        AddItem(CScrRptItem::KIND_TABLE);
        break;
    case IDC_ADD_GRAPH:
        AddItem(CScrRptItem::KIND_GRAPH);
        break;
    case IDC_ADD_1D_STAT:
        AddItem(CScrRptItem::KIND_1D_STAT);
        break;
    case IDC_ADD_HISTOGRAM:
        AddItem(CScrRptItem::KIND_HISTOGRAM);
        break;
    case IDC_ADD_2D_STAT:
        AddItem(CScrRptItem::KIND_2D_STAT);
        break;
    default:
        break;
    }
    return 1;
}

int CScrRptDataEdit::OnEdit(zEvent*)
{
    EditSelected();
    return 1;
}

int CScrRptDataEdit::OnDelete(zEvent*)
{
    const int nSelected = GetSelectedEntry();
    if (nSelected >= m_Report.GetItemCount())
        return 1;
    m_Report.RemoveItem(WORD(nSelected));
    // The next item moves into the freed index and becomes the selected one. After deleting the
    // last of three items, index 2 is the blank row, and Edit and Delete go grey.
    FillList(nSelected);
    return 1;
}

int CScrRptDataEdit::OnUp(zEvent*)
{
    const int nSelected = GetSelectedEntry();
    // Row 0 has nothing above it and the blank row holds no item, so neither moves. The selection
    // follows the item: moving row 2 up selects row 1.
    if (nSelected > 0 && nSelected < m_Report.GetItemCount() && m_Report.SwapItems(WORD(nSelected - 1), WORD(nSelected)))
        FillList(nSelected - 1);
    return 1;
}

int CScrRptDataEdit::OnDown(zEvent*)
{
    const int nSelected = GetSelectedEntry();
    // The test stops the last item and the blank row alike: with three items, row 2 gives 3 < 3,
    // which fails.
    if (nSelected + 1 < m_Report.GetItemCount() && m_Report.SwapItems(WORD(nSelected), WORD(nSelected + 1)))
        FillList(nSelected + 1);
    return 1;
}

int CScrRptDataEdit::OnSelect(zEvent*)
{
    UpdateButtons();
    return 0;
}

int CScrRptDataEdit::OnRecordSet(zEvent*)
{
    // The entry's text goes to the report at once, so the next item added or edited is offered the
    // channels of the new set.
    const int nSelected = m_pSets->GetSelection();
    if (nSelected >= 0)
        m_Report.SetRecordSetName(m_pSets->GetItemText(nSelected));
    return 0;
}
