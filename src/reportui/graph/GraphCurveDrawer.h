#pragma once
// The drawers that put data on the plot of a report graph: curves (lines,
// smoothed lines, bars, markers, point labels, chained sub-curves and their
// fill bands), overlays (function lines and vertical marker lines) and the
// coloured surface. They hold no style of their own: every style value is
// read from the graph item's records when it is drawn.
//
// Points whose x or y is not finite are dropped like points that a
// logarithmic axis cannot show; point labels stay with the points kept.
// A smoothing run needs two points, so a one-point curve draws as the
// unsmoothed curve would. No Qt here.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "numerics/InterpolationTable.h"
#include "platform/ui/Gdi.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"

class CModalDlgManager;
class CGraphAxisDrawer;
class CWideTextStream;

// Marker shapes 0 to 9 (above 9 draws as 0; 9 draws nothing) centred on
// (x, y) with half-size r, with the pen and brush selected.
void DrawMarkerShape(CDC& dc, int nShape, int x, int y, int r);

// The segment (a, b)-(c, d) cut to the rectangle by its parameter range;
// false when nothing is left, or, unless bKeepPoint, when the two ends of
// what is left coincide. The ends are a + floor((c - a)t + 0.5) and
// b + floor((d - b)t + 0.5).
bool ClipSegment(int a, int b, int c, int d, int nLeft, int nBottom, int nRight, int nTop, bool bKeepPoint,
                 POINT& p0, POINT& p1);

// The line width of a curve on a device: its own or the curve defaults',
// five times wider on a raster printer.
int CurveLineWidth(const CRSGraphCurveData& curve, CDC& dc);
// The hatch of a curve: its own or the curve defaults'.
std::int32_t CurveHatch(const CRSGraphCurveData& curve);
// The fill brush of a hatch (-1 solid, else a hatch style 0 to 5).
void MakeFillBrush(CBrush& brush, std::int32_t nHatch, COLORREF colour);

class CGraphOverlayDrawer {
public:
    CGraphOverlayDrawer(const CRSGraphOverlayData& overlay, CGraphAxisDrawer* pXAxis, CGraphAxisDrawer* pYAxis);

    void SetClipRect(int nLeft, int nBottom, int nRight, int nTop);
    void Draw(CDC& dc);
    const CRSGraphOverlayData& GetOverlay() const { return m_overlay; }

private:
    const CRSGraphOverlayData& m_overlay;
    CGraphAxisDrawer* m_pXAxis;
    CGraphAxisDrawer* m_pYAxis;
    int m_nLeft = 0;
    int m_nBottom = 0;
    int m_nRight = 0;
    int m_nTop = 0;
};

class CGraphCurveDrawer {
public:
    // One monotone smoothing run: its first point and its point count.
    struct SRun {
        int nStart = 0;
        int nCount = 0;
    };

    CGraphCurveDrawer(CRSGraphCurveData& curve, CGraphAxisDrawer* pXAxis, CGraphAxisDrawer* pYAxis);
    ~CGraphCurveDrawer();
    CGraphCurveDrawer(const CGraphCurveDrawer&) = delete;
    CGraphCurveDrawer& operator=(const CGraphCurveDrawer&) = delete;

    CRSGraphCurveData& GetCurve() const { return m_curve; }
    CGraphAxisDrawer* GetXAxis() const { return m_pXAxis; }
    CGraphAxisDrawer* GetYAxis() const { return m_pYAxis; }

    void SetClipRect(int nLeft, int nBottom, int nRight, int nTop);
    void SetIdentifyMarkers(bool bOn, int nShape);
    bool GetIdentifyMarkers() const { return m_bIdentify; }
    int GetIdentifyShape() const { return m_nIdentifyShape; }
    void Draw(CDC& dc);
    // The curve as text: caption, axis captions and one line per point,
    // then the chained sub-curves, each after a line feed.
    void WriteText(CWideTextStream& stream) const;
    // The option dialog on the record; on OK the record takes the values.
    // The dialog's result (3 when the owner went while it ran: the drawer
    // is then gone too).
    int Edit(CModalDlgManager* pManager);

    // Legend side. A curve has an entry of its own when it has a caption
    // and draws at least one point; a chained sub-curve's entry follows it
    // when the sub-curve is shown, joined to the legend and has an entry.
    // The chained width and height are 0 when neither has one.
    bool DrawsLegendSample() const;
    bool ChainsLegendEntry() const;
    bool HasLegendEntry() const;
    void MeasureLegendEntry(CDC& dc);
    void DrawLegendEntry(CDC& dc, int x, int y);
    bool SameLegendStyle(const CGraphCurveDrawer& other) const;
    int GetEntryHeight() const { return m_nEntryHeight; }
    int GetEntryWidth() const { return m_nEntryWidth; }
    int GetChainedWidth() const { return m_nChainedWidth; }
    int GetChainedHeight() const { return m_nChainedHeight; }
    int GetSampleWidth() const { return m_nSampleWidth; }

    // The points kept (logarithms on logarithmic axes), their labels and
    // their indexes in the columns.
    int GetPointCount() const { return static_cast<int>(m_x.size()); }
    const std::vector<double>& GetX() const { return m_x; }
    const std::vector<double>& GetY() const { return m_y; }
    const std::vector<CStr>& GetLabels() const { return m_labels; }
    const std::vector<SRun>& GetRuns() const { return m_runs; }
    CGraphCurveDrawer* GetChained() const { return m_pChained.get(); }
    CGraphOverlayDrawer* GetBand() const { return m_pBand.get(); }

private:
    void BuildPoints();
    void BuildRuns();
    void DrawLine(CDC& dc);
    void DrawSmoothLine(CDC& dc);
    void DrawBars(CDC& dc);
    void DrawMarkers(CDC& dc, bool bFilled);
    void DrawLabels(CDC& dc);
    bool Inside(int x, int y) const { return x >= m_nLeft && x <= m_nRight && y >= m_nTop && y <= m_nBottom; }

    CRSGraphCurveData& m_curve;
    CGraphAxisDrawer* m_pXAxis;
    CGraphAxisDrawer* m_pYAxis;
    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<std::size_t> m_index;
    std::vector<CStr> m_labels;
    std::vector<SRun> m_runs;
    std::vector<std::unique_ptr<InterpolationTable>> m_tables;
    int m_nLeft = 0;
    int m_nBottom = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    int m_nEntryHeight = 0;
    int m_nEntryWidth = 0;
    int m_nChainedWidth = 0;
    int m_nChainedHeight = 0;
    int m_nCaptionWidth = 0;
    int m_nSampleWidth = 0;
    bool m_bIdentify = false;
    int m_nIdentifyShape = 0;
    std::unique_ptr<CGraphCurveDrawer> m_pChained;
    std::unique_ptr<CGraphOverlayDrawer> m_pBand;
};

class CGraphSurfaceDrawer {
public:
    CGraphSurfaceDrawer(const CRSGraphSurfaceData& surface, CGraphAxisDrawer* pXAxis, CGraphAxisDrawer* pValueAxis,
                        CGraphAxisDrawer* pDepthAxis);

    void SetPlotRect(int nLeft, int nBottom, int nRight, int nTop);
    void Draw(CDC& dc);
    void WriteText(CWideTextStream& stream) const;
    // The colour of level v (0 to 255): green at the bottom, blue in the
    // middle, red at the top.
    static COLORREF LevelColor(int v);

private:
    const CRSGraphSurfaceData& m_surface;
    CGraphAxisDrawer* m_pXAxis;
    CGraphAxisDrawer* m_pValueAxis;
    CGraphAxisDrawer* m_pDepthAxis;
    int m_nLeft = 0;
    int m_nBottom = 0;
    int m_nRight = 0;
    int m_nTop = 0;
};
