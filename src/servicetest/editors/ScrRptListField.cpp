/*
 * Shows a script's report list as check boxes and writes each tick straight into the report's
 * output flag, with no separate apply step. Row numbers double as report indexes, so Fill must
 * keep the list's order for OnCheck to reach the right report. The same field serves in a modal
 * dialog, which is installed as a hook of CScrReportOpt.
 */
#include "servicetest/editors/ScrRptListField.h"

#include <new>

#include "core/Event.h"
#include "scriptreports/ScrRptList.h"
#include "servicetest/ScrReportOpt.h"

CScrRptListField::CScrRptListField(CScrRptList* pList, UINT nID, bool bEndEntry)
    : CZVCheckListBoxField(nID), m_pList(pList), m_bEndEntry(bEndEntry)
{
    AddHandler<EVT_CHECK>(this, &CScrRptListField::OnCheck, nID);
    Fill();
}

CScrRptListField::~CScrRptListField() { RemoveHandler<EVT_CHECK>(this, &CScrRptListField::OnCheck); }

void CScrRptListField::Fill()
{
    ResetContent();
    if (m_pList != nullptr) {
        for (WORD i = 0; i < m_pList->GetCount(); ++i) {
            const int index = AddString(m_pList->GetAt(i)->GetTitle());
            MarkItem(index, m_pList->GetAt(i)->IsOutputEnabled());
        }
    }
    if (m_bEndEntry)
        MarkItem(AddString(CStr()), false);
}

bool CScrRptListField::Attach(CZVBaseView* pView)
{
    // Once attached, further calls do nothing; a failed attach is tried again by the next call.
    if (m_bAttached)
        return true;
    m_bAttached = CZVCheckListBoxField::Attach(pView);
    return m_bAttached;
}

void CScrRptListField::UpdateFromValue()
{
    // Without a window there is no selection or scroll position to keep.
    if (GetSafeHwnd() == nullptr) {
        Fill();
        return;
    }
    const int selected = GetSelection();
    const int top = GetTopIndex();
    Fill();
    if (top >= 0 && top < GetItemCount())
        SetTopIndex(top);
    // A selection beyond the refilled list falls back to the first row: with row 5 selected and 3
    // rows left, row 0 is taken.
    if (GetItemCount() > 0)
        SetSelection(selected >= 0 && selected < GetItemCount() ? selected : 0, true);
}

int CScrRptListField::OnCheck(zEvent* pEvt)
{
    if (pEvt == nullptr || m_pList == nullptr)
        return 0;
    const int index = static_cast<int>(pEvt->param1);
    // The range is checked before the cast to WORD, which would turn 65536 into 0 and change the
    // first report.
    CScrRpt* pReport = index >= 0 && index <= 0xFFFF ? m_pList->GetAt(WORD(index)) : nullptr;
    if (pReport == nullptr)
        return 0;   // the end-of-list entry
    pReport->SetOutputEnabled(IsChecked(index));
    return 0;
}

CScrRptListDlg::CScrRptListDlg(CWnd* pParent, CScrRptList* pList) : CMessageFormDlg(pParent, IDD_SCR_REPORT_LIST)
{
    m_pField = new (std::nothrow) CScrRptListField(pList, IDC_SCR_REPORT_LIST, false);
    if (m_pField != nullptr)
        AddField(m_pField);
}

CScrRptListDlg::~CScrRptListDlg() = default;

bool RunScrRptListDialog(CWnd* pParent, CScrRptList& list)
{
    CScrRptListDlg dlg(pParent, &list);
    return dlg.RunModal() != 0;
}

void InstallScrRptListDialog() { CScrReportOpt::SetReportListDialog(&RunScrRptListDialog); }
