// The printed t-plot report: the order of its sub-reports, the plot's axes
// and curves, the data table without points of no thickness, the footnote
// of a hidden micropore area, the interactive results rows and the
// settings table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/params/Equation.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "reports/surface/TPlotReportType.h"
#include "support/SurfaceAreaTestSupport.h"

using surftest::NewTPlot;

namespace {

// Points of Harkins-Jura thickness t with quantity 10 t + 3, plus one
// below 1e-10 whose thickness is 0.
GAD* NewThicknessLineSet(const std::vector<double>& x, IReportSample* pSample = nullptr)
{
    // The quantities come from the same equation the type uses by default, so the points lie
    // exactly on q = 10 t + 3. At 0.2 the thickness is about 4.369, which gives a quantity of
    // about 46.69. A pressure below 1e-10 gets the plain quantity 1.0, because its thickness of 0
    // puts it off the line.
    HarkinsEquation hj;
    hj.SetDefaults();
    std::vector<double> q;
    for (double v : x)
        q.push_back(v < 1e-10 ? 1.0 : 10.0 * hj.GetThickness(v) + 3.0);
    GAD* pSet = halden::test::NewPointSet(x, q, 0.162, pSample);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    return pSet;
}

// Reads the column's texts as UTF-8. A null column gives an empty list, so a caller sees a size
// mismatch instead of a crash.
std::vector<std::string> DataSetTexts(const CDataSetColumn* pColumn)
{
    std::vector<std::string> out;
    if (pColumn != nullptr)
        for (const CStr& t : pColumn->GetTexts())
            out.push_back(t.ToUtf8());
    return out;
}

// One t-plot run over a single data set with an entered total area. The sample is declared before
// the list, so it is destroyed after it: the data set in the list was built with the sample's
// address. The constructor body can use list and type because their member initialisers have
// already run.
struct SRun {
    explicit SRun(double dTotal, const std::vector<double>& x = {1e-12, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5})
        : sample(u"/data/line.SMP", u"Line sample")
    {
        list.Append(NewThicknessLineSet(x, &sample));
        // The default range starts at 0.05. Widening it to 0 brings the 1e-12 point in, which the
        // tests need to see how a point without thickness is treated.
        type->GetPressureRange().Set(0.0, 1.0, 1);
        // With the entered source the total area comes from dTotal, so the sample needs no BET
        // type in its report options.
        type->AreaSource() = TPLOT_AREA_ENTERED;
        type->SetEnteredArea(dTotal);
    }
    halden::test::CPointSample sample;
    GADList list;
    std::unique_ptr<TPlot> type = NewTPlot();
    CReportModel model;
};

// The items of the page that hold text, in order.
std::vector<std::string> PageTexts(const CReportTypeData& page)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < page.GetItemCount(); ++i)
        if (const auto* pText = dynamic_cast<const CReportTextData*>(page.GetItem(i)))
            out.push_back(pText->GetText().ToUtf8());
    return out;
}

} // namespace

TEST(TPlotPrint, SubReportsFollowTheErrorPageAndTheFlags)
{
    SRun run(500.0);
    // With the table off and no error page, the plot moves up to index 0, so a sub-report's index
    // depends on the flags and can't be taken as fixed.
    run.type->TableFlag() = 0;
    ASSERT_EQ(run.type->DoPlotReport(run.list, 1), 1);
    ASSERT_EQ(run.type->GetSubReportCount(), 1);
    EXPECT_EQ(run.type->GetSubReportTitle(0), CStr::Concat(CStr(7017u), CStr(5662u)));
    CReportTypeData& page = run.model.AddPage(CStr(u"t"));
    EXPECT_NE(dynamic_cast<CReportGraphData*>(run.type->PrintReport(0, run.model, page, run.list, nullptr)),
              nullptr);

    // A total area of 0 puts an error on the list, yet the calculation still answers 1. The error
    // page then comes first and shifts the table to index 1 and the plot to index 2. Index 3 lies
    // past the end and gives an empty title.
    SRun failed(0.0);
    ASSERT_EQ(failed.type->DoPlotReport(failed.list, 1), 1);
    ASSERT_TRUE(failed.type->HasErrorPage());
    ASSERT_EQ(failed.type->GetSubReportCount(), 3);
    EXPECT_EQ(failed.type->GetSubReportTitle(0), CStr::Concat(CStr(7017u), CStr(kErrorPageNameId)));
    EXPECT_EQ(failed.type->GetSubReportTitle(1), CStr::Concat(CStr(7017u), CStr(5661u)));
    EXPECT_EQ(failed.type->GetSubReportTitle(2), CStr::Concat(CStr(7017u), CStr(5662u)));
    EXPECT_TRUE(failed.type->GetSubReportTitle(3).IsEmpty());
}

TEST(TPlotPrint, FixedXLimitsGivenDownwardsAreExchanged)
{
    // Kept in a named local so that it lives until the end of the test: the limits 10 and 2 below
    // and the printed axis are meant in this unit.
    const halden::test::CSmallLengthUnit angstrom(1);
    SRun run(500.0);
    // Switching this flag off makes the plot take its x range from AxisLimits instead of scaling
    // itself. The limits are stored as 10 then 2, and the printed axis must still run from 2 to
    // 10.
    run.type->PlotOptions().SelectFlag(2) = 0;
    run.type->PlotOptions().AxisLimits(0).x = 10.0;
    run.type->PlotOptions().AxisLimits(1).x = 2.0;
    ASSERT_EQ(run.type->DoPlotReport(run.list, 1), 1);
    CReportTypeData& page = run.model.AddPage(CStr(u"t"));
    CReportGraphData* pGraph = run.type->PrintPlot(page, run.model, run.list, nullptr);
    ASSERT_NE(pGraph, nullptr);
    const CRSGraphAxisData* pX = pGraph->GetAxis(1);
    ASSERT_NE(pX, nullptr);
    EXPECT_EQ(pX->GetMinimum(), 2.0);
    EXPECT_EQ(pX->GetMaximum(), 10.0);
    EXPECT_EQ(pX->GetFixedRangeFlag(), 1);
    // The sample's curve: the band's points; the others on the sub-curve,
    // without the point of no thickness; the fitted line.
    ASSERT_GE(pGraph->GetCurveCount(), 1u);
    const CRSGraphCurveData* pCurve = pGraph->GetCurve(0);
    EXPECT_EQ(pCurve->GetCaption(), CStr(u"Line sample"));
    // The default band is 3.5 to 5.0. The pressures 0.1, 0.15, 0.2 and 0.25 have thicknesses of
    // about 3.68, 4.04, 4.37 and 4.69 and fall inside; 0.3 (about 5.01) and 0.5 (about 6.46) fall
    // outside. That makes 4 + 2 = 6, with the 1e-12 point on neither curve.
    const std::size_t inBand = pCurve->GetXDataSet()->GetNumbers().size();
    const std::size_t outside = pCurve->GetSubCurve()->GetXDataSet()->GetNumbers().size();
    EXPECT_EQ(inBand, run.type->GetResult(0).nUsed);
    EXPECT_EQ(inBand + outside, 6u);
    ASSERT_NE(pCurve->GetFillBand(), nullptr);
    // The fitted line at thickness 4 is 10 * 4 + 3 = 43.
    EXPECT_NEAR(pCurve->GetFillBand()->Evaluate(4.0), 43.0, 1e-9);
}

TEST(TPlotPrint, DataTableAndTheFootnoteOfAHiddenMicroporeArea)
{
    // The external area is 154.68, so a total of 500 leaves a micropore area of 345.32, while 100
    // would leave -54.68. The negative one is replaced by a star in the results table.
    for (double total : {500.0, 100.0}) {
        SRun run(total);
        ASSERT_EQ(run.type->DoPlotReport(run.list, 1), 1);
        CReportTypeData& page = run.model.AddPage(CStr(u"t"));
        run.type->PrintTabular(page, run.model, run.list, nullptr);
        // The external area (about 155) lies below 500 and above 100.
        const bool bHidden = total < 155.0;
        EXPECT_EQ(run.type->MicroporeAreaHidden(), bHidden);
        std::vector<const CReportTableData*> tables;
        for (std::size_t i = 0; i < page.GetItemCount(); ++i)
            if (const auto* pTable = dynamic_cast<const CReportTableData*>(page.GetItem(i)))
                tables.push_back(pTable);
        ASSERT_EQ(tables.size(), 3u);
        const std::vector<std::string> values = DataSetTexts(tables[0]->GetInfo(1)->m_pColumn);
        ASSERT_GE(values.size(), 2u);
        EXPECT_EQ(values[1] == "*", bHidden) << values[1];
        // The data table: six points with a thickness, the mark column
        // following the band.
        const std::vector<std::string> marks = DataSetTexts(tables[2]->GetInfo(3)->m_pColumn);
        ASSERT_EQ(marks.size(), 6u);
        // The same star marks fitted points here and a hidden area in the results table, so the
        // two are counted in separate columns. Four of the six points lie in the band.
        EXPECT_EQ(std::count(marks.begin(), marks.end(), "*"), run.type->GetResult(0).nUsed);
        const std::string footnote = "* " + CStr(7011u).ToUtf8();
        const std::vector<std::string> texts = PageTexts(page);
        // The footnote text is counted instead of just looked up, so a page that printed it twice
        // would fail as well.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), footnote), bHidden ? 1 : 0);
    }
}

TEST(TPlotPrint, InteractiveRowsWithTwoFitPointsShowTheNoFitRow)
{
    // Of these pressures 0.15 and 0.2 fall in the band and 0.5 does not. Two points determine a
    // line but leave no degree of freedom for its errors; the calculation accepts them, while the
    // interactive results fall back to a single row.
    SRun run(500.0, {0.15, 0.2, 0.5});
    ASSERT_EQ(run.type->DoPlotReport(run.list, 1), 1);
    ASSERT_EQ(run.type->GetResult(0).nUsed, 2);
    CReportParamTable rows(nullptr, nullptr, CStr(u"Results"), 0, 450, run.model);
    run.type->AddResultRows(rows, run.list);
    ASSERT_EQ(rows.GetLabelColumn().GetTexts().size(), 1u);
    EXPECT_EQ(rows.GetLabelColumn().GetTexts()[0], CStr(6066u));
    EXPECT_EQ(rows.GetValueColumn().GetTexts()[0], CStr(6069u));

    // The printed table shows the values of the same two points.
    CReportTypeData& page = run.model.AddPage(CStr(u"t"));
    run.type->PrintTabular(page, run.model, run.list, nullptr);
    const auto* pResults = dynamic_cast<const CReportTableData*>(page.GetItem(0));
    ASSERT_NE(pResults, nullptr);
    // The printed table keeps its 11 rows with two fit points, unlike the interactive rows above.
    EXPECT_EQ(DataSetTexts(pResults->GetInfo(0)->m_pColumn).size(), 11u);

    // Four points are fitted here, so the interactive table has its full 11 rows. The total area
    // is 0, and row 8 shows a text in place of a number.
    SRun full(0.0);
    ASSERT_EQ(full.type->DoPlotReport(full.list, 1), 1);
    CReportParamTable more(nullptr, nullptr, CStr(u"Results"), 0, 450, full.model);
    full.type->AddResultRows(more, full.list);
    ASSERT_EQ(more.GetValueColumn().GetTexts().size(), 11u);
    EXPECT_EQ(more.GetValueColumn().GetTexts()[8], CStr(7000u));
}

TEST(TPlotPrint, SettingsTableOfTheDefaults)
{
    auto type = NewTPlot();
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Options"));
    const auto* pTable = dynamic_cast<const CReportTableData*>(type->PrintOptions(page, model, nullptr, true));
    ASSERT_NE(pTable, nullptr);
    const std::vector<std::string> labels = DataSetTexts(pTable->GetInfo(0)->m_pColumn);
    ASSERT_GE(labels.size(), 6u);
    EXPECT_EQ(labels[0], CStr(9031u).ToUtf8());
    EXPECT_EQ(labels[4], CStr(9036u).ToUtf8());
    EXPECT_EQ(labels.back(), CStr(6772u).ToUtf8());
    const std::vector<std::string> values = DataSetTexts(pTable->GetInfo(1)->m_pColumn);
    // The comparison includes the padding: nine characters with three decimals. A change of the
    // number format shows up here even when the value stays 1.
    EXPECT_EQ(values[4], "    1.000");
    EXPECT_EQ(values.back(), CStr(6762u).ToUtf8());
}
