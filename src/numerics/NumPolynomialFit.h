#pragma once
// Weighted least-squares fit of a polynomial with chosen integer exponents
// to (x, y) points, solved through a singular-value decomposition with the
// negligible singular values removed.
//
// The design matrix has M_ij = x_i^e_j / s_i and the right-hand side
// y_i / s_i, with s_i the standard deviation of point i (1 unless given).
// A singular or rank-deficient design (also one with fewer points than
// terms) gives the minimum-norm solution. Each column of the design is
// scaled to unit length before the decomposition (and the coefficients
// scaled back), so that powers of very different size, such as T and T^5
// over 84 .. 148 K, do not lose the small singular values to rounding. The inputs are fixed at
// construction; the fit runs when a result is first asked for.
#include <vector>

#include "numerics/DoubleArray.h"
#include "numerics/NumLongFunction.h"
#include "numerics/NumSVD.h"
#include "numerics/SparsePolynomial.h"
#include "platform/Types.h"

class CNumPolynomialFit : public CNumLongFunction {
public:
    enum : int { PhaseStart = 0, PhaseDecomposing = 1, PhaseSolving = 2, PhaseFinished = 3 };

    // Singular values below this fraction of the largest one are removed.
    static constexpr double kSingularThreshold = 1e-16;
    // A total sum of squares below this makes R-squared 1.
    static constexpr double kMinTotalSquares = 2.220446e-16;

    // Degree d through `count` points: exponents 1 .. d with the
    // no-constant flag set, otherwise 0 .. d; every s_i = 1.
    CNumPolynomialFit(int degree, DWORD count, const double* x, const double* y, int noConstant);
    CNumPolynomialFit(int degree, DWORD count, const float* x, const float* y, int noConstant);
    // Copies of the exponents and of the three arrays (points beyond the
    // shortest array are not used).
    CNumPolynomialFit(const std::vector<WORD>& exponents, const SDoubleArray& x, const SDoubleArray& y,
                      const SDoubleArray& s);
    ~CNumPolynomialFit() override;

    CNumPolynomialFit(const CNumPolynomialFit&) = delete;
    CNumPolynomialFit& operator=(const CNumPolynomialFit&) = delete;

    // Runs the fit to its end (once) and returns the fitted polynomial.
    const SparsePolynomial& GetPolynomial();
    // sqrt(sum_i (y_i - P(x_i))^2 / N); 0 without points.
    double GetRmsError();
    // 1 - sum_i (y_i - P(x_i))^2 / sum_i (y_i - mean y)^2; 1 when the total
    // sum of squares is below kMinTotalSquares; 0 without points.
    double GetRSquared();

    int GetPhase() const { return m_nPhase; }
    const std::vector<WORD>& GetExponents() const { return m_exponents; }
    DWORD GetPointCount() const { return m_x.GetCount(); }

    // CNumLongFunction
    void Allocate() override;
    void Release() override;
    int Step() override;

private:
    void SetDegree(int degree, int noConstant);
    void BuildDesign();
    void RefineOnce(SDoubleArray& coefficients);

    int m_nPhase = PhaseStart;
    CNumSVD m_svd;
    SDoubleArray m_b;
    DoubleMatrix m_design;        // the scaled design, kept for the refinement
    SDoubleArray m_columnScale;   // 1 / length of each design column (1 for a zero column)
    SparsePolynomial m_result;
    SDoubleArray m_x;
    SDoubleArray m_y;
    SDoubleArray m_s;
    std::vector<WORD> m_exponents;
};
