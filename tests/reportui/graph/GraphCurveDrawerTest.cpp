// The curve, overlay and surface drawers, checked on the pixels they draw
// and on the points they keep.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>

#include "GraphFixtures.h"
#include "platform/ui/PaintDeviceDC.h"
#include "reports/model/RSGraphRecords.h"

namespace {
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
} // namespace


namespace {
// Hands the column over to the list and returns a reference to it. Moving the pointer does not
// move the column, so the reference taken beforehand stays good for as long as the list keeps the
// column. The id serves both as the column's own and as its key in the list.
CDataSetColumn& ListColumn(CDataSetColumnList& list, std::int32_t id, const std::vector<double>& values)
{
    auto column = std::make_unique<CDataSetColumn>(id);
    column->SetDoubles(values.data(), values.size());
    CDataSetColumn& ref = *column;
    list.Append(static_cast<std::uint32_t>(id), std::move(column));
    return ref;
}
} // namespace

TEST(GraphClipSegment, EndsFollowTheRoundedParameters)
{
    // a, b is the first end of the segment and c, d the second. p0 and p1 are the ends expected
    // after clipping and are compared only if something is drawn.
    struct Case {
        int a, b, c, d;
        bool bDrawn;
        POINT p0, p1;
    };
    // Rectangle: left 10, bottom 100, right 110, top 0.
    const Case cases[] = {
        {20, 50, 60, 50, true, {20, 50}, {60, 50}},      // inside
        {0, 50, 200, 50, true, {10, 50}, {110, 50}},     // crosses both sides
        {0, 0, 120, 120, true, {10, 10}, {100, 100}},    // diagonal cut at both ends
        {5, 5, 5, 50, false, {}, {}},                     // vertical, left of the rectangle
        {20, -5, 60, -5, false, {}, {}},                  // horizontal, above
        {0, 200, 200, 150, false, {}, {}},                // passes below
        {30, 30, 30, 30, false, {}, {}},                  // a point
        {0, 0, 3, 100, false, {}, {}},                    // meets the rectangle outside [0, 1]
    };
    for (const Case& k : cases) {
        POINT p0{};
        POINT p1{};
        // The rectangle goes in as left, bottom, right, top. With the flag false, a segment whose
        // two ends coincide is not drawn.
        const bool bDrawn = ClipSegment(k.a, k.b, k.c, k.d, 10, 100, 110, 0, false, p0, p1);
        EXPECT_EQ(bDrawn, k.bDrawn) << k.a << "," << k.b << " " << k.c << "," << k.d;
        if (bDrawn && k.bDrawn) {
            EXPECT_EQ(p0.x, k.p0.x);
            EXPECT_EQ(p0.y, k.p0.y);
            EXPECT_EQ(p1.x, k.p1.x);
            EXPECT_EQ(p1.y, k.p1.y);
        }
    }
    // (0,0)-(7,3) cut at x = 5: t = 5/7, y = floor(3 * 5/7 + 0.5) = 2.
    POINT p0{};
    POINT p1{};
    ASSERT_TRUE(ClipSegment(0, 0, 7, 3, 0, 10, 5, 0, false, p0, p1));
    EXPECT_EQ(p1.x, 5);
    EXPECT_EQ(p1.y, 2);
    // A vertical marker line keeps a segment whose ends coincide.
    EXPECT_TRUE(ClipSegment(30, 30, 30, 30, 10, 100, 110, 0, true, p0, p1));
}

// A single point has no neighbour to set the width of its bar, so the bar takes the whole width of
// the plot. Its height still follows the value: 2.5 lies inside the bar of height 5, and 7.5 above
// it.
TEST_F(GraphFixture, OnePointInBarModeDrawsOneBarAcrossThePlot)
{
    Axes(0, 10, 0, 10);
    auto& curve = Curve({5}, {5}, CRSGraphCurveData::kBars);
    Drawer(curve)->Draw(m_dc);
    const int row = m_y->ToPixel(2.5);
    EXPECT_EQ(Pixel(kLeft + 2, row), kGreen);
    EXPECT_EQ(Pixel(kRight - 2, row), kGreen);
    EXPECT_EQ(Pixel(kLeft + 300, m_y->ToPixel(7.5)), kWhite);
}

TEST_F(GraphFixture, BarsMeetHalfwayBetweenPoints)
{
    Axes(0, 10, 0, 10);
    auto& curve = Curve({2, 4, 6}, {3, 6, 9}, CRSGraphCurveData::kBars);
    Drawer(curve)->Draw(m_dc);
    // The middle bar spans x 3 to 5 in values: 280 to 400 in pixels.
    const int row = m_y->ToPixel(5.5);
    EXPECT_EQ(Pixel(m_x->ToPixel(3.2), row), kGreen);
    EXPECT_EQ(Pixel(m_x->ToPixel(4.8), row), kGreen);
    EXPECT_EQ(Pixel(m_x->ToPixel(1.2), row), kWhite);   // the first bar is lower
    // The first bar reaches as far left of its point as its right half.
    EXPECT_EQ(Pixel(m_x->ToPixel(1.2), m_y->ToPixel(1)), kGreen);
    EXPECT_EQ(Pixel(m_x->ToPixel(0.8), m_y->ToPixel(1)), kWhite);
}

TEST_F(GraphFixture, LineWidthIsFiveTimesWiderOnARasterPrinter)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC printer;
    // The DC draws into the image but reports itself as a raster printer, so the printer branch
    // runs without a device.
    ASSERT_TRUE(platform::BeginOnPaintDevice(printer, &image, DT_RASPRINTER, -1));
    CRSGraphCurveData curve;
    curve.SetDefaultWidth(0);
    curve.SetLineWidth(2);
    EXPECT_EQ(CurveLineWidth(curve, printer), 10);
    EXPECT_EQ(CurveLineWidth(curve, m_dc), 2);
    // Lets go of the image while it still exists, since a paint device must outlive the painting
    // on it.
    printer.DeleteDC();
}

TEST_F(GraphFixture, PointsALogarithmicAxisCannotShowVanishWithTheirLabels)
{
    // The last argument makes the y axis logarithmic. The values 0 and -3 have no logarithm, so
    // the points at x = 2 and x = 4 drop out.
    Axes(0, 10, 0.1, 100, true);
    auto& curve = Curve({1, 2, 3, 4, 5}, {10, 0, 20, -3, 40}, CRSGraphCurveData::kLineAndMarkers);
    curve.SetDataSet(CRSGraphCurveData::kLabelSlot, &Texts({u"a", u"b", u"c", u"d", u"e"}), 0);
    auto drawer = Drawer(curve);
    ASSERT_EQ(drawer->GetPointCount(), 3);
    EXPECT_EQ(drawer->GetX(), (std::vector<double>{1, 3, 5}));
    // The kept y values are already logarithms, ready for ToPixel, while x on its linear axis
    // stays as given.
    EXPECT_NEAR(drawer->GetY()[1], std::log10(20.0), 1e-15);
    ASSERT_EQ(drawer->GetLabels().size(), 3u);
    // Labels are dropped together with their points. If only the points went, the point at x = 3
    // would show "b".
    EXPECT_EQ(drawer->GetLabels()[1], CStr(u"c"));
    EXPECT_EQ(drawer->GetLabels()[2], CStr(u"e"));
}

TEST_F(GraphFixture, PointsThatAreNotFiniteAreDropped)
{
    Axes(0, 10, 0, 10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One bad coordinate is enough to lose a point: the second has a NaN x, the third an infinite
    // y and the fifth an infinite x. Points 1 and 4 remain, with the labels a and d.
    auto& curve = Curve({1, nan, 3, 4, inf}, {1, 2, inf, 4, 5}, CRSGraphCurveData::kLine);
    curve.SetDataSet(CRSGraphCurveData::kLabelSlot, &Texts({u"a", u"b", u"c", u"d", u"e"}), 0);
    auto drawer = Drawer(curve);
    EXPECT_EQ(drawer->GetX(), (std::vector<double>{1, 4}));
    ASSERT_EQ(drawer->GetLabels().size(), 2u);
    EXPECT_EQ(drawer->GetLabels()[1], CStr(u"d"));
    drawer->Draw(m_dc);
}

TEST_F(GraphFixture, ALabelColumnOfAnotherLengthShowsNoLabels)
{
    Axes(0, 10, 0, 10);
    auto& curve = Curve({1, 2, 3}, {1, 2, 3}, CRSGraphCurveData::kMarkers);
    // Two texts for three points cannot be matched up, so none is shown, not even for the first
    // two.
    curve.SetDataSet(CRSGraphCurveData::kLabelSlot, &Texts({u"a", u"b"}), 0);
    EXPECT_TRUE(Drawer(curve)->GetLabels().empty());
    auto& numeric = Curve({1, 2, 3}, {1, 2, 3}, CRSGraphCurveData::kMarkers);
    // The length fits this time, but the column holds numbers, and only a text column supplies
    // labels.
    numeric.SetDataSet(CRSGraphCurveData::kLabelSlot, &Numbers({1, 2, 3}), 0);
    EXPECT_TRUE(Drawer(numeric)->GetLabels().empty());
}

TEST_F(GraphFixture, LabelsAndMarkersAppearOnlyForPointsInsideThePlot)
{
    Axes(0, 10, 0, 10);
    // The second point lies at x = 15, beyond the axis end at 10, so neither its marker nor its
    // text may appear.
    auto& curve = Curve({5, 15}, {5, 5}, CRSGraphCurveData::kMarkers);
    curve.SetMarker(5);
    curve.SetDataSet(CRSGraphCurveData::kLabelSlot, &Texts({u"INSIDE", u"OUTSIDE"}), 0);
    curve.SetSizeStyle(8);
    Drawer(curve)->Draw(m_dc);
    const int y = m_y->ToPixel(5);
    // The box reaches further right and down than left and up, which leaves space for the label
    // next to the marker.
    EXPECT_GT(CountColour(kBlue, m_x->ToPixel(5) - 20, y - 20, m_x->ToPixel(5) + 80, y + 40), 20);
    // Nothing right of the plot.
    EXPECT_EQ(CountColour(kBlue, kRight + 1, 0, 800, 600), 0);
}

// A smooth curve computed as a function of x needs x to run one way. Here x climbs to 5, falls to
// 2 and climbs again, so the points are split at the indices 2 and 4. Neighbouring runs share the
// turning point, without which the line would have a gap there.
TEST_F(GraphFixture, ASmoothedCurveThatTurnsBackIsDrawnAsMonotonePieces)
{
    Axes(0, 10, 0, 10);
    auto& curve = Curve({1, 3, 5, 4, 2, 6, 8}, {1, 2, 3, 4, 5, 6, 7}, CRSGraphCurveData::kLine);
    curve.SetBoolStyle(1);
    auto drawer = Drawer(curve);
    const auto& runs = drawer->GetRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].nStart, 0);
    EXPECT_EQ(runs[0].nCount, 3);
    EXPECT_EQ(runs[1].nStart, 2);   // shares the point at x = 5
    EXPECT_EQ(runs[1].nCount, 3);
    EXPECT_EQ(runs[2].nStart, 4);   // shares the point at x = 2
    EXPECT_EQ(runs[2].nCount, 3);
    drawer->Draw(m_dc);
    // Every shared point is on the drawing.
    for (int i : {2, 4})
        EXPECT_GT(CountColour(kBlue, m_x->ToPixel(drawer->GetX()[i]) - 1, m_y->ToPixel(drawer->GetY()[i]) - 1,
                              m_x->ToPixel(drawer->GetX()[i]) + 2, m_y->ToPixel(drawer->GetY()[i]) + 2),
                  0)
            << i;
}

TEST_F(GraphFixture, ASmoothedCurveOfOnePointDrawsAsTheUnsmoothedOne)
{
    Axes(0, 10, 0, 10);
    auto& curve = Curve({5}, {5}, CRSGraphCurveData::kLineAndMarkers);
    curve.SetBoolStyle(1);
    auto drawer = Drawer(curve);
    // One point makes no run to smooth, yet the drawing below must still show it.
    EXPECT_TRUE(drawer->GetRuns().empty());
    drawer->Draw(m_dc);
    EXPECT_GT(CountColour(kBlue, 390, 280, 410, 320), 0);
    // Equal x values make one-point runs that are skipped.
    auto& equal = Curve({2, 2, 2}, {1, 2, 3}, CRSGraphCurveData::kLine);
    equal.SetBoolStyle(1);
    EXPECT_TRUE(Drawer(equal)->GetRuns().empty());
}

// The marked points have the indices n/4, n/2 and 3n/4. With 8 points these are 2, 4 and 6,
// counted from 0.
TEST_F(GraphFixture, IdentificationMarkersMarkAQuarterHalfAndThreeQuarters)
{
    Axes(0, 10, 0, 10);
    auto& curve = Curve({1, 2, 3, 4, 5, 6, 7, 8}, {5, 5, 5, 5, 5, 5, 5, 5}, CRSGraphCurveData::kLine);
    curve.SetColor(static_cast<std::int32_t>(RGB(255, 0, 0)));
    auto drawer = Drawer(curve);
    drawer->SetIdentifyMarkers(true, 5);
    drawer->Draw(m_dc);
    const int y = m_y->ToPixel(5);
    // Squares at points 2, 4 and 6 (x = 3, 5, 7) reach above the line.
    for (double x : {3.0, 5.0, 7.0})
        EXPECT_GT(CountColour(RGB(255, 0, 0), m_x->ToPixel(x) - 8, y - 10, m_x->ToPixel(x) + 9, y - 2), 0) << x;
    // The point at x = 2 has index 1 and gets no square, so nothing red stands above the line
    // there.
    EXPECT_EQ(CountColour(RGB(255, 0, 0), m_x->ToPixel(2.0) - 4, y - 10, m_x->ToPixel(2.0) + 5, y - 2), 0);
}

TEST_F(GraphFixture, OverlaysDrawFunctionLinesAndVerticalMarkers)
{
    Axes(0, 10, 0, 10);
    CRSGraphOverlayData line;
    line.SetFunction(BoundedPolynomial(SparsePolynomial(1.0, 0.5)));
    line.SetColor(static_cast<std::int32_t>(RGB(255, 0, 0)));
    CGraphOverlayDrawer drawer(line, m_x.get(), m_y.get());
    drawer.SetClipRect(kLeft, kBottom, kRight, kTop);
    drawer.Draw(m_dc);
    // The function is 1 + 0.5x, so at x = 4 the line passes through 3.
    EXPECT_EQ(Pixel(m_x->ToPixel(4.0), m_y->ToPixel(3.0)), RGB(255, 0, 0));
    // Above the axis maximum (x > 18) nothing; y = 1 + 0.5 * 20 is clipped.
    CRSGraphOverlayData marker;
    marker.SetKind(CRSGraphOverlayData::kVerticalLine);
    marker.SetX(6);
    CGraphOverlayDrawer vertical(marker, m_x.get(), m_y.get());
    vertical.SetClipRect(kLeft, kBottom, kRight, kTop);
    vertical.Draw(m_dc);
    EXPECT_EQ(Pixel(m_x->ToPixel(6.0), 300), RGB(0, 0, 0));
}

TEST_F(GraphFixture, SurfaceCellsAboveTheMaximumAreNotFilledAndPartlyAboveAreRed)
{
    Axes(0, 10, 0, 10);
    CRSGraphAxisData depthRecord(CRSGraphAxisData::kDepth4, 3);
    depthRecord.SetAutoScale(false, false);
    depthRecord.SetRange(1, 3);
    CGraphAxisDrawer depth(depthRecord);
    bool a = false;
    bool b = false;
    depth.Measure(m_dc, 600, 400, a, b);   // projection 150 x 100 pixels
    depth.SetPlotRect(kLeft, kBottom, kRight, kTop, false);
    CDataSetColumnList list;
    // The first column holds the x values, and each of the next two holds the heights of one line
    // across the surface. The first cell has the corners 2, 11, 2 and 12 and straddles the axis
    // maximum of 10. The second has 11, 12, 12 and 13, all above it.
    ListColumn(list, 1, {1, 3, 5});
    ListColumn(list, 2, {2, 11, 12});
    ListColumn(list, 3, {2, 12, 13});
    auto surface = std::make_unique<CRSGraphSurfaceData>();
    surface->SetAxes(1, 2, 3);
    surface->SetColumnIds(1, {2, 3}, 0);
    // Turns the column ids into the columns of the list, so it has to run before the surface is
    // drawn.
    surface->LinkColumns(list);
    CGraphSurfaceDrawer drawer(*surface, m_x.get(), m_y.get(), &depth);
    drawer.SetPlotRect(kLeft, kBottom, kRight, kTop);
    drawer.Draw(m_dc);
    // The first cell (x 1 to 3) is partly above 10: filled red inside.
    EXPECT_EQ(CGraphSurfaceDrawer::LevelColor(255), RGB(254, 0, 1));
    EXPECT_GT(CountColour(RGB(254, 0, 1), kLeft, kTop, kRight, kBottom), 0);
    // The second cell (x 3 to 5) lies wholly above: nothing right of the
    // first cell's far corner.
    EXPECT_EQ(CountColour(RGB(254, 0, 1), m_x->ToPixel(3.0) + 80, 0, m_x->ToPixel(5.0) + 80, 600), 0);
}

TEST_F(GraphFixture, ASurfaceWithAnUnresolvedColumnDrawsNothing)
{
    Axes(0, 10, 0, 10);
    CRSGraphAxisData depthRecord(CRSGraphAxisData::kDepth4, 3);
    CGraphAxisDrawer depth(depthRecord);
    CDataSetColumnList list;
    ListColumn(list, 1, {1, 3, 5});
    ListColumn(list, 2, {2, 3, 4});
    CRSGraphSurfaceData surface;
    // The list has no column 999. The other height column is found, but it must not be drawn
    // alone.
    surface.SetColumnIds(1, {2, 999}, 0);
    surface.LinkColumns(list);
    CGraphSurfaceDrawer drawer(surface, m_x.get(), m_y.get(), &depth);
    drawer.SetPlotRect(kLeft, kBottom, kRight, kTop);
    drawer.Draw(m_dc);
    // Each pixel of the plot must still be white, so the count has to equal the whole area.
    EXPECT_EQ(CountColour(kWhite, kLeft, kTop, kRight, kBottom), (kRight - kLeft) * (kBottom - kTop));
}
