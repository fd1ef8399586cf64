#pragma once
// CReportGraphData (item kind 2): one chart of a report page: axes, curves,
// overlays, an optional surface block, a title and a subtitle caption and
// the legend settings. The graph owns all of them.
//
// Axes are keyed by their id; ids need not be unique and a lookup returns
// the axis added first. Report types use kind 0 with id 1 for the x axis,
// kind 2 with id 2 for the left y axis and kind 3 with id 3 for the right
// one.
//
// Change codes 6 to 11 go to the graph operations of a CReportGraphView
// (one per code, in this order); every other code, and every code for a
// view that is not a graph view, goes to the view's OnChange.
//
// Record after the common item part (little-endian):
//   u16 7430, u16 17, u8 option byte, i32 option word,
//   u32 axis count + axis records, u32 curve count + curve records,
//   u32 overlay count + overlay records, u8 surface present (+ the surface
//   record), the title's and the subtitle's complete text-item records,
//   the legend record.
// A record of version 16 holds only the title's text item; the subtitle
// then keeps what it had. Counts are checked against the bytes left.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "numerics/SparsePolynomial.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/KeyedList.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportDataItemBase.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportVersionCtrl.h"

class CReportGraphData;

// A window that shows a graph item: it receives the graph's own change
// codes through these operations. Each one passes its code on to OnChange
// unless the window overrides it.
class CReportGraphView : public CLinkView<CReportDataItemBase> {
public:
    using CurveList = std::vector<std::unique_ptr<CRSGraphCurveData>>;

    virtual void OnGraphAxesChanged() { OnChange(6); }
    virtual void OnGraphTitleChanged(CReportTextData& title)
    {
        (void)title;
        OnChange(7);
    }
    virtual void OnGraphLegendChanged() { OnChange(8); }
    virtual void OnGraphCurvesChanged(const CurveList& curves)
    {
        (void)curves;
        OnChange(9);
    }
    virtual void OnGraphCurveAdded() { OnChange(10); }
    virtual void OnGraphOverlaysChanged() { OnChange(11); }
};

class CReportGraphData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    using AxisList = TKeyedList<CRSGraphAxisData, std::int32_t>;
    using CurveList = CReportGraphView::CurveList;
    using OverlayList = std::vector<std::unique_ptr<CRSGraphOverlayData>>;

    static constexpr std::uint16_t kClassCode = 7430;
    static constexpr std::uint16_t kVersion = 17;
    // A record of this version holds the title caption only.
    static constexpr std::uint16_t kTitleOnlyVersion = 16;
    enum EChange : std::int32_t {
        kAxesChanged = 6,
        kTitleChanged = 7,
        kLegendChanged = 8,
        kCurvesChanged = 9,
        kCurveAdded = 10,
        kOverlaysChanged = 11
    };
    enum EAxisId : std::int32_t { kXAxis = 1, kLeftAxis = 2, kRightAxis = 3 };

    CReportGraphData();
    ~CReportGraphData() override;

    // Axes.
    CRSGraphAxisData& AddAxis(std::int32_t nKind, std::int32_t nId, const CStr& caption);
    CRSGraphAxisData* GetAxis(std::int32_t nId) const;
    const AxisList& GetAxes() const { return m_axes; }
    // Every axis keeps its current range and scaling as the range to go
    // back to.
    void UpdateAxes();

    // Captions.
    void SetTitle(const CStr& text) { m_title->SetCaptionText(text); }
    void SetSubTitle(const CStr& text) { m_subTitle->SetCaptionText(text); }
    CReportTextData& GetTitleItem() const { return *m_title; }
    CReportTextData& GetSubTitleItem() const { return *m_subTitle; }

    // Curves. AddCurve binds slot 0 to the x column, slot 1 to the y column
    // and, when one is given, slot 2 to the third column, then sends
    // change 10.
    CRSGraphCurveData& AddCurve(const CStr& caption, CDataSetColumn* pX, std::int32_t nXAxis, CDataSetColumn* pY,
                                std::int32_t nYAxis, CDataSetColumn* pThird = nullptr, std::int32_t nThirdAxis = 0);
    // Appends a curve made elsewhere.
    CRSGraphCurveData& AddCurveObject(std::unique_ptr<CRSGraphCurveData> curve);
    CRSGraphCurveData* GetCurve(std::size_t index) const;
    std::size_t GetCurveCount() const { return m_curves.size(); }
    const CurveList& GetCurves() const { return m_curves; }

    // Overlays.
    CRSGraphOverlayData& AddPolyOverlay(const BoundedPolynomial& function, std::int32_t nXAxis, std::int32_t nYAxis);
    // The line intercept + slope * x.
    CRSGraphOverlayData& AddLineOverlay(double dSlope, double dIntercept, std::int32_t nXAxis, std::int32_t nYAxis);
    // A straight line at the value.
    CRSGraphOverlayData& AddValueLine(double dValue, std::int32_t nXAxis, std::int32_t nYAxis);
    std::size_t GetOverlayCount() const { return m_overlays.size(); }
    CRSGraphOverlayData* GetOverlay(std::size_t index) const;

    // The surface block (none unless a record carried one or one was set).
    CRSGraphSurfaceData* GetSurface() const { return m_surface.get(); }
    void SetSurface(std::unique_ptr<CRSGraphSurfaceData> surface) { m_surface = std::move(surface); }

    // Legend.
    void SetItemPlacement(std::uint8_t nPlacement) { m_legend.SetPlacement(nPlacement); }
    const CRSGraphLegendData& GetLegend() const { return m_legend; }
    CRSGraphLegendData& GetLegend() { return m_legend; }

    std::uint8_t GetOptionByte() const { return m_nOptionByte; }
    void SetOptionByte(std::uint8_t nValue) { m_nOptionByte = nValue; }
    std::int32_t GetOptionWord() const { return m_nOptionWord; }
    void SetOptionWord(std::int32_t nValue) { m_nOptionWord = nValue; }

    // The column list the graph was last bound to, or nullptr.
    const CDataSetColumnList* GetColumnList() const { return m_pColumns; }

    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
    // The graph's fields after the version pair, as stored by a record of
    // that version.
    virtual bool ReadBody(std::istream& is, std::uint16_t nVersion);
    void ResolveColumns(const CDataSetColumnList& columns) override;
    void ExportToSheet(CXlsSheetWriter& sheet, int nRow, int nColumn, int& nRows, int& nColumns) override;
    void Deliver(CLinkView<CReportDataItemBase>* pView, std::int32_t nCode) override;

private:
    std::uint8_t m_nOptionByte = 0;
    std::int32_t m_nOptionWord = 0;
    AxisList m_axes;
    CurveList m_curves;
    OverlayList m_overlays;
    std::unique_ptr<CRSGraphSurfaceData> m_surface;
    std::unique_ptr<CReportTextData> m_title;
    std::unique_ptr<CReportTextData> m_subTitle;
    CRSGraphLegendData m_legend;
    const CDataSetColumnList* m_pColumns = nullptr;
};
