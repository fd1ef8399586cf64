// The common logarithms of whole arrays: within one unit in the last place
// of the exact value (long double's log10 stands for it), the special values
// as std::log10 gives them, every tail length, in place, and the same value
// wherever it stands in an array (a single value gets what an array pass
// gives it).
#include "numerics/NumVectorLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The distance of got from the exact value in units of the last place of
// the correctly rounded result.
double UlpsFromExact(double got, double x)
{
    const long double exact = std::log10(static_cast<long double>(x));
    const double rounded = static_cast<double>(exact);
    const double ulp = std::nextafter(std::fabs(rounded), std::numeric_limits<double>::infinity()) - std::fabs(rounded);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}

std::vector<double> Values()
{
    std::vector<double> values;
    // Log-spaced over the whole range of normal numbers, and around 1,
    // where the logarithm is small and its relative accuracy the hardest.
    for (int i = 0; i <= 2000; ++i)
        values.push_back(std::pow(10.0, -307.0 + 614.0 * i / 2000.0));
    for (int i = -500; i <= 500; ++i)
        values.push_back(1.0 + i * 1e-6);
    for (int k = 1; k <= 40; ++k) {
        values.push_back(1.0 + k * std::numeric_limits<double>::epsilon());
        values.push_back(1.0 - k * std::numeric_limits<double>::epsilon() / 2);
    }
    // Subnormal numbers, exact powers of ten, the isotherm pressures.
    for (double v : {4.9e-324, 1e-320, 2.2e-310, 1e-308})
        values.push_back(v);
    for (int e = -20; e <= 20; ++e)
        values.push_back(std::pow(10.0, e));
    for (int i = 0; i < 997; ++i)
        values.push_back(1e-6 * std::pow(0.95 / 1e-6, i / 996.0));
    return values;
}

} // namespace

TEST(NumVectorLog, WithinOneUnitInTheLastPlaceOfTheExactValue)
{
    const std::vector<double> x = Values();
    std::vector<double> y(x.size());
    NNumVector::Log10(x.data(), y.data(), x.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double ulps = UlpsFromExact(y[i], x[i]);
        EXPECT_LE(ulps, 1.0) << "log10(" << x[i] << ") = " << y[i];
        worst = std::max(worst, ulps);
    }
    RecordProperty("worst_ulps", std::to_string(worst));
    EXPECT_NE(NNumVector::Log10InstructionSet(), nullptr);
}

TEST(NumVectorLog, SpecialValuesAsTheLibraryGivesThem)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> x = {0.0, -0.0, -1.0, -inf, nan, inf, 1.0, 10.0};
    std::vector<double> y(x.size());
    NNumVector::Log10(x.data(), y.data(), x.size());
    EXPECT_EQ(y[0], -inf);
    EXPECT_EQ(y[1], -inf);
    EXPECT_TRUE(std::isnan(y[2]));
    EXPECT_TRUE(std::isnan(y[3]));
    EXPECT_TRUE(std::isnan(y[4]));
    EXPECT_EQ(y[5], inf);
    EXPECT_EQ(y[6], 0.0);
    EXPECT_EQ(y[7], 1.0);
}

// Every length from 0 to past two vectors of the widest kind, at every
// offset: each value gets the same bits as alone, in place or not, and no
// element past the end is written.
TEST(NumVectorLog, EveryLengthAndOffsetGivesEachValueTheSameBits)
{
    std::vector<double> source;
    for (int i = 0; i < 40; ++i)
        source.push_back(0.37 + 1.73 * i);
    std::vector<double> alone(source.size());
    for (std::size_t i = 0; i < source.size(); ++i)
        NNumVector::Log10(&source[i], &alone[i], 1);
    for (std::size_t offset = 0; offset < 9; ++offset) {
        for (std::size_t n = 0; offset + n <= 20; ++n) {
            std::vector<double> out(source.size(), -7.0);
            NNumVector::Log10(source.data() + offset, out.data() + offset, n);
            std::vector<double> inPlace = source;
            NNumVector::Log10(inPlace.data() + offset, inPlace.data() + offset, n);
            for (std::size_t i = 0; i < source.size(); ++i) {
                const bool inside = i >= offset && i < offset + n;
                EXPECT_EQ(out[i], inside ? alone[i] : -7.0) << offset << " " << n << " " << i;
                EXPECT_EQ(inPlace[i], inside ? alone[i] : source[i]) << offset << " " << n << " " << i;
            }
        }
    }
}
