#include "reports/framework/editors/ReportSelectDlg.h"

#include <new>

#include "core/Event.h"
#include "core/OptionKeys.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportType.h"
#include "ui/ZVCheckListBoxField.h"

CReportSelectDlg::CReportSelectDlg(CWnd* pParent, CReportOptionsBase* pOptions, bool bReadOnly)
    : CMessageFormDlg(pParent, IDD_REPORT_SELECT),
      m_pOptions(pOptions),
      m_bReadOnly(bReadOnly)
{
    m_pList = new (std::nothrow) CZVCheckListBoxField(IDC_REPORT_SELECT_LIST);
    if (!m_pList)
        return;
    AddField(m_pList);
    m_pList->AddHandler<EVT_CHECK>(this, &CReportSelectDlg::OnCheck, IDC_REPORT_SELECT_LIST);
    const CReportListBase& list = m_pOptions->GetReportList();
    for (WORD i = 0; i < list.GetCount(); ++i) {
        const CReportTypeBase* pType = list.GetAt(i);
        if (!pType || (pType->GetOptionKey() != 0 && !IsOptionKeyOn(pType->GetOptionKey())))
            continue;
        m_pList->AddItem(pType->GetTitle(), static_cast<LONG>(i), m_pOptions->IsReportTypeSelected(i));
    }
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
    if (!m_pList || !pEvt || m_bReadOnly)
        return 0;
    const int nIndex = static_cast<int>(pEvt->param1);
    if (nIndex < 0 || nIndex >= m_pList->GetItemCount())
        return 0;
    const LONG nPosition = m_pList->GetItemData(nIndex);
    const CReportListBase& list = m_pOptions->GetReportList();
    if (nPosition < 0 || nPosition >= static_cast<LONG>(list.GetCount()))
        return 0;
    const WORD nPos = static_cast<WORD>(nPosition);
    const CReportTypeBase* pType = list.GetAt(nPos);
    const bool bChecked = m_pList->IsChecked(nIndex);
    if (!pType || bChecked == m_pOptions->IsReportTypeSelected(nPos))
        return 1;
    if (bChecked)
        m_pOptions->SelectReport(pType->GetReportCode());
    else
        m_pOptions->DeselectReport(pType->GetReportCode());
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
