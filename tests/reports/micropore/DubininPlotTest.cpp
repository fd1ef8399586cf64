// The Dubinin plots over the measured Takeda 5A isotherm with a failed
// overlay: axis captions with the exponent, the fit points in the
// sub-curve and the fitted line in the fill band, the interactive graph's
// swap, a reversed manual x range, the overlays' legends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Format.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

namespace {

// Calculates two sets once for each test: the measured isotherm as set 0, and a set with a single
// point that cannot be fitted and so serves as the failed overlay.
class DubininPlot : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_type = std::make_unique<CDubinin>(nullptr, CFileSpec(), 3, *FindReportKind(RC_DUBININ));
        // The Radushkevich method and both kinds of plot are switched on before CalculateSets,
        // since the tests print each of them.
        m_type->m_wRadushkevich = 1;
        m_type->m_wTransformPlots = 1;
        m_type->m_wDistributionPlot = 1;
        // Lets the transformed plots draw the other sets as overlays. The distribution plot has
        // its own flag, which stays off.
        m_type->m_TransformPlot.SelectFlag(4) = 1;
        GAD* p = halden::test::NewMeasuredSet("Takeda 5A N2 77K.json", true, &m_sample);
        p->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
        p->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
        // The adsorptive name selects the affinity, so no test has to set one.
        p->SetAdsorptive(CStr(u"N2"));
        m_sets.Append(p);
        m_sets.Append(halden::test::NewPointSet({0.01}, {100.0}, 0.162, &m_bad));
        // The result is 1 although the second set fails, so a bad overlay does not spoil the
        // report of the first.
        ASSERT_EQ(m_type->CalculateSets(m_sets, 2), 1);
    }

    // Prints one plot into the shared page. The graphs gather in m_page and stay usable there: a
    // test goes on reading the first graph after it has printed a second.
    CReportGraphData& Print(int kind)
    {
        CReportDataItemBase* p = m_type->PrintPlot(kind, m_page, m_model, m_sets, nullptr);
        auto* g = dynamic_cast<CReportGraphData*>(p);
        EXPECT_NE(g, nullptr);
        return *g;
    }

    // The samples are declared before the list of sets that was given their addresses, so they are
    // destroyed after it.
    halden::test::CPointSample m_sample{u"/data/takeda.smp", u"Takeda"};
    halden::test::CPointSample m_bad{u"/data/bad.smp", u"bad"};
    GADList m_sets;
    std::unique_ptr<CDubinin> m_type;
    CReportModel m_model;
    CReportTypeData m_page;
};

TEST_F(DubininPlot, TransformedPlotsWithTheirExponentAndFitLine)
{
    const SDubininResults& r = *m_type->GetResult(0);
    CReportGraphData& dr = Print(NDub::SUB_DR_PLOT);
    ASSERT_NE(dr.GetAxis(1), nullptr);
    // The blank after the 2 matters: it keeps a caption such as ^2.5 from passing as the
    // Radushkevich exponent.
    EXPECT_NE(dr.GetAxis(1)->GetCaption().ToUtf8().find("^2 "), std::string::npos) << dr.GetAxis(1)->GetCaption().ToUtf8();
    CReportGraphData& da = Print(NDub::SUB_DA_PLOT);
    const std::string daCaption = da.GetAxis(1)->GetCaption().ToUtf8();
    // The expected text is built with the exponent's own format of four significant digits, since
    // the fitted value is not known beforehand.
    EXPECT_NE(daCaption.find(FormatToStr(MakeFormat(CStr(u"^%.4g ")) % r.m_dDaExponent).ToUtf8()), std::string::npos)
        << daCaption;

    ASSERT_EQ(dr.GetCurveCount(), 2u);
    const CRSGraphCurveData& own = *dr.GetCurve(0);
    ASSERT_NE(own.GetSubCurve(), nullptr);
    // The fit points sit in the sub-curve and the others in the main curve. The two counts add up
    // to m_nCount, so no point is drawn twice or lost.
    EXPECT_EQ(own.GetSubCurve()->GetXDataSet()->GetCount(), r.m_wDrFitCount);
    EXPECT_EQ(own.GetXDataSet()->GetCount(), r.m_nCount - r.m_wDrFitCount);
    ASSERT_NE(own.GetFillBand(), nullptr);
    // Any abscissa would do. The band's function has to be the fitted line itself, intercept plus
    // slope times x.
    const double x = 10.0;
    EXPECT_NEAR(own.GetFillBand()->GetFunction().Evaluate(x), r.m_dDrIntercept + r.m_dDrSlope * x, 1e-9);
    // The failed overlay: prefixed in the legend, no points.
    const CRSGraphCurveData& failed = *dr.GetCurve(1);
    EXPECT_EQ(failed.GetXDataSet()->GetCount(), 0u);
    EXPECT_NE(failed.GetCaption().ToUtf8().find(CStr(6611).ToUtf8()), std::string::npos);

    // The interactive graph swaps the two.
    CRSGraphCurveData& curve = *da.GetCurve(0);
    // The last argument asks for the interactive form, in which the main curve holds the fit
    // points instead of the remaining ones.
    m_type->FillCurve(curve, NDub::SUB_DA_PLOT, 0, true);
    EXPECT_EQ(curve.GetXDataSet()->GetCount(), r.m_wDaFitCount);
}

TEST_F(DubininPlot, ReversedManualRangeAndDistribution)
{
    // With this flag cleared, the limits set by hand are considered for the axis.
    m_type->m_TransformPlot.SelectFlag(2) = 0;
    m_type->m_TransformPlot.AxisLimits(0).x = 40.0;
    m_type->m_TransformPlot.AxisLimits(1).x = 5.0;
    CReportGraphData& dr = Print(NDub::SUB_DR_PLOT);
    // From 40 to 5 the axis runs backwards and is accepted as a fixed range. With 40 and 50
    // further down the flag is 0, so those limits are not applied.
    EXPECT_EQ(dr.GetAxis(1)->GetFixedRangeFlag(), 1);
    m_type->m_TransformPlot.AxisLimits(1).x = 50.0;
    CReportGraphData& again = Print(NDub::SUB_DR_PLOT);
    EXPECT_EQ(again.GetAxis(1)->GetFixedRangeFlag(), 0);

    CReportGraphData& dist = Print(NDub::SUB_DISTRIBUTION);
    ASSERT_EQ(dist.GetCurveCount(), 1u);   // its overlay flag is off
    // The distribution shows each point of the set, including those outside the fit range.
    EXPECT_EQ(dist.GetCurve(0)->GetXDataSet()->GetCount(), m_type->GetResult(0)->m_nCount);
}

} // namespace

namespace {

TEST_F(DubininPlot, InteractiveGraphAndResults)
{
    CReportGraphData graph;
    // The last argument chooses the method, true for Astakhov. The first curve then holds the fit
    // points, as FillCurve arranges it for the interactive form.
    m_type->SetupInteractiveGraph(graph, m_model, m_sets, true);
    ASSERT_GE(graph.GetCurveCount(), 1u);
    const SDubininResults& r = *m_type->GetResult(0);
    EXPECT_EQ(graph.GetCurve(0)->GetXDataSet()->GetCount(), r.m_wDaFitCount);
    m_type->RefreshInteractiveGraph(graph, m_sets, true);
    ASSERT_NE(graph.GetAxis(1), nullptr);
    EXPECT_NE(graph.GetAxis(1)->GetCaption().ToUtf8().find(FormatToStr(MakeFormat(CStr(u"^%.4g ")) % r.m_dDaExponent).ToUtf8()),
              std::string::npos);
    // Refreshing the same graph for the other method must replace the caption, not keep the
    // exponent of the Astakhov fit.
    m_type->RefreshInteractiveGraph(graph, m_sets, false);
    EXPECT_NE(graph.GetAxis(1)->GetCaption().ToUtf8().find("^2 "), std::string::npos);

    CReportTypeData page;
    CReportParamTable da(&page, nullptr, CStr(), 75, 775, m_model);
    m_type->FillInteractiveResults(da, true);
    // The counts fix which rows each method shows, seven for Astakhov and four for Radushkevich,
    // where the energy comes first.
    EXPECT_EQ(da.GetLabelColumn().GetTexts().size(), 7u);
    CReportParamTable dr(&page, nullptr, CStr(), 75, 775, m_model);
    m_type->FillInteractiveResults(dr, false);
    ASSERT_EQ(dr.GetLabelColumn().GetTexts().size(), 4u);
    EXPECT_EQ(dr.GetLabelColumn().GetTexts()[0], CStr(7132));

    // Fewer than three fit points: the 6066/6069 row.
    m_type->SetRange(0, 0.01, 0.011);
    ASSERT_EQ(m_type->CalculateSets(m_sets, 1), 0);   // DR is on and fails
    CReportParamTable few(&page, nullptr, CStr(), 75, 775, m_model);
    m_type->FillInteractiveResults(few, false);
    // One message row replaces the usual four, so no values of a failed fit are shown.
    ASSERT_EQ(few.GetValueColumn().GetTexts().size(), 1u);
    EXPECT_EQ(few.GetValueColumn().GetTexts()[0], CStr(6069));
}

} // namespace
