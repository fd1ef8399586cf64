// The printed Horvath-Kawazoe plots: the main curve from the sample's
// result in display units, the overlay data sets with a failed one's
// prefix (also in the secured mode), the second-axis and model overlays,
// and the settings listing with the polarizabilities in exponent form.
#include <gtest/gtest.h>

#include <string>

#include "PoreTestUtil.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

namespace {

using poretest::Utf8Text;

// Set 0 is the measured isotherm and set 1 has a single point, which is too few for a calculation,
// so one run gives both a good curve and a failed overlay. The samples are declared before the
// sets built with their addresses; members are destroyed in reverse order, so the samples outlive
// the sets.
struct SHKRun {
    halden::test::CPointSample sample{u"/data/NaY.SMP", u"NaY"};
    halden::test::CPointSample bad{u"/data/bad.SMP", u"bad sample"};
    GADList sets;
    std::unique_ptr<CHorvathKawazoe> type =
        std::make_unique<CHorvathKawazoe>(nullptr, CFileSpec(), 3, *FindReportKind(RC_HK));
    SHKRun()
    {
        sets.Append(halden::test::NewMeasuredSet("NaY N2 77K.json", true, &sample));
        sets.Append(halden::test::NewPointSet({0.01}, {10.0}, 0.162, &bad));
        for (WORD i = 0; i < 2; ++i) {
            // A calculation is invalid at temperature 0. Both sets get the same properties, so
            // that the bad one differs by its lack of points and not by missing conditions.
            sets.GetAt(i)->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
            sets.GetAt(i)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
        }
    }
};

TEST(HKPrint, OverlayDataSetsAndFailedPrefix)
{
    SHKRun run;
    run.type->GetPlot(0).m_nOverlay = static_cast<HKOverlayEnum>(NHK::OV_OVERLAYS);
    // The pass returns 1 although set 1 fails: a failed overlay does not spoil the result of the
    // sample itself.
    ASSERT_EQ(run.type->DoPlotReport(run.sets, 2), 1);
    ASSERT_TRUE(run.type->IsFailed(1));
    const HKResultData* r = run.type->GetResult(0);
    ASSERT_NE(r, nullptr);
    const std::string prefix = Utf8Text(CStr(6611u));
    // The same results are printed twice, without and with the secured option, and the checks are
    // the same apart from the exact caption at the end.
    for (bool bSecured : {false, true}) {
        if (bSecured)
            SetOptionKey(kOptionKeySecuredMode);
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"plot"));
        // 0 the error page, 1 tabular, 2 plot 1.
        auto* pGraph = dynamic_cast<CReportGraphData*>(run.type->PrintReport(2, model, page, run.sets, nullptr));
        // The key is process-wide state. It is cleared before the first ASSERT that could leave
        // the test, otherwise a failure here would carry the secured mode into later tests.
        ClearOptionKey(kOptionKeySecuredMode);
        ASSERT_NE(pGraph, nullptr);
        EXPECT_EQ(pGraph->GetTitleItem().GetText(), CStr(7360));
        // The failed overlay still has its curve, so the legend can name it; its data stay empty.
        ASSERT_EQ(pGraph->GetCurveCount(), 2u);
        EXPECT_EQ(Utf8Text(pGraph->GetCurve(0)->GetCaption()), "NaY");
        const std::vector<double>& y = pGraph->GetCurve(0)->GetYDataSet()->GetNumbers();
        // The curve has one y value for each result point, and the loop below asks for exact
        // equality because the volumes are passed on without any conversion.
        ASSERT_EQ(y.size(), r->m_nCount);
        for (std::size_t i = 0; i < y.size(); ++i)
            EXPECT_EQ(y[i], r->m_aVolumes[i]);
        const std::string caption = Utf8Text(pGraph->GetCurve(1)->GetCaption());
        // rfind with start position 0 can match only at the very beginning, so this tests that the
        // caption starts with the prefix.
        EXPECT_EQ(caption.rfind(prefix, 0), 0u) << caption;
        EXPECT_TRUE(pGraph->GetCurve(1)->GetYDataSet()->GetNumbers().empty());
        if (bSecured) {
            EXPECT_EQ(caption, prefix + "bad sample");
        }
    }
}

// Plot 1 takes a second quantity from the same result, while plot 2 needs a second calculation
// with another pore model. Both end up with two curves, but the second curve comes from different
// results.
TEST(HKPrint, SecondAxisAndModelOverlays)
{
    SHKRun run;
    run.type->GetPlot(0).m_nOverlay = static_cast<HKOverlayEnum>(NHK::OV_DERIVATIVE);
    run.type->GetPlot(1).m_nOverlay = static_cast<HKOverlayEnum>(NHK::OV_SPHERE);
    ASSERT_EQ(run.type->DoPlotReport(run.sets, 1), 1);
    // The sphere result exists because plot 2 asks for that overlay; the pass has to look at the
    // overlays before it decides which models to run.
    ASSERT_NE(run.type->GetModelResult(HK_MODEL_SPHERE), nullptr);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"plot"));
    auto* pFirst = dynamic_cast<CReportGraphData*>(run.type->PrintPlot(0, page, model, run.sets, nullptr));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_EQ(pFirst->GetCurveCount(), 2u);
    EXPECT_EQ(pFirst->GetCurve(1)->GetCaption(), CStr(7253));
    // The graph printed first is handed on as the previous item, in the order a report prints its
    // plots.
    auto* pSecond = dynamic_cast<CReportGraphData*>(run.type->PrintPlot(1, page, model, run.sets, pFirst));
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pSecond->GetTitleItem().GetText(), CStr(7361));
    ASSERT_EQ(pSecond->GetCurveCount(), 2u);
    EXPECT_EQ(pSecond->GetCurve(1)->GetCaption(), CStr(7256));
    const HKResultData* pSphere = run.type->GetModelResult(HK_MODEL_SPHERE);
    // The overlay must have as many points as the sphere result, which is a separate object from
    // the main one.
    EXPECT_EQ(pSecond->GetCurve(1)->GetYDataSet()->GetNumbers().size(), pSphere->m_nCount);
}

TEST(HKPrint, SettingsListingShowsTheParameters)
{
    SHKRun run;
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"options"));
    ASSERT_NE(run.type->PrintOptions(page, model, nullptr, true), nullptr);
    bool exponent = false;
    for (std::size_t i = 0; i < page.GetItemCount(); ++i) {
        const auto* pTable = dynamic_cast<const CReportTableData*>(page.GetItem(i));
        // A page mixes tables with other items, and a table may have no column 1 or no data behind
        // it; these are skipped before the texts are read.
        if (pTable == nullptr || pTable->GetInfo(1) == nullptr || pTable->GetInfo(1)->m_pColumn == nullptr)
            continue;
        for (const CStr& t : pTable->GetInfo(1)->m_pColumn->GetTexts())
            exponent = exponent || Utf8Text(t).rfind("1.020e-24", 0) == 0;
    }
    // One cell starting with 1.020e-24 is enough. In a fixed-point format with few decimals a
    // value this small would print as zero.
    EXPECT_TRUE(exponent);
}

TEST(HKPrint, InteractiveGraphHasTwoCurvesPerDataSetAndTheResultRows)
{
    SHKRun run;
    // Before a pass there is no result, and the first row carries text 6066 in place of the first
    // result label, 7311, which is checked after the pass.
    EXPECT_EQ(run.type->InteractiveResultRows().front().first, CStr(6066u));
    ASSERT_EQ(run.type->DoPlotReport(run.sets, 2), 1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"interactive"));
    CReportGraphData& graph = page.AddGraphItem();
    run.type->SetupInteractiveGraph(graph, model, run.sets);
    // The curves are counted from GetCalcCount and come in pairs by data set: curves 0 and 1
    // belong to set 0, curve 2 starts set 1.
    ASSERT_EQ(graph.GetCurveCount(), 2u * static_cast<std::size_t>(run.type->GetCalcCount(run.sets)));
    const HKResultData* r = run.type->GetResult(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(graph.GetCurve(0)->GetYDataSet()->GetNumbers().size(), r->m_nCount);
    EXPECT_EQ(Utf8Text(graph.GetCurve(0)->GetCaption()), "NaY : " + Utf8Text(CStr(7227)));
    if (graph.GetCurveCount() > 2) {   // the failed overlay: empty curves
        EXPECT_TRUE(graph.GetCurve(2)->GetYDataSet()->GetNumbers().empty());
    }
    const auto rows = run.type->InteractiveResultRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].first, CStr(7311));
    // The pressure is compared as text with nine decimals, so a change of the display format fails
    // here even if the value is right.
    EXPECT_EQ(rows[1].second.ToUtf8(), FormatToStr(MakeFormat(CStr(u"%.9f")) % r->m_dPressureAtMax).ToUtf8());
}

} // namespace
