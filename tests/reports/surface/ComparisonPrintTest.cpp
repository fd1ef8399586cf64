// The printed alpha-s and f-ratio reports: which sub-report each index
// prints, the point tables, the plots' axes and curves, the overlay
// captions and the settings listings.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "core/OptionKeys.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/AlphaSReportType.h"
#include "reports/surface/FPlotReportType.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "support/SurfaceAreaTestSupport.h"

using halden::test::CPointSample;
using halden::test::NewPointSet;
using surftest::ColumnTexts;
using surftest::U;

namespace {

// An empty vector comes back when the item is null or not a table, or when column c has no column
// object. Callers check the size before they index, so a wrong item shows up as a failed size
// check and not as a bad read.
std::vector<double> TableNumbers(const CReportDataItemBase* pItem, std::size_t c)
{
    const auto* pTable = dynamic_cast<const CReportTableData*>(pItem);
    if (pTable == nullptr || pTable->GetInfo(c) == nullptr || pTable->GetInfo(c)->m_pColumn == nullptr)
        return {};
    return pTable->GetInfo(c)->m_pColumn->GetNumbers();
}

// Option key 9 (secured mode) on while it lives.
class CSecuredMode {
public:
    // The old state is taken in the initializer, before the body sets the key; the other way round
    // it would always read as on.
    CSecuredMode() : m_bOld(IsOptionKeyOn(kOptionKeySecuredMode)) { SetOptionKey(kOptionKeySecuredMode); }
    ~CSecuredMode()
    {
        // A key that was already on when the guard was made stays on, so guards can be nested.
        if (!m_bOld)
            ClearOptionKey(kOptionKeySecuredMode);
    }
    // A copy would clear the key at its own end while the first guard still lives.
    CSecuredMode(const CSecuredMode&) = delete;
    CSecuredMode& operator=(const CSecuredMode&) = delete;

private:
    bool m_bOld;
};

std::unique_ptr<CAlphaSReportType> NewReferencedAlphaS()
{
    auto type = std::make_unique<CAlphaSReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_ALPHA_S));
    type->ReferenceCurve().RemoveAll();
    type->ReferenceCurve().Append(CZVPoint(0.0, 0.0));
    type->ReferenceCurve().Append(CZVPoint(0.5, 1.0));
    type->SetFitRange(0.1, 0.7);
    type->ReferenceName() = CStr(u"Silica standard");
    return type;
}

// The reference quantity is 10 at both ends, so a ratio is the sample's quantity divided by 10.
// File and display name differ on purpose: a caption shows which of the two it was built from.
std::unique_ptr<CFPlot> NewReferencedFPlot()
{
    auto type = std::make_unique<CFPlot>(nullptr, CFileSpec(), 3, *FindReportKind(RC_FRATIO));
    // A new type already holds the row (0, 0); without this it would stay ahead of the rows added
    // here.
    type->GetReferenceTable().RemoveAll();
    type->GetReferenceTable().Append(CZVPoint(0.0, 10.0));
    type->GetReferenceTable().Append(CZVPoint(0.5, 10.0));
    type->SetReferenceFile(CFileSpec(u"/lab/ref/Alumina.SMP"));
    type->DisplayName() = CStr(u"Alumina standard");
    return type;
}

// ---- alpha-s ---------------------------------------------------------------------------------------

TEST(AlphaSPrint, PointTableMarksFittedAndOutsidePoints)
{
    auto type = NewReferencedAlphaS();
    GADList list;
    // Doubling the pressures gives alpha-s 0.04, 0.2, 0.4 and 0.6; the last point, at 0.6, is
    // beyond the reference and has none. Only the middle three fall within 0.1 to 0.7.
    ASSERT_TRUE(list.Append(NewPointSet({0.02, 0.1, 0.2, 0.3, 0.6}, {10, 20, 30, 40, 60})));
    ASSERT_EQ(type->Calculate(list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 2);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportDataItemBase* pLast = type->PrintReport(0, model, page, list, nullptr);
    ASSERT_EQ(page.GetItemCount(), 2u);
    // PrintReport answers the last item it put on the page, here the point table after the results
    // table.
    EXPECT_EQ(pLast, page.GetItem(1));
    const auto* pResults = dynamic_cast<CReportTableData*>(page.GetItem(0));
    ASSERT_NE(pResults, nullptr);
    EXPECT_EQ(U(pResults->GetTitle()), U(CStr(9217u)));
    const std::vector<std::string> labels = ColumnTexts(pResults, 0);
    ASSERT_EQ(labels.size(), 5u);   // no area row without a reference area
    EXPECT_EQ(labels[0], U(CStr(9234u)));
    EXPECT_EQ(labels[3], U(CStr(23245u)));
    const auto* pPoints = dynamic_cast<CReportTableData*>(page.GetItem(1));
    ASSERT_NE(pPoints, nullptr);
    EXPECT_EQ(U(pPoints->GetTitle()), "Silica standard");
    const std::vector<double> alpha = TableNumbers(pPoints, 2);
    ASSERT_EQ(alpha.size(), 5u);
    EXPECT_NEAR(alpha[1], 0.2, 1e-12);
    // A point beyond the reference keeps its row in the table, but its alpha-s is NaN and not an
    // extrapolated number.
    EXPECT_TRUE(std::isnan(alpha[4]));
    // The star marks a fitted point. The first row has an alpha-s, 0.04, yet no star because it is
    // below the fit range; the last has neither.
    EXPECT_EQ(ColumnTexts(pPoints, 3), (std::vector<std::string>{"", "*", "*", "*", ""}));
}

TEST(AlphaSPrint, FitOfAllZerosPrintsTheNoFitRow)
{
    auto type = NewReferencedAlphaS();
    // The two points come to alpha-s 0.2 and 0.4, so nothing could be fitted in this range.
    type->SetFitRange(0.9, 0.95);
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2}, {10, 20})));
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    // Called without a Calculate before it, so the type's line fit still has its initial values.
    // The table must then shrink to one row that says so.
    type->PrintResultsTable(page, model, nullptr, list);
    EXPECT_EQ(ColumnTexts(page.GetItem(0), 0), std::vector<std::string>{U(CStr(6066u))});
    EXPECT_EQ(ColumnTexts(page.GetItem(0), 1), std::vector<std::string>{U(CStr(6068u))});
}

TEST(AlphaSPrint, ReversedAndEqualXLimitsGiveRangeFlagOne)
{
    // Reversed limits are swapped, so 2 to 1 becomes 1 to 2, and the flag is 1. Equal limits stay
    // as they are, also with flag 1. Limits in rising order pass through with flag 0.
    const struct {
        double x0;
        double x1;
        double low;
        double high;
        int flag;
    } cases[] = {{2.0, 1.0, 1.0, 2.0, 1}, {1.5, 1.5, 1.5, 1.5, 1}, {0.5, 3.0, 0.5, 3.0, 0}};
    for (const auto& c : cases) {
        auto type = NewReferencedAlphaS();
        // With the table switched off the plot moves up to index 0, which is the index printed
        // below.
        type->TableFlag() = 0;
        // Flag 2 off makes the plot take its x range from the limits set next. AxisLimits(0) holds
        // the lower ends and AxisLimits(1) the upper ends, x and y together in one point.
        type->PlotOptions().SelectFlag(2) = 0;
        type->PlotOptions().AxisLimits(0).x = c.x0;
        type->PlotOptions().AxisLimits(1).x = c.x1;
        GADList list;
        ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2, 0.3}, {10, 20, 30})));
        ASSERT_EQ(type->Calculate(list), 1);
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"P"));
        auto* pGraph = dynamic_cast<CReportGraphData*>(type->PrintReport(0, model, page, list, nullptr));
        ASSERT_NE(pGraph, nullptr);
        const CRSGraphAxisData* pX = pGraph->GetAxis(CReportGraphData::kXAxis);
        ASSERT_NE(pX, nullptr);
        EXPECT_EQ(pX->GetMinimum(), c.low);
        EXPECT_EQ(pX->GetMaximum(), c.high);
        EXPECT_EQ(pX->GetFixedRangeFlag(), c.flag);
        EXPECT_EQ(pGraph->GetCurveCount(), 1u);
        EXPECT_EQ(pGraph->GetOverlayCount(), 1u);   // the fit line
    }
}

TEST(AlphaSPrint, FailedOverlayKeepsItsPrefixInTheSecuredMode)
{
    CPointSample sample(u"/data/sample.SMP", u"sample");
    CPointSample bad(u"/data/bad.SMP", u"bad prompt");
    auto type = NewReferencedAlphaS();
    // The table is off, but the failed overlay brings an error page, so there are still two
    // sub-reports and the graph is the second, index 1.
    type->TableFlag() = 0;
    type->PlotOptions().SelectFlag(4) = 1;
    GADList list;
    // Alpha-s is 0.2, 0.4, 0.6 and 0.8; the last is over the upper fit limit of 0.7.
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2, 0.3, 0.4}, {10, 20, 30, 35}, 0.162, &sample)));
    // Alpha-s is 0.04, 0.06 and 0.4. Only one point is in the fit range, and one point cannot fix
    // a line, so this set fails.
    ASSERT_TRUE(list.Append(NewPointSet({0.02, 0.03, 0.2}, {10, 20, 30}, 0.162, &bad)));
    // The result is still 1: a failing overlay is marked and does not stop the pass, as long as
    // the first data set works.
    ASSERT_EQ(type->Calculate(list), 1);
    ASSERT_EQ(type->GetFailureMark(1), 1);
    ASSERT_EQ(type->GetSubReportCount(), 2);
    // Made after Calculate, so only the printing runs in the secured mode. It lives to the end of
    // the test because the caption checks also build their expected text.
    CSecuredMode secured;
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    auto* pGraph = dynamic_cast<CReportGraphData*>(type->PrintReport(1, model, page, list, nullptr));
    ASSERT_NE(pGraph, nullptr);
    ASSERT_EQ(pGraph->GetCurveCount(), 2u);
    // The first data set keeps its sample name even in the secured mode.
    EXPECT_EQ(U(pGraph->GetCurve(0)->GetCaption()), "sample");
    // The sample's last point lies outside the fit range: a sub-curve marked
    // for the legend.
    ASSERT_NE(pGraph->GetCurve(0)->GetSubCurve(), nullptr);
    EXPECT_EQ(pGraph->GetCurve(0)->GetSubCurve()->GetLegendFlag(), 1);
    EXPECT_EQ(pGraph->GetCurve(0)->GetSubCurve()->GetCaption(), CStr(6065u));
    // The failed overlay has no fitted curve: its other points carry the
    // prefixed file name.
    EXPECT_EQ(pGraph->GetCurve(1)->GetCaption(),
              CStr::Concat(CStr(6611u), CFileSpec(u"/data/bad.SMP").GetName()));
    // Only the good data set adds a fit line, although both have a curve.
    EXPECT_EQ(pGraph->GetOverlayCount(), 1u);
}

TEST(AlphaSPrint, SummaryOfTheDefaultsHasEightRows)
{
    // Built without the helper, because the helper's reference and fit range would replace the
    // defaults under test.
    auto type = std::make_unique<CAlphaSReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_ALPHA_S));
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportDataItemBase* pItem = type->PrintOptions(page, model, nullptr, true);
    const std::vector<std::string> labels = ColumnTexts(pItem, 0);
    // The order matters: each label is compared with the string of the same position.
    const std::vector<UINT> ids = {9240, 9241, 9246, 9217, 9220, 8030, 8026, 8027};
    ASSERT_EQ(labels.size(), ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k)
        EXPECT_EQ(labels[k], U(CStr(ids[k])));
    const std::vector<std::string> values = ColumnTexts(pItem, 1);
    EXPECT_EQ(values[0], "");
    // The comparison stops inside the upper limit, so its last decimals and whatever follows them
    // are left open.
    EXPECT_EQ(values[1].substr(0, 14), "0.2000 to 0.40");
}

// ---- f-ratio ---------------------------------------------------------------------------------------

TEST(FPlotPrint, ZeroReferenceQuantityHasNoRatio)
{
    auto type = NewReferencedFPlot();
    type->GetReferenceTable().RemoveAll();
    type->GetReferenceTable().Append(CZVPoint(0.1, 10.0));
    // The second reference quantity is zero. The ratios are then 5 / 10 = 0.5 and 6 / 0, which
    // must come out as NaN and not as infinity.
    type->GetReferenceTable().Append(CZVPoint(0.2, 0.0));
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2}, {5, 6})));
    ASSERT_EQ(type->Calculate(list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 2);
    CReportModel model;
    CReportTypeData& table = model.AddPage(CStr(u"T"));
    CReportDataItemBase* pPoints = type->PrintReport(0, model, table, list, nullptr);
    ASSERT_EQ(table.GetItemCount(), 2u);
    EXPECT_EQ(ColumnTexts(table.GetItem(0), 1), std::vector<std::string>{"/lab/ref/Alumina.SMP"});
    const std::vector<double> ratio = TableNumbers(pPoints, 3);
    ASSERT_EQ(ratio.size(), 2u);
    EXPECT_DOUBLE_EQ(ratio[0], 0.5);
    EXPECT_TRUE(std::isnan(ratio[1]));
    CReportTypeData& plot = model.AddPage(CStr(u"G"));
    // The plot is printed from the same calculation as the table, on a page of its own.
    auto* pGraph = dynamic_cast<CReportGraphData*>(type->PrintReport(1, model, plot, list, nullptr));
    ASSERT_NE(pGraph, nullptr);
    ASSERT_EQ(pGraph->GetCurveCount(), 1u);
    // The point without a ratio keeps its table row but is left out of the curve, so one of the
    // two x values remains.
    EXPECT_EQ(pGraph->GetCurve(0)->GetXDataSet()->GetNumbers().size(), 1u);
}

TEST(FPlotPrint, OverlayCaptionsNameTheOverlaysOwnReference)
{
    CPointSample sample(u"/data/sample.SMP", u"sample");
    CPointSample over(u"/data/over.SMP", u"over");
    CPointSample bad(u"/data/bad.SMP", u"bad");
    auto type = NewReferencedFPlot();
    type->TableFlag() = 0;
    // Flag 4 brings the data sets after the first into the plot as overlays.
    type->PlotOptions().SelectFlag(4) = 1;
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2}, {5, 6}, 0.162, &sample)));
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2}, {5, 6}, 0.162, &over)));
    // Both pressures are past the reference's end at 0.5, so this overlay fails. Its error page
    // takes index 0 and the graph is printed as index 1.
    ASSERT_TRUE(list.Append(NewPointSet({0.7, 0.8}, {5, 6}, 0.162, &bad)));
    ASSERT_EQ(type->Calculate(list), 1);
    const std::string label = U(CStr(9300u));
    // One calculation serves both rounds; the mode is switched around the printing alone.
    for (bool bSecured : {false, true}) {
        // The pointer is declared outside the if, so the guard lasts until the round ends and not
        // just until the if does.
        std::unique_ptr<CSecuredMode> secured;
        if (bSecured)
            secured = std::make_unique<CSecuredMode>();
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"P"));
        auto* pGraph = dynamic_cast<CReportGraphData*>(type->PrintReport(1, model, page, list, nullptr));
        ASSERT_NE(pGraph, nullptr);
        // The failed overlay still gets a curve, which is why three sets give three curves.
        ASSERT_EQ(pGraph->GetCurveCount(), 3u);
        // The secured mode puts the display name in place of the reference's path.
        const std::string reference = bSecured ? "Alumina standard" : "/lab/ref/Alumina.SMP";
        EXPECT_EQ(U(pGraph->GetCurve(0)->GetCaption()), "sample " + label + " " + reference);
        // In the secured mode an overlay's caption drops the sample name and begins with the
        // label, unlike the first curve's.
        EXPECT_EQ(U(pGraph->GetCurve(1)->GetCaption()),
                  bSecured ? label + " " + reference : "over " + label + " " + reference);
        // The failed overlay shows the prefix and its name in both modes, with no reference after
        // it.
        EXPECT_EQ(pGraph->GetCurve(2)->GetCaption(), CStr::Concat(CStr(6611u), CStr(u"bad")));
    }
}

TEST(FPlotPrint, SummaryRangesUseTheirOwnFormats)
{
    auto type = NewReferencedFPlot();
    // Flags 2 and 3 off stand for given x and y ranges. Each adds a row of its own to the listing:
    // 8031 after 8026, and 8032 after 8027.
    type->PlotOptions().SelectFlag(2) = 0;
    type->PlotOptions().SelectFlag(3) = 0;
    type->PlotOptions().AxisLimits(0) = CZVPoint(0.05, 0.5);
    type->PlotOptions().AxisLimits(1) = CZVPoint(0.35, 1.5);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportDataItemBase* pItem = type->PrintOptions(page, model, nullptr, true);
    const std::vector<std::string> labels = ColumnTexts(pItem, 0);
    const std::vector<UINT> ids = {9300, 9253, 9254, 8030, 8026, 8031, 8027, 8032};
    ASSERT_EQ(labels.size(), ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k)
        EXPECT_EQ(labels[k], U(CStr(ids[k])));
    const std::vector<std::string> values = ColumnTexts(pItem, 1);
    EXPECT_EQ(values[0], "/lab/ref/Alumina.SMP");
    // The x range has nine decimals and no padding, and more text follows its trailing blank. The
    // y range below has four decimals in a field nine wide, hence the blanks before 0.5000 and
    // 1.5000.
    EXPECT_EQ(values[5].substr(0, 27), "0.050000000 to 0.350000000 ");
    EXPECT_EQ(values[7], "   0.5000 to    1.5000");
}

} // namespace

namespace {

// The interactive editor's graph: a curve per counted data set, the fitted
// points on the curve, the others on its sub-curve, the fit line on its
// band.
TEST(AlphaSInteractiveGraph, RefreshSplitsFittedAndOtherPoints)
{
    auto type = NewReferencedAlphaS();
    type->SetOverlayFlag(1);
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.02, 0.1, 0.2, 0.3, 0.6}, {10, 20, 30, 40, 60})));
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportGraphData& graph = page.AddGraphItem();
    type->SetupInteractiveGraph(model, graph, list);
    EXPECT_EQ(graph.GetTitleItem().GetText(), CStr(9220u));
    ASSERT_EQ(graph.GetCurveCount(), 1u);
    type->RefreshInteractiveGraph(graph, list);
    // The pointer is taken once and read again after the second refresh, so a refresh has to
    // update the curve in place and not replace it.
    const CRSGraphCurveData* pCurve = graph.GetCurve(0);
    ASSERT_NE(pCurve->GetSubCurve(), nullptr);
    // Alpha-s 0.2, 0.4 and 0.6 are fitted and 0.04 goes to the sub-curve. The point at pressure
    // 0.6 has no alpha-s and appears on neither, so four of the five are drawn.
    EXPECT_EQ(pCurve->GetXDataSet()->GetNumbers().size(), 3u);
    EXPECT_EQ(pCurve->GetSubCurve()->GetXDataSet()->GetNumbers().size(), 1u);
    ASSERT_NE(pCurve->GetFillBand(), nullptr);
    EXPECT_NEAR(pCurve->GetFillBand()->Evaluate(0.4), type->GetLineFit().m_dIntercept +
                                                         type->GetLineFit().m_dSlope * 0.4,
                1e-9);
    // Moving the fit range and refreshing moves the points.
    type->SetFitRange(0.1, 0.3);
    // Of 0.04, 0.2, 0.4 and 0.6 only 0.2 is inside 0.1 to 0.3, so the counts turn from 3 and 1
    // into 1 and 3. The points move even though one point is too few for a line.
    type->RefreshInteractiveGraph(graph, list);
    EXPECT_EQ(pCurve->GetXDataSet()->GetNumbers().size(), 1u);
    EXPECT_EQ(pCurve->GetSubCurve()->GetXDataSet()->GetNumbers().size(), 3u);
}

} // namespace
