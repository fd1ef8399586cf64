// Speed of the isotherm services of the point interpolator: the low-pressure
// smoothing with 600 accepted points (resampled to 1,000; target under
// 20 ms a call) and the smoothed derivative of a 10,000-point cumulative
// curve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "reports/model/PointInterpolator.h"

namespace {

// A power-law isotherm with a little scatter in its pressures: 600 points
// below 90 % of the quantity at 0.1 p0, then the rest of the curve.
std::vector<CZVPoint> Isotherm()
{
    std::vector<CZVPoint> points;
    std::uint64_t s = 42;
    auto jitter = [&s] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return (static_cast<double>(s >> 11) * 0x1.0p-53 - 0.5) * 0.02;
    };
    const int low = 669;
    for (int i = 0; i < low; ++i) {
        const double n = 0.5 + 19.5 * i / (low - 1);
        points.emplace_back((0.002 + std::pow(10.0, -1.5) * std::pow(n, 2.5)) * (1.0 + jitter()), n);
    }
    for (int i = 1; i <= 20; ++i)
        points.emplace_back(57.0 + 30.0 * i, 20.0 + 2.0 * i);
    return points;
}

void BM_SmoothLowPressure(benchmark::State& state)
{
    const std::vector<CZVPoint> isotherm = Isotherm();
    for (auto _ : state) {
        std::vector<CZVPoint> points = isotherm;
        CPointInterpolator interpolator;
        interpolator.Clear();
        benchmark::DoNotOptimize(interpolator.SmoothLowPressure(760.0, points));
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_SmoothLowPressure)->Unit(benchmark::kMillisecond);

void BM_Derivative(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::vector<CZVPoint> curve;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = 3000.0 * std::pow(0.999, static_cast<double>(i));
        curve.emplace_back(d, 0.5 / (1.0 + std::pow(d / 40.0, 3.0)));
    }
    for (auto _ : state) {
        std::vector<CZVPoint> points = curve;
        CPointInterpolator interpolator;
        interpolator.Clear();
        benchmark::DoNotOptimize(interpolator.Derivative(points, 0, 1));
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_Derivative)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
