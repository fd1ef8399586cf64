// What the isotherm's interactive editor draws and imports: its pressure
// axis set up once per x type, the branch curves in display units, and a
// point import that answers whether the collected points were replaced.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analysiscond/ReportListLink.h"
#include "collecteddata/CollectedDataTestUtil.h"
#include "collecteddata/ShortArray.h"
#include "core/UnitTables.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/listing/IsothermInteractive.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "IsothermTestUtil.h"
#include "IsothermPrintTestUtil.h"

using namespace isointeractive;
using halden::test::CIsoSample;
using halden::test::IsoSet;
using halden::test::SIsoRow;

namespace {

// ---- the pressure axis -----------------------------------------------------------------------------------

TEST(IsothermInteractive, ThePressureAxisIsSetUpOncePerXType)
{
    // The return value tells whether the axis was set up by this call. The caption given here
    // belongs to no x type, so the first call has to do the work and replace it.
    CRSGraphAxisData axis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis);
    axis.SetCaption(CStr(u"X-Axis"));
    ASSERT_TRUE(SetUpPressureAxis(axis, X_RELATIVE, true));
    EXPECT_EQ(axis.GetCaption(), PressureAxisCaption(X_RELATIVE));
    EXPECT_TRUE(axis.IsLinear());
    EXPECT_FALSE(axis.IsReversed());
    EXPECT_FALSE(axis.IsAutoMinimum());
    EXPECT_FALSE(axis.IsAutoMaximum());
    EXPECT_EQ(axis.GetMinimum(), 0.0);
    EXPECT_EQ(axis.GetMaximum(), 1.0);

    // The user zooms in: the same type again leaves the range alone.
    axis.SetRange(0.2, 0.4);
    EXPECT_FALSE(SetUpPressureAxis(axis, X_RELATIVE, true));
    EXPECT_EQ(axis.GetMinimum(), 0.2);
    EXPECT_EQ(axis.GetMaximum(), 0.4);

    // Absolute pressure: from 0 to an automatic maximum.
    ASSERT_TRUE(SetUpPressureAxis(axis, X_ABSOLUTE, true));
    EXPECT_EQ(axis.GetCaption(), PressureAxisCaption(X_ABSOLUTE));
    // The two captions must differ, or the comparison with the expected caption could not tell a
    // changed axis from one left alone.
    EXPECT_NE(PressureAxisCaption(X_ABSOLUTE), PressureAxisCaption(X_RELATIVE));
    EXPECT_FALSE(axis.IsAutoMinimum());
    EXPECT_TRUE(axis.IsAutoMaximum());
    EXPECT_EQ(axis.GetMinimum(), 0.0);

    // Logarithmic: both ends automatic.
    CRSGraphAxisData log(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis);
    // A logarithmic axis cannot start at 0, so the fixed lower end of the linear case is not used
    // here, even for relative pressure.
    ASSERT_TRUE(SetUpPressureAxis(log, X_RELATIVE, false));
    EXPECT_FALSE(log.IsLinear());
    EXPECT_TRUE(log.IsAutoMinimum());
    EXPECT_TRUE(log.IsAutoMaximum());

    // Another x type has no caption.
    EXPECT_TRUE(PressureAxisCaption(7).IsEmpty());
}

// ---- the curves ------------------------------------------------------------------------------------------

struct SGraph {
    // The curves point to columns that the model hands out. The model is therefore declared first,
    // so that it is still there when the graph goes.
    CReportModel model;
    CReportGraphData graph;
    explicit SGraph(int nCurves)
    {
        // The axes are added even for zero curves. Each curve then gets two new columns of its
        // own, x first and y second, so filling one curve cannot change another.
        graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, CStr(u"X-Axis"));
        graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, CStr());
        for (int i = 0; i < nCurves; ++i)
            graph.AddCurve(CStr(), &model.NewColumn(), CReportGraphData::kXAxis, &model.NewColumn(),
                           CReportGraphData::kLeftAxis);
    }
    // Returns a copy of the numbers, so a result taken earlier does not follow a later fill. The
    // curve must exist, as its pointer is used without a test.
    std::vector<double> Column(std::size_t nCurve, bool bX) const
    {
        const CRSGraphCurveData* pCurve = graph.GetCurve(nCurve);
        const CDataSetColumn* pColumn = bX ? pCurve->GetXDataSet() : pCurve->GetYDataSet();
        return pColumn->GetNumbers();
    }
};

// Builds rows from relative pressures alone, with a saturation pressure of 760: 0.1 becomes a
// pressure of 76 and a quantity of 10 / 0.2 = 50. The rows carry no branch; the count passed to
// IsoSet together with them sets where adsorption ends.
std::vector<SIsoRow> Rows(const std::vector<double>& relative)
{
    std::vector<SIsoRow> rows;
    for (double r : relative)
        rows.push_back({r * 760.0, r, 100.0 * r / (0.1 + r)});
    return rows;
}

TEST(IsothermInteractive, CurvesHoldEachBranchPerGramInDisplayUnits)
{
    CIsoSample sample;
    CIsoSample overlay(u"/data/overlay.SMP");
    GADList sets;
    // 4 adsorption and 3 desorption points, 2 g.
    const std::vector<SIsoRow> rows = Rows({0.05, 0.1, 0.3, 0.9, 0.5, 0.2, 0.08});
    GAD* pSample = IsoSet(&sample, rows, 4);
    // The curves are per gram, so with 2 g each expected quantity is half the stored one: 50 at a
    // relative pressure of 0.1 is drawn as 25, before the conversion to display units.
    pSample->SetProperty(GAD::PROP_SAMPLE_MASS, 2.0);
    sets.Append(pSample);
    // The overlay's desorption branch is its turning point alone.
    sets.Append(IsoSet(&overlay, Rows({0.1, 0.2, 0.2}), 2));

    for (WORD nType : {WORD(X_RELATIVE), WORD(X_ABSOLUTE)}) {
        SGraph g(4);
        // A curve already filled is emptied first.
        g.graph.GetCurve(0)->GetXDataSet()->AppendDouble(99.0);
        g.graph.GetCurve(0)->GetYDataSet()->AppendDouble(99.0);
        FillInteractiveGraph(g.graph, sets, 2, nType, true);
        EXPECT_EQ(g.graph.GetAxis(CReportGraphData::kXAxis)->GetCaption(), PressureAxisCaption(nType));
        // The expected numbers go through the same display conversion as the curves, so the
        // comparison holds in whatever units are set. Only the x column depends on the x type.
        std::vector<double> xs;
        std::vector<double> ys;
        for (const SIsoRow& row : rows) {
            xs.push_back(nType == X_RELATIVE ? reportprint::Display<DPressureRel>(row.r)
                                             : reportprint::Display<DPressureAbs>(row.p));
            ys.push_back(reportprint::Display<DVolumeAds>(row.q / 2.0));
        }
        // Each data set has two neighbouring curves, adsorption before desorption: 0 and 1 for the
        // sample, 2 and 3 for the overlay. The sample's highest point, 0.9, is the fourth row and
        // appears on the adsorption curve only; the desorption curve starts at 0.5.
        EXPECT_EQ(g.Column(0, true), std::vector<double>(xs.begin(), xs.begin() + 4)) << nType;
        EXPECT_EQ(g.Column(0, false), std::vector<double>(ys.begin(), ys.begin() + 4)) << nType;
        EXPECT_EQ(g.Column(1, true), std::vector<double>(xs.begin() + 4, xs.end())) << nType;
        EXPECT_EQ(g.Column(1, false), std::vector<double>(ys.begin() + 4, ys.end())) << nType;
        EXPECT_EQ(g.Column(2, true).size(), 2u) << nType;
        // The overlay's one desorption row repeats the pressure of its last adsorption row, 0.2,
        // and the curve is left empty instead of getting a single point.
        EXPECT_TRUE(g.Column(3, true).empty()) << nType;
    }
    // Only the data sets the calculation covers; missing curves are skipped.
    SGraph g(3);
    FillInteractiveGraph(g.graph, sets, 1, X_RELATIVE, false);
    EXPECT_EQ(g.Column(0, true).size(), 4u);
    EXPECT_TRUE(g.Column(2, true).empty());
    EXPECT_TRUE(g.graph.GetAxis(CReportGraphData::kXAxis)->IsAutoMinimum());
}

TEST(IsothermInteractive, TheEditorGraphHasTwoCurvesPerCoveredDataSet)
{
    CIsoSample sample;
    CIsoSample overlay(u"/data/overlay.SMP");
    GADList sets;
    sets.Append(IsoSet(&sample, Rows({0.05, 0.1, 0.3, 0.9, 0.5, 0.2}), 4));
    sets.Append(IsoSet(&overlay, Rows({0.1, 0.2, 0.3, 0.2}), 3));
    auto isotherm = halden::test::NewIsotherm();
    // Only the model of this helper is used, as the source of the columns. The graph under test
    // starts bare, so the axes and curves found later come from the setup itself.
    SGraph g(0);
    CReportGraphData graph;
    SetUpInteractiveGraph(*isotherm, g.model, graph, sets, X_ABSOLUTE, true);
    // The number of covered data sets is asked of the isotherm and not taken from the length of
    // the list, because the two may differ.
    const int nCount = isotherm->GetCalcCount(sets);
    ASSERT_GE(nCount, 1);
    ASSERT_EQ(graph.GetCurveCount(), static_cast<std::size_t>(2 * nCount));
    EXPECT_EQ(graph.GetTitleItem().GetText().ToUtf8(), "Linear Isotherm Plot");
    {
        CReportGraphData log;
        SetUpInteractiveGraph(*isotherm, g.model, log, sets, X_ABSOLUTE, false);
        EXPECT_EQ(log.GetTitleItem().GetText().ToUtf8(), "Logarithmic Isotherm Plot");
    }
    EXPECT_EQ(graph.GetAxis(CReportGraphData::kXAxis)->GetCaption(), PressureAxisCaption(X_ABSOLUTE));
    const CRSGraphAxisData& y = *graph.GetAxis(CReportGraphData::kLeftAxis);
    EXPECT_FALSE(y.IsAutoMinimum());
    EXPECT_TRUE(y.IsAutoMaximum());
    EXPECT_EQ(y.GetMinimum(), 0.0);
    // The expected captions begin with the separator, so for the first data set nothing stands in
    // front of it.
    CStr adsorption(u" : ");
    adsorption.Append(CStr(IDS_ADSORPTION));
    CStr desorption(u" : ");
    desorption.Append(CStr(IDS_DESORPTION));
    EXPECT_EQ(graph.GetCurve(0)->GetCaption(), adsorption);
    EXPECT_EQ(graph.GetCurve(1)->GetCaption(), desorption);
    // The desorption curve takes the colour of its data set, faded, so both branches can be
    // recognised as belonging together.
    EXPECT_EQ(graph.GetCurve(1)->GetColor(),
              static_cast<std::int32_t>(FadeColor(GetOverlayColor(0), kOverlayFillFade)));
    // Filled later, by the editor's refresh.
    EXPECT_TRUE(graph.GetCurve(0)->GetXDataSet()->GetNumbers().empty());
    // The same count as in the setup is passed, so that data sets and curves pair up. The 4 points
    // are the adsorption branch of the sample.
    FillInteractiveGraph(graph, sets, nCount, X_ABSOLUTE, true);
    EXPECT_EQ(graph.GetCurve(0)->GetXDataSet()->GetCount(), 4u);
}

TEST(IsothermInteractive, TheIsothermPaneOfARangeEditor)
{
    CIsoSample sample;
    CIsoSample overlay(u"/data/overlay.SMP");
    GADList sets;
    sets.Append(IsoSet(&sample, Rows({0.05, 0.1, 0.3, 0.9, 0.5, 0.2}), 4));
    sets.Append(IsoSet(&overlay, Rows({0.1, 0.2, 0.3, 0.2, 0.1}), 3));
    auto isotherm = halden::test::NewIsotherm();
    struct Case {
        bool bAdsorptionFirst;
        bool bRelative;
        bool bAll;
        std::size_t nCurves;
    };
    // The two cases turn every flag over. Without bAll only the two branches of the sample are
    // drawn; with it, 2 data sets x 2 branches make 4 curves.
    for (const Case c : {Case{true, true, false, 2}, Case{false, false, true, 4}}) {
        SGraph g(0);
        CReportGraphData graph;
        isotherm->BuildIsothermPane(g.model, graph, sets, c.bAdsorptionFirst, c.bRelative, c.bAll);
        ASSERT_EQ(graph.GetCurveCount(), c.nCurves);
        const CRSGraphAxisData& x = *graph.GetAxis(CReportGraphData::kXAxis);
        EXPECT_EQ(x.GetCaption(), PressureAxisCaption(c.bRelative ? X_RELATIVE : X_ABSOLUTE));
        // Relative pressure has a fixed upper end, absolute pressure an automatic one.
        EXPECT_EQ(x.IsAutoMaximum(), !c.bRelative);
        // The sample's first curve with markers, every other one lines.
        EXPECT_EQ(graph.GetCurve(0)->GetDrawMode(), CRSGraphCurveData::kLineAndMarkers);
        EXPECT_EQ(graph.GetCurve(0)->GetMarker(), 1);
        for (std::size_t i = 1; i < c.nCurves; ++i)
            EXPECT_EQ(graph.GetCurve(i)->GetDrawMode(), CRSGraphCurveData::kLine) << i;
        // The branch named first: 4 adsorption, 2 desorption points.
        EXPECT_EQ(graph.GetCurve(0)->GetXDataSet()->GetCount(), c.bAdsorptionFirst ? 4u : 2u);
        EXPECT_EQ(graph.GetCurve(1)->GetXDataSet()->GetCount(), c.bAdsorptionFirst ? 2u : 4u);
        EXPECT_EQ(graph.GetCurve(1)->GetColor(),
                  static_cast<std::int32_t>(FadeColor(GetOverlayColor(0), kOverlayFillFade)));
        // In the first case the pane starts with the adsorption branch, whose first point is 0.05.
        // In the second it starts with desorption, whose first point is 0.5, or 380 in absolute
        // pressure. Branch and x type change together in the cases, so one flag is enough to
        // choose the expected number.
        const double x0 = graph.GetCurve(0)->GetXDataSet()->GetNumbers().front();
        EXPECT_EQ(x0, c.bRelative ? reportprint::Display<DPressureRel>(0.05)
                                  : reportprint::Display<DPressureAbs>(0.5 * 760.0));
        if (c.bAll) {
            EXPECT_EQ(graph.GetCurve(2)->GetXDataSet()->GetCount(), 2u);   // the overlay's desorption
        }
        // Built again: the same curves, filled afresh, the axis range the
        // user chose kept.
        graph.GetAxis(CReportGraphData::kXAxis)->SetRange(0.1, 0.2);
        graph.GetCurve(0)->GetXDataSet()->AppendDouble(99.0);
        isotherm->BuildIsothermPane(g.model, graph, sets, c.bAdsorptionFirst, c.bRelative, c.bAll);
        ASSERT_EQ(graph.GetCurveCount(), c.nCurves);
        EXPECT_EQ(graph.GetCurve(0)->GetXDataSet()->GetCount(), c.bAdsorptionFirst ? 4u : 2u);
        EXPECT_EQ(graph.GetAxis(CReportGraphData::kXAxis)->GetMinimum(), 0.1);
    }
}

// A point the isotherm report leaves out is left off the isotherm's own
// curves, but the range editors' first curve keeps it: their exclusions go
// by the place of the point in the branch.
TEST(IsothermInteractive, TheRangePanesFirstCurveKeepsEveryPointOfItsBranch)
{
    // The list is made owning before the prototype is released into it, so it is the list that
    // deletes it. It is declared before the sample that uses it and so outlives that sample.
    ReportList prototypes;
    prototypes.SetOwning(1);
    auto prototype = halden::test::NewIsotherm();
    prototype->SetStoredFlag(1);
    prototypes.Add(prototype.release());
    halden::test::CTaggedSample sample;
    sample.UseReportList(prototypes);
    GAD* pSet = halden::test::TaggedSet(
        &sample, {{76.0, 0.1, 50.0, 37}, {152.0, 0.2, 60.0, 100}, {304.0, 0.4, 70.0, 200}, {228.0, 0.3, 68.0, 300}},
        3);
    // A point stores its assignments by position in the report list, not by report code, so the
    // code has to be turned into an index first. A negative index would mean that the isotherm is
    // not in the list.
    const int bit = FindReportIndexByCode(pSet->GetPoints().GetAssignmentList(), RC_ISOTHERM);
    ASSERT_GE(bit, 0);
    // Marks the second point, at 0.2, as left out of the isotherm report. It is in the middle of
    // the branch, so dropping it would shift the place of the point at 0.4 from 2 to 1.
    pSet->GetPoints().GetRow(1).SetAssigned(bit, true);
    GADList sets;
    sets.Append(pSet);
    auto isotherm = halden::test::NewIsotherm();

    SGraph own(2);
    FillInteractiveGraph(own.graph, sets, 1, X_RELATIVE, true);
    EXPECT_EQ(own.Column(0, true),
              (std::vector<double>{reportprint::Display<DPressureRel>(0.1), reportprint::Display<DPressureRel>(0.4)}));

    SGraph g(0);
    CReportGraphData pane;
    isotherm->BuildIsothermPane(g.model, pane, sets, true, true, false);
    ASSERT_EQ(pane.GetCurveCount(), 2u);
    EXPECT_EQ(pane.GetCurve(0)->GetXDataSet()->GetNumbers(),
              (std::vector<double>{reportprint::Display<DPressureRel>(0.1), reportprint::Display<DPressureRel>(0.2),
                                   reportprint::Display<DPressureRel>(0.4)}));
    ShortArray flags;
    pSet->GetPointFlags(true, RC_BET, flags);
    // One flag for each point of the curve: 3 and 3, with the marked point counted in both. This
    // is what lets a place on the curve serve as a place in the flags.
    EXPECT_EQ(pane.GetCurve(0)->GetXDataSet()->GetCount(), flags.GetCount());
}

// ---- the point import ------------------------------------------------------------------------------------

std::istringstream Text(const std::string& text) { return std::istringstream(text, std::ios::in | std::ios::binary); }

// Column 1 of a row holds the relative pressure; the successful import below reads its 0.2 back
// from there.
double Relative(const CGasAdsCollectedData& data, WORD nRow) { return cdtest::Value(data, nRow, 1); }

// Fills every observer place of the collected data.
struct SBusyObserver : ICollectedDataObserver {
    void OnCollectedDataChanged(CGasAdsCollectedData& /*data*/) override {}
};

TEST(IsothermInteractive, AnImportSucceedsOnlyWhenThePointsWereReplaced)
{
    cdtest::Fixture f;
    f.AddPoints({10.0, 20.0, 30.0});
    // Kept for comparison after the refused imports, since an unchanged row count alone would not
    // show that the values were left alone.
    const double first = Relative(*f.data, 0);

    // A valid header without a readable point leaves the points.
    std::istringstream empty = Text("Relative cm3/g\nno point here\n");
    EXPECT_FALSE(ImportPoints(*f.data, empty, nullptr, true));
    ASSERT_EQ(f.data->GetRowCount(), 3);
    EXPECT_EQ(Relative(*f.data, 0), first);
    // No header at all.
    std::istringstream none = Text("0.1 2\n0.2 3\n");
    EXPECT_FALSE(ImportPoints(*f.data, none, nullptr, true));
    EXPECT_EQ(f.data->GetRowCount(), 3);
    // A part that may not be written reads nothing.
    std::istringstream locked = Text("Relative cm3/g\n0.1 2\n0.2 3\n");
    EXPECT_FALSE(ImportPoints(*f.data, locked, nullptr, false));
    EXPECT_EQ(f.data->GetRowCount(), 3);
    EXPECT_EQ(Relative(*f.data, 0), first);

    std::istringstream good = Text("Relative cm3/g\n0.1 2\n0.2 3\n");
    EXPECT_TRUE(ImportPoints(*f.data, good, nullptr, true));
    // Two rows and not five: the imported points replace the three collected ones and are not
    // added to them.
    ASSERT_EQ(f.data->GetRowCount(), 2);
    EXPECT_EQ(Relative(*f.data, 1), 0.2);
}

TEST(IsothermInteractive, AClipboardThatCannotBeReadImportsNothing)
{
    cdtest::Fixture f;
    f.AddPoints({10.0, 20.0});
    // Not opened, or no text: a failure, the points stay.
    EXPECT_FALSE(ImportClipboardPoints(*f.data, std::nullopt, true));
    EXPECT_FALSE(ImportClipboardPoints(*f.data, CStr(u"Relative cm3/g\r\n"), true));
    EXPECT_FALSE(ImportClipboardPoints(*f.data, CStr(u"Relative cm3/g\r\n0.1\t2\r\n"), false));
    EXPECT_EQ(f.data->GetRowCount(), 2);
    // This text differs from the stream imports in its details: tabs between the numbers, a
    // carriage return before each line end, and a superscript three in the unit. It is accepted
    // all the same, and three points replace two.
    EXPECT_TRUE(ImportClipboardPoints(*f.data, CStr(u"Relative cm\u00B3/g\r\n0.1\t2\r\n0.3\t4\r\n0.5\t5\r\n"), true));
    EXPECT_EQ(f.data->GetRowCount(), 3);
}

TEST(IsothermInteractive, AnImportAnswersAlsoWhenEveryObserverPlaceIsTaken)
{
    cdtest::Fixture f;
    f.AddPoints({10.0, 20.0});
    // The vector gets its full size at once and never grows, so the addresses handed to the
    // collected data stay valid. With every place taken no further observer can be added, and the
    // import must still answer correctly.
    std::vector<SBusyObserver> busy(CGasAdsCollectedData::kMaxObservers);
    for (SBusyObserver& observer : busy)
        ASSERT_TRUE(f.data->AddObserver(&observer));
    std::istringstream empty = Text("Relative cm3/g\n");
    // The header alone brings no point, so the answer is false; the next import brings one point
    // and is answered with true. Both outcomes are tried because a fixed answer would pass only
    // one of them.
    EXPECT_FALSE(ImportPoints(*f.data, empty, nullptr, true));
    std::istringstream good = Text("Relative cm3/g\n0.1 2\n");
    EXPECT_TRUE(ImportPoints(*f.data, good, nullptr, true));
    EXPECT_EQ(f.data->GetRowCount(), 1);
    // The observers go before the collected data does, as they were declared later, so they are
    // taken off while their addresses are still valid.
    for (SBusyObserver& observer : busy)
        f.data->RemoveObserver(&observer);
}

} // namespace
