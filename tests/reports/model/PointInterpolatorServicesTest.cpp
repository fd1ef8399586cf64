// The low-pressure smoothing and the smoothed derivative of the point
// interpolator, against their rules and against an independent numpy
// implementation (tests/reports/model/smoothing_reference.py, run here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "reports/model/LineFit.h"
#include "reports/model/PointInterpolator.h"
#include "reports/model/ZVPoint.h"
#include "support/TestSupport.h"

namespace {

using Table = std::vector<CZVPoint>;

// Without the environment variable the path is relative, so the tests must then be started from
// the folder that contains "tests".
std::string ReferenceScript()
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    return std::string(source != nullptr ? source : "tests") + "/reports/model/smoothing_reference.py";
}

// Runs the reference script on the table and returns its output lines.
std::vector<std::string> RunReference(const std::string& command, const Table& table, const std::string& arguments,
                                      const std::vector<double>& third = {})
{
    // The counter gives each call in this process its own input file, so a test that runs the
    // script several times never reuses an earlier table.
    static int s_nCall = 0;
    const std::filesystem::path input = halden::test::HomeFolder() / ("points" + std::to_string(++s_nCall) + ".txt");
    {
        // The inner block closes the stream, and so flushes the file, before the script opens it.
        std::ofstream out(input);
        // 17 significant digits bring a double back exactly; with fewer, the script would work on
        // slightly different points and the tight tolerances would lose their meaning.
        out.precision(17);
        for (std::size_t i = 0; i < table.size(); ++i) {
            out << table[i].x << ' ' << table[i].y;
            // The optional third column carries the weights for the line fit. Rows beyond the end
            // of the vector get two columns only.
            if (i < third.size())
                out << ' ' << third[i];
            out << '\n';
        }
    }
    std::vector<std::string> argv{ReferenceScript(), command, input.string()};
    // Arguments are split at white space, so "0 1" reaches the script as two words and an empty
    // string adds none.
    std::istringstream words(arguments);
    for (std::string word; words >> word;)
        argv.push_back(word);
    std::vector<std::string> lines;
    int status = -1;
    const std::string text = halden::test::RunPythonScript(argv, &status);
    // A failing script is reported with its output but does not stop the caller, which is why
    // callers check the number of lines before indexing them.
    EXPECT_EQ(status, 0) << text;
    std::istringstream is(text);
    for (std::string l; std::getline(is, l);)
        lines.push_back(l);
    return lines;
}

// The reference's flag and table (from line `first` on).
Table ParseTable(const std::vector<std::string>& lines, std::size_t first)
{
    Table table;
    for (std::size_t i = first; i < lines.size(); ++i) {
        std::istringstream is(lines[i]);
        double x = 0.0;
        double y = 0.0;
        is >> x >> y;
        table.emplace_back(x, y);
    }
    return table;
}

// The tolerance is relative above 1 and absolute below it: with 1e-9, a pressure of 500 may differ
// by 5e-7 and one of 0.01 by 1e-9. The size check ends only this helper, not the calling test.
void ExpectTablesNear(const Table& actual, const Table& expected, double relative)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, relative * std::max(1.0, std::fabs(expected[i].x))) << "x " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, relative * std::max(1.0, std::fabs(expected[i].y))) << "y " << i;
    }
}

// An isotherm whose low-pressure part follows p = c + 10^b n^a (n the
// quantity), continued by a gentle rise up to p0.
constexpr double kP0 = 760.0;
// Runs from about 0.0076 at n = 0.5 to about 56.6 at n = 20, which keeps the whole law below 76.
double LawPressure(double n) { return 0.002 + std::pow(10.0, -1.5) * std::pow(n, 2.5); }

Table PowerLawIsotherm(int nLow, double dScatter, unsigned seed)
{
    // The engine's sequence is fixed by the seed, but the normal distribution may turn it into
    // other values in another standard library. The tests therefore run the reference on the table
    // just made instead of comparing with stored numbers.
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    Table table;
    // Quantities rise from 0.5 to 20, all below 0.1 p0 (76 mmHg); the
    // points above that start at 116 mmHg.
    for (int i = 0; i < nLow; ++i) {
        // Evenly spaced quantities that include both ends, so nLow must be at least 2. With 40
        // points the step is 0.5.
        const double n = 0.5 + 19.5 * i / (nLow - 1);
        double p = LawPressure(n);
        // The scatter is proportional to the pressure. With a scatter of 0 no random number is
        // drawn and the seed has no effect.
        if (dScatter > 0.0)
            p *= 1.0 + dScatter * noise(random);
        table.emplace_back(p, n);
    }
    // Eight points with quantities 24 to 52 and pressures up to about 537. They lie above 0.1 p0,
    // so they do not count as low-pressure points.
    for (int i = 1; i <= 8; ++i)
        table.emplace_back(LawPressure(20.0) + 60.0 * i, 20.0 + 4.0 * i);
    return table;
}

CPointInterpolator Fresh()
{
    CPointInterpolator f;
    f.Clear();
    return f;
}

} // namespace

// ---- SmoothLowPressure ---------------------------------------------------------------------

TEST(SmoothLowPressure, FourPointsAreLeftAlone)
{
    Table table = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    const Table before = table;
    EXPECT_EQ(Fresh().SmoothLowPressure(kP0, table), 0);
    EXPECT_EQ(table, before);
}

TEST(SmoothLowPressure, AcceptedQuantityAtOrBelowZeroGivesZero)
{
    for (double first : {0.0, -1.0}) {
        Table table = PowerLawIsotherm(40, 0.0, 1);
        // The same table with its first quantity left at 0.5 is smoothed in MatchesTheReference,
        // so the 0 result comes from this one value.
        table[0].y = first;
        EXPECT_EQ(Fresh().SmoothLowPressure(kP0, table), 0) << first;
    }
}

TEST(SmoothLowPressure, TooFewAcceptedPointsGiveZero)
{
    // The first point already lies above 0.1 p0.
    Table table = PowerLawIsotherm(40, 0.0, 1);
    // 0.1 p0 is 0.001 here, below the first pressure of about 0.0076, so no point is accepted.
    EXPECT_EQ(Fresh().SmoothLowPressure(0.01, table), 0);
    // Five accepted points make ten resampled ones, one short.
    Table five = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 100}, {500, 200}};
    // Six points lie below 76 and the last has quantity 100, so the limit is 90 and the scan keeps
    // the five before it. Ten resampled points cannot fill the eleven-weight window of
    // SmoothPressures.
    EXPECT_EQ(Fresh().SmoothLowPressure(kP0, five), 0);
    // The added point (5.5, 6) makes six accepted and twelve resampled points, enough to smooth.
    Table six = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {5.5, 6}, {6, 100}, {500, 200}};
    EXPECT_EQ(Fresh().SmoothLowPressure(kP0, six), 1);
}

TEST(SmoothLowPressure, ScanStopsAboveNinetyPercentOfTheLastLowPoint)
{
    // Quantities 1 .. 20 at pressures up to 0.1 p0 = 76; the last of them
    // is 20, so the scan stops at the first quantity above 18.
    Table table;
    // Pressures rise by 3.8 per point. Quantity 18 equals the limit and is still accepted, so
    // index 17 is the last one that may change.
    for (int i = 1; i <= 20; ++i)
        table.emplace_back(76.0 * i / 20, static_cast<double>(i));
    table.emplace_back(200.0, 30.0);
    table.emplace_back(400.0, 40.0);
    const Table before = table;
    ASSERT_EQ(Fresh().SmoothLowPressure(kP0, table), 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Only pressures are smoothed; the quantities must come back bit for bit, inside the
        // accepted range as well.
        EXPECT_EQ(table[i].y, before[i].y) << i;
        if (i >= 18) {   // quantity 19 and above
            EXPECT_EQ(table[i].x, before[i].x) << i;
        }
    }
    const auto lines = RunReference("smooth", before, "760");
    ASSERT_FALSE(lines.empty());
    // The first number is the smoothing's result, the second tells whether a power law was fitted.
    EXPECT_EQ(lines[0], "1 1");
    ExpectTablesNear(table, ParseTable(lines, 1), 1e-9);
}

TEST(SmoothLowPressure, WithoutAPowerLawTheFirstPointsAreSmoothedToo)
{
    // Pressures that fall while the quantity rises at the bottom: no
    // offset gives a rising power law, so the whole resampled curve is
    // averaged (the reference reports that it fitted nothing).
    Table table = PowerLawIsotherm(40, 0.0, 1);
    // Quantities 0.5 to 4.5 get pressures 9.5 down to 5.5, after which the curve drops to the
    // law's 1.8 at quantity 5.
    for (CZVPoint& p : table) {
        if (p.y < 5.0)
            p.x = 10.0 - p.y;
    }
    const Table before = table;
    ASSERT_EQ(Fresh().SmoothLowPressure(kP0, table), 1);
    const auto lines = RunReference("smooth", before, "760");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "1 0");
    ExpectTablesNear(table, ParseTable(lines, 1), 1e-9);
}

TEST(SmoothLowPressure, ZeroPressureShiftsTheWholeTableFirst)
{
    // With 40 low points, index 35 has quantity 18, exactly 0.9 of 20, and index 36 is the first
    // one past the smoothed range.
    Table table = PowerLawIsotherm(40, 0.0, 1);
    table[0].x = 0.0;
    const Table before = table;
    ASSERT_EQ(Fresh().SmoothLowPressure(kP0, table), 1);
    // The points above the smoothed range keep their shifted pressures.
    for (std::size_t i = 36; i < table.size(); ++i)
        EXPECT_DOUBLE_EQ(table[i].x, before[i].x + 0.00005) << i;
    const auto lines = RunReference("smooth", before, "760");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "1 1");
    ExpectTablesNear(table, ParseTable(lines, 1), 1e-9);
}

TEST(SmoothLowPressure, ShiftStaysWhenNothingIsReplaced)
{
    // The low points end with quantity 100, so the limit is 90 and only four are accepted, too few
    // to smooth. The shift has been made by then, so a result of 0 does not mean that the table is
    // unchanged.
    Table table = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 100}, {500, 200}};
    ASSERT_EQ(Fresh().SmoothLowPressure(kP0, table), 0);
    EXPECT_DOUBLE_EQ(table[0].x, 0.00005);
    EXPECT_DOUBLE_EQ(table[5].x, 500.00005);
}

TEST(SmoothLowPressure, MatchesTheReference)
{
    struct Case {
        int nLow;
        double scatter;
        unsigned seed;
    };
    // 600 accepted points resample to 1,000 points, not 1,200: the
    // reference caps the count the same way.
    for (const Case& c : {Case{40, 0.0, 1}, Case{40, 0.05, 7}, Case{120, 0.02, 3}, Case{669, 0.01, 11}}) {
        Table table = PowerLawIsotherm(c.nLow, c.scatter, c.seed);
        const Table before = table;
        ASSERT_EQ(Fresh().SmoothLowPressure(kP0, table), 1) << c.nLow;
        const auto lines = RunReference("smooth", before, "760");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "1 1");
        ExpectTablesNear(table, ParseTable(lines, 1), 1e-9);
    }
}

TEST(SmoothLowPressure, SixHundredAcceptedPointsResampleToOneThousand)
{
    // The quantity step is 19.5 / 668, so 18 is reached after 599.5 steps: indices 0 to 599 are
    // accepted, 600 points in all.
    Table table = PowerLawIsotherm(669, 0.01, 11);
    std::size_t accepted = 0;
    while (table[accepted].y <= 0.9 * 20.0)
        ++accepted;
    ASSERT_EQ(accepted, 600u);
    const Table before = table;
    ASSERT_EQ(Fresh().SmoothLowPressure(kP0, table), 1);
    // The points of the accepted range take the smoothed curve's pressures.
    const auto lines = RunReference("smooth", before, "760");
    ExpectTablesNear(table, ParseTable(lines, 1), 1e-9);
    // Past the accepted range the pressures must be identical, not just near, since no shift
    // applies when the first pressure is above zero.
    for (std::size_t i = accepted; i < table.size(); ++i)
        EXPECT_EQ(table[i].x, before[i].x);
}

TEST(SmoothLowPressure, ScatteredPowerLawComesOutCloserToItsLaw)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        Table table = PowerLawIsotherm(80, 0.05, seed);
        const Table before = table;
        ASSERT_EQ(Fresh().SmoothLowPressure(kP0, table), 1);
        double before2 = 0.0;
        double after2 = 0.0;
        int replaced = 0;
        for (std::size_t i = 0; i < table.size(); ++i) {
            // Rows that were not replaced add the same error to both sums and would only blur the
            // comparison, so they are left out of both.
            if (table[i].x == before[i].x)
                continue;
            const double law = LawPressure(table[i].y);
            before2 += (before[i].x - law) * (before[i].x - law);
            after2 += (table[i].x - law) * (table[i].x - law);
            ++replaced;
        }
        // With 80 low points 71 are accepted, so more than 60 leaves room for some that keep their
        // pressure. It also keeps the divisor below from being zero.
        ASSERT_GT(replaced, 60) << seed;
        EXPECT_LT(std::sqrt(after2 / replaced), std::sqrt(before2 / replaced)) << seed;
    }
}

TEST(SmoothPressures, FittedKeepsTheFirstFivePoints)
{
    Table r;
    // The i % 3 term adds a small ripple, so smoothing has something to change and a skipped point
    // would show.
    for (int i = 0; i < 20; ++i)
        r.emplace_back(1.0 + i * i * 0.1 + (i % 3) * 0.05, 1.0 + i);
    const double w[11] = {2.9918e-3, 2.0005e-2, 6.1858e-2, 1.2503e-1, 1.8509e-1, 2.1005e-1,
                          1.8509e-1, 1.2503e-1, 6.1858e-2, 2.0005e-2, 2.9918e-3};
    // Reflected copy of the pressures: index i + 5.
    std::vector<double> ext(30);
    for (int i = 0; i < 20; ++i)
        ext[i + 5] = r[i].x;
    // Each end is mirrored through its end point, not just reversed: ext[4] is 2 r[0] - r[1] and
    // ext[25] is 2 r[19] - r[18]. A straight line thus runs on straight past both ends, and the
    // window needs no special case there.
    for (int j = 1; j <= 5; ++j) {
        ext[5 - j] = 2 * r[0].x - r[j].x;
        ext[24 + j] = 2 * r[19].x - r[19 - j].x;
    }
    // The window covers ext[i] to ext[i + 10], centred on ext[i + 5], which is r[i]. The highest
    // index used is 19 + 10 = 29, the last of the 30 entries.
    auto smoothed = [&](int i) {
        double s = 0.0;
        for (int k = 0; k <= 10; ++k)
            s += w[k] * ext[i + k];
        return s;
    };
    for (WORD fitted : {WORD{0}, WORD{1}}) {
        Table t = r;
        Fresh().SmoothPressures(t, fitted);
        for (int i = 0; i < 20; ++i) {
            // The expected values are built from the original pressures, so the method must not
            // feed already smoothed ones into later windows. With fitted set the first five points
            // stay, yet they still enter the averages of the points after them.
            const double expected = (fitted && i < 5) ? r[i].x : smoothed(i);
            EXPECT_NEAR(t[i].x, expected, 1e-14) << fitted << ' ' << i;
            EXPECT_EQ(t[i].y, r[i].y);
        }
    }
    // A straight line is nearly kept: the weights sum to 0.9999996.
    Table line;
    // The weights are symmetric and the mirrored ends keep the line straight, so the slope cancels
    // and each pressure is just multiplied by the sum of the weights.
    for (int i = 0; i < 15; ++i)
        line.emplace_back(2.0 + 0.5 * i, i);
    const Table before = line;
    Fresh().SmoothPressures(line, 0);
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR(line[i].x, before[i].x * 0.9999996, 1e-12) << i;
}

TEST(FitLowPressurePowerLaw, NoAcceptableOffsetLeavesTheTable)
{
    // Pressures that fall as the quantity rises: every slope is negative.
    Table r;
    for (int i = 0; i < 50; ++i)
        r.emplace_back(10.0 - 0.1 * i, 1.0 + i);
    const Table before = r;
    // The last quantity is 50, so nine points lie below a fifth of it: it is the falling
    // pressures, not a lack of points, that rule out a fit.
    EXPECT_EQ(Fresh().FitLowPressurePowerLaw(r, 5.0), 0);
    EXPECT_EQ(r, before);
    // Too few points below a fifth of the last quantity.
    Table few = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 100}};
    // A fifth of 100 is 20, which leaves four points to fit.
    EXPECT_EQ(Fresh().FitLowPressurePowerLaw(few, 1.0), 0);
}

TEST(FitLowPressurePowerLaw, MatchesTheReference)
{
    for (double scatter : {0.0, 0.03}) {
        std::mt19937 random(5);
        std::normal_distribution<double> noise(0.0, 1.0);
        Table r;
        for (int i = 0; i < 200; ++i) {
            // Quantities run from 0.5 to 20.4, so about 36 points lie below a fifth of the last
            // one and can take part in the fit.
            const double n = 0.5 + 0.1 * i;
            r.emplace_back(LawPressure(n) * (1.0 + scatter * noise(random)), n);
        }
        const Table before = r;
        const double pmin = r[0].x;
        const WORD fitted = Fresh().FitLowPressurePowerLaw(r, pmin);
        const auto lines = RunReference("powerlaw", before, std::to_string(pmin));
        ASSERT_FALSE(lines.empty());
        // Whether a fit was found is compared as well, so both sides must agree on that before
        // their tables are compared.
        EXPECT_EQ(std::to_string(fitted), lines[0]);
        ExpectTablesNear(r, ParseTable(lines, 1), 1e-9);
    }
}

TEST(FitLowPressurePowerLaw, RecoversAnExactLaw)
{
    // Without scatter the offset grid holds the law's own offset 0.002.
    Table r;
    for (int i = 0; i < 100; ++i) {
        const double n = 0.5 + 0.2 * i;
        r.emplace_back(LawPressure(n), n);
    }
    const Table before = r;
    // The result must be 1 here: a refused fit leaves the table as it was and would pass the
    // comparison below.
    ASSERT_EQ(Fresh().FitLowPressurePowerLaw(r, r[0].x), 1);
    for (std::size_t i = 0; i < r.size(); ++i)
        EXPECT_NEAR(r[i].x, before[i].x, 1e-9 * before[i].x) << i;
}

// ---- CLineFit as the power-law fit uses it ---------------------------------------------

TEST(LineFitWeighted, MatchesNumpyOnSteepAndDistantData)
{
    // log-log data of a power law (the fit's own use) and an ill-conditioned
    // case: x values near 1e4 with a spread of 1.
    std::vector<std::pair<Table, std::vector<double>>> cases;
    {
        Table t;
        std::vector<double> w;
        for (int i = 0; i < 60; ++i) {
            const double n = 0.5 + 0.1 * i;
            // The law is straight in log-log form only once its offset 0.002 is taken off. Adding
            // 0.05 instead bends the data, so the fit has real residuals. The weights, squared
            // pressures, span more than five powers of ten.
            t.emplace_back(std::log10(n), std::log10(LawPressure(n) + 0.05));
            w.push_back(LawPressure(n) * LawPressure(n));
        }
        cases.emplace_back(t, w);
    }
    {
        Table t;
        std::vector<double> w;
        std::mt19937 random(3);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        for (int i = 0; i < 40; ++i) {
            // Squares of x are near 1e8 while x varies by less than 1, so a slope formed from
            // plain sums would be a small difference of huge numbers and lose most of its digits.
            const double x = 1e4 + i / 40.0;
            t.emplace_back(x, 3.0 * (x - 1e4) + 0.01 * u(random));
            w.push_back(1.0 + u(random));
        }
        cases.emplace_back(t, w);
    }
    for (const auto& [table, weights] : cases) {
        CLineFit fit;
        ASSERT_EQ(fit.FitWeighted(table, weights), 1);
        const auto lines = RunReference("linefit", table, "", weights);
        ASSERT_EQ(lines.size(), 1u);
        std::istringstream is(lines[0]);
        double r = 0.0, a = 0.0, b = 0.0;
        is >> r >> a >> b;
        EXPECT_NEAR(fit.m_dCorrelation, r, 1e-12);
        EXPECT_NEAR(fit.m_dSlope, a, 1e-9 * std::fabs(a));
        // The intercept of the second case is near -30,000, so its tolerance scales with it, to
        // about 3e-5.
        EXPECT_NEAR(fit.m_dIntercept, b, 1e-9 * std::max(1.0, std::fabs(b)));
    }
}

// ---- Derivative ----------------------------------------------------------------------------

namespace {

// The x values have a constant ratio, which makes them evenly spaced in log x, and y rises by 3
// per decade. The descending form holds the same points in reverse order. n must be at least 2.
Table LogCurve(double from, double to, int n, bool bDescending)
{
    Table t;
    for (int i = 0; i < n; ++i) {
        const double x = from * std::pow(to / from, static_cast<double>(i) / (n - 1));
        t.emplace_back(x, 3.0 * std::log10(x));
    }
    if (bDescending)
        std::reverse(t.begin(), t.end());
    return t;
}

} // namespace

TEST(Derivative, StraightLineInLogGivesItsSlopePerDecade)
{
    // The ranges cover one, about four and six decades, with different point counts, because the
    // result must not depend on either.
    for (auto [from, to, n] : {std::tuple{1.0, 10.0, 25}, std::tuple{0.02, 300.0, 57}, std::tuple{5.0, 5e6, 400}}) {
        Table t = LogCurve(from, to, n, false);
        const Table before = t;
        EXPECT_EQ(Fresh().Derivative(t, 1, 1), 1);
        for (std::size_t i = 0; i < t.size(); ++i) {
            EXPECT_NEAR(t[i].y, 3.0, 1e-12) << from << ' ' << i;
            EXPECT_EQ(t[i].x, before[i].x);
        }
    }
}

TEST(Derivative, PerUnitOfXDividesByXLnTen)
{
    Table t = LogCurve(2.0, 40.0, 30, false);
    ASSERT_EQ(Fresh().Derivative(t, 1, 0), 1);
    // The derivative of 3 log10(x) is 3 / (x ln 10), for example 0.651 at x = 2 and 0.033 at x =
    // 40. This form is allowed 0.1 percent, whereas the slope per decade is held to 1e-12.
    for (const CZVPoint& p : t)
        EXPECT_NEAR(p.y, 3.0 / (p.x * std::log(10.0)), 1e-3 * 3.0 / (p.x * std::log(10.0))) << p.x;
}

TEST(Derivative, DescendingTableGivesTheNegatedValues)
{
    for (WORD perDecade : {WORD{0}, WORD{1}}) {
        Table up = LogCurve(2.0, 40.0, 30, false);
        Table down = LogCurve(2.0, 40.0, 30, true);
        Fresh().Derivative(up, 1, perDecade);
        // The second argument tells the method that x falls along the table. The derivative then
        // carries the opposite sign, -3 per decade for this curve, and a caller that passes a
        // descending table has to allow for that.
        Fresh().Derivative(down, 0, perDecade);
        for (std::size_t i = 0; i < up.size(); ++i) {
            // Row i of the rising table is row 29 - i of the falling one.
            const CZVPoint& d = down[up.size() - 1 - i];
            EXPECT_EQ(d.x, up[i].x);
            EXPECT_NEAR(d.y, -up[i].y, 1e-12 * std::max(1.0, std::fabs(up[i].y))) << i;
        }
    }
}

TEST(Derivative, FewerThanTwoDistinctAbscissasGiveZero)
{
    Table one = {{5.0, 7.0}};
    // The result is 1 although no slope exists, so callers cannot use it to detect such a table;
    // the zeros in y are the only sign.
    EXPECT_EQ(Fresh().Derivative(one, 1, 1), 1);
    EXPECT_EQ(one[0], CZVPoint(5.0, 0.0));
    Table same = {{2.0, 1.0}, {2.0, 3.0}, {2.0, 4.0}};
    EXPECT_EQ(Fresh().Derivative(same, 0, 0), 1);
    for (const CZVPoint& p : same)
        EXPECT_EQ(p.y, 0.0);
    // x <= 0 all stand at log 1e-9.
    Table nonPositive = {{0.0, 1.0}, {-1.0, 3.0}};
    // 0 and -1 fall on the same abscissa, so this is the equal-x case again even though the x
    // values differ.
    EXPECT_EQ(Fresh().Derivative(nonPositive, 1, 1), 1);
    EXPECT_EQ(nonPositive[1].y, 0.0);
    Table empty;
    EXPECT_EQ(Fresh().Derivative(empty, 1, 1), 1);
    EXPECT_TRUE(empty.empty());
}

TEST(Derivative, MatchesTheReference)
{
    // A cumulative pore volume against pore size, from the largest pore down
    // (descending x), as the distributions pass it; a long table that the
    // interpolator thins; and a narrow, ill-conditioned range of x.
    std::vector<std::tuple<Table, WORD>> cases;
    {
        Table t;
        for (int i = 0; i < 60; ++i) {
            // Sizes fall from 3000 to about 6 by a constant factor, with the main step of the
            // curve near 40.
            const double d = 3000.0 * std::pow(0.9, i);
            t.emplace_back(d, 0.5 / (1.0 + std::pow(d / 40.0, 3.0)));
        }
        cases.emplace_back(t, WORD{0});
    }
    {
        Table t;
        for (int i = 0; i < 10000; ++i) {
            const double x = 1.0 + 0.01 * i;
            t.emplace_back(x, std::tanh((x - 30.0) / 10.0) + 0.001 * std::sin(x));
        }
        cases.emplace_back(t, WORD{1});
    }
    {
        Table t;
        for (int i = 0; i < 30; ++i) {
            // All 30 x values lie within 3e-5 of 1000, so their logarithms differ only in the far
            // digits.
            const double x = 1000.0 + 1e-6 * i;
            t.emplace_back(x, std::sqrt(static_cast<double>(i)));
        }
        cases.emplace_back(t, WORD{1});
    }
    for (const auto& [table, ascending] : cases) {
        for (WORD perDecade : {WORD{0}, WORD{1}}) {
            Table t = table;
            Fresh().Derivative(t, ascending, perDecade);
            const auto lines = RunReference("derivative", table,
                                            std::to_string(ascending) + " " + std::to_string(perDecade));
            const Table expected = ParseTable(lines, 0);
            ASSERT_EQ(t.size(), expected.size());
            double scale = 0.0;
            // The tolerance is tied to the largest derivative in the table. Where the curve is
            // flat the values are close to zero, and a relative check on each would measure
            // rounding only.
            for (const CZVPoint& p : expected)
                scale = std::max(scale, std::fabs(p.y));
            for (std::size_t i = 0; i < t.size(); ++i) {
                // The method overwrites y in place and must leave x alone, so x is compared
                // exactly with the input.
                EXPECT_EQ(t[i].x, table[i].x);
                EXPECT_NEAR(t[i].y, expected[i].y, 1e-9 * scale) << ascending << perDecade << ' ' << i;
            }
        }
    }
}

TEST(PointInterpolator, ClearForgetsTheCurve)
{
    CPointInterpolator f;
    ASSERT_TRUE(f.Build({{0, 0}, {1, 1}, {2, 4}}, 3, 0));
    (void)f.Evaluate(1.5);
    // The curve has been evaluated once by now, so Clear also has to drop whatever an evaluation
    // may have left behind.
    f.Clear();
    EXPECT_FALSE(f.IsBuilt());
    EXPECT_EQ(f.GetKnotCount(), 0u);
    // The forgotten table had y = 1 at x = 1. Evaluating without a curve gives 0 instead of
    // failing.
    EXPECT_EQ(f.Evaluate(1.0), 0.0);
    EXPECT_EQ(f.GetStride(), 1u);
}
