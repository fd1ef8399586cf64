// The table window's context menu, driven with real mouse clicks and keys:
// the items it enables, the visibility submenu, moving, hiding and showing
// columns, the heading, width and title dialogs (with their pictures), the
// fonts and the copy to the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "ItemWindowFixtures.h"
#include "ReportUiTest.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Shell.h"
#include "reportui/ReportTableDialogs.h"
#include "reportui/ReportTableWin.h"

namespace {

// What the popup showed when it was tracked.
struct SMenuSeen {
    // Both flags start false and stay so when the popup has no submenu at position 3, so a case
    // that expects an enabled item fails then too.
    bool bMoveLeft = false;   // enabled
    bool bMoveRight = false;
    // The ids, labels and check marks are filled in step: one index names the same submenu item in
    // all three vectors.
    std::vector<UINT> ids;    // of the visibility submenu
    std::vector<std::u16string> labels;
    std::vector<bool> checked;
    std::vector<bool> positionsEnabled; // 0, 1, 3, 4, 6, 9, 11
};

// Copies plain values out of the popup while it is up. The tests compare them after their answer
// function has returned, when they no longer hold the menu.
SMenuSeen Inspect(CMenu& popup)
{
    SMenuSeen seen;
    CMenu* move = popup.GetSubMenu(3);
    EXPECT_NE(move, nullptr);
    // EXPECT_NE above records a failure but does not leave the function, so the null case still
    // has to be kept from the calls below.
    if (move != nullptr) {
        // Looked up by command id, so the order of the items inside the submenu does not matter
        // here. An item counts as enabled when its grayed bit is clear.
        seen.bMoveLeft = !(move->GetMenuState(CReportTableWin::kCmdMoveLeft, MF_BYCOMMAND) & MF_GRAYED);
        seen.bMoveRight = !(move->GetMenuState(CReportTableWin::kCmdMoveRight, MF_BYCOMMAND) & MF_GRAYED);
    }
    // Without a submenu at position 6 the three vectors stay empty, and the comparisons with the
    // expected ids and labels fail.
    if (CMenu* visibility = popup.GetSubMenu(6)) {
        for (int i = 0; i < visibility->GetMenuItemCount(); ++i) {
            seen.ids.push_back(visibility->GetMenuItemID(i));
            seen.labels.push_back(visibility->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
            seen.checked.push_back(visibility->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED);
        }
    }
    // The results keep the order of this list: entry 0 is position 0, entry 2 is position 3, entry
    // 6 is position 11. A change here has to be matched by the comment in SMenuSeen and by the
    // expected vectors of seven.
    for (UINT position : {0u, 1u, 3u, 4u, 6u, 9u, 11u})
        seen.positionsEnabled.push_back(!(popup.GetMenuState(position, MF_BYPOSITION) & MF_GRAYED));
    return seen;
}

// Gives each test a table of three columns with three rows, and a frame to put its window in. The
// tests change m_table directly and send clicks through ClickColumn, so they check what the menu
// does to the table and not only what it returns.
class ReportTableMenuTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        // Window() passes this frame as the parent, so it must exist before a test first asks for
        // the window.
        ASSERT_TRUE(m_parent.CreateEx(0, u"TestFrame", u"Report", WS_OVERLAPPED, CRect(0, 0, 820, 400), nullptr, 0));
        m_parent.ShowWindow(SW_SHOW);
        // The edges are in hundredths of an inch and both belong to the item: 0 to 699 makes 700.
        m_table.SetRect({0, 0, 699, 199}, false);
        m_table.SetTitleText(CStr(u"Isotherm Tabular Report"));
        AddColumn(m_table, u"Pressure (mmHg)", m_columns.Numbers({10.5, 20.25, 30.125}), 150).SetDecimals(2);
        // The \b in a heading is a line break. The table stores it as a line feed, which is why
        // Headings() gives "Quantity\nAdsorbed" for this column.
        AddColumn(m_table, u"Quantity\bAdsorbed", m_columns.Numbers({1.5, 2.5, 3.5}), 150).SetDecimals(3);
        AddColumn(m_table, u"Time", m_columns.Texts({u"00:10", u"00:20", u"00:30"}), 100);
    }
    void TearDown() override
    {
        // An answer still waiting means that a menu the test counted on was not shown.
        EXPECT_EQ(platform::test::PendingPopupMenuAnswers(), 0);
        // (The tests' main empties what is left for the next test.)
        ReportUiTest::TearDown();
    }
    // The window is created on the first call and not in SetUp, so a test can change the table
    // before the window sees it, for example add columns or switch restyling off. Later calls
    // return the same window, and the selection lasts from one click to the next.
    CReportTableWin& Window()
    {
        if (m_window.GetSafeHwnd() == nullptr) {
            EXPECT_TRUE(m_window.CreateWindow(&m_table, &m_parent));
            m_window.FitToContent();
            m_window.RespondToChange(0);
            // Handles the waiting events before the caller sends a click or reads a measure.
            platform::PumpMessages();
        }
        return m_window;
    }
    // A right-button click on the window at a point of its client area, as
    // the mouse gives it.
    void RightClick(CWnd& window, CPoint point)
    {
        // ClientToScreen changes the point it is given, so the parameter is copied first.
        CPoint screen = point;
        window.ClientToScreen(&screen);
        QWidget* top = platform::WidgetOf(window.m_hWnd)->window();
        // A real click reaches the innermost widget under the mouse, which need not be the widget
        // of the window itself. The point therefore goes from screen to top-level coordinates to
        // find that widget, and below from screen to the widget's own coordinates.
        QWidget* under = top->childAt(top->mapFromGlobal(QPoint(screen.x, screen.y)));
        // childAt gives null where no child lies under the point. The assertion leaves only this
        // helper; the calling test goes on.
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, Qt::RightButton, {}, under->mapFromGlobal(QPoint(screen.x, screen.y)));
        platform::PumpMessages();
    }
    // A right click in the heading band of a column; the answer chooses a
    // command (0 for none) from the menu.
    void ClickColumn(int nColumn, std::function<UINT(CMenu&)> answer)
    {
        CReportTableWin& w = Window();
        // The span belongs to block 0 and is counted from the content's origin, so the origin is
        // added again for the click.
        const auto [left, right] = w.ColumnSpan(nColumn, 0);
        const CPoint origin = w.ContentOrigin();
        // The answer has to be waiting before the click, because the menu comes up while
        // RightClick runs.
        platform::test::OnNextPopupMenu(std::move(answer));
        // Aims at the middle of the column, three pixels below the title, which is inside the
        // heading band as long as headings are shown.
        RightClick(w, CPoint(origin.x + (left + right) / 2, origin.y + w.GetTitleHeight() + 3));
        EXPECT_EQ(platform::test::PendingPopupMenuAnswers(), 0) << "no menu was shown";
    }
    // Reads the table and not the window, so the order it returns is the stored order of the
    // columns, hidden ones included.
    std::vector<std::u16string> Headings() const
    {
        std::vector<std::u16string> headings;
        for (std::size_t i = 0; i < m_table.GetInfoCount(); ++i)
            headings.push_back(m_table.GetInfo(i)->m_strHeading.ToU16String());
        return headings;
    }

    // Members are destroyed from the last to the first: the window goes before the table it shows,
    // and the frame goes last.
    CWnd m_parent;
    CTestColumns m_columns;
    CReportTableData m_table;
    CReportTableWin m_window;
};

TEST_F(ReportTableMenuTest, MoveItemsFollowTheSelectedColumnAndTheVisibilityListShowsShortHeadings)
{
    struct SCase {
        int column;
        bool left;
        bool right;
    };
    // The first column can only go right, the last only left, and the middle one both ways.
    for (const SCase& c : {SCase{0, false, true}, SCase{1, true, true}, SCase{2, true, false}}) {
        SCOPED_TRACE(c.column);
        SMenuSeen seen;
        ClickColumn(c.column, [&](CMenu& popup) {
            seen = Inspect(popup);
            // Zero chooses no command, so the table is the same for the next case.
            return 0u;
        });
        // The right click itself selects the column under it; the move items depend on that
        // selection.
        EXPECT_EQ(Window().GetSelectedColumn(), c.column);
        EXPECT_EQ(seen.bMoveLeft, c.left);
        EXPECT_EQ(seen.bMoveRight, c.right);
        // A visible column has the id that hides it, 1244 plus its index, so the three columns
        // give 1244, 1245 and 1246.
        EXPECT_EQ(seen.ids, (std::vector<UINT>{1244, 1245, 1246}));
        EXPECT_EQ(seen.labels, (std::vector<std::u16string>{u"Pressure", u"Quantity Adsorbed", u"Time"}));
        EXPECT_EQ(seen.checked, (std::vector<bool>{true, true, true}));
        EXPECT_EQ(seen.positionsEnabled, (std::vector<bool>(7, true)));
    }

    // A hidden column is listed unchecked with the id that shows it; without
    // headings and title the column items, the list, the heading font and
    // the title are greyed.
    m_table.GetInfo(2)->SetVisible(false);
    // With this flag off the table has no heading band, and with flag 3 off it has no title.
    m_table.SetDisplayFlag0(false);
    m_table.SetDisplayFlag3(false);
    SMenuSeen seen;
    platform::test::OnNextPopupMenu([&](CMenu& popup) {
        seen = Inspect(popup);
        return 0u;
    });
    RightClick(Window(), CPoint(10, 5));
    EXPECT_EQ(platform::test::PendingPopupMenuAnswers(), 0);
    // Column 2 had 1246 while visible. Hidden, it gets the show id, 1345 + 2 = 1347.
    EXPECT_EQ(seen.ids, (std::vector<UINT>{1244, 1245, 1347}));
    EXPECT_EQ(seen.checked, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(seen.positionsEnabled, (std::vector<bool>(7, false)));
}

TEST_F(ReportTableMenuTest, MenuLabelsCutUnitsJoinLinesAndKeepAmpersands)
{
    // The label ends before the opening parenthesis, and the space in front of it goes too.
    EXPECT_EQ(CReportTableWin::ColumnMenuLabel(CStr(u"Pressure (mmHg)")), u"Pressure");
    EXPECT_EQ(CReportTableWin::ColumnMenuLabel(CStr(u"Quantity\nAdsorbed (cm\u00B3/g STP)")), u"Quantity Adsorbed");
    EXPECT_EQ(CReportTableWin::ColumnMenuLabel(CStr(u"Pore\bWidth")), u"Pore Width");
    // In menu text a single ampersand marks the next letter as the access key; two of them show
    // one.
    EXPECT_EQ(CReportTableWin::ColumnMenuLabel(CStr(u"P & Po")), u"P && Po");
    // A heading that is only a unit has nothing in front of the parenthesis, so its label is
    // empty.
    EXPECT_EQ(CReportTableWin::ColumnMenuLabel(CStr(u"(mmHg)")), u"");
}

TEST_F(ReportTableMenuTest, MoveLeftSwapsWithTheColumnBeforeAndTheSelectionKeepsItsIndex)
{
    ClickColumn(1, [](CMenu&) { return UINT{CReportTableWin::kCmdMoveLeft}; });
    EXPECT_EQ(Headings(), (std::vector<std::u16string>{u"Quantity\nAdsorbed", u"Pressure (mmHg)", u"Time"}));
    // Index 1 now holds Pressure, the column that changed places with the moved one. The next
    // command therefore acts on Pressure and takes it to the end.
    EXPECT_EQ(Window().GetSelectedColumn(), 1);
    // The stored position is renumbered along with the swap, so it still equals the column's
    // index.
    EXPECT_EQ(m_table.GetInfo(0)->m_nPosition, 0);

    ClickColumn(1, [](CMenu&) { return UINT{CReportTableWin::kCmdMoveRight}; });
    EXPECT_EQ(Headings(), (std::vector<std::u16string>{u"Quantity\nAdsorbed", u"Time", u"Pressure (mmHg)"}));
    // Move right on the last column is greyed: nothing moves.
    ClickColumn(2, [](CMenu&) { return UINT{CReportTableWin::kCmdMoveRight}; });
    EXPECT_EQ(Headings(), (std::vector<std::u16string>{u"Quantity\nAdsorbed", u"Time", u"Pressure (mmHg)"}));
    // And the command itself does nothing there either.
    EXPECT_TRUE(Window().RunCommand(CReportTableWin::kCmdMoveRight));
    // RunCommand returned true although nothing moved: the result says that the command is known,
    // not that it changed the table.
    EXPECT_EQ(Headings(), (std::vector<std::u16string>{u"Quantity\nAdsorbed", u"Time", u"Pressure (mmHg)"}));
}

TEST_F(ReportTableMenuTest, HidingAColumnMovesTheSelectionToTheNextVisibleColumn)
{
    ClickColumn(0, [](CMenu&) { return UINT{CReportTableWin::kCmdHideColumn + 0}; });
    EXPECT_FALSE(m_table.GetInfo(0)->IsVisible());
    // Column 0 was selected and is now hidden, so the selection goes on to column 1, the next one
    // still shown.
    EXPECT_EQ(Window().GetSelectedColumn(), 1);

    ClickColumn(1, [](CMenu&) { return UINT{CReportTableWin::kCmdHideColumn + 1}; });
    EXPECT_FALSE(m_table.GetInfo(1)->IsVisible());
    EXPECT_EQ(Window().GetSelectedColumn(), 2);

    // The last visible column cannot be chosen by a click on a hidden one,
    // but the menu shows the hidden ones: show column 0 again.
    ClickColumn(2, [](CMenu&) { return UINT{CReportTableWin::kCmdShowColumn + 0}; });
    EXPECT_TRUE(m_table.GetInfo(0)->IsVisible());
    EXPECT_FALSE(m_table.GetInfo(1)->IsVisible());
    // Ids that name no column change nothing.
    EXPECT_TRUE(Window().RunCommand(CReportTableWin::kCmdShowColumn + 3) == false);
    // The table has columns 0 to 2, so show base + 3 names none and RunCommand returns false.
    EXPECT_FALSE(m_table.GetInfo(1)->IsVisible());
}

TEST_F(ReportTableMenuTest, TheVisibilityListStopsAtColumn100)
{
    // Indexes 3 to 102 add 100 columns to the three from SetUp. The headings repeat C0 to C9, so
    // only the ids tell the columns apart.
    for (int i = 3; i < 103; ++i)
        AddColumn(m_table, u"C" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)), m_columns.Numbers({1.0}), 10);
    ASSERT_EQ(m_table.GetInfoCount(), 103u);
    // The columns run beyond the window: the menu comes with Shift+F9.
    SMenuSeen seen;
    // The key goes to the window with the focus, so the focus is set and its events are handled
    // before the key is pressed.
    Window().SetFocus();
    platform::PumpMessages();
    platform::test::OnNextPopupMenu([&](CMenu& popup) {
        seen = Inspect(popup);
        return 0u;
    });
    // The function keys have consecutive codes, so VK_F1 + 8 is F9.
    platform::test::PressKey(&Window(), VK_F1 + 8, platform::test::MK_SHIFT_KEY);
    platform::PumpMessages();
    // The hide ids run from 1244 to 1344, which is room for columns 0 to 100. Columns 101 and 102
    // are in the table but not in the list.
    ASSERT_EQ(seen.ids.size(), 101u);
    EXPECT_EQ(seen.ids.back(), 1344u);
    // 1345 shows column 0: it never hides column 101.
    EXPECT_TRUE(Window().RunCommand(CReportTableWin::kCmdHideColumn + 100));
    EXPECT_FALSE(m_table.GetInfo(100)->IsVisible());
    EXPECT_TRUE(Window().RunCommand(CReportTableWin::kCmdShowColumn));
    EXPECT_TRUE(m_table.GetInfo(0)->IsVisible());
    // Hide base + 101 would also be 1345. That column 101 is still visible shows that the id was
    // read as a show command.
    EXPECT_TRUE(m_table.GetInfo(101)->IsVisible());
    // The show ids stop at the same column: 1345 + 101 names column 101, which the table has, and
    // is still refused.
    EXPECT_FALSE(Window().RunCommand(CReportTableWin::kCmdShowColumn + 101));
}

TEST_F(ReportTableMenuTest, WidthDialogStoresHundredthsOnlyForResizableColumns)
{
    // Set inside the handler, because the checks in there prove nothing if the dialog never opens.
    bool bShown = false;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        bShown = true;
        // The column's 150 hundredths are shown as 1.5.
        EXPECT_EQ(dlg.GetDlgItemText(CRSColumnResizeDlg::IDC_WIDTH), u"1.5");
        Screenshot(&dlg, "report-table-width-dialog.png");
        platform::test::TypeText(&dlg, CRSColumnResizeDlg::IDC_WIDTH, u"1.259");
        platform::test::ClickControl(&dlg, IDOK);
    });
    ClickColumn(1, [](CMenu&) { return UINT{CReportTableWin::kCmdColumnWidth}; });
    EXPECT_TRUE(bShown);
    // The typed 1.259 is 125.9 hundredths and is cut to 125, not rounded to 126.
    EXPECT_EQ(m_table.GetInfo(1)->m_nColumnWidth, 125);
    // At 96 pixels to the inch, 125 * 96 / 100 = 120.
    EXPECT_EQ(Window().SlotWidth(*m_table.GetInfo(1)), 120);

    // Not a number: the dialog says so and stays open.
    platform::test::AnswerNextMessageBoxes({IDOK});
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        platform::test::TypeText(&dlg, CRSColumnResizeDlg::IDC_WIDTH, u"wide");
        platform::test::ClickControl(&dlg, IDOK);
        // The box was answered with OK, but the dialog is still open and the input can be
        // corrected.
        EXPECT_TRUE(dlg.IsWindowVisible());
        // This does read as a number but is far too large for a width, and it is turned down with
        // a message box as well. The answer to that box must be waiting before the click.
        platform::test::TypeText(&dlg, CRSColumnResizeDlg::IDC_WIDTH, u"1e300");
        platform::test::AnswerNextMessageBoxes({IDOK});
        platform::test::ClickControl(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsWindowVisible());
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    // EditColumnWidth returns the button that closed the dialog. Cancel after two refused inputs
    // leaves the width at 125.
    EXPECT_EQ(Window().EditColumnWidth(1), IDCANCEL);
    ASSERT_GE(platform::test::ShownMessageBoxes().size(), 2u);
    // The last two boxes belong to this dialog, so size() - 2 is the one for "wide". Counting from
    // the end keeps the check independent of boxes shown earlier.
    EXPECT_EQ(platform::test::ShownMessageBoxes()[platform::test::ShownMessageBoxes().size() - 2].text,
              u"Please enter a number.");
    EXPECT_EQ(m_table.GetInfo(1)->m_nColumnWidth, 125);

    // A column without the resizable flag keeps its width.
    m_table.GetInfo(0)->m_nFlags &= static_cast<std::uint8_t>(~0x08u);
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        platform::test::TypeText(&dlg, CRSColumnResizeDlg::IDC_WIDTH, u"3");
        platform::test::ClickControl(&dlg, IDOK);
    });
    // OK is returned all the same: the dialog takes the 3, but the width stays 150 and does not
    // become 300.
    EXPECT_EQ(Window().EditColumnWidth(0), IDOK);
    EXPECT_EQ(m_table.GetInfo(0)->m_nColumnWidth, 150);
}

TEST_F(ReportTableMenuTest, HeadingAndTitleDialogsReachTheTable)
{
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CRSColumnNameDlg::IDC_HEADING), u"Time");
        platform::test::TypeText(&dlg, CRSColumnNameDlg::IDC_HEADING, u"Elapsed Time (min)");
        Screenshot(&dlg, "report-table-heading-dialog.png");
        platform::test::ClickControl(&dlg, IDOK);
    });
    ClickColumn(2, [](CMenu&) { return UINT{CReportTableWin::kCmdColumnName}; });
    // The table stores the heading with its unit; the unit is cut only for the menu label.
    EXPECT_EQ(m_table.GetInfo(2)->m_strHeading, CStr(u"Elapsed Time (min)"));

    // Copied out in the handler, so that it can be compared after the dialog has closed.
    ReportFont chosen;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(CRSTableTitleDlg::IDC_TEXT), u"Isotherm Tabular Report");
        platform::test::TypeText(&dlg, CRSTableTitleDlg::IDC_TEXT, u"Isotherm Linear Report");
        // The font button edits the dialog's own copy of the title font.
        platform::test::OnNextModalDialog([](CDialog& font) {
            platform::test::ClickControl(&font, 1533); // stop following the default font
            platform::test::ClickControl(&font, IDOK);
        });
        platform::test::ClickControl(&dlg, CRSTableTitleDlg::IDC_FONT);
        // The cast holds because kCmdTitle opens a CRSTableTitleDlg. The font is read after the
        // inner dialog has closed with OK, so it already has the changed setting.
        chosen = static_cast<CRSTableTitleDlg&>(dlg).m_font;
        Screenshot(&dlg, "report-table-title-dialog.png");
        platform::test::ClickControl(&dlg, IDOK);
    });
    ClickColumn(0, [](CMenu&) { return UINT{CReportTableWin::kCmdTitle}; });
    EXPECT_EQ(m_table.GetTitle(), CStr(u"Isotherm Linear Report"));
    EXPECT_TRUE(m_table.HasTitle());
    // The changed font reaches the table only through OK of the title dialog, together with the
    // new text.
    EXPECT_FALSE(m_table.GetTitleFont().GetUseDefault());
    EXPECT_EQ(m_table.GetTitleFont().GetUseDefault(), chosen.GetUseDefault());

    // Cancel changes nothing.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        platform::test::TypeText(&dlg, CRSTableTitleDlg::IDC_TEXT, u"Other");
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    EXPECT_EQ(Window().EditTitle(), IDCANCEL);
    EXPECT_EQ(m_table.GetTitle(), CStr(u"Isotherm Linear Report"));
}

TEST_F(ReportTableMenuTest, FontCommandsReplaceTheCellAndHeadingFonts)
{
    // Both ids are written as UINT so that the list has a single element type.
    for (UINT command : {UINT{CReportTableWin::kCmdDataFont}, UINT{CReportTableWin::kCmdHeadingFont}}) {
        SCOPED_TRACE(command);
        platform::test::OnNextModalDialog([](CDialog& dlg) {
            platform::test::ClickControl(&dlg, 1533);
            platform::test::ClickControl(&dlg, 1041); // underline
            platform::test::ClickControl(&dlg, IDOK);
        });
        ClickColumn(0, [command](CMenu&) { return command; });
        // The font is fetched after the click, since the command replaces it. Each round looks
        // only at the font its own command changes.
        const ReportFont& font =
            command == CReportTableWin::kCmdDataFont ? m_table.GetDataFont() : m_table.GetHeadingFont();
        EXPECT_FALSE(font.GetUseDefault());
        EXPECT_TRUE(font.GetOwn().style & RF_UNDERLINE);
    }
}

TEST_F(ReportTableMenuTest, CopyPutsTheTableTextOnTheClipboardWithoutATerminatingZero)
{
    CWideTextStream expected;
    // The expected text comes from the window's own text output, so this test checks the copying
    // and not the layout.
    Window().WriteText(expected);
    ASSERT_FALSE(expected.GetText().empty());
    // Other text is put there first, so a copy that did nothing could not pass.
    platform::SetClipboardText(u"before");
    ClickColumn(0, [](CMenu&) { return UINT{CReportTableWin::kCmdCopy}; });
    const std::u16string copied = platform::GetClipboardText();
    EXPECT_EQ(copied, expected.GetText());
    EXPECT_NE(copied.back(), u'\0');
    EXPECT_NE(copied.find(u"Isotherm Tabular Report"), std::u16string::npos);
    // The title shows that the copy starts with the top of the table, and this cell of the second
    // row that the data follow.
    EXPECT_NE(copied.find(u"20.25"), std::u16string::npos);
}

TEST_F(ReportTableMenuTest, WithRestylingOffNoMenuAppears)
{
    // Set before the first call of Window(), so the window is created with restyling already off.
    m_table.SetReportItemBit3(false);
    platform::test::OnNextPopupMenu([](CMenu&) { return 0u; });
    RightClick(Window(), CPoint(40, 30));
    platform::test::PressKey(&Window(), VK_F1 + 8, platform::test::MK_SHIFT_KEY);
    platform::PumpMessages();
    // Neither the click nor the key used the answer. It stays in place for the key press below,
    // which takes it, so TearDown finds none left.
    EXPECT_EQ(platform::test::PendingPopupMenuAnswers(), 1);

    // Restyling on: Shift+F9 shows the menu, at the window's corner.
    m_table.SetReportItemBit3(true);
    Window().SetFocus();
    platform::PumpMessages();
    platform::test::PressKey(&Window(), VK_F1 + 8, platform::test::MK_SHIFT_KEY);
    platform::PumpMessages();
    EXPECT_EQ(platform::test::PendingPopupMenuAnswers(), 0);
}

} // namespace
