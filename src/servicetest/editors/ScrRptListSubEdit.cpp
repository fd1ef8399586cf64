/*
 * Lets the user edit a CScrRptList in place through a check list and a row of buttons. Handlers
 * that work on a position get it from InsertPosition; after a change to the list they call
 * RefreshAndSelect and MarkModified, so the entries, the button states and the view's modified
 * flag follow it. When a change is cancelled or refused, both calls are skipped. The list is
 * borrowed and has to outlive this object, since the destructor still uses it.
 */
#include "servicetest/editors/ScrRptListSubEdit.h"

#include <memory>

#include "core/Event.h"
#include "core/Logger.h"
#include "scriptreports/ScrRptList.h"
#include "servicetest/editors/ScrRptListField.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVFormView.h"

CScrRptListSubEdit::CScrRptListSubEdit(int nKind, CZVFormView* pOwner, CScrRptList* pList)
    : CSubEditor(pOwner), m_nKind(nKind), m_pView(pOwner), m_pList(pList)
{
    // Paired with DropSnapshot in the destructor: one push and one drop per object.
    m_pList->PushSnapshot();
    m_pField = new CScrRptListField(m_pList, IDC_SCR_RPT_LIST, true);
    AddField(m_pField);
    m_pField->AddHandler<EVT_SELCHANGE>(this, &CScrRptListSubEdit::OnSelect);
    MakeButton(IDC_SCR_RPT_ADD_DATA, &CScrRptListSubEdit::OnAddData);
    MakeButton(IDC_SCR_RPT_ADD_SUMMARY, &CScrRptListSubEdit::OnAddSummary);
    MakeButton(IDC_SCR_RPT_ADD_LOG, &CScrRptListSubEdit::OnAddLog);
    m_pEdit = MakeButton(IDC_SCR_RPT_EDIT, &CScrRptListSubEdit::OnEdit);
    m_pDelete = MakeButton(IDC_SCR_RPT_DELETE, &CScrRptListSubEdit::OnDelete);
    MakeButton(IDC_SCR_RPT_DELETE_ALL, &CScrRptListSubEdit::OnDeleteAll);
    MakeButton(IDC_SCR_RPT_UP, &CScrRptListSubEdit::OnUp);
    MakeButton(IDC_SCR_RPT_DOWN, &CScrRptListSubEdit::OnDown);
    // Attaching comes after the fields are added, and only when the view already has a window.
    if (m_pView != nullptr && ::IsWindow(m_pView->GetSafeHwnd()))
        m_pView->AttachFields();
    UpdateButtons();
}

CScrRptListSubEdit::~CScrRptListSubEdit() { m_pList->DropSnapshot(); }

bool CScrRptListSubEdit::HasControl(UINT nID) const
{
    return m_pView != nullptr && ::IsWindow(m_pView->GetSafeHwnd()) &&
           m_pView->GetDlgItem(static_cast<int>(nID)) != nullptr;
}

// Without the control no field is made and null comes back, so m_pEdit and m_pDelete may stay
// null; UpdateButtons tests for that.
CZVButtonField* CScrRptListSubEdit::MakeButton(UINT nID, int (CScrRptListSubEdit::*handler)(zEvent*))
{
    if (!HasControl(nID))
        return nullptr;
    auto* pButton = new CZVButtonField(nID);
    AddField(pButton);
    pButton->AddHandler<EVT_CLICK>(this, handler);
    return pButton;
}

// With 3 reports the entries are 0 to 3: selection 1 gives 1, while the end entry 3 and no
// selection (-1) both give 3, one past the last report.
WORD CScrRptListSubEdit::InsertPosition()
{
    const int selected = m_pField->GetSelection();
    return selected >= 0 && selected < m_pList->GetCount() ? WORD(selected) : m_pList->GetCount();
}

void CScrRptListSubEdit::MarkModified()
{
    if (m_pView != nullptr)
        m_pView->SetModified(true);
}

void CScrRptListSubEdit::Refresh() { m_pField->UpdateFromValue(); }

// An entry outside the rebuilt list is not selected; the buttons are updated in either case, since
// another report may now be behind the selection.
void CScrRptListSubEdit::RefreshAndSelect(int nEntry)
{
    m_pField->UpdateFromValue();
    if (nEntry >= 0 && nEntry < m_pField->GetItemCount())
        m_pField->SetSelection(nEntry, true);
    UpdateButtons();
}

void CScrRptListSubEdit::UpdateButtons()
{
    const int selected = m_pField->GetSelection();
    CScrRpt* pReport = selected >= 0 && selected < m_pList->GetCount() ? m_pList->GetAt(WORD(selected)) : nullptr;
    if (m_pEdit != nullptr)
        m_pEdit->Enable(pReport != nullptr && pReport->IsEditable());
    if (m_pDelete != nullptr)
        m_pDelete->Enable(pReport != nullptr);
}

// The unique_ptr holds the new report until the list takes it; a report that is not editable goes
// in without a dialog.
void CScrRptListSubEdit::Add(short code)
{
    std::unique_ptr<CScrRpt> pReport = CreateScrRpt(code, m_nKind);
    if (!pReport)
        return;
    if (pReport->IsEditable() && !pReport->Edit(m_pView, m_pList->GetRegistry()))
        return;   // cancelled: the new report goes
    // Read before the insertion shifts the entries. With entry 1 selected the report goes in at 1,
    // and entry 1, now the new report, is selected again.
    const int selected = m_pField->GetSelection();
    if (!m_pList->InsertAt(pReport, InsertPosition()))
        return;
    RefreshAndSelect(selected >= 0 ? selected : 0);
    MarkModified();
}

int CScrRptListSubEdit::OnAddData(zEvent*)
{
    Add(CScrRpt::KIND_DATA);
    return 1;
}

int CScrRptListSubEdit::OnAddSummary(zEvent*)
{
    Add(CScrRpt::KIND_SUMMARY);
    return 1;
}

int CScrRptListSubEdit::OnAddLog(zEvent*)
{
    Add(CScrRpt::KIND_LOG);
    return 1;
}

int CScrRptListSubEdit::OnEdit(zEvent*)
{
    // The count stands for the end entry or no selection; GetAt is relied on to give null for it,
    // which leads to Add.
    const WORD position = InsertPosition();
    CScrRpt* pReport = m_pList->GetAt(position);
    if (pReport == nullptr) {
        Add(CScrRpt::KIND_DATA);
        return 1;
    }
    if (pReport->IsEditable() && pReport->Edit(m_pView, m_pList->GetRegistry())) {
        RefreshAndSelect(position);
        MarkModified();
    }
    return 1;
}

int CScrRptListSubEdit::OnDelete(zEvent*)
{
    const WORD position = InsertPosition();
    if (position >= m_pList->GetCount())
        return 1;
    m_pList->RemoveAt(position);
    // The next report has moved up into this position. Deleting position 2 of 3 leaves 2 reports,
    // so entry 2 is then the end entry.
    RefreshAndSelect(position);
    MarkModified();
    return 1;
}

int CScrRptListSubEdit::OnDeleteAll(zEvent*)
{
    if (LogAskYesNoDefaultNoId(IDS_SCR_RPT_DELETE_ALL, m_pView) != LOG_ANSWER_YES)
        return 1;
    m_pList->Clear();
    RefreshAndSelect(0);
    MarkModified();
    return 1;
}

int CScrRptListSubEdit::OnUp(zEvent*)
{
    const WORD position = InsertPosition();
    // The count test keeps the end entry from being moved; the selection follows the report.
    if (position < m_pList->GetCount() && m_pList->MoveUp(position)) {
        RefreshAndSelect(position - 1);
        MarkModified();
    }
    return 1;
}

int CScrRptListSubEdit::OnDown(zEvent*)
{
    const WORD position = InsertPosition();
    if (m_pList->MoveDown(position)) {
        RefreshAndSelect(position + 1);
        MarkModified();
    }
    return 1;
}

int CScrRptListSubEdit::OnSelect(zEvent*)
{
    UpdateButtons();
    return 0;
}

void CScrRptListSubEdit::ImportReports(const CScrRptList& other)
{
    const int selected = m_pField->GetSelection();
    m_pList->ImportReports(other, InsertPosition());
    RefreshAndSelect(selected >= 0 ? selected : 0);
    MarkModified();
}
