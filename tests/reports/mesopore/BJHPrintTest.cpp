// The printed BJH and Dollimore-Heal reports: sub-report titles and order,
// the tabular report with its columns, the plots with their overlays, the
// checks table and the settings listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PoreTestUtil.h"
#include "core/EditorRegistry.h"
#include "core/OptionKeys.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ImportedPoreData.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "support/SurfaceAreaTestSupport.h"

// Defines the helper declared in the poretest namespace. It must be defined once in the test
// program, as a second definition would break the link.
std::string poretest::Utf8Text(const CStr& s) { return s.ToUtf8(); }

namespace {

using poretest::NewType;
using poretest::Utf8Text;

// Returns an empty list when the item is null or no table, or when the column or its data is
// missing. A wrong page then shows up as a failed expectation and not as a crash.
std::vector<std::string> TableColumnTexts(const CReportDataItemBase* pItem, std::size_t c)
{
    std::vector<std::string> out;
    const auto* pTable = dynamic_cast<const CReportTableData*>(pItem);
    if (pTable == nullptr || pTable->GetInfo(c) == nullptr || pTable->GetInfo(c)->m_pColumn == nullptr)
        return out;
    for (const CStr& t : pTable->GetInfo(c)->m_pColumn->GetTexts())
        out.push_back(Utf8Text(t));
    return out;
}

// The data sets keep pointers to the samples, so the samples are declared first and destroyed
// last. For the same reason a run must not be copied: the copy's sets would still point to the
// samples of the original.
struct SBJHRun {
    halden::test::CPointSample sample{u"/data/MCM41.SMP", u"MCM-41"};
    halden::test::CPointSample second{u"/data/second.SMP", u"second"};
    GADList sets;
    SBJHRun(bool bOverlay)
    {
        sets.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &sample));
        if (bOverlay)
            sets.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &second));
        // Each set needs a positive density factor, otherwise its calculation ends with message
        // 1094.
        for (int i = 0; i < sets.GetCount(); ++i)
            sets.GetAt(static_cast<WORD>(i))->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    }
};

} // namespace

TEST(BJHPrint, SubReportIdsAndTitles)
{
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    EXPECT_EQ(t->GetSubReportCount(), 3);
    EXPECT_EQ(t->SubReportId(0), 0);
    EXPECT_EQ(t->SubReportId(1), 1);
    EXPECT_EQ(t->SubReportId(2), 2);
    // Indices 0 to 2 are the table and the two plots. The index after them gives 7, the id of the
    // error page.
    EXPECT_EQ(t->SubReportId(3), 7);
    EXPECT_EQ(Utf8Text(t->GetSubReportTitle(0)), "BJH Adsorption Tabular Report");
    EXPECT_EQ(Utf8Text(t->GetSubReportTitle(1)), "BJH Adsorption Cumulative Pore Volume (from the largest pores)");
    // Two plots of one kind: the second title is the first with " 2".
    t->GetPlot(1).m_nPlotKind = BJH_PLOT_CUM_VOLUME;
    EXPECT_EQ(Utf8Text(t->GetSubReportTitle(2)), Utf8Text(t->GetSubReportTitle(1)) + " 2");
    // The expected name takes its unit label from the current unit settings, so the check holds in
    // Å and in nanometres.
    EXPECT_EQ(Utf8Text(t->PlotKindName(3)), "dV/d" + Utf8Text(CBaseUnits::Instance().GetUnitLabel(CUnitList(BJHPoreDim_T::Instance()), 1)));
    // A kind outside the known plots gives a fixed error text as its name.
    EXPECT_EQ(Utf8Text(t->PlotKindName(12)), "Internal Error in GetOverlayName()");
}

TEST(BJHPrint, ErrorPageComesFirstAfterAFailedOverlay)
{
    SBJHRun run(true);
    halden::test::CPointSample bad(u"/data/bad.SMP", u"bad");
    // A single point can't be prepared for the calculation, so this overlay fails while the first
    // two sets succeed.
    run.sets.Append(halden::test::NewPointSet({0.5}, {10.0}, 0.162, &bad));
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    // The report still counts as done, because data set 0 was calculated. The failure puts the
    // error page in front, which moves the table to index 1 and the first plot to index 2.
    ASSERT_EQ(t->DoPlotReport(run.sets, 3), 1);
    EXPECT_EQ(t->SubReportId(0), 7);
    EXPECT_EQ(t->SubReportId(1), 0);
    EXPECT_EQ(t->SubReportId(2), 1);
    EXPECT_EQ(Utf8Text(t->GetSubReportTitle(0)), "BJH Adsorption Error Report");
}

TEST(BJHPrint, TabularReportShowsTheColumnsOfDataSetZero)
{
    // The expected range below is printed from the boundaries of the result, which are in Å. With
    // nanometres on display the table would show a tenth of them.
    const halden::test::CSmallLengthUnit angstrom(1);
    SBJHRun run(false);
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    ASSERT_EQ(t->DoPlotReport(run.sets, 1), 1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(t->GetSubReportTitle(0));
    CReportDataItemBase* pLast = t->PrintReport(0, model, page, run.sets, nullptr);
    ASSERT_NE(pLast, nullptr);
    const auto* pTable = dynamic_cast<const CReportTableData*>(pLast);
    ASSERT_NE(pTable, nullptr);
    // Column 0 (kind 11) prints ranges "upper - lower".
    const std::vector<std::string> ranges = TableColumnTexts(pLast, 0);
    const SBJHResult* pResult = t->GetResult(0);
    ASSERT_NE(pResult, nullptr);
    char expected[64];
    // Only the lower bound is padded, to four characters, so 9.5 would be printed as " 9.5". The
    // format must match the report's own to the last space, because whole cell texts are compared.
    std::snprintf(expected, sizeof expected, "%0.1f - %4.1f", pResult->B[pResult->rangeFirst],
                  pResult->B[pResult->rangeFirst + 1u]);
    ASSERT_FALSE(ranges.empty());
    EXPECT_NE(std::find(ranges.begin(), ranges.end(), std::string(expected)), ranges.end());
    // One row per class: the smallest count among the columns.
    EXPECT_EQ(ranges.size(), static_cast<std::size_t>(pResult->rangeCount));
    // Both totals are -1 until a cumulative column has been filled, so positive values show that
    // the printed columns include the cumulative volume and area.
    EXPECT_GT(pResult->totalVolume, 0.0);
    EXPECT_GT(pResult->totalArea, 0.0);
}

TEST(BJHPrint, PlotsCarryTheSampleAndTheOverlays)
{
    SBJHRun run(true);
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    // The two plots use different kinds of overlay. The first adds the other data sets, the second
    // adds another quantity of the same sample.
    t->GetPlot(0).m_nOverlay = BJH_PLOT_OVERLAYS;
    t->GetPlot(1).m_nOverlay = BJH_PLOT_CUM_AREA;
    // The first plot needs the other sets, so the type has to ask for all of them.
    EXPECT_TRUE(t->WantsAllDataSets());
    ASSERT_EQ(t->DoPlotReport(run.sets, 2), 1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(t->GetSubReportTitle(1));
    auto* pGraph = dynamic_cast<CReportGraphData*>(t->PrintReport(1, model, page, run.sets, nullptr));
    ASSERT_NE(pGraph, nullptr);
    ASSERT_EQ(pGraph->GetCurveCount(), 2u);
    const SBJHResult* pResult = t->GetResult(0);
    const CRSGraphCurveData* pCurve = pGraph->GetCurve(0);
    ASSERT_NE(pCurve->GetYDataSet(), nullptr);
    EXPECT_EQ(pCurve->GetYDataSet()->GetNumbers().size(), pResult->rangeCount);
    EXPECT_EQ(pGraph->GetOverlayCount(), 2u);   // the two pore-size limits
    // The caption joins the file name without its folder and extension to the sample's
    // description.
    EXPECT_EQ(Utf8Text(pCurve->GetCaption()), "MCM41: MCM-41");

    CReportTypeData& second = model.AddPage(t->GetSubReportTitle(2));
    auto* pArea = dynamic_cast<CReportGraphData*>(t->PrintReport(2, model, second, run.sets, nullptr));
    ASSERT_NE(pArea, nullptr);
    ASSERT_EQ(pArea->GetCurveCount(), 2u);
    // Area and volume have different units, so the overlaid area gets an axis of its own on the
    // right.
    EXPECT_NE(pArea->GetAxis(CReportGraphData::kRightAxis), nullptr);
    // The second curve is the cumulative area of the sample.
    const std::vector<double>& area = pArea->GetCurve(1)->GetYDataSet()->GetNumbers();
    ASSERT_FALSE(area.empty());
    // The area is summed from the largest pores down, so the last point of the curve must equal
    // the total. The tolerance is relative to that total.
    EXPECT_NEAR(area.back(), t->GetCumulativeAreaValue(), 1e-9 * t->GetCumulativeAreaValue());
}

TEST(BJHPrint, ChecksTableFlagsTheFailedChecks)
{
    SBJHRun run(false);
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    // With the default settings there is nothing to report. Each setting below is changed alone
    // and then put back, so every true answer comes from one deviation.
    EXPECT_FALSE(t->HasParameterRows(run.sets));
    t->SetLimits(15.0, 3000.0);
    EXPECT_TRUE(t->HasParameterRows(run.sets));
    t->SetLimits(17.0, 3000.0);
    t->SetThicknessSelector(2);
    EXPECT_TRUE(t->HasParameterRows(run.sets));
    t->SetThicknessSelector(1);
    // The last adsorption point at 0.94.
    halden::test::CPointSample low(u"/data/low.SMP", u"low");
    GADList sets;
    sets.Append(halden::test::NewPointSet({0.2, 0.4, 0.6, 0.8, 0.94}, {50, 60, 80, 120, 200}, 0.162, &low));
    sets.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    ASSERT_EQ(t->DoPlotReport(sets, 1), 1);
    EXPECT_TRUE(t->CheckHighPressure());
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"checks"));
    CReportDataItemBase* pTable = t->PrintParameterTable(page, model, sets, nullptr);
    const std::vector<std::string> values = TableColumnTexts(pTable, 1);
    // The expected text is built from the string resource by replacing its "%1%" with "BJH", so
    // rewording the message doesn't break the test. The placeholder has to stay, though: without
    // it find gives npos and replace throws.
    EXPECT_NE(std::find(values.begin(), values.end(),
                        Utf8Text(CStr(9992u)).replace(Utf8Text(CStr(9992u)).find("%1%"), 3, "BJH")),
              values.end());
    // A desorption point from 0.4 to 0.45.
    auto d = NewType<CBJHDesReportType>(RC_BJH_DES);
    GADList des;
    des.Append(halden::test::NewPointSet({0.99, 0.8, 0.6, 0.42, 0.3}, {200, 150, 100, 60, 50}, 0.162, &low));
    des.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    // The counts split the five points into one for adsorption, 0.99, and four for desorption. The
    // point at 0.42 is the one that must trigger the closure check, as nitrogen loops at 77 K
    // close near that pressure.
    des.GetAt(0)->SetBranchCount(0, 1);
    des.GetAt(0)->SetBranchCount(1, 4);
    ASSERT_EQ(d->DoPlotReport(des, 1), 1);
    EXPECT_TRUE(d->CheckClosurePoint());
}

TEST(BJHPrint, OptionsListing)
{
    auto t = NewType<CDHAdReportType>(RC_DH_ADS);
    t->SetIntervalMode(0);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"options"));
    CReportDataItemBase* pLast = t->PrintOptions(page, model, nullptr, true);
    ASSERT_NE(pLast, nullptr);
    // The settings, the column table and two plots with their overlay rows.
    EXPECT_GE(page.GetItemCount(), 6u);
}

TEST(BJHPrint, InteractiveGraphHasTwoCurvesPerDataSet)
{
    SBJHRun run(true);
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    t->SetOverlayFlag(1);   // shown in an interactive editor, overlays on
    ASSERT_EQ(t->Calculate(run.sets), 1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"interactive"));
    CReportGraphData& graph = page.AddGraphItem();
    t->SetupInteractiveGraph(graph, true);
    // Checked before any curve is filled in, which shows that the setup step creates the right
    // axis.
    EXPECT_NE(graph.GetAxis(CReportGraphData::kRightAxis), nullptr);
    t->FillInteractiveGraph(graph, model, run.sets, true);
    // Two data sets with two curves each make four. Curve 0 is the cumulative volume of the first
    // set, as the last check confirms through the total.
    ASSERT_EQ(graph.GetCurveCount(), 4u);
    EXPECT_EQ(Utf8Text(graph.GetCurve(0)->GetCaption()), "MCM-41 : " + Utf8Text(CStr(6401u)));
    const std::vector<double>& cumulative = graph.GetCurve(0)->GetYDataSet()->GetNumbers();
    ASSERT_FALSE(cumulative.empty());
    EXPECT_NEAR(cumulative.back(), t->GetCumulativeVolumeValue(), 1e-12);
}

namespace {

// The two hooks below report through these variables: how many editors were opened, and the form
// id of the last one.
int g_nEdited = 0;
UINT g_nForm = 0;

bool CountEditor(CBJHBaseReportType&, UINT nFormId, void*)
{
    ++g_nEdited;
    g_nForm = nFormId;
    return true;
}

bool CountInteractive(CBJHBaseReportType&, UINT nFormId, GADList*, void*)
{
    ++g_nEdited;
    g_nForm = nFormId;
    return true;
}

} // namespace

TEST(BJHPrint, EditorsOpenThroughTheirHooks)
{
    auto dh = NewType<CDHDesReportType>(RC_DH_DES);
    // Without a registered row there is no editor to open, so Edit returns false and no hook is
    // counted.
    EXPECT_FALSE(dh->Edit(nullptr));
    // The same two hooks serve both report kinds, so the form id is what tells the kinds apart.
    for (const WORD nCode : {RC_DH_DES, RC_BJH_ADS})
        SetEditorRow(ReportKindEditorRow(nCode, SBJHEditorHooks{&CountEditor, &CountInteractive}));
    EXPECT_TRUE(dh->Edit(nullptr));
    EXPECT_EQ(g_nForm, 11110u);
    EXPECT_TRUE(dh->EditInteractive(nullptr, nullptr, nullptr, 0));
    // The interactive editor has a form id of its own, different from the 11110 of the settings
    // editor for the same kind.
    EXPECT_EQ(g_nForm, 12160u);
    auto bjh = NewType<CBJHAdReportType>(RC_BJH_ADS);
    EXPECT_TRUE(bjh->Edit(nullptr));
    EXPECT_EQ(g_nForm, 11005u);
    // Two editors of the Dollimore-Heal type and one of the BJH type were opened. The refused
    // first call doesn't count.
    EXPECT_EQ(g_nEdited, 3);
    // The rows outlive the test, so they are removed here. Otherwise a later check that Edit fails
    // without a row would find these hooks.
    RemoveEditorRow(ReportKindEditors(RC_DH_DES));
    RemoveEditorRow(ReportKindEditors(RC_BJH_ADS));
}

TEST(BJHPrint, FailedOverlayCaptionsKeepTheFailurePrefix)
{
    SBJHRun run(false);
    halden::test::CPointSample bad(u"/data/bad.SMP", u"bad sample");
    run.sets.Append(halden::test::NewPointSet({0.5}, {10.0}, 0.162, &bad));
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    t->GetPlot(0).m_nOverlay = BJH_PLOT_OVERLAYS;
    ASSERT_EQ(t->DoPlotReport(run.sets, 2), 1);
    // Data set 1 is the overlay with one point. It is marked as failed on its own while the report
    // as a whole succeeds.
    ASSERT_TRUE(t->IsFailed(1));
    const std::string prefix = Utf8Text(CStr(6611u));
    // The same report is printed twice, first in normal mode and then in secured mode. The option
    // key is read while printing, so nothing has to be calculated again.
    for (bool bSecured : {false, true}) {
        if (bSecured)
            SetOptionKey(kOptionKeySecuredMode);
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"plot"));
        // Display index 0 is the error page, 1 the tabular report, 2 plot 1.
        auto* pGraph = dynamic_cast<CReportGraphData*>(t->PrintReport(2, model, page, run.sets, nullptr));
        // The key is cleared before the assertions, because a failed ASSERT leaves the test at
        // once and would keep secured mode on for the tests that follow.
        ClearOptionKey(kOptionKeySecuredMode);
        ASSERT_NE(pGraph, nullptr);
        ASSERT_EQ(pGraph->GetCurveCount(), 2u);
        const std::string caption = Utf8Text(pGraph->GetCurve(1)->GetCaption());
        EXPECT_EQ(caption.rfind(prefix, 0), 0u) << caption;
        // A failed overlay keeps its curve and caption but has no points, so the plot still names
        // the sample that is missing.
        EXPECT_TRUE(pGraph->GetCurve(1)->GetYDataSet()->GetNumbers().empty());
        if (bSecured) {
            // In secured mode the whole caption is pinned: the prefix and the sample's
            // description, with no file name between them.
            EXPECT_EQ(caption, prefix + "bad sample");
        }
    }
}

namespace {

// A sample whose report options hold imported distributions.
class CImportingSample : public halden::test::CPointSample {
public:
    CImportingSample() : CPointSample(u"/data/MCM41.SMP", u"MCM-41"), m_options(static_cast<CCoordSubset*>(nullptr), &m_list)
    {
        // The values are volumes per interval, not running sums: 0.1 belongs to 1000 to 300 Å, 0.2
        // to 300 to 100 and 0.3 to 100 to 40. The leading 0.0 goes with the largest size, which
        // has no interval above it.
        m_options.GetImportedPoreData().Append(
            CImportedPoreDataSet(CStr(u"Hg 1"), {1000, 300, 100, 40}, {0.0, 0.1, 0.2, 0.3}));
        m_options.GetImportedPoreData().Append(
            CImportedPoreDataSet(CStr(u"Hg 2"), {800, 200, 50}, {0.0, 0.2, 0.1}));
    }
    // The report reaches the imported distributions through the sample. The options belong to the
    // sample, so the pointer is valid only while the sample lives.
    CReportOptionsBase* GetReportOptions() override { return &m_options; }

private:
    // Has to stay above m_options, which receives its address: members are constructed in the
    // order of their declaration.
    ReportList m_list;
    CGasAdsReportOpt m_options;
};

} // namespace

TEST(BJHPrint, ImportedDistributionsOverlayTheVolumePlots)
{
    const halden::test::CSmallLengthUnit angstrom(1);
    // Declared before the sets that point to it, so that it outlives them.
    CImportingSample sample;
    GADList sets;
    sets.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &sample));
    sets.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    t->GetPlot(0).m_nPlotKind = BJH_PLOT_DV_DLOGD;
    t->GetPlot(0).m_nOverlay = BJH_PLOT_IMPORTED;
    t->GetPlot(1).m_nPlotKind = BJH_PLOT_DA_DD;
    t->GetPlot(1).m_nOverlay = BJH_PLOT_IMPORTED;
    ASSERT_EQ(t->DoPlotReport(sets, 1), 1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"plots"));
    auto* pVolume = dynamic_cast<CReportGraphData*>(t->PrintReport(1, model, page, sets, nullptr));
    ASSERT_NE(pVolume, nullptr);
    // One curve for the sample and one for each of the two imported distributions.
    ASSERT_EQ(pVolume->GetCurveCount(), 3u);
    EXPECT_EQ(Utf8Text(pVolume->GetCurve(1)->GetCaption()), "Hg 1");
    // dV/dlogD of the first distribution: three points at the midpoints.
    const std::vector<double>& x = pVolume->GetCurve(1)->GetXDataSet()->GetNumbers();
    const std::vector<double>& y = pVolume->GetCurve(1)->GetYDataSet()->GetNumbers();
    ASSERT_EQ(x.size(), 3u);
    // Points are drawn at the middle of their interval, so the first lies at (1000 + 300) / 2 =
    // 650 Å.
    EXPECT_DOUBLE_EQ(x[0], 650.0);
    // The last interval runs from 100 to 40 Å: 0.3 / log10(2.5) = 0.3 / 0.39794, about 0.754.
    EXPECT_DOUBLE_EQ(y[2], 0.3 / std::log10(100.0 / 40.0));
    // On an area plot the same overlay shows the sample's curve alone.
    CReportTypeData& second = model.AddPage(CStr(u"area"));
    auto* pArea = dynamic_cast<CReportGraphData*>(t->PrintReport(2, model, second, sets, nullptr));
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(pArea->GetCurveCount(), 1u);
}
