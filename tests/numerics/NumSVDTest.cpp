/*
 * Exercises a singular value decomposition and a polynomial fit by feeding them data whose answer
 * is known from its construction. For the decomposition, seeded pseudo-random matrices are
 * factored and multiplied back together, and small diagonal ones are compared with hand-computed
 * values. For the fit, polynomials are recovered from their own points, then from weighted,
 * degenerate and empty input, and finally compared with coefficients read from a reference table.
 * Two tests move a calculation forward through a step driver; the others just ask for results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "NumTestUtil.h"
#include "numerics/NumPolynomialFit.h"
#include "numerics/NumSVD.h"

using numtest::Values;

namespace {

// Advances the caller's state by a fixed odd constant and returns a mixed copy of it, so a given
// seed yields the same matrices in every run. The result lies in [-1, 1).
double Uniform(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The shift leaves 53 bits, which a double holds exactly. For z = 2^63 this is 2^52 * 2^-53 =
    // 0.5, and so 0 after the scaling.
    return static_cast<double>(z >> 11) * 0x1.0p-53 * 2 - 1;
}

// Checks A = U diag(w) V^T, w >= 0, V orthogonal and the columns of U that
// belong to nonzero singular values orthonormal.
void ExpectValidDecomposition(const DoubleMatrix& A, CNumSVD& svd, const char* name)
{
    svd.ZeroSmall(0);   // runs the decomposition, removes nothing
    const DoubleMatrix& U = svd.GetU();
    const SDoubleArray& w = svd.GetW();
    const DoubleMatrix& V = svd.GetV();
    const DWORD m = A.GetRows();
    const DWORD n = A.GetColumns();
    // A failed size check returns from this helper, so the loops below do not index past a matrix
    // of the wrong shape. The calling test carries on.
    ASSERT_EQ(U.GetRows(), m) << name;
    ASSERT_EQ(U.GetColumns(), n) << name;
    ASSERT_EQ(w.GetCount(), n) << name;
    ASSERT_EQ(V.GetRows(), n) << name;
    double scale = 0;
    for (double v : w) {
        EXPECT_GE(v, 0.0) << name;
        scale = std::max(scale, v);
    }
    // The tolerance grows with the largest singular value, 5e-13 for a largest value of 5. The
    // floor of 1 keeps it at 1e-13 for the zero matrix, where it would otherwise be 0.
    const double tolerance = 1e-13 * std::max(scale, 1.0);
    // V itself is stored, not its transpose, hence V(j, k) for column j of A.
    for (DWORD i = 0; i < m; ++i) {
        for (DWORD j = 0; j < n; ++j) {
            double sum = 0;
            for (DWORD k = 0; k < n; ++k)
                sum += U(i, k) * w[k] * V(j, k);
            EXPECT_NEAR(sum, A(i, j), tolerance) << name << " (" << i << ", " << j << ")";
        }
    }
    for (DWORD a = 0; a < n; ++a) {
        for (DWORD b = 0; b < n; ++b) {
            double vv = 0;
            for (DWORD k = 0; k < n; ++k)
                vv += V(k, a) * V(k, b);
            EXPECT_NEAR(vv, a == b ? 1.0 : 0.0, 1e-13) << name;
            // U has n columns of length m, so a 4 x 9 matrix can have at most 4 orthonormal ones.
            // Columns whose singular value is zero within the tolerance are therefore left out,
            // while V is checked for every pair.
            if (w[a] > tolerance && w[b] > tolerance) {
                double uu = 0;
                for (DWORD k = 0; k < m; ++k)
                    uu += U(k, a) * U(k, b);
                EXPECT_NEAR(uu, a == b ? 1.0 : 0.0, 1e-13) << name;
            }
        }
    }
}

TEST(NumSVDTest, DecomposesMatricesOfEveryShape)
{
    struct Case {
        const char* name;
        DWORD m;
        DWORD n;
        // A positive value builds a matrix of that rank, except 99, which marks the zero matrix.
        DWORD rank;   // 0: full
    };
    const Case cases[] = {
        {"1 x 1", 1, 1, 0},       {"tall", 12, 5, 0},        {"square", 8, 8, 0},
        {"wide", 4, 9, 0},        {"rank 2 of 10 x 6", 10, 6, 2}, {"row vector", 1, 5, 0},
        {"column vector", 6, 1, 0}, {"zero matrix", 4, 3, 99},
    };
    // One state runs through all the cases, so inserting or reordering a case changes the random
    // matrices of those after it.
    std::uint64_t state = 11;
    for (const Case& c : cases) {
        DoubleMatrix A(c.m, c.n);
        // Must come before the test for a positive rank, which 99 would also pass.
        if (c.rank == 99) {
            A.Fill(0);
        } else if (c.rank > 0) {
            // The product of an m x rank and a rank x n matrix has at most that rank. The 10 x 6
            // case of rank 2 thus leaves four singular values that are zero up to rounding.
            DoubleMatrix L(c.m, c.rank);
            DoubleMatrix R(c.rank, c.n);
            for (DWORD i = 0; i < c.m; ++i)
                for (DWORD k = 0; k < c.rank; ++k)
                    L(i, k) = Uniform(state);
            for (DWORD k = 0; k < c.rank; ++k)
                for (DWORD j = 0; j < c.n; ++j)
                    R(k, j) = Uniform(state);
            for (DWORD i = 0; i < c.m; ++i)
                for (DWORD j = 0; j < c.n; ++j) {
                    double sum = 0;
                    for (DWORD k = 0; k < c.rank; ++k)
                        sum += L(i, k) * R(k, j);
                    A(i, j) = sum;
                }
        } else {
            for (DWORD i = 0; i < c.m; ++i)
                for (DWORD j = 0; j < c.n; ++j)
                    A(i, j) = Uniform(state);
        }
        CNumSVD svd;
        svd.SetMatrix(A);
        ExpectValidDecomposition(A, svd, c.name);
    }
}

TEST(NumSVDTest, DiagonalMatrixKeepsItsOrderAndSigns)
{
    DoubleMatrix A(3, 3);
    A.Fill(0);
    A(0, 0) = 3;
    A(1, 1) = -2;
    A(2, 2) = 5;
    CNumSVD svd;
    svd.SetMatrix(A);
    CNumLongFunctionDriver driver(svd);
    EXPECT_FALSE(driver.SingleStep());   // allocate
    EXPECT_TRUE(driver.SingleStep());    // the whole decomposition
    const SDoubleArray& w = svd.GetW();
    // Sorting makes this check independent of the order of the singular values. The entry -2 has
    // to appear as 2; its sign must then sit in U or V, or the product checked below would not
    // give A back.
    std::vector<double> sorted(w.begin(), w.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<double>{2, 3, 5}));
    ExpectValidDecomposition(A, svd, "diagonal");
}

TEST(NumSVDTest, SolveGivesLeastSquaresSolution)
{
    // Over-determined, consistent: x = (1, -2, 0.5).
    std::uint64_t state = 3;
    // b is an exact combination of the columns of A up to rounding, so the least-squares residual
    // vanishes and the solution is the x that built b.
    DoubleMatrix A(7, 3);
    SDoubleArray b(7);
    for (DWORD i = 0; i < 7; ++i) {
        for (DWORD j = 0; j < 3; ++j)
            A(i, j) = Uniform(state);
        b[i] = A(i, 0) * 1 + A(i, 1) * -2 + A(i, 2) * 0.5;
    }
    CNumSVD svd;
    svd.SetMatrix(A);
    SDoubleArray x;
    // No separate call runs the decomposition first, and x goes in empty: the solution comes back
    // with one element per column of A.
    svd.Solve(b, x);
    ASSERT_EQ(x.GetCount(), 3u);
    EXPECT_NEAR(x[0], 1.0, 1e-13);
    EXPECT_NEAR(x[1], -2.0, 1e-13);
    EXPECT_NEAR(x[2], 0.5, 1e-13);

    // A new matrix discards the finished decomposition.
    DoubleMatrix I(2, 2);
    I.Fill(0);
    I(0, 0) = 2;
    I(1, 1) = 4;
    svd.SetMatrix(I);
    // x still holds three elements from the first solution and must shrink to two: 2/2 = 1 and 2/4
    // = 0.5.
    svd.Solve(Values({2, 2}), x);
    ASSERT_EQ(x.GetCount(), 2u);
    EXPECT_DOUBLE_EQ(x[0], 1.0);
    EXPECT_DOUBLE_EQ(x[1], 0.5);
}

TEST(NumSVDTest, SmallSingularValuesAreCutRelativeToTheLargest)
{
    // The first singular value of diag(1e-20, 1) is the small one. It is
    // cut because it is negligible against the largest, although it comes
    // first.
    DoubleMatrix A(2, 2);
    A.Fill(0);
    A(0, 0) = 1e-20;
    A(1, 1) = 1;
    CNumSVD svd;
    svd.SetMatrix(A);
    // The cut lies at 1e-16 times the largest value, 1, so 1e-20 falls below it and becomes
    // exactly 0.
    svd.ZeroSmall(1e-16);
    const SDoubleArray& w = svd.GetW();
    EXPECT_EQ(w[0], 0.0);
    EXPECT_EQ(w[1], 1.0);
    SDoubleArray x;
    svd.Solve(Values({1, 1}), x);
    // A zeroed singular value contributes nothing to the solution, where dividing by it would give
    // 1/1e-20.
    EXPECT_EQ(x[0], 0.0);   // not 1e20
    EXPECT_DOUBLE_EQ(x[1], 1.0);

    // A value at the threshold stays; one below it goes.
    DoubleMatrix B(3, 3);
    B.Fill(0);
    B(0, 0) = 1e-3;
    B(1, 1) = 10;
    B(2, 2) = 0.9e-3;
    CNumSVD svd2;
    svd2.SetMatrix(B);
    // The threshold is 1e-4 * 10 = 1e-3: the first value equals it and stays, and 0.9e-3 is
    // zeroed.
    svd2.ZeroSmall(1e-4);
    EXPECT_EQ(svd2.GetW()[0], 1e-3);
    EXPECT_EQ(svd2.GetW()[1], 10.0);
    EXPECT_EQ(svd2.GetW()[2], 0.0);
}

TEST(NumPolynomialFitTest, StraightLineThroughThreePoints)
{
    const SDoubleArray x = Values({0, 1, 2});
    const SDoubleArray y = Values({1, 3, 5});
    // The arguments are the exponents of the terms, x, y and the standard deviation of each point.
    // The points lie on y = 1 + 2x.
    CNumPolynomialFit fit(std::vector<WORD>{0, 1}, x, y, Values({1, 1, 1}));
    const SparsePolynomial& p = fit.GetPolynomial();
    ASSERT_EQ(p.GetTermCount(), 2u);
    EXPECT_EQ(p.GetExponent(0), 0);
    EXPECT_EQ(p.GetExponent(1), 1);
    EXPECT_NEAR(p.GetCoefficient(0), 1.0, 1e-14);
    EXPECT_NEAR(p.GetCoefficient(1), 2.0, 1e-14);
    EXPECT_NEAR(fit.GetRmsError(), 0.0, 1e-14);
    EXPECT_NEAR(fit.GetRSquared(), 1.0, 1e-14);
    // No driver steps this fit, so reading the results above must already have brought it to its
    // last phase.
    EXPECT_EQ(fit.GetPhase(), CNumPolynomialFit::PhaseFinished);
}

TEST(NumPolynomialFitTest, DegreeForms)
{
    const double x[] = {1, 2};
    const double y[] = {2, 4};
    // With a last argument of 1 the exponents are {1}, without a constant; the quadratic below
    // passes 0 and gets {0, 1, 2}.
    CNumPolynomialFit noConstant(1, 2, x, y, 1);
    EXPECT_EQ(noConstant.GetExponents(), std::vector<WORD>{1});
    const SparsePolynomial& p = noConstant.GetPolynomial();
    ASSERT_EQ(p.GetTermCount(), 1u);
    EXPECT_NEAR(p.CoefficientOf(1), 2.0, 1e-14);

    // Single-precision input, degree 2 with a constant: 1 - x + 0.5 x^2.
    const float xf[] = {-2, -1, 0, 1, 2, 3};
    float yf[6];
    // These values are all multiples of 0.5, for example 5 at x = -2 and 2.5 at x = 3, so the
    // conversion to float loses nothing and the tight tolerance below can hold.
    for (int i = 0; i < 6; ++i)
        yf[i] = static_cast<float>(1 - xf[i] + 0.5 * xf[i] * xf[i]);
    CNumPolynomialFit quadratic(2, 6, xf, yf, 0);
    EXPECT_EQ(quadratic.GetExponents(), (std::vector<WORD>{0, 1, 2}));
    const SparsePolynomial& q = quadratic.GetPolynomial();
    EXPECT_NEAR(q.CoefficientOf(0), 1.0, 1e-12);
    EXPECT_NEAR(q.CoefficientOf(1), -1.0, 1e-12);
    EXPECT_NEAR(q.CoefficientOf(2), 0.5, 1e-12);

    // The gas-compressibility form: degree 5 with a constant.
    double xs[20];
    double ys[20];
    for (int i = 0; i < 20; ++i) {
        xs[i] = i * 0.1;
        ys[i] = 1 - 0.2 * xs[i] + 0.05 * std::pow(xs[i], 5);
    }
    CNumPolynomialFit quintic(5, 20, xs, ys, 0);
    EXPECT_NEAR(quintic.GetPolynomial().CoefficientOf(5), 0.05, 1e-9);
    EXPECT_NEAR(quintic.GetPolynomial().CoefficientOf(1), -0.2, 1e-9);
    EXPECT_NEAR(quintic.GetRSquared(), 1.0, 1e-12);
}

TEST(NumPolynomialFitTest, WeightsAndStatistics)
{
    // A line through two exact points and one outlier with a huge standard
    // deviation: the outlier hardly counts.
    CNumPolynomialFit fit(std::vector<WORD>{0, 1}, Values({0, 1, 2}), Values({0, 1, 100}), Values({1, 1, 1e8}));
    const SparsePolynomial& p = fit.GetPolynomial();
    EXPECT_NEAR(p.CoefficientOf(0), 0.0, 1e-9);
    EXPECT_NEAR(p.CoefficientOf(1), 1.0, 1e-9);
    // The statistics use the unweighted residuals: (100 - 2)^2 / 3.
    EXPECT_NEAR(fit.GetRmsError(), std::sqrt(98.0 * 98.0 / 3), 1e-6);
    // The squared residuals sum to 98^2 = 9604, more than the roughly 6601 by which y scatters
    // about its mean of 33.67.
    EXPECT_LT(fit.GetRSquared(), 0.5);

    // All y equal: R-squared is 1 whatever the fit.
    CNumPolynomialFit flat(std::vector<WORD>{2}, Values({1, 2, 3}), Values({4, 4, 4}), Values({1, 1, 1}));
    EXPECT_EQ(flat.GetRSquared(), 1.0);
    EXPECT_GT(flat.GetRmsError(), 0.1);
}

TEST(NumPolynomialFitTest, DegenerateInputs)
{
    // Fewer points than terms: the minimum-norm solution still passes
    // through the points.
    CNumPolynomialFit under(std::vector<WORD>{0, 1, 2, 3}, Values({1, 2}), Values({3, 5}), Values({1, 1}));
    const SparsePolynomial& p = under.GetPolynomial();
    ASSERT_EQ(p.GetTermCount(), 4u);
    EXPECT_NEAR(p.Evaluate(1), 3.0, 1e-12);
    EXPECT_NEAR(p.Evaluate(2), 5.0, 1e-12);
    for (DWORD k = 0; k < 4; ++k)
        EXPECT_TRUE(std::isfinite(p.GetCoefficient(k)));

    // Repeated x: a singular design, solved without blowing up.
    CNumPolynomialFit singular(std::vector<WORD>{0, 1}, Values({2, 2, 2}), Values({1, 2, 3}), Values({1, 1, 1}));
    EXPECT_NEAR(singular.GetPolynomial().Evaluate(2), 2.0, 1e-12);

    // No terms: an empty polynomial.
    CNumPolynomialFit noTerms(std::vector<WORD>{}, Values({1, 2}), Values({3, 5}), Values({1, 1}));
    EXPECT_EQ(noTerms.GetPolynomial().GetTermCount(), 0u);
    // The empty polynomial is 0 everywhere, so the residuals are the y values themselves.
    EXPECT_NEAR(noTerms.GetRmsError(), std::sqrt((9.0 + 25.0) / 2), 1e-12);

    // No points.
    CNumPolynomialFit noPoints(2, 0, static_cast<const double*>(nullptr), nullptr, 0);
    EXPECT_EQ(noPoints.GetRmsError(), 0.0);
    EXPECT_EQ(noPoints.GetRSquared(), 0.0);
    for (DWORD k = 0; k < noPoints.GetPolynomial().GetTermCount(); ++k)
        EXPECT_EQ(noPoints.GetPolynomial().GetCoefficient(k), 0.0);
}

// The fit takes five steps, and the driver returns true only on the last. The decomposition inside
// it is stepped too and has an allocation step of its own, so PhaseDecomposing lasts over two
// checks.
TEST(NumPolynomialFitTest, RunsInPhases)
{
    CNumPolynomialFit fit(std::vector<WORD>{0, 1}, Values({0, 1}), Values({1, 2}), Values({1, 1}));
    CNumLongFunctionDriver driver(fit);
    EXPECT_FALSE(driver.SingleStep());   // allocate
    EXPECT_EQ(fit.GetPhase(), CNumPolynomialFit::PhaseStart);
    EXPECT_FALSE(driver.SingleStep());
    EXPECT_EQ(fit.GetPhase(), CNumPolynomialFit::PhaseDecomposing);
    EXPECT_FALSE(driver.SingleStep());   // decomposition allocates
    EXPECT_EQ(fit.GetPhase(), CNumPolynomialFit::PhaseDecomposing);
    EXPECT_FALSE(driver.SingleStep());   // decomposition runs
    EXPECT_EQ(fit.GetPhase(), CNumPolynomialFit::PhaseSolving);
    EXPECT_TRUE(driver.SingleStep());
    EXPECT_EQ(fit.GetPhase(), CNumPolynomialFit::PhaseFinished);
    // The line through (0, 1) and (1, 2) is 1 + x, which gives 4 at x = 3.
    EXPECT_NEAR(fit.GetPolynomial().Evaluate(3), 4.0, 1e-13);

    // Aborting and resetting.
    CNumPolynomialFit other(std::vector<WORD>{0}, Values({0}), Values({1}), Values({1}));
    CNumLongFunctionDriver d2(other);
    d2.SingleStep();
    // As in the sequence above, two steps leave the fit in the decomposing phase, so the abort
    // interrupts unfinished work.
    d2.SingleStep();
    d2.Abort();
    EXPECT_EQ(other.GetRunState(), CNumLongFunction::StateIdle);
    // Asking for the polynomial after the abort still yields the complete fit: the constant 1,
    // whatever the argument.
    EXPECT_NEAR(other.GetPolynomial().Evaluate(7), 1.0, 1e-15);
    d2.Reset();
    EXPECT_EQ(other.GetRunState(), CNumLongFunction::StateIdle);
}

} // namespace

// The liquid molar volume of argon over 84 .. 148 K fitted with a polynomial
// of degree 5 (tests/data/numerics/polynomial_fit.txt): the coefficients
// agree with numpy.polyfit to 1e-11 relative, and with the exact
// least-squares fit of the same points (fractions) to 5e-11: the powers of T
// rounded to doubles alone move the fit by about 1e-11 (numpy.polyfit is
// 9e-12 from it).
TEST(NumPolynomialFitTest, LiquidMolarVolumeMatchesNumpyPolyfit)
{
    std::istringstream data = numtest::ReferenceData("polynomial_fit.txt");
    int degree = 0;
    DWORD count = 0;
    data >> degree >> count;
    // Also stops the test when the table cannot be read, since degree then stays 0. The six
    // coefficients per set below rely on degree 5.
    ASSERT_EQ(5, degree);
    std::vector<double> numpyFit(6), exact(6), x(count), y(count);
    // The order of this list is the order of the blocks in the table, with each set of
    // coefficients starting from the lowest power.
    for (std::vector<double>* v : {&numpyFit, &exact, &x, &y})
        for (double& value : *v)
            data >> value;
    ASSERT_FALSE(data.fail());
    CNumPolynomialFit fit(degree, count, x.data(), y.data(), 0);
    const SparsePolynomial& p = fit.GetPolynomial();
    for (WORD e = 0; e <= 5; ++e) {
        SCOPED_TRACE(e);
        EXPECT_PRED3(numtest::NearRelative, p.CoefficientOf(e), numpyFit[e], 1e-11);
        EXPECT_PRED3(numtest::NearRelative, p.CoefficientOf(e), exact[e], 5e-11);
    }
}
