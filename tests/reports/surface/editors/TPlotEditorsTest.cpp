// The t-plot option editor in a child frame of its own: the entered area
// follows its radio button, a stored area source without a button becomes
// the BET area, the equation button opens one child frame per equation and
// shows it again, Cancel in the equation's window drops its own changes and
// in the option window all of them, the plot check rules its fields, and a
// picture of the form.
#include <gtest/gtest.h>

#include <memory>

#include "reports/surface/editors/SurfaceEditors.h"
#include "support/WindowTest.h"
#include "core/Logger.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "reports/framework/ReportKinds.h"
#include "reports/params/Equation.h"
#include "reports/surface/TPlotReportType.h"
#include "reports/surface/editors/TPlotEditors.h"
#include "ui/Container.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVView.h"
#include "reports/framework/GAD.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportTableBuilders.h"
#include "support/SurfaceAreaTestSupport.h"
#include <algorithm>
#include <cmath>
#include "SurfaceEditorTest.h"
#include "reportui/graph/ReportGraphSelectWin.h"

using namespace wintest;

namespace {

// Fixture of the option editor tests. Each test opens a TPlotEditor on the fixture's own report
// type, clicks its controls, pumps the messages and then reads the outcome straight from the type,
// since the editor works on that object and not on a copy.
class TPlotEditorTest : public CSurfaceEditorTest {
protected:
    void SetUp() override
    {
        CSurfaceEditorTest::SetUp();
        InstallSurfaceEditors();
    }
    // Hides the base fixture's NewFrame, so that the tests here get one size without naming it.
    static CContainer* NewFrame() { return CSurfaceEditorTest::NewFrame(700, 560); }

    std::unique_ptr<TPlot> m_pType = std::make_unique<TPlot>(nullptr, CFileSpec(), 3, *FindReportKind(RC_TPLOT));
};

TEST_F(TPlotEditorTest, TheEnteredAreaFollowsItsRadioButton)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new TPlotEditor(IDD_TPLOT_OPTIONS, *m_pType, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_FALSE(Enabled(pEditor, IDC_TPLOT_ENTERED_AREA));
    // The area buttons start with BET at IDC_TPLOT_AREA_FIRST, have Langmuir next to it and end
    // with the entered area at IDC_TPLOT_AREA_LAST. Only the last one enables the area field.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_TPLOT_AREA_LAST));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetAreaSource(), TPLOT_AREA_ENTERED);
    EXPECT_TRUE(Enabled(pEditor, IDC_TPLOT_ENTERED_AREA));
    SaveShot(pFrame, "TPlotEditor.png");
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_TPLOT_AREA_FIRST + 1));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetAreaSource(), TPLOT_AREA_LANGMUIR);
    EXPECT_FALSE(Enabled(pEditor, IDC_TPLOT_ENTERED_AREA));

    // The plot check rules the overlay and automatic checks and the ranges.
    m_pType->PlotOptions().SelectFlag(2) = 0;
    // The x axis is manual at this point, so the disabled x minimum below is the work of the plot
    // check and not of the automatic x check.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PLOT));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetPlotFlag(), 0);
    for (UINT nID : {IDC_FIT_PLOT_OVERLAYS, IDC_FIT_PLOT_AUTO_X, IDC_FIT_PLOT_AUTO_Y, IDC_FIT_PLOT_X_MIN})
        EXPECT_FALSE(Enabled(pEditor, nID)) << nID;
}

TEST_F(TPlotEditorTest, AStoredSourceWithoutAButtonIsTheBETArea)
{
    // No area button stands for 7. The value has to be stored before the editor is made, because
    // the replacement happens while the form opens, without a click.
    m_pType->AreaSource() = 7;
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new TPlotEditor(IDD_TPLOT_OPTIONS, *m_pType, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    // The fallback is written into the type as well as shown by the button, so the report and the
    // form agree on the source.
    EXPECT_EQ(m_pType->GetAreaSource(), TPLOT_AREA_BET);
    auto* pButton = dynamic_cast<CButton*>(pEditor->GetDlgItem(IDC_TPLOT_AREA_FIRST));
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->GetCheck(), 1);
    EXPECT_FALSE(Enabled(pEditor, IDC_TPLOT_ENTERED_AREA));
}

TEST_F(TPlotEditorTest, TheEquationButtonShowsTheOpenFrameAgain)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new TPlotEditor(IDD_TPLOT_OPTIONS, *m_pType, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    // The result is an index among the frame's child frames, with -1 when the selected equation
    // has no window open.
    EXPECT_EQ(pEditor->FindEquationFrame(), -1);
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_TPLOT_EDIT_EQUATION));
    platform::PumpMessages();
    const int nFrames = pFrame->GetChildFrameCount();
    EXPECT_EQ(nFrames, 1);
    EXPECT_GE(pEditor->FindEquationFrame(), 0);
    // A second click finds the frame that is already open, so the count stays at 1.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_TPLOT_EDIT_EQUATION));
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), nFrames);
    // Another equation gets a frame of its own.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_TPLOT_EQUATION_FIRST));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetSelector(), Equation::HALSEY);
    // The search goes by the selected equation. Halsey has no window yet, so this click opens one
    // beside the first: 1 + 1 = 2.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_TPLOT_EDIT_EQUATION));
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), nFrames + 1);
}

// The window of an equation's parameters keeps its own equation: its Cancel
// answered No drops what was changed in it, leaving the option window's
// change; the option window's Cancel answered No drops everything, the
// parameters confirmed in the equation's window with OK too.
TEST_F(TPlotEditorTest, CancelDropsTheChangesMadeInItsWindows)
{
    const auto pLog = RecordLog();   // every question answered No
    // The questions asked (other posts, as a missing library folder's
    // notice, are no answer of these windows).
    const auto questions = [&pLog] {
        return std::count_if(pLog->posts.begin(), pLog->posts.end(),
                             [](const SLogUIRecord::SPost& post) { return post.kind >= LOG_KIND_YESNO; });
    };
    const auto cancelEnabled = [](CContainer* p) { return Enabled(p->GetButtonBar(), CContainer::IDC_CLOSE); };
    const auto press = [](CContainer* p, bool bCancel) {
        // The handle is taken before the click because the click may destroy the frame. Afterwards
        // only the handle is used, and the result is true when the window is gone.
        const auto hWnd = p->GetSafeHwnd();
        EXPECT_TRUE(platform::test::ClickControl(p->GetButtonBar(),
                                                 bCancel ? CContainer::IDC_CLOSE : CContainer::IDC_SAVE));
        platform::PumpMessages();
        return !::IsWindow(hWnd);
    };
    m_pType->Selector() = Equation::HALSEY;
    // The pointer reads the equation's live value throughout the test, while dCoefficient keeps
    // the starting value to compare with. Dropping changes must therefore restore the value in the
    // same place.
    const double* pCoefficient = m_pType->GetEquation(Equation::HALSEY).Coefficient(1);
    const double dCoefficient = *pCoefficient;
    const WORD wSource = m_pType->GetAreaSource();
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new TPlotEditor(IDD_TPLOT_OPTIONS, *m_pType, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_TRUE(cancelEnabled(pFrame));
    // Clicks a button other than that of the stored source, so that the option window has a change
    // of its own to lose or keep.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, wSource == TPLOT_AREA_ENTERED ? IDC_TPLOT_AREA_FIRST
                                                                                    : IDC_TPLOT_AREA_LAST));
    platform::PumpMessages();
    ASSERT_NE(m_pType->GetAreaSource(), wSource);
    // Cancel has to come first. It brings the starting coefficient back, so the OK pass begins
    // from there and leaves 7.5. In the other order Cancel would return to the confirmed 7.5 and
    // the comparison with dCoefficient would fail.
    for (const bool bCancel : {true, false}) {
        ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_TPLOT_EDIT_EQUATION));
        platform::PumpMessages();
        ASSERT_GE(pEditor->FindEquationFrame(), 0);
        // The frame is looked up in each pass, since the one from the pass before has been closed.
        CContainer* pChild = pFrame->GetChildFrame(pEditor->FindEquationFrame());
        ASSERT_FALSE(pChild->GetEditors().empty());
        Editor* pEquation = pChild->GetEditors().front();
        EXPECT_TRUE(cancelEnabled(pChild));
        ASSERT_TRUE(platform::test::TypeText(pEquation, 11260, u"7.5"));
        ASSERT_NE(pEquation->FindField(11260), nullptr);
        // Commit moves the typed text into the equation. Cancel then has to take back a stored
        // value and not merely discard text in a field.
        pEquation->FindField(11260)->Commit();
        platform::PumpMessages();
        ASSERT_EQ(*pCoefficient, 7.5);
        EXPECT_TRUE(press(pChild, bCancel));
        // Cancel must give equality and OK inequality, so one comparison with bCancel covers both
        // passes.
        EXPECT_EQ(*pCoefficient == dCoefficient, bCancel) << (bCancel ? "Cancel" : "OK");
        // The option window's own change stays meanwhile.
        EXPECT_NE(m_pType->GetAreaSource(), wSource);
    }
    // The coefficient is 7.5 here, confirmed with OK in the equation's window. The outer Cancel
    // has to undo that as well as the area source.
    EXPECT_TRUE(press(pFrame, true));
    EXPECT_EQ(m_pType->GetAreaSource(), wSource);
    EXPECT_EQ(*pCoefficient, dCoefficient);
    // One question comes from the equation window's Cancel and one from the option window's.
    // Closing with OK asks nothing.
    EXPECT_EQ(questions(), 2);
    // Once both windows are closed, neither the type nor the equation may still hold a saved
    // state.
    EXPECT_FALSE(m_pType->HasSnapshots());
    EXPECT_FALSE(m_pType->GetEquation(Equation::HALSEY).HasSnapshots());
    GetLogger()->Detach();
}

TEST_F(TPlotEditorTest, TheReportTypeOpensItsEditor)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(m_pType->Edit(pFrame));
    // Without a frame there is nowhere to put an editor, and Edit reports this by returning false.
    EXPECT_FALSE(m_pType->Edit(nullptr));
}

} // namespace

// ---- the interactive editor ----

namespace {

// Fixture of the interactive editor tests, which need a measured data set besides the report type:
// the editor recalculates the t-plot from m_sets and shows it in its panes and table.
class TPlotInteractiveTest : public CSurfaceEditorTest {
protected:
    void SetUp() override
    {
        CSurfaceEditorTest::SetUp();
        InstallSurfaceEditors();
    }
    // Joins the value column into one string, empty when there is no table. The texts run together
    // without separators, so the string serves only to tell whether something in the table
    // changed.
    static CStr TableText(CRangeEditorBase* pEditor)
    {
        CStr all;
        if (CReportParamTable* pTable = pEditor->GetTable())
            for (const CStr& t : pTable->GetValueColumn().GetTexts())
                all = CStr::Concat(all, t);
        return all;
    }

    // Declared before m_sets because the data set is made with a pointer to this sample. Members
    // are destroyed in reverse order, so the sample outlives the list.
    halden::test::CPointSample m_sample{u"/data/mcm41.smp", u"MCM-41"};
    GADList m_sets;
    std::unique_ptr<TPlot> m_pType = std::make_unique<TPlot>(nullptr, CFileSpec(), 3, *FindReportKind(RC_TPLOT));
};

TEST_F(TPlotInteractiveTest, DraggingTheBandRecalculatesAtOnce)
{
    const halden::test::CSmallLengthUnit angstrom(1);
    GAD* pSet = halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &m_sample);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    m_sets.Append(pSet);
    // The area is entered, so the external area expected below does not hang on a BET or Langmuir
    // calculation from the same data.
    m_pType->AreaSource() = TPLOT_AREA_ENTERED;
    m_pType->SetEnteredArea(358.718);
    CContainer* pFrame = CSurfaceEditorTest::NewFrame(950, 710);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(m_pType->EditInteractive(static_cast<CWnd*>(pFrame), nullptr, &m_sets, 0));
    ASSERT_FALSE(pFrame->GetEditors().empty());
    auto* pEditor = dynamic_cast<CTPlotInteractiveEditor*>(pFrame->GetEditors().front());
    ASSERT_NE(pEditor, nullptr);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    // A reference, not a copy: after the band has moved, the same r gives the recalculated number
    // of points.
    const STPlotResult& r = m_pType->GetResult(0);
    EXPECT_EQ(r.nUsed, 9);
    EXPECT_NEAR(r.dExternalArea, 339.807, 5e-4);
    CReportGraphData* pGraph = pEditor->GetPaneGraph(0);
    ASSERT_NE(pGraph, nullptr);
    ASSERT_EQ(pGraph->GetCurveCount(), 1u);
    SaveShot(pFrame, "TPlotInteractiveEditor.png");

    // Cleared here so that the flag checked after the move can come only from the move itself.
    pEditor->SetModified(false);
    const CStr before = TableText(pEditor);
    // Stands in for dragging the band's lines, with the new ends given as thicknesses.
    pEditor->RangeChanged(0, true, 4.0, 6.0);
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetFitRangeLow(), 4.0);
    EXPECT_EQ(m_pType->GetFitRangeHigh(), 6.0);
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_NE(TableText(pEditor), before);
    // The graph is read through the pointer taken before the move, so the recalculation has to
    // refill that graph in place. Its curve holds the fitted points alone: all lie within 4 to 6
    // and their number equals nUsed.
    const std::vector<double> x = pGraph->GetCurve(0)->GetXDataSet()->GetNumbers();
    ASSERT_FALSE(x.empty());
    EXPECT_GE(*std::min_element(x.begin(), x.end()), 4.0);
    EXPECT_LE(*std::max_element(x.begin(), x.end()), 6.0);
    EXPECT_EQ(x.size(), r.nUsed);
    SaveShot(pFrame, "TPlotInteractiveEditorPicked.png");
}

// The isotherm pane marks the thickness band where it lies on the
// isotherm: at the relative pressures where the Harkins-Jura equation
// gives its ends, x = 10^(C1 - C0 / t^(1/C2)); its filled points are those
// in the pressure range whose thickness lies in the band. Lines moved on
// the isotherm set the band to the equation's thicknesses at them.
TEST_F(TPlotInteractiveTest, TheIsothermPaneMarksTheThicknessBand)
{
    const halden::test::CSmallLengthUnit angstrom(1);
    GAD* pSet = halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &m_sample);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    m_sets.Append(pSet);
    std::vector<double> x;
    for (WORD r = 0; r < pSet->GetPoints().GetCount(); ++r)
        x.push_back(pSet->GetPoints().GetRow(r).GetValue(1));
    // The two formulas below hold for this equation only, so the test stops if another one is
    // selected by default.
    ASSERT_EQ(m_pType->GetSelector(), Equation::HARKINS_JURA);
    const Equation& eq = m_pType->GetEquation(Equation::HARKINS_JURA);
    const double c0 = *eq.Coefficient(0);
    const double c1 = *eq.Coefficient(1);
    const double c2 = *eq.Coefficient(2);
    // The two lambdas are inverses of each other. For instance, a thickness of 1 gives the
    // pressure 10^(C1 - C0), and putting that pressure into the second gives (C0 / C0)^C2 = 1
    // again.
    auto pressure = [=](double t) { return std::pow(10.0, c1 - c0 / std::pow(t, 1.0 / c2)); };
    auto thickness = [=](double p) { return std::pow(c0 / (c1 - std::log10(p)), c2); };
    m_pType->SetFitRange(3.5, 5.0);
    CContainer* pFrame = CSurfaceEditorTest::NewFrame(950, 710);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(m_pType->EditInteractive(static_cast<CWnd*>(pFrame), nullptr, &m_sets, 0));
    auto* pEditor = dynamic_cast<CTPlotInteractiveEditor*>(pFrame->GetEditors().front());
    ASSERT_NE(pEditor, nullptr);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    // Placing the lines on the isotherm while the editor opens must not count as a change by the
    // user.
    EXPECT_FALSE(pEditor->IsModified());
    CReportGraphRangeWin* pIsotherm = pEditor->GetRangeWindow();
    ASSERT_NE(pIsotherm, nullptr);
    EXPECT_NEAR(pIsotherm->GetLow(), pressure(3.5), 1e-9);
    EXPECT_NEAR(pIsotherm->GetHigh(), pressure(5.0), 1e-9);
    // Reads the flags of the isotherm curve, one number per point, 1 for filled and 0 for not. The
    // column is fetched anew at each call, as a recalculation may replace it; a missing one gives
    // an empty vector, which fails the comparison.
    auto selection = [&] {
        const CDataSetColumn* p =
            pEditor->GetRangeGraph().GetCurves().front()->GetSlot(CRSGraphCurveData::kWorkSlot).pColumn;
        return p != nullptr ? p->GetNumbers() : std::vector<double>();
    };
    // Builds the flags independently of the editor, in row order. A point needs both a relative
    // pressure from 0.05 to 0.7 and a thickness within the band; the ends count as inside.
    auto expected = [&](double lo, double hi) {
        std::vector<double> v;
        for (double p : x)
            v.push_back(p >= 0.05 && p <= 0.7 && thickness(p) >= lo && thickness(p) <= hi ? 1 : 0);
        return v;
    };
    EXPECT_EQ(selection(), expected(3.5, 5.0));
    const std::vector<double> before = selection();
    // The filled points and the points used in the fit must be the same in number, or the isotherm
    // would mark a selection other than the calculated one.
    EXPECT_EQ(static_cast<WORD>(std::count(before.begin(), before.end(), 1.0)), m_pType->GetResult(0).nUsed);

    // Lines moved on the isotherm: the band and the t-plot pane follow.
    pEditor->SelectionChanged(0, true, 0.2, 0.4, pIsotherm->GetPointFlags());
    platform::PumpMessages();
    EXPECT_NEAR(m_pType->GetFitRangeLow(), thickness(0.2), 1e-9);
    EXPECT_NEAR(m_pType->GetFitRangeHigh(), thickness(0.4), 1e-9);
    EXPECT_TRUE(pEditor->IsModified());
    auto* pBand = dynamic_cast<CReportGraphRangeWin*>(pEditor->GetPaneWindow(0));
    ASSERT_NE(pBand, nullptr);
    EXPECT_NEAR(pBand->GetLow(), thickness(0.2), 1e-9);
    EXPECT_NEAR(pBand->GetHigh(), thickness(0.4), 1e-9);
    // The filled points are chosen anew from the converted band and do not keep the flags passed
    // in with the old selection.
    EXPECT_EQ(selection(), expected(thickness(0.2), thickness(0.4)));

    // The band moved on the t-plot: the isotherm's lines follow.
    pEditor->RangeChanged(0, true, 4.0, 6.0);
    platform::PumpMessages();
    // This is the way back: the thicknesses 4 and 6 become pressures for the isotherm's lines, so
    // either pane can move the band and the other follows.
    EXPECT_NEAR(pIsotherm->GetLow(), pressure(4.0), 1e-9);
    EXPECT_NEAR(pIsotherm->GetHigh(), pressure(6.0), 1e-9);
    EXPECT_EQ(selection(), expected(4.0, 6.0));
    SaveShot(pFrame, "TPlotInteractiveEditorBandOnIsotherm.png");
}

} // namespace
