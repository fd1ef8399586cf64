// The printed BET report: which sub-report each index prints, the results
// and points tables, the two plots with their curves, captions and axes,
// the validation table and the settings listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "support/SurfaceAreaTestSupport.h"

using halden::test::CPointSample;
using halden::test::ExactBETQuantities;
using halden::test::NewMeasuredSet;
using halden::test::NewPointSet;
using surftest::ColumnNumbers;
using surftest::ColumnTexts;
using surftest::NewBET;
using surftest::PrintAll;
using surftest::Steps;
using surftest::U;

// The isotherm is built with C = 100 and Qm = 100, so each printed figure can be worked out by
// hand. Sub-report 0 puts two tables on the page, the results first and the points second, and the
// call returns the second one.
TEST(BETPrint, TablesShowTheExactIsothermsResults)
{
    auto type = NewBET();
    GADList list;
    const std::vector<double> x = Steps(0.05, 0.05, 6);
    ASSERT_TRUE(list.Append(NewPointSet(x, ExactBETQuantities(x, 100.0, 100.0))));
    ASSERT_EQ(type->Calculate(list), 1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportDataItemBase* pLast = type->PrintReport(0, model, page, list, nullptr);
    ASSERT_EQ(page.GetItemCount(), 2u);
    CReportDataItemBase* pResults = page.GetItem(0);
    EXPECT_EQ(pLast, page.GetItem(1));
    EXPECT_EQ(U(dynamic_cast<CReportTableData*>(pResults)->GetTitle()), U(CStr(6220u)));
    const std::vector<std::string> labels = ColumnTexts(pResults, 0);
    const std::vector<std::string> values = ColumnTexts(pResults, 1);
    // The results have seven rows; the size is checked first because the lines below index both
    // columns directly.
    ASSERT_EQ(values.size(), 7u);
    // Text ids of the row labels in printed order: area, slope, intercept, C, Qm, correlation and
    // sigma. The values checked below follow the same order.
    const std::vector<UINT> ids = {6221, 6224, 6225, 6226, 6227, 6230, 6231};
    for (std::size_t k = 0; k < ids.size(); ++k)
        EXPECT_EQ(labels[k], U(CStr(ids[k])));
    const std::string pm = U(CStr(6236u));
    EXPECT_EQ(values[0], "435.2578 " + pm + " 0.0000 " + U(CStr(6223u)));
    // The compared length is 8 characters for the slope, the plus-minus text, then 10 for two
    // spaces and the 8 characters of the error. It uses pm.size() because that text may take
    // several bytes in UTF-8. The unit that follows is left out of the comparison.
    EXPECT_EQ(values[1].substr(0, 8 + pm.size() + 10), "0.009900 " + pm + " 0.000000");
    EXPECT_EQ(values[2].substr(0, 9), "0.000100 ");
    EXPECT_EQ(values[3], "100.000000");
    EXPECT_EQ(values[4].substr(0, 9), "100.0000 ");
    EXPECT_EQ(values[5], "1.0000000");
    EXPECT_EQ(values[6], "0.1620 " + U(CStr(6112u)));
    // The points table is linked 12 below the results table.
    EXPECT_EQ(page.GetItem(1)->GetLinkGap(0), 12);
    EXPECT_EQ(ColumnTexts(page.GetItem(1), 0).size(), 0u);   // numbers, not texts
    const auto* pPoints = dynamic_cast<CReportTableData*>(page.GetItem(1));
    ASSERT_NE(pPoints, nullptr);
    ASSERT_EQ(pPoints->GetInfoCount(), 3u);
    EXPECT_EQ(pPoints->GetInfo(0)->m_nColumnWidth, 90);
    EXPECT_EQ(pPoints->GetInfo(1)->m_nColumnWidth, 80);
    EXPECT_EQ(pPoints->GetInfo(2)->m_nColumnWidth, 100);
    EXPECT_EQ(pPoints->GetInfo(2)->GetJustify(), 2);
    // Column 0 holds the pressures as plain numbers in input order, and column 2 the BET
    // transform.
    EXPECT_EQ(ColumnNumbers(pPoints->GetInfo(0)->m_pColumn), x);
    ASSERT_EQ(ColumnNumbers(pPoints->GetInfo(2)->m_pColumn).size(), 6u);
    // For x = 0.05 the transform is 0.05 * 0.0099 + 0.0001 = 0.000595, a point on the same line
    // that the results table describes.
    EXPECT_NEAR(ColumnNumbers(pPoints->GetInfo(2)->m_pColumn)[0], 0.05 * 0.0099 + 0.0001, 1e-12);
}

TEST(BETPrint, NoFitGivesTheSingleRowAndTooFewPointsTheNote)
{
    auto type = NewBET();
    CReportModel model;
    CReportParamTable table(&model.AddPage(CStr(u"P")), nullptr, CStr(), 75, 775, model);
    // Called directly on a type that has calculated nothing. With zero results the seven rows give
    // way to one label and one text.
    type->AddResultRows(table, 0.162);   // a new fit: every result 0
    EXPECT_EQ(ColumnTexts(&table.GetTableData(), 0), (std::vector<std::string>{U(CStr(6066u))}));
    EXPECT_EQ(ColumnTexts(&table.GetTableData(), 1), (std::vector<std::string>{U(CStr(6068u))}));

    // One point in the fit range: the pass fails and the only page is the
    // error page; a second type of the same data whose pass is not asked
    // again prints the 6201 note instead of its tables.
    GADList list;
    // Of the three pressures only 0.1 lies in the default fit range of 0.05 to 0.30, and one point
    // is too few for a line.
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.4, 0.5}, {10.0, 20.0, 30.0})));
    EXPECT_EQ(type->Calculate(list), 0);
    // The error page takes index 0, which moves the tables to index 1.
    EXPECT_EQ(type->GetSubReportCount(), 3);
    CReportTypeData& page = model.AddPage(CStr(u"Q"));
    CReportDataItemBase* pItem = type->PrintReport(0, model, page, list, nullptr);
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetKind(), CReportDataItemBase::kTable);
    EXPECT_EQ(U(dynamic_cast<CReportTableData*>(pItem)->GetTitle()), U(type->GetTitle()));
    CReportTypeData& next = model.AddPage(CStr(u"R"));
    // The return value is null although a text item was added to the page, so a caller must not
    // read null as proof that nothing was printed.
    EXPECT_EQ(type->PrintReport(1, model, next, list, nullptr), nullptr);
    ASSERT_EQ(next.GetItemCount(), 1u);
    const auto* pText = dynamic_cast<CReportTextData*>(next.GetItem(0));
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(U(pText->GetText()), U(CStr(6201u)));
    EXPECT_EQ(pText->GetRect().left, 30);
    EXPECT_EQ(pText->GetRect().right, 775);
}

// Sub-report indices count only what is switched on. With the BET plot off, the isotherm plot
// moves up to index 1, directly after the tables, and both its title and its content must follow.
TEST(BETPrint, IndexOneIsTheIsothermWhenTheBETPlotIsOff)
{
    auto type = NewBET();
    type->SetOption(CBETReportType::OPT_TABLES, 1);
    type->SetOption(CBETReportType::OPT_BET_PLOT, 0);
    type->SetOption(CBETReportType::OPT_ISOTHERM_PLOT, 1);
    type->GetPressureRange().Set(0.0, 1.0, 1);
    type->SetFitRange(0.05, 0.3);
    GADList list;
    // The curve stops at the first pressure below the one before it.
    const std::vector<double> x = {0.05, 0.1, 0.2, 0.3, 0.25, 0.4};
    ASSERT_TRUE(list.Append(NewPointSet(x, ExactBETQuantities(x, 100.0, 100.0))));
    ASSERT_EQ(type->Calculate(list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 2);
    EXPECT_EQ(type->GetSubReportTitle(1), CStr::Concat(CStr(7525u), CStr(24342u)));
    CReportModel model;
    const std::vector<CReportDataItemBase*> items = PrintAll(*type, model, list);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetKind(), CReportDataItemBase::kTable);
    auto* pGraph = dynamic_cast<CReportGraphData*>(items[1]);
    ASSERT_NE(pGraph, nullptr);
    EXPECT_EQ(U(pGraph->GetTitleItem().GetText()), U(CStr(6253u)));
    EXPECT_EQ(pGraph->GetRect().right, 775);
    EXPECT_EQ(pGraph->GetRect().bottom, 650);
    ASSERT_EQ(pGraph->GetCurveCount(), 1u);
    const CRSGraphCurveData& curve = *pGraph->GetCurve(0);
    // The curve ends before 0.25, because that is below 0.3, and does not resume at 0.4 although
    // 0.4 is higher than everything before it.
    EXPECT_EQ(ColumnNumbers(curve.GetXDataSet()), (std::vector<double>{0.05, 0.1, 0.2, 0.3}));
    // The BET model is attached to the measured curve as its sub-curve and ends at the same place,
    // with four points.
    const CRSGraphCurveData* pModel = curve.GetSubCurve();
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(ColumnNumbers(pModel->GetXDataSet()).size(), 4u);
    // Index 2 is x = 0.2, where the exact quantity is 2000 / (0.8 * 20.8) = 120.19; the model must
    // return it because the data lie on the fitted isotherm.
    EXPECT_NEAR(ColumnNumbers(pModel->GetYDataSet())[2], ExactBETQuantities({0.2}, 100.0, 100.0)[0], 1e-6);
    EXPECT_EQ(pModel->GetDrawMode(), CRSGraphCurveData::kLine);
    EXPECT_EQ(U(pModel->GetCaption()), U(FormatToStr(MakeFormat(CStr(u"%s - %s")) % curve.GetCaption() % CStr(6257u))));
    // Automatic y: the largest quantity plus a twentieth of the spread.
    const CRSGraphAxisData* pY = pGraph->GetAxis(2);
    ASSERT_NE(pY, nullptr);
    EXPECT_TRUE(pY->IsAutoMinimum());
    EXPECT_FALSE(pY->IsAutoMaximum());
    const std::vector<double> q = ExactBETQuantities(x, 100.0, 100.0);
    const double qMax = *std::max_element(q.begin(), q.end());
    const double qMin = *std::min_element(q.begin(), q.end());
    // The margin is a twentieth of the sum of the largest and smallest quantity, taken over all
    // six points, including those after the end of the curve. Here 164.20 at x = 0.4 and 88.46 at
    // x = 0.05 give 164.20 + 0.05 * 252.66 = 176.84.
    EXPECT_NEAR(pY->GetMaximum(), qMax + 0.05 * (qMax + qMin), 1e-9);

    // A point at x = 1 ends the curve too; every sub-report prints again
    // after a new calculation.
    GADList second;
    const std::vector<double> x2 = {0.05, 0.1, 0.2, 1.0, 0.3};
    // The quantity paired with x = 1 is calculated at 0.5, because the BET formula has no finite
    // value at 1.
    ASSERT_TRUE(second.Append(NewPointSet(x2, ExactBETQuantities({0.05, 0.1, 0.2, 0.5, 0.3}, 100.0, 100.0))));
    ASSERT_EQ(type->Calculate(second), 1);
    const std::vector<CReportDataItemBase*> again = PrintAll(*type, model, second);
    ASSERT_EQ(again.size(), 2u);
    auto* pGraph2 = dynamic_cast<CReportGraphData*>(again[1]);
    ASSERT_NE(pGraph2, nullptr);
    // The point at 1.0 ends the curve, and the later 0.3 is not drawn even though it would be a
    // valid pressure.
    EXPECT_EQ(ColumnNumbers(pGraph2->GetCurve(0)->GetXDataSet()), (std::vector<double>{0.05, 0.1, 0.2}));
}

// Checks how one data set is split over the BET plot: the fitted points form the main curve, the
// remaining ones its sub-curve, and the fit line is a separate overlay of the graph. The x limits
// are entered in descending order on purpose.
TEST(BETPrint, BETPlotCurvesFitLineAndDescendingLimits)
{
    auto type = NewBET();
    type->SetOption(CBETReportType::OPT_BET_AUTO_X, 0);
    type->SetOption(CBETReportType::OPT_BET_AUTO_Y, 0);
    // Each axis point holds one end of both axes: x runs from 0.35 to 0.0 and y from 0.001 to
    // 0.01. The printed x axis must have the ends swapped, with minimum 0.0 and maximum 0.35.
    type->AxisPoint(0) = CZVPoint(0.35, 0.001);
    type->AxisPoint(1) = CZVPoint(0.0, 0.01);
    type->GetPressureRange().Set(0.0, 0.5, 1);
    // Narrower than the plotted range of 0 to 0.5, so the points at 0.3, 0.35 and 0.4 are drawn
    // but not fitted.
    type->SetFitRange(0.05, 0.25);
    GADList list;
    const std::vector<double> x = {0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4};
    CPointSample sample(u"/data/SAMPLE-A.SMP", u"Sample A");
    ASSERT_TRUE(list.Append(NewPointSet(x, ExactBETQuantities(x, 100.0, 100.0), 0.162, &sample)));
    ASSERT_EQ(type->Calculate(list), 1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    // With mark 0 cleared, index 0 yields the graph here, while the first test gets the tables
    // from the same index.
    type->SetPendingMark(0, 0);
    auto* pGraph = dynamic_cast<CReportGraphData*>(type->PrintReport(0, model, page, list, nullptr));
    ASSERT_NE(pGraph, nullptr);
    EXPECT_EQ(U(pGraph->GetTitleItem().GetText()), U(CStr(6252u)));
    const CRSGraphAxisData* pX = pGraph->GetAxis(1);
    ASSERT_NE(pX, nullptr);
    EXPECT_FALSE(pX->IsAutoMinimum());
    EXPECT_EQ(pX->GetMinimum(), 0.0);
    EXPECT_EQ(pX->GetMaximum(), 0.35);
    EXPECT_EQ(pX->GetFixedRangeFlag(), 1);
    const CRSGraphAxisData* pY = pGraph->GetAxis(2);
    EXPECT_EQ(pY->GetMinimum(), 0.001);
    EXPECT_EQ(pY->GetMaximum(), 0.01);
    EXPECT_EQ(pY->GetFixedRangeFlag(), 0);

    ASSERT_EQ(pGraph->GetCurveCount(), 1u);
    const CRSGraphCurveData& curve = *pGraph->GetCurve(0);
    EXPECT_EQ(U(curve.GetCaption()), "Sample A");
    EXPECT_EQ(ColumnNumbers(curve.GetXDataSet()), (std::vector<double>{0.05, 0.1, 0.15, 0.2, 0.25}));
    EXPECT_EQ(curve.GetDrawMode(), CRSGraphCurveData::kMarkers);
    EXPECT_EQ(curve.GetMarker(), 1);
    const CRSGraphCurveData* pOther = curve.GetSubCurve();
    ASSERT_NE(pOther, nullptr);
    EXPECT_EQ(U(pOther->GetCaption()), U(CStr(6065u)));
    EXPECT_EQ(pOther->GetLegendFlag(), 1);
    EXPECT_EQ(ColumnNumbers(pOther->GetXDataSet()), (std::vector<double>{0.3, 0.35, 0.4}));
    // The points outside the fit and the fit line both use the colour of curve 0, faded by
    // different factors, so they can be told apart and still belong visibly to their sample.
    EXPECT_EQ(pOther->GetColor(), static_cast<std::int32_t>(FadeColor(GetOverlayColor(0), 0.4f)));
    ASSERT_EQ(pGraph->GetOverlayCount(), 1u);
    EXPECT_EQ(pGraph->GetOverlay(0)->GetColor(), static_cast<std::int32_t>(FadeColor(GetOverlayColor(0), 0.5f)));
    EXPECT_TRUE(pGraph->GetOverlay(0)->IsVisible());
}

// The sample fits and its overlay does not, so the run succeeds and the overlay alone carries a
// failure mark. The overlay must still appear in both plots under a caption that names it as
// failed.
TEST(BETPrint, FailedOverlayIsNamedAndDrawsNoIsotherm)
{
    auto type = NewBET();
    for (int w : {CBETReportType::OPT_TABLES, CBETReportType::OPT_BET_PLOT, CBETReportType::OPT_ISOTHERM_PLOT,
                  CBETReportType::OPT_BET_OVERLAYS, CBETReportType::OPT_ISO_OVERLAYS})
        type->SetOption(w, 1);
    GADList list;
    const std::vector<double> x = Steps(0.05, 0.05, 6);
    CPointSample sample(u"/data/SAMPLE-A.SMP", u"Sample A");
    CPointSample overlay(u"/data/OVERLAY-B.SMP", u"Overlay B");
    ASSERT_TRUE(list.Append(NewPointSet(x, ExactBETQuantities(x, 100.0, 100.0), 0.162, &sample)));
    // Only 0.1 lies in the fit range, so this overlay has one point to fit and fails.
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.5}, {10.0, 20.0}, 0.162, &overlay)));
    ASSERT_EQ(type->Calculate(list), 1);
    ASSERT_EQ(type->GetFailureMark(1), 1);
    // Error page, tables, BET plot and isotherm plot; this is why the plots are at indices 2 and 3
    // below.
    ASSERT_EQ(type->GetSubReportCount(), 4);
    EXPECT_EQ(type->GetSubReportTitle(0), CStr::Concat(CStr(7525u), CStr(kErrorPageNameId)));
    // The failed name is built from the file name without its folder and extension:
    // /data/OVERLAY-B.SMP gives OVERLAY-B.
    const std::string failedName = U(CStr(6611u)) + "OVERLAY-B";
    for (bool bSecured : {false, true}) {
        SCOPED_TRACE(bSecured ? "secured" : "open");
        if (bSecured)
            SetOptionKey(kOptionKeySecuredMode);
        ASSERT_EQ(type->Calculate(list), 1);
        CReportModel model;
        const std::vector<CReportDataItemBase*> items = PrintAll(*type, model, list);
        // Cleared before the printed items are checked: a failing ASSERT leaves the test at once,
        // and the key would stay set for whatever runs next.
        ClearOptionKey(kOptionKeySecuredMode);
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(U(dynamic_cast<CReportTableData*>(items[0])->GetTitle()), U(type->GetTitle()));
        for (int plot : {2, 3}) {
            auto* pGraph = dynamic_cast<CReportGraphData*>(items[static_cast<std::size_t>(plot)]);
            ASSERT_NE(pGraph, nullptr);
            ASSERT_EQ(pGraph->GetCurveCount(), 2u);
            const CRSGraphCurveData& o = *pGraph->GetCurve(1);
            // In secured mode the caption identifies the overlay by its description alone;
            // otherwise the format of text 6062 joins the failed file name and the description.
            const std::string want =
                bSecured ? U(CStr(6611u)) + "Overlay B"
                         : U(FormatToStr(MakeFormatFromId(6062) % CStr::FromUtf8(failedName) % CStr(u"Overlay B")));
            EXPECT_EQ(U(o.GetCaption()), want);
            EXPECT_EQ(o.GetColor(), static_cast<std::int32_t>(GetOverlayColor(1)));
            if (plot == 3) {
                // The overlay keeps its curve and sub-curve, both without points, so the curve
                // count stays at two and the captions still have a place.
                EXPECT_TRUE(ColumnNumbers(o.GetXDataSet()).empty());
                ASSERT_NE(o.GetSubCurve(), nullptr);
                EXPECT_TRUE(ColumnNumbers(o.GetSubCurve()->GetXDataSet()).empty());
                EXPECT_EQ(U(o.GetSubCurve()->GetCaption()), failedName);
            }
        }
    }
}

TEST(BETPrint, ValidationRowsOfMeasuredAndExactIsotherms)
{
    const auto rows = [](CBETReportType& type, GADList& list) {
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"V"));
        CReportDataItemBase* pItem = type.PrintParameterTable(page, model, list, nullptr);
        // The texts are copied into strings here because the model, which the printed item belongs
        // to, ends with this lambda.
        return std::make_pair(ColumnTexts(pItem, 0), ColumnTexts(pItem, 1));
    };
    const std::string passed = U(CStr(kCheckPassedId));
    {
        // NaY N2 77 K over 0.05 to 0.30: C = -71.26.
        auto type = NewBET();
        type->SetFitRange(0.05, 0.30);
        GADList list;
        ASSERT_TRUE(list.Append(NewMeasuredSet("NaY N2 77K.json", true)));
        ASSERT_EQ(type->Calculate(list), 1);
        EXPECT_NEAR(type->Fit(0).GetC(), -71.26, 0.005);
        EXPECT_TRUE(type->HasValidationWarnings(list));
        const auto [labels, values] = rows(*type, list);
        ASSERT_GE(values.size(), 3u);
        EXPECT_EQ(labels[0], U(CStr(9964u)));
        // A negative C fills two lines of its check: the verdict in the first and an explanatory
        // note in the second.
        EXPECT_EQ(values[0], U(CStr(9965u)));
        EXPECT_EQ(values[1], U(CStr(9966u)));
    }
    {
        // C = 350 and r = 1: 9967 without a note; a first fitted point of
        // 0.04 is flagged in row 9974.
        auto type = NewBET();
        type->GetPressureRange().Set(0.0, 1.0, 1);
        // Starts below 0.05 so that the point at 0.04 is really fitted. The range check looks at
        // the fitted points, and with a lower end of 0.05 it would have nothing to flag.
        type->SetFitRange(0.03, 0.3);
        GADList list;
        const std::vector<double> x = {0.04, 0.1, 0.15, 0.2, 0.25, 0.3};
        ASSERT_TRUE(list.Append(NewPointSet(x, ExactBETQuantities(x, 350.0, 100.0))));
        // There is no Calculate call before this one: printing the table runs the calculation
        // itself, which is what fills the fit read two lines below.
        const auto [labels, values] = rows(*type, list);
        ASSERT_EQ(values.size(), 13u);
        EXPECT_NEAR(type->Fit(0).GetC(), 350.0, 1e-6);
        const std::vector<std::string> wantLabels = {U(CStr(9964u)), " ", "  ", U(CStr(6230u)), " ", "  ",
                                                     U(CStr(9971u)), " ", "  ", U(CStr(9974u)), " ", "  ", "  "};
        // Four checks take 3 + 3 + 3 + 4 = 13 rows. Each has a verdict row, a note row labelled
        // with one space and a blank row of two spaces; the last check adds a second blank row.
        // The note stays empty where there is nothing to explain.
        const std::vector<std::string> wantValues = {U(CStr(9967u)), "", "  ", passed, "", "  ", passed, "", "  ",
                                                     U(CStr(9975u)), U(CStr(9976u)), "  ", "  "};
        EXPECT_EQ(labels, wantLabels);
        EXPECT_EQ(values, wantValues);
    }
    EXPECT_EQ(CBETReportType::CheckBETConstant(350.0), CBETReportType::CHECK_HIGH);
    // The upper limit belongs to the accepted range: 300 is fine and 350 is high.
    EXPECT_EQ(CBETReportType::CheckBETConstant(300.0), CBETReportType::CHECK_OK);
    EXPECT_EQ(CBETReportType::CheckBETConstant(-0.001), CBETReportType::CHECK_NEGATIVE);
    // These checks return true for a warning. A correlation of exactly 0.9975 passes, and the next
    // smaller double already warns.
    EXPECT_FALSE(CBETReportType::CheckCorrelation(0.9975));
    EXPECT_TRUE(CBETReportType::CheckCorrelation(std::nextafter(0.9975, 0.0)));
    EXPECT_TRUE(CBETReportType::CheckFitRange({0.04, 0.2}));
    EXPECT_TRUE(CBETReportType::CheckFitRange({0.05, 0.31}));
    // Both limits, 0.05 and 0.3, are accepted values. An empty list raises no warning, so the
    // check must not reach for a first or last pressure that does not exist.
    EXPECT_FALSE(CBETReportType::CheckFitRange({0.05, 0.3}));
    EXPECT_FALSE(CBETReportType::CheckFitRange({}));
    EXPECT_TRUE(CBETReportType::CheckSurfaceArea(-1.0));
}

TEST(BETPrint, ValidationOfAFailedCalculationIsNotGenerated)
{
    auto type = NewBET();
    GADList list;
    // The only pressure, 0.5, is outside the default fit range, so the calculation that the
    // validation starts has nothing to fit and a text item takes the place of the table.
    ASSERT_TRUE(list.Append(NewPointSet({0.5}, {10.0})));
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"V"));
    auto* pText = dynamic_cast<CReportTextData*>(type->PrintParameterTable(page, model, list, nullptr));
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(U(pText->GetText()), "BET Reports not generated.");
}

// A row with axis limits is listed only for an axis whose automatic scaling is off, directly after
// that axis's own row. Here that gives one for the x axis of the BET plot and one for the y axis
// of the isotherm plot.
TEST(BETPrint, SettingsListing)
{
    auto type = NewBET();
    type->SetOption(CBETReportType::OPT_BET_AUTO_X, 0);
    type->SetOption(CBETReportType::OPT_ISOTHERM_PLOT, 1);
    type->SetOption(CBETReportType::OPT_ISO_AUTO_Y, 0);
    // Points 0 and 1 are the two ends for the BET plot, points 2 and 3 those for the isotherm
    // plot. The listing takes only the x pair of the first and the y pair of the second, so the
    // other numbers must not appear.
    type->AxisPoint(0) = CZVPoint(0.0, 0.0);
    type->AxisPoint(1) = CZVPoint(0.5, 1.0);
    type->AxisPoint(2) = CZVPoint(0.0, 10.0);
    type->AxisPoint(3) = CZVPoint(1.0, 500.0);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"O"));
    CReportDataItemBase* pItem = type->PrintOptions(page, model, nullptr, true);
    const std::string yes = U(CStr(3700u));
    const std::string no = U(CStr(3701u));
    CStr rel;
    DPressureRel().GetUnitsText(rel);
    CStr quantity;
    DVolumeAds().GetUnitsText(quantity);
    const std::vector<std::string> labels = ColumnTexts(pItem, 0);
    const std::vector<std::string> values = ColumnTexts(pItem, 1);
    const std::vector<std::string> wantLabels = {
        U(CStr(8772u)), U(CStr(8773u)), U(CStr(8778u)), U(CStr(8776u)), U(CStr(9000u)), U(CStr(8777u)), "  ",
        U(CStr(8774u)), U(CStr(8778u)), U(CStr(8776u)), U(CStr(8777u)), U(CStr(9001u)), "  ", U(CStr(9016u)), "  "};
    EXPECT_EQ(labels, wantLabels);
    // The lines below index up to row 13, so the row count is checked first.
    ASSERT_EQ(values.size(), wantLabels.size());
    EXPECT_EQ(values[0], yes);
    EXPECT_EQ(values[2], no);
    EXPECT_EQ(values[3], no);
    EXPECT_EQ(values[4], "0.000000000 to 0.500000000 " + U(rel));
    EXPECT_EQ(values[11], "10.0000 to 500.0000 " + U(quantity));
    // The fit range was not set in this test; 0.05 to 0.30 is what NewBET supplies, and other
    // tests here rely on it.
    EXPECT_EQ(values[13], "0.050000000 to 0.300000000 " + U(rel));
    EXPECT_EQ(U(dynamic_cast<CReportTableData*>(pItem)->GetTitle()), U(type->GetTitle()));

    // Hidden: every label is the hidden text.
    CReportDataItemBase* pHidden = type->PrintOptions(page, model, pItem, false);
    for (const std::string& label : ColumnTexts(pHidden, 0))
        EXPECT_EQ(label, U(CStr(4262u)));
}

// Each overlay adds one head with its path and one common head, while two further heads appear
// once for the whole run. Neither a second plot pass nor a new calculation may pile up duplicates.
TEST(BETPrint, OverlayHeadsNameTheirShortenedPathsOncePerPass)
{
    auto type = NewBET();
    type->SetOption(CBETReportType::OPT_BET_OVERLAYS, 1);
    const std::vector<double> x = {0.05, 0.1, 0.15, 0.2, 0.25, 0.3};
    CPointSample sample(u"/data/SAMPLE.SMP", u"S");
    CPointSample first(u"/data/a/very/long/folder/name/for/the/overlay/samples/of/this/lab/FIRST-OVERLAY.SMP",
                       u"F");
    CPointSample second(u"/data/SECOND.SMP", u"G");
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet(x, ExactBETQuantities(x, 100.0, 100.0), 0.162, &sample)));
    ASSERT_TRUE(list.Append(NewPointSet(x, ExactBETQuantities(x, 80.0, 90.0), 0.162, &first)));
    ASSERT_TRUE(list.Append(NewPointSet(x, ExactBETQuantities(x, 60.0, 70.0), 0.162, &second)));
    // Fetches the error list anew at each call, because Calculate changes it between the passes,
    // and compares whole texts.
    const auto count = [&](const CStr& text) {
        const std::vector<CStr>& errors = type->GetErrorList().GetErrors();
        return std::count(errors.begin(), errors.end(), text);
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(type->Calculate(list), 1);
        if (pass == 1) {
            ASSERT_EQ(type->DoPlotReport(list, 3), 1);   // a second pass of one run adds nothing
        }
        // The long path is shortened to at most 54 characters before it joins the head, so the
        // expected text has to be built with the same limit. The path of the second overlay has 16
        // characters and appears in full.
        const CStr longHead = CStr::Concat(CStr(6606u), first.GetSampleFileSpec().GetCompactPath(54));
        EXPECT_LE(first.GetSampleFileSpec().GetCompactPath(54).GetLength(), 54);
        EXPECT_EQ(count(longHead), 1);
        EXPECT_EQ(count(CStr::Concat(CStr(6606u), CStr(u"/data/SECOND.SMP"))), 1);
        EXPECT_EQ(count(CStr(6607u)), 2);
        EXPECT_EQ(count(CStr(6612u)), 1);
        EXPECT_EQ(count(CStr(6610u)), 1);
        // Two path heads, two of 6607, one of 6612 and one of 6610 make six, which rules out any
        // other message. In the second pass the total would grow if Calculate did not empty the
        // list first.
        EXPECT_EQ(type->GetErrorList().GetErrors().size(), 6u);
    }
}
