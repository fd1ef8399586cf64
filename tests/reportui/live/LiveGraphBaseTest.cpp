// The live graph base: curve colours and markers, faded sub-curves, points
// appended and replaced, the grid-options message, the global list and the
// settings section; a picture of three curves with their sub-curves.
#include <gtest/gtest.h>

#include <QImage>

#include "../ReportUiTest.h"
#include "core/Defaults.h"
#include "core/Event.h"
#include "core/SettingsTestUtil.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/live/LiveGraphBase.h"

namespace {

// Drives live graphs in real windows: a test makes views inside one frame window, feeds them
// points or messages, then reads the model, curves, axes and refresh counter back. The subclass
// swaps three virtual hooks for recorders, so a test sees which hooks ran and in what order. The
// fixture shares one event server and one defaults object among the views, and grid styles reach
// them from a settings text through those two. The last test paints a graph and counts pixels of
// exact colours.
class CountingLiveGraph : public CLiveGraphBase {
public:
    using CLiveGraphBase::CLiveGraphBase;
    void OptionsChanged() override { ++options; }
    // The base version is not called. Each hook adds one word to the same string, so the string
    // gives the order of the calls as well as their number.
    void LoadSettings() override { calls += "load "; }
    void Reload() override { calls += "reload "; }
    int options = 0;
    std::string calls;
};

class LiveGraphTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        // The text is written before CDefaults is constructed, so the object starts from known
        // grid values and not from what an earlier test left.
        settingstest::WriteSettings("[private]\nGridHorz=0 0 0 0\nGridVert=0 0 0 0\n");
        m_pDefaults = std::make_unique<CDefaults>();
        CLiveGraphBase::SetMainEvents(&m_events);
        ASSERT_TRUE(m_frame.CreateEx(0, u"TestFrame", u"Live", WS_OVERLAPPED, CRect(0, 0, 700, 500), nullptr, 0));
        m_frame.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The views delete themselves with their windows.
        m_frame.DestroyWindow();
        // The pointer is static and would outlive m_events, which goes with the fixture. It is
        // cleared after the windows are destroyed, so the views still have their event source
        // while they close.
        CLiveGraphBase::SetMainEvents(nullptr);
        m_pDefaults.reset();
        settingstest::RemoveSettings();
        ReportUiTest::TearDown();
    }
    // Gives a graph with n curves as a child of the frame. The caller does not own the pointer and
    // must not delete it: the view deletes itself with its window.
    CountingLiveGraph* Make(std::uint16_t n)
    {
        return new CountingLiveGraph(&m_frame, n, CRect(0, 0, 680, 0));
    }
    // A null column gives an empty vector, so a curve without a data set compares like one with no
    // values.
    static std::vector<double> Column(const CDataSetColumn* pColumn)
    {
        std::vector<double> v;
        for (std::size_t i = 0; pColumn != nullptr && i < pColumn->GetCount(); ++i)
            v.push_back(pColumn->GetValue(i));
        return v;
    }

    CEventServer m_events;
    // Held by pointer so that a test can drop it, rewrite the settings and build a new one in the
    // middle of the test.
    std::unique_ptr<CDefaults> m_pDefaults;
    CWnd m_frame;
};

TEST(LiveCurveStyle, PaletteMarkersAndFading)
{
    EXPECT_EQ(CurveColor(0), RGB(255, 0, 0));
    EXPECT_EQ(CurveColor(1), RGB(0, 225, 0));
    EXPECT_EQ(CurveColor(2), RGB(0, 0, 225));
    EXPECT_EQ(CurveColor(15), RGB(0, 0, 128));
    // The palette has sixteen places, 0 to 15, and then starts again.
    EXPECT_EQ(CurveColor(16), CurveColor(0));
    EXPECT_EQ(CurveMarker(2), 2);
    // Markers start again sooner than colours, so curves 0 and 9 share a marker but not a place in
    // the palette.
    EXPECT_EQ(CurveMarker(9), CurveMarker(0));
    // Grey 85; each channel halfway to it.
    EXPECT_EQ(FadeColor(RGB(255, 0, 0), 0.5f), RGB(170, 42, 42));
}

TEST_F(LiveGraphTest, ThreeCurvesTakeThePaletteAndTheModelHoldsTheirColumns)
{
    CountingLiveGraph* pView = Make(3);
    EXPECT_EQ(pView->GetModel().GetTitle().ToUtf8(), "Report Model");
    // Two columns, x and y, for each of the three curves.
    ASSERT_EQ(pView->GetModel().GetColumns().GetCount(), 6u);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 225, 0), RGB(0, 0, 225)};
    for (std::uint16_t i = 0; i < 3; ++i) {
        const CRSGraphCurveData* pCurve = pView->GetCurve(i);
        ASSERT_NE(pCurve, nullptr);
        EXPECT_EQ(static_cast<COLORREF>(pCurve->GetColor()), colours[i]);
        EXPECT_EQ(static_cast<COLORREF>(pCurve->GetFillColor()), colours[i]);
        EXPECT_EQ(pCurve->GetMarker(), i);
        EXPECT_EQ(pCurve->GetDrawMode(), CRSGraphCurveData::kLineAndMarkers);
        EXPECT_EQ(pCurve->GetSmoothing(), 1);
        EXPECT_TRUE(pCurve->IsVisible());
        EXPECT_EQ(pCurve->GetSlot(CRSGraphCurveData::kXSlot).axisId, 1);
        EXPECT_EQ(pCurve->GetSlot(CRSGraphCurveData::kYSlot).axisId, 2);
    }
    // Curve numbers start at 0, so 3 is one past the last and gives null.
    EXPECT_EQ(pView->GetCurve(3), nullptr);
    const CRSGraphAxisData* pX = pView->GetGraph().GetAxis(1);
    const CRSGraphAxisData* pY = pView->GetGraph().GetAxis(2);
    ASSERT_NE(pX, nullptr);
    ASSERT_NE(pY, nullptr);
    EXPECT_EQ(pX->GetKind(), CRSGraphAxisData::kBottom);
    EXPECT_EQ(pY->GetKind(), CRSGraphAxisData::kLeft);
    EXPECT_TRUE(pX->IsLinear());
    EXPECT_FALSE(pView->GetGraph().IsFlagSet(3));
    // The window draws the very object the view hands out, so changes made through GetGraph need
    // no copying across.
    EXPECT_EQ(pView->GetGraphWin().GetGraph(), &pView->GetGraph());

    pView->AddSubCurves();
    // The sub-curves bring x and y columns of their own: 6 + 3 * 2 = 12.
    EXPECT_EQ(pView->GetModel().GetColumns().GetCount(), 12u);
    const CRSGraphCurveData* pSub = pView->GetCurve(0)->GetSubCurve();
    ASSERT_NE(pSub, nullptr);
    EXPECT_EQ(static_cast<COLORREF>(pSub->GetColor()), RGB(170, 42, 42));
    // Fading applies to the sub-curve alone; the main curve keeps its full colour. The marker, by
    // contrast, is taken over unchanged.
    EXPECT_EQ(static_cast<COLORREF>(pView->GetCurve(0)->GetColor()), RGB(255, 0, 0));
    EXPECT_EQ(pView->GetCurve(1)->GetSubCurve()->GetMarker(), 1);
}

TEST_F(LiveGraphTest, AppendingAddsOnlyTheNewValuesAndReplacingWaitsForRefresh)
{
    CountingLiveGraph* pView = Make(2);
    std::vector<double> x;
    std::vector<double> y;
    for (int i = 0; i < 10; ++i) {
        x.push_back(0.05 * (i + 1));
        y.push_back(10.0 * (i + 1));
    }
    pView->SetCurvePoints(1, 7, x.data(), y.data(), false);
    // Taken after the first fill, so the checks below count only the refreshes that follow.
    const int before = pView->GetRefreshCount();
    // The first seven are in; appending ten takes values 7, 8 and 9.
    std::vector<double> x2(x);
    x2[0] = 99;   // already present: not taken again
    // The count is the total after the call, not the number of new points: 10 given less 7 held
    // means three are taken, from index 7 on.
    pView->SetCurvePoints(1, 10, x2.data(), y.data(), true);
    // Compared with x and not x2: the first value is still 0.05, so the 99 was passed over.
    EXPECT_EQ(Column(pView->GetCurve(1)->GetXDataSet()), x);
    EXPECT_EQ(Column(pView->GetCurve(1)->GetYDataSet()), y);
    // Appending refreshes by itself, and once for the whole batch.
    EXPECT_EQ(pView->GetRefreshCount(), before + 1);
    // Replacing keeps exactly the given five and draws nothing yet.
    pView->SetCurvePoints(1, 5, x2.data(), y.data(), false);
    // Here the 99 does arrive, because replacing reads from index 0.
    EXPECT_EQ(Column(pView->GetCurve(1)->GetXDataSet()), std::vector<double>(x2.begin(), x2.begin() + 5));
    EXPECT_EQ(pView->GetCurve(1)->GetYDataSet()->GetCount(), 5u);
    EXPECT_EQ(pView->GetRefreshCount(), before + 1);
    pView->Refresh();
    EXPECT_EQ(pView->GetRefreshCount(), before + 2);
    // A curve past the count, or a sub-curve that is not there: nothing.
    pView->SetCurvePoints(2, 5, x.data(), y.data(), false);
    // With two curves the valid numbers are 0 and 1, and curve 0 has no sub-curve until
    // AddSubCurves runs below. Neither call may count a refresh.
    pView->SetSubCurvePoints(0, 5, x.data(), y.data(), true);
    EXPECT_EQ(pView->GetRefreshCount(), before + 2);
    pView->AddSubCurves();
    pView->SetSubCurvePoints(0, 3, x.data(), y.data(), true);
    EXPECT_EQ(Column(pView->GetCurve(0)->GetSubCurve()->GetXDataSet()), std::vector<double>(x.begin(), x.begin() + 3));
    // Points given to a sub-curve stay out of its parent, which was never filled in this test.
    EXPECT_TRUE(Column(pView->GetCurve(0)->GetXDataSet()).empty());
}

TEST_F(LiveGraphTest, TheGridMessageReappliesTheGridStylesToEveryLiveGraph)
{
    CountingLiveGraph* pFirst = Make(1);
    CountingLiveGraph* pSecond = Make(2);
    const SAxisGridModes x0 = m_pDefaults->SetGridOptions(true);
    const SAxisGridModes y0 = m_pDefaults->SetGridOptionsAlt(true);
    // Guards the test itself: the message must later bring the major grid to 2, which proves
    // nothing if it starts there.
    ASSERT_NE(x0.nFirst, 2);
    for (CountingLiveGraph* p : {pFirst, pSecond}) {
        EXPECT_EQ(p->GetGraph().GetAxis(1)->GetMajorGrid(), x0.nFirst);
        EXPECT_EQ(p->GetGraph().GetAxis(1)->GetMinorGrid(), x0.nSecond);
        EXPECT_EQ(p->GetGraph().GetAxis(2)->GetMajorGrid(), y0.nFirst);
        EXPECT_EQ(p->GetGraph().GetAxis(2)->GetMinorGrid(), y0.nSecond);
    }
    // The order matters: drop the old object, rewrite the text, then build the new one, so that it
    // starts from the new values.
    m_pDefaults.reset();
    settingstest::WriteSettings("[private]\nGridHorz=1 1 0 1\nGridVert=0 1 1 0\nGridLineStyle=1 0\n");
    m_pDefaults = std::make_unique<CDefaults>();
    const int before1 = pFirst->GetRefreshCount();
    const int before2 = pSecond->GetRefreshCount();
    // Raised once on the shared server and not sent to a window, so both graphs must be listening
    // for it.
    m_events.Raise(nullptr, EVT_WINDOW_MESSAGE, CLiveGraphBase::kGridOptionsMessage);
    for (CountingLiveGraph* p : {pFirst, pSecond}) {
        // x: H1 styled, H2 plain; y: V1 off, V2 on.
        EXPECT_EQ(p->GetGraph().GetAxis(1)->GetMajorGrid(), 2);
        EXPECT_EQ(p->GetGraph().GetAxis(1)->GetMinorGrid(), 1);
        EXPECT_EQ(p->GetGraph().GetAxis(2)->GetMajorGrid(), 0);
        EXPECT_EQ(p->GetGraph().GetAxis(2)->GetMinorGrid(), 1);
    }
    EXPECT_EQ(pFirst->GetRefreshCount(), before1 + 1);
    EXPECT_EQ(pSecond->GetRefreshCount(), before2 + 1);
    // A caption re-applies the grids too.
    pFirst->GetGraph().GetAxis(1)->SetMajorGrid(0);
    pFirst->SetXAxisCaption(CStr(u"Relative Pressure"));
    EXPECT_EQ(pFirst->GetGraph().GetAxis(1)->GetMajorGrid(), 2);
    EXPECT_EQ(pFirst->GetGraph().GetAxis(1)->GetCaption().ToUtf8(), "Relative Pressure");

    CLiveGraphBase::BroadcastOptionsChanged();
    EXPECT_EQ(pFirst->options, 1);
    EXPECT_EQ(pSecond->options, 1);
    // A graph that is gone leaves the list and the event source.
    pSecond->DestroyWindow();
    platform::PumpMessages();
    CLiveGraphBase::BroadcastOptionsChanged();
    EXPECT_EQ(pFirst->options, 2);
    m_events.Raise(nullptr, EVT_WINDOW_MESSAGE, CLiveGraphBase::kGridOptionsMessage);
    // One refresh for each of the two messages. The caption and the broadcasts in between added
    // none.
    EXPECT_EQ(pFirst->GetRefreshCount(), before1 + 2);
}

TEST_F(LiveGraphTest, UnitSettingsSectionAndAxisSetters)
{
    CountingLiveGraph* pView = Make(1);
    EXPECT_EQ(pView->GetUnit(), 0);
    pView->SetUnit(3);
    EXPECT_EQ(pView->GetUnit(), 3);
    // Changing the unit loads the settings first and reloads second, each once.
    EXPECT_EQ(pView->calls, "load reload ");
    EXPECT_EQ(pView->SettingsSection().ToUtf8(), "Unit 3");
    pView->SetXAxisLinear(false);
    pView->SetYAxisReversed(true);
    pView->SetCurveCaption(0, CStr(u"Unit 3 port 1"));
    // The graph has only curve 0, so this call must pass without effect.
    pView->SetCurveCaption(1, CStr(u"none"));
    EXPECT_FALSE(pView->GetGraph().GetAxis(1)->IsLinear());
    EXPECT_TRUE(pView->GetGraph().GetAxis(2)->IsReversed());
    EXPECT_EQ(pView->GetCurve(0)->GetCaption().ToUtf8(), "Unit 3 port 1");
}

TEST_F(LiveGraphTest, LiveGraphScreenshot)
{
    CountingLiveGraph* pView = Make(3);
    pView->AddSubCurves();
    pView->SetXAxisCaption(CStr(u"Relative Pressure (p/p\u00B0)"));
    pView->SetYAxisCaption(CStr(u"Quantity Adsorbed (cm\u00B3/g STP)"));
    for (std::uint16_t c = 0; c < 3; ++c) {
        std::vector<double> x;
        std::vector<double> y;
        std::vector<double> dy;
        for (int i = 0; i < 12; ++i) {
            // Runs from 0.02 to 0.90. It must stay below 1, since 1 - p is a divisor in the next
            // formula.
            const double p = 0.02 + 0.08 * i;
            x.push_back(p);
            y.push_back((60.0 + 25.0 * c) * p / ((1 - p) * (1 + 12 * p)) * 13.0 / (1 + p));
            // Lifted clear of the main curve so that both colours stay visible. At p = 0.02 the
            // first curve has y of about 12.6 and its sub-curve about 17.6.
            dy.push_back(y.back() * 1.08 + 4);
        }
        pView->SetCurveCaption(c, CStr::FromUtf8("Port " + std::to_string(c + 1)));
        pView->SetCurvePoints(c, 12, x.data(), y.data(), true);
        pView->SetSubCurvePoints(c, 12, x.data(), dy.data(), true);
    }
    pView->Refresh();
    // Pending messages are handled first, then the view and its inner graph window are each made
    // to paint, so the picture does not catch an unpainted window.
    platform::PumpMessages();
    pView->UpdateWindow();
    pView->GetGraphWin().UpdateWindow();
    Screenshot(pView, "live-graph.png");

    const std::filesystem::path shot = halden::test::HomeFolder() / "live-graph.png";
    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    int red = 0;
    int faded = 0;
    int blue = 0;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i) {
            const QRgb c = image.pixel(i, j);
            // Only exact colours count, so blended edge pixels are left out. Each comparison adds
            // 0 or 1.
            red += c == qRgb(255, 0, 0);
            faded += c == qRgb(170, 42, 42);
            blue += c == qRgb(0, 0, 225);
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(faded, 50);
    EXPECT_GT(blue, 50);
}

} // namespace
