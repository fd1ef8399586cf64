/*
 * Checks a table of (x, y) points that is sorted by x, merged where x repeats, and evaluated
 * either along straight chords or by an Akima cubic. Make builds a table from vectors and AsVector
 * turns its arrays back into vectors for comparison. The first tests fix the order and merging of
 * points; the next cover values, derivatives and stationary points inside and outside the x range.
 * Others change mode or data after an evaluation, since slopes computed earlier must not be used
 * again. The last ones read and write the binary and text forms, which differ in what a failed
 * read leaves behind.
 */
#include "numerics/InterpolationTable.h"

#include "core/BinaryIO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>
#include <sstream>
#include <vector>

namespace {

// The number of points is taken from x, so y needs at least as many entries.
InterpolationTable Make(const std::vector<double>& x, const std::vector<double>& y, std::uint32_t mode)
{
    return InterpolationTable(static_cast<DWORD>(x.size()), x.data(), y.data(), mode);
}

std::vector<double> AsVector(const SDoubleArray& a)
{
    return std::vector<double>(a.begin(), a.end());
}

} // namespace

TEST(InterpolationTableTest, SortsAndMergesEqualX)
{
    // The two points at x = 2 become one with the mean y, (4 + 6) / 2 = 5.
    const InterpolationTable table = Make({2, 1, 2, 3}, {4, 1, 6, 9}, InterpolationTable::Linear);
    EXPECT_EQ((std::vector<double>{1, 2, 3}), AsVector(table.GetX()));
    EXPECT_EQ((std::vector<double>{1, 5, 9}), AsVector(table.GetY()));

    // A run of three equal x, unsorted, at the end.
    const InterpolationTable runs = Make({5, 0, 5, 5, -1}, {1, 7, 2, 6, 3}, InterpolationTable::Linear);
    EXPECT_EQ((std::vector<double>{-1, 0, 5}), AsVector(runs.GetX()));
    EXPECT_EQ((std::vector<double>{3, 7, 3}), AsVector(runs.GetY()));
}

TEST(InterpolationTableTest, LargeShuffledTableSortsAndMergesInInputOrder)
{
    // 1,000,000 points: x = i / 2 (so every x but the last appears twice) in
    // a seeded shuffle. The y of the pair with x = k are 3k and 3k + d where
    // d is 1 for the point met first in the input; the merged y is their
    // mean whatever the order, and the stable sort keeps the pair's order.
    const std::size_t n = 1000000;
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::uint64_t state = 12345;
    // A shuffle from the top down: entry i swaps with one of 0 to i, itself included. The high
    // bits of the state are used because the low bits of such a generator repeat after short
    // periods.
    for (std::size_t i = n - 1; i > 0; --i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(order[i], order[(state >> 33) % (i + 1)]);
    }
    std::vector<double> x(n);
    std::vector<double> y(n);
    std::vector<int> seen(n / 2, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = order[i] / 2;
        x[i] = static_cast<double>(k);
        // The count is tested before it is raised, so the first point met for k gets the extra 1.
        // For k = 2 the pair is 7 and 6, the mean 6.5. These sums are exact in a double, so the
        // results are compared without a tolerance.
        y[i] = 3.0 * static_cast<double>(k) + (seen[k]++ == 0 ? 1.0 : 0.0);
    }
    const InterpolationTable table = Make(x, y, InterpolationTable::Linear);
    ASSERT_EQ(table.GetX().GetCount(), n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) {
        ASSERT_EQ(table.GetX()[static_cast<DWORD>(k)], static_cast<double>(k));
        ASSERT_EQ(table.GetY()[static_cast<DWORD>(k)], 3.0 * static_cast<double>(k) + 0.5);
    }
}

TEST(InterpolationTableTest, OrderMatchesAStableSortByValueOverEveryKindOfNumber)
{
    // Negative and positive numbers of every size, both zeros (equal to each
    // other), infinities and NaNs of either sign, drawn in a seeded order
    // with many repeats: the table is what a stable sort by "x < x', every
    // NaN last" and the merge of equal x give.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double pool[] = {-std::numeric_limits<double>::infinity(), -1e300, -2.5, -1.0, -1e-300,
                           -std::numeric_limits<double>::denorm_min(), -0.0, 0.0,
                           std::numeric_limits<double>::denorm_min(), 1e-300, 1.0, 1.0000000000000002, 2.5, 1e300,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(), nan, -nan};
    // 3,000 draws from 18 values give long runs of equal x, so both the order within a run and the
    // sum over it matter.
    const std::size_t n = 3000;
    std::vector<double> x(n);
    std::vector<double> y(n);
    std::uint64_t state = 777;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        x[i] = pool[(state >> 33) % std::size(pool)];
        // Multiples of 0.1 are not exact in binary, so the last bits of a sum depend on the order
        // of adding. Comparing bits therefore also proves that equal x are added in input order.
        y[i] = static_cast<double>(i % 97) * 0.1;
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // A plain x < x' would call a NaN equivalent to any number, which is no valid order for a
        // sort. Here a number comes before a NaN, and two NaNs are equivalent and keep their input
        // order.
        return x[a] < x[b] || (!std::isnan(x[a]) && std::isnan(x[b]));
    });
    std::vector<std::uint64_t> wantX;
    std::vector<std::uint64_t> wantY;
    for (std::size_t i = 0; i < n;) {
        std::size_t end = i + 1;
        double sum = y[order[i]];
        // NaN is not equal to itself, so each NaN stays a point of its own. The two zeros are
        // equal and merge, and the point keeps the sign of whichever came first.
        while (end < n && x[order[end]] == x[order[i]])
            sum += y[order[end++]];
        wantX.push_back(std::bit_cast<std::uint64_t>(x[order[i]]));
        wantY.push_back(std::bit_cast<std::uint64_t>(end - i > 1 ? sum / static_cast<double>(end - i) : y[order[i]]));
        i = end;
    }
    const InterpolationTable table = Make(x, y, InterpolationTable::Linear);
    std::vector<std::uint64_t> gotX;
    std::vector<std::uint64_t> gotY;
    // Bits are compared because NaN would fail == against itself and -0.0 would pass as 0.0.
    for (const double v : AsVector(table.GetX()))
        gotX.push_back(std::bit_cast<std::uint64_t>(v));
    for (const double v : AsVector(table.GetY()))
        gotY.push_back(std::bit_cast<std::uint64_t>(v));
    EXPECT_EQ(gotX, wantX);
    EXPECT_EQ(gotY, wantY);
}

TEST(InterpolationTableTest, NaNAbscissaeSortLastWithoutBreakingTheOrder)
{
    const double nan = std::nan("");
    const InterpolationTable table = Make({3, nan, 1, 2, nan, 0}, {30, 1, 10, 20, 2, 0}, InterpolationTable::Linear);
    const std::vector<double> x = AsVector(table.GetX());
    ASSERT_EQ(x.size(), 6u);
    EXPECT_EQ((std::vector<double>{0, 1, 2, 3}), std::vector<double>(x.begin(), x.begin() + 4));
    EXPECT_TRUE(std::isnan(x[4]) && std::isnan(x[5]));
    const std::vector<double> y = AsVector(table.GetY());
    // The NaN points keep their y of 1 and 2, unmerged and in input order, behind the sorted
    // numbers.
    EXPECT_EQ((std::vector<double>{0, 10, 20, 30, 1, 2}), y);
}

TEST(InterpolationTableTest, LinearEvaluatesAndExtrapolates)
{
    // The chords have slopes 2 and 0.5. Outside the range the end chord is continued: at -1 that
    // is 0 - 2 = -2, at 5 it is 3 + 2 * 0.5 = 4.
    const InterpolationTable table = Make({0, 1, 3}, {0, 2, 3}, InterpolationTable::Linear);
    const struct
    {
        double x;
        double y;
    } cases[] = {{0, 0}, {0.5, 1}, {1, 2}, {2, 2.5}, {3, 3}, {-1, -2}, {5, 4}, {0.25, 0.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.y, table.Evaluate(c.x)) << c.x;
    EXPECT_DOUBLE_EQ(2.0, table.Derivative(-10));
    EXPECT_DOUBLE_EQ(0.5, table.Derivative(2));
    EXPECT_DOUBLE_EQ(0.5, table.Derivative(10));
    // No chord is level, so the search ends at the last x.
    EXPECT_EQ(3.0, table.NextStationaryPoint(0.5));

    SDoubleArray xs;
    const double at[] = {0.5, 2.0};
    xs.Assign(2, at);
    EXPECT_EQ((std::vector<double>{1.0, 2.5}), AsVector(table.EvaluateAll(xs)));
}

TEST(InterpolationTableTest, EmptyAndSinglePoint)
{
    InterpolationTable table(InterpolationTable::Smooth);
    // Without points each query answers 0. One point makes a constant: its y at any distance, a
    // derivative of 0, and its own x as the last x of the search.
    EXPECT_EQ(0.0, table.Evaluate(3.0));
    EXPECT_EQ(0.0, table.Derivative(3.0));
    EXPECT_EQ(0.0, table.NextStationaryPoint(3.0));
    const double x = 2.0;
    const double y = 7.0;
    table.SetData(1, &x, &y);
    EXPECT_EQ(7.0, table.Evaluate(-100.0));
    EXPECT_EQ(0.0, table.Derivative(2.0));
    EXPECT_EQ(2.0, table.NextStationaryPoint(0.0));
}

TEST(InterpolationTableTest, AkimaOnStepDataStaysWithinTheData)
{
    const InterpolationTable table = Make({0, 1, 2, 3}, {0, 0, 1, 1}, InterpolationTable::Smooth);
    // x runs from -1 to 4 in steps of 0.05, one unit past either end, so the values held outside
    // the points are tested too.
    for (int i = -20; i <= 80; ++i)
    {
        const double x = i / 20.0;
        const double y = table.Evaluate(x);
        EXPECT_GE(y, 0.0) << x;
        EXPECT_LE(y, 1.0) << x;
        if (x <= 1.0)
        {
            EXPECT_EQ(0.0, y) << x;
        }
        if (x >= 2.0)
        {
            EXPECT_EQ(1.0, y) << x;
        }
    }
}

TEST(InterpolationTableTest, SmoothDoesNotExtrapolate)
{
    const InterpolationTable smooth = Make({1, 2, 4}, {3, 5, 6}, InterpolationTable::Smooth);
    // Smooth mode holds the end value and reports a derivative of 0 outside the points. Linear
    // mode on the same points goes on: 3 - 2 * 1 = 1 at 0, and 6 + 0.5 * 5 = 8.5 at 9.
    EXPECT_EQ(3.0, smooth.Evaluate(0.0));
    EXPECT_EQ(6.0, smooth.Evaluate(9.0));
    EXPECT_EQ(0.0, smooth.Derivative(0.5));
    EXPECT_EQ(0.0, smooth.Derivative(4.5));
    const InterpolationTable linear = Make({1, 2, 4}, {3, 5, 6}, InterpolationTable::Linear);
    EXPECT_DOUBLE_EQ(1.0, linear.Evaluate(0.0));
    EXPECT_DOUBLE_EQ(8.5, linear.Evaluate(9.0));
}

TEST(InterpolationTableTest, TwoPointsInSmoothModeGiveTheStraightLine)
{
    // There is a single chord, (6 - 2) / 2 = 2, and none beside it to weigh, so the end slopes
    // must both become 2 for the cubic to reduce to a line.
    const InterpolationTable table = Make({1, 3}, {2, 6}, InterpolationTable::Smooth);
    for (double x : {1.0, 1.3, 2.0, 2.9, 3.0})
    {
        EXPECT_NEAR(2.0 * x, table.Evaluate(x), 1e-12) << x;
        EXPECT_NEAR(2.0, table.Derivative(x), 1e-12) << x;
    }
}

TEST(InterpolationTableTest, AkimaSlopesOfAKnownCase)
{
    // Chords 1, 2, 4 (x 0..3, y 0, 1, 3, 7). Extended: m0 = -1, m1 = 0, end 4, 4.
    // Slopes: t0 = (1*0 + 1*1)/2 = 0.5, t1 = (2*1 + 1*2)/3 = 4/3,
    //         t2 = (0*2 + 1*4)/1 = 4, t3 = 4 (all weights 0: mean of 4 and 4).
    const InterpolationTable table = Make({0, 1, 2, 3}, {0, 1, 3, 7}, InterpolationTable::Smooth);
    EXPECT_NEAR(0.5, table.Derivative(0.0), 1e-12);
    EXPECT_NEAR(4.0 / 3.0, table.Derivative(1.0), 1e-12);
    EXPECT_NEAR(4.0, table.Derivative(2.0), 1e-12);
    EXPECT_NEAR(4.0, table.Derivative(3.0), 1e-12);
    // On [1, 2]: h 1, c 2, t 4/3 and 4; at d = 0.5 the cubic gives
    // 1 + 2/3 + (6 - 8/3 - 4)/4 + (16/3 - 4)/8 = 1.6666.. - 0.1666.. + 0.1666..
    const double t0 = 4.0 / 3.0;
    const double t1 = 4.0;
    // The cubic from the left point, with h = 1, c = 2 and d = 0.5: the square term has 3c - 2 *
    // t0 - t1, the cube term t0 + t1 - 2c.
    const double expected = 1.0 + t0 * 0.5 + (6.0 - 2.0 * t0 - t1) * 0.25 + (t0 + t1 - 4.0) * 0.125;
    EXPECT_NEAR(expected, table.Evaluate(1.5), 1e-12);
}

TEST(InterpolationTableTest, ChangingTheModeRecomputesTheSlopes)
{
    InterpolationTable table = Make({0, 1, 2, 3}, {0, 1, 3, 7}, InterpolationTable::Smooth);
    const double smooth = table.Evaluate(1.5);
    table.SetMode(InterpolationTable::Linear);
    // Half way between y = 1 and y = 3 the chord gives 2, the cubic about 1.667. Returning to
    // Smooth must give exactly the earlier number, with nothing left over from the linear mode.
    EXPECT_DOUBLE_EQ(2.0, table.Evaluate(1.5));
    table.SetMode(InterpolationTable::Smooth);
    EXPECT_EQ(smooth, table.Evaluate(1.5));
    EXPECT_NE(2.0, smooth);
    // New points after evaluation invalidate the slopes too.
    const double x[] = {0, 1};
    const double y[] = {0, 10};
    // The table shrinks from four points to two, so slopes kept from the old data would fit
    // neither the new points nor their number.
    table.SetData(2, x, y);
    EXPECT_NEAR(5.0, table.Evaluate(0.5), 1e-12);
}

TEST(InterpolationTableTest, CachedLookupsGiveTheSameValuesInAnyOrder)
{
    const InterpolationTable table = Make({0, 1, 2, 3, 4, 5}, {0, 1, 0, 2, 1, 3}, InterpolationTable::Smooth);
    // Copied before the first evaluation, so copies made from it carry no trace of an earlier
    // lookup.
    const InterpolationTable fresh = table;
    std::vector<double> forward;
    for (int i = 0; i <= 50; ++i)
        forward.push_back(table.Evaluate(i / 10.0));
    // Going backwards, the place of the previous lookup is of no direct use, and a value exactly
    // on a point may be approached from the interval on either side. The result must equal both
    // the forward pass and a first lookup on a new copy, bit for bit.
    for (int i = 50; i >= 0; --i)
    {
        InterpolationTable once = fresh;
        EXPECT_EQ(forward[i], table.Evaluate(i / 10.0));
        EXPECT_EQ(forward[i], once.Evaluate(i / 10.0));
    }
}

TEST(InterpolationTableTest, NextStationaryPoint)
{
    // Points (0,0), (1,1), (2,0), (3,1): slopes t = 2, 0, 1, 1. On [0, 1]
    // the derivative 2 - 2d is zero only at the interval's end; on [1, 2] it
    // is -8d + 9d^2, zero at 1 and at 1 + 8/9; [2, 3] is a straight line.
    const InterpolationTable zigzag = Make({0, 1, 2, 3}, {0, 1, 0, 1}, InterpolationTable::Smooth);
    EXPECT_NEAR(2.0, zigzag.Derivative(0.0), 1e-12);
    EXPECT_NEAR(0.0, zigzag.Derivative(1.0), 1e-12);
    EXPECT_NEAR(1.0, zigzag.Derivative(2.0), 1e-12);
    EXPECT_DOUBLE_EQ(1.0, zigzag.NextStationaryPoint(-5.0));
    // The search is strictly beyond the given x: starting on the zero at 1 finds the next one, and
    // starting on that one falls through to the last x, 3.
    EXPECT_DOUBLE_EQ(1.0 + 8.0 / 9.0, zigzag.NextStationaryPoint(1.0));
    EXPECT_NEAR(0.0, zigzag.Derivative(1.0 + 8.0 / 9.0), 1e-12);
    // The derivative is a constant 1 on [2, 3], so no further zero turns up and the last x is
    // returned.
    EXPECT_EQ(3.0, zigzag.NextStationaryPoint(1.0 + 8.0 / 9.0));

    // A monotone straight line has none: the last x.
    const InterpolationTable line = Make({0, 1, 2}, {0, 1, 2}, InterpolationTable::Smooth);
    EXPECT_EQ(2.0, line.NextStationaryPoint(0.5));
}

TEST(InterpolationTableTest, IncreasingSetters)
{
    const double x[] = {1, 3, 2, 3, 5};
    const double y[] = {10, 30, 20, 31, 50};
    InterpolationTable table;
    // Nothing is sorted or averaged here: a point is kept only if its x is above the last one
    // kept. After 3, both the 2 and the second 3 are dropped, so y stays 30 and not 30.5.
    table.SetDataIncreasing(5, x, y);
    EXPECT_EQ((std::vector<double>{1, 3, 5}), AsVector(table.GetX()));
    EXPECT_EQ((std::vector<double>{10, 30, 50}), AsVector(table.GetY()));

    const double dx[] = {9, 7, 8, 4, 4, 1};
    const double dy[] = {90, 70, 80, 40, 41, 10};
    // The same rule applied from the last entry backwards: 1, then 4 with y = 41 as it is met
    // first, then 8 and 9. The other 4 and the 7 are skipped.
    table.SetDataIncreasingFromEnd(6, dx, dy);
    EXPECT_EQ((std::vector<double>{1, 4, 8, 9}), AsVector(table.GetX()));
    EXPECT_EQ((std::vector<double>{10, 41, 80, 90}), AsVector(table.GetY()));
}

TEST(InterpolationTableTest, BinaryRecordLayout)
{
    // The points are given in falling order, so the record also shows that the sorted table is
    // what gets written.
    InterpolationTable table = Make({2, 1}, {20, 10}, InterpolationTable::Smooth);
    std::ostringstream os;
    ASSERT_EQ(1, table.WriteData(os));
    const std::string bytes = os.str();
    ASSERT_EQ(table.GetSize(), bytes.size());
    // The mode, then for x and for y a count and two doubles: 4 + 2 * (4 + 16) = 44 bytes. That
    // leaves no room for slopes, so the table read back has to compute its own before Evaluate can
    // agree.
    EXPECT_EQ(4u + 2 * (4 + 16), bytes.size());
    std::istringstream is(bytes);
    std::uint32_t mode = 0;
    std::uint32_t count = 0;
    double value = 0;
    ASSERT_TRUE(NBinaryIO::ReadU32(is, mode));
    EXPECT_EQ(1u, mode);
    ASSERT_TRUE(NBinaryIO::ReadU32(is, count));
    EXPECT_EQ(2u, count);
    NBinaryIO::ReadDouble(is, value);
    EXPECT_EQ(1.0, value);
    NBinaryIO::ReadDouble(is, value);
    EXPECT_EQ(2.0, value);
    ASSERT_TRUE(NBinaryIO::ReadU32(is, count));
    EXPECT_EQ(2u, count);
    NBinaryIO::ReadDouble(is, value);
    EXPECT_EQ(10.0, value);
    EXPECT_EQ("01 00 00 00 02 00 00 00 00 00 00 00 00 00 F0 3F", halden::test::HexBytes(bytes.substr(0, 16)));

    InterpolationTable back;
    std::istringstream in(bytes);
    ASSERT_EQ(1, back.Read(in));
    EXPECT_EQ(1u, back.GetMode());
    EXPECT_EQ(AsVector(table.GetX()), AsVector(back.GetX()));
    EXPECT_EQ(AsVector(table.GetY()), AsVector(back.GetY()));
    EXPECT_EQ(table.Evaluate(1.5), back.Evaluate(1.5));
}

namespace {

// Writes the fields as given, without sorting and with a separate count for x and y, so tests can
// make records that no table would write itself.
std::string Record(std::uint32_t mode, const std::vector<double>& x, const std::vector<double>& y)
{
    std::ostringstream os;
    NBinaryIO::WriteU32(os, mode);
    NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(x.size()));
    for (double v : x)
        NBinaryIO::WriteDouble(os, v);
    NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(y.size()));
    for (double v : y)
        NBinaryIO::WriteDouble(os, v);
    return os.str();
}

} // namespace

TEST(InterpolationTableTest, AStoredTableIsSortedAndMergedOnReading)
{
    std::istringstream is(Record(0, {2, 1, 2, 3}, {4, 1, 6, 9}));
    InterpolationTable table;
    ASSERT_EQ(1, table.ReadData(is));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), AsVector(table.GetX()));
    EXPECT_EQ((std::vector<double>{1, 5, 9}), AsVector(table.GetY()));
    // The size is that of the merged table: 3 points take 60 bytes, while the record just read had
    // 4 points and 76 bytes.
    EXPECT_EQ(4u + 4 + 24 + 4 + 24, table.GetSize());
}

TEST(InterpolationTableTest, DamagedRecordsFailCleanly)
{
    const std::string good = Record(1, {1, 2, 3}, {4, 5, 6});
    std::string hugeCount = good;
    // Bytes 4 to 7 hold the count of x, right after the mode.
    hugeCount[4] = hugeCount[5] = hugeCount[6] = hugeCount[7] = '\xFF';
    std::string hugeButAllowed = good;  // 9,000,000 values announced, 3 there
    const std::uint32_t n = 9000000;
    for (int b = 0; b < 4; ++b)
        hugeButAllowed[4 + b] = static_cast<char>((n >> (8 * b)) & 0xFF);
    std::string unequal = Record(1, {1, 2, 3}, {4, 5});
    // The three cuts fall inside the mode, inside the first x and one byte before the end of the
    // last y. The last case has three x but only two y, each with a correct count of its own.
    const std::string cases[] = {good.substr(0, 2), good.substr(0, 10), good.substr(0, good.size() - 1), hugeCount,
                                 hugeButAllowed, unequal};
    for (const std::string& bytes : cases)
    {
        // The table holds points beforehand, so finding none afterwards proves that the failed
        // read cleared them.
        InterpolationTable table = Make({7, 8}, {1, 2}, InterpolationTable::Linear);
        std::istringstream is(bytes);
        EXPECT_EQ(0, table.Read(is)) << bytes.size();
        // A failed read leaves the defaults: no points.
        EXPECT_EQ(0u, table.GetCount());
        EXPECT_EQ(0.0, table.Evaluate(1.0));
    }
}

TEST(InterpolationTableTest, TextFormRoundTripsExactly)
{
    // Numbers such as 1/3 have no short decimal form, so the text must carry enough digits, up to
    // 17 significant ones, for the exact comparison below to hold.
    const InterpolationTable table = Make({0.1, 1.0 / 3.0, 2.5e-7}, {1e300, -2.0 / 7.0, 0.0}, InterpolationTable::Smooth);
    std::ostringstream os;
    os << table;
    EXPECT_EQ(0u, os.str().find("1\n3\n"));
    InterpolationTable back;
    std::istringstream is(os.str());
    is >> back;
    EXPECT_FALSE(is.fail());
    EXPECT_EQ(1u, back.GetMode());
    EXPECT_EQ(AsVector(table.GetX()), AsVector(back.GetX()));
    EXPECT_EQ(AsVector(table.GetY()), AsVector(back.GetY()));
}

TEST(InterpolationTableTest, TextFormIsSortedAndMergedAndStopsAtTheEnd)
{
    InterpolationTable table;
    // The text holds the mode, the count and then one x y pair after another, unlike the binary
    // record with its two separate lists.
    std::istringstream merged("0\n4\n2 4\n1 1\n2 6\n3 9\n");
    EXPECT_TRUE(table.ReadText(merged));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), AsVector(table.GetX()));
    EXPECT_EQ((std::vector<double>{1, 5, 9}), AsVector(table.GetY()));

    // A count far beyond the pairs present: the pairs that are there.
    std::istringstream shortText("1\n4000000000\n5 50\n4 40\n");
    // Returns false since pairs are missing, but the two that were read are taken, sorted,
    // together with the mode. Storage sized from the count in advance would need 64 GB at 16 bytes
    // a pair.
    EXPECT_FALSE(table.ReadText(shortText));
    EXPECT_EQ((std::vector<double>{4, 5}), AsVector(table.GetX()));
    EXPECT_EQ(1u, table.GetMode());

    // No text at all, a missing count, a negative count and a mode that is no number: with no
    // usable header nothing is replaced, and the old points stay. Read on a damaged binary record
    // empties the table instead.
    for (const char* text : {"", "1\n", "1\n-3\n1 2\n", "x\n2\n"})
    {
        InterpolationTable untouched = Make({1, 2}, {3, 4}, InterpolationTable::Linear);
        std::istringstream is(text);
        EXPECT_FALSE(untouched.ReadText(is)) << text;
        EXPECT_EQ(2u, untouched.GetCount()) << text;
    }
}
