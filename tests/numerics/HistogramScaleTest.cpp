/*
 * Checks how a histogram scale maps values to bins and sums weights, for linear and logarithmic
 * spacing. BinFor returns -1 below the low limit and the bin count at or above the high one. Add
 * follows the same split, putting a weight into a bin, the underflow or the overflow. Later tests
 * cover limits that leave no usable bins, and NaN, which must end in a counter.
 */
#include "numerics/HistogramScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(HistogramScaleTest, LogarithmicOneToThousand)
{
    HistogramScale scale(10, 1.0, 1000.0, HistogramScale::Logarithmic);
    EXPECT_EQ(10u, scale.GetBinCount());
    // Three decades over 10 bins make each 0.3 wide in log10, so 10.0 lies at 1 / 0.3 = 3.33, in
    // bin 3.
    EXPECT_EQ(3, scale.BinFor(10.0));
    EXPECT_EQ(10, scale.BinFor(1000.0));
    EXPECT_EQ(-1, scale.BinFor(0.5));
    EXPECT_EQ(0, scale.BinFor(1.0));
    scale.Add(10.0);
    scale.Add(1000.0, 2.0);
    scale.Add(0.5, 0.25);
    EXPECT_EQ(1.0, scale.BinValue(3));
    EXPECT_EQ(2.0, scale.Overflow());
    EXPECT_EQ(0.25, scale.Underflow());
    // The total covers the bins alone, without the 2.0 of overflow and the 0.25 of underflow.
    EXPECT_EQ(1.0, scale.Total());
    // The centre is the middle in log10, 0.15, not the mean of the edges. The index one past the
    // last bin gives the high limit.
    EXPECT_NEAR(std::pow(10.0, 0.15), scale.BinCenter(0), 1e-12);
    EXPECT_NEAR(std::pow(10.0, 0.3), scale.BinEdge(1), 1e-12);
    EXPECT_EQ(1000.0, scale.BinCenter(10));
    EXPECT_EQ(1000.0, scale.BinEdge(10));
}

TEST(HistogramScaleTest, LinearBinsCentresAndEdges)
{
    HistogramScale scale(4, 10.0, 2.0, HistogramScale::Linear);  // swapped to 2 .. 10
    EXPECT_EQ(2.0, scale.Low());
    EXPECT_EQ(10.0, scale.High());
    const struct
    {
        double x;
        std::int64_t bin;
    } cases[] = {{1.99, -1}, {2.0, 0}, {3.99, 0}, {4.0, 1}, {9.99, 3}, {10.0, 4}, {11.0, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(c.bin, scale.BinFor(c.x)) << c.x;

    const SDoubleArray centres = scale.BinCenters();
    const SDoubleArray edges = scale.BinEdges();
    ASSERT_EQ(4u, centres.GetCount());
    ASSERT_EQ(5u, edges.GetCount());
    for (std::uint32_t k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(3.0 + 2.0 * k, centres[k]);
    for (std::uint32_t k = 0; k < 5; ++k)
        EXPECT_DOUBLE_EQ(2.0 + 2.0 * k, edges[k]);

    SDoubleArray values;
    SDoubleArray weights;
    const double v[] = {3.0, 5.0, 5.5, 20.0};
    const double w[] = {1.0, 2.0, 3.0};
    values.Assign(4, v);
    weights.Assign(3, w);
    // 3.0 goes to bin 0 with weight 1; 5.0 and 5.5 share bin 1 with 2 + 3 = 5.
    scale.Add(values, weights);  // the shorter array's length: 20 is not added
    EXPECT_EQ(1.0, scale.BinValue(0));
    EXPECT_EQ(5.0, scale.BinValue(1));
    EXPECT_EQ(0.0, scale.Overflow());
    // Without weights each value counts 1: three more land in bins, 6 + 3 = 9, and 20 overflows.
    scale.Add(values);
    EXPECT_EQ(1.0, scale.Overflow());
    EXPECT_EQ(9.0, scale.Total());
    scale.Clear();
    EXPECT_EQ(0.0, scale.Total());
    EXPECT_EQ(0.0, scale.Overflow());
}

TEST(HistogramScaleTest, EqualLimitsGiveNoBins)
{
    // With no width, a value below 3 is underflow and 3 itself is already overflow.
    HistogramScale scale(5, 3.0, 3.0, HistogramScale::Linear);
    EXPECT_EQ(0u, scale.GetBinCount());
    scale.Add(2.0);
    scale.Add(3.0);
    EXPECT_EQ(1.0, scale.Underflow());
    EXPECT_EQ(1.0, scale.Overflow());
    EXPECT_EQ(0.0, scale.Total());
}

TEST(HistogramScaleTest, LogarithmicScaleWithLowAtOrBelowZeroStaysInsideItsBins)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double low : {0.0, -5.0})
    {
        HistogramScale scale(10, low, 1000.0, HistogramScale::Logarithmic);
        for (double x : {-10.0, -1.0, 0.0, 1e-300, 0.5, 10.0, 999.0, 1000.0, nan})
        {
            const std::int64_t k = scale.BinFor(x);
            EXPECT_TRUE(k == -1 || k == 10) << "low " << low << " x " << x << " bin " << k;
            scale.Add(x);
        }
        EXPECT_EQ(0.0, scale.Total());
        // Nine values are added: 1000.0 alone overflows, and the other eight, NaN among them, are
        // underflow.
        EXPECT_EQ(9.0, scale.Underflow() + scale.Overflow());
        EXPECT_EQ(1.0, scale.Overflow());
    }
    // Both limits at or below zero: still nothing outside the counters.
    HistogramScale negative(4, -3.0, -1.0, HistogramScale::Logarithmic);
    for (double x : {-2.0, -1.5, 5.0})
    {
        negative.Add(x);
        EXPECT_EQ(0.0, negative.Total());
    }
}

TEST(HistogramScaleTest, NotANumberNeverReachesABin)
{
    HistogramScale scale(3, 0.0, 3.0, HistogramScale::Linear);
    scale.Add(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(0.0, scale.Total());
    EXPECT_EQ(1.0, scale.Underflow());
}
