// The interactive range editors of the BET and Langmuir reports, headless:
// a range picked on a pane becomes the fit range, recalculates and redraws
// every data set shown, refills the result table and marks the editor
// modified; the BET panes keep one range; the interactive mode is on while
// an editor shows the type; a restricted user's pick is refused; pictures
// of both editors.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <memory>
#include <vector>

#include "support/WindowTest.h"
#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/ReportListDouble.h"
#include "collecteddata/ShortArray.h"
#include "reports/model/ReportModel.h"
#include "core/Defaults.h"
#include "core/SettingsTestUtil.h"
#include "platform/ui/Frame.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/editors/BETLangmuirEditors.h"
#include "reports/surface/editors/BETLangmuirInteractive.h"
#include "reportui/graph/ReportGraphSelectWin.h"
#include "storage/FileSubsystem.h"
#include "support/SurfaceAreaTestSupport.h"
#include "ui/Container.h"
#include "SurfaceEditorTest.h"

using namespace wintest;
using halden::test::CPointSample;

namespace {

std::vector<double> Steps(double first, double last, int n)
{
    std::vector<double> v;
    for (int k = 0; k < n; ++k)
        v.push_back(first + (last - first) * k / (n - 1));
    return v;
}

// A Langmuir isotherm at the pressures (mmHg).
GAD* LangmuirSet(const std::vector<double>& p, double vm, double k, IReportSample* pSample)
{
    std::vector<double> q;
    for (double v : p)
        q.push_back(CLangmuirReportType::LangmuirQuantity(v, vm, k));
    GAD* pSet = halden::test::NewAbsolutePointSet(p, q, 77.35, pSample);
    pSet->SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
    return pSet;
}

// A BET isotherm (C, Qm) at the relative pressures.
GAD* BETSet(const std::vector<double>& x, double c, double qm, IReportSample* pSample)
{
    std::vector<double> q;
    for (double v : x)
        q.push_back(CBETFit::ModelQuantity(v, c, qm));
    return halden::test::NewPointSet(x, q, 0.162, pSample);
}

std::vector<double> Numbers(const CDataSetColumn* pColumn)
{
    return pColumn != nullptr ? pColumn->GetNumbers() : std::vector<double>();
}

class BETLangmuirInteractiveTest : public CSurfaceEditorTest {
protected:
    static CContainer* NewFrame() { return CSurfaceEditorTest::NewFrame(950, 710); }
    template <class E>
    static E* EditorOf(CContainer* pFrame)
    {
        return pFrame->GetEditors().empty() ? nullptr : dynamic_cast<E*>(pFrame->GetEditors().front());
    }
    static CStr TableText(CRangeEditorBase* pEditor)
    {
        CStr all;
        if (CReportParamTable* pTable = pEditor->GetTable())
            for (const CStr& t : pTable->GetValueColumn().GetTexts())
                all = CStr::Concat(all, t);
        return all;
    }

    CPointSample m_sample{u"/data/sample.smp", u"Sample"};
    CPointSample m_overlay{u"/data/overlay.smp", u"Overlay"};
    GADList m_sets;
    std::unique_ptr<CLangmuir> m_pLangmuir =
        std::make_unique<CLangmuir>(nullptr, CFileSpec(), 3, *FindReportKind(RC_LANGMUIR));
    std::unique_ptr<CBETReportType> m_pBET =
        std::make_unique<CBETReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET));
};

TEST_F(BETLangmuirInteractiveTest, LangmuirRangePickRecalculatesEveryDataSet)
{
    const std::vector<double> p = Steps(20.0, 400.0, 20);
    m_sets.Append(LangmuirSet(p, 100.0, 0.01, &m_sample));
    m_sets.Append(LangmuirSet(p, 150.0, 0.02, &m_overlay));
    // The sample rises a little above the model at high pressures, so that
    // its results follow the fit range.
    for (WORD r = 0; r < m_sets.GetAt(0)->GetPoints().GetCount(); ++r) {
        CPressureData& row = m_sets.GetAt(0)->GetPoints().GetRow(r);
        row.GetValue(3) *= 1.0 + 1e-4 * row.GetValue(0);
    }
    m_pLangmuir->m_wInterpolate = 1;
    m_pLangmuir->SetFitRange(0.0, 760.0);
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(m_pLangmuir->EditInteractive(static_cast<CWnd*>(pFrame), nullptr, &m_sets, 0));
    auto* pEditor = EditorOf<CLangmuirInteractiveEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    // The editor's own copy of the data sets, which outlives the caller's
    // list and its overlay samples; the interpolation mode is off while it
    // shows the type.
    m_sets.RemoveAll();
    EXPECT_EQ(pEditor->GetDataSets().GetCount(), 2);
    EXPECT_EQ(pEditor->GetDataSets().GetAt(0)->GetSample(), &m_sample);
    EXPECT_NE(pEditor->GetDataSets().GetAt(1)->GetSample(), &m_overlay);
    EXPECT_EQ(pEditor->GetDataSets().GetAt(1)->GetSample()->GetPromptValue(1), CStr(u"Overlay"));
    EXPECT_EQ(m_pLangmuir->GetOverlayFlag(), 1);
    EXPECT_FALSE(m_pLangmuir->InterpolationActive());
    CReportGraphData* pGraph = pEditor->GetPaneGraph(0);
    ASSERT_NE(pGraph, nullptr);
    ASSERT_EQ(pGraph->GetCurveCount(), 2u);
    EXPECT_EQ(Numbers(pGraph->GetCurve(0)->GetXDataSet()).size(), p.size());
    auto* pWin = dynamic_cast<CReportGraphRangeWin*>(pEditor->GetPaneWindow(0));
    ASSERT_NE(pWin, nullptr);
    EXPECT_EQ(pWin->GetHigh(), 760.0);
    SaveShot(pFrame, "LangmuirInteractiveEditor.png");

    pEditor->SetModified(false);
    const CStr before = TableText(pEditor);
    pEditor->RangeChanged(0, true, 60.0, 200.0);
    platform::PumpMessages();
    EXPECT_EQ(m_pLangmuir->GetFitLow(), 60.0);
    EXPECT_EQ(m_pLangmuir->GetFitHigh(), 200.0);
    EXPECT_TRUE(pEditor->IsModified());
    // The isotherm pane marks the fit range too, in the user's unit.
    ASSERT_NE(pEditor->GetRangeWindow(), nullptr);
    EXPECT_DOUBLE_EQ(pEditor->GetRangeWindow()->GetLow(), DPressureAbs(60.0).GetDisplayValue());
    EXPECT_DOUBLE_EQ(pEditor->GetRangeWindow()->GetHigh(), DPressureAbs(200.0).GetDisplayValue());
    for (std::size_t c = 0; c < 2; ++c) {
        const std::vector<double> x = Numbers(pGraph->GetCurve(c)->GetXDataSet());
        ASSERT_FALSE(x.empty()) << c;
        EXPECT_GE(*std::min_element(x.begin(), x.end()), 60.0) << c;
        EXPECT_LE(*std::max_element(x.begin(), x.end()), 200.0) << c;
        EXPECT_EQ(x.size() + Numbers(pGraph->GetCurve(c)->GetSubCurve()->GetXDataSet()).size(), p.size()) << c;
    }
    // The table describes the sample: its area, not the overlay's.
    EXPECT_NE(TableText(pEditor), before);
    auto alone = std::make_unique<CLangmuir>(nullptr, CFileSpec(), 3, *FindReportKind(RC_LANGMUIR));
    alone->SetFitRange(60.0, 200.0);
    ASSERT_TRUE(alone->CalculateSample(*pEditor->GetDataSets().GetAt(0)));
    EXPECT_EQ(m_pLangmuir->GetSurfaceArea().GetValue(), alone->GetSurfaceArea().GetValue());
    SaveShot(pFrame, "LangmuirInteractiveEditorPicked.png");

    pFrame->DestroyWindow();
    platform::PumpMessages();
    EXPECT_EQ(m_pLangmuir->GetOverlayFlag(), 0);
    EXPECT_TRUE(m_pLangmuir->InterpolationActive());
}

TEST_F(BETLangmuirInteractiveTest, RestrictedUserCannotMoveTheRange)
{
    settingstest::WriteSettings("[private]\nRestrictUser=1\n");
    {
        CDefaults defaults;
        CFileSubsystem files(CStr(u"Model"));
        ASSERT_EQ(files.IsRestrictUser(), 1);
        m_sets.Append(LangmuirSet(Steps(20.0, 400.0, 12), 100.0, 0.01, &m_sample));
        m_pLangmuir->SetFitRange(38.0, 228.0);
        CContainer* pFrame = NewFrame();
        ASSERT_NE(pFrame, nullptr);
        ASSERT_TRUE(m_pLangmuir->EditInteractive(static_cast<CWnd*>(pFrame), nullptr, &m_sets, 0));
        auto* pEditor = EditorOf<CLangmuirInteractiveEditor>(pFrame);
        ASSERT_NE(pEditor, nullptr);
        pEditor->SetModified(false);
        pEditor->RangeChanged(0, true, 60.0, 200.0);
        platform::PumpMessages();
        EXPECT_EQ(m_pLangmuir->GetFitLow(), 38.0);
        EXPECT_EQ(m_pLangmuir->GetFitHigh(), 228.0);
        EXPECT_FALSE(pEditor->IsModified());
        auto* pWin = dynamic_cast<CReportGraphRangeWin*>(pEditor->GetPaneWindow(0));
        ASSERT_NE(pWin, nullptr);
        EXPECT_EQ(pWin->GetLow(), 38.0);
        EXPECT_EQ(pWin->GetHigh(), 228.0);
        pFrame->DestroyWindow();
        platform::PumpMessages();
    }
    settingstest::RemoveSettings();
}

TEST_F(BETLangmuirInteractiveTest, ReadOnlyPartRefusesTheRange)
{
    m_sets.Append(BETSet(Steps(0.02, 0.4, 12), 100.0, 100.0, &m_sample));
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(m_pBET->EditInteractive(static_cast<CWnd*>(pFrame), nullptr, &m_sets, 0));
    auto* pEditor = EditorOf<CBETInteractiveEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    const double low = m_pBET->GetFitLow();
    const double high = m_pBET->GetFitHigh();
    pEditor->SetReadOnly(true);
    pEditor->SetModified(false);
    pEditor->RangeChanged(0, true, 0.1, 0.2);
    platform::PumpMessages();
    EXPECT_EQ(m_pBET->GetFitLow(), low);
    EXPECT_EQ(m_pBET->GetFitHigh(), high);
    EXPECT_FALSE(pEditor->IsModified());
    for (int pane : {0, 2}) {
        auto* pWin = dynamic_cast<CReportGraphRangeWin*>(pEditor->GetPaneWindow(pane));
        ASSERT_NE(pWin, nullptr);
        EXPECT_EQ(pWin->GetLow(), low) << pane;
    }
}

TEST_F(BETLangmuirInteractiveTest, AnyOtherParentGetsAnEditorFrameOfItsOwn)
{
    m_sets.Append(LangmuirSet(Steps(20.0, 400.0, 12), 100.0, 0.01, &m_sample));
    ASSERT_TRUE(m_pLangmuir->EditInteractive(m_pMain, nullptr, &m_sets, 0));
    platform::PumpMessages();
    EXPECT_EQ(m_pLangmuir->GetOverlayFlag(), 1);
    EXPECT_FALSE(m_pLangmuir->EditInteractive(m_pMain, nullptr, nullptr, 0));
}

// The isotherm's data set as the sample gives it: its rows carry the
// exclusion bits of the report types that select points.
GAD* BETSetWithExclusions(const std::vector<double>& x, double c, double qm, IReportSample* pSample)
{
    GAD* pSet = BETSet(x, c, qm, pSample);
    static const anltest::CTestReportList list({{RC_BET, 1}, {RC_LANGMUIR, 1}});
    CPressureTable rows(&list);
    rows.SetDefaults();
    rows.RemoveAll();
    for (WORD r = 0; r < pSet->GetPoints().GetCount(); ++r)
        rows.Append(pSet->GetPoints().GetRow(r));
    pSet->GetPoints().Assign(rows);
    return pSet;
}

std::vector<double> IsothermSelection(CRangeEditorBase& editor)
{
    const CDataSetColumn* p = editor.GetRangeGraph().GetCurves().front()->GetSlot(CRSGraphCurveData::kWorkSlot).pColumn;
    return Numbers(p);
}

// The isotherm pane marks the range in force: the fit range the BET panes
// show, moved with them, and lines moved on it set the fit range of both
// panes; its filled points are those the fit takes. Opening changes
// nothing.
TEST_F(BETLangmuirInteractiveTest, TheIsothermPaneMarksTheFitRange)
{
    const std::vector<double> x = Steps(0.02, 0.4, 20);
    m_sets.Append(BETSetWithExclusions(x, 100.0, 100.0, &m_sample));
    m_pBET->SetFitRange(0.05, 0.3);
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(m_pBET->EditInteractive(static_cast<CWnd*>(pFrame), nullptr, &m_sets, 0));
    auto* pEditor = EditorOf<CBETInteractiveEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_FALSE(pEditor->IsModified());
    CReportGraphRangeWin* pIsotherm = pEditor->GetRangeWindow();
    ASSERT_NE(pIsotherm, nullptr);
    // The points the fit takes, by numpy's rule: the pressure range (0.05 to
    // 0.3) and the fit range, both ends included.
    auto expected = [&x](double lo, double hi, std::size_t left) {
        std::vector<double> v;
        for (std::size_t i = 0; i < x.size(); ++i)
            v.push_back(i != left && x[i] >= std::max(lo, 0.05) - 1e-12 && x[i] <= std::min(hi, 0.3) + 1e-12 ? 1 : 0);
        return v;
    };
    EXPECT_EQ(IsothermSelection(*pEditor), expected(0.05, 0.3, x.size()));

    // On the BET pane: the isotherm follows.
    pEditor->RangeChanged(0, true, 0.05, 0.2);
    platform::PumpMessages();
    EXPECT_EQ(m_pBET->GetFitHigh(), 0.2);
    EXPECT_EQ(pIsotherm->GetLow(), 0.05);
    EXPECT_EQ(pIsotherm->GetHigh(), 0.2);
    EXPECT_EQ(IsothermSelection(*pEditor), expected(0.05, 0.2, x.size()));

    // On the isotherm: the fit range and both BET panes follow.
    pEditor->SetModified(false);
    pEditor->SelectionChanged(0, true, 0.1, 0.25, pIsotherm->GetPointFlags());
    platform::PumpMessages();
    EXPECT_EQ(m_pBET->GetFitLow(), 0.1);
    EXPECT_EQ(m_pBET->GetFitHigh(), 0.25);
    EXPECT_TRUE(pEditor->IsModified());
    for (int pane : {0, 2}) {
        auto* pWin = dynamic_cast<CReportGraphRangeWin*>(pEditor->GetPaneWindow(pane));
        ASSERT_NE(pWin, nullptr);
        EXPECT_EQ(pWin->GetLow(), 0.1) << pane;
        EXPECT_EQ(pWin->GetHigh(), 0.25) << pane;
    }
    EXPECT_EQ(IsothermSelection(*pEditor), expected(0.1, 0.25, x.size()));

    SaveShot(pFrame, "BETInteractiveEditorFitRangeOnIsotherm.png");
}

// A point left out (its BET exclusion bit, as Ctrl+click on the isotherm
// sets it) stays in the BET and the Rouquerol plot of the editor, drawn as
// left out (a grey cross, its own legend entry), and leaves the fit.
TEST_F(BETLangmuirInteractiveTest, ALeftOutPointStaysInBothPlotsAsLeftOut)
{
    const std::vector<double> x = Steps(0.02, 0.4, 20);
    GAD* pSet = BETSetWithExclusions(x, 100.0, 100.0, &m_sample);
    m_sets.Append(pSet);
    ShortArray flags(static_cast<DWORD>(x.size()));
    for (DWORD i = 0; i < flags.GetCount(); ++i)
        flags[i] = i == 7 ? 1 : 0;   // 0.16
    pSet->SetPointFlags(true, RC_BET, flags);
    m_pBET->SetFitRange(0.1, 0.25);
    m_pBET->Calculate(m_sets);
    const double q7 = CBETFit::ModelQuantity(x[7], 100.0, 100.0);
    for (bool bRouquerol : {false, true}) {
        SCOPED_TRACE(bRouquerol);
        CReportModel model;
        CReportGraphData graph;
        m_pBET->SetupInteractiveGraph(model, graph, m_sets, bRouquerol);
        m_pBET->RefreshInteractiveGraph(graph, m_sets, bRouquerol);
        const CRSGraphCurveData* pCurve = graph.GetCurve(0);
        ASSERT_NE(pCurve, nullptr);
        const std::vector<double> fitted = Numbers(pCurve->GetXDataSet());
        EXPECT_EQ(std::count(fitted.begin(), fitted.end(), x[7]), 0);
        EXPECT_EQ(fitted.size(), 7u);   // 0.1 to 0.24 but 0.16
        const CRSGraphCurveData* pLeftOut =
            pCurve->GetSubCurve() != nullptr ? pCurve->GetSubCurve()->GetSubCurve() : nullptr;
        ASSERT_NE(pLeftOut, nullptr);
        EXPECT_EQ(Numbers(pLeftOut->GetXDataSet()), std::vector<double>{x[7]});
        const std::vector<double> y = Numbers(pLeftOut->GetYDataSet());
        ASSERT_EQ(y.size(), 1u);
        const double transform = bRouquerol ? (1 - x[7]) * q7 : x[7] / ((1 - x[7]) * q7);
        EXPECT_NEAR(y[0], transform, 1e-9 * transform);
        EXPECT_EQ(pLeftOut->GetCaption().ToUtf8(), "Points left out of the calculation");
        EXPECT_EQ(pLeftOut->GetColor(), static_cast<std::int32_t>(RGB(112, 112, 112)));
        EXPECT_EQ(pLeftOut->GetMarker(), 2);
    }
    // The sample's result is the fit of the other points alone.
    std::vector<double> xs;
    std::vector<double> qs;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (i != 7 && x[i] >= 0.1 - 1e-12 && x[i] <= 0.25 + 1e-12) {
            xs.push_back(x[i]);
            qs.push_back(CBETFit::ModelQuantity(x[i], 100.0, 100.0));
        }
    CBETFit alone(xs, qs, 0.162);
    EXPECT_DOUBLE_EQ(m_pBET->Fit(0).GetSurfaceArea(), alone.GetSurfaceArea());
}

TEST_F(BETLangmuirInteractiveTest, BETRouquerolPickSetsTheRangeOfBothPanes)
{
    const std::vector<double> x = Steps(0.02, 0.4, 20);
    m_sets.Append(BETSet(x, 100.0, 100.0, &m_sample));
    m_sets.Append(BETSet(x, 80.0, 150.0, &m_overlay));
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(m_pBET->EditInteractive(static_cast<CWnd*>(pFrame), nullptr, &m_sets, 0));
    auto* pEditor = EditorOf<CBETInteractiveEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    ASSERT_NE(pEditor->GetPaneGraph(0), nullptr);
    ASSERT_NE(pEditor->GetPaneGraph(2), nullptr);
    ASSERT_EQ(pEditor->GetPaneGraph(2)->GetCurveCount(), 2u);

    pEditor->SetModified(false);
    pEditor->RangeChanged(2, true, 0.07, 0.25);
    platform::PumpMessages();
    EXPECT_EQ(m_pBET->GetFitLow(), 0.07);
    EXPECT_EQ(m_pBET->GetFitHigh(), 0.25);
    auto* pBETWin = dynamic_cast<CReportGraphRangeWin*>(pEditor->GetPaneWindow(0));
    ASSERT_NE(pBETWin, nullptr);
    EXPECT_EQ(pBETWin->GetLow(), 0.07);
    EXPECT_EQ(pBETWin->GetHigh(), 0.25);
    EXPECT_TRUE(pEditor->IsModified());
    for (int pane : {0, 2})
        for (std::size_t c = 0; c < 2; ++c) {
            const std::vector<double> fitted = Numbers(pEditor->GetPaneGraph(pane)->GetCurve(c)->GetXDataSet());
            ASSERT_FALSE(fitted.empty()) << pane << " " << c;
            EXPECT_GE(fitted.front(), 0.07) << pane << " " << c;
            EXPECT_LE(fitted.back(), 0.25) << pane << " " << c;
        }
    // The Rouquerol pane's x axis stays linear, from 0.
    const CRSGraphAxisData* pAxis = pEditor->GetPaneGraph(2)->GetAxis(CReportGraphData::kXAxis);
    ASSERT_NE(pAxis, nullptr);
    EXPECT_EQ(pAxis->GetMinimum(), 0.0);
    EXPECT_TRUE(pAxis->IsLinear());
    SaveShot(pFrame, "BETInteractiveEditor.png");
}

} // namespace
