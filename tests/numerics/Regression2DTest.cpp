#include "numerics/Regression2D.h"
#include "NumTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

TEST(Regression2DTest, TwoPointsOrdinaryAndThroughTheOrigin)
{
    const double x[] = {1.0, 2.0};
    const double y[] = {2.0, 4.0};
    const Regression2D ordinary(x, y, 2);
    EXPECT_DOUBLE_EQ(2.0, ordinary.Slope());
    EXPECT_DOUBLE_EQ(0.0, ordinary.Intercept());
    EXPECT_DOUBLE_EQ(1.0, ordinary.Correlation());
    // Two unweighted points leave no freedom to estimate the scatter.
    EXPECT_EQ(0.0, ordinary.SlopeVarianceFactor());
    EXPECT_EQ(0.0, ordinary.InterceptVarianceFactor());
    EXPECT_EQ(0.0, ordinary.ResidualStdDev());

    const Regression2D origin(x, y, 2, Regression2D::ThroughOrigin);
    EXPECT_DOUBLE_EQ(2.0, origin.Slope());
    EXPECT_EQ(0.0, origin.Intercept());
    EXPECT_DOUBLE_EQ(1.0 / 5.0, origin.SlopeVarianceFactor());
    EXPECT_EQ(0.0, origin.ResidualStdDev());
}

TEST(Regression2DTest, FourPointsWithScatter)
{
    // y = 1 + 2x with residuals +0.1, -0.1, -0.1, +0.1.
    Regression2D r;
    r.Add(0.0, 1.1);
    r.Add(1.0, 2.9);
    r.Add(2.0, 4.9);
    r.Add(3.0, 7.1);
    // S 4, Sx 6, Sxx 14, D = 4*14 - 36 = 20.
    EXPECT_EQ(4u, r.GetCount());
    EXPECT_DOUBLE_EQ(1.5, r.MeanX());
    EXPECT_DOUBLE_EQ(4.0, r.MeanY());
    EXPECT_DOUBLE_EQ(1.25, r.VarianceX());
    EXPECT_NEAR(2.0, r.Slope(), 1e-12);
    EXPECT_NEAR(1.0, r.Intercept(), 1e-12);
    EXPECT_DOUBLE_EQ(4.0 / 20.0, r.SlopeVarianceFactor());
    EXPECT_DOUBLE_EQ(14.0 / 20.0, r.InterceptVarianceFactor());
    EXPECT_DOUBLE_EQ(-6.0 / 20.0, r.SlopeInterceptCovarianceFactor());
    EXPECT_NEAR(0.1, r.ResidualStdDev(), 1e-9);
    EXPECT_NEAR(r.Covariance() / std::sqrt(r.VarianceX() * r.VarianceY()), r.Correlation(), 1e-15);
    EXPECT_GT(r.Correlation(), 0.99);
    // Regression of x on y: x = (y - 1)/2 nearly, so its intercept is about -0.5.
    EXPECT_NEAR(-0.5, r.InverseIntercept(), 0.05);

    // Rescale: the sums are divided by r^2 S/(count - 2) = 0.01 * 4 / 2.
    Regression2D scaled = r;
    scaled.Rescale();
    EXPECT_NEAR(4.0 / 0.02, scaled.SumOfWeights(), 1e-6);
    EXPECT_NEAR(r.Slope(), scaled.Slope(), 1e-9);
    // The slope variance is now r^2 S/(n-2) times the old factor.
    EXPECT_NEAR(0.02 * 4.0 / 20.0, scaled.SlopeVarianceFactor(), 1e-9);
}

TEST(Regression2DTest, RescaleAfterTwoPointsChangesNothing)
{
    Regression2D r;
    r.Add(1.0, 5.0);
    r.Add(2.0, 1.0);
    const Regression2D before = r;
    r.Rescale();
    EXPECT_EQ(before, r);
}

TEST(Regression2DTest, WeightedPointsUseTheirVariance)
{
    Regression2D weighted;
    weighted.AddWeighted(0.0, 1.0, 0.5);
    weighted.AddWeighted(1.0, 3.0, 0.5);
    weighted.AddWeighted(2.0, 5.0, 0.25);
    EXPECT_EQ(3u, weighted.GetCount());
    EXPECT_DOUBLE_EQ(8.0, weighted.SumOfWeights());
    EXPECT_NEAR(2.0, weighted.Slope(), 1e-12);
    EXPECT_NEAR(1.0, weighted.Intercept(), 1e-12);

    // Two points of weight 1/0.5 are no longer "two unweighted points".
    Regression2D two;
    two.AddWeighted(0.0, 0.0, 0.5);
    two.AddWeighted(1.0, 1.0, 0.5);
    EXPECT_GT(two.SlopeVarianceFactor(), 0.0);
}

TEST(Regression2DTest, DegenerateDataGivesZero)
{
    Regression2D empty;
    EXPECT_EQ(0.0, empty.Slope());
    EXPECT_EQ(0.0, empty.Intercept());
    EXPECT_EQ(0.0, empty.MeanX());
    EXPECT_EQ(0.0, empty.VarianceY());
    EXPECT_EQ(0.0, empty.Covariance());
    EXPECT_EQ(0.0, empty.ResidualStdDev());
    EXPECT_EQ(0.0, empty.Correlation());
    EXPECT_EQ(0.0, empty.InverseIntercept());

    Regression2D vertical;  // all x equal: D = 0
    vertical.Add(2.0, 1.0);
    vertical.Add(2.0, 3.0);
    vertical.Add(2.0, 5.0);
    EXPECT_EQ(0.0, vertical.Slope());
    EXPECT_EQ(0.0, vertical.Intercept());
    EXPECT_EQ(0.0, vertical.SlopeVarianceFactor());
    EXPECT_EQ(0.0, vertical.SlopeInterceptCovarianceFactor());
    EXPECT_EQ(0.0, vertical.Correlation());

    EXPECT_EQ(Regression2D::Ordinary, Regression2D(7).GetMode());
}

TEST(Regression2DTest, MergeAndEquality)
{
    const float x[] = {1.0f, 2.0f, 3.0f};
    const float y[] = {1.0f, 0.0f, 2.0f};
    const Regression2D all(x, y, 3);
    Regression2D first(x, y, 2, Regression2D::ThroughOrigin);
    Regression2D last(x + 2, y + 2, 1);
    first.Merge(last);
    EXPECT_EQ(Regression2D::ThroughOrigin, first.GetMode());
    EXPECT_EQ(all, first);  // the mode is not compared
    first.Reset(Regression2D::ThroughOrigin);
    EXPECT_EQ(Regression2D(), first);
}

// Data sets from tests/data/numerics/regression.txt (x of Unix time stamps,
// exactly linear and with noise; x and y both far from 0) against the exact
// least-squares line (make_statistics_references.py, fractions): slope,
// intercept and correlation to 1e-10 relative, the residual standard
// deviation to 1e-10 of the spread of y.
TEST(Regression2DTest, TimeStampsMatchTheExactFit)
{
    std::istringstream data = numtest::ReferenceData("regression.txt");
    int sets = 0;
    std::string name;
    std::size_t count = 0;
    double slope = 0, intercept = 0, correlation = 0, residual = 0, spreadY = 0;
    while (data >> name >> count >> slope >> intercept >> correlation >> residual >> spreadY) {
        SCOPED_TRACE(name);
        ++sets;
        std::vector<double> x(count);
        std::vector<double> y(count);
        for (double& v : x)
            data >> v;
        for (double& v : y)
            data >> v;
        ASSERT_TRUE(data.good());
        const Regression2D plain(x.data(), y.data(), count);
        // The second half merged into the first.
        Regression2D half(x.data(), y.data(), count / 2);
        half.Merge(Regression2D(x.data() + count / 2, y.data() + count / 2, count - count / 2));
        const Regression2D& merged = half;
        for (const Regression2D* r : {&plain, &merged}) {
            EXPECT_PRED3(numtest::NearRelative, r->Slope(), slope, 1e-10);
            EXPECT_PRED3(numtest::NearRelative, r->Intercept(), intercept, 1e-10);
            EXPECT_PRED3(numtest::NearRelative, r->Correlation(), correlation, 1e-10);
            EXPECT_NEAR(r->ResidualStdDev(), residual, 1e-10 * spreadY);
            EXPECT_PRED3(numtest::NearRelative, std::sqrt(r->VarianceY()), spreadY, 1e-10);
        }
    }
    EXPECT_EQ(3, sets);
}
