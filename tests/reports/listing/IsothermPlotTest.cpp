// The isotherm plots: curves and colours of the two branches, axes and
// their ranges, draw modes, overlay captions, the cycle curves and the
// isotherm of an interactive range graph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IsothermPrintTestUtil.h"
#include "analysiscond/AnalysisCondValues.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"

using namespace halden::test;

// Draws the isotherm plots into a report model and checks the curves, axes, captions and colours
// that result. The usual path is a GADList filled with tagged samples, a Calculate call that
// builds the plot caches, and then Plot, which adds a page and hands back the graph on it. The
// graphs belong to the model and are read by reference, so the model has to live as long as they
// are used. Calculate comes before drawing, while branch flags, axis options and the quantity
// basis can be changed between two drawings. Further curves may hang below a curve as sub-curves,
// so the graph's curve count can be smaller than the number of lines drawn.
std::string halden::test::Utf8Text(const CStr& s) { return s.ToUtf8(); }

namespace {

// Keeps an option key on while it lives.
class COptionKeyOn {
public:
    // The destructor clears the key and does not restore an earlier state, so two objects for the
    // same key must not overlap.
    explicit COptionKeyOn(int nKey) : m_nKey(nKey) { SetOptionKey(nKey); }
    ~COptionKeyOn() { ClearOptionKey(m_nKey); }
    // A copy would clear the key when it dies, while the first object still counts on it.
    COptionKeyOn(const COptionKeyOn&) = delete;
    COptionKeyOn& operator=(const COptionKeyOn&) = delete;

private:
    int m_nKey;
};

// Draws one plot on a page of its own. The options come from GetPlot(0) whatever the kind, so a
// test that changes GetPlot(0) changes them for the kinds it draws here. An item given as pAfter
// makes the graph leave room at the bottom.
CReportGraphData& Plot(CIsothermReportType& type, GADList& list, CReportModel& model, int nKind,
                       CReportDataItemBase* pAfter = nullptr)
{
    CReportTypeData& page = model.AddPage(CStr(u"Plot"));
    CReportGraphData* pGraph = type.PrintPlot(page, model, list, pAfter, type.GetPlot(0), nKind);
    EXPECT_NE(pGraph, nullptr);
    return *pGraph;
}

// A missing curve or one without x data counts as 0 points, so a test fails on the number instead
// of following a null pointer.
std::size_t PointCount(const CRSGraphCurveData* pCurve)
{
    return pCurve != nullptr && pCurve->GetXDataSet() != nullptr ? pCurve->GetXDataSet()->GetNumbers().size() : 0;
}

// Lists a curve and its sub-curves in the order they are linked, the parent first. Null gives an
// empty list.
std::vector<const CRSGraphCurveData*> Chain(const CRSGraphCurveData* pCurve)
{
    std::vector<const CRSGraphCurveData*> chain;
    for (; pCurve != nullptr; pCurve = pCurve->GetSubCurve())
        chain.push_back(pCurve);
    return chain;
}

// A sample whose rows rise, fall, rise and fall in relative pressure.
std::vector<STaggedRow> CycleRows()
{
    std::vector<STaggedRow> rows;
    WORD tag = 0;
    // The direction turns at 0.5, 0.2 and 0.6, which makes four runs. The quantity follows 100r /
    // (0.1 + r), so r = 0.1 gives 50, and the tags go from 10 to 90 in steps of 10.
    for (double r : {0.1, 0.3, 0.5, 0.4, 0.2, 0.35, 0.6, 0.45, 0.15})
        rows.push_back({r * 760.0, r, 100.0 * r / (0.1 + r), tag += 10});
    return rows;
}

} // namespace

TEST(IsothermPlot, Mcm41LinearPlotHasBothBranchesInOneColour)
{
    auto type = NewIsotherm();
    CTaggedSample sample;
    GADList list;
    ASSERT_TRUE(list.Append(McmSet(&sample)));
    ASSERT_EQ(type->Calculate(list), 1);
    CReportModel model;
    CReportGraphData& graph = Plot(*type, list, model, CIsothermReportType::PLOT_LINEAR);
    // The sample's two branches are separate curves of the graph; an overlay's desorption is
    // chained below its adsorption instead.
    ASSERT_EQ(graph.GetCurveCount(), 2u);
    const CRSGraphCurveData* pAds = graph.GetCurve(0);
    const CRSGraphCurveData* pDes = graph.GetCurve(1);
    EXPECT_EQ(PointCount(pAds), 41u);
    EXPECT_EQ(PointCount(pDes), 26u);
    EXPECT_EQ(pAds->GetColor(), static_cast<std::int32_t>(GetOverlayColor(0)));
    // Desorption keeps the sample's colour, faded by half, and takes the next marker, so the
    // branches can be told apart while still belonging together.
    EXPECT_EQ(pDes->GetColor(), static_cast<std::int32_t>(FadeColor(GetOverlayColor(0), 0.5f)));
    EXPECT_EQ(pAds->GetMarker(), GetOverlayMarker(0));
    EXPECT_EQ(pDes->GetMarker(), GetOverlayMarker(1));
    EXPECT_EQ(Utf8Text(pAds->GetCaption()), "Sample A - " + Utf8Text(CStr(6706u)));
    EXPECT_EQ(Utf8Text(pDes->GetCaption()), "Sample A - " + Utf8Text(CStr(6707u)));
    EXPECT_EQ(pAds->GetSmoothing(), 1);
    EXPECT_EQ(pAds->GetDrawMode(), CRSGraphCurveData::kLineAndMarkers);
    // The desorption curve ends where the measurement ends.
    const std::vector<double>& x = pDes->GetXDataSet()->GetNumbers();
    const std::vector<SIsothermPoint> points = ReadMeasuredIsotherm("MCM-41 N2 77K.json");
    // The axis data are in display units, so the expected value goes through the same conversion
    // as the plotted one.
    EXPECT_NEAR(x.back(), DPressureRel(points.back().p).GetDisplayValue(), 1e-12);
    EXPECT_NEAR(pDes->GetYDataSet()->GetNumbers().back(), DVolumeAds(points.back().q * 22.414).GetDisplayValue(),
                1e-9);
    // Automatic axes: x from 0 on a linear plot, y from 0.
    const CRSGraphAxisData* pX = graph.GetAxis(CReportGraphData::kXAxis);
    const CRSGraphAxisData* pY = graph.GetAxis(CReportGraphData::kLeftAxis);
    ASSERT_NE(pX, nullptr);
    ASSERT_NE(pY, nullptr);
    EXPECT_TRUE(pX->IsLinear());
    // Automatic scaling applies to the upper end alone: the minimum is held at 0.
    EXPECT_FALSE(pX->IsAutoMinimum());
    EXPECT_TRUE(pX->IsAutoMaximum());
    EXPECT_EQ(pX->GetMinimum(), 0.0);
    EXPECT_FALSE(pY->IsAutoMinimum());
    EXPECT_TRUE(pY->IsAutoMaximum());
    // Without a link item the graph reaches down to 650, else 630.
    EXPECT_EQ(graph.GetRect().bottom, 650);
    // The first graph serves as the item to follow, which takes 20 units off the bottom edge.
    CReportGraphData& linked = Plot(*type, list, model, CIsothermReportType::PLOT_LINEAR, &graph);
    EXPECT_EQ(linked.GetRect().bottom, 630);

    // Per BET area without a BET result: no basis, no curve of zeros.
    type->m_eVolAds = VOLADS_PER_BET_AREA;
    CReportModel second;
    // The basis was changed after Calculate and still takes effect, so the factor is fetched while
    // drawing. Without one the curves are left out.
    EXPECT_EQ(Plot(*type, list, second, CIsothermReportType::PLOT_LINEAR).GetCurveCount(), 0u);
}

TEST(IsothermPlot, AxesOfTheKindsAndAReversedRange)
{
    auto type = NewIsotherm();
    CTaggedSample sample;
    GADList list;
    ASSERT_TRUE(list.Append(McmSet(&sample)));
    ASSERT_EQ(type->Calculate(list), 1);
    CIsoPlotData& options = type->GetPlot(0);
    // Flag 2 switches the automatic x range and flag 3 below the automatic y range. At 0 the axis
    // limits are used.
    options.SelectFlag(2) = 0;
    // Limit 0 is the start and limit 1 the end. A start above the end means a reversed axis: it
    // still reports 0.1 as minimum and 0.9 as maximum, with the direction kept apart.
    options.AxisLimits(0).x = 0.9;
    options.AxisLimits(1).x = 0.1;
    options.SelectFlag(3) = 0;
    options.AxisLimits(0).y = 10.0;
    options.AxisLimits(1).y = 500.0;
    CReportModel model;
    const CRSGraphAxisData* pX = Plot(*type, list, model, CIsothermReportType::PLOT_LINEAR).GetAxis(1);
    ASSERT_NE(pX, nullptr);
    EXPECT_TRUE(pX->IsReversed());
    EXPECT_EQ(pX->GetMinimum(), 0.1);
    EXPECT_EQ(pX->GetMaximum(), 0.9);
    EXPECT_FALSE(pX->IsAutoMinimum());
    EXPECT_FALSE(pX->IsAutoMaximum());

    // Kind 4: weight percent against a logarithmic pressure axis whose fixed
    // range is converted from mmHg.
    CReportGraphData& comp = Plot(*type, list, model, CIsothermReportType::PLOT_PRESS_COMP);
    EXPECT_TRUE(comp.GetAxis(1)->IsLinear());
    EXPECT_FALSE(comp.GetAxis(2)->IsLinear());
    // On this plot pressure is the vertical axis, so the y limits of 10 and 500 apply to it and
    // are turned into display units.
    EXPECT_EQ(comp.GetAxis(2)->GetMinimum(), DPressureAbs(10.0).GetDisplayValue());
    EXPECT_EQ(comp.GetAxis(2)->GetMaximum(), DPressureAbs(500.0).GetDisplayValue());
    // The weight percent curve is not smoothed, unlike the linear plot's curve.
    EXPECT_EQ(comp.GetCurve(0)->GetSmoothing(), 0);
    const std::vector<SIsothermPoint> points = ReadMeasuredIsotherm("MCM-41 N2 77K.json");
    // Weight percent from mmol/g: x 22.414 gives cm³ STP, / 22414.1 gives moles, x 28.0134 gives
    // grams, x 100 gives percent. 10 mmol/g comes to about 28.013 %.
    EXPECT_NEAR(comp.GetCurve(0)->GetXDataSet()->GetNumbers()[3], points[3].q * 22.414 / 22414.1 * 28.0134 * 100.0,
                1e-9);

    // The logarithmic plots leave the pressure axis to the engine's log
    // scale (no point at or below 0 is drawn), x automatic at both ends.
    options.SelectFlag(2) = 1;
    for (int kind : {CIsothermReportType::PLOT_LOG, CIsothermReportType::PLOT_LOG_ABS}) {
        CReportGraphData& log = Plot(*type, list, model, kind);
        EXPECT_FALSE(log.GetAxis(1)->IsLinear()) << kind;
        // Here the automatic minimum stays automatic. The fixed 0 of the linear plot has no place
        // on a logarithmic scale.
        EXPECT_TRUE(log.GetAxis(1)->IsAutoMinimum()) << kind;
        EXPECT_TRUE(log.GetAxis(2)->IsLinear()) << kind;
    }
    // Indexed by plot kind, which is not the order of the sub-reports: there 9555 comes before
    // 9556 and 20710 before 20712.
    const std::vector<UINT> titles = {9556, 9555, 20712, 20710, 20711};
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(Utf8Text(Plot(*type, list, model, kind).GetTitleItem().GetText()), Utf8Text(CStr(titles[static_cast<std::size_t>(kind)])));
}

TEST(IsothermPlot, DrawModesFromTheLineAndMarkerFlags)
{
    CIsoPlotData options;
    // Lines count 1 and markers 2, so both give 3. With neither flag set the curve would vanish,
    // so that case also gives 3.
    const struct {
        short lines, markers;
        std::uint8_t mode;
    } cases[] = {{1, 1, 3}, {0, 0, 3}, {1, 0, 1}, {0, 1, 2}};
    for (const auto& c : cases) {
        options.SelectFlag(0) = c.lines;
        options.SelectFlag(1) = c.markers;
        EXPECT_EQ(CIsothermReportType::DrawMode(options), c.mode) << c.lines << c.markers;
    }
}

TEST(IsothermPlot, OverlayCaptionsAndTheSecuredMode)
{
    auto type = NewIsotherm();
    // Flag 4 lets the overlays in; it is set before Calculate so that the second set is calculated
    // too.
    type->GetPlot(0).SelectFlag(4) = 1;
    CTaggedSample sample(u"/data/first.SMP");
    CTaggedSample overlay(u"/data/second.SMP");
    overlay.m_strPrompt = CStr(u"Sample B");
    GADList list;
    // Three adsorption points and one desorption point. The overlay below has three and two, so
    // its desorption branch can be drawn while the sample's cannot.
    ASSERT_TRUE(list.Append(TaggedSet(&sample, {{76, 0.1, 10, 1}, {152, 0.2, 20, 2}, {304, 0.4, 30, 3}, {228, 0.3, 25, 4}},
                                      3)));
    ASSERT_TRUE(list.Append(TaggedSet(&overlay, {{76, 0.1, 11, 1}, {152, 0.2, 21, 2}, {304, 0.4, 31, 3},
                                                 {228, 0.3, 26, 4}, {114, 0.15, 16, 5}},
                                      3)));
    ASSERT_EQ(type->Calculate(list), 1);
    CReportModel model;
    {
        CReportGraphData& graph = Plot(*type, list, model, CIsothermReportType::PLOT_LINEAR);
        // One curve for the sample's adsorption and one for the overlay. The overlay's desorption
        // is a sub-curve and is not counted here.
        ASSERT_EQ(graph.GetCurveCount(), 2u);
        const std::vector<const CRSGraphCurveData*> second = Chain(graph.GetCurve(1));
        ASSERT_EQ(second.size(), 2u);   // desorption chained to adsorption
        // The overlay's caption joins the file name without folder or extension and the sample's
        // prompt text through format 6062.
        EXPECT_EQ(Utf8Text(second[0]->GetCaption()),
                  Utf8Text(FormatToStr(MakeFormatFromId(6062) % CStr(u"second") % CStr(u"Sample B"))));
        EXPECT_EQ(second[0]->GetColor(), static_cast<std::int32_t>(GetOverlayColor(1)));
        EXPECT_EQ(second[1]->GetColor(), static_cast<std::int32_t>(FadeColor(GetOverlayColor(1), 0.5f)));
        EXPECT_EQ(second[1]->GetMarker(), GetOverlayMarker(1));
        // The chained desorption curve has the compact path as its caption instead of the
        // formatted one.
        EXPECT_EQ(Utf8Text(second[1]->GetCaption()), Utf8Text(CFileSpec(CStr(u"/data/second.SMP")).GetCompactPath(54)));
    }
    {
        // The block limits the secured mode to this one drawing; the key is off again before the
        // desorption part below.
        COptionKeyOn secured(kOptionKeySecuredMode);
        CReportGraphData& graph = Plot(*type, list, model, CIsothermReportType::PLOT_LINEAR);
        ASSERT_EQ(graph.GetCurveCount(), 2u);
        // In secured mode the file name is dropped and the prompt text stands alone.
        EXPECT_EQ(Utf8Text(graph.GetCurve(1)->GetCaption()), "Sample B");
    }
    // Desorption alone: the sample's one desorption point gives no curve,
    // the overlay's two keep its path as their caption.
    type->m_BranchFlags = {0, 1};
    CReportGraphData& graph = Plot(*type, list, model, CIsothermReportType::PLOT_LINEAR);
    // The new branch flags count without another Calculate, since they are looked at while
    // drawing.
    ASSERT_EQ(graph.GetCurveCount(), 1u);
    EXPECT_EQ(PointCount(graph.GetCurve(0)), 2u);
    EXPECT_EQ(Utf8Text(graph.GetCurve(0)->GetCaption()),
              Utf8Text(CFileSpec(CStr(u"/data/second.SMP")).GetCompactPath(54)));
}

TEST(IsothermPlot, CycleCurvesFollowTheRisingAndFallingRuns)
{
    auto type = NewIsotherm();
    CTaggedSample sample;
    GADList list;
    // The nine rows are declared as adsorption, so the falling runs can only be found from the
    // pressures, not from the branch counts.
    ASSERT_TRUE(list.Append(TaggedSet(&sample, CycleRows(), 9)));
    ASSERT_EQ(type->Calculate(list), 1);
    const CIsoPlotCache* pCache = type->GetPlotCache(0);
    ASSERT_NE(pCache, nullptr);
    CReportModel model;
    CReportGraphData& direct = model.AddPage(CStr(u"P")).AddGraphItem();
    // Called directly, this needs no option key. The nine rows have four runs, two rises each
    // followed by a fall, and the result is 2.
    EXPECT_EQ(type->AddCycleCurves(direct, model, *list.GetAt(0), *pCache, 3, 1.0, 28.0134,
                                   CIsothermReportType::PLOT_LINEAR),
              2);

    // With key 3 on, the ordinary linear plot draws cycle curves in place of the two branches.
    COptionKeyOn cycles(3);
    CReportGraphData& graph = Plot(*type, list, model, CIsothermReportType::PLOT_LINEAR);
    ASSERT_EQ(graph.GetCurveCount(), 1u);
    const std::vector<const CRSGraphCurveData*> chain = Chain(graph.GetCurve(0));
    ASSERT_EQ(chain.size(), 4u);
    // Neighbouring runs share their turning point: 0.5 ends the first and starts the second. So
    // nine rows become four runs of three points, and the drawn line has no gaps.
    const std::vector<std::vector<double>> runs = {{0.1, 0.3, 0.5}, {0.5, 0.4, 0.2}, {0.2, 0.35, 0.6}, {0.6, 0.45, 0.15}};
    // A sub-curve joins right after its parent: the newest run comes first.
    const std::size_t order[] = {0, 3, 2, 1};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::vector<double>& x = chain[order[k]]->GetXDataSet()->GetNumbers();
        ASSERT_EQ(x.size(), runs[k].size()) << k;
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(x[i], DPressureRel(runs[k][i]).GetDisplayValue(), 1e-12) << k << " " << i;
        const COLORREF colour = GetOverlayColor(0);
        // Even runs rise and have the full colour, odd runs fall and have the faded one.
        EXPECT_EQ(chain[order[k]]->GetColor(), static_cast<std::int32_t>(k % 2 == 0 ? colour : FadeColor(colour, 0.5f))) << k;
    }
}

TEST(IsothermPlot, RangeGraphDrawsTheChosenBranchSampleFirst)
{
    auto type = NewIsotherm();
    CTaggedSample sample;
    CTaggedSample overlay(u"/data/second.SMP");
    GADList list;
    ASSERT_TRUE(list.Append(McmSet(&sample)));
    ASSERT_TRUE(list.Append(McmSet(&overlay)));
    type->GetPlot(0).SelectFlag(4) = 1;
    ASSERT_EQ(type->Calculate(list), 1);
    CReportModel model;
    CReportGraphData& graph = model.AddPage(CStr(u"Range")).AddGraphItem();
    // With the three switches on, the graph shows the adsorption branch, 41 points, for the sample
    // and the overlay.
    type->PrintRangeGraph(model, graph, list, true, true, true);
    EXPECT_EQ(Utf8Text(graph.GetTitleItem().GetText()), Utf8Text(CStr(6678u)));
    ASSERT_EQ(graph.GetCurveCount(), 2u);
    EXPECT_EQ(PointCount(graph.GetCurve(0)), 41u);
    EXPECT_EQ(Utf8Text(graph.GetCurve(0)->GetCaption()), "Sample A - " + Utf8Text(CStr(6706u)));

    CReportGraphData& absolute = model.AddPage(CStr(u"Range")).AddGraphItem();
    type->PrintRangeGraph(model, absolute, list, false, false, false);
    // With the switches off, one curve remains although the plot's overlay flag is still set. It
    // is the sample's desorption branch of 26 points.
    ASSERT_EQ(absolute.GetCurveCount(), 1u);
    const std::vector<SIsothermPoint> points = ReadMeasuredIsotherm("MCM-41 N2 77K.json");
    EXPECT_EQ(PointCount(absolute.GetCurve(0)), 26u);
    // Against absolute pressure, the last relative pressure x 760 mmHg is expected, in display
    // units.
    EXPECT_NEAR(absolute.GetCurve(0)->GetXDataSet()->GetNumbers().back(),
                DPressureAbs(points.back().p * 760.0).GetDisplayValue(), 1e-9);
}
