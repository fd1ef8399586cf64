// The report graph window: drawers and data ranges built from the item,
// cursors, band and zoom, unzoom and automatic scaling, the context menu's
// lists, grey-scale printing and the data copy.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPrinter>

#include "../ReportUiTest.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PaintDeviceDC.h"
#include "platform/ui/Shell.h"
#include "reports/model/ReportGraphData.h"
#include "reportui/ReportTextStreams.h"
#include "reportui/graph/ReportGraphWin.h"

namespace {

// Gives each test a parent frame, a graph model with axis 1 at the bottom and axis 2 at the left,
// the columns behind its curves, and the window under test. A test first adds its curves and then
// takes one of two ways. Create() opens a real child window that can receive mouse and command
// messages; m_win.Link() alone is enough to check ranges, drawers, menus and text. When a test
// changes the model directly after that, it calls RebuildDrawers() before it looks at the drawers
// again.
class ReportGraphWinTest : public ReportUiTest {
protected:
    // The base set-up runs first. A failed assertion here keeps the test body from running, so the
    // tests can count on the parent and both axes.
    void SetUp() override
    {
        ReportUiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, u"TestFrame", u"Graph", WS_OVERLAPPED, CRect(0, 0, 820, 640), nullptr, 0));
        m_parent.ShowWindow(SW_SHOW);
        m_graph.SetRect({0, 0, 799, 599}, false);
        m_graph.SetTitle(CStr(u"Isotherm Linear Plot"));
        m_graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"Relative Pressure (p/p\u00B0)"));
        m_graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Quantity Adsorbed (cm\u00B3/g STP)"));
    }
    // The pointer in the vector keeps each returned reference valid while more columns are added.
    // Ids follow the count: the first column gets 1, the second 2. An empty list is allowed and
    // passes a size of 0.
    CDataSetColumn& Numbers(const std::vector<double>& values)
    {
        m_columns.push_back(std::make_unique<CDataSetColumn>(static_cast<std::int32_t>(m_columns.size() + 1)));
        m_columns.back()->SetDoubles(values.data(), values.size());
        return *m_columns.back();
    }
    // x is tied to axis 1 and y to axis 2 unless the caller names another. The curve is returned
    // so that a test can hide it or change its mode in the same statement.
    CRSGraphCurveData& Curve(const char16_t* caption, const std::vector<double>& x, const std::vector<double>& y,
                             std::int32_t yAxis = 2)
    {
        CRSGraphCurveData& c = m_graph.AddCurve(CStr(caption), &Numbers(x), 1, &Numbers(y), yAxis);
        c.SetBoolStyle(0);
        return c;
    }
    // Call it after the curves are in the model. Messages are pumped before the plot rectangle is
    // read, and the width check guards the pixel offsets used by the mouse tests. A failed
    // assertion returns from this helper only.
    void Create()
    {
        ASSERT_TRUE(m_win.CreateWindow(&m_graph, &m_parent));
        platform::PumpMessages();
        ASSERT_GT(m_win.GetPlotRect().Width(), 100);
    }
    // The position travels as two 16-bit halves, x low and y high. SendMessage returns after the
    // window has handled the message, so a test can check the outcome at once.
    void Mouse(UINT message, UINT flags, int x, int y)
    {
        m_win.SendMessage(message, flags, MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)));
    }
    // The modifier keys go with both press and release, but MK_LBUTTON only with the press, since
    // the button is already up when the release arrives.
    void Click(int x, int y, UINT flags = 0)
    {
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON | flags, x, y);
        Mouse(WM_LBUTTONUP, flags, x, y);
    }
    // One move is enough to span the band. The release repeats the end point, so the last move and
    // the release agree on the final corner.
    void Drag(int x0, int y0, int x1, int y1)
    {
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, x0, y0);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, x1, y1);
        Mouse(WM_LBUTTONUP, 0, x1, y1);
    }
    // Returns null when the axis has no drawer, which some tests expect. The drawer still belongs
    // to the window, so the tests look it up again after a rebuild instead of keeping the pointer.
    CGraphAxisDrawer* Axis(std::int32_t id)
    {
        for (const auto& a : m_win.GetAxisDrawers())
            if (a->GetAxis().GetId() == id)
                return a.get();
        return nullptr;
    }

    CWnd m_parent;
    CReportGraphData m_graph;
    std::vector<std::unique_ptr<CDataSetColumn>> m_columns;
    // Declared last and so destroyed first, while the parent, graph and columns it was given still
    // exist.
    CReportGraphWin m_win;
};

TEST_F(ReportGraphWinTest, AClickShowsCursorZeroWithAReadoutOnEveryAxis)
{
    Curve(u"Adsorption", {0.1, 0.5, 0.9}, {10, 20, 30});
    m_graph.AddAxis(CRSGraphAxisData::kRight, 3, CStr(u"Right"));
    // This curve is what gives axis 3 a drawer; without a reference from a visible curve the count
    // below would be 2.
    Curve(u"Other", {0.1, 0.9}, {1, 2}, 3);
    Create();
    const CRect plot = m_win.GetPlotRect();
    const int x = (plot.left + plot.right) / 2;
    const int y = (plot.top + plot.bottom) / 2;
    // Cursor 1 is placed first so that the plain click after it can be seen to hide it.
    Click(x + 20, y + 20, MK_SHIFT);
    EXPECT_TRUE(m_win.GetCursor(1).bShown);
    Click(x, y);
    EXPECT_TRUE(m_win.GetCursor(0).bShown);
    EXPECT_EQ(m_win.GetCursor(0).x, x);
    EXPECT_EQ(m_win.GetCursor(0).y, y);
    EXPECT_FALSE(m_win.GetCursor(1).bShown);
    ASSERT_EQ(m_win.GetAxisDrawers().size(), 3u);
    for (const auto& axis : m_win.GetAxisDrawers())
        EXPECT_TRUE(axis->GetReadout(0).bShown) << axis->GetAxis().GetId();
    // Shift+click places cursor 1 and leaves cursor 0.
    Click(x + 30, y - 30, MK_SHIFT);
    EXPECT_TRUE(m_win.GetCursor(0).bShown);
    EXPECT_TRUE(m_win.GetCursor(1).bShown);
    EXPECT_EQ(m_win.GetCursor(1).x, x + 30);
    // A Ctrl+click does nothing else.
    Click(x + 10, y, MK_CONTROL);
    // Had the Ctrl+click placed the cursor, it would now stand at x + 10.
    EXPECT_EQ(m_win.GetCursor(0).x, x);
    // A click outside the plot hides both.
    Click(plot.left - 10, y);
    EXPECT_FALSE(m_win.GetCursor(0).bShown);
    EXPECT_FALSE(m_win.GetCursor(1).bShown);
    for (const auto& axis : m_win.GetAxisDrawers())
        EXPECT_FALSE(axis->GetReadout(0).bShown);
}

TEST_F(ReportGraphWinTest, ANarrowDragIsAClickAndAWideOneZooms)
{
    Curve(u"Adsorption", {0, 0.5, 1}, {0, 50, 100});
    auto& hidden = Curve(u"Desorption", {0, 1}, {0, 90});
    m_graph.UpdateAxes();
    Create();
    const CRect plot = m_win.GetPlotRect();
    const int y = (plot.top + plot.bottom) / 2;
    // The band is 200 pixels wide but only 4 high. Being narrow in one direction is enough for it
    // to count as a click, so a cursor appears and the axes stay automatic.
    Drag(plot.left + 50, y, plot.left + 250, y + 4);
    EXPECT_TRUE(m_win.GetCursor(0).bShown);
    EXPECT_TRUE(m_graph.GetAxis(1)->IsAutoMinimum());

    Drag(plot.left + 50, y - 100, plot.left + 250, y + 100);
    CRSGraphAxisData& x = *m_graph.GetAxis(1);
    CRSGraphAxisData& yAxis = *m_graph.GetAxis(2);
    EXPECT_FALSE(x.IsAutoMinimum());
    EXPECT_FALSE(x.IsAutoMaximum());
    EXPECT_FALSE(m_win.GetCursor(0).bShown);
    const double lo = x.GetMinimum();
    const double hi = x.GetMaximum();
    EXPECT_LT(lo, hi);
    EXPECT_LT(yAxis.GetMinimum(), yAxis.GetMaximum());
    // The drawer must show the range the model stores, within a millionth of its span: for a span
    // of 0.5 the tolerance is 0.0000005.
    EXPECT_NEAR(Axis(1)->GetMinimum(), lo, (hi - lo) * 1e-6);

    // Hiding a curve rebuilds the drawers and keeps the zoom.
    m_win.SendMessage(WM_COMMAND, MAKEWPARAM(CReportGraphWin::kCmdHideCurve + 1, 0), 0);
    EXPECT_FALSE(hidden.IsVisible());
    EXPECT_EQ(m_win.GetCurveDrawers().size(), 1u);
    EXPECT_EQ(x.GetMinimum(), lo);
    EXPECT_NEAR(Axis(1)->GetMinimum(), lo, (hi - lo) * 1e-6);
    // Unzoom brings back the saved views; automatic scaling frees the axes.
    m_win.SendMessage(WM_COMMAND, MAKEWPARAM(CReportGraphWin::kCmdUnzoom, 0), 0);
    EXPECT_TRUE(x.IsAutoMinimum());
    EXPECT_TRUE(x.IsAutoMaximum());
    // The unzoom left the axes automatic, so the flags are switched off by hand, in two different
    // patterns, to give the next command something to restore.
    x.SetAutoScale(false, false);
    yAxis.SetAutoScale(false, true);
    m_win.SendMessage(WM_COMMAND, MAKEWPARAM(CReportGraphWin::kCmdAutoScale, 0), 0);
    EXPECT_TRUE(x.IsAutoMinimum() && x.IsAutoMaximum() && yAxis.IsAutoMinimum() && yAxis.IsAutoMaximum());
    // And the curve comes back.
    m_win.SendMessage(WM_COMMAND, MAKEWPARAM(CReportGraphWin::kCmdShowCurve + 0, 0), 0);
    EXPECT_TRUE(hidden.IsVisible());
}

TEST_F(ReportGraphWinTest, HiddenCurvesAndEmptyXColumnsCountForTheRanges)
{
    Curve(u"Low", {0, 1}, {0, 10});
    auto& high = Curve(u"High", {0, 1}, {0, 500});
    high.Hide();
    auto& noX = m_graph.AddCurve(CStr(u"No x"), &Numbers({}), 1, &Numbers({-40, 7}), 2);
    (void)noX;
    m_win.Link(&m_graph);
    // The three curves span 0 to 10, 0 to 500 and -40 to 7, which together give -40 to 500. The
    // hidden curve supplies the maximum and the one without x values the minimum, yet only the
    // hidden one lacks a drawer.
    EXPECT_EQ(m_graph.GetAxis(2)->GetDataMaximum(), 500.0);
    EXPECT_EQ(m_graph.GetAxis(2)->GetDataMinimum(), -40.0);
    EXPECT_EQ(m_win.GetCurveDrawers().size(), 2u);
}

TEST_F(ReportGraphWinTest, AZoomedXRangeFitsTheYAxisToTheVisiblePoints)
{
    Curve(u"Adsorption", {0, 1, 2, 3}, {5, 6, 70, 80});
    m_graph.GetAxis(1)->SetAutoScale(false, false);
    // The fixed range must be in place before Link, which works out the y limits. Points at x = 0
    // and 1 lie inside, the end included, and give 5 and 6; 70 and 80 fall outside.
    m_graph.GetAxis(1)->SetRange(0, 1);
    m_win.Link(&m_graph);
    EXPECT_EQ(m_graph.GetAxis(2)->GetDataMinimum(), 5.0);
    EXPECT_EQ(m_graph.GetAxis(2)->GetDataMaximum(), 6.0);
}

TEST_F(ReportGraphWinTest, AnAxisNothingRefersToGetsNoDrawer)
{
    m_graph.AddAxis(CRSGraphAxisData::kRight, 3, CStr(u"Unused"));
    // Despite its title, axis 3 is the one in use here; axis 2 is the axis left without a curve.
    auto& c = Curve(u"Adsorption", {0, 1}, {0, 1}, 3);
    m_win.Link(&m_graph);
    EXPECT_NE(Axis(3), nullptr);
    EXPECT_EQ(Axis(2), nullptr);
    c.Hide();
    m_win.RebuildDrawers();
    // Hidden curves have no drawer, and their axes go with them.
    EXPECT_TRUE(m_win.GetAxisDrawers().empty());
}

TEST_F(ReportGraphWinTest, TheMenuListsCurvesAndAxesByTheirCommands)
{
    m_graph.AddAxis(CRSGraphAxisData::kTop, 4, CStr(u"Top"));
    m_graph.AddAxis(CRSGraphAxisData::kRight, 3, CStr(u"Right"));
    Curve(u"One", {0, 1}, {0, 1});
    Curve(u"Two", {0, 1}, {0, 1}, 3).Hide();
    Curve(u"Three", {0, 1}, {0, 1}).SetXData(&Numbers({}), 4);
    Curve(u"Four", {0, 1}, {0, 1});
    // Index 2 is "Three". Its empty x column is replaced by one with values, still on axis 4, so
    // the top axis has a visible curve.
    m_graph.GetCurve(2)->SetXData(&Numbers({2, 3}), 4);
    m_win.Link(&m_graph);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(202));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    m_win.FillContextMenu(*popup, 0);
    CMenu* showHide = popup->GetSubMenu(3);
    CMenu* curves = popup->GetSubMenu(5);
    CMenu* axes = popup->GetSubMenu(6);
    ASSERT_TRUE(showHide && curves && axes);
    // The list keeps the order of the curves, but visible and hidden ones are numbered apart.
    // "One", "Three" and "Four" are checked and get 34200 to 34202, while the hidden "Two" gets
    // 34100. A command offset is therefore not the curve's index in the graph.
    ASSERT_EQ(showHide->GetMenuItemCount(), 4);
    EXPECT_EQ(showHide->GetMenuItemID(0), 34200u);
    EXPECT_EQ(showHide->GetMenuItemID(1), 34100u);
    EXPECT_EQ(showHide->GetMenuItemID(2), 34201u);
    EXPECT_EQ(showHide->GetMenuItemID(3), 34202u);
    EXPECT_TRUE(showHide->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_FALSE(showHide->GetMenuState(1, MF_BYPOSITION) & MF_CHECKED);
    ASSERT_EQ(curves->GetMenuItemCount(), 3);
    EXPECT_EQ(curves->GetMenuItemID(2), 34302u);
    // Left and right axes, the resource's separator, then bottom and top;
    // the right axis has a drawer only through the hidden curve: none.
    const auto order = m_win.MenuAxes();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0]->GetAxis().GetId(), 2);
    EXPECT_EQ(axes->GetMenuItemID(0), 34400u);
    EXPECT_EQ(axes->GetMenuString(0, MF_BYPOSITION), u"Quantity Adsorbed (cm\u00B3/g STP)");
    EXPECT_EQ(axes->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    // The separator takes a menu position but no command number, so position 2 carries 34401 and
    // matches order[1].
    EXPECT_EQ(axes->GetMenuItemID(2), 34401u);
    EXPECT_EQ(axes->GetMenuItemID(3), 34402u);
    // The axis command edits the axis of that menu position.
    EXPECT_EQ(order[2]->GetAxis().GetId(), 4);
}

TEST_F(ReportGraphWinTest, WithoutAxesTheAxisMenuIsOneGreyedItem)
{
    m_win.Link(&m_graph);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(202));
    CMenu* popup = menu.GetSubMenu(0);
    m_win.FillContextMenu(*popup, 0);
    // The model does have two axes, but with no curve neither gets a drawer. Position 6 is then a
    // plain item instead of a submenu; it keeps the first axis command and is greyed so that it
    // cannot be chosen.
    EXPECT_EQ(popup->GetSubMenu(6), nullptr);
    EXPECT_EQ(popup->GetMenuItemID(6), 34400u);
    EXPECT_TRUE(popup->GetMenuState(6, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(popup->GetMenuString(6, MF_BYPOSITION), CStr(5263u).ToU16String());
}

TEST_F(ReportGraphWinTest, GreyScalePrintingMarksLineOnlyCurvesWithDistinctShapes)
{
    Curve(u"Markers", {0, 1, 2, 3}, {1, 2, 3, 4}).SetDrawMode(CRSGraphCurveData::kMarkers);
    // The marker curve takes shape 0, so the shapes given to the two lines must differ from 0 as
    // well as from each other.
    m_graph.GetCurve(0)->SetMarker(0);
    Curve(u"Line A", {0, 1, 2, 3}, {2, 3, 4, 5});
    Curve(u"Line B", {0, 1, 2, 3}, {3, 4, 5, 6});
    m_win.Link(&m_graph);
    // A grey-scale printer writing a PDF file.
    const std::filesystem::path pdf = halden::test::HomeFolder() / "grey.pdf";
    QPrinter page(QPrinter::HighResolution);
    page.setOutputFormat(QPrinter::PdfFormat);
    page.setOutputFileName(QString::fromStdString(pdf.string()));
    page.setColorMode(QPrinter::GrayScale);
    page.setPageSize(QPageSize(QPageSize::Letter));
    CDC printer;
    ASSERT_TRUE(platform::BeginOnPaintDevice(printer, &page, DT_RASPRINTER, 2));
    m_win.Layout(printer, CRect(100, 100, 1600, 1200));
    m_win.DrawGraph(printer);
    // The context is closed before the file size is read, so that the finished PDF is measured.
    printer.DeleteDC();
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    const auto& drawers = m_win.GetCurveDrawers();
    ASSERT_EQ(drawers.size(), 3u);
    EXPECT_FALSE(drawers[0]->GetIdentifyMarkers());
    ASSERT_TRUE(drawers[1]->GetIdentifyMarkers());
    ASSERT_TRUE(drawers[2]->GetIdentifyMarkers());
    EXPECT_NE(drawers[1]->GetIdentifyShape(), 0);
    EXPECT_NE(drawers[2]->GetIdentifyShape(), 0);
    EXPECT_NE(drawers[1]->GetIdentifyShape(), drawers[2]->GetIdentifyShape());

    // One line-only curve, or a colour printer: no identification markers.
    m_graph.GetCurve(2)->Hide();
    m_win.RebuildDrawers();
    QImage image(1700, 2200, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so it is filled before drawing.
    image.fill(Qt::white);
    CDC single;
    ASSERT_TRUE(platform::BeginOnPaintDevice(single, &image, DT_RASPRINTER, 2));
    m_win.Layout(single, CRect(100, 100, 1600, 1200));
    m_win.DrawGraph(single);
    single.DeleteDC();
    for (const auto& d : m_win.GetCurveDrawers())
        EXPECT_FALSE(d->GetIdentifyMarkers());
}

TEST_F(ReportGraphWinTest, CopyDataOfAGraphWithoutCurvesIsTheTitleAndTwoLineFeeds)
{
    Create();
    // With no subtitle set, no line is written for it: the title ends its own line and a blank
    // line follows.
    EXPECT_EQ(m_win.DataText(), u"Isotherm Linear Plot\n\n");
    m_win.SendMessage(WM_COMMAND, MAKEWPARAM(CReportGraphWin::kCmdCopyData, 0), 0);
    EXPECT_EQ(platform::GetClipboardText(), u"Isotherm Linear Plot\n\n");
}

TEST_F(ReportGraphWinTest, WriteTextHasTitleSubtitleAndEachCurve)
{
    m_graph.SetSubTitle(CStr(u"Sample 1"));
    Curve(u"Adsorption", {0.1, 0.2}, {1, 2});
    m_win.Link(&m_graph);
    CWideTextStream stream;
    m_win.WriteText(stream);
    const std::u16string text = stream.GetText();
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // beginning of the text.
    EXPECT_EQ(text.rfind(u"Isotherm Linear Plot\nSample 1\n\nAdsorption\n", 0), 0u);
    EXPECT_NE(text.find(u"0.2"), std::u16string::npos);
}

TEST_F(ReportGraphWinTest, ASurfaceGetsItsDepthAxisRangeMenuAndPicture)
{
    m_graph.AddAxis(CRSGraphAxisData::kDepth4, 3, CStr(u"Depth"));
    CDataSetColumnList list;
    auto add = [&](std::int32_t id, const std::vector<double>& v) {
        auto c = std::make_unique<CDataSetColumn>(id);
        c->SetDoubles(v.data(), v.size());
        list.Append(static_cast<std::uint32_t>(id), std::move(c));
    };
    add(101, {0, 1, 2, 3});
    add(102, {1, 2, 3, 4});
    add(103, {2, 3, 4, 5});
    add(104, {3, 4, 5, 6});
    auto surface = std::make_unique<CRSGraphSurfaceData>();
    surface->SetAxes(1, 2, 3);
    surface->SetColumnIds(101, {102, 103, 104}, 0);
    // The ids are looked up in the list, so the columns have to be appended before this call.
    surface->LinkColumns(list);
    m_graph.SetSurface(std::move(surface));
    Create();
    CGraphAxisDrawer* depth = Axis(3);
    ASSERT_NE(depth, nullptr);
    // Three y columns give a depth range of 1 to 3. Their values go to axis 2 instead, where the
    // largest, 6, comes from column 104.
    EXPECT_EQ(m_graph.GetAxis(3)->GetDataMinimum(), 1.0);
    EXPECT_EQ(m_graph.GetAxis(3)->GetDataMaximum(), 3.0);
    EXPECT_EQ(m_graph.GetAxis(2)->GetDataMaximum(), 6.0);
    EXPECT_EQ(m_win.MenuAxes().back(), depth);
    // The plot leaves room for the projection.
    EXPECT_GE(m_win.GetPlotRect().top, depth->GetDepthProjectionY());
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(202));
    CMenu* popup = menu.GetSubMenu(0);
    m_win.FillContextMenu(*popup, 0);
    EXPECT_TRUE(popup->GetMenuState(7, MF_BYPOSITION) & MF_GRAYED);
    CMenu* axes = popup->GetSubMenu(6);
    ASSERT_NE(axes, nullptr);
    // Left, separator, bottom, separator, depth.
    ASSERT_EQ(axes->GetMenuItemCount(), 5);
    EXPECT_EQ(axes->GetMenuItemID(4), 34402u);
    CWideTextStream text;
    m_win.WriteText(text);
    EXPECT_NE(text.GetText().find(u"\t"), std::u16string::npos);
    m_win.UpdateWindow();
    Screenshot(&m_win, "report-graph-surface.png");
}

TEST(ReportGraphWindowFactory, GraphItemsGetGraphWindows)
{
    InstallReportGraphWindow();
    CReportGraphData graph;
    // The graph window has to be installed before an item of type 2 is requested. The cast then
    // checks the concrete class behind the base pointer.
    auto window = CReportDataItemViewBase::CreateItemWindow(2, &graph);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<CReportGraphWin*>(window.get()), nullptr);
}

} // namespace
