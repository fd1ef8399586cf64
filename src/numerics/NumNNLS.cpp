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

// A trial value counts as positive above this many units of rounding of the
// sum of the magnitudes of the trial solution.
constexpr double kPositivityUnits = 64.0 * DBL_EPSILON;

// A column entering keeps this fraction of its length after one pass of
// Gram-Schmidt, or it is orthogonalised a second time ("twice is enough").
constexpr double kReorthogonalise = 0.7071067811865476;

// On the normal equations a column enters only while its part orthogonal to
// the passive ones keeps at least this fraction of its length: its square is
// then computed from squared lengths to about 0.1 % at 400 columns, and the
// trial solutions are accurate enough for the refinement with A to converge.
// Below it the thin QR takes over.
constexpr double kGramSafety = 1e-5;

// Rows of A with at most this fraction of non-zero values enter A^T A value
// by value.
constexpr DWORD kSparseRowFraction = 4;

// The exact gradient sums the zero set's columns alone when they are at
// most this fraction of the columns.
constexpr std::size_t kFewColumns = 4;

// Refinement passes of a solution found on the normal equations.
constexpr int kRefinements = 2;

// Once no gradient reaches the gradient tolerance, a column still enters
// while its gradient, computed from the residual of A itself, exceeds this
// many units of rounding of that computation (see ComputeExactGradient).
constexpr double kDualUnits = 16.0 * DBL_EPSILON;

// The large work arrays (Q, R, A^T A and the rows of the pivoted Cholesky
// factorisation) of the last computation on this thread, kept for the next
// one: memory fresh from the system is costly to touch the first time, more
// than the arithmetic of a fit, and fits come in series of the same size.
// A computation running beside another on the same thread finds the stash
// empty and allocates its own. Arrays above kStashLimit values are not
// kept.
struct SWorkStash {
    SDoubleArray Q;
    SDoubleArray R;
    SDoubleArray G;
    SDoubleArray Rrows;
};
thread_local SWorkStash t_stash;
constexpr DWORD kStashLimit = DWORD{1} << 23;

void TakeFromStash(SDoubleArray& work, SDoubleArray& stashed)
{
    if (stashed.GetCapacity() > work.GetCapacity())
        work = std::move(stashed);
}

void PutInStash(SDoubleArray& work, SDoubleArray& stashed)
{
    if (work.GetCapacity() <= kStashLimit && work.GetCapacity() >= stashed.GetCapacity())
        stashed = std::move(work);
    work.Free();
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
    m_nError = ErrorNone;
    m_bStoppedAtLimit = false;
    m_bSolvedOnGram = false;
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
    m_turnedAway.Resize(n);
    m_nIterations = 0;
    m_r.Resize(m);
    m_w.Resize(n);
    m_bound.Resize(n);
    m_colNorm2.Resize(n);
    // The work arrays are sized once for the whole problem.
    const std::uint64_t kmax = std::min(m, n);
    const std::uint64_t cells = static_cast<std::uint64_t>(m) * kmax;
    if (cells >= SDoubleArray::kMaxCount || kmax * kmax >= SDoubleArray::kMaxCount)
        throw std::bad_alloc();
    m_nMaxRank = static_cast<DWORD>(kmax);
    m_nRank = 0;
    m_g.Resize(n);
    // Q is sized when the thin QR needs it (AllocateQ), A^T A when the
    // normal equations do (BuildGram).
    TakeFromStash(m_Q, t_stash.Q);
    TakeFromStash(m_R, t_stash.R);
    TakeFromStash(m_G, t_stash.G);
    TakeFromStash(m_Rrows, t_stash.Rrows);
    m_R.Resize(static_cast<DWORD>(kmax * kmax));
    m_qtb.Resize(m_nMaxRank);
    m_order.assign(m_nMaxRank, 0);
    m_zk.Resize(m_nMaxRank);
    m_v.Resize(m);
    m_c.Resize(m_nMaxRank);
}

void CNumNNLS::Release()
{
    m_z.Free();
    m_Z.Resize(0);
    m_P.Resize(0);
    m_turnedAway.Resize(0);
    m_nIterations = 0;
    m_r.Free();
    m_w.Free();
    m_bound.Free();
    m_colNorm2.Free();
    m_g.Free();
    m_zeroColumns = {};
    PutInStash(m_Q, t_stash.Q);
    PutInStash(m_R, t_stash.R);
    PutInStash(m_G, t_stash.G);
    PutInStash(m_Rrows, t_stash.Rrows);
    m_qtb.Free();
    m_order = {};
    m_zk.Free();
    m_v.Free();
    m_c.Free();
    m_gramReady.Resize(0);
    m_dense = {};
    m_sparseStart = {};
    m_sparseIndex = {};
    m_sparseValue = {};
    m_columnStart = {};
    m_sparseRow = {};
    m_atb.Free();
    m_bGram = false;
    m_bUseGramCache = false;
    m_nMaxRank = 0;
    m_nRank = 0;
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
        if (m_nPhase == PhaseFinished && m_bGram) {
            RefineSolution();
            m_bSolvedOnGram = true;
        }
        break;
    default:
        break;
    }
    return m_nPhase == PhaseFinished ? 0 : 1;
}

void CNumNNLS::StepStart()
{
    m_nError = ErrorNone;
    m_bStoppedAtLimit = false;
    m_bSolvedOnGram = false;
    m_bToOptimum = false;
    m_nRank = 0;
    m_bFactored = false;
    if (m_pA == nullptr || m_pb == nullptr) {
        // No problem: nothing to solve, an empty solution.
        m_nPhase = PhaseFinished;
        return;
    }
    const DWORD m = Rows();
    const DWORD n = Columns();
    const SDoubleArray& b = *m_pb;

    // The squared column lengths. A NaN, an infinity or a sum of squares
    // that overflows makes one of these sums (or that of b) not finite: such
    // a problem has no meaningful answer and the iterations would never
    // settle, so it is refused here.
    m_colNorm2.Fill(0);
    for (DWORD i = 0; i < m; ++i)
        NNumVector::AddSquares(m_colNorm2.GetData(), m_pA->GetRow(i).GetData(), n);
    bool finite = std::isfinite(NNumVector::Dot(b.GetData(), b.GetData(), m));
    for (DWORD j = 0; j < n; ++j)
        finite = finite && std::isfinite(m_colNorm2[j]);
    if (!finite) {
        m_nError = ErrorNonFinite;
        m_x.Fill(0);
        m_nPhase = PhaseFinished;
        return;
    }

    // The warm start factorises every column: on the normal equations that
    // costs no more than building A^T A once.
    m_bGram = m_bUnconstrainedFirst && n > 0 && m > 0
              && static_cast<std::uint64_t>(n) * n < SDoubleArray::kMaxCount
              && static_cast<std::uint64_t>(m_nMaxRank) * n < SDoubleArray::kMaxCount;
    if (m_bGram)
        BuildGram();
    else
        AllocateQ();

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

double CNumNNLS::RankLimit(long j) const
{
    double largest = j >= 0 ? m_colNorm2[static_cast<DWORD>(j)] : 0.0;
    for (DWORD p = 0; p < m_nRank; ++p)
        largest = std::max(largest, m_colNorm2[m_order[p]]);
    return m_dTolerance * std::sqrt(largest);
}

void CNumNNLS::AllocateQ()
{
    const std::size_t cells = static_cast<std::size_t>(Rows()) * m_nMaxRank;
    if (m_Q.GetCount() != cells)
        m_Q.Resize(static_cast<DWORD>(cells));
}

std::size_t CNumNNLSGramCache::GetReadyRows() const
{
    return static_cast<std::size_t>(std::count(m_ready.begin(), m_ready.end(), BYTE(1)));
}

void CNumNNLS::BuildGram()
{
    const DWORD m = Rows();
    const DWORD n = Columns();
    m_bUseGramCache = m_pGramCache != nullptr && m_pGramCache->m_nFixedRows <= m;
    if (m_bUseGramCache && m_pGramCache->m_nColumns != n) {
        m_pGramCache->m_nColumns = n;
        m_pGramCache->m_G.assign(static_cast<std::size_t>(n) * n, 0.0);
        m_pGramCache->m_ready.assign(n, 0);
    }
    m_G.Resize(n * n);
    m_gramReady.Resize(n);
    m_gramReady.Fill(0);
    m_atb.Resize(n);
    m_atb.Fill(0);
    m_Rrows.Resize(m_nMaxRank * n);
    // Dense rows are listed (a row of A^T A then adds them up, each scaled by
    // its value in that column); sparse rows (the smoothing rows of a
    // regularised fit) keep their few non-zero values, listed by column.
    // Nothing of the size of A is copied: fresh memory costs more to touch
    // than the products.
    m_dense.clear();
    m_sparseRow.clear();
    m_sparseStart.assign(1, 0);
    m_sparseIndex.clear();
    m_sparseValue.clear();
    std::vector<DWORD> columnCount(n, 0);
    std::vector<DWORD> nonzero;
    nonzero.reserve(n);
    for (DWORD i = 0; i < m; ++i) {
        const double* row = m_pA->GetRow(i).GetData();
        NNumVector::AddScaled(m_atb.GetData(), row, (*m_pb)[i], n);
        DWORD count = 0;
        for (DWORD j = 0; j < n; ++j)
            count += row[j] != 0 ? 1 : 0;
        if (count * kSparseRowFraction > n) {
            m_dense.push_back(i);
            continue;
        }
        nonzero.clear();
        for (DWORD j = 0; j < n; ++j)
            if (row[j] != 0)
                nonzero.push_back(j);
        for (DWORD j : nonzero) {
            m_sparseIndex.push_back(j);
            m_sparseValue.push_back(row[j]);
            ++columnCount[j];
        }
        m_sparseStart.push_back(static_cast<DWORD>(m_sparseIndex.size()));
    }
    // Column lists of the sparse rows: (sparse row, value) by column.
    m_columnStart.assign(n + 1, 0);
    for (DWORD j = 0; j < n; ++j)
        m_columnStart[j + 1] = m_columnStart[j] + columnCount[j];
    m_sparseRow.assign(m_sparseIndex.size(), 0);
    std::vector<DWORD> fill(m_columnStart.begin(), m_columnStart.end() - 1);
    for (DWORD r = 0; r + 1 < m_sparseStart.size(); ++r)
        for (DWORD e = m_sparseStart[r]; e < m_sparseStart[r + 1]; ++e)
            m_sparseRow[fill[m_sparseIndex[e]]++] = e;   // entry of column j in row r
}

const double* CNumNNLS::GramRow(DWORD t)
{
    const DWORD n = Columns();
    double* row = m_G.GetData() + static_cast<std::size_t>(t) * n;
    if (m_gramReady[t])
        return row;
    std::fill(row, row + n, 0.0);
    auto dense = m_dense.begin();
    if (m_bUseGramCache) {
        // The dense rows come first in row order; the leading ones are the
        // cache's.
        const auto fixedEnd = std::lower_bound(m_dense.begin(), m_dense.end(), m_pGramCache->m_nFixedRows);
        double* cached = m_pGramCache->m_G.data() + static_cast<std::size_t>(t) * n;
        if (m_pGramCache->m_ready[t] == 0) {
            std::fill(cached, cached + n, 0.0);
            for (auto it = m_dense.begin(); it != fixedEnd; ++it) {
                const double* a = m_pA->GetRow(*it).GetData();
                if (a[t] != 0)
                    NNumVector::AddScaled(cached, a, a[t], n);
            }
            m_pGramCache->m_ready[t] = 1;
        }
        std::copy(cached, cached + n, row);
        dense = fixedEnd;
    }
    for (; dense != m_dense.end(); ++dense) {
        const double* a = m_pA->GetRow(*dense).GetData();
        if (a[t] != 0)
            NNumVector::AddScaled(row, a, a[t], n);
    }
    for (DWORD c = m_columnStart[t]; c < m_columnStart[t + 1]; ++c) {
        const DWORD entry = m_sparseRow[c];
        // The sparse row holding this entry: its range contains the entry.
        const auto next = std::upper_bound(m_sparseStart.begin(), m_sparseStart.end(), entry);
        const DWORD first = *(next - 1);
        const DWORD last = *next;
        const double a = m_sparseValue[entry];
        for (DWORD e = first; e < last; ++e)
            row[m_sparseIndex[e]] += a * m_sparseValue[e];
    }
    m_gramReady[t] = 1;
    return row;
}

bool CNumNNLS::LeaveGram()
{
    Report(1, "%s", "thin QR");
    m_bGram = false;
    AllocateQ();
    const std::vector<DWORD> columns(m_order.begin(), m_order.begin() + m_nRank);
    m_nRank = 0;
    bool left = false;
    for (DWORD j : columns) {
        if (!AppendColumn(j, 0.0)) {
            // Rounding alone could make a column that entered dependent:
            // it leaves for the zero set.
            left = left || m_x[j] != 0;
            m_P[j] = 0;
            m_Z[j] = 1;
            m_x[j] = 0;
        }
    }
    return left;
}

bool CNumNNLS::AppendColumnGram(DWORD j, double limit)
{
    const DWORD k = m_nRank;
    const std::size_t ld = m_nMaxRank;
    const double* R = m_R.GetData();
    double* c = m_c.GetData();
    const double length2 = m_colNorm2[j];
    if (!(length2 > 0))
        return false;   // a zero column never enters
    // R^T c = A_P^T a_j by forward substitution.
    const double* Gj = GramRow(j);
    for (DWORD p = 0; p < k; ++p) {
        const double* Rp = R + p * ld;
        c[p] = (Gj[m_order[p]] - NNumVector::Dot(Rp, c, p)) / Rp[p];
    }
    const double rest2 = length2 - NNumVector::Dot(c, c, k);
    if (!(rest2 >= kGramSafety * kGramSafety * length2)) {
        LeaveGram();
        return AppendColumn(j, limit);
    }
    const double norm = std::sqrt(rest2);
    if (!(norm > limit))
        return false;
    double* Rk = m_R.GetData() + k * ld;
    std::copy(c, c + k, Rk);
    Rk[k] = norm;
    m_qtb[k] = (m_atb[j] - NNumVector::Dot(c, m_qtb.GetData(), k)) / norm;
    m_order[k] = j;
    m_nRank = k + 1;
    return true;
}

bool CNumNNLS::AppendColumn(DWORD j, double limit)
{
    const DWORD m = Rows();
    const DWORD k = m_nRank;
    if (k >= m_nMaxRank)
        return false;
    if (m_bGram)
        return AppendColumnGram(j, limit);
    const double* Q = m_Q.GetData();
    double* v = m_v.GetData();
    double* c = m_c.GetData();
    for (DWORD i = 0; i < m; ++i)
        v[i] = (*m_pA)(i, j);
    // Modified Gram-Schmidt against Q, and a second pass when most of the
    // column lay in the span of Q, so that Q stays orthogonal to working
    // precision. Each step takes the next column's coefficient in the same
    // pass over v.
    for (DWORD pass = 0; pass < 2; ++pass) {
        double coefficient = k > 0 ? NNumVector::Dot(Q, v, m) : 0.0;
        for (DWORD p = 0; p < k; ++p) {
            const double* q = Q + static_cast<std::size_t>(p) * m;
            c[p] = pass == 0 ? coefficient : c[p] + coefficient;
            if (p + 1 < k)
                coefficient = NNumVector::SubtractScaledThenDot(v, q, coefficient, q + m, m);
            else
                NNumVector::SubtractScaled(v, q, coefficient, m);
        }
        if (k == 0 || pass == 1)
            break;
        const double norm = std::sqrt(NNumVector::Dot(v, v, m));
        if (norm > kReorthogonalise * std::sqrt(m_colNorm2[j]))
            break;
    }
    const double norm = std::sqrt(NNumVector::Dot(v, v, m));
    if (!(norm > limit) || !(norm > 0))
        return false;

    double* q = m_Q.GetData() + static_cast<std::size_t>(k) * m;
    std::copy(v, v + m, q);
    NNumVector::Scale(q, 1.0 / norm, m);
    double* Rk = m_R.GetData() + static_cast<std::size_t>(k) * m_nMaxRank;
    std::copy(c, c + k, Rk);
    Rk[k] = norm;
    m_qtb[k] = NNumVector::Dot(q, m_pb->GetData(), m);
    m_order[k] = j;
    m_nRank = k + 1;
    return true;
}

void CNumNNLS::RemoveColumn(DWORD p)
{
    const DWORD m = Rows();
    const DWORD k = m_nRank;
    if (p >= k)
        return;
    const std::size_t ld = m_nMaxRank;
    double* R = m_R.GetData();
    double* Q = m_Q.GetData();
    // Shift the later columns of R one place left: R becomes upper
    // Hessenberg from column p on.
    for (DWORD j = p; j + 1 < k; ++j) {
        std::copy(R + (j + 1) * ld, R + (j + 1) * ld + j + 2, R + j * ld);
        m_order[j] = m_order[j + 1];
    }
    // Givens rotations of rows j and j+1 restore the triangle; the same
    // rotations of the columns of Q and of Q^T b keep A_P = Q R.
    for (DWORD j = p; j + 1 < k; ++j) {
        const double x = R[j * ld + j];
        const double y = R[j * ld + j + 1];
        const double h = std::hypot(x, y);
        if (h == 0) {
            R[j * ld + j + 1] = 0;
            continue;
        }
        const double cs = x / h;
        const double sn = y / h;
        R[j * ld + j] = h;
        R[j * ld + j + 1] = 0;
        for (DWORD col = j + 1; col + 1 < k; ++col) {
            double& upper = R[col * ld + j];
            double& lower = R[col * ld + j + 1];
            const double u = upper;
            const double l = lower;
            upper = cs * u + sn * l;
            lower = cs * l - sn * u;
        }
        const double u = m_qtb[j];
        const double l = m_qtb[j + 1];
        m_qtb[j] = cs * u + sn * l;
        m_qtb[j + 1] = cs * l - sn * u;
        if (!m_bGram)
            NNumVector::Rotate(Q + static_cast<std::size_t>(j) * m, Q + static_cast<std::size_t>(j + 1) * m, cs, sn, m);
    }
    m_nRank = k - 1;
}

double CNumNNLS::SolveTrial()
{
    const std::size_t ld = m_nMaxRank;
    const double* R = m_R.GetData();
    double* z = m_zk.GetData();
    double magnitude = 0;
    for (DWORD i = m_nRank; i-- > 0;) {
        double sum = m_qtb[i];
        for (DWORD j = i + 1; j < m_nRank; ++j)
            sum -= R[j * ld + i] * z[j];
        z[i] = sum / R[i * ld + i];
        magnitude += std::fabs(z[i]);
    }
    return kPositivityUnits * magnitude;
}

void CNumNNLS::ScatterTrial()
{
    const DWORD n = Columns();
    for (DWORD j = 0; j < n; ++j)
        m_z[j] = 0;
    for (DWORD p = 0; p < m_nRank; ++p)
        m_z[m_order[p]] = m_zk[p];
}

bool CNumNNLS::FactorPivotedGram(double& limit)
{
    const DWORD n = Columns();
    const std::size_t ld = m_nMaxRank;
    const double* G2 = m_colNorm2.GetData();
    double* const h = m_w.GetData();
    double* const scales = m_g.GetData();
    double* const Rrows = m_Rrows.GetData();
    double largest = 0;
    for (DWORD j = 0; j < n; ++j) {
        h[j] = m_P[j] ? G2[j] : -1.0;
        largest = std::max(largest, h[j]);
    }
    limit = m_dTolerance * std::sqrt(largest);
    const double safety2 = kGramSafety * kGramSafety;
    m_nRank = 0;
    for (;;) {
        long pivot = -1;
        double best = 0;
        for (DWORD j = 0; j < n; ++j) {
            if (h[j] > best) {
                best = h[j];
                pivot = static_cast<long>(j);
            }
        }
        if (pivot < 0 || m_nRank >= m_nMaxRank)
            break;
        const DWORD t = static_cast<DWORD>(pivot);
        // The remaining squared length, downdated step by step, is only
        // trusted well above its rounding (columns nearly dependent, or a
        // rank decided by the tolerance, go to the thin QR).
        if (!(best >= safety2 * G2[t]))
            return false;
        if (!(std::sqrt(best) > limit))
            break;
        h[t] = -1.0;
        const DWORD k = m_nRank;
        const double norm = std::sqrt(best);
        // Row k of R for every column: (G_t. - sum_p R_pt R_p.) / R_kk.
        double* row = Rrows + k * static_cast<std::size_t>(n);
        const double* Gt = GramRow(t);
        std::copy(Gt, Gt + n, row);
        for (DWORD p = 0; p < k; ++p)
            scales[p] = -Rrows[p * static_cast<std::size_t>(n) + t];
        NNumVector::AddScaledRows(row, Rrows, n, scales, k, n);
        NNumVector::Scale(row, 1.0 / norm, n);
        double* Rk = m_R.GetData() + k * ld;
        for (DWORD p = 0; p < k; ++p)
            Rk[p] = Rrows[p * static_cast<std::size_t>(n) + t];
        Rk[k] = norm;
        m_order[k] = t;
        m_nRank = k + 1;
        for (DWORD j = 0; j < n; ++j)
            if (h[j] > 0)
                h[j] -= row[j] * row[j];
    }
    // R^T (Q^T b) = A_P^T b.
    const double* R = m_R.GetData();
    for (DWORD p = 0; p < m_nRank; ++p) {
        const double* Rp = R + p * ld;
        m_qtb[p] = (m_atb[m_order[p]] - NNumVector::Dot(Rp, m_qtb.GetData(), p)) / Rp[p];
    }
    for (DWORD j = 0; j < n; ++j) {
        m_P[j] = 0;
        m_Z[j] = 1;
    }
    for (DWORD p = 0; p < m_nRank; ++p) {
        m_P[m_order[p]] = 1;
        m_Z[m_order[p]] = 0;
    }
    return true;
}

void CNumNNLS::FactorPivoted()
{
    const DWORD m = Rows();
    const DWORD n = Columns();
    // Remaining squared lengths of the candidates (the passive columns not
    // yet in the factorisation), downdated as each column enters: A^T q
    // gives every candidate's coefficient on the new column of Q. They only
    // choose the pivot; whether it is independent is decided by its exact
    // remaining length in AppendColumn.
    double* const h = m_w.GetData();
    double* const g = m_g.GetData();
    double limit = 0;
    if (m_bGram) {
        if (FactorPivotedGram(limit))
            return;
        // The columns chosen so far are factorised again from A, and the
        // pivoting goes on from the remaining lengths the normal equations
        // left: they choose the same pivots.
        LeaveGram();
    } else {
        double largest = 0;
        for (DWORD j = 0; j < n; ++j) {
            h[j] = m_P[j] ? m_colNorm2[j] : -1.0;
            largest = std::max(largest, h[j]);
        }
        limit = m_dTolerance * std::sqrt(largest);
        m_nRank = 0;
    }
    for (;;) {
        long pivot = -1;
        double best = 0;
        for (DWORD j = 0; j < n; ++j) {
            if (h[j] > best) {
                best = h[j];
                pivot = static_cast<long>(j);
            }
        }
        if (pivot < 0 || !(std::sqrt(best) > limit) || m_nRank >= m_nMaxRank)
            break;
        const DWORD t = static_cast<DWORD>(pivot);
        h[t] = -1.0;
        if (!AppendColumn(t, limit))
            continue;   // dependent after all: the next candidate
        const double* q = m_Q.GetData() + static_cast<std::size_t>(m_nRank - 1) * m;
        std::fill(g, g + n, 0.0);
        for (DWORD i = 0; i < m; ++i)
            NNumVector::AddScaled(g, m_pA->GetRow(i).GetData(), q[i], n);
        for (DWORD j = 0; j < n; ++j)
            if (h[j] > 0)
                h[j] -= g[j] * g[j];
    }
    // The columns left out are dependent on those in: their value is 0.
    for (DWORD j = 0; j < n; ++j) {
        m_P[j] = 0;
        m_Z[j] = 1;
    }
    for (DWORD p = 0; p < m_nRank; ++p) {
        m_P[m_order[p]] = 1;
        m_Z[m_order[p]] = 0;
    }
}

void CNumNNLS::RemoveColumns(const std::vector<DWORD>& positions)
{
    // Each removal rotates the columns after it; when many leave at once,
    // building the factorisation again from the columns that stay costs
    // less. The columns that stay were independent and remain so.
    if (positions.size() * 4 <= m_nRank) {
        for (DWORD p : positions)   // in decreasing order
            RemoveColumn(p);
        return;
    }
    std::vector<DWORD> keep;
    keep.reserve(m_nRank);
    std::size_t next = positions.size();
    // positions are decreasing: walk them from the back (increasing).
    for (DWORD p = 0; p < m_nRank; ++p) {
        if (next > 0 && positions[next - 1] == p) {
            --next;
            continue;
        }
        keep.push_back(m_order[p]);
    }
    m_nRank = 0;
    for (DWORD j : keep) {
        if (!AppendColumn(j, 0.0)) {
            // Cannot happen to a column that was independent before; should
            // rounding make it so, the column leaves with the others.
            m_P[j] = 0;
            m_Z[j] = 1;
            m_x[j] = 0;
        }
    }
}

void CNumNNLS::StepUnconstrained()
{
    const DWORD n = Columns();
    bool moved = false;
    if (!m_bFactored) {
        DWORD before = 0;
        for (DWORD j = 0; j < n; ++j)
            before += m_P[j];
        FactorPivoted();
        moved = m_nRank != before;
        m_bFactored = true;
    }
    const double positive = SolveTrial();
    ScatterTrial();
    double s = 0;
    for (DWORD p = 0; p < m_nRank; ++p)
        s += m_zk[p];
    const double threshold = m_dTolerance * s;
    // A column leaves when its value is below tolerance x the sum, and in
    // any case when it is not positive, so that x starts feasible.
    std::vector<DWORD> leaving;
    for (DWORD p = m_nRank; p-- > 0;) {
        const double value = m_zk[p];
        if (!(value >= threshold) || !(value > positive)) {
            const DWORD j = m_order[p];
            m_Z[j] = 1;
            m_P[j] = 0;
            m_z[j] = 0;
            leaving.push_back(p);
            moved = true;
        }
    }
    RemoveColumns(leaving);
    if (!moved) {
        m_x.Assign(m_z);
        m_nPhase = PhaseMain;
    }
}

void CNumNNLS::RefineSolution()
{
    const DWORD m = Rows();
    const DWORD n = Columns();
    const std::size_t ld = m_nMaxRank;
    const double* R = m_R.GetData();
    double* r = m_r.GetData();
    double* s = m_w.GetData();
    double* u = m_c.GetData();
    double* d = m_zk.GetData();
    for (int pass = 0; pass < kRefinements && m_nRank > 0; ++pass) {
        // R^T R d = A_P^T (b - A x): the correction that the normal
        // equations' own rounding left out.
        for (DWORD i = 0; i < m; ++i)
            r[i] = (*m_pb)[i] - NNumVector::Dot(m_pA->GetRow(i).GetData(), m_x.GetData(), n);
        std::fill(s, s + n, 0.0);
        for (DWORD i = 0; i < m; ++i)
            NNumVector::AddScaled(s, m_pA->GetRow(i).GetData(), r[i], n);
        for (DWORD p = 0; p < m_nRank; ++p) {
            const double* Rp = R + p * ld;
            u[p] = (s[m_order[p]] - NNumVector::Dot(Rp, u, p)) / Rp[p];
        }
        for (DWORD p = m_nRank; p-- > 0;) {
            double sum = u[p];
            for (DWORD q = p + 1; q < m_nRank; ++q)
                sum -= R[q * ld + p] * d[q];
            d[p] = sum / R[p * ld + p];
        }
        for (DWORD p = 0; p < m_nRank; ++p) {
            double& value = m_x[m_order[p]];
            const double refined = value + d[p];
            value = refined > 0 ? refined : 0.0;
        }
    }
}

void CNumNNLS::ComputeGradient()
{
    const DWORD m = Rows();
    const DWORD n = Columns();
    if (m_bToOptimum) {
        ComputeExactGradient();
        return;
    }
    if (m_bGram) {
        // w = A^T b - A^T A_P x_P.
        double* w = m_w.GetData();
        std::copy(m_atb.GetData(), m_atb.GetData() + n, w);
        for (DWORD p = 0; p < m_nRank; ++p) {
            const DWORD j = m_order[p];
            if (m_x[j] != 0)
                NNumVector::SubtractScaled(w, GramRow(j), m_x[j], n);
        }
        return;
    }
    // r = b - A_P x_P = b - Q (R x_P); then w = A^T r row by row.
    double* r = m_r.GetData();
    std::copy(m_pb->GetData(), m_pb->GetData() + m, r);
    const std::size_t ld = m_nMaxRank;
    const double* R = m_R.GetData();
    for (DWORD i = 0; i < m_nRank; ++i) {
        double y = 0;
        for (DWORD j = i; j < m_nRank; ++j)
            y += R[j * ld + i] * m_x[m_order[j]];
        if (y != 0)
            NNumVector::SubtractScaled(r, m_Q.GetData() + static_cast<std::size_t>(i) * m, y, m);
    }
    double* w = m_w.GetData();
    std::fill(w, w + n, 0.0);
    for (DWORD i = 0; i < m; ++i)
        NNumVector::AddScaled(w, m_pA->GetRow(i).GetData(), r[i], n);
}

void CNumNNLS::ComputeExactGradient()
{
    const DWORD m = Rows();
    const DWORD n = Columns();
    // r = b - A x row by row, and beside it the sum of the magnitudes that
    // make each r_i: its rounding error is a few units of that sum.
    double* r = m_r.GetData();
    double* magnitude = m_v.GetData();
    const double* x = m_x.GetData();
    for (DWORD i = 0; i < m; ++i) {
        double size = 0;
        const double fit = NNumVector::DotAndMagnitude(m_pA->GetRow(i).GetData(), x, n, size);
        r[i] = (*m_pb)[i] - fit;
        magnitude[i] = std::fabs((*m_pb)[i]) + size;
    }
    // w_j = sum_i A_ij r_i, and its bound: the rounding of the r_i carried
    // through the sum, and that of the sum itself. Only the zero set's
    // columns are asked for; when they are few, only theirs are summed
    // (each in the same order, so to the same value), and the passive
    // columns' entries are 0.
    double* w = m_w.GetData();
    double* bound = m_bound.GetData();
    std::fill(w, w + n, 0.0);
    std::fill(bound, bound + n, 0.0);
    std::vector<DWORD>& zero = m_zeroColumns;
    zero.clear();
    for (DWORD j = 0; j < n; ++j)
        if (m_Z[j])
            zero.push_back(j);
    if (zero.size() * kFewColumns <= n) {
        for (DWORD i = 0; i < m; ++i) {
            const double* a = m_pA->GetRow(i).GetData();
            const double ri = r[i];
            const double size = magnitude[i] + std::fabs(ri);
            for (DWORD j : zero) {
                w[j] = w[j] + a[j] * ri;
                bound[j] = bound[j] + std::fabs(a[j]) * size;
            }
        }
    } else {
        for (DWORD i = 0; i < m; ++i) {
            const double* a = m_pA->GetRow(i).GetData();
            NNumVector::AddScaled(w, a, r[i], n);
            NNumVector::AddScaledMagnitudes(bound, a, magnitude[i] + std::fabs(r[i]), n);
        }
    }
    const double units = kDualUnits * static_cast<double>(m + n);
    for (DWORD j = 0; j < n; ++j)
        bound[j] *= units;
}

bool CNumNNLS::EnterOptimumStage()
{
    // The solution of the normal equations is refined first: its gradient
    // is then that of the columns themselves.
    if (m_bGram)
        RefineSolution();
    ComputeExactGradient();
    const DWORD n = Columns();
    bool optimal = true;
    for (DWORD j = 0; j < n && optimal; ++j)
        optimal = !(m_Z[j] && m_w[j] > m_bound[j]);
    if (optimal)
        return false;
    Report(1, "%s", "to the optimum");
    m_bToOptimum = true;
    // The remaining iterations run on the thin QR: the normal equations
    // cannot resolve gradients this small. The gradient changes only when a
    // column leaves on the way.
    if (m_bGram && LeaveGram())
        ComputeExactGradient();
    return true;
}

long CNumNNLS::ChooseEnteringColumn()
{
    const DWORD n = Columns();
    long entering = -1;
    double wmax = 0;
    for (DWORD j = 0; j < n; ++j) {
        if (!m_Z[j] || m_turnedAway[j])
            continue;
        // Near the optimum only a gradient above its rounding counts.
        if (m_bToOptimum && !(m_w[j] > m_bound[j]))
            continue;
        double wj = m_w[j];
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
    if (wmax < m_dGradientTolerance && !m_bToOptimum)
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

    // The entering column, with the guards of the published method: a
    // column that is dependent on the passive ones, or whose trial value is
    // not positive, gets the gradient 0 and the next column is chosen.
    ComputeGradient();
    m_turnedAway.Fill(0);
    long t = -1;
    double positive = 0;
    for (;;) {
        t = ChooseEnteringColumn();
        if (t < 0 && !m_bToOptimum && EnterOptimumStage()) {
            m_turnedAway.Fill(0);
            t = ChooseEnteringColumn();
        }
        if (t < 0) {
            m_nPhase = PhaseFinished;
            return;
        }
        const DWORD column = static_cast<DWORD>(t);
        if (!AppendColumn(column, RankLimit(t))) {
            m_turnedAway[column] = 1;
            Report(1, "dependent %ld", t);
            continue;
        }
        positive = SolveTrial();
        if (!(m_zk[m_nRank - 1] > positive)) {
            RemoveColumn(m_nRank - 1);
            m_turnedAway[column] = 1;
            Report(1, "not positive %ld", t);
            continue;
        }
        break;
    }

    ++m_nIterations;
    if (m_nIterations > m_nMaxIterations) {
        RemoveColumn(m_nRank - 1);
        m_bStoppedAtLimit = true;
        m_nPhase = PhaseFinished;
        return;
    }

    Report(0, kTextIteration, m_nIterations);
    m_Z[t] = 0;
    m_P[t] = 1;
    Report(1, "add %ld", t);

    // Inner loop: every pass that does not end it removes at least one
    // column, so it ends after at most as many passes as there are columns.
    for (DWORD pass = 0; pass <= m_nMaxRank; ++pass) {
        if (m_nVerbosity > 1)
            for (DWORD p = 0; p < m_nRank; ++p)
                Report(1, "%u:\t%f\n", m_order[p], m_zk[p]);

        bool feasible = true;
        for (DWORD p = 0; p < m_nRank && feasible; ++p)
            feasible = m_zk[p] > positive;
        if (feasible) {
            for (DWORD p = 0; p < m_nRank; ++p)
                m_x[m_order[p]] = m_zk[p];
            break;
        }

        // The step towards z, bounded by the first column to reach 0; that
        // column leaves exactly. A NaN trial value leaves as well.
        ScatterTrial();
        long bounding = -1;
        const double alpha = BoundedStep(m_x, m_z, m_P, positive, bounding);
        for (DWORD p = 0; p < m_nRank; ++p) {
            const DWORD j = m_order[p];
            m_x[j] = std::isnan(m_z[j]) ? 0.0 : m_x[j] + alpha * (m_z[j] - m_x[j]);
        }
        if (bounding >= 0)
            m_x[static_cast<DWORD>(bounding)] = 0;

        std::vector<DWORD> leaving;
        for (DWORD p = m_nRank; p-- > 0;) {
            const DWORD j = m_order[p];
            if (!(m_x[j] > positive)) {
                m_x[j] = 0;
                m_P[j] = 0;
                m_Z[j] = 1;
                Report(1, "remove %u  ", j);
                leaving.push_back(p);
            }
        }
        RemoveColumns(leaving);
        if (leaving.empty())
            break;   // x is feasible; nothing would change
        positive = SolveTrial();
    }
    for (DWORD j = 0; j < n; ++j)
        if (m_Z[j])
            m_x[j] = 0;

    if (cycle)
        m_nPhase = PhaseFinished;
}

double CNumNNLS::StepLength(const SDoubleArray& x, const SDoubleArray& z, const SByteArray& passive,
                            double threshold)
{
    long bounding = -1;
    return BoundedStep(x, z, passive, threshold, bounding);
}

double CNumNNLS::BoundedStep(const SDoubleArray& x, const SDoubleArray& z, const SByteArray& passive,
                             double threshold, long& bounding)
{
    // The smallest x_j / (x_j - z_j) over the passive columns whose trial
    // value is too small. Only a column whose value actually reaches 0 on
    // the way from x to z bounds the step (a ratio from 0 to 1): a column
    // whose trial value equals its current value (a zero denominator), that
    // stays positive all the way (a trial value that is small but positive)
    // or whose trial value is NaN does not, and would otherwise give an
    // infinite or undefined step or one away from z. When no column bounds
    // the step, it is the full step to z.
    double alpha = DBL_MAX;
    bounding = -1;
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
            bounding = static_cast<long>(j);
        }
    }
    return bounding >= 0 ? alpha : 1.0;
}
