/*
 * Runs a check list in which each toggle goes straight into the caller's options. The constructor
 * creates and fills the list, OnInitDialog applies the read-only look, and OnCheck passes a
 * changed row to the shared toggle rule. The options must outlive the dialog.
 */
#include "reports/framework/editors/ReportSelectDlg.h"

#include <new>

#include "core/Event.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/editors/ReportCheckList.h"
#include "ui/ZVCheckListBoxField.h"

CReportSelectDlg::CReportSelectDlg(CWnd* pParent, CReportOptionsBase* pOptions, bool bReadOnly)
    : CMessageFormDlg(pParent, IDD_REPORT_SELECT),
      m_pOptions(pOptions),
      m_bReadOnly(bReadOnly)
{
    m_pList = new (std::nothrow) CZVCheckListBoxField(IDC_REPORT_SELECT_LIST);
    // Without the list the dialog still opens, so the other methods test the pointer.
    if (!m_pList)
        return;
    AddField(m_pList);
    m_pList->AddHandler<EVT_CHECK>(this, &CReportSelectDlg::OnCheck, IDC_REPORT_SELECT_LIST);
    FillReportCheckList(*m_pList, *m_pOptions);
}

CReportSelectDlg::~CReportSelectDlg()
{
    if (m_pList)
        m_pList->RemoveHandler<EVT_CHECK>(this, &CReportSelectDlg::OnCheck);
}

BOOL CReportSelectDlg::OnInitDialog()
{
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    if (m_bReadOnly) {
        SetWindowText(CStr(IDS_REPORT_SELECT_READ_ONLY).ToU16String());
        if (m_pList)
            m_pList->Disable();
    }
    return bResult;
}

int CReportSelectDlg::OnCheck(zEvent* pEvt)
{
    // The event's first parameter is the row. The read-only test stands here as well, so an event
    // cannot change the options even if it arrives despite the disabled list.
    if (!m_pList || !pEvt || m_bReadOnly || !ReportTypeOfEntry(*m_pList, *m_pOptions, static_cast<int>(pEvt->param1)))
        return 0;
    ApplyReportCheck(*m_pList, *m_pOptions, static_cast<int>(pEvt->param1));
    return 1;
}

int RunReportSelection(CReportOptionsBase& options)
{
    CReportSelectDlg dlg(nullptr, &options, false);
    return dlg.RunModal() ? 1 : 0;
}

void InstallReportSelectionDialog()
{
    SetReportSelectionDialog(&RunReportSelection);
}
