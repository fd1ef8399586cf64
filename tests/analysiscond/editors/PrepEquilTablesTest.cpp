// The equilibration-interval and heating-ramp grids: the order of the
// equilibration pressures, the pressures of inserted and appended rows,
// absolute pressures shown in mmHg, the row limits of both grids and the
// default row that clearing leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/WindowTest.h"
#include "analysiscond/DegasTable.h"
#include "analysiscond/GasAdsAnalysisEquil.h"
#include "analysiscond/editors/PrepEquilTables.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVGridField.h"

using namespace wintest;

namespace {

constexpr UINT kForm = 11073;
constexpr UINT kTableGridId = 11154;

// A list is kept when it climbs strictly to one peak and then falls strictly. Empty and
// one-pressure lists pass, and the climb may be missing, as in 0.9, 0.5, 0.1. Equal neighbours
// fail on either leg, and so does a second rise such as 0.3 to 0.6 after a fall.
TEST(EquilTableRules, PressuresRiseStrictlyThenFallStrictly)
{
    struct SCase {
        std::vector<double> pressures;
        bool bKept;
    };
    const SCase cases[] = {
        {{}, true},
        {{0.3}, true},
        {{0.1, 0.5, 0.9, 0.4}, true},
        {{0.9, 0.5, 0.1}, true},
        {{0.1, 0.5, 0.5}, false},
        {{0.1, 0.5, 0.3, 0.6}, false},
        {{0.1, 0.9, 0.4, 0.4}, false},
        {{0.5, 0.5}, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(equiltable::IsOrderKept(c.pressures), c.bKept) << ::testing::PrintToString(c.pressures);
}

TEST(EquilTableRules, NewRowsTakeTheirPressureFromTheirNeighbours)
{
    using equiltable::AppendedPressure;
    using equiltable::InsertedPressure;
    // An empty list starts at 1.0. On a rising list the new pressure lies halfway between the last
    // one and 1.0, so 0.6 gives 0.8. A list that ends at 1.0 has no room left to rise, so it turns
    // and gives half, 0.5.
    EXPECT_DOUBLE_EQ(AppendedPressure({}), 1.0);
    EXPECT_DOUBLE_EQ(AppendedPressure({1.0}), 0.5);
    EXPECT_DOUBLE_EQ(AppendedPressure({0.2, 0.6}), 0.8);
    EXPECT_DOUBLE_EQ(AppendedPressure({0.2, 1.0}), 0.5);
    EXPECT_DOUBLE_EQ(AppendedPressure({0.2, 0.8, 0.6}), 0.3);   // already falling: halved
    EXPECT_DOUBLE_EQ(InsertedPressure({}, 0), 1.0);
    // Before the first row the new pressure is half of that row, 0.2 / 2 = 0.1. Between two rows
    // it is their mean, (0.2 + 0.6) / 2 = 0.4. An index equal to the row count gives the same 0.8
    // as appending.
    EXPECT_DOUBLE_EQ(InsertedPressure({0.2, 0.6}, 0), 0.1);
    EXPECT_DOUBLE_EQ(InsertedPressure({0.2, 0.6}, 1), 0.4);
    EXPECT_DOUBLE_EQ(InsertedPressure({0.2, 0.6}, 2), 0.8);
}

class PrepEquilTablesTest : public EditorWindowTest {
protected:
    // The view goes before the base fixture is torn down, and its pointer is cleared rather than
    // deleted because destroying the window already frees the object. m_Equil is a member, so it
    // outlives the editor that points to it.
    void TearDown() override
    {
        if (m_pView) {
            m_pView->DestroyWindow();   // the view deletes itself
            m_pView = nullptr;
            platform::PumpMessages();
        }
        EditorWindowTest::TearDown();
    }
    void OpenView()
    {
        m_pView = new CFormHost(m_pTop, kForm);
        m_pView->MoveWindow(0, 0, 700, 500, TRUE);
    }
    void AttachButtons(CZVGridSubEditor* pEditor)
    {
        pEditor->AttachButtons(new CZVButtonField(2162), new CZVButtonField(2164), new CZVButtonField(2163),
                               new CZVButtonField(2160));
        // The fields are attached only after the editor and its buttons exist. A failed ASSERT
        // here leaves just this helper, so the calling test would still run on.
        ASSERT_TRUE(m_pView->AttachFields());
        platform::PumpMessages();
    }
    // The editor works on m_Equil itself, so tests can check its edits through Pressures(). An
    // empty list is allowed and leaves the editor to supply the default row.
    CEquilIntTableEditor* OpenEquil(const std::vector<double>& pressures, bool bAbsolute = false)
    {
        m_Equil.SetDefaults();
        m_Equil.m_nRowCount = static_cast<WORD>(pressures.size());
        // Rows are written directly, past the editor's order and row-limit checks, so the list
        // must fit in m_Rows. Intervals count up from 10, which gives row 1 the value 11 and keeps
        // rows distinguishable.
        for (std::size_t i = 0; i < pressures.size(); ++i)
            m_Equil.m_Rows[i] = {static_cast<WORD>(10 + i), pressures[i]};
        OpenView();
        auto* pEditor = new CEquilIntTableEditor(m_pView, kTableGridId, &m_Equil, bAbsolute);
        AttachButtons(pEditor);
        return pEditor;
    }
    std::vector<double> Pressures() const
    {
        std::vector<double> values;
        for (WORD i = 0; i < m_Equil.GetRowCount(); ++i)
            values.push_back(m_Equil.GetRowPressure(i));
        return values;
    }
    static std::string Cell(CZVGridSubEditor* pEditor, int nRow, int nCol)
    {
        // Data indices start at 0, while row 0 and column 0 of the grid are not data. Data cell
        // (1, 1) is therefore grid cell (2, 2).
        return Trimmed(pEditor->GetGridField()->GetItemText(nRow + 1, nCol + 1));
    }
    static void Enter(CZVGridSubEditor* pEditor, int nRow, int nCol, const char16_t* pszText)
    {
        // Finishes a cell edit directly with the given text, without simulated typing, so the
        // editor's decision to accept or refuse the value is what gets tested.
        pEditor->GetGridField()->EndEditCell(nRow + 1, nCol + 1, pszText);
    }

    CGasAdsAnalysisEquil m_Equil;
    CFormHost* m_pView = nullptr;
};

TEST_F(PrepEquilTablesTest, EquilibrationEditsKeepThePressureOrder)
{
    CEquilIntTableEditor* pEditor = OpenEquil({0.1, 0.5, 0.9, 0.7});
    ASSERT_EQ(pEditor->GetDataRowCount(), 4);
    EXPECT_EQ(pEditor->GetDataColumnCount(), 2);
    EXPECT_EQ(Cell(pEditor, 1, 1), "11");

    Enter(pEditor, 3, 0, u"0.4");   // 0.1, 0.5, 0.9, 0.4: accepted
    EXPECT_DOUBLE_EQ(m_Equil.GetRowPressure(3), 0.4);
    Enter(pEditor, 2, 0, u"0.5");   // 0.1, 0.5, 0.5, 0.4: refused
    EXPECT_DOUBLE_EQ(m_Equil.GetRowPressure(2), 0.9);
    Enter(pEditor, 2, 0, u"0.3");   // 0.1, 0.5, 0.3, 0.4: a rise after the fall
    EXPECT_DOUBLE_EQ(m_Equil.GetRowPressure(2), 0.9);
    Enter(pEditor, 1, 1, u"42");    // intervals are always accepted
    EXPECT_EQ(m_Equil.GetRowInterval(1), 42);
    EXPECT_EQ(Pressures(), (std::vector<double>{0.1, 0.5, 0.9, 0.4}));
    SaveShot(m_pTop, "equil_interval_grid.png");
}

TEST_F(PrepEquilTablesTest, EquilibrationRowsAreAddedFromTheirNeighboursUpToTen)
{
    CEquilIntTableEditor* pEditor = OpenEquil({});
    // An empty table opens with the single default row.
    ASSERT_EQ(m_Equil.GetRowCount(), 1);
    EXPECT_DOUBLE_EQ(m_Equil.GetRowPressure(0), 1.0);
    EXPECT_EQ(m_Equil.GetRowInterval(0), 5);
    EXPECT_TRUE(pEditor->AppendRow());
    EXPECT_EQ(Pressures(), (std::vector<double>{1.0, 0.5}));
    EXPECT_EQ(m_Equil.GetRowInterval(1), 5);
    // Half of the first pressure, 1.0, goes in front. The two 0.5 values may coexist because they
    // stand on opposite sides of the peak and are not neighbours.
    EXPECT_TRUE(pEditor->InsertRow(0));
    EXPECT_EQ(Pressures(), (std::vector<double>{0.5, 1.0, 0.5}));
    EXPECT_EQ(pEditor->GetDataRowCount(), 3);
    EXPECT_EQ(std::stod(Cell(pEditor, 2, 0)), 0.5);

    CEquilIntTableEditor* pSecond = OpenEquil({0.2, 0.6});
    EXPECT_TRUE(pSecond->AppendRow());
    EXPECT_EQ(Pressures(), (std::vector<double>{0.2, 0.6, 0.8}));
    EXPECT_TRUE(pSecond->InsertRow(0));
    EXPECT_EQ(Pressures(), (std::vector<double>{0.1, 0.2, 0.6, 0.8}));
    // Six appends fill the table from four rows to ten. The ASSERT also ends the loop if an append
    // fails, which would otherwise spin forever.
    while (m_Equil.GetRowCount() < 10)
        ASSERT_TRUE(pSecond->AppendRow());
    EXPECT_FALSE(pSecond->AppendRow());
    EXPECT_FALSE(pSecond->InsertRow(0));
    EXPECT_EQ(pSecond->GetDataRowCount(), 10);
    EXPECT_TRUE(equiltable::IsOrderKept(Pressures()));
}

TEST_F(PrepEquilTablesTest, EquilibrationKeepsOneRowAndClearingLeavesTheDefault)
{
    CEquilIntTableEditor* pEditor = OpenEquil({0.3, 0.6});
    EXPECT_TRUE(pEditor->DeleteRow(0));
    EXPECT_EQ(Pressures(), (std::vector<double>{0.6}));
    EXPECT_FALSE(pEditor->DeleteRow(0));
    EXPECT_EQ(m_Equil.GetRowCount(), 1);

    // Clearing starts from several rows, and the surviving 0.6 with its interval of 11 differs
    // from the default 1.0 and 5, so a leftover row could not pass for the default.
    pEditor->AppendRow();
    pEditor->AppendRow();
    pEditor->DeleteAllRows();
    ASSERT_EQ(m_Equil.GetRowCount(), 1);
    EXPECT_DOUBLE_EQ(m_Equil.GetRowPressure(0), 1.0);
    EXPECT_EQ(m_Equil.GetRowInterval(0), 5);
    EXPECT_EQ(pEditor->GetDataRowCount(), 1);
}

TEST_F(PrepEquilTablesTest, AbsolutePressuresShowAndTakeMillimetres)
{
    CEquilIntTableEditor* pEditor = OpenEquil({0.1, 0.5});
    EXPECT_EQ(std::stod(Cell(pEditor, 0, 0)), 0.1);
    // Only the display changes: the table keeps relative pressures, and the shown value is 1000
    // times larger, so 0.1 appears as 100. Input goes the other way, 700 being stored as 0.7.
    pEditor->SetAbsolutePressure(true);
    ASSERT_EQ(pEditor->GetDataRowCount(), 2);
    EXPECT_EQ(pEditor->GetDataColumnCount(), 2);
    EXPECT_EQ(std::stod(Cell(pEditor, 0, 0)), 100.0);   // mmHg
    Enter(pEditor, 1, 0, u"700");
    EXPECT_DOUBLE_EQ(m_Equil.GetRowPressure(1), 0.7);
    // The order rule also holds for values typed in mmHg: 100 becomes 0.1, which ties with the row
    // above, so the old 0.7 stays.
    Enter(pEditor, 1, 0, u"100");   // equal to row 0 (0.1)
    EXPECT_DOUBLE_EQ(m_Equil.GetRowPressure(1), 0.7);
    SaveShot(m_pTop, "equil_interval_grid_absolute.png");
    pEditor->SetAbsolutePressure(false);
    EXPECT_EQ(std::stod(Cell(pEditor, 1, 0)), 0.7);
}

TEST_F(PrepEquilTablesTest, HeatingRampKeepsOneToFiveSteps)
{
    CDegasTable table(CDegasTable::KIND_HEATING_MANTLE);
    // Emptying the table first makes the editor provide the default step itself.
    table.RemoveAll();
    OpenView();
    auto* pEditor = new CDegasTableEditor(m_pView, kTableGridId, &table);
    AttachButtons(pEditor);
    // An empty table opens with its default step.
    ASSERT_EQ(table.GetStepCount(), 1);
    EXPECT_EQ(pEditor->GetDataRowCount(), 1);
    EXPECT_EQ(pEditor->GetDataColumnCount(), 3);
    EXPECT_FALSE(pEditor->DeleteRow(0));

    Enter(pEditor, 0, 2, u"30");
    EXPECT_EQ(table.GetStep(0).m_SoakTime.GetValue(), 30);
    Enter(pEditor, 0, 1, u"7");
    EXPECT_DOUBLE_EQ(table.GetStep(0).m_HeatingMantleRate.GetValue(), 7.0);

    // Counting starts at 1 because the default step already exists; four appends reach the limit
    // of five.
    for (int i = 1; i < CDegasTable::kMaxSteps; ++i)
        ASSERT_TRUE(pEditor->AppendRow()) << i;
    EXPECT_FALSE(pEditor->AppendRow());
    EXPECT_FALSE(pEditor->InsertRow(0));
    EXPECT_EQ(pEditor->GetDataRowCount(), 5);
    // Deleting a step at the limit makes room again, so the insert refused just before now
    // succeeds.
    EXPECT_TRUE(pEditor->DeleteRow(0));
    EXPECT_TRUE(pEditor->InsertRow(0));
    EXPECT_EQ(table.GetStepCount(), 5);
    SaveShot(m_pTop, "heating_ramp_grid.png");

    pEditor->DeleteAllRows();
    EXPECT_EQ(table.GetStepCount(), 1);
    EXPECT_EQ(pEditor->GetDataRowCount(), 1);
}

} // namespace
