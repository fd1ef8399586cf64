#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "numerics/NumNNLS.h"
#include "numerics/NumVectorOps.h"
#include "NumTestUtil.h"

namespace {

// A small seeded generator of our own, so that the problems are the same on
// every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    // Standard normal (Box-Muller).
    double Normal()
    {
        double u1 = Uniform();
        while (u1 <= 0)
            u1 = Uniform();
        const double u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    std::uint64_t m_state;
};

DoubleMatrix RandomMatrix(Random& random, DWORD m, DWORD n)
{
    DoubleMatrix A(m, n);
    for (DWORD i = 0; i < m; ++i)
        for (DWORD j = 0; j < n; ++j)
            A(i, j) = random.Normal();
    return A;
}

SDoubleArray Multiply(const DoubleMatrix& A, const SDoubleArray& x)
{
    SDoubleArray out;
    MultiplyMatrixVector(out, A, x);
    return out;
}

// Largest violation of the optimality (Karush-Kuhn-Tucker) conditions of
// min ||Ax - b|| subject to x >= 0, relative to max_j ||A_j|| x ||b||:
// x >= 0; the gradient A^T (b - Ax) is 0 where x > 0 and not positive where
// x = 0.
double KktViolation(const DoubleMatrix& A, const SDoubleArray& b, const SDoubleArray& x)
{
    const DWORD m = A.GetRows();
    const DWORD n = A.GetColumns();
    SDoubleArray r = Multiply(A, x);
    double bnorm = 0;
    for (DWORD i = 0; i < m; ++i) {
        r[i] = b[i] - r[i];
        bnorm += b[i] * b[i];
    }
    bnorm = std::sqrt(bnorm);
    double colmax = 0;
    double violation = 0;
    for (DWORD j = 0; j < n; ++j) {
        double g = 0;
        double col = 0;
        for (DWORD i = 0; i < m; ++i) {
            g += A(i, j) * r[i];
            col += A(i, j) * A(i, j);
        }
        colmax = std::max(colmax, std::sqrt(col));
        if (x[j] < 0)
            violation = std::max(violation, -x[j] * 1e300);
        else if (x[j] > 0)
            violation = std::max(violation, std::fabs(g));
        else
            violation = std::max(violation, g);
    }
    const double scale = colmax * bnorm;
    return scale > 0 ? violation / scale : violation;
}

bool AllFinite(const SDoubleArray& x)
{
    return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
}

struct ProgressLog {
    std::vector<std::string> texts;
    static void Collect(const char* text, void* user)
    {
        static_cast<ProgressLog*>(user)->texts.emplace_back(text);
    }
    int Count(const std::string& part) const
    {
        return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.find(part) != std::string::npos;
        }));
    }
};

TEST(NumNNLSTest, ZeroRightHandSideGivesZeroWithoutIteration)
{
    Random random(1);
    const DoubleMatrix A = RandomMatrix(random, 6, 4);
    SDoubleArray b(6);
    b.Fill(0);
    for (int warm = 0; warm <= 1; ++warm) {
        CNumNNLS nnls(A, b);
        nnls.SetSolveUnconstrainedFirst(warm);
        ProgressLog log;
        nnls.SetProgress(&ProgressLog::Collect, &log, 1);
        const SDoubleArray& x = nnls.GetSolution();
        ASSERT_EQ(x.GetCount(), 4u);
        for (double v : x)
            EXPECT_EQ(v, 0.0);
        EXPECT_EQ(log.Count("Iteration for non-negative constraint"), 0) << warm;
        EXPECT_EQ(nnls.GetPhase(), CNumNNLS::PhaseFinished);
        EXPECT_TRUE(nnls.IsFinished());
    }
}

TEST(NumNNLSTest, WithoutProblemTheSolutionIsEmpty)
{
    CNumNNLS nnls;
    EXPECT_EQ(nnls.GetSolution().GetCount(), 0u);
    EXPECT_EQ(nnls.GetPhase(), CNumNNLS::PhaseFinished);

    // An empty problem.
    DoubleMatrix A;
    SDoubleArray b;
    nnls.SetProblem(A, b);
    EXPECT_EQ(nnls.GetSolution().GetCount(), 0u);
}

TEST(NumNNLSTest, SmallProblemWithActiveConstraint)
{
    // min ||x - (1, -1)||, x >= 0 -> (1, 0).
    DoubleMatrix A(2, 2);
    A(0, 0) = 1;
    A(0, 1) = 0;
    A(1, 0) = 0;
    A(1, 1) = 1;
    SDoubleArray b(2);
    b[0] = 1;
    b[1] = -1;
    CNumNNLS nnls(A, b);
    const SDoubleArray& x = nnls.GetSolution();
    EXPECT_NEAR(x[0], 1.0, 1e-15);
    EXPECT_EQ(x[1], 0.0);
}

TEST(NumNNLSTest, IterationLimitAllowsExactlyThatManyOuterIterations)
{
    // Every column of a diagonally dominant system with a positive solution
    // enters once and stays: 104 outer iterations are needed.
    const DWORD n = 104;
    Random random(7);
    DoubleMatrix A(n, n);
    for (DWORD i = 0; i < n; ++i)
        for (DWORD j = 0; j < n; ++j)
            A(i, j) = (i == j ? 10.0 : 0.0) + 0.01 * random.Uniform();
    SDoubleArray xTrue(n);
    for (DWORD j = 0; j < n; ++j)
        xTrue[j] = random.Uniform(1, 2);
    const SDoubleArray b = Multiply(A, xTrue);

    struct Case {
        int limit;
        int expectedIterations;
    };
    for (const Case& c : {Case{100, 100}, Case{500, 104}, Case{0, 0}}) {
        CNumNNLS nnls(A, b);
        nnls.SetMaxIterations(c.limit);
        ProgressLog log;
        nnls.SetProgress(&ProgressLog::Collect, &log, 1);
        const SDoubleArray& x = nnls.GetSolution();
        EXPECT_EQ(log.Count("Iteration for non-negative constraint"), c.expectedIterations) << c.limit;
        const long positive = std::count_if(x.begin(), x.end(), [](double v) { return v > 0; });
        EXPECT_EQ(positive, c.expectedIterations) << c.limit;
        if (c.limit == 100) {
            EXPECT_EQ(log.texts.back(), "100. Iteration for non-negative constraint");
        }
    }
}

TEST(NumNNLSTest, RandomProblemsSatisfyOptimalityConditions)
{
    struct Case {
        DWORD m;
        DWORD n;
        int warm;
    };
    const Case cases[] = {
        {1, 1, 0},   {3, 5, 0},   {5, 3, 1},    {10, 10, 0},  {20, 8, 1},
        {30, 30, 1}, {50, 20, 0}, {60, 80, 0},  {100, 50, 1}, {150, 100, 0},
        {400, 200, 1},
    };
    Random random(20240611);
    for (const Case& c : cases) {
        const DoubleMatrix A = RandomMatrix(random, c.m, c.n);
        SDoubleArray b(c.m);
        for (DWORD i = 0; i < c.m; ++i)
            b[i] = random.Normal();
        CNumNNLS nnls(A, b);
        nnls.SetSolveUnconstrainedFirst(c.warm);
        nnls.SetTolerance(1e-12);
        nnls.SetGradientTolerance(1e-13);
        const SDoubleArray& x = nnls.GetSolution();
        ASSERT_EQ(x.GetCount(), c.n);
        EXPECT_TRUE(AllFinite(x));
        EXPECT_LE(KktViolation(A, b, x), 1e-9) << c.m << " x " << c.n << " warm " << c.warm;
    }
}

TEST(NumNNLSTest, KnownNonNegativeSolutionIsReturned)
{
    struct Case {
        DWORD m;
        DWORD n;
        int warm;
    };
    const Case cases[] = {{8, 4, 0}, {40, 25, 1}, {120, 60, 0}, {300, 120, 1}};
    Random random(99);
    for (const Case& c : cases) {
        const DoubleMatrix A = RandomMatrix(random, c.m, c.n);
        SDoubleArray xTrue(c.n);
        for (DWORD j = 0; j < c.n; ++j)
            xTrue[j] = random.Uniform() < 0.3 ? 0.0 : random.Uniform(0.5, 2.0);
        const SDoubleArray b = Multiply(A, xTrue);
        CNumNNLS nnls(A, b);
        nnls.SetSolveUnconstrainedFirst(c.warm);
        const SDoubleArray& x = nnls.GetSolution();
        ASSERT_EQ(x.GetCount(), c.n);
        for (DWORD j = 0; j < c.n; ++j)
            EXPECT_NEAR(x[j], xTrue[j], 1e-9) << c.m << " x " << c.n << " column " << j;
    }
}

TEST(NumNNLSTest, SteppingThroughThePhases)
{
    // The unconstrained solution (1, 2) is positive: with the warm start the
    // main loop ends in its first iteration without an entering column.
    DoubleMatrix A(3, 2);
    A(0, 0) = 1;
    A(0, 1) = 0;
    A(1, 0) = 0;
    A(1, 1) = 1;
    A(2, 0) = 1;
    A(2, 1) = 1;
    SDoubleArray b(3);
    b[0] = 1;
    b[1] = 2;
    b[2] = 3;
    CNumNNLS nnls(A, b);
    nnls.SetSolveUnconstrainedFirst(1);
    ProgressLog log;
    nnls.SetProgress(&ProgressLog::Collect, &log, 1);
    CNumLongFunctionDriver driver(nnls);
    EXPECT_FALSE(driver.SingleStep());   // allocate
    EXPECT_EQ(nnls.GetRunState(), CNumLongFunction::StateRunning);
    EXPECT_FALSE(driver.SingleStep());
    EXPECT_EQ(nnls.GetPhase(), CNumNNLS::PhaseUnconstrained);
    EXPECT_FALSE(driver.SingleStep());
    EXPECT_EQ(nnls.GetPhase(), CNumNNLS::PhaseMain);
    EXPECT_TRUE(driver.SingleStep());
    EXPECT_EQ(nnls.GetPhase(), CNumNNLS::PhaseFinished);
    EXPECT_EQ(log.texts, std::vector<std::string>{"Solving without constraint."});
    const SDoubleArray& x = nnls.GetSolution();
    EXPECT_NEAR(x[0], 1.0, 1e-14);
    EXPECT_NEAR(x[1], 2.0, 1e-14);

    // A setter discards the finished computation; the next request runs it
    // again from the start.
    nnls.SetTolerance(1e-7);
    EXPECT_EQ(nnls.GetRunState(), CNumLongFunction::StateIdle);
    EXPECT_EQ(nnls.GetPhase(), CNumNNLS::PhaseStart);
    EXPECT_NEAR(nnls.GetSolution()[1], 2.0, 1e-14);

    // A setter in the middle of a computation releases it.
    driver.SingleStep();
    driver.SingleStep();
    nnls.SetMaxIterations(10);
    EXPECT_EQ(nnls.GetRunState(), CNumLongFunction::StateIdle);
    EXPECT_EQ(nnls.GetPhase(), CNumNNLS::PhaseStart);
}

TEST(NumNNLSTest, ZeroMatrixHasRankZeroAndZeroSolution)
{
    DoubleMatrix A(4, 3);
    A.Fill(0);
    SDoubleArray b(4);
    b.Fill(1);
    for (int warm = 0; warm <= 1; ++warm) {
        CNumNNLS nnls(A, b);
        nnls.SetSolveUnconstrainedFirst(warm);
        const SDoubleArray& x = nnls.GetSolution();
        ASSERT_EQ(x.GetCount(), 3u);
        for (double v : x)
            EXPECT_EQ(v, 0.0) << warm;
    }
}

TEST(NumNNLSTest, MoreThan256Columns)
{
    // A sparse non-negative solution in a wide problem; the positive
    // columns lie beyond column 255.
    const DWORD m = 40;
    const DWORD n = 300;
    Random random(5);
    const DoubleMatrix A = RandomMatrix(random, m, n);
    SDoubleArray xTrue(n);
    xTrue.Fill(0);
    xTrue[3] = 1.5;
    xTrue[260] = 2.0;
    xTrue[299] = 0.75;
    const SDoubleArray b = Multiply(A, xTrue);
    CNumNNLS nnls(A, b);
    const SDoubleArray& x = nnls.GetSolution();
    ASSERT_EQ(x.GetCount(), n);
    for (DWORD j = 0; j < n; ++j)
        EXPECT_NEAR(x[j], xTrue[j], 1e-10) << j;
}

// Column 1 has a small value that stays exactly the same when the large
// column 0 joins the passive set (orthogonal columns, values exact in
// binary), so its trial value equals its current value when it becomes too
// small relative to the sum: the step length has a zero denominator. The
// weights make column 1 enter first.
struct ZeroDenominatorProblem {
    DoubleMatrix A{2, 2};
    SDoubleArray b{2};
    double weights[2] = {1.0, 1e12};
    ZeroDenominatorProblem()
    {
        A(0, 0) = 1;
        A(0, 1) = 0;
        A(1, 0) = 0;
        A(1, 1) = 1;
        b[0] = 1024;
        b[1] = 0x1.0p-13;
    }
};

TEST(NumNNLSTest, ASmallTrueComponentIsKeptWithoutCycling)
{
    // Column 1 enters first (weighted gradient), then column 0; the value
    // 2^-13 of column 1 is small against 1024 but it is the answer. It used
    // to leave at once and come back until the iteration limit.
    for (WORD history : {0, 4}) {
        ZeroDenominatorProblem p;
        CNumNNLS nnls(p.A, p.b);
        nnls.SetGradientMode(1, p.weights);
        nnls.SetMaxIterations(10);
        nnls.SetCycleHistory(history);
        ProgressLog log;
        nnls.SetProgress(&ProgressLog::Collect, &log, 2);
        const SDoubleArray& x = nnls.GetSolution();
        EXPECT_TRUE(AllFinite(x));
        EXPECT_EQ(x[0], 1024.0) << history;
        EXPECT_EQ(x[1], 0x1.0p-13) << history;
        ASSERT_GE(log.texts.size(), 2u);
        EXPECT_EQ(log.texts[0], "1. Iteration for non-negative constraint");
        EXPECT_EQ(log.texts[1], "add 1");
        EXPECT_EQ(log.Count("remove"), 0) << history;
        EXPECT_EQ(log.Count("Iteration for non-negative constraint"), 2) << history;
        EXPECT_FALSE(nnls.StoppedAtIterationLimit());
    }
}

TEST(NumNNLSTest, GradientModesChooseTheEnteringColumn)
{
    // Column 0 has the larger plain gradient, column 1 the larger gradient
    // per squared column norm.
    DoubleMatrix A(2, 2);
    A(0, 0) = 10;
    A(0, 1) = 0;
    A(1, 0) = 0;
    A(1, 1) = 1;
    SDoubleArray b(2);
    b[0] = 1;
    b[1] = 5;
    struct Case {
        int mode;
        const char* firstAdd;
    };
    for (const Case& c : {Case{0, "add 0"}, Case{1, "add 1"}, Case{2, "add 1"}}) {
        CNumNNLS nnls(A, b);
        nnls.SetGradientMode(c.mode, nullptr);
        ProgressLog log;
        nnls.SetProgress(&ProgressLog::Collect, &log, 2);
        const SDoubleArray& x = nnls.GetSolution();
        ASSERT_GE(log.texts.size(), 2u);
        EXPECT_EQ(log.texts[1], c.firstAdd) << c.mode;
        EXPECT_NEAR(x[0], 0.1, 1e-15);
        EXPECT_NEAR(x[1], 5.0, 1e-15);
    }
}

TEST(NumNNLSTest, StepLength)
{
    struct Case {
        const char* name;
        std::vector<double> x;
        std::vector<double> z;
        std::vector<BYTE> passive;
        double expected;
    };
    const Case cases[] = {
        {"negative trial value", {1.0}, {-1.0}, {1}, 0.5},
        {"smallest ratio wins", {1.0, 1.0}, {-1.0, -3.0}, {1, 1}, 0.25},
        {"column in the zero set ignored", {1.0, 1.0}, {-1.0, -3.0}, {1, 0}, 0.5},
        {"trial value above the threshold ignored", {1.0, 1.0}, {-1.0, 0.5}, {1, 1}, 0.5},
        {"entering column at 0 with a negative trial value", {0.0, 2.0}, {-1.0, 3.0}, {1, 1}, 0.0},
        {"zero denominator does not bound", {0.001, 2.0}, {0.001, 3.0}, {1, 1}, 1.0},
        {"zero denominator beside a bounding column", {0.001, 1.0}, {0.001, -1.0}, {1, 1}, 0.5},
        {"both zero", {0.0}, {0.0}, {1}, 1.0},
        {"small positive trial value below the current one", {0.5, 2.0}, {0.001, 3.0}, {1, 1}, 1.0},
        {"small positive trial value above the current one", {0.0005, 2.0}, {0.001, 3.0}, {1, 1}, 1.0},
        {"nothing too small", {1.0}, {2.0}, {1}, 1.0},
    };
    const double threshold = 0.01;
    for (const Case& c : cases) {
        const DWORD n = static_cast<DWORD>(c.x.size());
        SDoubleArray x(n);
        SDoubleArray z(n);
        SByteArray passive(n);
        for (DWORD j = 0; j < n; ++j) {
            x[j] = c.x[j];
            z[j] = c.z[j];
            passive[j] = c.passive[j];
        }
        const double alpha = CNumNNLS::StepLength(x, z, passive, threshold);
        EXPECT_TRUE(std::isfinite(alpha)) << c.name;
        EXPECT_DOUBLE_EQ(alpha, c.expected) << c.name;
    }
}

} // namespace

TEST(NumNNLSTest, WorkMemoryKeptBetweenComputationsChangesNoAnswer)
{
    // Warm-start problems (solved on the normal equations) and a kernel
    // without smoothing (handed over to the thin QR), each solved alone; then
    // again after the others, and stepped in turn on the same thread, so
    // that the work arrays kept from an earlier computation are reused, or
    // two computations hold work arrays at once. Every answer is the same to
    // the last bit.
    Random random(11);
    struct Problem {
        DoubleMatrix A;
        SDoubleArray b;
        bool normalEquations;
    };
    std::vector<Problem> problems;
    for (const auto& [m, n] : {std::pair<DWORD, DWORD>{40, 25}, {90, 60}, {12, 30}}) {
        Problem p{RandomMatrix(random, m, n), SDoubleArray(m), true};
        for (double& v : p.b)
            v = random.Normal();
        problems.push_back(std::move(p));
    }
    {
        Problem p{DoubleMatrix(60, 30), SDoubleArray(60), false};
        for (DWORD i = 0; i < 60; ++i) {
            const double pressure = std::pow(10.0, -6.0 + 6.0 * i / 59.0);
            double q = 0;
            for (DWORD j = 0; j < 30; ++j) {
                p.A(i, j) = 1.0 / (1.0 + std::pow(10.0, -6.0 + 6.0 * (j + 0.5) / 30.0) / pressure);
                q += p.A(i, j) * std::exp(-std::pow((j - 12.0) / 4.0, 2));
            }
            p.b[i] = q * (1.0 + 1e-3 * random.Normal());
        }
        problems.push_back(std::move(p));
    }
    auto same = [](const SDoubleArray& x, const SDoubleArray& y) {
        return x.GetCount() == y.GetCount() && std::equal(x.begin(), x.end(), y.begin());
    };
    auto prepare = [](CNumNNLS& nnls) {
        nnls.SetTolerance(1e-7);
        nnls.SetSolveUnconstrainedFirst(1);
    };
    std::vector<SDoubleArray> alone;
    for (const Problem& p : problems) {
        CNumNNLS nnls(p.A, p.b);
        prepare(nnls);
        alone.emplace_back(nnls.GetSolution());
        EXPECT_EQ(nnls.SolvedOnNormalEquations(), p.normalEquations);
    }
    for (std::size_t k = problems.size(); k-- > 0;) {
        CNumNNLS nnls(problems[k].A, problems[k].b);
        prepare(nnls);
        EXPECT_TRUE(same(nnls.GetSolution(), alone[k])) << k;
    }
    std::vector<std::unique_ptr<CNumNNLS>> solvers;
    std::vector<std::unique_ptr<CNumLongFunctionDriver>> drivers;
    for (const Problem& p : problems) {
        solvers.push_back(std::make_unique<CNumNNLS>(p.A, p.b));
        prepare(*solvers.back());
        drivers.push_back(std::make_unique<CNumLongFunctionDriver>(*solvers.back()));
    }
    std::vector<bool> done(problems.size(), false);
    for (int round = 0; round < 1000; ++round)
        for (std::size_t k = 0; k < problems.size(); ++k)
            if (!done[k])
                done[k] = drivers[k]->SingleStep();
    for (std::size_t k = 0; k < problems.size(); ++k) {
        EXPECT_TRUE(done[k]) << k;
        EXPECT_TRUE(same(solvers[k]->GetSolution(), alone[k])) << k;
    }
}

TEST(NumNNLSTest, AGramCacheOfTheLeadingRowsChangesNoAnswer)
{
    // A regularised kernel fit solved for several smoothing weights: the
    // kernel rows lead and stay, the second-difference rows below them
    // change with the weight. Solved with a cache of the kernel rows'
    // products shared by all weights, every answer is the one solved
    // without it, to the last bit; a small problem whose smoothing rows
    // count as dense, and one with fewer rows than the cache describes
    // (not used), are answered the same.
    Random random(5);
    struct Case {
        DWORD m0;   // kernel rows
        DWORD n;    // columns
    };
    for (const Case c : {Case{60, 30}, Case{90, 60}, Case{8, 4}}) {
        DoubleMatrix K(c.m0, c.n);
        SDoubleArray y(c.m0);
        for (DWORD i = 0; i < c.m0; ++i) {
            const double pressure = std::pow(10.0, -6.0 + 6.0 * i / (c.m0 - 1));
            double q = 0;
            for (DWORD j = 0; j < c.n; ++j) {
                K(i, j) = 1.0 / (1.0 + std::pow(10.0, -6.0 + 6.0 * (j + 0.5) / c.n) / pressure);
                q += K(i, j) * std::exp(-std::pow((j - 0.4 * c.n) / (0.15 * c.n), 2));
            }
            y[i] = q * (1.0 + 1e-3 * random.Normal());
        }
        CNumNNLSGramCache cache(c.m0);
        std::size_t ready = 0;
        for (double weight : {0.0, 1e-3, 0.03, 0.3, 3.0}) {
            const DWORD s = weight != 0.0 ? c.n - 2 : 0;
            DoubleMatrix A(c.m0 + s, c.n);
            A.Fill(0.0);
            SDoubleArray b(c.m0 + s);
            b.Fill(0.0);
            for (DWORD i = 0; i < c.m0; ++i) {
                for (DWORD j = 0; j < c.n; ++j)
                    A(i, j) = K(i, j);
                b[i] = y[i];
            }
            for (DWORD k = 0; k < s; ++k) {
                A(c.m0 + k, k) = weight;
                A(c.m0 + k, k + 1) = -2.0 * weight;
                A(c.m0 + k, k + 2) = weight;
            }
            auto solve = [&](CNumNNLSGramCache* pCache, bool& bGram) {
                CNumNNLS nnls(A, b);
                nnls.SetTolerance(1e-7);
                nnls.SetSolveUnconstrainedFirst(1);
                nnls.SetGramCache(pCache);
                SDoubleArray x = nnls.GetSolution();
                bGram = nnls.SolvedOnNormalEquations();
                return x;
            };
            bool bPlainGram = false;
            bool bCachedGram = false;
            const SDoubleArray plain = solve(nullptr, bPlainGram);
            const SDoubleArray cached = solve(&cache, bCachedGram);
            ASSERT_EQ(cached.GetCount(), plain.GetCount());
            EXPECT_TRUE(std::equal(cached.begin(), cached.end(), plain.begin())) << c.n << ' ' << weight;
            EXPECT_EQ(bCachedGram, bPlainGram);
            ready = std::max(ready, cache.GetReadyRows());
        }
        EXPECT_GT(ready, 0u) << c.n;
        EXPECT_LE(ready, c.n);
    }
    // A cache for more rows than the problem has stays out of it.
    DoubleMatrix A = RandomMatrix(random, 20, 10);
    SDoubleArray b(20);
    for (double& v : b)
        v = random.Normal();
    CNumNNLSGramCache tooLong(21);
    CNumNNLS plain(A, b);
    plain.SetSolveUnconstrainedFirst(1);
    const SDoubleArray x = plain.GetSolution();
    CNumNNLS cached(A, b);
    cached.SetSolveUnconstrainedFirst(1);
    cached.SetGramCache(&tooLong);
    const SDoubleArray y = cached.GetSolution();
    EXPECT_TRUE(std::equal(x.begin(), x.end(), y.begin()));
    EXPECT_EQ(tooLong.GetReadyRows(), 0u);
}

TEST(NumNNLSTest, LargeKernelConvergesWithEitherSettings)
{
    // The benchmark's 1000 x 400 pore-size kernel (filling curves over 1e-6
    // .. 1 relative pressure, two peaks of pore volume, 0.1 % noise) used to
    // cycle for 500 iterations with the default settings.
    const DWORD m = 1000;
    const DWORD n = 400;
    DoubleMatrix A(m, n);
    for (DWORD i = 0; i < m; ++i) {
        const double p = std::pow(10.0, -6.0 + 6.0 * i / (m - 1));
        for (DWORD j = 0; j < n; ++j) {
            const double pj = std::pow(10.0, -6.0 + 6.0 * (j + 0.5) / n);
            A(i, j) = 1.0 / (1.0 + std::pow(pj / p, 1.0 + 0.5 * j / n));
        }
    }
    SDoubleArray xTrue(n);
    for (DWORD j = 0; j < n; ++j) {
        const double u = static_cast<double>(j) / n;
        xTrue[j] = std::exp(-std::pow((u - 0.3) / 0.05, 2)) + 0.5 * std::exp(-std::pow((u - 0.7) / 0.08, 2));
    }
    SDoubleArray b = Multiply(A, xTrue);
    Random random(42);
    double bmax = 0;
    for (double& v : b) {
        v *= 1.0 + 1e-3 * random.Normal();
        bmax = std::max(bmax, v);
    }
    for (int report = 0; report <= 1; ++report) {
        CNumNNLS nnls(A, b);
        if (report) {
            nnls.SetTolerance(1e-7);
            nnls.SetSolveUnconstrainedFirst(1);
            nnls.SetGradientTolerance(1e-5 * bmax);
            nnls.SetMaxIterations(100);
        }
        ProgressLog log;
        nnls.SetProgress(&ProgressLog::Collect, &log, 1);
        const SDoubleArray& x = nnls.GetSolution();
        EXPECT_FALSE(nnls.StoppedAtIterationLimit()) << report;
        EXPECT_LT(log.Count("Iteration for non-negative constraint"), 100) << report;
        EXPECT_TRUE(AllFinite(x));
        // The gradient is below the gradient tolerance wherever x = 0.
        EXPECT_LE(KktViolation(A, b, x), report ? 1e-5 : 1e-8) << report;
    }
}

namespace {

double ParseNumber(std::istream& is)
{
    // strtod reads "inf" and "nan" as well.
    std::string token;
    is >> token;
    return std::strtod(token.c_str(), nullptr);
}

double MaxAbs(const SDoubleArray& v)
{
    double largest = 0;
    for (double value : v)
        largest = std::max(largest, std::fabs(value));
    return largest;
}

} // namespace

// The table of tests/data/numerics/nnls_cases.txt (made by
// make_nnls_cases.py with scipy.optimize.nnls): the problems that used to
// hang or return wrong answers, ill-conditioned kernels, dependent and zero
// columns, b = 0, more columns than rows and dense random problems. Each
// case is refused, stops at its iteration limit, or returns scipy's answer:
// A x and the residual within 1e-9 relative, and x too where it is unique.
TEST(NumNNLSTest, TableOfKnownAnswers)
{
    std::istringstream data = numtest::ReferenceData("nnls_cases.txt");
    int cases = 0;
    std::string name;
    DWORD m = 0;
    DWORD n = 0;
    double tolerance = 0;
    int warm = 0;
    double gradientTolerance = 0;
    int maxIterations = 0;
    std::string expect;
    int unique = 0;
    while (data >> name >> m >> n >> tolerance >> warm >> gradientTolerance >> maxIterations >> expect >> unique) {
        SCOPED_TRACE(name);
        ++cases;
        DoubleMatrix A(m, n);
        SDoubleArray b(m);
        SDoubleArray xRef(n);
        SDoubleArray fitRef(m);
        for (DWORD i = 0; i < m; ++i)
            for (DWORD j = 0; j < n; ++j)
                A(i, j) = ParseNumber(data);
        for (double& v : b)
            v = ParseNumber(data);
        for (double& v : xRef)
            v = ParseNumber(data);
        for (double& v : fitRef)
            v = ParseNumber(data);
        ASSERT_FALSE(data.fail());

        CNumNNLS nnls(A, b);
        nnls.SetTolerance(tolerance);
        nnls.SetSolveUnconstrainedFirst(warm);
        nnls.SetGradientTolerance(gradientTolerance);
        nnls.SetMaxIterations(maxIterations);
        ProgressLog log;
        nnls.SetProgress(&ProgressLog::Collect, &log, 1);
        const SDoubleArray& x = nnls.GetSolution();
        ASSERT_EQ(x.GetCount(), n);
        EXPECT_TRUE(AllFinite(x));
        for (double v : x)
            EXPECT_GE(v, 0.0);

        if (expect == "refused") {
            EXPECT_EQ(nnls.GetError(), CNumNNLS::ErrorNonFinite);
            EXPECT_EQ(MaxAbs(x), 0.0);
            EXPECT_EQ(log.Count("Iteration"), 0);
            continue;
        }
        EXPECT_EQ(nnls.GetError(), CNumNNLS::ErrorNone);
        if (expect == "limit") {
            EXPECT_TRUE(nnls.StoppedAtIterationLimit());
            EXPECT_EQ(log.Count("Iteration for non-negative constraint"), maxIterations);
            continue;
        }
        EXPECT_FALSE(nnls.StoppedAtIterationLimit());

        const SDoubleArray fit = Multiply(A, x);
        const double scale = std::max(MaxAbs(b), MaxAbs(fitRef));
        double residual = 0;
        double residualRef = 0;
        for (DWORD i = 0; i < m; ++i) {
            EXPECT_NEAR(fit[i], fitRef[i], 1e-9 * scale) << "row " << i;
            residual += (b[i] - fit[i]) * (b[i] - fit[i]);
            residualRef += (b[i] - fitRef[i]) * (b[i] - fitRef[i]);
        }
        EXPECT_NEAR(std::sqrt(residual), std::sqrt(residualRef), 1e-9 * std::sqrt(residualRef) + 1e-12 * scale);
        if (unique) {
            const double xScale = MaxAbs(xRef);
            for (DWORD j = 0; j < n; ++j)
                EXPECT_NEAR(x[j], xRef[j], 1e-9 * xScale) << "column " << j;
        }
    }
    EXPECT_EQ(cases, 29);
}

// The kernels of the optimum stage give, bit for bit, what the plain loops
// and the separate kernels they stand for give, at every length around the
// vector widths.
TEST(NumNNLSTest, OptimumStageKernelsMatchThePlainLoops)
{
    std::uint64_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(static_cast<std::int64_t>(seed >> 11) - (std::int64_t{1} << 52)) * 0x1.0p-40;
    };
    for (std::size_t n = 0; n <= 37; ++n) {
        std::vector<double> x(n), y(n), z(n), acc(n);
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = next();
            y[i] = next();
            z[i] = next();
            acc[i] = next();
        }
        // The sum of |x y| in the eight partial sums of Dot.
        double parts[8] = {};
        for (std::size_t i = 0; i < n; ++i)
            parts[i % 8] = parts[i % 8] + std::fabs(x[i] * y[i]);
        const double magnitudeWanted =
            ((parts[0] + parts[4]) + (parts[2] + parts[6])) + ((parts[1] + parts[5]) + (parts[3] + parts[7]));
        double magnitude = -1;
        EXPECT_EQ(NNumVector::DotAndMagnitude(x.data(), y.data(), n, magnitude), NNumVector::Dot(x.data(), y.data(), n))
            << n;
        EXPECT_EQ(magnitude, magnitudeWanted) << n;

        std::vector<double> wanted(acc);
        for (std::size_t i = 0; i < n; ++i)
            wanted[i] = wanted[i] + std::fabs(x[i]) * 0.75;
        std::vector<double> got(acc);
        NNumVector::AddScaledMagnitudes(got.data(), x.data(), 0.75, n);
        EXPECT_EQ(got, wanted) << n;

        std::vector<double> separate(acc);
        NNumVector::SubtractScaled(separate.data(), x.data(), 1.25, n);
        const double dotWanted = NNumVector::Dot(z.data(), separate.data(), n);
        std::vector<double> fused(acc);
        EXPECT_EQ(NNumVector::SubtractScaledThenDot(fused.data(), x.data(), 1.25, z.data(), n), dotWanted) << n;
        EXPECT_EQ(fused, separate) << n;
    }
}
