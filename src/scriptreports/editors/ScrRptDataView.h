#pragma once
// The entry-list view of one report in a service test's run window and
// the live view of the sample log.
//
// The run window asks the report's view whether it has entries, lets it
// fill the entry list (a data report's items, a log report's one entry),
// shows the selected entry's live view in its pane (the item views over
// the report's record table, the log view), passes resizes on and closes
// the entry view before the view goes.
#include <memory>

#include "sample/SampleLog.h"
#include "ui/ZVDrawView.h"

class CListBox;
class CReportColumnTable;
class CReportModel;
class CReportTypeData;
class CReportTypeWin;
class CScrCollectedData;
class CScrRecordDataRegistry;
class CScrRpt;
class CScrRptData;
class CScrRptLog;
class CScrRptSummary;

// A report's view without entries.
class CScrRptView : public CZVDrawView {
public:
    CScrRptView(CWnd* pParent, const CRect& rect);
    ~CScrRptView() override;

    virtual bool HasEntries() { return false; }
    // Adds the entries' titles to the list, selects `nSelect`; the count.
    virtual int FillEntryList(CListBox* pList, int nSelect);
    virtual void ShowEntry(CListBox* pList, CWnd* pPane);
    virtual void CloseEntryView() {}
    virtual void ResizeEntryView(UINT nType, int cx, int cy);

    void Draw(CDC*) override {}
};

class CScrRptDataView : public CScrRptView {
public:
    CScrRptDataView(CWnd* pParent, const CRect& rect, CScrRptLog& report, CScrRecordDataRegistry* pRegistry,
                    CScrCollectedData* pData, CSampleLog* pLog);
    CScrRptDataView(CWnd* pParent, const CRect& rect, CScrRptData& report, CScrRecordDataRegistry* pRegistry,
                    CScrCollectedData* pData, CSampleLog* pLog);
    // A summary's entries are its sub-reports.
    CScrRptDataView(CWnd* pParent, const CRect& rect, CScrRptSummary& report, CScrRecordDataRegistry* pRegistry,
                    CScrCollectedData* pData, CSampleLog* pLog);
    ~CScrRptDataView() override;

    bool HasEntries() override { return true; }
    int FillEntryList(CListBox* pList, int nSelect) override;
    // A data report: the selected item's view over the report's record
    // table (a set the registry lacks keeps the current view). A log
    // report: the log view. A summary: the selected sub-report's view,
    // once a variable names a set of the registry (none keeps the shown
    // view).
    void ShowEntry(CListBox* pList, CWnd* pPane) override;
    void CloseEntryView() override;
    void ResizeEntryView(UINT nType, int cx, int cy) override;

    CWnd* GetEntryView() const { return m_pEntryView; }

private:
    void ShowSubReport(CListBox* pList, CWnd* pPane);

    CScrRptLog* m_pLogReport = nullptr;
    CScrRptData* m_pDataReport = nullptr;
    CScrRptSummary* m_pSummary = nullptr;
    CScrRecordDataRegistry* m_pRegistry;
    CScrCollectedData* m_pData;
    CSampleLog* m_pLog;
    CWnd* m_pParent;
    CWnd* m_pEntryView = nullptr;
};

// The sample log's table in a report window, refilled at every change of
// the log (nothing while it is empty).
class CScrRptLogView : public CZVDrawView, public CScrSampleLogNotify {
public:
    CScrRptLogView(CWnd* pParent, CWnd* pPane, const CRect& rect, CScrRptLog& report, CSampleLog* pLog);
    ~CScrRptLogView() override;

    void OnSampleLogChanged() override;
    void ResizeToPane(UINT nType = 0, int cx = 0, int cy = 0);
    // Stops observing the log and destroys the report window.
    void CloseView();

    CReportModel& GetModel() { return *m_pModel; }
    CReportColumnTable& GetTable() { return *m_pTable; }
    CReportTypeWin* GetReportWin() { return m_pWin.get(); }
    bool IsObserving() const { return m_bObserving; }
    int GetFillCount() const { return m_nFills; }
    void Draw(CDC*) override {}

private:
    std::unique_ptr<CReportTypeWin> m_pWin;
    std::unique_ptr<CReportModel> m_pModel;
    CWnd* m_pPane;
    CSampleLog* m_pLog;
    CScrRptLog& m_Report;
    CReportTypeData* m_pPage = nullptr;
    std::unique_ptr<CReportColumnTable> m_pTable;
    bool m_bObserving = false;
    int m_nFills = 0;
};
