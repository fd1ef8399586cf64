// The printed Temkin and Freundlich reports: sub-report order and titles,
// the results rows of the four heat cases, the data tables, the plots with
// their curves and captions, overlays of failed samples, the validation
// tables and the settings listings; both kinds' plots with an overlay in
// other units than the stored ones.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "reports/surface/TemkinReportType.h"
#include "support/SurfaceAreaTestSupport.h"

using halden::test::CActiveUnitScope;
using halden::test::CPointSample;
using halden::test::NewAbsolutePointSet;
using surftest::ColumnNumbers;
using surftest::ColumnTexts;
using surftest::NewFreundlich;
using surftest::NewTemkin;
using surftest::PrintAll;
using surftest::U;

namespace {

const std::vector<double> kP{10.0, 40.0, 100.0, 300.0};

// The line q = 8·ln p + 3 with a ripple of at most 0.05, so that the fit has errors above 0 to
// print; at p = 100 the quantity is about 39.8. The callers hand the new set straight to a list.
GAD* TemkinSet(IReportSample* pSample = nullptr)
{
    std::vector<double> q;
    for (double p : kP)
        q.push_back(8.0 * std::log(p) + 3.0 + 0.05 * std::sin(p));
    return NewAbsolutePointSet(kP, q, 77.35, pSample);
}

// Sub-reports are numbered over those switched on: without the table the Temkin plot moves up to 0
// and the isotherm plot to 1. The fit is drawn differently on each: as an overlay line on the
// Temkin plot, and as a sub-curve of the sample's points on the isotherm plot.
TEST(TemkinPrint, PlotsAloneAreNumberedFromZeroWithTheirCurves)
{
    auto type = NewTemkin();
    type->m_wTable = 0;
    type->m_wIsothermPlot = 1;
    CPointSample sample(u"/data/SAMPLE-A.SMP", u"Sample A");
    GADList list;
    list.Append(TemkinSet(&sample));
    ASSERT_EQ(type->Calculate(list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 2);
    EXPECT_EQ(type->GetSubReportTitle(0), CStr::Concat(CStr(9161u), CStr(5662u)));
    EXPECT_EQ(type->GetSubReportTitle(1), CStr::Concat(CStr(9161u), CStr(24344u)));
    CReportModel model;
    const std::vector<CReportDataItemBase*> items = PrintAll(*type, model, list);
    auto* pTemkin = dynamic_cast<CReportGraphData*>(items[0]);
    auto* pIsotherm = dynamic_cast<CReportGraphData*>(items[1]);
    ASSERT_NE(pTemkin, nullptr);
    ASSERT_NE(pIsotherm, nullptr);
    EXPECT_EQ(U(pTemkin->GetTitleItem().GetText()), U(CStr(9163u)));
    EXPECT_EQ(U(pIsotherm->GetTitleItem().GetText()), U(CStr(9213u)));
    EXPECT_EQ(pTemkin->GetRect().bottom, 650);
    ASSERT_EQ(pTemkin->GetCurveCount(), 1u);
    EXPECT_EQ(U(pTemkin->GetCurve(0)->GetCaption()), "Sample A");
    ASSERT_EQ(ColumnNumbers(pTemkin->GetCurve(0)->GetXDataSet()).size(), 4u);
    EXPECT_NEAR(ColumnNumbers(pTemkin->GetCurve(0)->GetXDataSet())[1], std::log(40.0), 1e-12);
    EXPECT_EQ(pTemkin->GetOverlayCount(), 1u);
    const CRSGraphCurveData* pFit = pIsotherm->GetCurve(0)->GetSubCurve();
    ASSERT_NE(pFit, nullptr);
    EXPECT_EQ(U(pFit->GetCaption()), "Temkin Isotherm Plot 0");
    const CLineFit& fit = type->GetLineFit();
    // Index 2 is the pressure 100, where the fitted curve has to give slope · ln 100 + intercept,
    // the fit's value and not the measured quantity.
    EXPECT_NEAR(ColumnNumbers(pFit->GetYDataSet())[2], fit.m_dSlope * std::log(100.0) + fit.m_dIntercept, 1e-9);
    // A further curve on the current graph takes its own caption.
    EXPECT_EQ(U(type->AddDataSetCurve(model, 3, false).GetCaption()), "Temkin Plot 3");
}

// Bit 0 of flags switches the capacity on and bit 1 the heat, so the four passes cover each
// pairing. The label, the number of decimals and the unit of the heat row change with it: six
// decimals without the capacity, four with it, and no unit at all when both are on.
TEST(TemkinPrint, HeatRowFollowsTheCapacityAndHeatFlags)
{
    GADList list;
    list.Append(TemkinSet());
    const CStr pm(u"\u00B1");
    for (int flags = 0; flags < 4; ++flags) {
        // A new report type for each pass, so that no setting or result carries over from the pass
        // before.
        auto type = NewTemkin();
        type->m_wCapacity = (flags & 1) != 0 ? 1 : 0;
        type->m_wHeat = (flags & 2) != 0 ? 1 : 0;
        type->m_dCapacity = 2.0;
        type->m_dHeatOfAdsorption = 5.0;
        ASSERT_EQ(type->Calculate(list), 1);
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"P"));
        type->PrintReport(0, model, page, list, nullptr);
        ASSERT_EQ(page.GetItemCount(), 2u);
        const std::vector<std::string> labels = ColumnTexts(page.GetItem(0), 0);
        const std::vector<std::string> values = ColumnTexts(page.GetItem(0), 1);
        const double h = type->GetHeatOfAdsorption();
        const double sh = type->GetHeatOfAdsorptionError();
        // Counted from the end, since the heat row and the two after it close the table while the
        // rows in front vary: with both flags set the table begins with labels 9173 and 9174. The
        // index is unsigned, so the table needs at least three rows.
        const std::size_t row = labels.size() - 3;
        // Builds the expected cell as value, plus-minus sign, error and unit. A null unit leaves
        // out the last part together with its blank.
        const auto text = [&](int decimals, const char* unit) {
            std::string s = U(FormatToStr(MakeFormat(CStr(decimals == 4 ? u"%0.4f" : u"%0.6f")) % h)) + " " + U(pm) +
                            " " + U(FormatToStr(MakeFormat(CStr(decimals == 4 ? u"%0.4f" : u"%0.6f")) % sh));
            return unit != nullptr ? s + " " + unit : s;
        };
        switch (flags) {
        case 0:
            EXPECT_EQ(labels[row], U(CStr(9164u)));
            EXPECT_EQ(values[row], text(6, U(FormatToStr(MakeFormatFromId(9165) % CStr(u"cm³/g STP"))).c_str()))
                << values[row];
            break;
        case 1:
            EXPECT_EQ(labels[row], U(CStr(9166u)));
            EXPECT_EQ(values[row], text(4, U(CStr(6016u)).c_str()));
            break;
        case 2:
            EXPECT_EQ(labels[row], U(CStr(9167u)));
            // Compares only the leading value and error; the unit text that follows is left open.
            EXPECT_EQ(values[row].substr(0, text(6, nullptr).size()), text(6, nullptr));
            break;
        default:
            EXPECT_EQ(labels[row], U(CStr(9170u)));
            EXPECT_EQ(values[row], text(4, nullptr));
            EXPECT_EQ(labels[0], U(CStr(9173u)));
            EXPECT_EQ(labels[1], U(CStr(9174u)));
            break;
        }
        EXPECT_EQ(labels[row + 1], U(CStr(9171u)));
        EXPECT_EQ(labels[row + 2], U(CStr(9175u)));
    }
}

// One report type fits the sample and the overlays in turn, so a failed overlay must neither
// remove its curve from the plots nor leave its cleared results in place of the sample's. Both are
// checked with the secured mode off and on, since the mode changes the caption.
TEST(TemkinPrint, FailedOverlayKeepsItsMarkInTheSecuredMode)
{
    auto type = NewTemkin();
    type->m_temkinPlot.SelectFlag(4) = 1;
    type->m_wIsothermPlot = 1;
    CPointSample sample(u"/data/SAMPLE-A.SMP", u"Sample A");
    CPointSample overlay(u"/data/OVERLAY-B.SMP", u"Overlay B");
    GADList list;
    list.Append(TemkinSet(&sample));
    // A single point fixes no line, so the fit of this overlay fails, yet its curve is still
    // expected on both plots.
    list.Append(NewAbsolutePointSet({20.0}, {3.0}, 77.35, &overlay));
    for (bool bSecured : {false, true}) {
        SCOPED_TRACE(bSecured ? "secured" : "open");
        if (bSecured)
            SetOptionKey(kOptionKeySecuredMode);
        ASSERT_EQ(type->Calculate(list), 1);
        CReportModel model;
        const std::vector<CReportDataItemBase*> items = PrintAll(*type, model, list);
        // Cleared straight after printing, ahead of the ASSERTs below: one that fails ends the
        // test, and the key would stay set for the tests after it.
        ClearOptionKey(kOptionKeySecuredMode);
        ASSERT_EQ(items.size(), 4u);
        // The first page gives two items, the results and the data table, so the two plots follow
        // at 2 and 3.
        for (std::size_t plot : {2u, 3u}) {
            auto* pGraph = dynamic_cast<CReportGraphData*>(items[plot]);
            ASSERT_NE(pGraph, nullptr);
            ASSERT_EQ(pGraph->GetCurveCount(), 2u);
            // Text 6611 is the mark of the failed fit. In the secured mode it stands before the
            // description alone; otherwise format 6062 joins the marked file name, without folder
            // and extension, and the description.
            const std::string want =
                bSecured ? U(CStr(6611u)) + "Overlay B"
                         : U(FormatToStr(MakeFormatFromId(6062) % CStr::Concat(CStr(6611u), CStr(u"OVERLAY-B")) %
                                         CStr(u"Overlay B")));
            EXPECT_EQ(U(pGraph->GetCurve(1)->GetCaption()), want);
        }
        // The results describe the sample after the overlays were drawn.
        auto single = NewTemkin();
        // The same calculation on the sample alone gives the value to expect. Both run the same
        // steps on the same data, so the results can be compared exactly.
        ASSERT_TRUE(single->CalculateDataSet(*list.GetAt(0), *single, single->GetErrorList()));
        EXPECT_EQ(type->GetHeatOfAdsorption(), single->GetHeatOfAdsorption());
    }
}

TEST(TemkinPrint, ValidationAndSettingsTables)
{
    auto type = NewTemkin();
    type->m_wCapacity = 1;
    type->m_wIsothermPlot = 1;
    GADList list;
    list.Append(TemkinSet());
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"V"));
    CReportDataItemBase* pItem = type->PrintParameterTable(page, model, list, nullptr);
    // Each check: its row, its note row and a blank row.
    const std::vector<std::string> checks = ColumnTexts(pItem, 0);
    ASSERT_GE(checks.size(), 6u);
    EXPECT_EQ(checks[0], U(CStr(9171u)));
    // With three rows to a check the second one starts at row 3. Its label is the one that the
    // heat row carries when only the capacity is switched on.
    EXPECT_EQ(checks[3], U(CStr(9166u)));
    EXPECT_EQ(ColumnTexts(pItem, 1)[0], U(CStr(type->GetBindingConstant() < 1.0 ? 9981u : kCheckPassedId)));
    EXPECT_EQ(ColumnTexts(pItem, 1)[3], U(CStr(kCheckPassedId)));
    // HasParameterRows is true only if some check warns. The fit of this set has a binding
    // constant of about 1.46, slightly off exp(3/8) = 1.455 because of the ripple, and the limit
    // is 1.
    EXPECT_EQ(type->HasParameterRows(list), type->GetBindingConstant() < 1.0);

    CReportTypeData& settings = model.AddPage(CStr(u"S"));
    type->PrintOptions(settings, model, nullptr, true);
    // The listing and the axis tables of both plots.
    EXPECT_EQ(settings.GetItemCount(), 3u);
    const std::vector<std::string> labels = ColumnTexts(settings.GetItem(0), 0);
    EXPECT_EQ(labels, (std::vector<std::string>{U(CStr(9205u)), U(CStr(9206u)), U(CStr(9207u)), U(CStr(9011u)),
                                                U(CStr(9012u)), U(CStr(9013u))}));
}

// The point with quantity 0 has a row in the table but no place in the fit, so the transformed
// points are one shorter than the table. Placing them by their own index would shift each
// logarithm up one row; they have to go to the row of their source point.
TEST(FreundlichPrint, DataTableShowsEachPointsOwnLogarithms)
{
    auto type = NewFreundlich();
    GADList list;
    const std::vector<double> p{5.0, 10.0, 50.0, 100.0};
    list.Append(NewAbsolutePointSet(p, {0.0, 6.0, 15.0, 19.0}, 77.35));
    ASSERT_EQ(type->Calculate(list), 1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    type->PrintReport(0, model, page, list, nullptr);
    ASSERT_EQ(page.GetItemCount(), 2u);
    EXPECT_EQ(ColumnTexts(page.GetItem(0), 0),
              (std::vector<std::string>{U(CStr(9136u)), U(CStr(9134u)), U(CStr(9141u))}));
    const auto* pTable = dynamic_cast<const CReportTableData*>(page.GetItem(1));
    ASSERT_NE(pTable, nullptr);
    ASSERT_EQ(pTable->GetInfoCount(), 4u);
    EXPECT_EQ(ColumnNumbers(pTable->GetInfo(0)->m_pColumn), p);
    // Row 0 (quantity 0) has no logarithms; the rows after it their own.
    const std::vector<std::string> logP = ColumnTexts(pTable, 2);
    ASSERT_GE(logP.size(), 1u);
    EXPECT_EQ(logP[0], "");
    // The numbers of the column leave out the empty cell: logs[0] = log 10 = 1 belongs to table
    // row 1 and logs[2] = log 100 = 2 to row 3.
    const std::vector<double>& logs = ColumnNumbers(pTable->GetInfo(2)->m_pColumn);
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_NEAR(logs[0], 1.0, 1e-12);
    EXPECT_NEAR(logs[2], 2.0, 1e-12);
}

TEST(FreundlichPrint, PlotsCurvesAndCheck)
{
    auto type = NewFreundlich();
    type->m_wTable = 0;
    type->m_wIsothermPlot = 1;
    GADList list;
    const std::vector<double> p{10.0, 50.0, 100.0, 200.0};
    std::vector<double> q;
    for (double v : p)
        q.push_back(2.0 * std::sqrt(v));
    list.Append(NewAbsolutePointSet(p, q, 77.35));
    ASSERT_EQ(type->Calculate(list), 1);
    CReportModel model;
    const std::vector<CReportDataItemBase*> items = PrintAll(*type, model, list);
    ASSERT_EQ(items.size(), 2u);
    auto* pPlot = dynamic_cast<CReportGraphData*>(items[0]);
    auto* pIsotherm = dynamic_cast<CReportGraphData*>(items[1]);
    ASSERT_NE(pPlot, nullptr);
    ASSERT_NE(pIsotherm, nullptr);
    EXPECT_EQ(U(pPlot->GetTitleItem().GetText()), U(CStr(9133u)));
    EXPECT_EQ(U(pIsotherm->GetTitleItem().GetText()), U(CStr(9156u)));
    // The default range of the Freundlich plot, -5 to 3, once fixed.
    type->m_freundlichPlot.SelectFlag(2) = 0;
    // The second print goes into the same model on a page of its own. pIsotherm from the first
    // print is still used below, so adding a page must leave the earlier items where they are.
    CReportTypeData& page = model.AddPage(CStr(u"F"));
    pPlot = dynamic_cast<CReportGraphData*>(type->PrintReport(0, model, page, list, nullptr));
    ASSERT_NE(pPlot, nullptr);
    const CRSGraphAxisData* pX = pPlot->GetAxis(1);
    ASSERT_NE(pX, nullptr);
    EXPECT_EQ(pX->GetMinimum(), -5.0);
    EXPECT_EQ(pX->GetMaximum(), 3.0);
    ASSERT_NE(pIsotherm->GetCurve(0)->GetSubCurve(), nullptr);
    EXPECT_EQ(U(pIsotherm->GetCurve(0)->GetSubCurve()->GetCaption()), "CFreundlich Isotherm Plot 0");
    // The last argument selects the plot named in the caption: true gives the isotherm plot, while
    // false gave "Temkin Plot 3" in the Temkin test.
    EXPECT_EQ(U(type->AddDataSetCurve(model, 2, true).GetCaption()), "CFreundlich Isotherm Plot 2");
    // n = 2: no warning.
    EXPECT_FALSE(type->HasParameterRows(list));
}

// ---- both kinds' plots with an overlay -----------------------------------------------------------------

// The straight line through (x, y) by least squares: {slope, intercept}.
std::pair<double, double> LeastSquares(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = static_cast<double>(x.size());
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        sx += x[k];
        sy += y[k];
        sxx += x[k] * x[k];
        sxy += x[k] * y[k];
    }
    // The normal equations. The points (0, 1) and (1, 3) give sums 1, 4, 1 and 3, so b = (2·3 -
    // 1·4) / (2·1 - 1·1) = 2 and the intercept is (4 - 2·1) / 2 = 1. At least two different x are
    // needed, or the divisor is 0.
    const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return {b, (sy - b * sx) / n};
}

// What sets the two kinds apart in the shared test below. The functions are plain pointers, which
// the lambdas of the instantiation convert to because they capture nothing. They restate the
// formulas here, so the expected values do not come from the report types.
struct SPlotCase {
    bool bFreundlich;
    UINT nXAxis;           // the kind's plot's x caption, with "kPa"
    const char* pszFit;    // the fitted curve's caption on the isotherm plot, without the number
    double (*pX)(double);  // the kind's plot's x and y of a point in kPa and mmol/g
    double (*pY)(double);
    double (*pCurve)(double slope, double intercept, double p); // the fitted quantity at p kPa
};

// googletest finds this function by the type of its argument and prints the kind's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const SPlotCase& c, std::ostream* os) { *os << (c.bFreundlich ? "Freundlich" : "Temkin"); }

class LineFitPlots : public ::testing::TestWithParam<SPlotCase> {};

// The sample and an overlay in kPa and mmol/g: on the kind's own plot each
// data set's transformed points in those units and its fitted line, on
// the isotherm plot its points and its fitted curve, each in its overlay
// colour and marker.
TEST_P(LineFitPlots, OverlaysShowTheirPointsAndFitsInTheActiveUnits)
{
    const SPlotCase& c = GetParam();
    // One mmHg in kPa and one cm³ STP in mmol. The sets are given in mmHg and cm³/g, and the test
    // converts them with its own factors rather than with the unit tables under test.
    const double kPa = 0.1333224;
    const double mmol = 0.04461477373617499;
    // Five and four points, so that curves drawn for the wrong data set already differ in length.
    const std::vector<std::vector<double>> p{{10.0, 40.0, 100.0, 300.0, 600.0}, {5.0, 25.0, 150.0, 400.0}};
    std::vector<std::vector<double>> q(2);
    for (double v : p[0])
        q[0].push_back(3.0 * std::pow(v, 0.45) + 0.2 * std::sin(v));
    // The sample follows a rippled power law and the overlay a rippled logarithm, so each kind
    // meets one set that suits it and one that does not. The quantities stay above 0, as the
    // Freundlich logarithm requires.
    for (double v : p[1])
        q[1].push_back(6.0 * std::log(v) + 9.0 + 0.1 * std::cos(v));
    CPointSample sample(u"/data/SAMPLE-A.SMP", u"Sample A");
    CPointSample overlay(u"/data/OVERLAY-B.SMP", u"Overlay B");
    GADList list;
    list.Append(NewAbsolutePointSet(p[0], q[0], 77.35, &sample));
    list.Append(NewAbsolutePointSet(p[1], q[1], 77.35, &overlay));

    std::unique_ptr<CFreundlich> freundlich;
    std::unique_ptr<CTemkin> temkin;
    // Borrowed from whichever of the two owners above is filled; the other stays null. Going
    // through the base class lets the rest of the test serve both kinds.
    CLineFitReportType* pType = nullptr;
    if (c.bFreundlich) {
        freundlich = NewFreundlich();
        freundlich->m_freundlichPlot.SelectFlag(4) = 1;
        freundlich->m_wTable = 0;
        freundlich->m_wIsothermPlot = 1;
        pType = freundlich.get();
    } else {
        temkin = NewTemkin();
        temkin->m_temkinPlot.SelectFlag(4) = 1;
        temkin->m_wTable = 0;
        temkin->m_wIsothermPlot = 1;
        pType = temkin.get();
    }
    // Both scopes open before Calculate and last to the end of the test, so fitting and printing
    // see the same units.
    const CActiveUnitScope pressureUnit(GasPressure_T::Instance(), 32);
    const CActiveUnitScope quantityUnit(GasAmountAdsorbed_T::Instance(), 26);
    ASSERT_EQ(pType->Calculate(list), 1);
    CReportModel model;
    const std::vector<CReportDataItemBase*> items = PrintAll(*pType, model, list);
    ASSERT_EQ(items.size(), 2u);
    auto* pPlot = dynamic_cast<CReportGraphData*>(items[0]);
    auto* pIsotherm = dynamic_cast<CReportGraphData*>(items[1]);
    ASSERT_NE(pPlot, nullptr);
    ASSERT_NE(pIsotherm, nullptr);
    ASSERT_NE(pPlot->GetAxis(1), nullptr);
    EXPECT_EQ(U(pPlot->GetAxis(1)->GetCaption()), U(FormatToStr(MakeFormatFromId(c.nXAxis) % CStr(u"kPa"))));
    ASSERT_EQ(pPlot->GetCurveCount(), 2u);
    // On the kind's own plot each data set has its points as a curve and its fitted line as an
    // overlay. The isotherm plot has no overlays, as the fits there are sub-curves of the points.
    ASSERT_EQ(pPlot->GetOverlayCount(), 2u);
    ASSERT_EQ(pIsotherm->GetCurveCount(), 2u);
    EXPECT_EQ(pIsotherm->GetOverlayCount(), 0u);
    for (std::size_t j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        std::vector<double> px, qy, x, y;
        // The expected values are converted first and transformed after that, as the fit has to
        // do: 10 mmHg is 1.333224 kPa, and its log is 0.1249. Taking the logarithm before
        // converting would give another intercept.
        for (std::size_t k = 0; k < p[j].size(); ++k) {
            px.push_back(p[j][k] * kPa);
            qy.push_back(q[j][k] * mmol);
            x.push_back(c.pX(px.back()));
            y.push_back(c.pY(qy.back()));
        }
        const auto [b, a] = LeastSquares(x, y);
        const COLORREF colour = GetOverlayColor(static_cast<WORD>(j));
        // Points take the full overlay colour and the fit the faded one, on both plots.
        const COLORREF fade = FadeColor(colour, 0.5f);

        const CRSGraphCurveData& points = *pPlot->GetCurve(j);
        EXPECT_EQ(points.GetColor(), static_cast<std::int32_t>(colour));
        EXPECT_EQ(points.GetMarker(), GetOverlayMarker(static_cast<WORD>(j)));
        const std::vector<double>& gx = ColumnNumbers(points.GetXDataSet());
        const std::vector<double>& gy = ColumnNumbers(points.GetYDataSet());
        ASSERT_EQ(gx.size(), x.size());
        ASSERT_EQ(gy.size(), y.size());
        for (std::size_t k = 0; k < x.size(); ++k) {
            EXPECT_NEAR(gx[k], x[k], 1e-9) << k;
            EXPECT_NEAR(gy[k], y[k], 1e-9) << k;
        }
        const CRSGraphOverlayData& line = *pPlot->GetOverlay(j);
        EXPECT_EQ(line.GetColor(), static_cast<std::int32_t>(fade));
        EXPECT_TRUE(line.IsVisible());
        // A straight line is fixed by two values: at 0 it gives the intercept, and the step from 0
        // to 1 gives the slope. The tolerances grow with the size of the figure but do not shrink
        // to nothing when it is near 0.
        EXPECT_NEAR(line.Evaluate(0.0), a, 1e-9 * (1.0 + std::fabs(a)));
        EXPECT_NEAR(line.Evaluate(1.0) - line.Evaluate(0.0), b, 1e-9 * (1.0 + std::fabs(b)));

        const CRSGraphCurveData& isotherm = *pIsotherm->GetCurve(j);
        EXPECT_EQ(isotherm.GetColor(), static_cast<std::int32_t>(colour));
        const std::vector<double>& ix = ColumnNumbers(isotherm.GetXDataSet());
        const std::vector<double>& iy = ColumnNumbers(isotherm.GetYDataSet());
        ASSERT_EQ(ix.size(), px.size());
        ASSERT_EQ(iy.size(), qy.size());
        for (std::size_t k = 0; k < px.size(); ++k) {
            EXPECT_NEAR(ix[k], px[k], 1e-12) << k;
            EXPECT_NEAR(iy[k], qy[k], 1e-12) << k;
        }
        const CRSGraphCurveData* pFit = isotherm.GetSubCurve();
        ASSERT_NE(pFit, nullptr);
        EXPECT_EQ(U(pFit->GetCaption()), c.pszFit + std::to_string(j));
        EXPECT_EQ(pFit->GetColor(), static_cast<std::int32_t>(fade));
        const std::vector<double>& fx = ColumnNumbers(pFit->GetXDataSet());
        const std::vector<double>& fy = ColumnNumbers(pFit->GetYDataSet());
        ASSERT_EQ(fx.size(), px.size());
        ASSERT_EQ(fy.size(), px.size());
        for (std::size_t k = 0; k < px.size(); ++k) {
            EXPECT_NEAR(fx[k], px[k], 1e-12) << k;
            // This tolerance is purely relative and needs a fitted quantity above 0. The lowest
            // here is the Temkin line of the sample at 10 mmHg, about 3.9 cm³/g or 0.17 mmol/g.
            const double want = c.pCurve(b, a, px[k]);
            EXPECT_NEAR(fy[k], want, 1e-9 * want) << k;
        }
    }
    // The captions of the overlay's curves name it; the sample's its prompt.
    EXPECT_EQ(U(pPlot->GetCurve(0)->GetCaption()), "Sample A");
    // Searched for rather than compared whole, because an overlay's caption can hold more than its
    // description.
    EXPECT_NE(U(pIsotherm->GetCurve(1)->GetCaption()).find("Overlay B"), std::string::npos);
}

// Freundlich uses log to base 10 on both axes and has to undo it for the fitted quantity: 10^(a +
// b·log p). Temkin uses the natural logarithm of p and the quantity as it is, so a + b·ln p needs
// no step back.
INSTANTIATE_TEST_SUITE_P(
    BothKinds, LineFitPlots,
    ::testing::Values(
        SPlotCase{true, 9146, "CFreundlich Isotherm Plot ", [](double p) { return std::log10(p); },
                  [](double q) { return std::log10(q); },
                  [](double b, double a, double p) { return std::pow(10.0, a + b * std::log10(p)); }},
        SPlotCase{false, 9201, "Temkin Isotherm Plot ", [](double p) { return std::log(p); }, [](double q) { return q; },
                  [](double b, double a, double p) { return a + b * std::log(p); }}),
    [](const ::testing::TestParamInfo<SPlotCase>& info) {
        // This becomes the last part of the test name, so it has to differ between the cases and
        // contain only letters, digits or underscores.
        return std::string(info.param.bFreundlich ? "Freundlich" : "Temkin");
    });

} // namespace
