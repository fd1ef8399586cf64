#pragma once
// CRSysView: the view of a report frame. A tab per shown report of the
// frame's model, and the report of the chosen tab in a two-pane splitter
// (header above, body below). It prints the reports (through the print
// framework of the window layer, on the default printer or through its print
// dialog, and in a print preview) and writes them to files: the native
// report file, UTF-16 text, ECD text, an Excel workbook and a PDF document.
//
// Reports are handed to printing and export as a list of the reports
// themselves, in output order: two reports of the same title are both
// printed and exported. A listed report the model no longer holds is
// skipped. Pages are drawn by their absolute number against the page counts
// of the print windows, so a preview may ask for them in any order.
//
// Every file goes to a temporary file renamed over the target; one that
// cannot be written is posted as an error naming it, and the old file stays.
// No Qt here.
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/ui/Frame.h"
#include "platform/ui/PrintJob.h"
#include "reportui/RptTabCtrl.h"

class CReportFrame;
class CReportModel;
class CReportTypeData;
class CReportTypeWin;
class CRSysSplitterWnd;
class CWideTextStream;

class CRSysView : public CView, public CRptTabCtrlNotify, public CPrintJobClient {
public:
    using ReportList = std::vector<CReportTypeData*>;

    enum : UINT {
        kTabControlId = 1184274,
        ID_FILE_SAVE_AS = 1000,
        ID_FILE_SAVE = 1002,
        ID_FILE_PRINT = 0xE107,
        ID_FILE_PRINT_DIRECT = 0xE108,
        ID_FILE_PRINT_PREVIEW = 0xE109,
    };
    // Tab state: the single "No Selection" tab, or report tabs.
    enum ETabState : int { kNoSelection = 0, kReportTabs = 1 };

    explicit CRSysView(CReportFrame* pFrame);
    ~CRSysView() override;

    BOOL CreateView(CWnd* pParent, const RECT& rect, UINT nId);
    CReportFrame* GetFrame() const { return m_pFrame; }
    CReportModel* GetModel() const;

    // ---- the window part -----------------------------------------------------------------
    void ShowNoSelection();
    void AddReport(CReportTypeData* pReport);
    void ActivateReport(CReportTypeData* pReport);
    void ShowReport(CReportTypeData* pReport);
    void ShowSelectedReports();
    bool IsCurrentReport(const CReportTypeData* pReport) const;
    void ListReports(ReportList& list) const;
    void OnTabSelChange() override;
    int GetTabState() const { return m_nTabState; }
    CRptTabCtrl& GetTabCtrl() { return m_tab; }
    CRSysSplitterWnd* GetSplitter() const { return m_pSplitter.get(); }
    // Whether the model holds the report.
    bool HasReport(const CReportTypeData* pReport) const;

    // ---- printing --------------------------------------------------------------------------
    // The print dialog, then a print run; nothing while a run is under way.
    void Print();
    // Every report on the default printer, without a dialog.
    void PrintToDefaultPrinter();
    // A print run of the reports; the result of the print framework.
    int PrintReports(const ReportList& reports);
    // Lays every report of the print list out for the device; the total
    // page count (the print windows stay for the caller).
    int CountPages(CDC* pDC);
    void PrintPreview();
    bool IsPrintUnderWay() const { return m_bUnderWay; }
    bool IsDirect() const { return m_bDirect; }
    const ReportList& GetPrintList() const { return m_printList; }
    int GetPrintWindowCount() const { return static_cast<int>(m_printWindows.size()); }

    BOOL OnPreparePrinting(CPrintInfo& info) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo& info) override;
    void OnPrint(CDC* pDC, CPrintInfo& info) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo& info) override;

    // ---- export ----------------------------------------------------------------------------
    // Whether the user may write reports to files (not a logged-on user
    // without access in the secured mode).
    static bool IsSaveAsAllowed();
    void OnFileSaveAs();
    // Writes the model by the target's extension (any case); false when
    // nothing was written (the reason is posted).
    bool SaveReports(const CFileSpec& target);
    bool ExportText(const CStr& path, const ReportList& reports);
    bool ExportECD(const CStr& path, const ReportList& reports);
    bool ExportXLS(const CStr& path, const ReportList& reports);
    bool ExportPDF(const CStr& path, const ReportList& reports);
    void SetPrintList(const ReportList& reports);
    bool IsSaveAsInProgress() const { return m_bSaveAs; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    // The keys that scroll a report stop here on their way up from the
    // tabs and panes: the pane scrolls itself, and the tab strip hands them
    // to the report system window; no window scrolls twice.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDraw(CDC* pDC) override;

private:
    struct PrintWindow {
        std::unique_ptr<CReportTypeWin> pWindow;
        int nFirstPage = 0;
        int nPageCount = 0;
    };
    // Report windows of mode 2 for the listed reports laid out for the
    // device's page; the total page count.
    int LayOutPrintWindows(CDC* pDC, const CRect& page, const char16_t* title);
    void ReleasePrintWindows();
    // Draws a page by its number from 0 across all print windows.
    bool DrawAbsolutePage(CDC* pDC, int nPage);
    // Writes a page by its number from 0 across all print windows as text.
    bool WriteAbsolutePageText(CWideTextStream& stream, int nPage);
    void MakeSplitter(CReportTypeData* pReport);
    bool WriteWholeFile(const CStr& path, const std::string& bytes);

    CReportFrame* m_pFrame;
    CRptTabCtrl m_tab;
    std::unique_ptr<CRSysSplitterWnd> m_pSplitter;
    int m_nTabState = kNoSelection;

    ReportList m_printList;
    std::vector<PrintWindow> m_printWindows;
    int m_nPageCounter = 0;
    bool m_bUnderWay = false;
    bool m_bDirect = false;
    bool m_bSaveAs = false;
};
