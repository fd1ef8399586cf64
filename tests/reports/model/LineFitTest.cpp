// The least-squares line and the readers of numbers in text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "reports/model/LineFit.h"
#include "reports/model/XYTextReaders.h"
#include "reports/model/ModelTestUtil.h"

namespace {

// Pairs the two lists by index. The length of x rules, so y must hold at least as many values;
// empty lists give an empty table.
std::vector<CZVPoint> FitPoints(const std::vector<double>& x, const std::vector<double>& y)
{
    std::vector<CZVPoint> pts;
    for (std::size_t i = 0; i < x.size(); ++i)
        pts.emplace_back(x[i], y[i]);
    return pts;
}

void ExpectAllZero(const CLineFit& f)
{
    // The comparisons are exact: a refused fit has to reset the five results and the valid flag,
    // not leave small or older values behind.
    EXPECT_EQ(f.m_dSlope, 0);
    EXPECT_EQ(f.m_dIntercept, 0);
    EXPECT_EQ(f.m_dSlopeError, 0);
    EXPECT_EQ(f.m_dInterceptError, 0);
    EXPECT_EQ(f.m_dCorrelation, 0);
    EXPECT_EQ(f.m_bValid, 0);
}

} // namespace

TEST(LineFit, ExactLine)
{
    CLineFit f;
    EXPECT_EQ(f.Fit(FitPoints({1, 2, 3}, {2, 4, 6})), 1);
    EXPECT_DOUBLE_EQ(f.m_dSlope, 2);
    // A comparison in units of the last place is of no use around 0, so the intercept gets an
    // absolute tolerance. The two errors must be exactly 0, with no rounding residue.
    EXPECT_NEAR(f.m_dIntercept, 0, 1e-15);
    EXPECT_DOUBLE_EQ(f.m_dCorrelation, 1);
    EXPECT_EQ(f.m_dSlopeError, 0);
    EXPECT_EQ(f.m_dInterceptError, 0);
    EXPECT_EQ(f.m_bValid, 1);
}

TEST(LineFit, TwoPoints)
{
    // Two points leave n - 2 = 0 degrees of freedom, so the usual error formula would divide by
    // zero; the errors must come out as 0. The first case gives slope (3 - 1) / 2 = 1, the second
    // (1 - 5) / 2 = -2 with correlation -1, which checks the sign.
    struct Case { std::vector<double> x, y; double slope, intercept, r; };
    for (const Case& c : {Case{{-1, 1}, {1, 3}, 1, 2, 1}, Case{{0, 2}, {5, 1}, -2, 5, -1}}) {
        CLineFit f;
        EXPECT_EQ(f.Fit(FitPoints(c.x, c.y)), 1);
        EXPECT_DOUBLE_EQ(f.m_dSlope, c.slope);
        EXPECT_DOUBLE_EQ(f.m_dIntercept, c.intercept);
        EXPECT_DOUBLE_EQ(f.m_dCorrelation, c.r);
        EXPECT_EQ(f.m_dSlopeError, 0);
        EXPECT_EQ(f.m_dInterceptError, 0);
        EXPECT_EQ(f.m_bValid, 1);
    }
}

TEST(LineFit, DegenerateTablesGiveZero)
{
    // No points, one point and a vertical line have no slope. 0.1 has no exact binary form, so the
    // mean of three can differ from it in the last bit and leave a tiny spread that isn't 0; the
    // fit must still refuse the table.
    for (const auto& pts : {FitPoints({}, {}), FitPoints({4}, {2}), FitPoints({0.1, 0.1, 0.1}, {1, 2, 3})}) {
        CLineFit f;
        // A leftover from an earlier fit, which the refusal has to clear.
        f.m_dSlope = 9;
        EXPECT_EQ(f.Fit(pts), 0);
        ExpectAllZero(f);
    }
}

// References from scipy.stats.linregress (slope, intercept, r, slope error,
// intercept error); the first table has its x values near 1e4 with a spread
// below 1, where the raw sums lose most of their digits.
TEST(LineFit, MatchesScipyLinregress)
{
    struct Case { std::vector<double> x, y; double ref[5]; };
    const Case cases[] = {
        {{1e4 + 0.1, 1e4 + 0.2, 1e4 + 0.35, 1e4 + 0.4, 1e4 + 0.6, 1e4 + 0.75},
         {2.1, 2.45, 2.9, 3.2, 3.7, 4.3},
         {3.3220338983070832, -33218.55946329682, 0.99747699861570549, 0.11821451700003836, 1182.1924560977827}},
        {{0.05, 0.1, 0.15, 0.2, 0.3},
         {1.2, 1.9, 2.7, 3.3, 4.8},
         {14.351351351351353, 0.48378378378378351, 0.99951270032874229, 0.25876408317737948, 0.047006830083582349}},
    };
    for (const Case& c : cases) {
        CLineFit f;
        ASSERT_EQ(f.Fit(FitPoints(c.x, c.y)), 1);
        // Same order as the reference numbers: slope, intercept, correlation, slope error,
        // intercept error.
        const double got[5] = {f.m_dSlope, f.m_dIntercept, f.m_dCorrelation, f.m_dSlopeError, f.m_dInterceptError};
        // The tolerance is relative because the references run from about 0.047 to 33218 in size;
        // one absolute limit would be too loose for some or too tight for others.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(got[i], c.ref[i], 1e-9 * std::fabs(c.ref[i])) << i;
    }
}

// The sums run in eight partial sums of a fixed order: a table and arrays of
// the same points give the same bits (the arrays on the widest vectors, the
// table one point at a time), at every count of points past the last block
// of eight.
TEST(LineFit, ArraysAndTablesGiveTheSameBits)
{
    // A fixed seed and a generator written out here give the same points on each run. The
    // multiplication wraps modulo 2^64, which is defined for unsigned types.
    std::uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the upper 53 bits and divides by 2^53, so the result is an exact double from 0 up
        // to but not including 1.
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    // From 2 to 41 points covers counts below one block of eight and each remainder from 0 to 7
    // several times; 41 is five blocks and one point.
    for (std::size_t n = 2; n <= 41; ++n) {
        std::vector<double> x(n);
        std::vector<double> y(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The step of 1e-3 is larger than the random part below 1e-4, so x keeps rising and
            // the table can't be degenerate.
            x[i] = 1e4 + static_cast<double>(i) * 1e-3 + next() * 1e-4;
            y[i] = 3.0 * x[i] + next();
        }
        CLineFit table;
        CLineFit arrays;
        ASSERT_EQ(table.Fit(FitPoints(x, y)), 1) << n;
        ASSERT_EQ(arrays.Fit(x.data(), y.data(), n), 1) << n;
        // Exact equality is the purpose here: a tolerance would hide a different order of
        // summation.
        EXPECT_EQ(arrays.m_dSlope, table.m_dSlope) << n;
        EXPECT_EQ(arrays.m_dIntercept, table.m_dIntercept) << n;
        EXPECT_EQ(arrays.m_dCorrelation, table.m_dCorrelation) << n;
        EXPECT_EQ(arrays.m_dSlopeError, table.m_dSlopeError) << n;
        EXPECT_EQ(arrays.m_dInterceptError, table.m_dInterceptError) << n;
    }
}

// Long isotherm-sized lines, the x values far from 0 with a small spread
// (the ill-conditioned case), against the same least squares in long double
// summed point by point.
TEST(LineFit, LongIllConditionedLinesAgreeWithLongDouble)
{
    struct Case { std::size_t n; double x0, spread, slope, noise; };
    // 30000 is a multiple of eight, while 13457 and 1001 each leave one point over. In the last
    // case x is near 1e6 with a spread of 1e-3: its squares are near 1e12, the squared deviations
    // at most 2.5e-7.
    for (const Case& c : {Case{30000, 1e4, 1.0, 2.5, 1e-3}, Case{30000, 760.0, 1e-2, -40.0, 1e-4},
                          Case{13457, 0.0, 36.0, -0.02, 0.05}, Case{1001, 1e6, 1e-3, 1e3, 1e-6}}) {
        std::vector<double> x(c.n);
        std::vector<double> y(c.n);
        for (std::size_t i = 0; i < c.n; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(c.n - 1);
            x[i] = c.x0 + c.spread * t;
            // y is computed from the stored x, not from t, so the rounding of x doesn't turn into
            // extra noise in y.
            y[i] = 7.0 + c.slope * (x[i] - c.x0) + c.noise * std::sin(1e3 * t);
        }
        long double mx = 0;
        long double my = 0;
        for (std::size_t i = 0; i < c.n; ++i) {
            mx += x[i];
            my += y[i];
        }
        mx /= c.n;
        my /= c.n;
        long double sxx = 0;
        long double sxy = 0;
        long double syy = 0;
        // A second pass over deviations from the means, so the large offset of x is gone before
        // anything is squared.
        for (std::size_t i = 0; i < c.n; ++i) {
            sxx += (x[i] - mx) * (x[i] - mx);
            sxy += (x[i] - mx) * (y[i] - my);
            syy += (y[i] - my) * (y[i] - my);
        }
        const long double slope = sxy / sxx;
        const long double intercept = my - slope * mx;
        const long double r = sxy / std::sqrt(sxx * syy);
        CLineFit f;
        ASSERT_EQ(f.Fit(x.data(), y.data(), c.n), 1) << c.n;
        EXPECT_NEAR(f.m_dSlope, static_cast<double>(slope), 1e-9 * std::fabs(static_cast<double>(slope))) << c.n;
        // The intercept is a difference of the mean of y and slope * mean of x, and an error in
        // the slope is multiplied by that mean. The tolerance therefore includes the size of the
        // product, about 1e9 in the last case.
        EXPECT_NEAR(f.m_dIntercept, static_cast<double>(intercept),
                    1e-9 * (std::fabs(static_cast<double>(intercept)) + std::fabs(static_cast<double>(slope * mx))))
            << c.n;
        EXPECT_NEAR(f.m_dCorrelation, static_cast<double>(r), 1e-12) << c.n;
    }
}

// numpy.polyfit(x, y, 1, w=sqrt(w)) minimises the same weighted squares.
TEST(LineFit, WeightedMatchesNumpy)
{
    const auto pts = FitPoints({0.05, 0.1, 0.15, 0.2, 0.3}, {1.2, 1.9, 2.7, 3.3, 4.8});
    CLineFit f;
    ASSERT_EQ(f.FitWeighted(pts, {1, 2, 0.5, 3, 1.5}), 1);
    EXPECT_NEAR(f.m_dSlope, 14.345752608047688, 1e-12);
    EXPECT_NEAR(f.m_dIntercept, 0.46557377049180287, 1e-12);
    // The errors and r stay the unweighted ones.
    EXPECT_NEAR(f.m_dCorrelation, 0.99951270032874229, 1e-12);
    // This and the correlation equal those of the second table in MatchesScipyLinregress; only
    // slope and intercept move with the weights, the slope from 14.351 to 14.346.
    EXPECT_NEAR(f.m_dSlopeError, 0.25876408317737948, 1e-12);
}

TEST(LineFit, WeightsOfAnotherLengthLeaveTheUnweightedFit)
{
    const auto pts = FitPoints({0.05, 0.1, 0.15, 0.2, 0.3}, {1.2, 1.9, 2.7, 3.3, 4.8});
    CLineFit plain;
    plain.Fit(pts);
    CLineFit f;
    // Two weights can't be matched to five points, so they are ignored and the call still answers
    // 1 with the plain fit, bit for bit.
    EXPECT_EQ(f.FitWeighted(pts, {1, 2}), 1);
    EXPECT_EQ(f.m_dSlope, plain.m_dSlope);
    EXPECT_EQ(f.m_dIntercept, plain.m_dIntercept);
    EXPECT_EQ(f.m_bValid, 1);
    CLineFit single;
    // One weight for one point has the right length, but a single point has no line, so this fails
    // as Fit does.
    EXPECT_EQ(single.FitWeighted(FitPoints({1}, {1}), {1}), 0);
    ExpectAllZero(single);
}

TEST(LineFit, ZeroWeightsKeepTheUnweightedFitButAnswerZero)
{
    const auto pts = FitPoints({1, 2, 3}, {2, 4, 7});
    CLineFit plain;
    plain.Fit(pts);
    CLineFit f;
    // The return value and m_bValid part ways here: 0 says that the weighting failed, while 1 in
    // m_bValid says that the unweighted results can be used. A caller must not take one for the
    // other.
    EXPECT_EQ(f.FitWeighted(pts, {0, 0, 0}), 0);
    EXPECT_EQ(f.m_dSlope, plain.m_dSlope);
    EXPECT_EQ(f.m_bValid, 1);
}

TEST(XYText, ParseXYLine)
{
    struct Case { const char* line; bool ok; double x, y; };
    // Several commas count as one separator, and text stuck to a number is passed over, so "2.5kPa
    // 3mm" gives 2.5 and 3. A line can fail after x has been stored: "1 y" answers false with x at
    // 1.
    const Case cases[] = {
        {"1.5, 2.5", true, 1.5, 2.5},
        {"  -3e2\t+4.25\n", true, -300, 4.25},
        {"7,,8 extra", true, 7, 8},
        {"1.5", false, 1.5, 0},
        {"", false, 0, 0},
        {"x 2", false, 0, 0},
        {"1 y", false, 1, 0},
        {"2.5kPa 3mm", true, 2.5, 3},
    };
    for (const Case& c : cases) {
        double x = 0, y = 0;
        EXPECT_EQ(ParseXYLine(c.line, x, y), c.ok) << c.line;
        EXPECT_EQ(x, c.x) << c.line;
        EXPECT_EQ(y, c.y) << c.line;
    }
}

TEST(XYText, ReadXYPairsToTheEndOrTheMaximum)
{
    // The heading, the word and the empty line yield no pair and are skipped without an error. The
    // last line has no newline and must still count.
    const std::string text = "P Q\n1 2\nbad\n3, 4\n\n5 6";
    modeltest::KeepSeed("xy_pairs.txt", text);
    std::istringstream is(text);
    std::vector<double> xs, ys;
    EXPECT_TRUE(ReadXYPairs(is, xs, ys, 100, -1));
    EXPECT_EQ(xs, (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(ys, (std::vector<double>{2, 4, 6}));

    std::istringstream is2(text);
    xs.clear();
    ys.clear();
    EXPECT_TRUE(ReadXYPairs(is2, xs, ys, 2, -1));
    EXPECT_EQ(xs, (std::vector<double>{1, 3}));
    // After the second pair the stream stands just past its newline, at 12 + 5 = 17, so the caller
    // can go on from there.
    EXPECT_EQ(is2.tellg(), static_cast<std::streamoff>(text.find("3, 4\n") + 5));

    std::istringstream is3(text);
    // -1 means no end position; another negative end is refused.
    EXPECT_FALSE(ReadXYPairs(is3, xs, ys, 5, -2));
}

TEST(XYText, ReadXYPairsReturnsAfterTheLastPairBeforeEnd)
{
    const std::string text = "1 2\n3 4\nnote\n5 6\n7 8\n";
    std::istringstream is(text);
    std::vector<double> xs, ys;
    // The end lies inside "5 6": that line is read, then given back.
    EXPECT_TRUE(ReadXYPairs(is, xs, ys, 100, static_cast<std::streamoff>(text.find("5 6")) + 1));
    // "5 6" starts at 13, before the end at 14, so its pair is kept. The next line starts at 17,
    // beyond the end, and stays unread.
    EXPECT_EQ(xs, (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(text.find("7 8")));

    std::istringstream none("a\nb\nc\n");
    none.seekg(2);
    xs.clear();
    EXPECT_TRUE(ReadXYPairs(none, xs, ys, 100, 3));
    EXPECT_TRUE(xs.empty());
    // No pair lies between 2 and 3. That is still a success, but the stream goes back to where the
    // search began.
    EXPECT_EQ(none.tellg(), 2);
}

TEST(XYText, FindKeyword)
{
    struct Case { const char* text; const char* keyword; std::streamoff found; };
    // The result is the offset just past the keyword, 8 for "abc TEMP". A lower-case letter in the
    // keyword matches both cases, an upper-case one only itself. "tetemp" shows that a failed
    // partial match must start again at the second "t".
    const Case cases[] = {
        {"abc TEMP 77", "temp", 8},
        {"abc Temp 77", "temp", 8},
        {"abc temp 77", "temp", 8},
        {"abc TEMP 77", "Temp", 8},
        {"abc TeMP 77", "Temp", 8},
        {"abc temp 77", "Temp", -1},
        {"tetemp", "temp", 6},
        {"tem", "temp", -1},
        {"", "temp", -1},
        {"abc", "", -1},
    };
    for (const Case& c : cases) {
        // The seed starts with the keyword's length in one byte, so keyword and text can be
        // separated again.
        modeltest::KeepSeed("keyword_" + std::to_string(&c - cases) + ".txt",
                            std::string(1, static_cast<char>(std::string(c.keyword).size())) + c.keyword + c.text);
        std::istringstream is(c.text);
        EXPECT_EQ(FindKeyword(is, c.keyword, -1), c.found) << c.text << " / " << c.keyword;
        // Also after a search that ran to the end, the stream must be usable without the caller
        // clearing its flags.
        EXPECT_TRUE(is.good());
    }
    std::istringstream is("temp one temp two");
    // The answer is the second "temp", which ends at 13; the first would give 4.
    EXPECT_EQ(FindKeyword(is, "temp", 1), 13);
    EXPECT_EQ(FindKeyword(is, "two", -1), 17);
}
