// Every vector width the processor runs gives each element the bits the
// plain loop gives it: no multiply and add contracted into one rounding, no
// sum reordered. Loops of the report passes and the numeric kernels rely on
// it; a build flag that let the compiler contract or reassociate would show
// here as a difference on the wider widths.
#include "numerics/NumVectorWidth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using NNumVector::EVectorSet;

struct SInputs {
    std::vector<double> a, b, c;
};

SInputs Inputs(std::size_t n)
{
    SInputs in{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
    std::uint64_t state = 0x9E3779B97F4A7C15ULL + n;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    };
    const double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 4.9e-324, 1e300, -1e-300};
    for (std::size_t i = 0; i < n; ++i) {
        in.a[i] = next() * 1e3;
        in.b[i] = next();
        in.c[i] = i % 11 == 5 ? specials[i % 7] : next() * 1e-3;
    }
    return in;
}

// An element loop whose products and sums would round differently if
// contracted, and a sum in the eight partial sums of a fixed order.
struct SLoop {
    const SInputs* pIn;
    std::size_t n;
    double* pOut;
    double* pSums;
    HALDEN_VECTOR_LOOP void operator()() const
    {
        const double* __restrict a = pIn->a.data();
        const double* __restrict b = pIn->b.data();
        const double* __restrict c = pIn->c.data();
        double* __restrict out = pOut;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = (a[i] * b[i] + c[i]) / (b[i] - 0.75);
            out[i] = c[i] > 0.0 ? std::sqrt(std::fabs(v)) : v * v - a[i];
        }
        double s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            for (std::size_t k = 0; k < 8; ++k)
                s[k] = s[k] + a[i + k] * b[i + k] + c[i + k];
        for (std::size_t k = 0; i < n; ++i, ++k)
            s[k] = s[k] + a[i] * b[i] + c[i];
        for (std::size_t k = 0; k < 8; ++k)
            pSums[k] = s[k];
    }
};

// The same, one element at a time through volatile values, so that no
// width or contraction can touch it.
void Reference(const SInputs& in, std::size_t n, double* out, double* sums)
{
    for (std::size_t i = 0; i < n; ++i) {
        volatile double product = in.a[i] * in.b[i];
        volatile double sum = product + in.c[i];
        volatile double v = sum / (in.b[i] - 0.75);
        if (in.c[i] > 0.0) {
            out[i] = std::sqrt(std::fabs(v));
        } else {
            volatile double square = v * v;
            out[i] = square - in.a[i];
        }
    }
    for (std::size_t k = 0; k < 8; ++k)
        sums[k] = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        volatile double product = in.a[i] * in.b[i];
        volatile double partial = sums[i % 8] + product;
        sums[i % 8] = partial + in.c[i];
    }
}

void RunOn(EVectorSet set, const SLoop& loop)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    SLoop copy = loop;
    switch (set) {
    case EVectorSet::Avx512:
        NNumVector::RunAvx512(copy);
        return;
    case EVectorSet::Avx2:
        NNumVector::RunAvx2(copy);
        return;
    default:
        break;
    }
#endif
    (void)set;
    loop();
}

bool SameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0 || (std::isnan(x) && std::isnan(y)); }

} // namespace

TEST(NumVectorWidth, EveryWidthTheProcessorRunsGivesThePlainLoopsBits)
{
    const EVectorSet widest = NNumVector::WidestVectorSet();
    const char* name = NNumVector::VectorSetName(widest);
    EXPECT_TRUE(std::strcmp(name, "sse2") == 0 || std::strcmp(name, "avx2") == 0 || std::strcmp(name, "avx512f") == 0);
    for (EVectorSet set : {EVectorSet::Sse2, EVectorSet::Avx2, EVectorSet::Avx512}) {
        if (static_cast<int>(set) > static_cast<int>(widest))
            continue;
        SCOPED_TRACE(NNumVector::VectorSetName(set));
        for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(8), std::size_t(9),
                              std::size_t(31), std::size_t(64), std::size_t(67), std::size_t(1000), std::size_t(4099)}) {
            const SInputs in = Inputs(n);
            std::vector<double> got(n, -1.0);
            std::vector<double> wanted(n, -2.0);
            double gotSums[8];
            double wantedSums[8];
            RunOn(set, SLoop{&in, n, got.data(), gotSums});
            Reference(in, n, wanted.data(), wantedSums);
            std::size_t differ = 0;
            for (std::size_t i = 0; i < n; ++i)
                differ += SameBits(got[i], wanted[i]) ? 0 : 1;
            EXPECT_EQ(differ, 0u) << n << " points";
            for (int k = 0; k < 8; ++k)
                EXPECT_TRUE(SameBits(gotSums[k], wantedSums[k])) << n << " points, sum " << k;
        }
    }
}

// RunWidest runs the loop once, on the width WidestVectorSet names.
TEST(NumVectorWidth, RunWidestRunsTheLoopOnce)
{
    int runs = 0;
    NNumVector::RunWidest([&]() HALDEN_VECTOR_LOOP { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(NNumVector::WidestVectorSet(), NNumVector::WidestVectorSet());
}
