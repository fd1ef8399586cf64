// The pressure-table grid on the target editor's form: the placeholder row,
// edits checked by the ordering rules, rows inserted and appended by
// extrapolation, deletion limits, absolute targets, the column commands,
// the points layout's check boxes, and the saturation-pressure grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/WindowTest.h"
#include "support/ShotImage.h"
#include "analysiscond/ReportListDouble.h"
#include "analysiscond/PressureTable.h"
#include "analysiscond/ReportListLink.h"
#include "analysiscond/editors/PTable.h"
#include "gas/PSatTable.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVGridField.h"

using namespace anltest;
using namespace wintest;

namespace {

// The form and the grid control are shared by the tests of both grid classes, CPTable and
// CPSatVTTable.
constexpr UINT kEditorForm = 11073;
constexpr UINT kGridId = 11154;

// Open fills m_Table, puts a CPTable with its buttons on a host form and attaches the fields. A
// test then clicks a button or ends an edit, and compares the table through Targets with the shown
// text through Cell. The tests of the saturation grid and of the other two layouts build their own
// grid and use the fixture mainly for m_pView, which Close destroys.
class PTableTest : public EditorWindowTest {
protected:
    void TearDown() override
    {
        // The grid Open creates works on m_Table by pointer, so the view is destroyed while that
        // member still exists.
        Close();
        EditorWindowTest::TearDown();
    }
    void Close()
    {
        if (m_pView) {
            m_pView->DestroyWindow();   // the view deletes itself
            // The grid and button pointers are not reset here. They count again only after the
            // next Open.
            m_pView = nullptr;
            platform::PumpMessages();
        }
    }

    // The form with the grid of the table in the layout and its buttons.
    void Open(const std::vector<double>& rows, int nLayout = CPTable::LAYOUT_TARGETS, int nMaxRows = 999)
    {
        // Closes the previous form first. The rows below are appended to what m_Table already
        // holds, so a test that opens a second set of rows calls RemoveAll beforehand.
        Close();
        for (double d : rows) {
            CPressureData row;
            // Value 0 is the absolute pressure and value 1 the relative one. Only the relative one
            // is filled, as the targets layout shows and edits that.
            row.GetValue(0) = 0.0;
            row.GetValue(1) = d;
            m_Table.Append(row);
        }
        m_pView = new CFormHost(m_pTop, kEditorForm);
        m_pView->MoveWindow(0, 0, 700, 500, TRUE);
        m_pGridEditor = new CPTable(m_pView, kGridId, nLayout, &m_Table, false, nMaxRows);
        // The lower limit that makes the grid refuse to delete its last row.
        m_pGridEditor->SetMinRows(1);
        m_pInsert = new CZVButtonField(2162);
        m_pDelete = new CZVButtonField(2164);
        m_pClear = new CZVButtonField(2163);
        m_pAppend = new CZVButtonField(2160);
        // The order is insert, delete, clear, append, which is not the order of the ids. Swapping
        // two arguments would tie a button to the wrong action.
        m_pGridEditor->AttachButtons(m_pInsert, m_pDelete, m_pClear, m_pAppend);
        // A failure here returns from Open only, not from the test that called it. The grid field
        // is fetched after attaching.
        ASSERT_TRUE(m_pView->AttachFields());
        m_pGrid = m_pGridEditor->GetGridField();
        platform::PumpMessages();
    }

    // Reads the relative pressures from the table, not from the grid, so that a value that is
    // merely displayed does not count as stored.
    std::vector<double> Targets()
    {
        std::vector<double> values;
        for (WORD i = 0; i < m_Table.GetCount(); ++i)
            values.push_back(static_cast<const CPressureTable&>(m_Table).GetRow(i).GetValue(1));
        return values;
    }
    // Ends an edit of the data cell as the in-place editor does.
    void Enter(int nRow, int nCol, const char16_t* pszText) { m_pGrid->EndEditCell(nRow + 1, nCol + 1, pszText); }
    // Takes data coordinates from 0. The grid has its heading in row 0 and the row numbers in
    // column 0, so Cell(0, 0) reads item (1, 1).
    std::string Cell(int nRow, int nCol) { return Trimmed(m_pGrid->GetItemText(nRow + 1, nCol + 1)); }

    // Has no report list behind it; the points layout test builds its own table with one.
    CPressureTable m_Table{nullptr};
    CFormHost* m_pView = nullptr;
    CPTable* m_pGridEditor = nullptr;
    CZVGridField* m_pGrid = nullptr;
    CZVButtonField* m_pInsert = nullptr;
    CZVButtonField* m_pDelete = nullptr;
    CZVButtonField* m_pClear = nullptr;
    CZVButtonField* m_pAppend = nullptr;
};

TEST_F(PTableTest, EmptyTableHoldsThePlaceholderRow)
{
    Open({});
    ASSERT_EQ(m_Table.GetCount(), 1);
    // The row of 1e-9 is added to the table itself and not just drawn.
    EXPECT_EQ(Targets(), std::vector<double>{1e-9});
    EXPECT_EQ(m_pGridEditor->GetDataRowCount(), 1);
    EXPECT_EQ(Cell(0, 0), "0.000000001");
    EXPECT_EQ(m_pGrid->GetColumnCount(), 5);   // number column and four data columns

    // Deleting the only row is refused; clearing leaves the placeholder.
    m_pGrid->SetFocusCellEx(1, 1);
    // Refused by the return value, with the row left in place.
    EXPECT_FALSE(m_pGridEditor->DeleteRow(0));
    EXPECT_EQ(m_Table.GetCount(), 1);
    Open({});
    // Empties the table behind the grid's back. Rebuild has to bring the placeholder back, which
    // the next count proves: one restored row and one appended row make 2.
    m_Table.RemoveAll();
    m_pGridEditor->Rebuild();
    m_pAppend->OnClicked();
    EXPECT_EQ(m_Table.GetCount(), 2);
    // Clearing asks for confirmation. The answer has to be lined up before the click, as the
    // question comes up within it.
    auto pLog = RecordLog({LOG_ANSWER_YES});
    m_pClear->OnClicked();
    EXPECT_TRUE(Posted(*pLog, IDS_GRID_CLEAR_ALL));
    EXPECT_EQ(Targets(), std::vector<double>{1e-9});
    EXPECT_EQ(m_pGridEditor->GetDataRowCount(), 1);
}

TEST_F(PTableTest, EditsFollowTheOrderRules)
{
    struct SCase {
        std::vector<double> rows;
        int nRow;
        const char16_t* pszText;
        bool bAccepted;
    };
    // One case traced: 0.05 in the middle of 0.1, 0.3, 0.2 would make a valley, so the table keeps
    // 0.3 and the cell is marked. 0.35 in the same place is a higher peak and is stored without a
    // mark.
    const SCase cases[] = {
        {{0.1, 0.3, 0.2}, 1, u"0.35", true},  {{0.1, 0.3, 0.2}, 1, u"0.05", false},
        {{0.1, 0.3, 0.2}, 0, u"0.3", false},  {{0.1, 0.2, 0.3}, 0, u"0.25", false},
        {{0.1, 0.2, 0.3}, 0, u"0.15", true},  {{0.3, 0.2, 0.1}, 2, u"0.25", false},
        {{0.3, 0.2, 0.1}, 2, u"0.15", true},  {{0.1, 0.3, 0.2}, 2, u"0.5", true},
    };
    for (const SCase& c : cases) {
        // Open appends, so the rows of the previous case have to go first.
        m_Table.RemoveAll();
        Open(c.rows);
        // Taken after Open, so the expected result starts from what the table really holds, and no
        // row but the edited one may differ from it.
        const std::vector<double> before = Targets();
        Enter(c.nRow, 0, c.pszText);
        std::vector<double> expected = before;
        if (c.bAccepted)
            expected[c.nRow] = std::stod(CStr(c.pszText).ToUtf8());
        EXPECT_EQ(Targets(), expected) << CStr(c.pszText).ToUtf8() << " in row " << c.nRow;
        // Column 1 of the grid is data column 0. The mark is the exact opposite of acceptance, so
        // an accepted edit must not leave one.
        const bool bMarked = CZVGridCellPart::Of(m_pGrid->GetCell(c.nRow + 1, 1))->HasErrorMark();
        EXPECT_EQ(bMarked, !c.bAccepted) << CStr(c.pszText).ToUtf8();
    }
}

TEST_F(PTableTest, AppendAndInsertExtrapolate)
{
    Open({0.95, 1.0});
    // The last step is repeated: 1.0 + 0.05 = 1.05 lies above 1, so the new row goes one step down
    // instead, to 0.95.
    m_pAppend->OnClicked();
    EXPECT_EQ(Targets(), (std::vector<double>{0.95, 1.0, 0.95}));
    EXPECT_EQ(Cell(2, 0), "0.950000000");

    m_Table.RemoveAll();
    Open({0.6});
    // A single row has no step, so it is doubled. 1.2 is above 1, and half the row, 0.3, is taken.
    m_pAppend->OnClicked();
    EXPECT_EQ(Targets(), (std::vector<double>{0.6, 0.3}));

    m_Table.RemoveAll();
    Open({0.1, 0.2});
    // In doubles 0.2 + 0.1 is slightly more than 0.3. The exact comparison below holds because the
    // result is rounded before it is stored.
    m_pAppend->OnClicked();
    EXPECT_EQ(Targets(), (std::vector<double>{0.1, 0.2, 0.3}));   // rounded to what the user sees

    m_Table.RemoveAll();
    Open({0.5, 0.9});
    m_pGrid->SetFocusCellEx(1, 1);
    // Above the first row the step runs backwards: 0.5 - 0.4 = 0.1.
    m_pInsert->OnClicked();
    EXPECT_EQ(Targets(), (std::vector<double>{0.1, 0.5, 0.9}));
    EXPECT_EQ(m_pGridEditor->GetDataRowCount(), 3);
    EXPECT_EQ(Cell(0, 0), "0.100000000");

    m_Table.RemoveAll();
    Open({0.9, 0.5});
    m_pGrid->SetFocusCellEx(1, 1);
    // Stepping back in a falling table goes up, and 0.9 + 0.4 = 1.3 is above 1. The new row takes
    // 0.9 - 0.4 = 0.5 instead.
    m_pInsert->OnClicked();
    EXPECT_EQ(Targets(), (std::vector<double>{0.5, 0.9, 0.5}));

    // Between rows: the midpoint, with the dose and interval of the row before.
    m_Table.RemoveAll();
    Open({0.2, 0.4});
    // Only row 0 gets values of its own, so the inserted row shows which neighbour it copied them
    // from.
    m_Table.GetRow(0).GetDoseIncrement() = DDoseIncrement(2.5);
    m_Table.GetRow(0).GetEquilInterval() = UIEquilibrationInterval(45);
    // Grid row 2 is data row 1. The new row goes above it, between 0.2 and 0.4.
    m_pGrid->SetFocusCellEx(2, 1);
    m_pInsert->OnClicked();
    EXPECT_EQ(Targets(), (std::vector<double>{0.2, 0.3, 0.4}));
    EXPECT_EQ(m_Table.GetRow(1).GetDoseIncrement().GetValue(), 2.5);
    EXPECT_EQ(m_Table.GetRow(1).GetEquilInterval().GetValue(), 45);
}

TEST_F(PTableTest, RowLimitRefusesInsertAndAppend)
{
    // Three rows with a limit of three: the table is full from the start.
    Open({0.1, 0.2, 0.3}, CPTable::LAYOUT_TARGETS, 3);
    EXPECT_FALSE(m_pGridEditor->AppendRow());
    EXPECT_FALSE(m_pGridEditor->InsertRow(0));
    // The button has to respect the same limit as the direct calls.
    m_pAppend->OnClicked();
    EXPECT_EQ(m_Table.GetCount(), 3);
    EXPECT_EQ(m_pGridEditor->GetDataRowCount(), 3);
}

TEST_F(PTableTest, AbsoluteTargetsShowAndTakeMillimetres)
{
    Open({0.2});
    // Changes the display, not the stored value: 0.2 is shown as 200, and 300 typed in this mode
    // is stored as 0.3.
    m_pGridEditor->SetAbsolutePressure(true);
    EXPECT_EQ(Cell(0, 0), "200.000000");
    // Row 0 of the grid is the heading, which names the unit of the mode.
    EXPECT_EQ(Trimmed(m_pGrid->GetItemText(0, 1)), "Pressure (mmHg)");
    Enter(0, 0, u"300");
    EXPECT_DOUBLE_EQ(Targets()[0], 0.3);
    m_pGridEditor->SetAbsolutePressure(false);
    EXPECT_EQ(Cell(0, 0), "0.300000000");
    EXPECT_EQ(m_pGridEditor->GetDataRowCount(), 1);
}

TEST_F(PTableTest, ClearAllCommandEmptiesTheDoseColumn)
{
    Open({0.1, 0.2, 0.3});
    for (WORD i = 0; i < 3; ++i)
        m_Table.GetRow(i).GetDoseIncrement() = DDoseIncrement(1.5 + i);
    // The increments were written straight to the table, so the grid has to be refilled before its
    // cells show them. Row 1 holds 1.5 + 1 = 2.5.
    m_pGridEditor->FillGrid();
    EXPECT_EQ(Cell(1, 2), "2.5000");
    m_pGrid->SetFocusCellEx(2, 3);
    // The command is given row 1 but works on the whole column, as the loop below checks.
    EXPECT_TRUE(m_pGridEditor->RunColumnCommand(1, CPTable::COL_DOSE_INC, ID_PTABLE_CLEAR_ALL));
    for (WORD i = 0; i < 3; ++i) {
        EXPECT_EQ(m_Table.GetRow(i).GetDoseIncrement().GetValue(), 0.0);
        // An increment of 0 is shown as an empty cell, not as 0.0000.
        EXPECT_EQ(Cell(i, 2), "");
    }
    // Not in the target column.
    EXPECT_FALSE(m_pGridEditor->RunColumnCommand(0, 0, ID_PTABLE_CLEAR_ALL));
}

TEST_F(PTableTest, ColumnDialogSetsTheSelectedRow)
{
    Open({0.1, 0.2, 0.3});
    m_pGrid->SetFocusCellEx(2, 4);   // row 1, equilibration interval
    // Registered before RunColumnCommand, which opens the modal dialog and waits for it to close.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        // Title and label are compared with the string resources by id, so the test does not
        // depend on their wording.
        EXPECT_EQ(CStr(dlg.GetWindowText()).ToUtf8(), CStr(5664U).ToUtf8());
        EXPECT_EQ(CStr(dlg.GetDlgItem(IDC_PTABLE_COLUMN_LABEL)->GetWindowText()).ToUtf8(), CStr(24314U).ToUtf8());
        EXPECT_TRUE(platform::test::TypeText(&dlg, IDC_PTABLE_COLUMN_VALUE, u"120"));
        SaveShot(&dlg, "PTableColumnEditor.png");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(m_pGridEditor->RunColumnCommand(1, CPTable::COL_INTERVAL, ID_PTABLE_SET_SELECTED));
    EXPECT_EQ(m_Table.GetRow(1).GetEquilInterval().GetValue(), 120);
    // 5 is the interval a row has when none was set; the rows that are not selected have to keep
    // it.
    EXPECT_EQ(m_Table.GetRow(0).GetEquilInterval().GetValue(), 5);
    EXPECT_EQ(m_Table.GetRow(2).GetEquilInterval().GetValue(), 5);
}

TEST_F(PTableTest, ScreenshotOfTheTargets)
{
    Open({0.05, 0.1, 0.2, 0.3, 0.25});
    m_Table.GetRow(1).GetDoseIncrement() = DDoseIncrement(3.0);
    m_Table.GetRow(2).GetPressureIncrement() = DPressureRel(0.02);
    m_pGridEditor->FillGrid();
    platform::PumpMessages();
    // The grid shows the five targets with the row's increments.
    EXPECT_EQ(Cell(0, 0), "0.050000000");
    EXPECT_EQ(Cell(4, 0), "0.250000000");
    EXPECT_EQ(Cell(1, 2), "3.0000");
    // Loads the saved picture back. Its size has to match the 700 by 500 that Open gives the form.
    const halden::test::CShotImage shot(SaveShot(m_pView, "PTableTargets.png"));
    EXPECT_EQ(shot.Size(), CSize(700, 500));
    // Looks at the rectangle of the grid alone, so a form that is drawn around a blank grid does
    // not pass.
    EXPECT_TRUE(shot.RegionNotBlank(halden::test::RectInShot(m_pView, m_pGrid)));
}

TEST_F(PTableTest, SaturationTableKeepsTwoToTenRisingPoints)
{
    CPSatTable table;
    // Emptied on purpose, so that the editor has to supply the first two points itself.
    table.RemoveAll();
    m_pView = new CFormHost(m_pTop, kEditorForm);
    auto* pGrid = new CPSatVTTable(m_pView, kGridId, &table);
    // The third place, the clear button, stays null: the class is used without one here.
    pGrid->AttachButtons(new CZVButtonField(2162), new CZVButtonField(2164), nullptr, new CZVButtonField(2160));
    ASSERT_TRUE(m_pView->AttachFields());
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_NEAR(table.GetAt(0).x, 0.1, 1e-12);
    EXPECT_NEAR(table.GetAt(1).x, 0.2, 1e-12);
    EXPECT_EQ(table.GetAt(0).y, 0.0);
    EXPECT_EQ(pGrid->GetDataRowCount(), 2);

    // Row 0 equal to row 1 is refused; below it accepted.
    CZVGridField* pField = pGrid->GetGridField();
    // The field counts from 1, so this is x of point 0. 0.2 equals the x of point 1 and is
    // refused, since x has to rise strictly; 0.15 still fits below it.
    pField->EndEditCell(1, 1, u"0.2");
    EXPECT_NEAR(table.GetAt(0).x, 0.1, 1e-12);
    pField->EndEditCell(1, 1, u"0.15");
    EXPECT_NEAR(table.GetAt(0).x, 0.15, 1e-12);

    // With two points delete is refused.
    EXPECT_FALSE(pGrid->DeleteRow(0));
    // Appends extrapolate up to ten points; an eleventh cannot be added.
    for (int i = 2; i < 10; ++i)
        EXPECT_TRUE(pGrid->AppendRow()) << i;
    // The two starting points and eight appended ones.
    EXPECT_EQ(table.GetCount(), 10);
    EXPECT_FALSE(pGrid->AppendRow());
    EXPECT_FALSE(pGrid->InsertRow(0));
    EXPECT_EQ(table.GetCount(), 10);
    // The extrapolated points have to rise strictly as well, so equal neighbours fail.
    for (WORD i = 1; i < table.GetCount(); ++i)
        EXPECT_GT(table.GetAt(i).x, table.GetAt(static_cast<WORD>(i - 1)).x) << i;
    // Brings the table down to nine points, which makes room for the insert below.
    EXPECT_TRUE(pGrid->DeleteRow(3));
    EXPECT_EQ(table.GetCount(), 9);
    // Inserting between points takes the midpoint.
    const double dMid = (table.GetAt(0).x + table.GetAt(1).x) / 2.0;
    // The new point lands at index 1 and pushes the old one down, which is why the midpoint is
    // worked out beforehand.
    EXPECT_TRUE(pGrid->InsertRow(1));
    EXPECT_DOUBLE_EQ(table.GetAt(1).x, dMid);
}

TEST_F(PTableTest, PointsLayoutShowsOneCheckBoxColumnPerReport)
{
    // The place of a report in this list is its bit in a row and the order of its column: BET has
    // bit 0, Langmuir bit 1.
    const anltest::CTestReportList record({{REPORT_CODE_BET, 1}, {REPORT_CODE_LANGMUIR, 1}});
    CPressureTable table(&record);
    for (double d : {0.05, 0.1, 0.2}) {
        CPressureData row;
        row.GetValue(0) = d * 760.0;
        row.GetValue(1) = d;
        row.GetValue(3) = 10.0 * d;
        table.Append(row);
    }
    // Sets Langmuir for the middle row alone, so that a grid reading the wrong row or bit is found
    // out below.
    table.GetRow(1).SetAssigned(1, true);
    m_pView = new CFormHost(m_pTop, kEditorForm);
    auto* pGrid = new CPTable(m_pView, kGridId, CPTable::LAYOUT_POINTS, &table, false, 1000);
    ASSERT_TRUE(m_pView->AttachFields());
    CZVGridField* pField = pGrid->GetGridField();
    EXPECT_EQ(table.GetCount(), 3);   // no placeholder in this layout
    EXPECT_EQ(pGrid->GetFirstAssignmentColumn(), 3);   // absolute, relative, quantity
    // The number column, three data columns and one for each of the two reports.
    EXPECT_EQ(pField->GetColumnCount(), 6);
    EXPECT_EQ(pField->GetColumnWidth(4), 0);   // hidden until shown
    EXPECT_EQ(pField->GetColumnWidth(5), 0);
    // Langmuir is the second report, data column 4, which is column 5 of the field. BET in column
    // 4 has to stay hidden.
    pGrid->ShowAssignmentColumn(REPORT_CODE_LANGMUIR, 4);
    EXPECT_EQ(pField->GetColumnWidth(5), 4 * pGrid->GetCharWidth());
    EXPECT_EQ(pField->GetColumnWidth(4), 0);
    pGrid->ShowAssignmentColumn(REPORT_CODE_DUBININ, 4);   // not in the list: nothing
    EXPECT_TRUE(pGrid->IsCellChecked(1, 4));
    EXPECT_FALSE(pGrid->IsCellChecked(0, 4));
    // The pressures are read-only; the check boxes store their bit.
    EXPECT_NE(pField->GetItemState(1, 1) & GVIS_READONLY, 0U);
    // Data column 3 is the first assignment column, so the text 1 sets bit 0 of row 0.
    pGrid->StoreCell(0, 3, CStr(u"1"));
    EXPECT_TRUE(table.GetRow(0).IsAssigned(0));
    // Clears the bit in the three rows, including row 1, where it was set at the start.
    pGrid->SetAssignmentForAll(REPORT_CODE_LANGMUIR, false);
    for (WORD i = 0; i < 3; ++i)
        EXPECT_FALSE(table.GetRow(i).IsAssigned(1)) << i;
    // An edit of the pressures never reaches the table.
    pField->EndEditCell(3, 2, u"0.5");
    EXPECT_EQ(table.GetRow(2).GetValue(1), 0.2);
}

TEST_F(PTableTest, AbsoluteListLayoutUsesTheAbsolutePressure)
{
    m_pView = new CFormHost(m_pTop, kEditorForm);
    auto* pGrid = new CPTable(m_pView, kGridId, CPTable::LAYOUT_ABSOLUTE_LIST, &m_Table, false, 1000);
    ASSERT_TRUE(m_pView->AttachFields());
    ASSERT_EQ(m_Table.GetCount(), 1);
    // The placeholder goes into value 0 here, not into value 1 as in the targets layout.
    EXPECT_EQ(static_cast<const CPressureTable&>(m_Table).GetRow(0).GetValue(0), 1e-9);
    EXPECT_EQ(pGrid->GetGridField()->GetColumnCount(), 2);
    pGrid->GetGridField()->EndEditCell(1, 1, u"400");
    EXPECT_EQ(static_cast<const CPressureTable&>(m_Table).GetRow(0).GetValue(0), 400.0);
    // 800 is accepted, so the upper limit of 1 that turns a single 0.6 into 0.3 for targets does
    // not hold in this layout.
    EXPECT_TRUE(pGrid->AppendRow());
    // From a single row: twice its pressure.
    EXPECT_EQ(static_cast<const CPressureTable&>(m_Table).GetRow(1).GetValue(0), 800.0);
}

} // namespace
