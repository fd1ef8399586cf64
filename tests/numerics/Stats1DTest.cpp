/*
 * Checks running statistics against moments worked out by hand, read from a reference file or
 * computed by a Python script. Values enter singly, as arrays or with weights, and the moments are
 * asked for afterwards. Many tests build the same data a second way, usually by merging partial
 * objects, and expect the same answer. Equality is exact where the arithmetic rounds nothing or
 * where a spread must be precisely zero; elsewhere tolerances are tight enough to expose
 * cancellation in data that lie far from zero.
 */
#include "numerics/Stats1D.h"

#include "numerics/DoubleArray.h"
#include "NumTestUtil.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

TEST(Stats1DTest, EmptyGivesZeroesAndTheInitialLimits)
{
    const Stats1D stats;
    EXPECT_EQ(0.0, stats.Count());
    EXPECT_EQ(0.0, stats.Mean());
    EXPECT_EQ(0.0, stats.Variance());
    EXPECT_EQ(0.0, stats.SampleVariance());
    EXPECT_EQ(0.0, stats.Skewness());
    EXPECT_EQ(0.0, stats.Kurtosis());
    EXPECT_EQ(0.0, stats.CoefficientOfVariation());
    // The limits start at the largest finite double with opposite signs, so an empty object has
    // its minimum above its maximum.
    EXPECT_EQ(1.7976931348623157e308, stats.Minimum());
    EXPECT_EQ(-1.7976931348623157e308, stats.Maximum());
}

TEST(Stats1DTest, OneToFour)
{
    Stats1D stats;
    const double values[] = {1, 2, 3, 4};
    stats.Add(values, 4);
    EXPECT_EQ(4.0, stats.Count());
    EXPECT_DOUBLE_EQ(2.5, stats.Mean());
    // The squared deviations 2.25, 0.25, 0.25 and 2.25 sum to 5; dividing by 4 gives the variance
    // and by 3 the sample variance.
    EXPECT_DOUBLE_EQ(1.25, stats.Variance());
    EXPECT_DOUBLE_EQ(5.0 / 3.0, stats.SampleVariance());
    EXPECT_DOUBLE_EQ(std::sqrt(1.25), stats.StdDev());
    EXPECT_DOUBLE_EQ(std::sqrt(5.0 / 3.0), stats.SampleStdDev());
    EXPECT_DOUBLE_EQ(std::sqrt(1.25) / 2.5, stats.CoefficientOfVariation());
    EXPECT_NEAR(0.0, stats.Skewness(), 1e-12);
    // Kurtosis is the excess over the normal distribution: the fourth central moment 2.5625 over
    // 1.25^2 is 1.64, less 3 is -1.36.
    EXPECT_NEAR(-1.36, stats.Kurtosis(), 1e-12);
    EXPECT_EQ(1.0, stats.Minimum());
    EXPECT_EQ(4.0, stats.Maximum());
}

TEST(Stats1DTest, SkewedDataAndArrayForms)
{
    // 0, 0, 0, 3: mean 0.75, variance 1.6875, third central moment 2.53125.
    const float values[] = {0, 0, 0, 3};
    Stats1D stats;
    stats.Add(values, 4);
    EXPECT_DOUBLE_EQ(0.75, stats.Mean());
    EXPECT_DOUBLE_EQ(1.6875, stats.Variance());
    EXPECT_NEAR(2.53125 / std::pow(1.6875, 1.5), stats.Skewness(), 1e-12);

    SDoubleArray array;
    const double raw[] = {0, 0, 0, 3};
    array.Assign(4, raw);
    Stats1D fromArray;
    fromArray.Add(array);
    // Small whole numbers convert from float to double without loss, so both forms must compare
    // equal.
    EXPECT_EQ(stats, fromArray);
}

TEST(Stats1DTest, WeightsCountTowardsTheSumsButNotTheLimits)
{
    Stats1D weighted;
    weighted.AddWeighted(1.0, 3.0);
    weighted.AddWeighted(5.0, 1.0);
    // A weight of 0 adds nothing to the count or the sums, yet the value still becomes the
    // minimum.
    weighted.AddWeighted(-2.0, 0.0);
    Stats1D plain;
    for (double x : {1.0, 1.0, 1.0, 5.0})
        plain.Add(x);
    // The count is the sum of the weights, 3 + 1 + 0.
    EXPECT_EQ(4.0, weighted.Count());
    EXPECT_DOUBLE_EQ(plain.Mean(), weighted.Mean());
    EXPECT_DOUBLE_EQ(plain.Variance(), weighted.Variance());
    EXPECT_EQ(-2.0, weighted.Minimum());
    EXPECT_EQ(5.0, weighted.Maximum());
}

TEST(Stats1DTest, MergeEqualsAddingEverything)
{
    Stats1D a;
    Stats1D b;
    Stats1D all;
    for (double x : {3.0, -1.0, 7.5})
    {
        a.Add(x);
        all.Add(x);
    }
    for (double x : {10.0, 0.25})
    {
        b.Add(x);
        all.Add(x);
    }
    a.Merge(b);
    // Exact equality is possible because the inputs are small multiples of 0.25, whose low powers
    // and sums a double holds without rounding.
    EXPECT_EQ(all, a);
    a.Add(1.0);
    EXPECT_NE(all, a);
    a.Reset();
    EXPECT_EQ(Stats1D(), a);
}

TEST(Stats1DTest, ConstantDataHasNoSpread)
{
    Stats1D stats;
    for (int i = 0; i < 5; ++i)
        stats.Add(2.0);
    EXPECT_EQ(0.0, stats.Variance());
    // With a variance of 0 the usual quotient would be 0/0; the result is defined as 0 instead of
    // NaN.
    EXPECT_EQ(0.0, stats.Skewness());
    EXPECT_EQ(0.0, stats.Kurtosis());
    Stats1D one;
    one.Add(3.0);
    // One value leaves a divisor of n - 1 = 0, which also has to give 0.
    EXPECT_EQ(0.0, one.SampleVariance());
    Stats1D negative;
    negative.Add(-1.0);
    negative.Add(-3.0);
    // The mean is -2 and the deviation 1, but a negative mean gives 0, not -0.5.
    EXPECT_EQ(0.0, negative.CoefficientOfVariation());
}

// Data sets from tests/data/numerics/statistics.txt (readings of 760 mmHg
// with a spread of 0.01, skewed readings, constant data, Unix time stamps)
// against their exact moments (make_statistics_references.py, fractions).
// Mean and variance agree to 1e-10 relative; skewness and kurtosis, which
// are dimensionless, to 1e-10.
TEST(Stats1DTest, OffsetDataMatchExactMoments)
{
    std::istringstream data = numtest::ReferenceData("statistics.txt");
    int sets = 0;
    std::string name;
    std::size_t count = 0;
    double mean = 0, variance = 0, skewness = 0, kurtosis = 0;
    // Each set is a header of name, count and four moments, followed by that many values. The loop
    // ends when no further header can be read.
    while (data >> name >> count >> mean >> variance >> skewness >> kurtosis) {
        SCOPED_TRACE(name);
        ++sets;
        std::vector<double> values(count);
        for (double& v : values)
            data >> v;
        // good() is also false at end of file, so the data file needs white space after its last
        // number.
        ASSERT_TRUE(data.good());
        Stats1D stats;
        stats.Add(values.data(), values.size());
        EXPECT_PRED3(numtest::NearRelative, stats.Mean(), mean, 1e-10);
        EXPECT_PRED3(numtest::NearRelative, stats.Variance(), variance, 1e-10);
        EXPECT_NEAR(stats.Skewness(), skewness, 1e-10);
        EXPECT_NEAR(stats.Kurtosis(), kurtosis, 1e-10);
        // Constant data must give exact zeros; the tolerances above would let a small rounding
        // residue pass.
        if (variance == 0) {
            EXPECT_EQ(0.0, stats.Variance());
            EXPECT_EQ(0.0, stats.Skewness());
            EXPECT_EQ(0.0, stats.Kurtosis());
        }

        // The same data in two halves, merged.
        Stats1D first;
        Stats1D second;
        first.Add(values.data(), values.size() / 2);
        // For an odd count the second half takes the extra value: 5 splits into 2 and 3.
        second.Add(values.data() + values.size() / 2, values.size() - values.size() / 2);
        first.Merge(second);
        EXPECT_PRED3(numtest::NearRelative, first.Mean(), mean, 1e-10);
        EXPECT_PRED3(numtest::NearRelative, first.Variance(), variance, 1e-10);
        EXPECT_NEAR(first.Skewness(), skewness, 1e-10);
        EXPECT_NEAR(first.Kurtosis(), kurtosis, 1e-10);
    }
    // Catches a file that is empty or breaks off at a header, where the loop would end without a
    // failure.
    EXPECT_EQ(4, sets);
}

TEST(Stats1DTest, EqualValuesHaveNoShape)
{
    // Ten equal values that are not exact in binary, added one by one and
    // merged from parts: no spread, no skewness, no kurtosis.
    for (double value : {760.1, 0.1, -1e-300, 1.7e9 + 0.3}) {
        SCOPED_TRACE(value);
        Stats1D stats;
        Stats1D merged;
        for (int i = 0; i < 10; ++i) {
            stats.Add(value);
            Stats1D one;
            one.Add(value);
            // The first pass merges into an empty object, which must take over the value
            // unchanged.
            merged.Merge(one);
        }
        for (const Stats1D* s : {&stats, &merged}) {
            EXPECT_EQ(value, s->Mean());
            EXPECT_EQ(0.0, s->Variance());
            EXPECT_EQ(0.0, s->Skewness());
            EXPECT_EQ(0.0, s->Kurtosis());
        }
    }
}

// The mean of normal data drawn by numpy, against the mean of the same values
// summed exactly (tests/numerics/mean_reference.py): within 1e-15 relative
// for data around 0, whose mean is near 0 while the first value (the shift
// of the power sums) is not, and for data around 1e6. numpy's own mean must
// agree as far as its pairwise sum allows.
TEST(Stats1DTest, MeanOfNormalDataAgreesWithTheExactMean)
{
    struct SCase {
        const char* name;
        int seed;
        double centre;
        double spread;
    };
    const SCase cases[] = {
        {"N(0,1) seed 1", 1, 0.0, 1.0},
        {"N(0,1) seed 7", 7, 0.0, 1.0},
        {"N(0,1) seed 2024", 2024, 0.0, 1.0},
        {"1e6 + N(0,1) seed 3", 3, 1e6, 1.0},
        {"1e6 + N(0,0.01) seed 5", 5, 1e6, 0.01},
    };
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    // Without the environment variable the path is relative to the working directory.
    const std::string script = std::string(source != nullptr ? source : "tests") + "/numerics/mean_reference.py";
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        const std::string text = halden::test::RunPythonScript(
            {script, std::to_string(c.seed), "1000", std::to_string(c.centre), std::to_string(c.spread)}, &status);
        ASSERT_EQ(0, status) << text;
        std::istringstream lines(text);
        std::size_t count = 0;
        double exact = 0, numpyMean = 0;
        lines >> count >> exact >> numpyMean;
        // Checked before the count sizes the vector, so unexpected script output is shown instead
        // of used.
        ASSERT_EQ(1000u, count) << text.substr(0, 400);
        std::vector<double> values(count);
        for (double& v : values)
            lines >> v;
        // fail() is tested here, not good(), because the last value may end the text and set only
        // the end-of-file flag.
        ASSERT_FALSE(lines.fail());

        Stats1D stats;
        stats.Add(values.data(), values.size());
        // The bound scales with the mean and has no absolute floor: about 1e-9 for data around
        // 1e6, but only 3e-17 for a mean of 0.03.
        EXPECT_LE(std::fabs(stats.Mean() - exact), 1e-15 * std::fabs(exact))
            << "mean " << stats.Mean() << " exact " << exact;
        EXPECT_NEAR(numpyMean, exact, 1e-13 * std::fabs(exact) + 1e-15);

        // Merged halves give the same mean.
        Stats1D first;
        Stats1D second;
        first.Add(values.data(), values.size() / 2);
        second.Add(values.data() + values.size() / 2, values.size() - values.size() / 2);
        first.Merge(second);
        EXPECT_LE(std::fabs(first.Mean() - exact), 1e-15 * std::fabs(exact));
    }
}
