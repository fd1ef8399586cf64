#include "numerics/NumNNLS.h"

#include "numerics/NumVectorOps.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <new>
#include <utility>

namespace {

const char kTextUnconstrained[] = "Solving without constraint.";
const char kTextIteration[] = "%d. Iteration for non-negative constraint";

// Factor of the column-norm downdate test of HFTI: the norms are recomputed
// when the pivot's norm has become negligible against the largest norm of
// the last full computation.
constexpr double kNormFactor = 0.001;

// Tolerance floor of the sum of the trial solution.
constexpr double kMinSum = 1e-20;

// Householder transformation (construct and apply, routine H12 of Lawson
// and Hanson) on a vector whose pivot element is `pivot` and whose further
// elements are u[0 .. count-1]; count is never 0 here. Construct returns the
// value `up`: s = -sign(u_p) sqrt(u_p^2 + sum u_i^2) (the negative root for
// u_p >= 0), up = u_p - s, u_p = s; no scaling by the largest element.
double HouseholderConstruct(double& pivot, const double* u, DWORD count)
{
    double sum = pivot * pivot;
    for (DWORD i = 0; i < count; ++i)
        sum += u[i] * u[i];
    double s = std::sqrt(sum);
    if (pivot >= 0)
        s = -s;
    const double up = pivot - s;
    pivot = s;
    return up;
}

// Applies the transformation (pivot element value `u_p`, further elements
// u[0..count-1], value up) to a vector with pivot element *c_p and further
// elements c[0..count-1].
void HouseholderApply(double u_p, double up, const double* u, DWORD count, double& c_p, double* c)
{
    const double b = u_p * up;
    if (b == 0)
        return;
    double sum = c_p * up;
    for (DWORD i = 0; i < count; ++i)
        sum += c[i] * u[i];
    const double t = sum / b;
    c_p += t * up;
    for (DWORD i = 0; i < count; ++i)
        c[i] += t * u[i];
}

} // namespace

CNumNNLS::CNumNNLS(const DoubleMatrix& A, const SDoubleArray& b)
{
    SetProblem(A, b);
}

CNumNNLS::~CNumNNLS() = default;

void CNumNNLS::ResetComputation()
{
    CNumLongFunctionDriver::Reset(*this);
    m_nPhase = PhaseStart;
}

void CNumNNLS::SetProblem(const DoubleMatrix& A, const SDoubleArray& b)
{
    ResetComputation();
    m_pA = &A;
    m_pb = &b;
    PrepareHistory();
}

void CNumNNLS::SetTolerance(double tolerance)
{
    ResetComputation();
    m_dTolerance = tolerance;
}

void CNumNNLS::SetMaxIterations(int maxIterations)
{
    ResetComputation();
    m_nMaxIterations = maxIterations;
}

void CNumNNLS::SetSolveUnconstrainedFirst(int flag)
{
    ResetComputation();
    m_bUnconstrainedFirst = flag;
}

void CNumNNLS::SetGradientTolerance(double tolerance)
{
    ResetComputation();
    m_dGradientTolerance = tolerance;
}

void CNumNNLS::SetGradientMode(int mode, const double* weights)
{
    ResetComputation();
    m_nGradientMode = mode;
    m_pWeights = weights;
}

void CNumNNLS::SetCycleHistory(WORD length)
{
    m_nCycleHistory = length;
    PrepareHistory();
}

void CNumNNLS::SetProgress(ProgressCallback callback, void* user, int verbosity)
{
    m_pfnProgress = callback;
    m_pProgressUser = user;
    m_nVerbosity = verbosity;
}

void CNumNNLS::PrepareHistory()
{
    if (m_pA != nullptr && m_nCycleHistory > 0)
        m_history.Resize(m_nCycleHistory, Columns());
}

DWORD CNumNNLS::Rows() const
{
    if (m_pA == nullptr || m_pb == nullptr)
        return 0;
    // A right-hand side shorter than A is taken as the rows it has.
    return std::min(m_pA->GetRows(), m_pb->GetCount());
}

DWORD CNumNNLS::Columns() const
{
    return m_pA == nullptr ? 0 : m_pA->GetColumns();
}

void CNumNNLS::Report(int minVerbosity, const char* format, ...)
{
    if (m_pfnProgress == nullptr || m_nVerbosity <= minVerbosity)
        return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_pfnProgress(text, m_pProgressUser);
}

const SDoubleArray& CNumNNLS::GetSolution()
{
    CNumLongFunctionDriver::RunToEnd(*this);
    return m_x;
}

void CNumNNLS::Allocate()
{
    const DWORD m = Rows();
    const DWORD n = Columns();
    m_nPhase = PhaseStart;
    m_x.Resize(n);
    m_z.Resize(n);
    m_Z.Resize(n);
    m_P.Resize(n);
    m_nIterations = 0;
    m_r.Resize(m);
    m_w.Resize(n);
    m_colNorm2.Resize(n);
    // The HFTI work arrays are sized once for the whole problem; the
    // solver only re-counts them.
    m_index.reserve(n);
    m_pivot.reserve(n);
    const std::uint64_t packed = static_cast<std::uint64_t>(m) * (static_cast<std::uint64_t>(n) + 1);
    if (packed >= SDoubleArray::kMaxCount)
        throw std::bad_alloc();
    m_S.Resize(static_cast<DWORD>(packed));
    m_u.Resize(m);
    m_h.Resize(n);
    m_g.Resize(n);
    m_sol.Resize(n);
    m_acc.Resize(n + 1);
}

void CNumNNLS::Release()
{
    m_z.Free();
    m_Z.Resize(0);
    m_P.Resize(0);
    m_nIterations = 0;
    m_r.Free();
    m_w.Free();
    m_colNorm2.Free();
    m_index = {};
    m_pivot = {};
    m_S.Free();
    m_u.Free();
    m_h.Free();
    m_g.Free();
    m_sol.Free();
    m_acc.Free();
}

int CNumNNLS::Step()
{
    switch (m_nPhase) {
    case PhaseStart:
        StepStart();
        break;
    case PhaseUnconstrained:
        StepUnconstrained();
        break;
    case PhaseMain:
        StepMain();
        break;
    default:
        break;
    }
    return m_nPhase == PhaseFinished ? 0 : 1;
}

void CNumNNLS::StepStart()
{
    if (m_pA == nullptr || m_pb == nullptr) {
        // No problem: nothing to solve, an empty solution.
        m_nPhase = PhaseFinished;
        return;
    }
    const DWORD m = Rows();
    const DWORD n = Columns();
    if (m_nGradientMode != 0) {
        m_colNorm2.Fill(0);
        for (DWORD i = 0; i < m; ++i)
            NNumVector::AddSquares(m_colNorm2.GetData(), m_pA->GetRow(i).GetData(), n);
    }
    if (m_bUnconstrainedFirst) {
        Report(0, "%s", kTextUnconstrained);
        m_Z.Fill(0);
        m_P.Fill(1);
        m_nPhase = PhaseUnconstrained;
    } else {
        m_Z.Fill(1);
        m_P.Fill(0);
        m_x.Fill(0);
        m_nPhase = PhaseMain;
    }
}

void CNumNNLS::StepUnconstrained()
{
    const DWORD n = Columns();
    Hfti();
    double s = 0;
    for (DWORD j = 0; j < n; ++j)
        if (m_P[j])
            s += m_z[j];
    const double threshold = m_dTolerance * s;
    bool moved = false;
    for (DWORD j = 0; j < n; ++j) {
        if (m_P[j] && m_z[j] < threshold) {
            m_Z[j] = 1;
            m_P[j] = 0;
            m_z[j] = 0;
            moved = true;
        }
    }
    if (!moved) {
        m_x.Assign(m_z);
        m_nPhase = PhaseMain;
    }
}

long CNumNNLS::ChooseEnteringColumn(double& wmax)
{
    const DWORD m = Rows();
    const DWORD n = Columns();
    const SDoubleArray& b = *m_pb;

    // Residual from the columns not in the zero set.
    for (DWORD i = 0; i < m; ++i) {
        const double* a = m_pA->GetRow(i).GetData();
        double sum = 0;
        for (DWORD j = 0; j < n; ++j)
            if (!m_Z[j])
                sum += a[j] * m_x[j];
        m_r[i] = b[i] - sum;
    }

    // A^T r, accumulated row by row so that each column's sum runs over
    // the rows in order.
    double* const w = m_w.GetData();
    std::fill(w, w + n, 0.0);
    for (DWORD i = 0; i < m; ++i)
        NNumVector::AddScaled(w, m_pA->GetRow(i).GetData(), m_r[i], n);

    long entering = -1;
    wmax = 0;
    for (DWORD j = 0; j < n; ++j) {
        if (!m_Z[j])
            continue;
        double wj = w[j];
        if (m_nGradientMode == 1) {
            const double weight = m_pWeights != nullptr ? m_pWeights[j] : 1.0;
            wj = wj / (m_colNorm2[j] / weight);
        } else if (m_nGradientMode == 2) {
            wj = wj * wj / m_colNorm2[j];
        }
        if (wj > wmax) {
            wmax = wj;
            entering = static_cast<long>(j);
        }
    }
    Report(2, "jmax = %ld wmax = %e / %e\n", entering, wmax, m_dGradientTolerance);
    if (wmax < m_dGradientTolerance)
        entering = -1;
    return entering;
}

void CNumNNLS::StepMain()
{
    const DWORD n = Columns();

    // Cycle check against the zero sets at the start of earlier iterations.
    bool cycle = false;
    if (m_nCycleHistory > 0 && m_history.GetCount() == m_nCycleHistory
        && m_history.GetLength() == n) {
        const DWORD stored = std::min<DWORD>(m_nCycleHistory, static_cast<DWORD>(m_nIterations));
        for (DWORD e = 0; e < stored && !cycle; ++e)
            cycle = m_history[e].Equals(m_Z);
        m_history[static_cast<DWORD>(m_nIterations) % m_nCycleHistory].Assign(m_Z);
    }

    double wmax = 0;
    const long t = ChooseEnteringColumn(wmax);
    if (t < 0) {
        m_nPhase = PhaseFinished;
        return;
    }
    ++m_nIterations;
    if (m_nIterations > m_nMaxIterations) {
        m_nPhase = PhaseFinished;
        return;
    }

    Report(0, kTextIteration, m_nIterations);
    m_Z[t] = 0;
    m_P[t] = 1;
    Report(1, "add %ld", t);

    for (;;) {
        Hfti();
        for (DWORD j = 0; j < n; ++j)
            if (m_Z[j])
                m_z[j] = 0;

        double s = 0;
        for (DWORD j = 0; j < n; ++j) {
            s += m_z[j];
            if (m_P[j])
                Report(1, "%u:\t%f\n", j, m_z[j]);
        }
        if (s <= 0)
            s = kMinSum;
        const double threshold = m_dTolerance * s;

        bool feasible = true;
        for (DWORD j = 0; j < n && feasible; ++j)
            if (m_P[j] && !(m_z[j] > threshold))
                feasible = false;
        if (feasible) {
            m_x.Assign(m_z);
            break;
        }

        const double alpha = StepLength(m_x, m_z, m_P, threshold);
        for (DWORD j = 0; j < n; ++j)
            m_x[j] = m_x[j] + alpha * (m_z[j] - m_x[j]);

        for (DWORD j = 0; j < n; ++j) {
            if (m_P[j] && m_x[j] <= threshold) {
                m_x[j] = 0;
                m_P[j] = 0;
                m_Z[j] = 1;
                Report(1, "remove %u  ", j);
            }
        }
    }

    if (cycle)
        m_nPhase = PhaseFinished;
}

double CNumNNLS::StepLength(const SDoubleArray& x, const SDoubleArray& z, const SByteArray& passive,
                            double threshold)
{
    // The smallest x_j / (x_j - z_j) over the passive columns whose trial
    // value is too small. Only a column whose value actually reaches 0 on
    // the way from x to z bounds the step (a ratio from 0 to 1): a column
    // whose trial value equals its current value (a zero denominator) or that
    // stays positive all the way (a trial value that is small but positive)
    // does not, and would otherwise give an infinite step or one away from z.
    // When no column bounds the step, it is the full step to z.
    double alpha = DBL_MAX;
    bool bounded = false;
    const DWORD n = std::min(x.GetCount(), std::min(z.GetCount(), passive.GetCount()));
    for (DWORD j = 0; j < n; ++j) {
        if (!passive[j] || z[j] > threshold)
            continue;
        const double denominator = x[j] - z[j];
        if (denominator == 0)
            continue;
        const double ratio = x[j] / denominator;
        if (!(ratio >= 0 && ratio <= 1))
            continue;
        if (ratio < alpha) {
            alpha = ratio;
            bounded = true;
        }
    }
    return bounded ? alpha : 1.0;
}

void CNumNNLS::Hfti()
{
    const DWORD m = Rows();
    const DWORD n = Columns();
    const SDoubleArray& b = *m_pb;

    // 1. Pack the passive columns, in increasing column order, into S. The
    // right-hand side c rides along as an extra last column: it undergoes
    // exactly the transformations of the columns, so they are applied to it
    // in the same passes over the rows.
    m_index.clear();
    for (DWORD j = 0; j < n; ++j)
        if (!m_Z[j])
            m_index.push_back(j);
    const DWORD k = static_cast<DWORD>(m_index.size());
    const DWORD l = std::min(m, k);
    const size_t ld = static_cast<size_t>(k) + 1;
    // The work arrays were sized for all n columns in Allocate.
    double* const S = m_S.GetData();
    for (DWORD i = 0; i < m; ++i) {
        const double* a = m_pA->GetRow(i).GetData();
        double* row = S + i * ld;
        for (DWORD q = 0; q < k; ++q)
            row[q] = a[m_index[q]];
        row[k] = b[i];
    }
    double* const h = m_h.GetData();
    double* const g = m_g.GetData();
    double* const acc = m_acc.GetData();
    double* const u = m_u.GetData();
    m_pivot.assign(l, 0);

    auto element = [S, ld](DWORD i, DWORD q) -> double& { return S[i * ld + q]; };
    // The first column from j on with the largest norm above 0; j when
    // none is above 0.
    auto findPivot = [h, k](DWORD j) {
        DWORD pivot = j;
        double best = 0;
        for (DWORD q = j; q < k; ++q) {
            if (h[q] > best) {
                best = h[q];
                pivot = q;
            }
        }
        return pivot;
    };

    // 2. Householder triangularisation with column interchanges.
    double hmax = 0;
    for (DWORD j = 0; j < l; ++j) {
        bool recompute = j == 0;
        DWORD pivot = j;
        if (!recompute) {
            const double* previous = S + (j - 1) * ld;
            for (DWORD q = j; q < k; ++q)
                h[q] -= previous[q] * previous[q];
            pivot = findPivot(j);
            recompute = !(hmax + kNormFactor * h[pivot] > hmax);
        }
        if (recompute) {
            std::fill(h + j, h + k, 0.0);
            NNumVector::AddSquaresOfRows(h + j, S + j * ld + j, ld, m - j, k - j);
            pivot = findPivot(j);
            hmax = h[pivot];
        }
        m_pivot[j] = pivot;
        if (pivot != j) {
            for (DWORD i = 0; i < m; ++i)
                std::swap(element(i, j), element(i, pivot));
            h[pivot] = h[j];
        }

        // Transformation of column j (pivot row j, elements rows j+1 .. m-1),
        // applied to columns j+1 .. k-1 and to c. The published routine
        // leaves everything as it is when the element range is empty.
        if (j + 1 >= m)
            continue;
        const DWORD below = m - j - 1;
        for (DWORD i = 0; i < below; ++i)
            u[i] = element(j + 1 + i, j);
        double& pivotElement = element(j, j);
        double sum = pivotElement * pivotElement;
        for (DWORD i = 0; i < below; ++i)
            sum += u[i] * u[i];
        double s = std::sqrt(sum);
        if (pivotElement >= 0)
            s = -s;
        const double up = pivotElement - s;
        pivotElement = s;
        h[j] = up;
        const double bb = s * up;
        if (bb == 0)
            continue;

        // Columns j+1 .. k-1 and c: t = (c_j up + sum_i c_i u_i) / b, then
        // c_j += t up and c_i += t u_i. The sums of all columns are gathered
        // row by row, each column's sum in the order of the rows.
        const size_t q0 = j + 1;
        const size_t width = ld - q0;
        double* const pivotRow = S + j * ld;
        double* const below0 = S + (j + 1) * ld;
        for (size_t q = 0; q < width; ++q)
            acc[q] = pivotRow[q0 + q] * up;
        NNumVector::AddScaledRows(acc, below0 + q0, ld, u, below, width);
        for (size_t q = 0; q < width; ++q)
            acc[q] /= bb;
        NNumVector::AddScaled(pivotRow + q0, acc, up, width);
        NNumVector::UpdateRows(below0 + q0, ld, acc, u, below, width);
    }

    // 3. Pseudo-rank relative to the first diagonal element.
    DWORD rank = 0;
    if (l > 0) {
        const double tau = m_dTolerance * std::fabs(element(0, 0));
        while (rank < l && std::fabs(element(rank, rank)) > tau)
            ++rank;
    }
    Report(2, "hfti: rank = %u\n", rank);

    double* const sol = m_sol.GetData();
    if (rank == 0) {
        // 4. The solution on the packed columns is 0.
        std::fill(sol, sol + k, 0.0);
    } else {
        // 5. Rank-deficient: row transformations of the first rank rows that
        // annihilate columns rank .. k-1, for the minimum-norm solution.
        const DWORD tail = k - rank;
        if (rank < k) {
            for (DWORD nr = rank; nr-- > 0;) {
                double* rowN = S + nr * ld;
                g[nr] = HouseholderConstruct(rowN[nr], rowN + rank, tail);
                for (DWORD i = 0; i < nr; ++i) {
                    double* rowI = S + i * ld;
                    HouseholderApply(rowN[nr], g[nr], rowN + rank, tail, rowI[nr], rowI + rank);
                }
            }
        }
        // 6. Back substitution for the first rank unknowns.
        for (DWORD i = rank; i-- > 0;) {
            const double* row = S + i * ld;
            double sum = 0;
            for (DWORD jj = i + 1; jj < rank; ++jj)
                sum += row[jj] * sol[jj];
            sol[i] = (row[k] - sum) / row[i];
        }
        for (DWORD jj = rank; jj < k; ++jj)
            sol[jj] = 0;
        if (rank < k) {
            for (DWORD nr = 0; nr < rank; ++nr) {
                const double* rowN = S + nr * ld;
                HouseholderApply(rowN[nr], g[nr], rowN + rank, tail, sol[nr], sol + rank);
            }
        }
    }

    // 7. Undo the column interchanges in reverse stage order and scatter.
    for (DWORD j = l; j-- > 0;)
        if (m_pivot[j] != j)
            std::swap(sol[j], sol[m_pivot[j]]);
    for (DWORD q = 0; q < k; ++q)
        m_z[m_index[q]] = sol[q];
}
