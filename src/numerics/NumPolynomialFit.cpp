#include "numerics/NumPolynomialFit.h"

#include <algorithm>
#include <cmath>

CNumPolynomialFit::CNumPolynomialFit(int degree, DWORD count, const double* x, const double* y, int noConstant)
{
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
    m_svd.SetMatrix(M);
}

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
        m_svd.ZeroSmall(kSingularThreshold);
        SDoubleArray coefficients;
        m_svd.Solve(m_b, coefficients);
        m_result = SparsePolynomial(m_exponents, coefficients);
        m_nPhase = PhaseFinished;
        return 0;
    }
    default:
        return 0;
    }
}
