// The grid control: its cells with and without a window, rows inserted and
// deleted around the focus cell, Tab order, the drawing switch, in-place
// editing with the validation call-back, check-box and drop-down cells, and
// the selection notification to the parent.
#include "UiTest.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <string>
#include <vector>

#include "platform/ui/GridCtrl.h"
#include "platform/ui/WinImpl.h"

namespace {

// A grid that records its call-backs and can refuse texts.
class CRecordingGrid : public CGridCtrl {
public:
    // The text is recorded before the decision, so refused texts appear in `validated` too.
    // Anything but "bad" is left to the base class to judge.
    BOOL ValidateEdit(int nRow, int nCol, const std::u16string& strText) override
    {
        validated.push_back(strText);
        (void)nRow;
        (void)nCol;
        return strText == u"bad" ? FALSE : CGridCtrl::ValidateEdit(nRow, nCol, strText);
    }
    void OnEndEditCell(int nRow, int nCol, const std::u16string& strText) override
    {
        ended.push_back({nRow, nCol});
        CGridCtrl::OnEndEditCell(nRow, nCol, strText);
    }
    std::vector<std::u16string> validated;
    std::vector<CCellID> ended;
};

// A parent that records the grid's notifications.
class CGridParent : public CWnd {
public:
    // lParam is viewed as a grid notification, but the row and column are read only once the code
    // is known to be LVN_ITEMCHANGED. Other codes are answered with TRUE and leave no record.
    BOOL OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* /*pResult*/) override
    {
        const auto* pNotify = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        if (pNotify->hdr.code == LVN_ITEMCHANGED)
            moves.push_back({pNotify->iRow, pNotify->iColumn});
        return TRUE;
    }
    std::vector<CCellID> moves;
};

class GridCtrlTest : public UiTest {
protected:
    // The counts include one fixed row and one fixed column. Each text names its original place, a
    // letter for the row and a digit for the column, so (2, 1) holds "c1" and a shifted cell can
    // be recognised later. The digit scheme suits up to ten columns.
    void Build(CGridCtrl& grid, int nRows, int nCols)
    {
        grid.SetColumnCount(nCols);
        grid.SetFixedColumnCount(1);
        grid.SetRowCount(nRows);
        grid.SetFixedRowCount(1);
        for (int r = 0; r < nRows; ++r)
            for (int c = 0; c < nCols; ++c)
                grid.SetItemText(r, c, std::u16string(1, static_cast<char16_t>(u'a' + r)) +
                                           std::u16string(1, static_cast<char16_t>(u'0' + c)));
    }
    // The parent window has to exist before the grid is created in it, and pumping the messages
    // lets both settle before a test touches the view. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void Show(CGridParent& parent, CGridCtrl& grid)
    {
        parent.CreateEx(0, nullptr, u"Grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        ASSERT_TRUE(grid.Create(CRect(0, 0, 380, 280), &parent, 77));
        platform::PumpMessages();
    }
    // The grid must have its window already, since the handle is dereferenced. The cast gives null
    // if the widget is not a table view.
    QTableView* View(CGridCtrl& grid) { return qobject_cast<QTableView*>(grid.GetSafeHwnd()->widget.data()); }
};

TEST_F(GridCtrlTest, CellsLiveWithoutAWindow)
{
    CGridCtrl grid;
    Build(grid, 4, 3);
    EXPECT_EQ(grid.GetItemText(2, 1), u"c1");
    EXPECT_TRUE(grid.GetItemState(0, 1) & GVIS_FIXED);
    EXPECT_FALSE(grid.GetItemState(1, 1) & GVIS_FIXED);
    // Rows run from 0 to 3, so index 4, equal to the count, is already outside.
    EXPECT_EQ(grid.GetCell(4, 0), nullptr);
    EXPECT_FALSE(grid.SetItemText(9, 9, u"x"));

    auto* pCell = new CGridCellCheck;
    // The grid keeps this very object and links it back to itself. The test does not delete it,
    // unlike the refused cell below, which lives on the stack.
    EXPECT_TRUE(grid.SetCell(1, 1, pCell));
    EXPECT_EQ(grid.GetCell(1, 1), pCell);
    EXPECT_EQ(pCell->GetGrid(), &grid);
    CGridCellCombo outside;
    EXPECT_FALSE(grid.SetCell(7, 1, &outside));   // stays the caller's

    EXPECT_EQ(grid.InsertRow(u"new", 2), 2);
    // The text given to InsertRow lands in column 0, and the former row 2 moves to 3 with its
    // "c1".
    EXPECT_EQ(grid.GetItemText(2, 0), u"new");
    EXPECT_EQ(grid.GetItemText(3, 1), u"c1");
    EXPECT_EQ(grid.InsertRow(u"head", 0), -1);   // never among the fixed rows
    // Without an index the row is appended: four rows plus the one inserted make five, so the new
    // index is 5. Deleting row 2 then leaves five rows, as the fixed row 0 is refused.
    EXPECT_EQ(grid.InsertRow(u"end"), 5);
    EXPECT_TRUE(grid.DeleteRow(2));
    EXPECT_FALSE(grid.DeleteRow(0));
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_TRUE(grid.DeleteColumn(2));
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_TRUE(grid.DeleteNonFixedRows());
    EXPECT_EQ(grid.GetRowCount(), 1);
}

TEST_F(GridCtrlTest, TheFocusCellFollowsInsertedAndDeletedRows)
{
    CGridCtrl grid;
    Build(grid, 5, 3);
    grid.SetFocusCell(3, 2);
    // A row inserted above the focus cell moves it from row 3 to 4, and deleting row 2 brings it
    // back to 3. Deleting row 3 itself removes the cell, so the focus becomes invalid instead of
    // passing to a neighbour.
    grid.InsertRow(u"", 1);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 2));
    grid.DeleteRow(2);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));
    grid.DeleteRow(3);
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    grid.SetFocusCell(0, 1);   // a heading is never the focus cell
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
}

TEST_F(GridCtrlTest, TabOrderRunsRowByRowAndEndsAfterTheLastCell)
{
    CGridCtrl grid;
    Build(grid, 3, 3);
    // An invalid cell as the starting point means the first cell that is not fixed. The second
    // argument reverses the direction; at either end the result is invalid and does not wrap
    // round.
    EXPECT_EQ(grid.NextTabCellOf(CCellID(), false), CCellID(1, 1));
    EXPECT_EQ(grid.NextTabCellOf(CCellID(1, 1), false), CCellID(1, 2));
    EXPECT_EQ(grid.NextTabCellOf(CCellID(1, 2), false), CCellID(2, 1));
    EXPECT_FALSE(grid.NextTabCellOf(CCellID(2, 2), false).IsValid());
    EXPECT_EQ(grid.NextTabCellOf(CCellID(2, 1), true), CCellID(1, 2));
    EXPECT_FALSE(grid.NextTabCellOf(CCellID(1, 1), true).IsValid());
}

TEST_F(GridCtrlTest, DrawingOffNestsAndShowsEverythingWhenOn)
{
    CGridParent parent;
    CGridCtrl grid;
    Show(parent, grid);
    Build(grid, 3, 3);
    QTableView* pView = View(grid);
    ASSERT_NE(pView, nullptr);
    grid.SetRedraw(FALSE);
    grid.SetRedraw(FALSE);
    EXPECT_FALSE(pView->updatesEnabled());
    grid.GetCell(1, 1)->SetText(u"changed");
    grid.SetItemText(2, 2, u"also");
    // The calls are counted: after two switches off, the first switch on still leaves the view
    // frozen, and only the second lets it draw.
    grid.SetRedraw(TRUE);
    EXPECT_FALSE(pView->updatesEnabled());
    grid.SetRedraw(TRUE);
    EXPECT_TRUE(pView->updatesEnabled());
    // The view's model leaves out the fixed row and column, so its (0, 0) is grid cell (1, 1).
    // Those fixed cells supply the headers: horizontal section 0 is grid cell (0, 1), and vertical
    // section 1 is (2, 0).
    EXPECT_EQ(pView->model()->index(0, 0).data().toString(), QString("changed"));
    EXPECT_EQ(pView->model()->headerData(0, Qt::Horizontal).toString(), QString("a1"));
    EXPECT_EQ(pView->model()->headerData(1, Qt::Vertical).toString(), QString("c0"));
    grid.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(GridCtrlTest, AnInPlaceEditEndsWithTheValidationCallBack)
{
    CGridParent parent;
    CRecordingGrid grid;
    Show(parent, grid);
    Build(grid, 3, 3);
    // The limit has to be set before the edit starts, as the editor is expected to cut the typing
    // off at four characters.
    grid.GetCell(1, 1)->SetTextLimit(4);
    ASSERT_TRUE(grid.EditCell(1, 1));
    auto* pEdit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(pEdit, nullptr);
    // Selecting everything makes the typing replace the old "b1"; otherwise those two characters
    // could use up half of the limit.
    pEdit->selectAll();
    QTest::keyClicks(pEdit, "123456");
    EXPECT_EQ(pEdit->text(), QString("1234"));   // the cell's text limit
    QTest::keyClick(pEdit, Qt::Key_Return);
    // The messages are pumped before checking, so that any queued work of closing the editor is
    // done.
    platform::PumpMessages();
    EXPECT_FALSE(grid.IsEditing());
    ASSERT_EQ(grid.validated.size(), 1u);
    EXPECT_EQ(grid.validated[0], u"1234");
    EXPECT_EQ(grid.GetItemText(1, 1), u"1234");
    ASSERT_EQ(grid.ended.size(), 1u);
    EXPECT_EQ(grid.ended[0], CCellID(1, 1));

    // Escape ends an edit without a text.
    ASSERT_TRUE(grid.EditCell(2, 2));
    QTest::keyClicks(QApplication::focusWidget(), "zz");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    platform::PumpMessages();
    // The count is still 1 from the first edit, so the cancelled text never reached validation,
    // and the cell keeps "c2".
    EXPECT_EQ(grid.validated.size(), 1u);
    EXPECT_EQ(grid.GetItemText(2, 2), u"c2");

    // Read-only cells and a read-only grid open no editor.
    grid.SetItemState(2, 1, GVIS_READONLY);
    EXPECT_FALSE(grid.EditCell(2, 1));
    grid.SetEditable(false);
    // Cell (1, 2) is not read-only itself, so this refusal comes from the switch for the whole
    // grid.
    EXPECT_FALSE(grid.EditCell(1, 2));
    grid.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(GridCtrlTest, CheckAndDropDownCells)
{
    CGridParent parent;
    CRecordingGrid grid;
    Show(parent, grid);
    Build(grid, 3, 3);
    auto* pCheck = new CGridCellCheck;
    grid.SetCell(1, 1, pCheck);
    auto* pCombo = new CGridCellCombo;
    pCombo->SetOptions({u"Nitrogen", u"Argon"});
    grid.SetCell(1, 2, pCombo);
    grid.SetFocus();
    // The space key acts on the focus cell, so the check box must have the focus before the keys
    // are sent to the view.
    grid.SetFocusCell(1, 1);
    platform::PumpMessages();
    QTableView* pView = View(grid);
    QTest::keyClick(pView, Qt::Key_Space);
    EXPECT_TRUE(pCheck->GetCheck());
    QTest::keyClick(pView, Qt::Key_Space);
    EXPECT_FALSE(pCheck->GetCheck());

    ASSERT_TRUE(grid.EditCell(1, 2));
    auto* pBox = qobject_cast<QComboBox*>(QApplication::focusWidget());
    // The keyboard focus may lie on a child inside the drop-down box, in which case the box is its
    // parent.
    if (!pBox && QApplication::focusWidget())
        pBox = qobject_cast<QComboBox*>(QApplication::focusWidget()->parentWidget());
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->count(), 2);
    // Indexes start at 0, so 1 picks "Argon". Return then ends the edit and the choice becomes the
    // cell's text.
    pBox->setCurrentIndex(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    platform::PumpMessages();
    EXPECT_EQ(grid.GetItemText(1, 2), u"Argon");
    grid.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(GridCtrlTest, TheUsersMovesReachTheParentAndTheProgramsDoNot)
{
    CGridParent parent;
    CGridCtrl grid;
    Show(parent, grid);
    Build(grid, 4, 3);
    grid.SetFocus();
    grid.SetFocusCell(1, 1);
    platform::PumpMessages();
    // Setting the focus cell from code must stay silent even after the messages are pumped, so the
    // list starts empty for the key presses below.
    EXPECT_TRUE(parent.moves.empty());
    QTableView* pView = View(grid);
    QTest::keyClick(pView, Qt::Key_Down);
    platform::PumpMessages();
    ASSERT_EQ(parent.moves.size(), 1u);
    EXPECT_EQ(parent.moves[0], CCellID(2, 1));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
    QTest::keyClick(pView, Qt::Key_Tab);
    platform::PumpMessages();
    // Down went from (1, 1) to (2, 1) and Tab goes on to (2, 2). Checking the size each time shows
    // that one key press gives exactly one notification.
    ASSERT_EQ(parent.moves.size(), 2u);
    EXPECT_EQ(parent.moves[1], CCellID(2, 2));
    grid.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
