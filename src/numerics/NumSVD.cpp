#include "numerics/NumSVD.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// sqrt(a^2 + b^2) without overflow or destructive underflow.
double Hypotenuse(double a, double b)
{
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    if (absA > absB) {
        const double r = absB / absA;
        return absA * std::sqrt(1.0 + r * r);
    }
    if (absB == 0)
        return 0.0;
    const double r = absA / absB;
    return absB * std::sqrt(1.0 + r * r);
}

// |a| with the sign of b (|a| when b >= 0).
double WithSign(double a, double b)
{
    return b >= 0 ? std::fabs(a) : -std::fabs(a);
}

// The decomposition on contiguous row-major copies of U (m x n) and V (n x n).
void Decompose(std::vector<double>& aStore, size_t m, size_t n, double* w, std::vector<double>& vStore)
{
    double* const a = aStore.data();
    double* const v = vStore.data();
    auto A = [a, n](size_t i, size_t j) -> double& { return a[i * n + j]; };
    auto V = [v, n](size_t i, size_t j) -> double& { return v[i * n + j]; };
    std::vector<double> rv1(n, 0.0);

    // Householder reduction to bidiagonal form: diagonal w, superdiagonal
    // rv1 (rv1[i] couples columns i-1 and i). Each reflection first divides
    // its part by the sum of its absolute values and multiplies it back
    // afterwards; a zero sum skips the reflection.
    double g = 0;
    double scale = 0;
    double anorm = 0;
    size_t l = 0;
    for (size_t i = 0; i < n; ++i) {
        l = i + 1;
        rv1[i] = scale * g;
        g = 0;
        double s = 0;
        scale = 0;
        if (i < m) {
            for (size_t k = i; k < m; ++k)
                scale += std::fabs(A(k, i));
            if (scale != 0) {
                for (size_t k = i; k < m; ++k) {
                    A(k, i) /= scale;
                    s += A(k, i) * A(k, i);
                }
                double f = A(i, i);
                g = -WithSign(std::sqrt(s), f);
                const double h = f * g - s;
                A(i, i) = f - g;
                for (size_t j = l; j < n; ++j) {
                    double sum = 0;
                    for (size_t k = i; k < m; ++k)
                        sum += A(k, i) * A(k, j);
                    f = sum / h;
                    for (size_t k = i; k < m; ++k)
                        A(k, j) += f * A(k, i);
                }
                for (size_t k = i; k < m; ++k)
                    A(k, i) *= scale;
            }
        }
        w[i] = scale * g;
        g = 0;
        s = 0;
        scale = 0;
        if (i < m && i + 1 != n) {
            for (size_t k = l; k < n; ++k)
                scale += std::fabs(A(i, k));
            if (scale != 0) {
                for (size_t k = l; k < n; ++k) {
                    A(i, k) /= scale;
                    s += A(i, k) * A(i, k);
                }
                const double f = A(i, l);
                g = -WithSign(std::sqrt(s), f);
                const double h = f * g - s;
                A(i, l) = f - g;
                for (size_t k = l; k < n; ++k)
                    rv1[k] = A(i, k) / h;
                for (size_t j = l; j < m; ++j) {
                    double sum = 0;
                    for (size_t k = l; k < n; ++k)
                        sum += A(j, k) * A(i, k);
                    for (size_t k = l; k < n; ++k)
                        A(j, k) += sum * rv1[k];
                }
                for (size_t k = l; k < n; ++k)
                    A(i, k) *= scale;
            }
        }
        anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
    }

    // Accumulation of the right-hand transformations into V.
    for (size_t i = n; i-- > 0;) {
        if (i + 1 < n) {
            if (g != 0) {
                // Double division avoids a possible underflow.
                for (size_t j = l; j < n; ++j)
                    V(j, i) = (A(i, j) / A(i, l)) / g;
                for (size_t j = l; j < n; ++j) {
                    double sum = 0;
                    for (size_t k = l; k < n; ++k)
                        sum += A(i, k) * V(k, j);
                    for (size_t k = l; k < n; ++k)
                        V(k, j) += sum * V(k, i);
                }
            }
            for (size_t j = l; j < n; ++j) {
                V(i, j) = 0;
                V(j, i) = 0;
            }
        }
        V(i, i) = 1;
        g = rv1[i];
        l = i;
    }

    // Accumulation of the left-hand transformations into U.
    for (size_t i = std::min(m, n); i-- > 0;) {
        l = i + 1;
        g = w[i];
        for (size_t j = l; j < n; ++j)
            A(i, j) = 0;
        if (g != 0) {
            g = 1.0 / g;
            for (size_t j = l; j < n; ++j) {
                double sum = 0;
                for (size_t k = l; k < m; ++k)
                    sum += A(k, i) * A(k, j);
                const double f = (sum / A(i, i)) * g;
                for (size_t k = i; k < m; ++k)
                    A(k, j) += f * A(k, i);
            }
            for (size_t j = i; j < m; ++j)
                A(j, i) *= g;
        } else {
            for (size_t j = i; j < m; ++j)
                A(j, i) = 0;
        }
        A(i, i) += 1;
    }

    // Diagonalisation of the bidiagonal form, from the last singular value
    // to the first. An element is negligible when adding it to the norm of
    // the bidiagonal form leaves the norm unchanged.
    auto negligible = [anorm](double value) { return std::fabs(value) + anorm == anorm; };
    constexpr int kMaxSweeps = 30;
    for (size_t k = n; k-- > 0;) {
        for (int sweeps = 0;; ++sweeps) {
            // Test for splitting: find the start l of the unreduced block
            // that ends at k. rv1[0] is always 0, so the search ends at 0 at
            // the latest.
            bool cancel = true;
            size_t nm = 0;
            for (l = k;; --l) {
                if (l == 0 || negligible(rv1[l])) {
                    cancel = false;
                    break;
                }
                nm = l - 1;
                if (negligible(w[nm]))
                    break;
            }
            if (cancel) {
                // w[nm] is negligible: cancel rv1[l] with rotations.
                double c = 0;
                double s = 1;
                for (size_t i = l; i <= k; ++i) {
                    const double f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (negligible(f))
                        break;
                    g = w[i];
                    double h = Hypotenuse(f, g);
                    w[i] = h;
                    h = 1.0 / h;
                    c = g * h;
                    s = -f * h;
                    for (size_t j = 0; j < m; ++j) {
                        const double y = A(j, nm);
                        const double z = A(j, i);
                        A(j, nm) = y * c + z * s;
                        A(j, i) = z * c - y * s;
                    }
                }
            }
            double z = w[k];
            if (l == k) {
                // Converged; a negative singular value is made positive.
                if (z < 0) {
                    w[k] = -z;
                    for (size_t j = 0; j < n; ++j)
                        V(j, k) = -V(j, k);
                }
                break;
            }
            if (sweeps == kMaxSweeps)
                break;   // taken as it stands

            // Shift from the bottom 2 x 2 minor.
            double x = w[l];
            nm = k - 1;
            double y = w[nm];
            g = rv1[nm];
            double h = rv1[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = Hypotenuse(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + WithSign(g, f))) - h)) / x;

            // Next QR transformation.
            double c = 1;
            double s = 1;
            for (size_t j = l; j <= nm; ++j) {
                const size_t i = j + 1;
                g = rv1[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = Hypotenuse(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                for (size_t jj = 0; jj < n; ++jj) {
                    const double vx = V(jj, j);
                    const double vz = V(jj, i);
                    V(jj, j) = vx * c + vz * s;
                    V(jj, i) = vz * c - vx * s;
                }
                z = Hypotenuse(f, h);
                w[j] = z;
                // The rotation can be arbitrary when z = 0.
                if (z != 0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (size_t jj = 0; jj < m; ++jj) {
                    const double ay = A(jj, j);
                    const double az = A(jj, i);
                    A(jj, j) = ay * c + az * s;
                    A(jj, i) = az * c - ay * s;
                }
            }
            rv1[l] = 0;
            rv1[k] = f;
            w[k] = x;
        }
    }
}

} // namespace

CNumSVD::~CNumSVD() = default;

void CNumSVD::SetMatrix(const DoubleMatrix& matrix)
{
    CNumLongFunctionDriver::Reset(*this);
    m_U.Assign(matrix);
}

void CNumSVD::Allocate()
{
    const DWORD n = m_U.GetColumns();
    m_w.Resize(n);
    m_V.Resize(n, n);
}

void CNumSVD::Release()
{
}

int CNumSVD::Step()
{
    const size_t m = m_U.GetRows();
    const size_t n = m_U.GetColumns();
    if (n == 0)
        return 0;
    // The decomposition works on contiguous copies.
    std::vector<double> a(m * n);
    for (size_t i = 0; i < m; ++i)
        std::copy(m_U.GetRow(static_cast<DWORD>(i)).begin(), m_U.GetRow(static_cast<DWORD>(i)).end(),
                  a.begin() + static_cast<std::ptrdiff_t>(i * n));
    std::vector<double> v(n * n, 0.0);
    Decompose(a, m, n, m_w.GetData(), v);
    for (size_t i = 0; i < m; ++i)
        std::copy(a.begin() + static_cast<std::ptrdiff_t>(i * n), a.begin() + static_cast<std::ptrdiff_t>((i + 1) * n),
                  m_U.GetRow(static_cast<DWORD>(i)).begin());
    for (size_t i = 0; i < n; ++i)
        std::copy(v.begin() + static_cast<std::ptrdiff_t>(i * n), v.begin() + static_cast<std::ptrdiff_t>((i + 1) * n),
                  m_V.GetRow(static_cast<DWORD>(i)).begin());
    return 0;
}

void CNumSVD::ZeroSmall(double threshold)
{
    CNumLongFunctionDriver::RunToEnd(*this);
    // Relative to the largest singular value: the values are not sorted, so
    // the first one can be any of them.
    double largest = 0;
    for (double value : m_w)
        largest = std::max(largest, value);
    for (double& value : m_w)
        if (largest * threshold > value)
            value = 0;
}

void CNumSVD::Solve(const SDoubleArray& b, SDoubleArray& x)
{
    CNumLongFunctionDriver::RunToEnd(*this);
    const DWORD m = std::min(m_U.GetRows(), b.GetCount());
    const DWORD n = m_U.GetColumns();
    std::vector<double> tmp(n, 0.0);
    for (DWORD j = 0; j < n; ++j) {
        if (m_w[j] == 0)
            continue;
        double sum = 0;
        for (DWORD i = 0; i < m; ++i)
            sum += m_U(i, j) * b[i];
        tmp[j] = sum / m_w[j];
    }
    x.Resize(n);
    for (DWORD j = 0; j < n; ++j) {
        double sum = 0;
        for (DWORD jj = 0; jj < n; ++jj)
            sum += m_V(j, jj) * tmp[jj];
        x[j] = sum;
    }
}
