// The statistics of the control charts and regressions, against the
// figures of the reports' examples and an independent numpy computation.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "spc/SPCStatistics.h"
#include "support/TestSupport.h"

namespace {

// Checks the control-chart and regression statistics in two ways: small worked examples with known
// results, and a comparison with numpy and scipy run in a python3 process. For the comparison,
// List prints the series as Python literals into one script, the process prints three numbers per
// series and then three per pair, and Numbers turns that output back into doubles. The checks walk
// this flat array with one running index, so the print order in the script and the read order in
// the loops have to match.
std::vector<double> Numbers(const std::string& text)
{
    std::istringstream is(text);
    std::vector<double> out;
    double v = 0.0;
    while (is >> v)
        out.push_back(v);
    return out;
}

std::string List(const std::vector<double>& values)
{
    std::ostringstream os;
    // With 17 significant digits a double survives the trip through text. The default of 6 would
    // print 1000000.1 as 1e+06 and wipe out the spread under test.
    os.precision(17);
    os << "[";
    for (double v : values)
        os << v << ",";
    os << "]";
    return os.str();
}

} // namespace

TEST(SPCStatisticsTest, ControlChartExample)
{
    // The sum 40 over 8 values gives the mean 5. The squared deviations add up to 32 and are
    // divided by n - 1 = 7; the limits are 5 -/+ 3 * 2.13809.
    const SSPCControlStatistics s = ComputeSPCControlStatistics({2, 4, 4, 4, 5, 5, 7, 9});
    EXPECT_EQ(s.n, 8u);
    EXPECT_NEAR(s.dMean, 5.0, 1e-12);
    EXPECT_NEAR(s.dVariance, 32.0 / 7.0, 1e-12);
    EXPECT_NEAR(s.dDeviation, 2.13809, 1e-5);
    EXPECT_NEAR(s.dCoefficient, 0.42762, 1e-5);
    EXPECT_NEAR(SPCLowerLimit(s, 3.0), -1.41427, 1e-5);
    EXPECT_NEAR(SPCUpperLimit(s, 3.0), 11.41427, 1e-5);

    // With one value n - 1 is zero, so the spread is expected as 0 and both limits fall on the
    // value itself.
    const SSPCControlStatistics one = ComputeSPCControlStatistics({4.25});
    EXPECT_EQ(one.dVariance, 0.0);
    EXPECT_EQ(one.dDeviation, 0.0);
    EXPECT_EQ(SPCUpperLimit(one, 3.0), 4.25);
    EXPECT_EQ(SPCLowerLimit(one, 3.0), 4.25);

    // The coefficient is deviation over mean; for a mean of 0 it is expected as 0, not as
    // infinity.
    const SSPCControlStatistics zero = ComputeSPCControlStatistics({-1, 1});
    EXPECT_EQ(zero.dMean, 0.0);
    EXPECT_EQ(zero.dCoefficient, 0.0);
    EXPECT_GT(zero.dDeviation, 0.0);
    EXPECT_EQ(ComputeSPCControlStatistics({}).n, 0u);
}

TEST(SPCStatisticsTest, RegressionExamples)
{
    struct Case { std::vector<double> x, y; double slope, intercept, r; };
    // The last two cases have no spread in x: the slope and r are expected as 0 and the intercept
    // as the mean of y, (1 + 5 + 9) / 3 = 5.
    const Case cases[] = {
        {{1, 2, 3}, {2, 4, 6}, 2, 0, 1},
        {{1, 2, 3}, {3, 2, 1}, -1, 4, -1},
        {{5}, {7.5}, 0, 7.5, 0},
        {{2, 2, 2}, {1, 5, 9}, 0, 5, 0},
    };
    for (const Case& c : cases) {
        const SSPCRegressionStatistics s = ComputeSPCRegressionStatistics(c.x, c.y);
        EXPECT_EQ(s.n, c.x.size());
        EXPECT_NEAR(s.dSlope, c.slope, 1e-12);
        EXPECT_NEAR(s.dIntercept, c.intercept, 1e-12);
        EXPECT_NEAR(s.dCorrelation, c.r, 1e-12);
    }
}

// Values of a BET area series and of badly conditioned series (a large
// offset with a small spread) against numpy; one python run computes the
// references of every series and pair, three numbers each.
TEST(SPCStatisticsTest, AgreesWithNumpy)
{
    const std::vector<std::vector<double>> series = {
        {251.3, 249.8, 252.1, 250.7, 248.9, 253.4, 250.2, 251.9},
        {1e6 + 0.1, 1e6 + 0.2, 1e6 + 0.4, 1e6 + 0.3, 1e6 + 0.25},
        {0.00012, 0.00015, 0.00011, 0.00019},
    };
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> pairs = {
        {{1.2, 2.9, 3.1, 4.8, 6.0, 7.7}, {10.1, 14.3, 15.2, 19.8, 22.9, 27.4}},
        {{1e6 + 0.1, 1e6 + 0.2, 1e6 + 0.35, 1e6 + 0.4}, {5.01, 5.03, 5.02, 5.06}},
    };
    std::string script = "import numpy as np; from scipy import stats";
    for (const auto& y : series)
        script += "; y=np.array(" + List(y) + "); s=y.std(ddof=1); print(repr(y.mean()), repr(s), repr(s/y.mean()))";
    for (const auto& [x, y] : pairs)
        script += "; x=np.array(" + List(x) + "); y=np.array(" + List(y) +
                  "); r=stats.linregress(x,y); print(repr(r.slope), repr(r.intercept), repr(r.rvalue))";
    int status = 0;
    const std::vector<double> ref = Numbers(halden::test::RunTool("/usr/bin/python3 -c '" + script + "'", &status));
    ASSERT_EQ(status, 0);
    // Three series and two pairs make 15 numbers; a short output stops here, before ref is
    // indexed.
    ASSERT_EQ(ref.size(), 3 * (series.size() + pairs.size()));

    std::size_t k = 0;
    for (const auto& y : series) {
        const SSPCControlStatistics s = ComputeSPCControlStatistics(y);
        EXPECT_NEAR(s.dMean, ref[k], std::abs(ref[k]) * 1e-12);
        // A small spread on a large value keeps its digits.
        EXPECT_NEAR(s.dDeviation, ref[k + 1], std::abs(ref[k + 1]) * 1e-8) << List(y);
        EXPECT_NEAR(s.dCoefficient, ref[k + 2], std::abs(ref[k + 2]) * 1e-8);
        k += 3;
    }
    for (const auto& [x, y] : pairs) {
        const SSPCRegressionStatistics s = ComputeSPCRegressionStatistics(x, y);
        EXPECT_NEAR(s.dSlope, ref[k], std::abs(ref[k]) * 1e-7);
        EXPECT_NEAR(s.dIntercept, ref[k + 1], std::abs(ref[k + 1]) * 1e-7);
        EXPECT_NEAR(s.dCorrelation, ref[k + 2], 1e-7);
        k += 3;
    }
}
