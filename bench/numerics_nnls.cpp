// Speed of the non-negative least-squares solver on seeded problems of the
// sizes of a density-functional pore-size fit (points x pore sizes), on the
// systems the DFT fit solves (its kernel rows and smoothing rows, with its
// settings) from 10 to 3,000 points, and on dense random problems.
//
// When HALDEN_NNLS_PROBLEMS names a folder, each problem is also written
// there (kernel_<m>x<n>.bin, dft_<points>x<classes>.bin, random_<m>x<n>.bin:
// 32-bit row and column counts, then A row by row and b, as doubles in the
// machine's byte order), so that numerics_nnls_scipy.py can time
// scipy.optimize.nnls on the same problems.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "DFTBenchKernel.h"
#include "numerics/NumNNLS.h"
#include "reports/dft/DFTFit.h"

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

// The file is named after the benchmark's own arguments (kind_<a>x<b>),
// which are A's rows and columns unless given; its path, or an empty one
// when no folder is named.
std::string WriteProblem(const char* kind, const DoubleMatrix& A, const SDoubleArray& b, DWORD nameRows = 0,
                         DWORD nameColumns = 0)
{
    const char* folder = std::getenv("HALDEN_NNLS_PROBLEMS");
    if (folder == nullptr || *folder == 0)
        return std::string();
    const std::uint32_t m = A.GetRows();
    const std::uint32_t n = A.GetColumns();
    const std::string path = std::string(folder) + "/" + kind + "_" + std::to_string(nameRows != 0 ? nameRows : m) +
                             "x" + std::to_string(nameColumns != 0 ? nameColumns : n) + ".bin";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&m), sizeof m);
    out.write(reinterpret_cast<const char*>(&n), sizeof n);
    for (DWORD i = 0; i < m; ++i)
        out.write(reinterpret_cast<const char*>(A.GetRow(i).GetData()), static_cast<std::streamsize>(8 * n));
    out.write(reinterpret_cast<const char*>(b.GetData()), static_cast<std::streamsize>(8 * m));
    return path;
}

// Runs the solver on the problem and reports the positive columns, the
// outer iterations and whether the iteration limit ended it. Given a path
// (beside the problem's file), the solution is written there: n doubles.
template <typename Configure>
void Solve(benchmark::State& state, const DoubleMatrix& A, const SDoubleArray& b, Configure configure,
           const std::string& problemPath)
{
    int positive = 0;
    int iterations = 0;
    bool limit = false;
    for (auto _ : state) {
        CNumNNLS nnls(A, b);
        configure(nnls);
        int count = 0;
        nnls.SetProgress(
            [](const char* text, void* user) {
                if (std::string(text).find("Iteration") != std::string::npos)
                    ++*static_cast<int*>(user);
            },
            &count, 1);
        const SDoubleArray& x = nnls.GetSolution();
        positive = 0;
        for (double v : x)
            positive += v > 0;
        iterations = count;
        limit = nnls.StoppedAtIterationLimit();
        benchmark::DoNotOptimize(x.GetData());
    }
    if (!problemPath.empty()) {
        CNumNNLS nnls(A, b);
        configure(nnls);
        const SDoubleArray& x = nnls.GetSolution();
        std::ofstream(problemPath, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(x.GetData()), static_cast<std::streamsize>(8 * x.GetCount()));
    }
    state.counters["positive"] = positive;
    state.counters["outer"] = iterations;
    state.counters["limit"] = limit ? 1 : 0;
}

// Argument 2: 0 the solver's defaults, 1 the settings of the pore-size
// report (tolerance 1e-7, unconstrained first, gradient tolerance 1e-5 of the
// largest b, at most 100 iterations).
void BM_NNLS_Kernel(benchmark::State& state)
{
    const KernelProblem problem(static_cast<DWORD>(state.range(0)), static_cast<DWORD>(state.range(1)), 42);
    const std::string path = WriteProblem("kernel", problem.A, problem.b);
    double bmax = 0;
    for (double v : problem.b)
        bmax = std::max(bmax, v);
    const bool report = state.range(2) != 0;
    Solve(state, problem.A, problem.b, [&](CNumNNLS& nnls) {
        if (report) {
            nnls.SetTolerance(1e-7);
            nnls.SetSolveUnconstrainedFirst(1);
            nnls.SetGradientTolerance(1e-5 * bmax);
            nnls.SetMaxIterations(100);
        }
    }, path.empty() ? path : path + "." + std::to_string(state.range(2)));
}
BENCHMARK(BM_NNLS_Kernel)
    ->Args({177, 77, 0})
    ->Args({400, 200, 0})
    ->Args({1000, 400, 0})
    ->Args({177, 77, 1})
    ->Args({400, 200, 1})
    ->Args({1000, 400, 1})
    ->Unit(benchmark::kMillisecond);

// The DFT fit's system (BuildSystem, smoothing weight 0.01) of the bench
// kernel at points x classes, solved with the fit's settings.
void BM_NNLS_DFT(benchmark::State& state)
{
    const auto points = static_cast<std::size_t>(state.range(0));
    const auto classes = static_cast<std::size_t>(state.range(1));
    std::vector<SDFTPoint> isotherm;
    const auto model = dftbench::MakeModel(points, classes, isotherm);
    if (!model->PrepareForSample(isotherm).IsOK()) {
        state.SkipWithError("the model could not be prepared");
        return;
    }
    DoubleMatrix A;
    SDoubleArray b;
    CDFTFit::BuildSystem(*model, 0.01, A, b);
    const std::string path = WriteProblem("dft", A, b, static_cast<DWORD>(points), static_cast<DWORD>(classes));
    double bmax = 0;
    for (double v : b)
        bmax = std::max(bmax, v);
    Solve(state, A, b, [&](CNumNNLS& nnls) {
        nnls.SetTolerance(CDFTFit::kTolerance);
        nnls.SetMaxIterations(CDFTFit::kMaxIterations);
        nnls.SetSolveUnconstrainedFirst(1);
        nnls.SetGradientTolerance(CDFTFit::kDualFactor * bmax);
    }, path.empty() ? path : path + ".x");
}
BENCHMARK(BM_NNLS_DFT)
    ->Args({10, 200})
    ->Args({30, 200})
    ->Args({100, 200})
    ->Args({300, 200})
    ->Args({1000, 200})
    ->Args({3000, 200})
    ->Unit(benchmark::kMillisecond);

// Argument 2: the unconstrained first pass off (0) or on (1).
void BM_NNLS_Random(benchmark::State& state)
{
    const RandomProblem problem(static_cast<DWORD>(state.range(0)), static_cast<DWORD>(state.range(1)), 7);
    const std::string path = WriteProblem("random", problem.A, problem.b);
    const int warm = static_cast<int>(state.range(2));
    Solve(state, problem.A, problem.b, [&](CNumNNLS& nnls) { nnls.SetSolveUnconstrainedFirst(warm); },
          path.empty() ? path : path + "." + std::to_string(warm));
}
BENCHMARK(BM_NNLS_Random)
    ->Args({177, 77, 0})
    ->Args({400, 200, 0})
    ->Args({1000, 400, 0})
    ->Args({177, 77, 1})
    ->Args({400, 200, 1})
    ->Args({1000, 400, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
