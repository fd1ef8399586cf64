#pragma once
// CReportSelectDlg (template 1138): the report types a sample produces,
// ticked in check list 1148. One entry per report type of the options'
// list whose option key is on, checked while the options select it; a
// toggle selects or deselects the type's code at once, so Cancel keeps the
// toggles. Read-only, the title becomes string 4063 and the list is
// disabled.
#include "ui/MessageFormDlg.h"

class CReportOptionsBase;
class CZVCheckListBoxField;
struct zEvent;

enum : UINT {
    IDD_REPORT_SELECT = 1138,
    IDC_REPORT_SELECT_LIST = 1148,
    IDS_REPORT_SELECT_READ_ONLY = 4063,
};

class CReportSelectDlg : public CMessageFormDlg {
public:
    CReportSelectDlg(CWnd* pParent, CReportOptionsBase* pOptions, bool bReadOnly);
    ~CReportSelectDlg() override;

    BOOL OnInitDialog() override;
    // The toggle rule: a check that differs from the type's selection
    // selects (checked) or deselects (cleared) its code.
    int OnCheck(zEvent* pEvt);

    CZVCheckListBoxField* GetList() const { return m_pList; }
    bool IsReadOnly() const { return m_bReadOnly; }

private:
    CReportOptionsBase* m_pOptions;
    bool m_bReadOnly;
    CZVCheckListBoxField* m_pList = nullptr;
};

// Runs the dialog over the options (not read-only); 1 when it ended with OK.
int RunReportSelection(CReportOptionsBase& options);
