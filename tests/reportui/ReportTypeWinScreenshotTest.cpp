// A body pane of a report page with two tables, painted headless: one
// folded into blocks of rows, one with scientific and centred columns.
#include <gtest/gtest.h>

#include <QImage>

#include "ItemWindowFixtures.h"
#include "ReportUiTest.h"
#include "platform/ui/ScrollBar.h"
#include "reportui/ReportTableWin.h"
#include "reportui/ReportTypeWin.h"

// The second table hangs below the first, and the checks go from layout numbers to a coarse count
// of dark pixels, so a picture that came out nearly blank fails as well.
TEST_F(ReportUiTest, ReportWindowWithTwoTablesScreenshot)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, u"TestFrame", u"Report", WS_OVERLAPPED, CRect(0, 0, 820, 640), nullptr, 0));
    parent.ShowWindow(SW_SHOW);
    CTestColumns columns;
    CReportTypeData page(CStr(u"Isotherm Tabular Report"));

    CReportTableData& folded = page.AddTableItem();
    folded.SetRect({20, 20, 779, 319}, false);
    folded.SetTitleText(CStr(u"Relative Pressure Table"));
    folded.SetBlockLayout(true);
    std::vector<double> p;
    std::vector<double> q;
    // Pressures run from 0.01 to 0.93 and quantities from 40 to about 315.5 (40 + 12.5 * 23 * 23 /
    // 24). The 24 rows are enough for at least two blocks, as checked below.
    for (int i = 0; i < 24; ++i) {
        p.push_back(0.01 + 0.04 * i);
        q.push_back(40.0 + 12.5 * i * i / 24.0);
    }
    AddColumn(folded, u"P/Po", columns.Numbers(p), 110).SetDecimals(4);
    AddColumn(folded, u"Quantity\bAdsorbed", columns.Numbers(q), 120).SetDecimals(3);

    CReportTableData& science = page.AddTableItem();
    science.SetRect({20, 400, 779, 599}, false);
    science.SetTitleText(CStr(u"Fit Results"));
    // The link replaces the stored top of 400: the final place depends on where the first table
    // ends, with a gap of 30, so the test compares the two rectangles instead of fixed numbers.
    science.LinkTo(&folded, 30);
    AddColumn(science, u"Parameter", columns.Texts({u"Slope", u"Intercept", u"C constant", u"Correlation"}), 200);
    STableColumnInfo& value = AddColumn(science, u"Value", columns.Numbers({12350.0, -0.0025, 8.5e7, 0.999871}), 180);
    value.m_nFormatKind = STableColumnInfo::kExponent;
    value.m_nDigits = 3;
    value.SetJustifyRight();
    STableColumnInfo& centred = AddColumn(science, u"Error", columns.Numbers({12.5, 3.125, 101.75, 0.5}), 160);
    centred.SetJustifyCenter();
    centred.SetDecimals(3);

    CReportTypeWin window(1);
    ASSERT_TRUE(window.Create(CStr(u"Body"), CRect(0, 0, 800, 600), &parent));
    window.Link(&page);
    ASSERT_EQ(window.GetItemWindowCount(), 2u);
    auto* first = dynamic_cast<CReportTableWin*>(window.GetItemWindow(0));
    auto* second = dynamic_cast<CReportTableWin*>(window.GetItemWindow(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(first->GetBlockCount(), 2);
    ASSERT_FALSE(second->GetRowRaises().empty());
    EXPECT_GT(second->GetRowRaises()[0], 0);
    // The second table stands below the first, which fitted its height.
    EXPECT_GT(science.GetRect().top, folded.GetRect().bottom);
    // Messages from the focus change are handled first and UpdateWindow then paints what is still
    // pending, so the saved picture shows the settled state.
    first->SetFocus();
    platform::PumpMessages();
    window.UpdateWindow();
    Screenshot(&window, "report-window-two-tables.png");

    const std::filesystem::path shot = halden::test::HomeFolder() / "report-window-two-tables.png";
    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    int dark = 0;
    // Every second pixel is read in both directions, about a quarter of the picture, so a count of
    // 200 stands for roughly 800 dark pixels.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 200);
}

TEST_F(ReportUiTest, ScrolledTablesKeepTheirHeadingsAtTheTopOfTheView)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, u"TestFrame", u"Report", WS_OVERLAPPED, CRect(0, 0, 620, 420), nullptr, 0));
    parent.ShowWindow(SW_SHOW);
    CTestColumns columns;
    CReportTypeData page(CStr(u"Isotherm Tabular Report"));
    CReportTableData& table = page.AddTableItem();
    table.SetRect({20, 20, 579, 99}, false);
    table.SetTitleText(CStr(u"Isotherm"));
    AddColumn(table, u"Pressure", columns.Numbers(Range(80)), 200).SetDecimals(2);
    AddColumn(table, u"Quantity", columns.Numbers(Range(80, 0.5)), 200).SetDecimals(3);
    // An item far down the page keeps the scroll range long enough to reach position 400, whatever
    // height the table takes.
    CTestItem& other = static_cast<CTestItem&>(page.AddItemObject(std::make_unique<CTestItem>(CReportDataItemBase::kText)));
    other.SetRect({20, 3000, 119, 3099}, false);
    RegisterTestItemWindows();

    CReportTypeWin window(1);
    ASSERT_TRUE(window.Create(CStr(u"Body"), CRect(0, 0, 600, 400), &parent));
    window.Link(&page);
    auto* w = dynamic_cast<CReportTableWin*>(window.GetItemWindow(0));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetBandTop(), 0);
    // Taking the focus shows the table from its top (it is taller than the
    // view); the user then scrolls down.
    w->SetFocus();
    // The scrolling caused by the focus must be over before the thumb is moved, or it could undo
    // the position 400 set next.
    platform::PumpMessages();
    window.Scroll(SB_VERT, SB_THUMBPOSITION, 400);
    ASSERT_EQ(window.GetScrollPosition(SB_VERT), 400);
    const int tableTop = w->GetItemRect().top;
    // The band top is measured from the table's own top: a table at 20 in a view scrolled to 400
    // has its headings at 380, while its window starts at -380 in the view.
    EXPECT_EQ(w->GetBandTop(), 400 - tableTop);
    CRect placed;
    w->GetWindowRect(&placed);
    window.ScreenToClient(&placed);
    EXPECT_EQ(placed.top, tableTop - 400);
    // A second round of messages shows that nothing queued pulls the view back to the table's top.
    platform::PumpMessages();
    EXPECT_EQ(window.GetScrollPosition(SB_VERT), 400);
    Screenshot(&window, "report-window-scrolled-table.png");
    QImage image(QString::fromStdString((halden::test::HomeFolder() / "report-window-scrolled-table.png").string()));
    ASSERT_FALSE(image.isNull());
    // The rule under the headings: a long dark run in the heading band at
    // the top of the view.
    int longest = 0;
    for (int y = 0; y < w->GetHeadingHeight() + 4; ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            // A lighter pixel sets the run back to 0, so letter strokes give short runs and a long
            // unbroken line is needed to pass 100.
            run = image.pixelColor(x, y).lightness() < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GT(longest, 100);
}
