#pragma once
// The dialogs of summary reports and the live view of a sub-report.
//
//   2289  the summary: 1551 name; 2274 variables and 2275 sub-reports
//         (fancy lists: a double-click edits, Ctrl+Up and Ctrl+Down move);
//         per list i: add 2276 + i, edit 2278 + i, copy 2280 + i, delete
//         2284 + i, delete all 2286 + i, up 1528 + i, down 1530 + i
//   2290  a variable: 1550 record set, 2289 name, 2291 label, 2290 shown in
//         the report, 1840 decimals, 2293 / 2294 one or two variables, the
//         one-variable choice (1570, 1578, 1577, 2297; statics 2325 to 2327,
//         1582) and the two-variable choice (1571, 1579 to 1581, 1572,
//         1574, 1575, 2306; statics 2328 to 2332)
//   2291  a sub-report: 2307 title, 2308 show-if, 2312 name, 2309 formula,
//         2310 units, 1840 decimals; per limit k = 2 x bound + set: 2313 +
//         3k switch, 2314 + 3k value, 2315 + 3k verdict text
//
// The dialogs edit their object in place; the objects' Edit pushes a
// snapshot first and restores it when the dialog is cancelled.
#include <memory>

#include "core/Str.h"
#include "platform/Types.h"
#include "servicetest/ScrCollectedData.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVDrawView.h"
#include "ui/ZVFancyList.h"

class CNoviceRpt1DStatSubEditor;
class CNoviceRpt2DStatSubEditor;
class CReportModel;
class CReportParamTable;
class CReportTypeData;
class CReportTypeWin;
class CScrRecordDataRegistry;
class CScrRecordSet;
class CScrRptSummary;
class CScrRptSummaryVar;
class CScrSummarySubRpt;
class CZVButtonField;
class CZVComboBoxField;
class CSubEditor;
struct zEvent;

class CScrRptSummaryVarEdit : public CMessageFormDlg {
public:
    enum : UINT { IDD = 2290, IDC_SET = 1550, IDC_NAME = 2289, IDC_LABEL = 2291, IDC_SHOWN = 2290,
                  IDC_DECIMALS = 1840, IDC_KIND_1D = 2293, IDC_KIND_2D = 2294 };
    static constexpr UINT IDS_NO_NAME = 5048;
    static constexpr UINT IDS_BLANK_IN_NAME = 5049;

    CScrRptSummaryVarEdit(CWnd* pParent, int nInstrumentKind, CScrRptSummaryVar& variable,
                          CScrRecordDataRegistry* pRegistry);
    ~CScrRptSummaryVarEdit() override;

    bool AttachFields() override;
    bool OnOKProcessing() override;
    int OnKindChanged(zEvent* pEvent);
    int OnRecordSetChanged(zEvent* pEvent);

private:
    const CScrRecordSet* FindSet() const;

    CScrRptSummaryVar& m_Variable;
    CScrRecordDataRegistry* m_pRegistry;
    int m_nSet = 0;
    CZVComboBoxField* m_pSets = nullptr;
    std::unique_ptr<CNoviceRpt1DStatSubEditor> m_p1D;
    std::unique_ptr<CNoviceRpt2DStatSubEditor> m_p2D;
};

class CScrSummarySubRptEdit : public CMessageFormDlg {
public:
    enum : UINT { IDD = 2291, IDC_TITLE = 2307, IDC_NAME = 2312, IDC_FORMULA = 2309, IDC_UNITS = 2310,
                  IDC_DECIMALS = 1840, IDC_LIMIT_ON = 2313 };
    static constexpr UINT IDS_NO_NAME = 5056;
    static constexpr UINT IDS_NO_TITLE = 5058;
    static constexpr UINT IDS_FORMULA_ERRORS = 5050;

    CScrSummarySubRptEdit(CWnd* pParent, int nInstrumentKind, CScrSummarySubRpt& subReport,
                          CScrRecordDataRegistry* pRegistry);
    ~CScrSummarySubRptEdit() override;

    bool OnOKProcessing() override;

private:
    CScrSummarySubRpt& m_SubReport;
    CScrRecordDataRegistry* m_pRegistry;
};

class CScrRptSummaryEdit;

// One of the summary dialog's two lists: Ctrl+Up and Ctrl+Down move the
// selected entry.
class CScrSummaryListBox : public CZVFancyListCtrl {
public:
    CScrSummaryListBox(CScrRptSummaryEdit& dialog, CScrRptSummary& summary, UINT nID);
    LRESULT MoveEntry(WPARAM nKey, LPARAM nIndex) override;

private:
    CScrRptSummaryEdit& m_Dialog;
    UINT m_nID;
};

class CScrRptSummaryEdit : public CMessageFormDlg {
public:
    enum : UINT { IDD = 2289, IDC_NAME = 1551, IDC_VARIABLES = 2274, IDC_SUB_REPORTS = 2275, IDC_ADD = 2276,
                  IDC_EDIT = 2278, IDC_COPY = 2280, IDC_DELETE = 2284, IDC_DELETE_ALL = 2286, IDC_UP = 1528,
                  IDC_DOWN = 1530 };
    static constexpr UINT IDS_DELETE_ALL = 4718;
    static constexpr UINT IDS_FORMULA_ERRORS = 5050;
    static constexpr UINT IDS_UNIQUE_NAMES = 5059;
    static constexpr UINT IDS_FIRST_DUPLICATES = 5060;
    static constexpr UINT IDS_ONLY_WARNING = 5079;

    CScrRptSummaryEdit(CWnd* pParent, int nInstrumentKind, CScrRptSummary& summary,
                       CScrRecordDataRegistry* pRegistry);
    ~CScrRptSummaryEdit() override;

    bool AttachFields() override;
    bool OnOKProcessing() override;

    // Refills both lists and selects the position in list i (0 variables,
    // 1 sub-reports).
    void FillLists(int nList, int nSelect);
    void UpdateButtons();
    // The selection of list i (no selection: 65535).
    WORD GetSelected(int nList) const;
    WORD GetCount(int nList) const;
    // Moves the selected entry of list i up or down; false when it stays.
    bool Move(int nList, bool bUp);
    // The labels of every key that occurs more than once, each followed by
    // "\r\n", and one more "\r\n" after them (which: 0 variable names,
    // 1 variable labels, 2 sub-report titles, 3 sub-report names).
    CStr FindDuplicates(int nWhich) const;
    // The error window the last refused OK left open (it closes itself),
    // and its text.
    HWND GetErrorWindow() const { return m_hErrors; }
    const CStr& GetErrorText() const { return m_Errors; }

private:
    int OnButton(zEvent* pEvent);
    int OnSelect(zEvent* pEvent);
    void Add(int nList);
    void EditSelected(int nList);
    void CopySelected(int nList);
    void DeleteSelected(int nList);
    void DeleteAll(int nList);

    int m_nKind;
    CScrRptSummary& m_Summary;
    CScrRecordDataRegistry* m_pRegistry;
    std::unique_ptr<CScrSummaryListBox> m_pLists[2];
    CZVButtonField* m_pButtons[2][7] = {};
    HWND m_hErrors = nullptr;
    CStr m_Errors;
};

// The live view of a sub-report in a service test's run page: a report
// window over a private one-page model whose result table the sub-report
// fills again after every packet while any record table holds records.
class CScrSummarySubRptView : public CZVDrawView, public CScrCollDataNotify {
public:
    CScrSummarySubRptView(CWnd* pParent, CWnd* pPane, const CRect& rect, CScrSummarySubRpt& subReport,
                          CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData);
    ~CScrSummarySubRptView() override;

    void OnCollectedDataChanged() override;
    void ResizeToPane(UINT nType = 0, int cx = 0, int cy = 0);
    // Stops following the recorded data and destroys the report window.
    void CloseView();

    CReportModel& GetModel() const { return *m_pModel; }
    CReportTypeData* GetPage() const { return m_pPage; }
    CReportTypeWin* GetReportWindow() const { return m_pWin.get(); }
    int GetFillCount() const { return m_nFills; }
    void Draw(CDC*) override {}
    void OnSizeChanged(UINT nType, int cx, int cy) override;

private:
    std::unique_ptr<CReportModel> m_pModel;
    CReportTypeData* m_pPage = nullptr;
    std::unique_ptr<CReportParamTable> m_pResults;
    std::unique_ptr<CReportTypeWin> m_pWin;
    CWnd* m_pPane;
    CScrSummarySubRpt& m_SubReport;
    CScrRecordDataRegistry* m_pRegistry;
    CScrCollectedData* m_pData;
    bool m_bObserving = false;
    int m_nFills = 0;
};
