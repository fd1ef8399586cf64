// Point interpolation speed: building an interpolator over 5,000 isotherm-like
// points (stride 2, at most 2,500 knots), and evaluating it at 1,000,000
// rising abscissas as a report does when it samples a curve. The evaluation
// runs over tables of 50 to 5,000 points: its time per call (the per_call
// counter) must stay flat as the knot count grows, since rising abscissas
// find their segment from the one remembered.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "reports/model/PointInterpolator.h"

namespace {

constexpr std::size_t kBuildPoints = 5000;
constexpr std::size_t kEvaluations = 1000000;

// A smooth rising curve with a knee, like a type II isotherm.
std::vector<CZVPoint> Isotherm(std::size_t n)
{
    std::vector<CZVPoint> points;
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double p = (static_cast<double>(i) + 1.0) / static_cast<double>(n + 1);
        points.emplace_back(p, 120.0 * p / ((1.0 - p) * (1.0 + 40.0 * p)));
    }
    return points;
}

void BM_Build5000(benchmark::State& state)
{
    const std::vector<CZVPoint> points = Isotherm(kBuildPoints);
    for (auto _ : state) {
        CPointInterpolator interpolator;
        benchmark::DoNotOptimize(interpolator.Build(points, points.size(), 0));
        benchmark::DoNotOptimize(interpolator.GetKnotCount());
    }
    CPointInterpolator check;
    check.Build(points, points.size(), 0);
    state.counters["knots"] = static_cast<double>(check.GetKnotCount());
    state.counters["stride"] = static_cast<double>(check.GetStride());
}
BENCHMARK(BM_Build5000)->Unit(benchmark::kMicrosecond);

void BM_EvaluateRising(benchmark::State& state)
{
    const std::vector<CZVPoint> points = Isotherm(static_cast<std::size_t>(state.range(0)));
    CPointInterpolator interpolator;
    interpolator.Build(points, points.size(), 0);
    const double first = points.front().x;
    const double step = (points.back().x - first) / static_cast<double>(kEvaluations);
    for (auto _ : state) {
        double sum = 0;
        double x = first;
        for (std::size_t i = 0; i < kEvaluations; ++i, x += step)
            sum += interpolator.Evaluate(x);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["knots"] = static_cast<double>(interpolator.GetKnotCount());
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(kEvaluations),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateRising)->Arg(50)->Arg(500)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
