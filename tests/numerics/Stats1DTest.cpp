#include "numerics/Stats1D.h"

#include "numerics/DoubleArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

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
    EXPECT_DOUBLE_EQ(1.25, stats.Variance());
    EXPECT_DOUBLE_EQ(5.0 / 3.0, stats.SampleVariance());
    EXPECT_DOUBLE_EQ(std::sqrt(1.25), stats.StdDev());
    EXPECT_DOUBLE_EQ(std::sqrt(5.0 / 3.0), stats.SampleStdDev());
    EXPECT_DOUBLE_EQ(std::sqrt(1.25) / 2.5, stats.CoefficientOfVariation());
    EXPECT_NEAR(0.0, stats.Skewness(), 1e-12);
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
    EXPECT_EQ(stats, fromArray);
}

TEST(Stats1DTest, WeightsCountTowardsTheSumsButNotTheLimits)
{
    Stats1D weighted;
    weighted.AddWeighted(1.0, 3.0);
    weighted.AddWeighted(5.0, 1.0);
    weighted.AddWeighted(-2.0, 0.0);
    Stats1D plain;
    for (double x : {1.0, 1.0, 1.0, 5.0})
        plain.Add(x);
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
    EXPECT_EQ(0.0, stats.Skewness());
    EXPECT_EQ(0.0, stats.Kurtosis());
    Stats1D one;
    one.Add(3.0);
    EXPECT_EQ(0.0, one.SampleVariance());
    Stats1D negative;
    negative.Add(-1.0);
    negative.Add(-3.0);
    EXPECT_EQ(0.0, negative.CoefficientOfVariation());
}
