#pragma once
// The live views of the statistics items in a service test's run page: a
// drawn view holding a report window over a private one-page report model
// whose result table the item fills again from every record each time
// records arrive.
#include <cstdint>
#include <memory>

#include "core/Str.h"
#include "servicetest/ScrCollectedData.h"
#include "ui/ZVDrawView.h"

class CReportModel;
class CReportParamTable;
class CReportTypeData;
class CReportTypeWin;
class CScrRecordSet;
class CScrRpt1DStat;
class CScrRpt2DStat;

class CScrStatViewBase : public CZVDrawView, public CScrCollTableDataNotify {
public:
    ~CScrStatViewBase() override;

    // Rebuilds the rows from every record (nothing while there are none)
    // and redraws the report window.
    void Refresh();
    void OnTableDataChanged() override { Refresh(); }
    // The table and the report window take the pane's client rectangle.
    void ResizeToPane(UINT nType = 0, int cx = 0, int cy = 0);
    // Stops following the record table and destroys the report window.
    void CloseView();

    CReportTypeWin* GetReportWindow() const { return m_pWin.get(); }
    CReportModel& GetModel() const { return *m_pModel; }
    CReportTypeData* GetPage() const { return m_pPage; }

    void Draw(CDC* pDC) override;
    void OnSizeChanged(UINT nType, int cx, int cy) override;

protected:
    CScrStatViewBase(CWnd* pPane, const CRect& rect, const CStr& modelTitle, const CStr& title,
                     const CScrRecordSet* pRecordSet, CScrCollTableData* pTable);
    // Makes the result table on the page, attaches and refreshes once; called
    // by the derived constructors.
    void Start();
    virtual std::unique_ptr<CReportParamTable> MakeTable(CReportTypeData* pPage, CReportModel& model) const = 0;
    virtual void Fill(CReportParamTable& table, CReportModel& model, const CScrRecordSet* pRecordSet,
                      CScrCollTableData* pTable) const = 0;

private:
    void PlaceToClient();

    std::unique_ptr<CReportModel> m_pModel;
    CReportTypeData* m_pPage = nullptr;
    std::unique_ptr<CReportParamTable> m_pResults;
    std::unique_ptr<CReportTypeWin> m_pWin;
    CWnd* m_pPane;
    const CScrRecordSet* m_pRecordSet;
    CScrCollTableData* m_pTable;
    bool m_bAttached = false;
    CStr m_Title;
};

class CScrRpt1DStatView : public CScrStatViewBase {
public:
    CScrRpt1DStatView(CScrRpt1DStat& item, CWnd* pPane, const CRect& rect, const CScrRecordSet* pRecordSet,
                      CScrCollTableData* pTable);

protected:
    std::unique_ptr<CReportParamTable> MakeTable(CReportTypeData* pPage, CReportModel& model) const override;
    void Fill(CReportParamTable& table, CReportModel& model, const CScrRecordSet* pRecordSet,
              CScrCollTableData* pTable) const override;

private:
    CScrRpt1DStat& m_Item;
};

class CScrRpt2DStatView : public CScrStatViewBase {
public:
    CScrRpt2DStatView(CScrRpt2DStat& item, CWnd* pPane, const CRect& rect, const CScrRecordSet* pRecordSet,
                      CScrCollTableData* pTable);

protected:
    std::unique_ptr<CReportParamTable> MakeTable(CReportTypeData* pPage, CReportModel& model) const override;
    void Fill(CReportParamTable& table, CReportModel& model, const CScrRecordSet* pRecordSet,
              CScrCollTableData* pTable) const override;

private:
    CScrRpt2DStat& m_Item;
};
