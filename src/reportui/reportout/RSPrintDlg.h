#pragma once
// CRSPrintDlg: the print dialog of report views: the installed printers,
// the copies, the list of every report of the model (those selected in the
// frame chosen at the start) with buttons that choose all, none, the
// selected and the shown report, and a print preview. Print without a
// chosen report posts "No reports selected!" and keeps the dialog open.
// No Qt here.
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CRSysView;
class CReportTypeData;

class CRSPrintDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 122;
    enum : UINT {
        IDC_REPORTS = 1008,
        IDC_ALL = 1009,
        IDC_NONE = 1010,
        IDC_SELECTED = 1011,
        IDC_PREVIEW = 1012,
        IDC_SHOWN = 1013,
        IDC_PRINTER = 1139,
        IDC_COPIES = 1154,
    };

    CRSPrintDlg(CRSysView* pView, CWnd* pParent);

    // The reports chosen when the dialog ended with Print, in list order.
    void GetSelectedReports(std::vector<CReportTypeData*>& reports) const;
    const std::u16string& GetPrinterName() const { return m_strPrinter; }
    int GetCopies() const { return m_nCopies; }
    // Whether the dialog ended through its preview button.
    bool WantsPreview() const { return m_bPreview; }

    CListCtrl* GetList() const;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void SelectWhere(bool (*pTest)(CRSysView&, CReportTypeData*));
    bool TakeChoice();

    CRSysView* m_pView;
    std::vector<CReportTypeData*> m_chosen;
    std::u16string m_strPrinter;
    int m_nCopies = 1;
    bool m_bPreview = false;
};
