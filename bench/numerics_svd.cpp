// Speed of the singular-value decomposition and of the polynomial fit
// built on it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numerics/NumPolynomialFit.h"
#include "numerics/NumSVD.h"

namespace {

// Times a singular-value decomposition of random matrices and a polynomial fit to a slightly noisy
// quadratic. Both draw on this generator, which steps and mixes a 64-bit state held by the caller,
// so a fixed seed repeats the same data in each run. The input is made before the timed loops; the
// solver objects are made inside them, so their construction counts too.
double Uniform(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The shift keeps 53 bits, which a double holds exactly, so the result lies in [-1, 1): a kept
    // value of 0 gives -1 and 2^52 gives 0.
    return static_cast<double>(z >> 11) * 0x1.0p-53 * 2 - 1;
}

void BM_SVD(benchmark::State& state)
{
    const DWORD m = static_cast<DWORD>(state.range(0));
    const DWORD n = static_cast<DWORD>(state.range(1));
    std::uint64_t seed = 2024;
    DoubleMatrix A(m, n);
    for (DWORD i = 0; i < m; ++i)
        for (DWORD j = 0; j < n; ++j)
            A(i, j) = Uniform(seed);
    for (auto _ : state) {
        CNumSVD svd;
        svd.SetMatrix(A);
        svd.ZeroSmall(1e-16);
        benchmark::DoNotOptimize(svd.GetW().GetData());
    }
}
BENCHMARK(BM_SVD)->Args({200, 100})->Args({50, 6})->Unit(benchmark::kMillisecond);

// The gas-compressibility fit: degree 5 with a constant through 200 points.
void BM_PolynomialFit(benchmark::State& state)
{
    std::vector<double> x(200);
    std::vector<double> y(200);
    std::uint64_t seed = 5;
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = 0.01 * static_cast<double>(i);
        y[i] = 1 - 0.1 * x[i] + 0.02 * x[i] * x[i] + 1e-4 * Uniform(seed);
    }
    for (auto _ : state) {
        CNumPolynomialFit fit(5, static_cast<DWORD>(x.size()), x.data(), y.data(), 0);
        benchmark::DoNotOptimize(fit.GetRSquared());
    }
}
BENCHMARK(BM_PolynomialFit)->Unit(benchmark::kMicrosecond);

} // namespace
