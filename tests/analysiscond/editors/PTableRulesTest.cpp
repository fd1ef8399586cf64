// The ordering rules of target tables and the pressures of inserted and
// appended rows, on plain numbers; the points of an insert range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysiscond/PressureTable.h"
#include "analysiscond/editors/PTableRules.h"

namespace {

struct SOrderCase {
    std::vector<double> rows;
    int nRow;
    double dValue;
    bool bAccepted;
};

// Rounds to 9 decimals as the relative-pressure column shows.
double Round9(double d) { return std::round(d * 1e9) / 1e9; }

} // namespace

TEST(PTableRules, OrderOfTargets)
{
    const SOrderCase cases[] = {
        // A new highest point in the middle; a valley; equal to a neighbour.
        {{0.1, 0.3, 0.2}, 1, 0.35, true},
        {{0.1, 0.3, 0.2}, 1, 0.05, false},
        {{0.1, 0.3, 0.2}, 0, 0.3, false},
        // The first row of a rising table must stay below the second.
        {{0.1, 0.2, 0.3}, 0, 0.25, false},
        {{0.1, 0.2, 0.3}, 0, 0.15, true},
        // The last row of a falling table must stay below the one before.
        {{0.3, 0.2, 0.1}, 2, 0.25, false},
        {{0.3, 0.2, 0.1}, 2, 0.15, true},
        // The last row looks only at the two rows before it.
        {{0.1, 0.3, 0.2}, 2, 0.5, true},
        // Between neighbours of a rising run, strictly.
        {{0.1, 0.2, 0.3}, 1, 0.15, true},
        {{0.1, 0.2, 0.3}, 1, 0.1, false},
        // A new top is refused when the rows before it already fall.
        {{0.5, 0.3, 0.4, 0.2}, 2, 0.6, false},
        // Below the smallest pressure; a single row; a row past the end.
        {{0.1, 0.2}, 0, 1e-10, false},
        {{0.4}, 0, 0.9, true},
        {{0.1, 0.2}, 2, 0.0, true},
        // Two rows: anything but the neighbour's value.
        {{0.1, 0.2}, 0, 0.5, true},
        {{0.1, 0.2}, 1, 0.1, false},
    };
    for (const SOrderCase& c : cases) {
        EXPECT_EQ(ptable::CheckOrder(c.rows, c.nRow, c.dValue), c.bAccepted)
            << "row " << c.nRow << " value " << c.dValue << " of " << c.rows.size() << " rows";
    }
}

TEST(PTableRules, AppendedAndInsertedPressures)
{
    struct SAppend {
        std::vector<double> rows;
        double dExpected;
    };
    const SAppend appends[] = {
        {{0.95, 1.0}, 0.95},   // 1.05 is above 1
        {{0.6}, 0.3},          // 1.2 is above 1
        {{0.1, 0.2}, 0.3},
        {{}, 1.0},
        {{0.2, 0.1}, 0.05},    // 0 is not above the lower bound: half the last
        {{3e-9, 2e-9}, 1e-9},    // neither 1e-9 nor half the last is above it
    };
    for (const SAppend& a : appends)
        EXPECT_EQ(Round9(ptable::AppendedPressure(a.rows, 1e-9, 1.0, Round9)), a.dExpected) << a.rows.size();

    struct SInsert {
        std::vector<double> rows;
        int nBefore;
        double dExpected;
    };
    const SInsert inserts[] = {
        {{0.5, 0.9}, 0, 0.1},
        {{0.9, 0.5}, 0, 0.5},   // 1.3 is above 1
        {{0.1, 0.5}, 0, 0.05},  // -0.3 is below the lower bound
        {{0.6}, 0, 0.3},
        {{0.2, 0.4, 0.8}, 2, 0.6},
        {{}, 0, 1.0},
    };
    for (const SInsert& i : inserts)
        EXPECT_EQ(Round9(ptable::InsertedPressure(i.rows, i.nBefore, 1e-9, 1.0)), i.dExpected) << i.nBefore;
}

TEST(PTableRules, RangePoints)
{
    CGasAdsInsPRange range;
    range.m_dStart = 0.01;
    range.m_dEnd = 0.9;
    range.m_nCount = 10;
    range.m_eProgression = CGasAdsInsPRange::PROGRESSION_LINEAR;
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(range.GetPoint(i), 0.01 + i * (0.9 - 0.01) / 9) << i;
    EXPECT_EQ(range.GetPoint(9), 0.9);   // exactly the end
    EXPECT_NEAR(range.GetPoint(1), 0.108888888889, 1e-12);

    // Logarithmic: a geometric series, the last point the end exactly.
    range.m_dStart = 0.001;
    range.m_dEnd = 0.1;
    range.m_nCount = 3;
    range.m_eProgression = CGasAdsInsPRange::PROGRESSION_LOG;
    EXPECT_NEAR(range.GetPoint(0), 0.001, 1e-15);
    EXPECT_NEAR(range.GetPoint(1), 0.01, 1e-15);
    EXPECT_EQ(range.GetPoint(2), 0.1);

    // Logarithmic in 1 - p: 1 - p geometric.
    range.m_dStart = 0.9;
    range.m_dEnd = 0.999;
    range.m_eProgression = CGasAdsInsPRange::PROGRESSION_LOG_ONE_MINUS;
    EXPECT_NEAR(range.GetPoint(0), 0.9, 1e-14);
    EXPECT_NEAR(range.GetPoint(1), 0.99, 1e-14);
    EXPECT_EQ(range.GetPoint(2), 0.999);

    range.m_eProgression = 7;
    EXPECT_EQ(range.GetPoint(0), 0.0);
}
