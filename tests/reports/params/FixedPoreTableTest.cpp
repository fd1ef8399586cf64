// The fixed pore-size table: defaults, the editing rules that keep its
// sizes falling, its record and its printed options.
#include <gtest/gtest.h>

#include <vector>

#include "ParamsTestUtil.h"
#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/Thickness.h"
#include "reports/params/FixedPoreTable.h"

using ptest::Bytes;
using ptest::U;

namespace {

// Empties the table first, since a new one already holds 10 and 5. The table's own Append applies
// none of the NFixedPore rules, so tests can also build tables with fewer than two rows.
CFixedPoreTable PoreTable(std::initializer_list<double> sizes)
{
    CFixedPoreTable table;
    table.RemoveAll();
    for (double size : sizes)
        table.Append(CFixedPoreData(size));
    return table;
}

// Copies the sizes out so that a test can compare order, values and row count in one step.
std::vector<double> Sizes(const CFixedPoreTable& table)
{
    std::vector<double> sizes;
    for (WORD i = 0; i < table.GetCount(); ++i)
        sizes.push_back(table.Size(i));
    return sizes;
}

using V = std::vector<double>;

} // namespace

TEST(FixedPoreTable, DefaultsAndPadding)
{
    EXPECT_EQ(Sizes(CFixedPoreTable()), V({10, 5}));
    CFixedPoreTable empty = PoreTable({});
    // Padding brings a table up to two rows: an empty one gets the defaults, and a single row gets
    // half its size below it, 15 under 30.
    NFixedPore::Pad(empty);
    EXPECT_EQ(Sizes(empty), V({10, 5}));
    CFixedPoreTable one = PoreTable({30});
    NFixedPore::Pad(one);
    EXPECT_EQ(Sizes(one), V({30, 15}));
}

TEST(FixedPoreTable, AppendStopsAtTheSmallestPoreSize)
{
    CFixedPoreTable table;
    // The new size continues the last step: 40, 30 is followed by 20. After 10, 5 the step would
    // lead to 0, so the size is raised to the lower limit of 1. From 5, 1 it would again end at 1,
    // which isn't below the last row, so nothing is added.
    ASSERT_TRUE(NFixedPore::Append(table));
    EXPECT_EQ(Sizes(table), V({10, 5, 1}));
    EXPECT_EQ(DPoreSize().GetLowerLimit(), 1.0);
    EXPECT_FALSE(NFixedPore::Append(table));
    EXPECT_EQ(Sizes(table), V({10, 5, 1}));
    CFixedPoreTable wide = PoreTable({40, 30});
    ASSERT_TRUE(NFixedPore::Append(wide));
    EXPECT_EQ(Sizes(wide), V({40, 30, 20}));
}

TEST(FixedPoreTable, InsertBetweenAndAbove)
{
    struct Case {
        V before;
        WORD row;
        V after;
    };
    // Before row 0 the first step is continued upwards, 10 + (10 - 5) = 15. Elsewhere the new size
    // is the mean of its neighbours, (24 + 12) / 2 = 18 before row 3.
    const Case cases[] = {
        {{10, 5}, 0, {15, 10, 5}},
        {{10, 5}, 1, {10, 7.5, 5}},
        {{48, 36, 24, 12}, 3, {48, 36, 24, 18, 12}},
        // Above the largest pore size the extrapolation stops at the limit.
        {{99990, 50000}, 0, {99999.999, 99990, 50000}},
    };
    for (const Case& c : cases) {
        CFixedPoreTable table;
        table.RemoveAll();
        for (double size : c.before)
            table.Append(CFixedPoreData(size));
        ASSERT_TRUE(NFixedPore::InsertBefore(table, c.row));
        EXPECT_EQ(Sizes(table), c.after) << c.row;
    }
}

TEST(FixedPoreTable, CellCheckKeepsTheOrder)
{
    const CFixedPoreTable two;
    // The order is strict, so a size equal to a neighbour's is refused. An end row has one
    // neighbour to respect: row 0 must stay above 5, and row 1 below 10.
    EXPECT_FALSE(NFixedPore::Accepts(two, 0, 5));
    EXPECT_TRUE(NFixedPore::Accepts(two, 0, 12));
    EXPECT_FALSE(NFixedPore::Accepts(two, 1, 10));
    EXPECT_TRUE(NFixedPore::Accepts(two, 1, 9.99));
    const CFixedPoreTable four = PoreTable({48, 36, 24, 12});
    EXPECT_TRUE(NFixedPore::Accepts(four, 1, 30));
    EXPECT_FALSE(NFixedPore::Accepts(four, 1, 48));
    EXPECT_FALSE(NFixedPore::Accepts(four, 1, 24));
    // Row 4 is one past the end. The size 1 would fit below 12, so it is the row number that must
    // be refused.
    EXPECT_FALSE(NFixedPore::Accepts(four, 4, 1));
}

TEST(FixedPoreTable, DeleteAndClearKeepTwoRows)
{
    CFixedPoreTable table = PoreTable({48, 36, 24, 12});
    // The first two rows stay, not the last two; a table already at two rows refuses any further
    // deletion and is left as it was.
    NFixedPore::DeleteToMinimum(table);
    EXPECT_EQ(Sizes(table), V({48, 36}));
    EXPECT_FALSE(NFixedPore::DeleteRow(table, 0));
    EXPECT_EQ(Sizes(table), V({48, 36}));
    CFixedPoreTable three = PoreTable({48, 36, 24});
    EXPECT_TRUE(NFixedPore::DeleteRow(three, 1));
    EXPECT_EQ(Sizes(three), V({48, 24}));
}

TEST(FixedPoreTable, AtMostAThousandRows)
{
    CFixedPoreTable table = PoreTable({});
    // The sizes fall by 1 from 5000, so there is room by value: 4999.5 would fit before row 1.
    // What makes both calls refuse is the row count.
    for (int i = 0; i < NFixedPore::kMaxRows; ++i)
        table.Append(CFixedPoreData(5000.0 - i));
    EXPECT_FALSE(NFixedPore::Append(table));
    EXPECT_FALSE(NFixedPore::InsertBefore(table, 1));
    EXPECT_EQ(table.GetCount(), NFixedPore::kMaxRows);
}

TEST(FixedPoreTableRecord, Bytes)
{
    CFixedPoreTable table = PoreTable({48, 36, 24});
    Bytes expected;
    // Version 1, the count, a zero word and a zero double stand ahead of the sizes, 1 + 2 + 2 + 8
    // + 24 = 37 bytes in all.
    expected.U8(1).U16(3).U16(0).F64(0.0).F64(48).F64(36).F64(24);
    const std::string bytes = ptest::Written(table, 9);
    EXPECT_EQ(bytes, expected.str());
    EXPECT_EQ(bytes.size(), table.GetSize());
    CFixedPoreTable back;
    ASSERT_TRUE(ptest::ReadFrom(back, bytes));
    EXPECT_EQ(Sizes(back), V({48, 36, 24}));
    // A short record restores the defaults.
    CFixedPoreTable cut = PoreTable({48, 36, 24});
    // Only the last size is incomplete, yet the two that could be read must not remain; the table
    // goes back to 10 and 5.
    EXPECT_FALSE(ptest::ReadFrom(cut, bytes.substr(0, bytes.size() - 3)));
    EXPECT_EQ(Sizes(cut), V({10, 5}));
}

TEST(FixedPoreTableRecord, PrintOptionsNumbersRowsFromZeroInDisplayUnits)
{
    CBaseUnits& units = CBaseUnits::Instance();
    // The units are shared by the whole program, so the active ones are kept here and put back at
    // the end.
    const short oldDim = units.GetActiveUnit(BJHPoreDim_T::Instance());
    const short oldLength = units.GetActiveUnit(SmallLength_T::Instance());
    const CFixedPoreTable table = PoreTable({48, 36.5});
    bool halved = false;
    for (short dim : {29, 30, 31}) {   // width, radius, diameter
        units.SetActiveUnit(BJHPoreDim_T::Instance(), dim);
        units.SetActiveUnit(SmallLength_T::Instance(), 1);   // Å
        // Has to be read after the dimension is switched, because the factor depends on the active
        // unit.
        const double factor = units.GetFactor(CUnitList(BJHPoreDim_T::Instance()));
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"P"));
        CReportParamTable rows(&page, nullptr, CStr(u"BJH"), 75, 775, model);
        table.PrintOptions(rows);
        const auto& labels = rows.GetLabelColumn().GetTexts();
        const auto& values = rows.GetValueColumn().GetTexts();
        // Heading, a blank row, the two sizes and a closing blank row. Sizes are numbered from 0
        // here, unlike the points of a user curve, which start at 1.
        ASSERT_EQ(labels.size(), 5u);
        EXPECT_EQ(U(labels[0]), U(CStr(6720u)));
        EXPECT_EQ(U(values[0]), " ");
        EXPECT_EQ(U(labels[1]), " ");
        const std::string length = U(units.GetUnitLabel(CUnitList(SmallLength_T::Instance()), 1));
        char expected[64];
        std::snprintf(expected, sizeof expected, "%7.2f ", 48 * factor);
        EXPECT_EQ(U(labels[2]), "0");
        EXPECT_EQ(U(values[2]), expected + length);
        std::snprintf(expected, sizeof expected, "%7.2f ", 36.5 * factor);
        EXPECT_EQ(U(labels[3]), "1");
        EXPECT_EQ(U(values[3]), expected + length);
        EXPECT_EQ(U(labels[4]), " ");
        EXPECT_EQ(U(values[4]), " ");
        // The expected texts above use the program's own factor. This literal, 48 * 0.5 = 24.00,
        // checks the scaling independently, and the flag makes sure that one of the three
        // dimensions really reached it.
        if (factor == 0.5) {
            halved = true;
            EXPECT_EQ(U(values[2]).substr(0, 7), "  24.00");
        }
    }
    EXPECT_TRUE(halved);
    units.SetActiveUnit(BJHPoreDim_T::Instance(), oldDim);
    units.SetActiveUnit(SmallLength_T::Instance(), oldLength);
}
