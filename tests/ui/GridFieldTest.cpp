// The grid field and its sub-editor on the table form: growing, inserting
// and deleting rows within the limits, the row buttons, edits that the cell
// or the table editor refuses (red cell, corner "X", the view's error), Tab
// through the cells, units changes; numeric columns and cells.
#include "GridFormTest.h"

#include <cmath>
#include <QHeaderView>
#include <QTableView>

#include "core/Logger.h"
#include "core/UnitTables.h"
#include "support/LogUIDouble.h"
#include "support/TestSupport.h"
#include "ui/ZVFormView.h"

using namespace fieldtest;
using namespace gridtest;

namespace {

// Exercises a grid field and its table editor on a form view, through buttons, typed keys and
// clicks, and then numeric columns and cells on a grid without a window. The editor counts data
// rows and columns from 0, while the grid's indices include the heading row and the row-number
// column: editor cell (1, 0) is grid cell (2, 1). An edit has to satisfy both the cell and the
// editor before it reaches the editor's stored record; a refused one marks the cell and puts the
// field in error. The active units are shared state, so both fixtures reset them around each test.
class GridFieldTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        CBaseUnits::Instance().ResetToDefaults();
    }
    void TearDown() override
    {
        FieldsTest::TearDown();
        // A test may end with kPa active; without this reset the setting would leak into tests
        // that do not use this fixture.
        CBaseUnits::Instance().ResetToDefaults();
    }

    // The form with a table of nRows rows and its four buttons, attached.
    void Open(int nRows, int nMaxRows = 0, int nMinRows = 0)
    {
        m_pView = new CGridFormView(Top());
        m_pView->MoveWindow(0, 0, 620, 420, TRUE);
        m_pEditor = new CTestTableEditor(m_pView, nRows);
        // The default 0 sets no maximum: tests that open the form without one can add rows freely.
        m_pEditor->SetMaxRows(nMaxRows);
        m_pEditor->SetMinRows(nMinRows);
        m_pInsert = new CZVButtonField(IDC_INSERT);
        m_pDelete = new CZVButtonField(IDC_DELETE);
        m_pClear = new CZVButtonField(IDC_CLEAR);
        m_pAppend = new CZVButtonField(IDC_APPEND);
        m_pEditor->AttachButtons(m_pInsert, m_pDelete, m_pClear, m_pAppend);
        // A failed ASSERT here returns from Open only, not from the test that called it.
        ASSERT_TRUE(m_pView->AttachFields());
        m_pGrid = m_pEditor->GetGridField();
        platform::PumpMessages();
        // Drops any mark left by setting up, so that a later IsModified answers for the test's own
        // actions.
        m_pView->SetModified(false);
    }

    // Calls the handler directly instead of sending a mouse event, so it is reached even when the
    // button is disabled. The limit tests depend on this to show that the row limits hold without
    // the disabled state.
    void Click(CZVButtonField* pButton) { pButton->OnClicked(); }
    bool Enabled(CZVButtonField* pButton) { return pButton->IsWindowEnabled() != FALSE; }
    COLORREF Back(int nRow, int nCol) { return m_pGrid->GetItemBkColour(nRow, nCol); }
    std::u16string Text(int nRow, int nCol) { return m_pGrid->GetItemText(nRow, nCol); }
    CZVNumericGridCell<double>* Numeric(int nRow, int nCol)
    {
        // Null when the cell is missing or is not a numeric cell of doubles; one test uses that to
        // see that a cell was replaced by a plain one.
        return dynamic_cast<CZVNumericGridCell<double>*>(m_pGrid->GetCell(nRow, nCol));
    }

    // Focuses the cell and types the text and Enter as the user would.
    void Edit(int nRow, int nCol, const std::string& text)
    {
        m_pGrid->SetFocus();
        // The focus change has to be handled before the cell is chosen and the text typed, because
        // the keys go to whatever widget holds the focus.
        platform::PumpMessages();
        m_pGrid->SetFocusCellEx(nRow, nCol);
        TypeIntoFocus(text);
        PressIntoFocus(Qt::Key_Return);
    }

    CGridFormView* m_pView = nullptr;
    CTestTableEditor* m_pEditor = nullptr;
    CZVGridField* m_pGrid = nullptr;
    CZVButtonField* m_pInsert = nullptr;
    CZVButtonField* m_pDelete = nullptr;
    CZVButtonField* m_pClear = nullptr;
    CZVButtonField* m_pAppend = nullptr;
};

TEST_F(GridFieldTest, SetUpGivesHeadingsRowNumbersAndFormattedCells)
{
    Open(3);
    EXPECT_EQ(m_pGrid->GetFixedRowCount(), 1);
    EXPECT_EQ(m_pGrid->GetFixedColumnCount(), 1);
    // Three data rows and the heading row make 4; two data columns and the row numbers make 3.
    EXPECT_EQ(m_pGrid->GetRowCount(), 4);
    EXPECT_EQ(m_pGrid->GetColumnCount(), 3);
    EXPECT_EQ(Text(1, 0), u"   1");
    EXPECT_EQ(Text(3, 0), u"   3");
    EXPECT_EQ(m_pGrid->GetItemFormat(0, 1), 0x2011u);
    EXPECT_EQ(m_pGrid->GetItemFormat(1, 1), 0x826u);
    EXPECT_EQ(Text(0, 1), u"Pressure (mmHg)");
    EXPECT_EQ(Text(2, 1), u"200.000");
    // The numeric column's information carries a value object over its
    // formatter; the row numbers have no information.
    ASSERT_NE(m_pGrid->GetColumnValue(1), nullptr);
    EXPECT_EQ(m_pGrid->GetColumnValue(1)->GetFormatter(), m_pGrid->GetColumnFormatter(1));
    EXPECT_EQ(m_pGrid->GetColumnValue(0), nullptr);
    EXPECT_EQ(m_pGrid->GetColumnValue(7), nullptr);
    EXPECT_EQ(Text(0, 0), u"");
    // Widths in letters of the dialog font.
    const int nX = m_pEditor->GetCharWidth();
    EXPECT_GT(nX, 0);
    EXPECT_EQ(m_pGrid->GetColumnWidth(1), 14 * nX);
    EXPECT_EQ(m_pGrid->GetColumnWidth(0), 5 * nX);
}

TEST_F(GridFieldTest, TextCellsGrowTheGridToTheirRow)
{
    Open(4);   // five grid rows
    ASSERT_EQ(m_pGrid->GetRowCount(), 5);
    // These are grid indices, not data indices: row 7 needs eight rows, so the grid grows from 5
    // to 8.
    EXPECT_TRUE(m_pGrid->SetTextCell(7, 1, CStr(u"a")));
    EXPECT_EQ(m_pGrid->GetRowCount(), 8);
    EXPECT_EQ(Text(7, 1), u"a");
    // Back to rows 0 to 4, so that row 5 in the next call is exactly the one after the last.
    m_pGrid->SetRowCount(5);
    EXPECT_TRUE(m_pGrid->SetComboCell(5, 2, CStr(u"b")));
    EXPECT_EQ(m_pGrid->GetRowCount(), 6);
    EXPECT_NE(dynamic_cast<CZVGridCellCombo*>(m_pGrid->GetCell(5, 2)), nullptr);
    // Only rows grow on demand; a column outside the grid is refused and the row count stays as it
    // was.
    EXPECT_FALSE(m_pGrid->SetTextCell(2, 9, CStr(u"c")));   // no such column
    EXPECT_EQ(m_pGrid->GetRowCount(), 6);
}

TEST_F(GridFieldTest, InsertRowAnswersWhetherItInserted)
{
    Open(3);
    EXPECT_TRUE(m_pEditor->InsertRow(0));
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 4);
    EXPECT_EQ(Text(1, 1), u"");   // the new empty row came first
    EXPECT_EQ(Text(2, 1), u"100.000");
    // With four data rows, 9 is past the end. Indices out of range are refused, not moved to the
    // nearest row.
    EXPECT_FALSE(m_pEditor->InsertRow(9));
    EXPECT_FALSE(m_pEditor->InsertRow(-1));
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 4);
    EXPECT_TRUE(m_pEditor->AppendRow());
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 5);
}

TEST_F(GridFieldTest, TheMaximumBoundsAddingAndDisablesTheAddButtons)
{
    Open(98, 100);
    // 98 and 5 would make 103: the editor adds the two rows that still fit instead of refusing the
    // whole request.
    m_pEditor->AddRows(5);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 100);
    EXPECT_EQ(Text(100, 0), u" 100");
    m_pEditor->AddRows(1);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 100);
    m_pEditor->SelectCell(3, 0);
    m_pEditor->UpdateButtons(true);
    ASSERT_FALSE(m_pView->gridEnables.empty());
    EXPECT_TRUE(m_pView->gridEnables.back());   // the view hears of it first
    EXPECT_FALSE(Enabled(m_pInsert));
    EXPECT_FALSE(Enabled(m_pAppend));
    EXPECT_TRUE(Enabled(m_pDelete));
    EXPECT_TRUE(Enabled(m_pClear));
    // Both handlers run despite the disabled buttons, so the count of 100 shows that adding checks
    // the maximum itself.
    Click(m_pAppend);
    Click(m_pInsert);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 100);
}

TEST_F(GridFieldTest, TheMinimumDisablesDelete)
{
    // Two rows with a minimum of one: the first delete is allowed, the second is not.
    Open(2, 0, 1);
    m_pEditor->SelectCell(0, 0);
    m_pEditor->UpdateButtons(true);
    EXPECT_TRUE(Enabled(m_pDelete));
    Click(m_pDelete);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 1);
    m_pEditor->UpdateButtons(true);
    EXPECT_FALSE(Enabled(m_pDelete));
    Click(m_pDelete);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 1);
}

TEST_F(GridFieldTest, InsertAndDeleteButtonsRenumberAndCommit)
{
    Open(3);
    m_pEditor->SelectCell(1, 1);
    // The new row goes in before the selected data row 1. It becomes grid row 2, the old 200.000
    // moves down to grid row 3, and the numbers run on to 4.
    Click(m_pInsert);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 4);
    EXPECT_EQ(Text(2, 1), u"");
    EXPECT_EQ(Text(3, 1), u"200.000");
    EXPECT_EQ(Text(4, 0), u"   4");
    EXPECT_TRUE(m_pView->IsModified());
    EXPECT_EQ(m_pEditor->GetFocusRow(), 1);

    // Cleared again so that the deletion has to set the mark by itself.
    m_pView->SetModified(false);
    m_pEditor->SelectCell(3, 0);   // the last row
    Click(m_pDelete);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 3);
    // Data row 3 is gone and the rows left are 0 to 2, so the focus falls back to 2.
    EXPECT_EQ(m_pEditor->GetFocusRow(), 2);   // the new last row
    EXPECT_EQ(Text(3, 0), u"   3");
    EXPECT_TRUE(m_pView->IsModified());
}

TEST_F(GridFieldTest, DeletingTheOnlyRowMarksTheViewModified)
{
    Open(1);
    m_pEditor->SelectCell(0, 0);
    // Forgets validations made while the form was set up; only those caused by the deletion would
    // count below.
    m_pEditor->validated.clear();
    ASSERT_FALSE(m_pView->IsModified());
    Click(m_pDelete);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 0);
    EXPECT_TRUE(m_pEditor->validated.empty());   // nothing validated
    EXPECT_TRUE(m_pEditor->stored.empty());
    EXPECT_TRUE(m_pView->IsModified());          // the deletion is not lost
    EXPECT_FALSE(m_pGrid->HasError());
}

TEST_F(GridFieldTest, DeletingTheOnlyRowInErrorClearsTheFieldsError)
{
    Open(1);
    // 13 is an acceptable pressure, so only the editor's own refusal can put this cell in error.
    m_pEditor->refuse = u"13";
    Edit(1, 1, "13");
    ASSERT_TRUE(m_pGrid->HasError());
    ASSERT_TRUE(m_pView->AnyEnabledFieldHasError());
    m_pEditor->SelectCell(0, 0);
    Click(m_pDelete);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 0);
    EXPECT_FALSE(m_pView->AnyEnabledFieldHasError());
    EXPECT_EQ(Text(0, 0), u"");
    // Deleting the last bad cell counts as a correction: the view is told once that the field's
    // error has gone.
    EXPECT_EQ(m_pView->errorsCleared.size(), 1u);
}

TEST_F(GridFieldTest, ClearWithoutTheUsersYesChangesNothing)
{
    Open(3);
    m_pEditor->SelectCell(0, 0);
    Click(m_pClear);   // no error-log window: the question answers No
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 3);
    // Called directly, this asks no question; the confirmation belongs to the button's path.
    m_pEditor->DeleteAllRows();
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 0);
    EXPECT_FALSE(m_pGrid->HasError());
}

TEST_F(GridFieldTest, ClearAsksAndDeletesEveryRowOnYes)
{
    Open(3);
    // The two scripted answers serve the two clicks in order: No leaves the three rows and the
    // unmodified view, Yes empties the table. The answers list being empty at the end shows that
    // both clicks really asked.
    const auto pLog = QuestionLogRecord(LOG_ANSWER_NO, {LOG_ANSWER_NO, LOG_ANSWER_YES});
    ASSERT_TRUE(AttachLogUIDouble(pLog, "gridfield.LOG"));
    m_pEditor->SelectCell(1, 0);
    Click(m_pClear);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 3);
    EXPECT_FALSE(m_pView->IsModified());
    Click(m_pClear);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 0);
    EXPECT_TRUE(m_pView->IsModified());
    EXPECT_TRUE(pLog->answers.empty());
    m_pEditor->UpdateButtons(true);
    EXPECT_FALSE(Enabled(m_pDelete));
    // The logger is shared, so the double is taken off before other tests use it.
    GetLogger()->Detach();
}

TEST_F(GridFieldTest, HeadingEditsAreAlwaysAccepted)
{
    Open(2);
    EXPECT_TRUE(m_pGrid->ValidateEdit(0, 1, u"no number at all"));
    // The heading is accepted without the editor being consulted at all.
    EXPECT_TRUE(m_pEditor->validated.empty());
}

TEST_F(GridFieldTest, ARefusedCellIsRedWithTheCornerXUntilItIsValid)
{
    Open(3);
    if (!FocusWorks())
        GTEST_FAIL() << "the headless window system gives no keyboard focus";
    Edit(2, 1, "1234567");   // above 999999 mmHg
    EXPECT_EQ(Back(2, 1), kRed);
    EXPECT_EQ(Numeric(2, 1)->GetErrorCode(), FIELD_OUT_OF_RANGE);
    EXPECT_DOUBLE_EQ(Numeric(2, 1)->GetValue(), 200.0);   // the previous value kept
    EXPECT_EQ(Text(0, 0), u"X");
    EXPECT_TRUE(m_pGrid->HasError());
    EXPECT_TRUE(m_pView->AnyEnabledFieldHasError());   // a form dialog refuses OK now
    ASSERT_EQ(m_pView->errorsSet.size(), 1u);
    EXPECT_EQ(m_pView->errorsSet[0], m_pGrid);
    EXPECT_TRUE(m_pEditor->stored.empty());

    // The table editor refuses another cell: it stays red with code 6.
    m_pEditor->refuse = u"13";
    Edit(3, 2, "13");
    EXPECT_EQ(Back(3, 2), kRed);
    EXPECT_EQ(Numeric(3, 2)->GetErrorCode(), GRID_CELL_REFUSED);
    // Still one entry: the field was already in error, and the view is told when the field's state
    // changes, not for each further bad cell.
    EXPECT_EQ(m_pView->errorsSet.size(), 1u);

    // The editor still refuses only the text 13, so 88 passes and clears this cell, while the one
    // at (2, 1) keeps the field in error.
    Edit(3, 2, "88");
    EXPECT_EQ(Back(3, 2), kWhite);
    EXPECT_EQ(Text(0, 0), u"X");   // the other cell still has its error
    EXPECT_TRUE(m_pView->errorsCleared.empty());

    Edit(2, 1, "250.5");
    EXPECT_EQ(Back(2, 1), kWhite);
    EXPECT_EQ(Text(2, 1), u"250.500");   // formatted
    EXPECT_DOUBLE_EQ(Numeric(2, 1)->GetValue(), 250.5);
    EXPECT_EQ(Text(0, 0), u"");
    EXPECT_FALSE(m_pView->AnyEnabledFieldHasError());
    EXPECT_EQ(m_pView->errorsCleared.size(), 1u);   // told once
    ASSERT_FALSE(m_pEditor->stored.empty());
    // The editor receives data indices: grid cell (2, 1) arrives as row 1, column 0, with the
    // formatted text instead of the typed 250.5.
    EXPECT_EQ(m_pEditor->stored.back().nRow, 1);
    EXPECT_EQ(m_pEditor->stored.back().nCol, 0);
    EXPECT_EQ(m_pEditor->stored.back().text, u"250.500");
    EXPECT_TRUE(m_pView->IsModified());
}

TEST_F(GridFieldTest, ARefusedTextThatBecomesValidIsHandedToTheData)
{
    Open(2);
    if (!FocusWorks())
        GTEST_FAIL() << "the headless window system gives no keyboard focus";
    m_pEditor->refuse = u"13";
    Edit(1, 1, "13");
    ASSERT_EQ(Numeric(1, 1)->GetErrorCode(), GRID_CELL_REFUSED);
    EXPECT_TRUE(m_pEditor->stored.empty());

    // Another edit while the refusal lasts leaves the refused cell as it is.
    Edit(2, 1, "300");
    EXPECT_EQ(Numeric(1, 1)->GetErrorCode(), GRID_CELL_REFUSED);
    EXPECT_EQ(Text(1, 1), u"13");
    // The single entry is the 300. The refused 13 is neither retried with success nor handed over
    // along with it.
    ASSERT_EQ(m_pEditor->stored.size(), 1u);

    // The table editor accepts the text now: the cell and the data take it.
    m_pEditor->refuse.clear();
    EXPECT_TRUE(m_pEditor->ValidateAll(-1, -1));
    EXPECT_EQ(Numeric(1, 1)->GetErrorCode(), FIELD_VALID);
    EXPECT_DOUBLE_EQ(Numeric(1, 1)->GetValue(), 13.0);
    EXPECT_EQ(Text(1, 1), u"13.000");
    // The second entry is the 13 from the earlier edit, now formatted. Becoming valid during
    // ValidateAll is enough to hand it over, without retyping.
    ASSERT_EQ(m_pEditor->stored.size(), 2u);
    EXPECT_EQ(m_pEditor->stored[1].text, u"13.000");
    EXPECT_EQ(Text(0, 0), u"");
    EXPECT_FALSE(m_pView->AnyEnabledFieldHasError());

    // Validating again hands nothing over: the values keep their precision.
    Numeric(2, 2)->SetValue(77.3504);
    EXPECT_TRUE(m_pEditor->ValidateAll(-1, -1));
    EXPECT_EQ(m_pEditor->stored.size(), 2u);
    EXPECT_DOUBLE_EQ(Numeric(2, 2)->GetValue(), 77.3504);
}

TEST_F(GridFieldTest, LettersNeverReachANumericCell)
{
    Open(1);
    if (!FocusWorks())
        GTEST_FAIL() << "the headless window system gives no keyboard focus";
    Edit(1, 1, "1a2b");
    // The letters are dropped while typing, so 1a2b arrives as 12 and is a valid value, not an
    // error.
    EXPECT_EQ(Text(1, 1), u"12.000");
}

TEST_F(GridFieldTest, TabMovesThroughTheCellsAndLeavesAfterTheLast)
{
    Open(2);
    if (!FocusWorks())
        GTEST_FAIL() << "the headless window system gives no keyboard focus";
    m_pGrid->SetFocus();
    platform::PumpMessages();
    m_pGrid->SetFocusCellEx(1, 1);
    // With two rows and two data columns, Tab goes from (1, 1) to (1, 2) and then to (2, 1),
    // passing over the row-number column.
    PressIntoFocus(Qt::Key_Tab);
    EXPECT_EQ(m_pGrid->GetFocusCell(), CCellID(1, 2));
    PressIntoFocus(Qt::Key_Tab);
    EXPECT_EQ(m_pGrid->GetFocusCell(), CCellID(2, 1));
    EXPECT_EQ(m_pEditor->GetFocusRow(), 1);
    // Shift+Tab crosses the row boundary the other way, from the first data cell of row 2 to the
    // last of row 1.
    PressIntoFocus(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(m_pGrid->GetFocusCell(), CCellID(1, 2));
    // Two steps from (1, 2) lead through (2, 1) to (2, 2), the last cell, where the focus is still
    // in the grid.
    PressIntoFocus(Qt::Key_Tab);
    PressIntoFocus(Qt::Key_Tab);
    EXPECT_EQ(m_pGrid->GetFocusCell(), CCellID(2, 2));
    EXPECT_TRUE(m_pGrid->HasFocus());
    PressIntoFocus(Qt::Key_Tab);   // after the last cell the focus leaves
    EXPECT_FALSE(m_pGrid->HasFocus());
    // The cell stays remembered for the way back.
    EXPECT_EQ(m_pGrid->GetRememberedFocus(), CCellID(2, 2));
}

TEST_F(GridFieldTest, AClickMakesTheCellTheFocusCellAndShowsItsColumnStatus)
{
    Open(3);
    if (!FocusWorks())
        GTEST_FAIL() << "the headless window system gives no keyboard focus";
    m_pGrid->SetFocus();
    platform::PumpMessages();
    // Emptied so that the last message below can only come from the click.
    m_pView->messages.clear();
    // The cell of row 3, temperature column: a click in the table's area.
    auto* pTable = qobject_cast<QTableView*>(QApplication::focusWidget());
    ASSERT_NE(pTable, nullptr);
    // The click position is counted from the first data cell, without row numbers or headings. One
    // whole column and half the next give column 2; two and a half row heights give row 3.
    const int nX = m_pGrid->GetColumnWidth(1) + m_pGrid->GetColumnWidth(2) / 2;
    const int nRowHeight = pTable->verticalHeader()->defaultSectionSize();
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(nX, nRowHeight * 2 + nRowHeight / 2));
    platform::PumpMessages();
    EXPECT_EQ(m_pGrid->GetFocusCell(), CCellID(3, 2));
    EXPECT_EQ(m_pGrid->GetRememberedFocus(), CCellID(3, 2));
    ASSERT_FALSE(m_pView->messages.empty());
    EXPECT_EQ(m_pView->messages.back().ToU16String(), u"Bath temperature, 0.000 to 999.000 K");
}

TEST_F(GridFieldTest, AUnitsChangeReformatsTheCellsAndHeadings)
{
    Open(2);
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), UNIT_KPA);
    CStr strUnit;
    CBaseUnits::Instance().FormatUnitLabel(strUnit, CUnitList(GasPressure_T::Instance()), 1);
    // The expected heading is built from the unit's own label, so the test does not depend on how
    // the label is spelled.
    EXPECT_EQ(Text(0, 1), u"Pressure (" + strUnit.ToU16String() + u")");
    // 200 mmHg in kPa, independently: 200 * 101.325 / 760.
    const double dExpected = 200.0 * 101.325 / 760.0;
    const std::u16string text = Text(2, 1);
    // The expected value is about 26.664; the tolerance is half a unit of the third decimal, which
    // allows for the rounding of the shown text.
    EXPECT_NEAR(std::stod(CStr(text).ToUtf8()), dExpected, 0.0005);
    EXPECT_DOUBLE_EQ(Numeric(2, 1)->GetValue(), 200.0);   // stored value untouched
    EXPECT_EQ(Text(2, 2), u"77.350");

    // A table editor that refreshes itself keeps the grid as it was.
    m_pEditor->selfRefresh = true;
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), UNIT_MMHG);
    // The text still holds the kPa figure although mmHg is active again, which shows that the grid
    // left its cells alone.
    EXPECT_EQ(Text(2, 1), text);
    EXPECT_EQ(Text(0, 1), u"Pressure (" + strUnit.ToU16String() + u")");
}

TEST_F(GridFieldTest, ReadOnlyCellsTakeTheButtonFaceAndTheButtonsGoOff)
{
    Open(2);
    m_pEditor->SelectCell(0, 0);
    // In this call true makes the grid read-only and false makes it editable again; the checks
    // after both calls fix that sense.
    m_pEditor->SetEditable(true);
    EXPECT_FALSE(m_pGrid->IsEditable());
    EXPECT_EQ(Back(1, 1), CGridCtrl::GetButtonFaceColour());
    EXPECT_TRUE(m_pGrid->GetItemState(1, 1) & GVIS_READONLY);
    EXPECT_FALSE(Enabled(m_pInsert));
    EXPECT_FALSE(Enabled(m_pDelete));
    // Marked: every fixed column bounds the selection.
    EXPECT_EQ(m_pGrid->GetRowHeaderColumns(), -1);
    EXPECT_EQ(m_pGrid->GetFirstSelectableColumn(), m_pGrid->GetFixedColumnCount());
    m_pEditor->SetEditable(false);
    EXPECT_TRUE(m_pGrid->IsEditable());
    EXPECT_EQ(Back(1, 1), kWhite);
    EXPECT_FALSE(m_pGrid->GetItemState(1, 1) & GVIS_READONLY);
    EXPECT_EQ(m_pGrid->GetRowHeaderColumns(), 1);
    EXPECT_EQ(m_pGrid->GetFirstSelectableColumn(), 1);
    // Never above the fixed columns.
    m_pGrid->SetRowHeaderColumns(5);
    EXPECT_EQ(m_pGrid->GetRowHeaderColumns(), m_pGrid->GetFixedColumnCount());
}

TEST_F(GridFieldTest, SetCellTextGrowsAndNumbersTheRowsAndKeepsTheOldCellsLook)
{
    Open(3);
    // Read before the call, because the cell object is replaced and its old format could not be
    // asked for afterwards.
    const UINT nFormat = m_pGrid->GetItemFormat(2, 1);
    EXPECT_TRUE(m_pEditor->SetCellText(1, 0, CStr(u"N2 77 K"), 50));
    CGridCellBase* pCell = m_pGrid->GetCell(2, 1);
    ASSERT_NE(dynamic_cast<CZVBaseGridCell*>(pCell), nullptr);
    EXPECT_EQ(Numeric(2, 1), nullptr);   // a plain text cell now
    EXPECT_EQ(pCell->GetText(), u"N2 77 K");
    EXPECT_EQ(pCell->GetTextLimit(), 50);
    EXPECT_EQ(pCell->GetFormat(), nFormat);
    EXPECT_EQ(m_pEditor->GetCellText(1, 0).ToU16String(), u"N2 77 K");
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 3);

    // A row past the last grows the grid to it; the new rows are numbered.
    EXPECT_TRUE(m_pEditor->SetCellText(5, 1, CStr(u"x"), 50));
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 6);
    EXPECT_EQ(Text(6, 2), u"x");
    EXPECT_EQ(Text(4, 0), u"   4");
    EXPECT_EQ(Text(6, 0), u"   6");
    EXPECT_EQ(Text(3, 1), u"300.000");

    // Outside the columns, or above the first data row: nothing changes.
    EXPECT_FALSE(m_pEditor->SetCellText(7, 5, CStr(u"y"), 50));
    EXPECT_FALSE(m_pEditor->SetCellText(-1, 0, CStr(u"y"), 50));
    EXPECT_FALSE(m_pEditor->SetCellText(2, -1, CStr(u"y"), 50));
    // Data column -1 would be the grid's row-number column. The call must do nothing, or a check
    // box would replace the number 3.
    m_pEditor->SetCheckCell(2, -1, true);
    EXPECT_EQ(Text(3, 0), u"   3");
    EXPECT_EQ(dynamic_cast<CGridCellCheck*>(m_pGrid->GetCell(3, 0)), nullptr);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 6);
    EXPECT_EQ(Text(0, 1), u"Pressure (mmHg)");
}

TEST_F(GridFieldTest, SetCheckCellGrowsAndNumbersTheRowsAndReusesACheckBox)
{
    Open(3);
    m_pEditor->SetCheckCell(4, 1, true);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 5);
    EXPECT_EQ(Text(5, 0), u"   5");
    EXPECT_TRUE(m_pEditor->IsCellChecked(4, 1));
    // Kept to compare addresses: unchecking has to change this same cell object, not put a new one
    // in its place.
    const CGridCellBase* pCheck = m_pEditor->GetCell(4, 1);
    m_pEditor->SetCheckCell(4, 1, false);
    EXPECT_EQ(m_pEditor->GetCell(4, 1), pCheck);   // the same cell, unchecked
    EXPECT_FALSE(m_pEditor->IsCellChecked(4, 1));
    EXPECT_FALSE(m_pEditor->IsCellChecked(0, 0));   // a numeric cell
}

TEST_F(GridFieldTest, DataRowCountsAndRemovingRows)
{
    Open(3);
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 3);
    struct Case {
        int nSet;
        int nDataRows;
    };
    // The counts go up, down, to zero, below zero and up again. A negative count is taken as 0,
    // and the heading row survives every case, so the grid has one row more than the data.
    for (const Case& c : {Case{6, 6}, Case{2, 2}, Case{0, 0}, Case{-3, 0}, Case{4, 4}}) {
        SCOPED_TRACE(c.nSet);
        m_pEditor->SetDataRowCount(c.nSet);
        EXPECT_EQ(m_pEditor->GetDataRowCount(), c.nDataRows);
        EXPECT_EQ(m_pGrid->GetRowCount(), c.nDataRows + 1);   // and the heading row
        EXPECT_EQ(Text(0, 1), u"Pressure (mmHg)");
        // The expected number is a single digit counted up from 1, so a case added here must stay
        // at nine rows or fewer.
        for (int r = 0; r < c.nDataRows; ++r)   // "   1", "   2", ...
            EXPECT_EQ(m_pEditor->GetCellText(r, -1).ToU16String(), u"   " + std::u16string(1, u'1' + r));
    }
    // Cutting keeps the first rows' cells.
    m_pEditor->SetDataRowCount(0);
    m_pEditor->SetCellText(0, 0, CStr(u"a"), 0);
    m_pEditor->SetCellText(1, 0, CStr(u"b"), 0);
    m_pEditor->SetCellText(2, 0, CStr(u"c"), 0);
    // Cutting from three rows to two drops the c, which is why it is written again below before a
    // row is removed.
    m_pEditor->SetDataRowCount(2);
    EXPECT_EQ(Text(2, 1), u"b");

    // Removing the first row moves the others up and renumbers them.
    m_pEditor->SetDataRowCount(3);
    m_pEditor->SetCellText(2, 0, CStr(u"c"), 0);
    EXPECT_TRUE(m_pEditor->RemoveGridRow(0));
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 2);
    EXPECT_EQ(Text(1, 1), u"b");
    EXPECT_EQ(Text(2, 1), u"c");
    EXPECT_EQ(Text(2, 0), u"   2");
    // No such data row, and never the heading row.
    EXPECT_FALSE(m_pEditor->RemoveGridRow(2));
    EXPECT_FALSE(m_pEditor->RemoveGridRow(-1));
    EXPECT_EQ(m_pGrid->GetRowCount(), 3);
    EXPECT_EQ(Text(0, 1), u"Pressure (mmHg)");
    // The default DeleteRow is the same operation.
    EXPECT_TRUE(m_pEditor->DeleteRow(1));
    // The same call again fails, because the first one removed data row 1 and only row 0 is left.
    EXPECT_FALSE(m_pEditor->DeleteRow(1));
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 1);
    EXPECT_EQ(Text(1, 1), u"b");
}

TEST_F(GridFieldTest, AMinimumOfTwoRowsKeepsTwo)
{
    Open(4, 0, 2);
    EXPECT_EQ(m_pEditor->GetMinRows(), 2);
    // Four deletions are tried on four rows: the count goes 4, 3, 2 and then stays, since the last
    // two clicks meet the minimum.
    for (int i = 0; i < 4; ++i) {
        m_pEditor->SelectCell(0, 0);
        Click(m_pDelete);
    }
    EXPECT_EQ(m_pEditor->GetDataRowCount(), 2);
    m_pEditor->SelectCell(0, 0);
    m_pEditor->UpdateButtons(true);
    EXPECT_FALSE(Enabled(m_pDelete));
}

TEST_F(GridFieldTest, SelectCellFocusesADataCellOrTheRememberedOne)
{
    Open(3);
    m_pEditor->SelectCell(2, 1);
    EXPECT_EQ(m_pGrid->GetFocusCell(), CCellID(3, 2));
    EXPECT_EQ(m_pEditor->GetFocusRow(), 2);
    EXPECT_EQ(m_pEditor->GetFocusColumn(), 1);
    // -1 for either refocuses the remembered cell.
    for (const CCellID& arg : {CCellID(-1, 5), CCellID(-1, -1), CCellID(0, -1)}) {
        m_pEditor->SelectCell(arg.row, arg.col);
        EXPECT_EQ(m_pGrid->GetFocusCell(), CCellID(3, 2));
    }
    m_pEditor->SelectCell(0, 0);
    EXPECT_EQ(m_pGrid->GetFocusCell(), CCellID(1, 1));
}

TEST_F(GridFieldTest, RowHeaderColumnsStayWithinTheFixedColumns)
{
    Open(2);
    ASSERT_EQ(m_pGrid->GetFixedColumnCount(), 1);
    EXPECT_EQ(m_pGrid->GetRowHeaderColumns(), -1);   // all fixed columns
    struct Case {
        int nSet;
        int nStored;
    };
    // Values above the one fixed column are cut to 1, and those below -1 become -1. 0 is stored as
    // given and is not the same as -1.
    for (const Case& c : {Case{1, 1}, Case{5, 1}, Case{0, 0}, Case{-1, -1}, Case{-7, -1}}) {
        m_pGrid->SetRowHeaderColumns(c.nSet);
        EXPECT_EQ(m_pGrid->GetRowHeaderColumns(), c.nStored) << c.nSet;
    }
    // A read-only grid makes every fixed column a row header, an editable
    // one the first.
    m_pEditor->SetEditable(true);
    EXPECT_EQ(m_pGrid->GetRowHeaderColumns(), -1);
    m_pEditor->SetEditable(false);
    EXPECT_EQ(m_pGrid->GetRowHeaderColumns(), 1);

    // A grid not set up yet has no fixed column to offer.
    CZVGridField bare;
    EXPECT_EQ(bare.GetRowHeaderColumns(), -1);
    // With no fixed column the upper bound is 0, so the 1 is cut to 0, while the -1 before it
    // needed no column at all.
    bare.SetRowHeaderColumns(1);
    EXPECT_EQ(bare.GetRowHeaderColumns(), 0);
}

// ---- numeric columns and cells without a window ----------------------------------------

class NumericColumnTest : public ::testing::Test {
protected:
    // No window is needed here, but headings, limits and cell texts follow the active units, so
    // each test has to start from the defaults.
    void SetUp() override { CBaseUnits::Instance().ResetToDefaults(); }
    void TearDown() override { CBaseUnits::Instance().ResetToDefaults(); }
};

TEST_F(NumericColumnTest, AColumnIsAddedOnlyAtTheNextFreeIndex)
{
    CZVGridField grid(0, nullptr);
    grid.SetColumnCount(2);
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    // Two grid columns hold the row numbers and data column 0, so the next free index is 1 and 3
    // is refused. With four columns 3 is the next one and becomes grid column 4.
    EXPECT_EQ(AddDoubleColumn(3, CStr(u"P"), CStr(u""), DPoPress::Formatter(), &grid), nullptr);
    EXPECT_EQ(grid.GetColumnCount(), 2);
    grid.SetColumnCount(4);
    CZVColumnInfo<double>* pInfo = AddDoubleColumn(3, CStr(u"P (%Unit)"), CStr(u"%min to %max %Unit"),
                                                   DPoPress::Formatter(), &grid);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(grid.GetColumnCount(), 5);
    EXPECT_EQ(grid.GetColumnInfo(4), pInfo);
    EXPECT_EQ(grid.GetItemFormat(0, 4), 0x2011u);
    EXPECT_EQ(grid.GetItemText(0, 4), u"P (mmHg)");
    CStr strStatus;
    EXPECT_EQ(pInfo->GetDescription(strStatus).ToU16String(), u"0.100 to 999999.000 mmHg");
}

TEST_F(NumericColumnTest, LimitsInTheStatusTextFollowTheDisplayUnits)
{
    // 0.1 mmHg and 999999 mmHg in kPa, formatted as the edit format adjusted
    // to kPa formats them.
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), UNIT_KPA);
    CZVColumnInfo<double> info(1, CStr(u"%BJHDim"), CStr(u"%min..%max"), DPoPress::Formatter());
    CStr strMin;
    CStr strMax;
    DPoPress::Formatter().FormatEdit(strMin, 0.1);
    DPoPress::Formatter().FormatEdit(strMax, 999999.0);
    // Both texts are trimmed so that padding from the edit format cannot make the comparison fail.
    strMin.Trim();
    strMax.Trim();
    CStr strStatus;
    EXPECT_EQ(info.GetDescription(strStatus).ToU16String(), strMin.ToU16String() + u".." + strMax.ToU16String());
    // 0.1 mmHg is about 0.0133 kPa. The tolerance accepts a text rounded to 0.01, but neither 0
    // nor an unconverted 0.1.
    EXPECT_NEAR(std::stod(strMin.ToUtf8()), 0.1 * 101.325 / 760.0, 0.01);
    // The pore-dimension placeholder shows that quantity's unit.
    CStr strDim;
    CBaseUnits::Instance().FormatUnitLabel(strDim, CUnitList(BJHPoreDim_T::Instance()), 1);
    CStr strHeader;
    EXPECT_EQ(info.GetHeader(strHeader).ToU16String(), strDim.ToU16String());
    info.SetDimensionFlag(false);
    // With the flag off the placeholder stays in the heading as plain text.
    EXPECT_EQ(info.GetHeader(strHeader).ToU16String(), u"%BJHDim");
    // A plain information answers its texts unchanged.
    CZVBaseColumnInfo plain(1, CStr(u"A %Unit"), CStr(u"%min"));
    EXPECT_EQ(plain.GetHeader(strHeader).ToU16String(), u"A %Unit");
    EXPECT_EQ(plain.GetDescription(strStatus).ToU16String(), u"%min");
}

TEST_F(NumericColumnTest, TheColumnKeepsItsOwnCopyOfTheFormatter)
{
    TFormatter<double> quantity(0.0, 10.0, 1.0, SNumberFormat(6, 2, 0), SNumberFormat(0, 2, 0));
    CZVColumnInfo<double> info(1, CStr(u""), CStr(u"%max"), quantity);
    // Changes the caller's formatter after the column was made; a column that only referred to it
    // would now answer 5.00.
    quantity.SetLimits(0.0, 5.0);
    CStr strStatus;
    EXPECT_EQ(info.GetDescription(strStatus).ToU16String(), u"10.00");
}

TEST_F(NumericColumnTest, CellsCheckEmptyTextsAndLimits)
{
    CZVGridField grid(0, nullptr);
    grid.SetColumnCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    ASSERT_NE(AddDoubleColumn(0, CStr(u"A"), CStr(u""), DPoPress::Formatter(), &grid), nullptr);
    ASSERT_NE(AddDoubleColumn(1, CStr(u"B"), CStr(u""), DPoPress::Formatter(), &grid), nullptr);
    // The last argument decides whether a cell may be left blank: this one may, the next may not.
    // Both start with 5.0.
    ASSERT_TRUE(SetDoubleCell(0, 0, &grid, 5.0, true));
    ASSERT_TRUE(SetDoubleCell(0, 1, &grid, 5.0, false));
    EXPECT_EQ(grid.GetRowCount(), 2);
    auto* pBlank = dynamic_cast<CZVNumericGridCell<double>*>(grid.GetCell(1, 1));
    auto* pPlain = dynamic_cast<CZVNumericGridCell<double>*>(grid.GetCell(1, 2));
    ASSERT_TRUE(pBlank && pPlain);
    EXPECT_EQ(pBlank->GetTextLimit(), DPoPress::Formatter().GetDisplayFormat().m_nWidth + 3);

    EXPECT_TRUE(pBlank->ValidateEdit(u""));
    // A permitted blank is valid and sets the value to 0.0, unlike a refused text, which leaves
    // the old value.
    EXPECT_EQ(pBlank->GetValue(), 0.0);
    EXPECT_EQ(pBlank->GetErrorCode(), 0);
    pBlank->RefreshText();
    // Refreshing does not turn the blank into a formatted zero, so the cell remembers that it was
    // left empty.
    EXPECT_EQ(pBlank->GetText(), u"");

    // Spaces alone count as empty, not as bad characters.
    EXPECT_FALSE(pPlain->ValidateEdit(u"  "));
    EXPECT_EQ(pPlain->GetErrorCode(), FIELD_EMPTY);
    EXPECT_EQ(pPlain->GetBackClr(), kRed);
    EXPECT_DOUBLE_EQ(pPlain->GetValue(), 5.0);

    // Calling the check directly goes round the keyboard, which would have dropped the x, so the
    // bad character reaches the check.
    EXPECT_FALSE(pPlain->ValidateEdit(u"12x"));
    EXPECT_EQ(pPlain->GetErrorCode(), FIELD_BAD_CHARS);

    EXPECT_FALSE(pPlain->ValidateEdit(u"1000000"));
    EXPECT_EQ(pPlain->GetErrorCode(), FIELD_OUT_OF_RANGE);
    EXPECT_DOUBLE_EQ(pPlain->GetValue(), 5.0);   // the previous value kept

    // Slightly above the limit of 999999, but with three decimals it shows as 999999.000, and the
    // limit is judged on the shown value.
    EXPECT_TRUE(pPlain->ValidateEdit(u"999999.0004"));   // inside as shown: accepted
    EXPECT_EQ(pPlain->GetBackClr(), kWhite);

    // With the grid's range check off a new cell stores what it is given.
    grid.SetRangeCheck(false);
    ASSERT_TRUE(SetDoubleCell(0, 1, &grid, 5.0, false));
    // Looked up again, because setting the cell may have replaced the object that the old pointer
    // named.
    pPlain = dynamic_cast<CZVNumericGridCell<double>*>(grid.GetCell(1, 2));
    EXPECT_TRUE(pPlain->ValidateEdit(u"1000000"));
    EXPECT_DOUBLE_EQ(pPlain->GetValue(), 1000000.0);
}

TEST_F(NumericColumnTest, SetDoubleCellGrowsTheGridOnlyWhenNeeded)
{
    CZVGridField grid(0, nullptr);
    grid.SetColumnCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    ASSERT_NE(AddDoubleColumn(0, CStr(u"A"), CStr(u""), DPoPress::Formatter(), &grid), nullptr);
    EXPECT_TRUE(SetDoubleCell(0, 0, &grid, 1.0, false));   // the row after the last
    EXPECT_EQ(grid.GetRowCount(), 2);
    // Data row 4 is grid row 5, so the grid grows to six rows and the rows between are created
    // without cells of this kind being set.
    EXPECT_TRUE(SetDoubleCell(4, 0, &grid, 1.0, false));
    EXPECT_EQ(grid.GetRowCount(), 6);
    // Data row 2 exists since the previous call, so it only receives its cell and the count stays
    // at 6.
    EXPECT_TRUE(SetDoubleCell(2, 0, &grid, 1.0, false));   // an existing row
    EXPECT_EQ(grid.GetRowCount(), 6);
    EXPECT_EQ(grid.GetItemText(3, 1), u"1.000");
    EXPECT_EQ(grid.GetItemFormat(3, 1), 0x826u);
    EXPECT_FALSE(SetDoubleCell(0, 5, &grid, 1.0, false));   // no such column
}

} // namespace
