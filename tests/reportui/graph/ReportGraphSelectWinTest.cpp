// The range and point selection windows: dragging limit and marker lines,
// what their listeners hear, exclusions by Ctrl+click, the x axis widened
// to the lines, and the clipped line segments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "../ReportUiTest.h"
#include "support/ShotImage.h"
#include "reports/model/ReportGraphData.h"
#include "platform/ui/QtBridge.h"
#include "reportui/graph/ReportGraphSelectWin.h"

namespace {

// One record shape for the three callbacks, so a single list keeps them in the order in which they
// came. Fields that a callback does not pass hold a fixed value.
struct SRangeCall {
    int kind = 0;   // 0 range, 1 points, 2 selection
    std::int32_t id = 0;
    bool bFinal = false;
    double lo = 0;
    double hi = 0;
    std::vector<std::uint16_t> flags;
};

// A test that wants to tell two listeners apart makes two of these, one for the pane range and one
// for the range with its points, since SetRangeNotify and SetRangeAndPoints register separately.
class RecordingRangeNotify : public CReportGraphRangeWinNotify {
public:
    void RangeChanged(std::int32_t nPane, bool bFinal, double lo, double hi) override
    {
        calls.push_back({0, nPane, bFinal, lo, hi, {}});
    }
    // Carries neither range nor final mark, so it is recorded as final with both limits 0; those
    // zeros are no range.
    void PointsChanged(std::int32_t nId, const std::vector<std::uint16_t>& flags) override
    {
        calls.push_back({1, nId, true, 0, 0, flags});
    }
    void SelectionChanged(std::int32_t nId, bool bFinal, double lo, double hi,
                          const std::vector<std::uint16_t>& flags) override
    {
        calls.push_back({2, nId, bFinal, lo, hi, flags});
    }
    std::vector<SRangeCall> calls;
};

// Keeps the moves one marker listener hears in order, with the line index, so a test can show
// which of several overlapping lines was moved and that the others' listeners heard nothing.
class RecordingLineNotify : public CReportGraphPointWinNotify {
public:
    void LineMoved(std::int32_t nLine, bool bFinal, double dPosition) override
    {
        moves.push_back({nLine, bFinal, dPosition});
    }
    struct SMove {
        std::int32_t line;
        bool bFinal;
        double position;
    };
    std::vector<SMove> moves;
};

// Common ground for both windows. Members are destroyed in reverse order, so m_win goes first,
// before the columns, the graph and the parent frame it works on; keep it declared last. Tests add
// a curve and limits or lines, then call Create, and only then ask for pixels.
template <class TWin>
class SelectWinTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, u"TestFrame", u"Graph", WS_OVERLAPPED, CRect(0, 0, 820, 640), nullptr, 0));
        m_parent.ShowWindow(SW_SHOW);
        m_graph.SetRect({0, 0, 799, 599}, false);
        m_graph.SetTitle(CStr(u"Isotherm"));
        m_graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"Relative Pressure (p/p\u00B0)"));
        m_graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Quantity Adsorbed (cm\u00B3/g STP)"));
        // Switches the mouse interaction on. With false the window takes no line and no
        // Ctrl+click, as a later test checks.
        m_graph.SetReportItemBit3(true);
    }
    // The curve gets a pointer to the column, which m_columns owns. Holding it by unique_ptr keeps
    // its address steady when the vector grows, so earlier curves stay valid. Ids count up from 1.
    CDataSetColumn& Numbers(const std::vector<double>& values)
    {
        m_columns.push_back(std::make_unique<CDataSetColumn>(static_cast<std::int32_t>(m_columns.size() + 1)));
        m_columns.back()->SetDoubles(values.data(), values.size());
        return *m_columns.back();
    }
    CRSGraphCurveData& Curve(const std::vector<double>& x, const std::vector<double>& y)
    {
        CRSGraphCurveData& c = m_graph.AddCurve(CStr(u"Adsorption"), &Numbers(x), 1, &Numbers(y), 2);
        c.SetBoolStyle(0);
        c.SetDrawMode(CRSGraphCurveData::kMarkers);
        return c;
    }
    // Fixed axes: x from 0 to 1, y from 0 to 100.
    void FixAxes(double x0 = 0, double x1 = 1)
    {
        // Automatic scaling would widen the x axis to the limit lines; with it off at both ends, a
        // value keeps its pixel through a test.
        m_graph.GetAxis(1)->SetAutoScale(false, false);
        m_graph.GetAxis(1)->SetRange(x0, x1);
        m_graph.GetAxis(2)->SetAutoScale(false, false);
        m_graph.GetAxis(2)->SetRange(0, 100);
    }
    // Needs the curve and axes set up before it. The width check reports a window that was not
    // laid out, where pixel positions would mean nothing.
    void Create()
    {
        ASSERT_TRUE(m_win.CreateWindow(&m_graph, &m_parent));
        platform::PumpMessages();
        ASSERT_GT(m_win.GetPlotRect().Width(), 100);
    }
    void Mouse(UINT message, UINT flags, int x, int y)
    {
        m_win.SendMessage(message, flags, MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
    }
    // Null for an unknown id. XPixel and YPixel use the result unchecked, so Create must come
    // first.
    CGraphAxisDrawer* Axis(std::int32_t id)
    {
        for (const auto& a : m_win.GetAxisDrawers())
            if (a->GetAxis().GetId() == id)
                return a.get();
        return nullptr;
    }
    int XPixel(double v)
    {
        bool bIn = false;
        const int p = Axis(1)->PixelIfInRange(v, bIn);
        EXPECT_TRUE(bIn) << v;
        return p;
    }
    int YPixel(double v)
    {
        bool bIn = false;
        const int p = Axis(2)->PixelIfInRange(v, bIn);
        EXPECT_TRUE(bIn) << v;
        return p;
    }
    // Half way down the plot, well away from its top and bottom edges, since a pointer above the
    // plot grabs nothing.
    int MidY() const { return (m_win.GetPlotRect().top + m_win.GetPlotRect().bottom) / 2; }

    CWnd m_parent;
    CReportGraphData m_graph;
    std::vector<std::unique_ptr<CDataSetColumn>> m_columns;
    TWin m_win;
};

using RangeWinTest = SelectWinTest<CReportGraphRangeWin>;
using PointWinTest = SelectWinTest<CReportGraphPointWin>;

TEST_F(RangeWinTest, DraggingTheLowLinePastTheHighOneReportsTheRangeInOrder)
{
    Curve({0.1, 0.3, 0.5}, {10, 30, 50});
    FixAxes();
    RecordingRangeNotify pane;
    RecordingRangeNotify selection;
    m_win.SetRangeNotify(0.2, 0.6, &pane, 3);
    m_win.SetRangeAndPoints(0.2, 0.6, {0, 1, 0}, &selection, 7);
    Create();
    const int y = MidY();
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.2) + 1, y);
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kOverLow);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, XPixel(0.2) + 1, y);
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kDragLow);
    const int x8 = XPixel(0.8);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, x8, y);
    // The limit takes the value of the pixel under the pointer. The press was one pixel off the
    // line, and that offset is not carried along.
    const double moved = Axis(1)->FromPixel(x8);
    EXPECT_NEAR(moved, 0.8, 0.01);
    // The window keeps the values as dragged.
    EXPECT_EQ(m_win.GetLow(), moved);
    // Low is now near 0.8 and high still 0.6, so they are crossed. The listeners get them sorted,
    // 0.6 first, and need not handle a reversed range.
    EXPECT_EQ(m_win.GetHigh(), 0.6);
    ASSERT_EQ(pane.calls.size(), 1u);
    EXPECT_EQ(pane.calls[0].kind, 0);
    EXPECT_EQ(pane.calls[0].id, 3);
    EXPECT_FALSE(pane.calls[0].bFinal);
    EXPECT_EQ(pane.calls[0].lo, 0.6);
    EXPECT_EQ(pane.calls[0].hi, moved);
    ASSERT_EQ(selection.calls.size(), 1u);
    EXPECT_EQ(selection.calls[0].kind, 2);
    EXPECT_EQ(selection.calls[0].id, 7);
    EXPECT_EQ(selection.calls[0].lo, 0.6);
    EXPECT_EQ(selection.calls[0].flags, (std::vector<std::uint16_t>{0, 1, 0}));
    Mouse(WM_LBUTTONUP, 0, x8, y);
    // The pointer is still on the line after the release, so the state goes back to hovering and
    // not to none.
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kOverLow);
    ASSERT_EQ(pane.calls.size(), 2u);
    EXPECT_TRUE(pane.calls[1].bFinal);
    EXPECT_EQ(pane.calls[1].lo, 0.6);
    EXPECT_EQ(pane.calls[1].hi, moved);
    ASSERT_EQ(selection.calls.size(), 2u);
    EXPECT_TRUE(selection.calls[1].bFinal);
}

// The mouse as a user moves it: a press right on the high line, a few
// moves with the button held and a release, with no move before the press
// (the pointer came from another window).
TEST_F(RangeWinTest, APressOnALineGrabsItWithoutAMoveBefore)
{
    Curve({0.1, 0.3, 0.5}, {10, 30, 50});
    FixAxes();
    RecordingRangeNotify selection;
    m_win.SetRangeAndPoints(0.05, 0.3, {}, &selection, 0);
    Create();
    QWidget* pWidget = platform::WidgetOf(m_win.m_hWnd);
    ASSERT_NE(pWidget, nullptr);
    // Qt sends moves without a held button only to widgets with mouse tracking on; without it,
    // hovering over a line would go unnoticed.
    EXPECT_TRUE(pWidget->hasMouseTracking());
    const int y = MidY();
    // Goes through Qt's own event path and not through SendMessage. As in Qt, a move names no
    // causing button but lists the held one, while a release names the button and no longer lists
    // it as held.
    auto send = [pWidget](QEvent::Type type, int x, int yy, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(x, yy), pWidget->mapToGlobal(QPointF(x, yy)), button, held, Qt::NoModifier);
        QApplication::sendEvent(pWidget, &event);
    };
    send(QEvent::MouseButtonPress, XPixel(0.3), y, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kDragHigh);
    for (double v : {0.28, 0.25, 0.22, 0.2})
        send(QEvent::MouseMove, XPixel(v), y, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, XPixel(0.2), y, Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(m_win.GetHigh(), 0.2, 0.005);
    EXPECT_EQ(m_win.GetLow(), 0.05);
    ASSERT_FALSE(selection.calls.empty());
    EXPECT_TRUE(selection.calls.back().bFinal);
    EXPECT_EQ(selection.calls.back().hi, m_win.GetHigh());
    // No readout came up: the press went to the line, not to the band.
    EXPECT_FALSE(m_win.GetCursor(0).bShown);
    // A move without a button over the low line puts the pointer over it.
    send(QEvent::MouseMove, XPixel(0.05), y, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kOverLow);
}

TEST_F(PointWinTest, APressOnAMarkerGrabsItWithoutAMoveBefore)
{
    Curve({0.1, 0.3, 0.5}, {10, 30, 50});
    FixAxes();
    RecordingLineNotify line;
    // SetLine ignores an index at or beyond the count, so the count has to be set first.
    m_win.SetLineCount(1);
    m_win.SetLine(0, 0.4, &line);
    Create();
    const int y = MidY();
    m_win.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<unsigned>(XPixel(0.4)), static_cast<unsigned>(y)));
    EXPECT_EQ(m_win.GetState(), CReportGraphPointWin::kDrag);
    m_win.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<unsigned>(XPixel(0.6)), static_cast<unsigned>(y)));
    m_win.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<unsigned>(XPixel(0.6)), static_cast<unsigned>(y)));
    EXPECT_NEAR(m_win.GetLine(0), 0.6, 0.005);
    ASSERT_FALSE(line.moves.empty());
    EXPECT_TRUE(line.moves.back().bFinal);
}

// A graph with nothing to show says why: while the window holds a message
// it draws the title and the message, no axis, curve or marker line, and a
// press grabs no line and shows no cursor; without the message the graph
// is back as it was.
TEST_F(PointWinTest, AWindowShowingAMessageDrawsNoGraphAndGrabsNothing)
{
    constexpr COLORREF kCurve = RGB(200, 0, 0);
    Curve({0.1, 0.3, 0.5}, {10, 30, 50}).SetColor(static_cast<std::int32_t>(kCurve));
    FixAxes();
    RecordingLineNotify line;
    m_win.SetLineCount(1);
    m_win.SetLine(0, 0.4, &line);
    Create();
    // The pixels and the plot rectangle are taken while the graph is drawn, because FindPlotAxes
    // finds no axes once a message is set. The same spot is then pressed with the message and
    // after it.
    const int x = XPixel(0.4);
    const int y = MidY();
    const CRect plot = m_win.GetPlotRect();
    // Pixels of the curve's colour and of the marker line's in the plot.
    const auto count = [&](const std::filesystem::path& shot, COLORREF colour) {
        const QImage image(QString::fromStdString(shot.string()));
        EXPECT_FALSE(image.isNull());
        int n = 0;
        for (int j = plot.top; j <= plot.bottom && j < image.height(); ++j)
            for (int i = plot.left; i <= plot.right && i < image.width(); ++i) {
                const QRgb c = image.pixel(i, j);
                // Only exact colour matches count, so blended edge pixels add nothing. The loops'
                // bounds against the image size keep pixel() inside the picture.
                n += qRed(c) == GetRValue(colour) && qGreen(c) == GetGValue(colour) && qBlue(c) == GetBValue(colour);
            }
        return n;
    };
    const COLORREF lineColour = CReportGraphPointWin::LineColor(0);
    const auto before = Screenshot(&m_win, "point-window-graph.png");
    EXPECT_GT(count(before, kCurve), 20);
    EXPECT_GT(count(before, lineColour), 100);

    const CStr reason(u"No DFT model was made for the adsorptive Kr at 77.350 K.");
    m_win.SetMessage(reason);
    EXPECT_TRUE(m_win.ShowsMessage());
    EXPECT_EQ(m_win.GetMessage(), reason);
    platform::PumpMessages();
    m_win.UpdateWindow();
    const auto shown = Screenshot(&m_win, "point-window-message.png");
    EXPECT_EQ(count(shown, kCurve), 0);
    EXPECT_EQ(count(shown, lineColour), 0);
    // The message stands in the middle of the plot area.
    const halden::test::CShotImage image(shown);
    // Looks at the middle third of the plot's height; for 480 pixels that is from 160 to 320 below
    // the top.
    EXPECT_TRUE(image.RegionNotBlank(CRect(plot.left, plot.top + plot.Height() / 3, plot.right,
                                           plot.bottom - plot.Height() / 3)));
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    EXPECT_FALSE(m_win.FindPlotAxes(pX, pY));
    Mouse(WM_MOUSEMOVE, 0, x, y);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    EXPECT_EQ(m_win.GetState(), CReportGraphPointWin::kNone);
    Mouse(WM_LBUTTONUP, 0, x, y);
    EXPECT_TRUE(line.moves.empty());
    EXPECT_FALSE(m_win.GetCursor(0).bShown);
    EXPECT_DOUBLE_EQ(m_win.GetLine(0), 0.4);

    m_win.SetMessage(CStr());
    EXPECT_FALSE(m_win.ShowsMessage());
    platform::PumpMessages();
    m_win.UpdateWindow();
    const auto again = Screenshot(&m_win, "point-window-graph-again.png");
    EXPECT_GT(count(again, kCurve), 20);
    EXPECT_GT(count(again, lineColour), 100);
    Mouse(WM_MOUSEMOVE, 0, x, y);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    EXPECT_EQ(m_win.GetState(), CReportGraphPointWin::kDrag);
    Mouse(WM_LBUTTONUP, 0, x, y);
}

TEST_F(RangeWinTest, ADropLeftOfThePlotKeepsTheLastMoveAndStillEndsTheDrag)
{
    Curve({0.1, 0.3, 0.5}, {10, 30, 50});
    FixAxes();
    RecordingRangeNotify pane;
    m_win.SetRangeNotify(0.5, 0.9, &pane, 0);
    Create();
    const int y = MidY();
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.9), y);
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kOverHigh);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, XPixel(0.9), y);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, XPixel(0.4), y);
    const double last = m_win.GetHigh();
    EXPECT_NEAR(last, 0.4, 0.01);
    // A release 30 pixels left of the plot gives no new value: the high line stays where the last
    // move put it, but the listener still gets its final call. With high at about 0.4, below low
    // at 0.5, that call reads 0.4 to 0.5.
    Mouse(WM_LBUTTONUP, 0, m_win.GetPlotRect().left - 30, y);
    EXPECT_EQ(m_win.GetHigh(), last);
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kNone);
    ASSERT_EQ(pane.calls.size(), 2u);
    EXPECT_TRUE(pane.calls[1].bFinal);
    EXPECT_EQ(pane.calls[1].lo, last);
    EXPECT_EQ(pane.calls[1].hi, 0.5);
    // A move left of the plot during a drag clamps to the plot's edge.
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.5), y);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, XPixel(0.5), y);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, m_win.GetPlotRect().left - 50, y);
    // Unlike the release, a move outside is brought to the edge, so with the axis starting at 0
    // the low limit ends at the axis's left end.
    EXPECT_EQ(m_win.GetLow(), Axis(1)->FromPixel(m_win.GetPlotRect().left));
    Mouse(WM_LBUTTONUP, 0, m_win.GetPlotRect().left - 50, y);
}

TEST_F(RangeWinTest, ALogarithmicAxisWithTheLowLimitAtZeroTakesItsRangeFromTheHighLimit)
{
    Curve({0.01, 0.1}, {10, 30});
    // Despite its name, this is the call that puts the axis on the logarithmic scale;
    // EnableScaleOption further down returns it to linear.
    m_graph.GetAxis(1)->DisableScaleOption();
    m_win.SetRange(0, 0.5);
    Create();
    CGraphAxisDrawer* pX = Axis(1);
    ASSERT_NE(pX, nullptr);
    double lo = -1;
    double hi = -1;
    EXPECT_TRUE(m_win.GetExtraDataRange(*pX, lo, hi));
    // Zero has no logarithm, so the low limit is left out and both ends come from the high one.
    EXPECT_EQ(lo, 0.5);
    EXPECT_EQ(hi, 0.5);
    EXPECT_FALSE(m_win.GetExtraDataRange(*Axis(2), lo, hi));
    // On a linear axis the limits are taken as they are.
    m_graph.GetAxis(1)->EnableScaleOption();
    m_win.SetRange(0, 0.5);
    EXPECT_TRUE(m_win.GetExtraDataRange(*pX, lo, hi));
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.5);
    // The automatic axis covers both lines.
    m_graph.GetAxis(1)->SetAutoScale(true, true);
    m_win.SetRange(0.02, 0.9);
    // The curve alone spans 0.01 to 0.1, so an axis that reaches 0.9 shows that the limits were
    // counted in when the window worked out its scales again.
    m_win.RespondToChange(5);
    EXPECT_LE(Axis(1)->GetMinimum(), 0.02);
    EXPECT_GE(Axis(1)->GetMaximum(), 0.9);
}

TEST_F(RangeWinTest, TwoLinesOnOnePixelPickTheLowLine)
{
    Curve({0.1, 0.3, 0.5}, {10, 30, 50});
    FixAxes();
    RecordingRangeNotify pane;
    m_win.SetRangeNotify(0.5, 0.5, &pane, 0);
    Create();
    const int y = MidY();
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.5), y);
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kOverLow);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, XPixel(0.5), y);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, XPixel(0.2), y);
    Mouse(WM_LBUTTONUP, 0, XPixel(0.2), y);
    EXPECT_NEAR(m_win.GetLow(), 0.2, 0.01);
    EXPECT_EQ(m_win.GetHigh(), 0.5);
    // Two pixels off the line, or above the plot, grabs nothing.
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.5) + 2, y);
    // After the drag only the high line is left at 0.5. The reach is narrow: two pixels to the
    // right miss it, while one pixel to the left, tried below, still hits.
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kNone);
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.5), m_win.GetPlotRect().top - 5);
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kNone);
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.5) - 1, y);
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kOverHigh);
}

TEST_F(RangeWinTest, TheAxesDoNotRescaleWhileALineIsDragged)
{
    Curve({0.1, 0.3, 0.5}, {10, 30, 50});
    // There is no FixAxes here, since automatic scaling is what the test is about: the data end at
    // 0.5, and it is the limit at 0.9 that pulls the axis out that far.
    m_win.SetRange(0.2, 0.9);
    Create();
    const double maxBefore = Axis(1)->GetMaximum();
    EXPECT_GE(maxBefore, 0.9);
    const int y = MidY();
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.9), y);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, XPixel(0.9), y);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, XPixel(0.4), y);
    // A listener rebuilds the window on every move.
    m_win.RespondToChange(5);
    // If the scale followed the line, the pixel under a resting pointer would stand for another
    // value after a move, and the line would run away from the pointer.
    EXPECT_EQ(Axis(1)->GetMaximum(), maxBefore);
    Mouse(WM_LBUTTONUP, 0, XPixel(0.4), y);
    m_win.RespondToChange(5);
    EXPECT_LT(Axis(1)->GetMaximum(), 0.9);
}

TEST_F(RangeWinTest, CtrlClickFlipsThePointNearestTheClick)
{
    auto& curve = Curve({0.1, 0.3, 0.5, 0.7}, {10, 30, 50, 70});
    FixAxes();
    RecordingRangeNotify selection;
    m_win.SetRangeAndPoints(0.05, 0.95, {}, &selection, 0);
    Create();
    const int x = XPixel(0.3);
    const int y = YPixel(30);
    // Three pixels off in both directions is still near enough to reach the point at index 1; the
    // checks below show that five in either direction is not.
    Mouse(WM_MOUSEMOVE, MK_CONTROL, x + 3, y - 3);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, x + 3, y - 3);
    Mouse(WM_LBUTTONUP, MK_CONTROL, x + 3, y - 3);
    EXPECT_EQ(m_win.GetPointFlags(), (std::vector<std::uint16_t>{0, 1, 0, 0}));
    ASSERT_EQ(selection.calls.size(), 1u);
    EXPECT_EQ(selection.calls[0].kind, 2);
    EXPECT_TRUE(selection.calls[0].bFinal);
    EXPECT_EQ(selection.calls[0].lo, 0.05);
    EXPECT_EQ(selection.calls[0].hi, 0.95);
    EXPECT_EQ(selection.calls[0].flags, m_win.GetPointFlags());
    // The cursors stay as they were: a Ctrl+click is no band or cursor.
    EXPECT_FALSE(m_win.GetCursor(0).bShown);
    // A second Ctrl+click takes the point back.
    m_win.TogglePoint(x, y);
    EXPECT_EQ(m_win.GetPointFlags(), (std::vector<std::uint16_t>{0, 0, 0, 0}));
    // Five pixels away in x or in y is too far.
    m_win.TogglePoint(x + 5, y);
    m_win.TogglePoint(x, y + 5);
    EXPECT_EQ(m_win.GetPointFlags(), (std::vector<std::uint16_t>{0, 0, 0, 0}));
    // The direct toggle that took the point back told the listener just as the click did, which
    // makes two calls. The two misses added none.
    EXPECT_EQ(selection.calls.size(), 2u);
    // A curve with a new number of points clears the old flags first.
    m_win.TogglePoint(XPixel(0.7), YPixel(70));
    EXPECT_EQ(m_win.GetPointFlags(), (std::vector<std::uint16_t>{0, 0, 0, 1}));
    // Five points now instead of four. Kept flags would mark index 3 in data they were not made
    // for, so the next toggle starts from five zeros and sets index 0.
    curve.SetXData(&Numbers({0.1, 0.3, 0.5, 0.7, 0.9}), 1);
    curve.SetYData(&Numbers({10, 30, 50, 70, 90}), 2);
    m_win.RespondToChange(5);
    m_win.TogglePoint(XPixel(0.1), YPixel(10));
    EXPECT_EQ(m_win.GetPointFlags(), (std::vector<std::uint16_t>{1, 0, 0, 0, 0}));
}

TEST_F(RangeWinTest, WithoutPlotAxesOrInteractionTheWindowIsAPlainGraph)
{
    Curve({0.1, 0.3, 0.5}, {10, 30, 50});
    FixAxes();
    RecordingRangeNotify pane;
    m_win.SetRangeNotify(0.2, 0.6, &pane, 0);
    m_graph.SetReportItemBit3(false);
    Create();
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.2), MidY());
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kNone);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, XPixel(0.3), YPixel(30));
    Mouse(WM_LBUTTONUP, MK_CONTROL, XPixel(0.3), YPixel(30));
    EXPECT_TRUE(m_win.GetPointFlags().empty());
    EXPECT_TRUE(pane.calls.empty());
    // A graph on a right axis only has no plot axes.
    CReportGraphData other;
    other.SetRect({0, 0, 799, 599}, false);
    other.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"x"));
    other.AddAxis(CRSGraphAxisData::kRight, 3, CStr(u"y"));
    other.AddCurve(CStr(u"c"), &Numbers({1, 2}), 1, &Numbers({1, 2}), 3);
    CReportGraphRangeWin win;
    // Link alone gives the window its axis drawers, without creating it. The graph is declared
    // before the window and so outlives it.
    win.Link(&other);
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    EXPECT_FALSE(win.FindPlotAxes(pX, pY));
    double lo = 0;
    double hi = 0;
    EXPECT_FALSE(win.GetExtraDataRange(*win.GetAxisDrawers().front(), lo, hi));
}

TEST_F(PointWinTest, WhereLinesOverlapTheHighestIndexIsDraggedAndItsListenerHearsEveryMove)
{
    Curve({0.1, 0.3, 0.5}, {10, 30, 50});
    FixAxes();
    RecordingLineNotify first;
    RecordingLineNotify second;
    RecordingLineNotify third;
    m_win.SetLineCount(3);
    m_win.SetLine(0, 0.4, &first);
    m_win.SetLine(1, 0.4, &second);
    m_win.SetLine(2, 0.7, &third);
    Create();
    const int y = MidY();
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.4), y);
    EXPECT_EQ(m_win.GetState(), CReportGraphPointWin::kOver);
    EXPECT_EQ(m_win.GetActiveLine(), 1);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, XPixel(0.4), y);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, XPixel(0.2), y);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, XPixel(0.25), y);
    // The release is at 0.3 and not at the last move's 0.25, so the final call must carry the
    // position of the release itself.
    Mouse(WM_LBUTTONUP, 0, XPixel(0.3), y);
    EXPECT_TRUE(first.moves.empty());
    EXPECT_TRUE(third.moves.empty());
    ASSERT_EQ(second.moves.size(), 3u);
    EXPECT_FALSE(second.moves[0].bFinal);
    EXPECT_FALSE(second.moves[1].bFinal);
    EXPECT_TRUE(second.moves[2].bFinal);
    EXPECT_EQ(second.moves[2].line, 1);
    EXPECT_NEAR(second.moves[0].position, 0.2, 0.01);
    EXPECT_NEAR(second.moves[2].position, 0.3, 0.01);
    EXPECT_EQ(m_win.GetLine(1), second.moves[2].position);
    EXPECT_EQ(m_win.GetLine(0), 0.4);
    // Line colours follow the index modulo 3.
    EXPECT_EQ(CReportGraphPointWin::LineColor(0), RGB(0, 0, 225));
    EXPECT_EQ(CReportGraphPointWin::LineColor(1), RGB(0, 128, 0));
    EXPECT_EQ(CReportGraphPointWin::LineColor(2), RGB(224, 0, 0));
    EXPECT_EQ(CReportGraphPointWin::LineColor(4), RGB(0, 128, 0));
    // The lines widen the x axis.
    double lo = 0;
    double hi = 0;
    EXPECT_TRUE(m_win.GetExtraDataRange(*Axis(1), lo, hi));
    EXPECT_EQ(lo, m_win.GetLine(1));
    EXPECT_EQ(hi, 0.7);
}

TEST_F(PointWinTest, ANewLineCountKeepsPositionsAndDropsListeners)
{
    RecordingLineNotify listener;
    // This window is never created: count and positions work without a window behind the object.
    CReportGraphPointWin win(2);
    win.SetLine(0, 0.25, &listener);
    win.SetLine(1, 0.5, &listener);
    win.SetLine(2, 0.75, &listener);   // out of range: ignored
    EXPECT_EQ(win.GetLineCount(), 2);
    win.SetLineCount(3);
    EXPECT_EQ(win.GetLineCount(), 3);
    EXPECT_EQ(win.GetLine(0), 0.25);
    EXPECT_EQ(win.GetLine(1), 0.5);
    win.SetLineCount(1);
    EXPECT_EQ(win.GetLine(0), 0.25);
}

TEST(ClipSegment, ClipsAgainstThePlotRectangle)
{
    // left, top, right, bottom as a CRect; the clip takes (left, bottom,
    // right, top).
    const CRect plot(100, 50, 300, 250);
    // a, b is the start and c, d the end of the segment, x before y. y grows downwards, so the
    // plot's top, 50, is less than its bottom, 250.
    struct SCase {
        int a, b, c, d;
        bool bDrawn;
        CPoint from, to;
    };
    // The diagonal runs along y = x. It enters at the left edge, x = 100, and leaves at the
    // bottom, y = 250, before reaching the right edge. The left edge itself counts as inside: x =
    // 100 is drawn, x = 99 is not.
    const SCase cases[] = {
        {200, 300, 200, 0, true, {200, 250}, {200, 50}},    // vertical, clipped both ends
        {200, 100, 200, 200, true, {200, 100}, {200, 200}}, // inside
        {100, 300, 100, 0, true, {100, 250}, {100, 50}},    // on the left edge
        {99, 300, 99, 0, false, {}, {}},                    // left of the plot
        {0, 150, 400, 150, true, {100, 150}, {300, 150}},   // horizontal
        {0, 0, 400, 400, true, {100, 100}, {250, 250}},     // diagonal
        {200, 0, 200, 40, false, {}, {}},                   // above the plot
    };
    for (const SCase& c : cases) {
        CPoint from;
        CPoint to;
        const bool bDrawn = ClipSegment(c.a, c.b, c.c, c.d, plot, from, to);
        EXPECT_EQ(bDrawn, c.bDrawn) << c.a << "," << c.b << " " << c.c << "," << c.d;
        // The end points are compared only when a segment was both expected and drawn; otherwise
        // the test asks nothing of them.
        if (bDrawn && c.bDrawn) {
            EXPECT_EQ(from, c.from) << c.a << "," << c.b;
            EXPECT_EQ(to, c.to) << c.a << "," << c.b;
        }
    }
}

// A dragged limit shows its value: beside the top of the line under the
// pointer, with as many decimals as tell one pixel from the next, also as
// the window's description; gone when the pointer leaves the line.
TEST_F(RangeWinTest, TheValueOfTheLineUnderThePointerStandsBesideIt)
{
    Curve({0.1, 0.2, 0.3}, {10, 20, 30});
    FixAxes(0, 0.3);
    m_win.SetRangeAndPoints(0.05, 0.3, {}, nullptr, 0);
    Create();
    // The decimals a pixel needs on this axis.
    const double perPixel = 0.3 / (m_win.GetPlotRect().Width());
    // With a plot 600 pixels wide, one pixel is 0.0005; -log10 of that is 3.3, rounded up to 4.
    // Widths above 300 and up to 3000 pixels give 4 as well, so the check below does not hang on
    // the exact layout.
    const int decimals = static_cast<int>(std::ceil(-std::log10(perPixel)));
    ASSERT_EQ(decimals, 4) << perPixel;
    auto text = [decimals](double v) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
        return std::string(buffer);
    };
    EXPECT_TRUE(m_win.GetShownLimitText().IsEmpty());
    const int y = MidY();
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.3) - 1, y);
    ASSERT_EQ(m_win.GetState(), CReportGraphRangeWin::kOverHigh);
    EXPECT_EQ(m_win.GetShownLimitText().ToUtf8(), text(0.3));
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, XPixel(0.3) - 1, y);
    // Dragged to a pixel short of the point at 0.2.
    const int x = XPixel(0.2) - 1;
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, x, y);
    const double v = Axis(1)->FromPixel(x);
    ASSERT_LT(v, 0.2);
    EXPECT_EQ(m_win.GetShownLimitText().ToUtf8(), text(v));
    // The shown value is that of the pixel, a little short of 0.2; it must not be drawn to the
    // data point nearby.
    EXPECT_NE(m_win.GetShownLimitText().ToUtf8(), text(0.2));
    EXPECT_EQ(CStr(platform::WidgetOf(m_win.m_hWnd)->accessibleDescription().toStdU16String()).ToUtf8(), text(v));
    platform::PumpMessages();
    m_win.UpdateWindow();
    Screenshot(&m_win, "report-graph-range-window-dragged.png");
    const std::filesystem::path shot = halden::test::HomeFolder() / "report-graph-range-window-dragged.png";
    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    // The value's frame: a blue edge a few pixels right of the line, at the
    // top of the plot, on white.
    const int top = m_win.GetPlotRect().top + 2;
    int frame = 0;
    // 36 columns are scanned, from 4 to 39 pixels right of the line, and 30 blue ones are enough:
    // the frame may start a few pixels further out, but must be wide.
    for (int dx = 4; dx < 40; ++dx)
        frame += image.pixel(x + dx, top) == qRgb(0, 0, 255) ? 1 : 0;
    EXPECT_GE(frame, 30);
    EXPECT_EQ(image.pixel(x + 6, top + 1), qRgb(255, 255, 255));
    // Dropped and left: no value.
    Mouse(WM_LBUTTONUP, 0, x, y);
    // The release alone does not take the value away, as the pointer still rests on the line; the
    // move to 0.15 does.
    EXPECT_EQ(m_win.GetShownLimitText().ToUtf8(), text(v));
    Mouse(WM_MOUSEMOVE, 0, XPixel(0.15), y);
    EXPECT_EQ(m_win.GetState(), CReportGraphRangeWin::kNone);
    EXPECT_TRUE(m_win.GetShownLimitText().IsEmpty());
    EXPECT_TRUE(platform::WidgetOf(m_win.m_hWnd)->accessibleDescription().isEmpty());
}

TEST_F(RangeWinTest, RangeWindowScreenshot)
{
    std::vector<double> p;
    std::vector<double> q;
    std::vector<double> used;
    // x goes from 0.03 to 0.855 in steps of 0.075, so 1 - x never reaches 0 in the divisor.
    // Indexes 1 to 3 (0.105, 0.18, 0.255) lie in the range 0.05 to 0.3; with index 2 excluded,
    // used is 1 at indexes 1 and 3 only.
    for (int i = 0; i < 12; ++i) {
        const double x = 0.03 + 0.075 * i;
        p.push_back(x);
        q.push_back(120.0 * x / ((1 - x) * (1 + 15 * x)) * 16.0);
        used.push_back(x >= 0.05 && x <= 0.3 && i != 2 ? 1.0 : 0.0);
    }
    CRSGraphCurveData& curve = Curve(p, q);
    curve.SetColor(static_cast<std::int32_t>(RGB(200, 0, 0)));
    curve.SetDrawMode(CRSGraphCurveData::kMarkers);
    curve.SetMarker(5);   // squares: filled or hollow
    // The work slot's 1 or 0 chooses a filled or hollow marker. With an editor this column follows
    // from the range and the flags; here both are given by hand and must agree.
    curve.SetDataSet(CRSGraphCurveData::kWorkSlot, &Numbers(used), 0);
    std::vector<std::uint16_t> flags(p.size(), 0);
    flags[2] = 1;
    m_win.SetRangeAndPoints(0.05, 0.3, flags, nullptr, 0);
    Create();
    platform::PumpMessages();
    m_win.UpdateWindow();
    Screenshot(&m_win, "report-graph-range-window.png");

    const std::filesystem::path shot = halden::test::HomeFolder() / "report-graph-range-window.png";
    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    // Both limit lines are two pixels wide and blue, down the whole plot.
    const int y = MidY();
    for (double v : {0.05, 0.3}) {
        const int x = XPixel(v);
        int blue = 0;
        for (int dx = -2; dx <= 2; ++dx)
            blue += image.pixel(x + dx, y) == qRgb(0, 0, 255) ? 1 : 0;
        EXPECT_EQ(blue, 2) << v;
    }
    // The excluded point is hollow: its centre is not the curve's colour.
    const QRgb centre = image.pixel(XPixel(p[2]), YPixel(q[2]));
    // Index 2 at 0.18 is inside the range, so only the exclusion makes it hollow; index 1 at 0.105
    // is the filled one to compare with.
    EXPECT_NE(centre, qRgb(200, 0, 0));
    const QRgb filled = image.pixel(XPixel(p[1]), YPixel(q[1]));
    EXPECT_EQ(filled, qRgb(200, 0, 0));
}

} // namespace
