#pragma once
// The live views of the table, graph and histogram items in a run's pane:
// each shows its item over the record table as it grows and rebuilds
// itself from the records at every data notification (nothing while the
// table holds no records). The views delete themselves with their windows.
#include <memory>

#include "scriptreports/ScrRptDataItems.h"
#include "servicetest/ScrCollectedData.h"
#include "ui/ZVDrawView.h"

class CReportColumnTable;
class CReportGraphData;
class CReportGraphWin;
class CReportModel;
class CReportTypeData;
class CReportTypeWin;
class CScrRecordSet;
class CScrRptGraph;
class CScrRptHistogram;
class CScrRptItem;
class CScrRptTable;

class CScrRptTableView : public CZVDrawView, public CScrCollTableDataNotify {
public:
    CScrRptTableView(CWnd* pPane, CScrRptTable& item, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable);
    ~CScrRptTableView() override;

    void OnTableDataChanged() override;
    void ResizeToPane();
    // Detaches from the record table and closes the report window.
    void CloseView();

    CReportModel& GetModel() { return *m_pModel; }
    CReportColumnTable& GetTable() { return *m_pTable; }
    CReportTypeWin* GetReportWin() { return m_pWin.get(); }
    int GetFillCount() const { return m_nFills; }
    void Draw(CDC*) override {}
    void OnSizeChanged(UINT nType, int cx, int cy) override;

private:
    void Fill();

    CWnd* m_pPane;
    CScrRptTable& m_Item;
    const CScrRecordSet* m_pRecordSet;
    CScrCollTableData* m_pRecords;
    std::unique_ptr<CReportModel> m_pModel;
    CReportTypeData* m_pPage = nullptr;
    std::unique_ptr<CReportColumnTable> m_pTable;
    std::unique_ptr<CReportTypeWin> m_pWin;
    bool m_bAttached = false;
    int m_nFills = 0;
};

// The graph and the histogram: one graph item of their own drawn by a
// report graph window.
class CScrRptGraphView : public CZVDrawView, public CScrCollTableDataNotify {
public:
    CScrRptGraphView(CWnd* pPane, CScrRptGraph& item, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable);
    CScrRptGraphView(CWnd* pPane, CScrRptHistogram& item, const CScrRecordSet* pRecordSet,
                     CScrCollTableData* pTable);
    ~CScrRptGraphView() override;

    void OnTableDataChanged() override;
    void ResizeToPane();
    void CloseView();

    CReportModel& GetModel() { return *m_pModel; }
    CReportGraphData& GetGraph() { return *m_pGraph; }
    CReportGraphWin* GetGraphWin() { return m_pWin.get(); }
    int GetFillCount() const { return m_nFills; }
    void Draw(CDC*) override {}
    void OnSizeChanged(UINT nType, int cx, int cy) override;

private:
    void Create(const char16_t* pModelName);
    void Fill();

    CWnd* m_pPane;
    CScrRptGraph* m_pGraphItem = nullptr;
    CScrRptHistogram* m_pHistogramItem = nullptr;
    const CScrRecordSet* m_pRecordSet;
    CScrCollTableData* m_pRecords;
    std::unique_ptr<CReportModel> m_pModel;
    std::unique_ptr<CReportGraphData> m_pGraph;
    std::unique_ptr<CReportGraphWin> m_pWin;
    bool m_bAttached = false;
    int m_nFills = 0;
};

// The view creators of the three kinds, for SetScrRptItemUi.
CWnd* CreateScrRptTableView(CScrRptItem& item, const SScrRptViewPlace& place, const CScrRecordSet* pRecordSet,
                            CScrCollTableData* pTable, CSampleLog* pLog);
CWnd* CreateScrRptGraphView(CScrRptItem& item, const SScrRptViewPlace& place, const CScrRecordSet* pRecordSet,
                            CScrCollTableData* pTable, CSampleLog* pLog);
