// The point record, its arithmetic, and the Akima interpolator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <sstream>
#include <vector>

#include "ModelTestUtil.h"
#include "reports/model/PointInterpolator.h"
#include "reports/model/ZVPoint.h"

namespace {

// The bytes come straight from memory, so expected records follow the byte order and double format
// of the machine running the test, and a match means the value is equal bit for bit.
std::string DoubleBytes(double d)
{
    std::string s(sizeof d, '\0');
    std::memcpy(s.data(), &d, sizeof d);
    return s;
}

// Keeps the pairs in the order given and drops nothing, so a test can hand over equal or falling
// abscissas and leave the sorting out to Build.
std::vector<CZVPoint> KnotPoints(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<CZVPoint> pts;
    for (auto [x, y] : xy)
        pts.emplace_back(x, y);
    return pts;
}

} // namespace

TEST(ZVPoint, RecordIsWordTwoThenXAndY)
{
    CZVPoint p(1.5, -2.25);
    std::ostringstream os;
    ASSERT_TRUE(p.Write(os));
    // Two bytes of word plus two doubles of eight bytes make 18, the same number GetSize has to
    // report.
    EXPECT_EQ(os.str(), modeltest::Bytes({2, 0}) + DoubleBytes(1.5) + DoubleBytes(-2.25));
    EXPECT_EQ(p.GetSize(), os.str().size());
}

TEST(ZVPoint, ReaderIgnoresTheLeadingWord)
{
    std::istringstream is(modeltest::Bytes({7, 0}) + DoubleBytes(3.0) + DoubleBytes(4.0));
    CZVPoint p;
    ASSERT_TRUE(p.Read(is));
    EXPECT_EQ(p, CZVPoint(3.0, 4.0));
}

TEST(ZVPoint, ShortRecordFailsAndKeepsDefaults)
{
    // The stream holds the word and x but no y, 10 of 18 bytes. Starting from (9, 9) tells three
    // outcomes apart: the old values kept, a half-read (3, 0), or the wanted reset to (0, 0).
    std::istringstream is(modeltest::Bytes({2, 0}) + DoubleBytes(3.0));
    CZVPoint p(9, 9);
    EXPECT_FALSE(p.Read(is));
    EXPECT_EQ(p, CZVPoint(0, 0));
}

TEST(ZVPoint, CoordTakesTheIndexModuloTwo)
{
    CZVPoint p(1, 2);
    EXPECT_EQ(&p.Coord(0), &p.x);
    EXPECT_EQ(&p.Coord(1), &p.y);
    EXPECT_EQ(&p.Coord(2), &p.x);
    EXPECT_EQ(&p.Coord(3), &p.y);
    // Coord gives a reference, so writing index 3 (3 % 2 = 1) changes y, while index 4 still finds
    // the untouched x.
    p.Coord(3) = 5;
    const CZVPoint& c = p;
    EXPECT_EQ(c.GetCoord(1), 5);
    EXPECT_EQ(c.GetCoord(4), 1);
}

TEST(ZVPoint, Arithmetic)
{
    const CZVPoint a(1, 2), b(3, 5);
    EXPECT_EQ(a + b, CZVPoint(4, 7));
    EXPECT_EQ(b - a, CZVPoint(2, 3));
    EXPECT_EQ(a * 3.0, CZVPoint(3, 6));
    EXPECT_EQ(b / 2.0, CZVPoint(1.5, 2.5));
    CZVPoint c = a;
    c += b;
    c -= CZVPoint(1, 1);
    c *= 2.0;
    c /= 4.0;
    // Step by step: (1, 2) + (3, 5) = (4, 7), less (1, 1) = (3, 6), times 2 = (6, 12), over 4 =
    // (1.5, 3). Each value is exact in binary, so plain equality is enough.
    EXPECT_EQ(c, CZVPoint(1.5, 3));
}

TEST(PointInterpolator, ParabolaPoints)
{
    CPointInterpolator f;
    ASSERT_TRUE(f.Build(KnotPoints({{0, 0}, {1, 1}, {2, 4}, {3, 9}}), 4, 0));
    // Outside the knots the end values hold, 0 on the left and 9 on the right, instead of the
    // curve being extended.
    EXPECT_EQ(f.Evaluate(-1), 0);
    EXPECT_EQ(f.Evaluate(2), 4);
    EXPECT_EQ(f.Evaluate(5), 9);
    const double mid = f.Evaluate(1.5);
    EXPECT_GT(mid, 1);
    EXPECT_LT(mid, 4);
}

TEST(PointInterpolator, StraightLineStaysStraight)
{
    std::vector<CZVPoint> pts;
    // The odd points are shifted by 0.1, so the gaps alternate between 0.8 and 0.6 and the slopes
    // are weighed over uneven segments. Rounding still creeps in, hence the small tolerance.
    for (int i = 0; i < 7; ++i)
        pts.emplace_back(i * 0.7 + (i % 2) * 0.1, 3.0 - 2.0 * (i * 0.7 + (i % 2) * 0.1));
    CPointInterpolator f;
    ASSERT_TRUE(f.Build(pts, pts.size(), 0));
    for (double x = pts.front().x; x <= pts.back().x; x += 0.05)
        EXPECT_NEAR(f.Evaluate(x), 3.0 - 2.0 * x, 1e-12) << x;
}

TEST(PointInterpolator, PlateauIsClamped)
{
    CPointInterpolator f;
    ASSERT_TRUE(f.Build(KnotPoints({{0, 0}, {1, 10}, {2, 10}, {3, 0}}), 4, 0));
    // With slopes 5 and -10 at the ends of a flat segment the bare cubic would bulge to 10 + 0.125
    // * 5 + 0.125 * 10 = 11.875 at x = 1.5. The loop below shows that evaluation holds it at 10.
    // Its step of 0.125 is exact, so x = 2 is reached too.
    EXPECT_DOUBLE_EQ(f.GetDerivative(1), 5);
    EXPECT_DOUBLE_EQ(f.GetDerivative(2), -10);
    for (double x = 1; x <= 2; x += 0.125)
        EXPECT_EQ(f.Evaluate(x), 10) << x;
}

TEST(PointInterpolator, NonRisingAbscissasAreSkipped)
{
    CPointInterpolator f;
    // A point counts only if its x lies above that of the last one kept. After (1, 1) both (1, 5)
    // and (0.5, 7) fall out, so the first of two equal abscissas wins, and (2, 2) is accepted
    // again.
    ASSERT_TRUE(f.Build(KnotPoints({{0, 0}, {1, 1}, {1, 5}, {0.5, 7}, {2, 2}}), 5, 0));
    ASSERT_EQ(f.GetKnotCount(), 3u);
    EXPECT_EQ(f.GetKnot(0), CZVPoint(0, 0));
    EXPECT_EQ(f.GetKnot(1), CZVPoint(1, 1));
    EXPECT_EQ(f.GetKnot(2), CZVPoint(2, 2));
}

TEST(PointInterpolator, SingleUsablePointHoldsEverywhere)
{
    // The second list shrinks to one knot as well, because 5 repeats and 4 falls back. One knot is
    // a valid build that gives its y for each x asked.
    for (auto pts : {KnotPoints({{5, 7}}), KnotPoints({{5, 7}, {5, 1}, {4, 2}})}) {
        CPointInterpolator f;
        ASSERT_TRUE(f.Build(pts, pts.size(), 0));
        EXPECT_TRUE(f.IsBuilt());
        for (double x : {-100.0, 0.0, 5.0, 6.0, 1e9})
            EXPECT_EQ(f.Evaluate(x), 7);
    }
}

TEST(PointInterpolator, CountBeyondTheTableFails)
{
    CPointInterpolator f;
    // A count of 3 for two points is refused as a whole, and the object then evaluates to 0 like
    // one never built. An empty input with count 0 fails in the same way.
    EXPECT_FALSE(f.Build(KnotPoints({{0, 1}, {1, 2}}), 3, 0));
    EXPECT_FALSE(f.IsBuilt());
    EXPECT_EQ(f.Evaluate(0.5), 0);
    EXPECT_FALSE(f.Build({}, 0, 0));
    EXPECT_EQ(f.Evaluate(0.5), 0);
}

TEST(PointInterpolator, LongInputIsStrided)
{
    std::vector<CZVPoint> pts;
    for (int i = 0; i < 5000; ++i)
        pts.emplace_back(i, std::sqrt(i));
    CPointInterpolator f;
    ASSERT_TRUE(f.Build(pts, pts.size(), 0));
    EXPECT_EQ(f.GetStride(), 2u);
    EXPECT_LE(f.GetKnotCount(), 2499u);
    // The stride counts on from index 1, giving points 1, 3 and so on. Run through to 4999 that
    // would be 2500 knots besides the first, over the limit of 2499, yet the last point must be a
    // knot.
    EXPECT_EQ(f.GetKnot(1), pts[1]);
    EXPECT_EQ(f.GetKnot(2), pts[3]);
    EXPECT_NEAR(f.Evaluate(2000.5), std::sqrt(2000.5), 1e-6);
    // The last point is a knot: the curve reaches the end of the input.
    EXPECT_EQ(f.GetKnot(f.GetKnotCount() - 1), pts.back());
    EXPECT_NEAR(f.Evaluate(4998.5), std::sqrt(4998.5), 1e-6);
}

TEST(PointInterpolator, ThinnedInputsKeepTheirLastPoint)
{
    // Counts whose stride ends before the last point, with the knots full
    // and with room left.
    for (int n : {2501, 2502, 4000, 6000, 7501, 18000}) {
        std::vector<CZVPoint> pts;
        // The abscissas rise strictly from 0.001 to 0.99, so no point is lost for its order and
        // thinning alone decides which ones remain.
        for (int i = 0; i < n; ++i)
            pts.emplace_back(0.001 + 0.989 * i / (n - 1), std::log1p(static_cast<double>(i)));
        CPointInterpolator f;
        ASSERT_TRUE(f.Build(pts, pts.size(), 0)) << n;
        EXPECT_LE(f.GetKnotCount(), kMaxInterpolationKnots - 1) << n;
        EXPECT_EQ(f.GetKnot(0), pts.front()) << n;
        EXPECT_EQ(f.GetKnot(f.GetKnotCount() - 1), pts.back()) << n;
        // A strict rise also proves that the last point was not entered twice when the stride
        // already ends on it.
        for (std::size_t k = 1; k < f.GetKnotCount(); ++k)
            ASSERT_GT(f.GetKnot(k).x, f.GetKnot(k - 1).x) << n << ", knot " << k;
        EXPECT_NEAR(f.Evaluate(pts.back().x), pts.back().y, 1e-12) << n;
    }
}

TEST(PointInterpolator, OddXIndexSwapsTheCoordinates)
{
    CPointInterpolator f;
    // Index 3 is odd, so y becomes the abscissa: the input point (4, 2) turns into the knot (2,
    // 4).
    ASSERT_TRUE(f.Build(KnotPoints({{0, 0}, {1, 1}, {4, 2}, {9, 3}}), 4, 3));
    EXPECT_EQ(f.Evaluate(2), 4);
    EXPECT_EQ(f.GetKnot(3), CZVPoint(3, 9));
}

// scipy.interpolate.Akima1DInterpolator, clipped into each segment's range
// (tests/reports/model/akima_reference.py prints this table).
TEST(PointInterpolator, MatchesScipyAkimaInside)
{
    const auto pts = KnotPoints({{0.0, 1.0}, {0.5, 2.5}, {1.3, 2.0}, {2.0, 4.0}, {3.1, 4.1},
                                 {4.0, 7.0}, {5.5, 3.0}, {6.0, 2.0}, {7.2, 2.5}});
    // Clipping shows in the table: at 2.25 and 2.5 the value is 4.1, the larger end of the segment
    // from 2.0 to 3.1. The rows stop before the knot at 5.5, the last one with two real segments
    // on its right for the Akima slope.
    const double table[][2] = {
        {0, 1},
        {0.25, 1.9788395100502512},
        {0.5, 2.5},
        {0.75, 2.4475376074622233},
        {1, 2.0809329691592406},
        {1.25, 2},
        {1.5, 2.4770882811894386},
        {1.75, 3.3496871093959699},
        {2, 4},
        {2.25, 4.0999999999999996},
        {2.5, 4.0999999999999996},
        {2.75, 4.0047956206709161},
        {3, 4.0190236699940636},
        {3.25, 4.4625536665951957},
        {3.5, 5.6053871316900938},
        {3.75, 6.7207136076181584},
        {4, 7},
        {4.25, 6.4963803119012411},
        {4.5, 5.8438543503298366},
        {4.75, 5.1051877268198957},
        {5, 4.343146052905535},
        {5.25, 3.6204949401208655},
    };
    // Two objects built from the same points, one for each direction of the calls, so neither pass
    // starts from a segment remembered by the other.
    CPointInterpolator rising, falling;
    ASSERT_TRUE(rising.Build(pts, pts.size(), 0));
    ASSERT_TRUE(falling.Build(pts, pts.size(), 0));
    for (const auto& row : table)
        EXPECT_NEAR(rising.Evaluate(row[0]), row[1], 1e-12) << row[0];
    // The remembered segment must not matter for the order of the calls.
    for (auto it = std::rbegin(table); it != std::rend(table); ++it)
        EXPECT_NEAR(falling.Evaluate((*it)[0]), (*it)[1], 1e-12) << (*it)[0];
    // The backward pass ended at x = 0, so these calls make a short step and then a jump across
    // several segments.
    EXPECT_NEAR(falling.Evaluate(0.25), table[1][1], 1e-12);
    EXPECT_NEAR(falling.Evaluate(5.25), table[21][1], 1e-12);
}
