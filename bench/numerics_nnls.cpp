// Speed of the non-negative least-squares solver on seeded problems of the
// sizes of a density-functional pore-size fit (points x pore sizes).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "numerics/NumNNLS.h"

namespace {

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    double Uniform()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }
    double Normal()
    {
        double u1 = Uniform();
        while (u1 <= 0)
            u1 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * Uniform());
    }

private:
    std::uint64_t m_state;
};

// A kernel like that of a pore-size fit: m relative pressures from 1e-6 to
// 1 (log-spaced), n pore sizes; each column is a smooth filling curve that
// rises around its own pressure. The data come from a few peaks of pore
// volume plus a little noise.
struct KernelProblem {
    DoubleMatrix A;
    SDoubleArray b;
    KernelProblem(DWORD m, DWORD n, std::uint64_t seed) : A(m, n), b(m)
    {
        Random random(seed);
        for (DWORD i = 0; i < m; ++i) {
            const double p = std::pow(10.0, -6.0 + 6.0 * i / (m - 1));
            for (DWORD j = 0; j < n; ++j) {
                const double pj = std::pow(10.0, -6.0 + 6.0 * (j + 0.5) / n);
                const double width = 1.0 + 0.5 * j / n;
                A(i, j) = 1.0 / (1.0 + std::pow(pj / p, width));
            }
        }
        SDoubleArray x(n);
        for (DWORD j = 0; j < n; ++j) {
            const double u = static_cast<double>(j) / n;
            x[j] = std::exp(-std::pow((u - 0.3) / 0.05, 2)) + 0.5 * std::exp(-std::pow((u - 0.7) / 0.08, 2));
        }
        MultiplyMatrixVector(b, A, x);
        for (DWORD i = 0; i < m; ++i)
            b[i] *= 1.0 + 1e-3 * random.Normal();
    }
};

// Gaussian matrix and right-hand side: about half of the columns end up
// positive, many more outer iterations than a kernel fit.
struct RandomProblem {
    DoubleMatrix A;
    SDoubleArray b;
    RandomProblem(DWORD m, DWORD n, std::uint64_t seed) : A(m, n), b(m)
    {
        Random random(seed);
        for (DWORD i = 0; i < m; ++i)
            for (DWORD j = 0; j < n; ++j)
                A(i, j) = random.Normal();
        for (DWORD i = 0; i < m; ++i)
            b[i] = random.Normal();
    }
};

void BM_NNLS_PoreSizeFit(benchmark::State& state)
{
    const KernelProblem problem(static_cast<DWORD>(state.range(0)), static_cast<DWORD>(state.range(1)), 42);
    double bmax = 0;
    for (double v : problem.b)
        bmax = std::max(bmax, v);
    int positive = 0;
    for (auto _ : state) {
        // The settings of the pore-size report.
        CNumNNLS nnls(problem.A, problem.b);
        nnls.SetTolerance(1e-7);
        nnls.SetSolveUnconstrainedFirst(1);
        nnls.SetGradientTolerance(1e-5 * bmax);
        nnls.SetMaxIterations(100);
        const SDoubleArray& x = nnls.GetSolution();
        positive = 0;
        for (double v : x)
            positive += v > 0;
        benchmark::DoNotOptimize(x.GetData());
    }
    state.counters["positive"] = positive;
}
BENCHMARK(BM_NNLS_PoreSizeFit)
    ->Args({100, 50})
    ->Args({400, 200})
    ->Args({1000, 400})
    ->Unit(benchmark::kMillisecond);

void BM_NNLS_Random(benchmark::State& state)
{
    const RandomProblem problem(static_cast<DWORD>(state.range(0)), static_cast<DWORD>(state.range(1)), 7);
    int positive = 0;
    for (auto _ : state) {
        CNumNNLS nnls(problem.A, problem.b);
        nnls.SetSolveUnconstrainedFirst(static_cast<int>(state.range(2)));
        const SDoubleArray& x = nnls.GetSolution();
        positive = 0;
        for (double v : x)
            positive += v > 0;
        benchmark::DoNotOptimize(x.GetData());
    }
    state.counters["positive"] = positive;
}
BENCHMARK(BM_NNLS_Random)
    ->Args({100, 50, 0})
    ->Args({400, 200, 0})
    ->Args({1000, 400, 0})
    ->Args({100, 50, 1})
    ->Args({400, 200, 1})
    ->Args({1000, 400, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
