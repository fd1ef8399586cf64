/*
 * The fit runs as a small state machine over the stored points. Allocate puts it at the start,
 * then successive Step calls build a scaled design matrix, advance the nested decomposition, and
 * finally solve, refine and scale the coefficients back. The result getters drive that run through
 * GetPolynomial before they read the points, so the error figures describe the finished
 * polynomial.
 */
#include "numerics/NumPolynomialFit.h"

#include <algorithm>
#include <cmath>

CNumPolynomialFit::CNumPolynomialFit(int degree, DWORD count, const double* x, const double* y, int noConstant)
{
    // With a null array the count drops to 0, so neither pointer is read for points and the fit
    // has no data.
    if (x == nullptr || y == nullptr)
        count = 0;
    m_x.Assign(count, x);
    m_y.Assign(count, y);
    m_s.Resize(count);
    m_s.Fill(1.0);
    SetDegree(degree, noConstant);
}

CNumPolynomialFit::CNumPolynomialFit(int degree, DWORD count, const float* x, const float* y, int noConstant)
{
    if (x == nullptr || y == nullptr)
        count = 0;
    m_x.Resize(count);
    m_y.Resize(count);
    for (DWORD i = 0; i < count; ++i) {
        m_x[i] = static_cast<double>(x[i]);
        m_y[i] = static_cast<double>(y[i]);
    }
    m_s.Resize(count);
    m_s.Fill(1.0);
    SetDegree(degree, noConstant);
}

CNumPolynomialFit::CNumPolynomialFit(const std::vector<WORD>& exponents, const SDoubleArray& x,
                                     const SDoubleArray& y, const SDoubleArray& s)
    : m_exponents(exponents)
{
    // BuildDesign indexes all three arrays with the count of m_x, so they must have equal length.
    const DWORD count = std::min({x.GetCount(), y.GetCount(), s.GetCount()});
    m_x.Assign(count, x.GetData());
    m_y.Assign(count, y.GetData());
    m_s.Assign(count, s.GetData());
}

CNumPolynomialFit::~CNumPolynomialFit() = default;

void CNumPolynomialFit::SetDegree(int degree, int noConstant)
{
    m_exponents.clear();
    const int first = noConstant ? 1 : 0;
    // Exponents are stored as WORD, hence the cap. The counter is an int because a WORD could not
    // pass 65535 to end the loop. Degree 3 without a constant gives 1, 2, 3; a negative degree
    // gives no terms.
    const int last = std::min(degree, 65535);
    for (int e = first; e <= last; ++e)
        m_exponents.push_back(static_cast<WORD>(e));
}

const SparsePolynomial& CNumPolynomialFit::GetPolynomial()
{
    CNumLongFunctionDriver::RunToEnd(*this);
    return m_result;
}

double CNumPolynomialFit::GetRmsError()
{
    const SparsePolynomial& p = GetPolynomial();
    const DWORD count = m_x.GetCount();
    if (count == 0)
        return 0;
    double sum = 0;
    for (DWORD i = 0; i < count; ++i) {
        // The deviations are not divided by m_s: the weights shape the fit but not this figure.
        const double d = m_y[i] - p.Evaluate(m_x[i]);
        sum += d * d;
    }
    return std::sqrt(sum / count);
}

double CNumPolynomialFit::GetRSquared()
{
    const SparsePolynomial& p = GetPolynomial();
    const DWORD count = m_x.GetCount();
    if (count == 0)
        return 0;
    double mean = 0;
    for (DWORD i = 0; i < count; ++i)
        mean += m_y[i];
    mean /= count;
    double total = 0;
    double residual = 0;
    for (DWORD i = 0; i < count; ++i) {
        const double t = m_y[i] - mean;
        total += t * t;
        const double d = m_y[i] - p.Evaluate(m_x[i]);
        residual += d * d;
    }
    if (total < kMinTotalSquares)
        return 1;
    // This can be negative when the constant term is left out. Points (1, 3) and (2, 1) fitted by
    // c*x give c = 1, residual 5 and total 2, so the result is -1.5.
    return 1 - residual / total;
}

void CNumPolynomialFit::Allocate()
{
    m_nPhase = PhaseStart;
    CNumLongFunctionDriver::Reset(m_svd);
}

void CNumPolynomialFit::Release()
{
}

void CNumPolynomialFit::BuildDesign()
{
    const DWORD count = m_x.GetCount();
    const DWORD terms = static_cast<DWORD>(m_exponents.size());
    m_b.Resize(count);
    DoubleMatrix M(count, terms);
    for (DWORD i = 0; i < count; ++i) {
        const double s = m_s[i];
        m_b[i] = m_y[i] / s;
        for (DWORD j = 0; j < terms; ++j) {
            const WORD e = m_exponents[j];
            // The power loop starts from x itself, so exponent 0 needs its own case.
            if (e == 0) {
                M(i, j) = 1 / s;
            } else {
                double power = m_x[i];
                for (WORD k = 1; k < e; ++k)
                    power *= m_x[i];
                M(i, j) = power / s;
            }
        }
    }
    // Unit-length columns. The length is summed after scaling by the largest
    // element, so that large powers neither overflow nor underflow.
    m_columnScale.Resize(terms);
    for (DWORD j = 0; j < terms; ++j) {
        double largest = 0;
        for (DWORD i = 0; i < count; ++i)
            largest = std::max(largest, std::fabs(M(i, j)));
        double scale = 1;
        // A column 3, 4 has largest 4 and sum 0.5625 + 1 = 1.5625, so its length is 4 * 1.25 = 5
        // and its scale 0.2. An all-zero or infinite column keeps scale 1.
        if (largest > 0 && std::isfinite(largest)) {
            double sum = 0;
            for (DWORD i = 0; i < count; ++i) {
                const double v = M(i, j) / largest;
                sum += v * v;
            }
            scale = 1 / (largest * std::sqrt(sum));
            // The length can still overflow, giving scale 0, or be so tiny that its reciprocal is
            // infinite.
            if (!std::isfinite(scale) || scale == 0)
                scale = 1;
        }
        m_columnScale[j] = scale;
        for (DWORD i = 0; i < count; ++i)
            M(i, j) *= scale;
    }
    // RefineOnce needs the matrix itself, while the decomposition overwrites its own copy with U.
    m_design = M;
    m_svd.SetMatrix(M);
}

void CNumPolynomialFit::RefineOnce(SDoubleArray& coefficients)
{
    // One step of iterative refinement: the residual b - M c, summed with
    // error-free transformations (so that it keeps the digits that cancel),
    // solved again and added to the coefficients.
    const DWORD count = m_design.GetRows();
    const DWORD terms = m_design.GetColumns();
    if (count == 0 || coefficients.GetCount() != terms)
        return;
    SDoubleArray residual(count);
    for (DWORD i = 0; i < count; ++i) {
        double sum = m_b[i];
        double error = 0;
        for (DWORD j = 0; j < terms; ++j) {
            const double product = -m_design(i, j) * coefficients[j];
            // The fused operation rounds only once, so it recovers what rounding removed from
            // product.
            const double productError = std::fma(-m_design(i, j), coefficients[j], -product);
            const double next = sum + product;
            const double z = next - sum;
            // The first two terms recover the rounding error of the addition. With sum 1 and
            // product 1e-17, next is 1 and z is 0, so error gains the lost 1e-17.
            error += ((sum - (next - z)) + (product - z)) + productError;
            sum = next;
        }
        residual[i] = sum + error;
    }
    SDoubleArray correction;
    // This reuses the existing decomposition, so singular values already set to zero stay excluded
    // from the correction.
    m_svd.Solve(residual, correction);
    for (DWORD j = 0; j < terms && j < correction.GetCount(); ++j)
        if (std::isfinite(correction[j]))
            coefficients[j] += correction[j];
}

// Returns 1 while work remains and 0 once the result is stored.
int CNumPolynomialFit::Step()
{
    switch (m_nPhase) {
    case PhaseStart:
        BuildDesign();
        m_nPhase = PhaseDecomposing;
        return 1;
    case PhaseDecomposing:
        if (CNumLongFunctionDriver::SingleStep(m_svd))
            m_nPhase = PhaseSolving;
        return 1;
    case PhaseSolving: {
        // Must come before both solves, since Solve divides by every singular value that is not
        // zero.
        m_svd.ZeroSmall(kSingularThreshold);
        SDoubleArray coefficients;
        m_svd.Solve(m_b, coefficients);
        RefineOnce(coefficients);
        // Scaling back has to follow the refinement, which works with the scaled design. A solved
        // value of 10 for a column with scale 0.2 becomes the coefficient 2.
        for (DWORD j = 0; j < coefficients.GetCount() && j < m_columnScale.GetCount(); ++j)
            coefficients[j] *= m_columnScale[j];
        m_result = SparsePolynomial(m_exponents, coefficients);
        m_nPhase = PhaseFinished;
        return 0;
    }
    default:
        return 0;
    }
}
