#pragma once
// Non-negative least squares: min ||A x - b|| subject to x >= 0.
//
// The active-set method of Lawson and Hanson (NNLS). The least-squares
// problem of each trial is solved from a thin QR factorisation of the
// passive columns that is updated, not rebuilt: a column entering is
// orthogonalised against the others (modified Gram-Schmidt, repeated once
// when it lost most of its length), a column leaving is removed with Givens
// rotations. This implementation differs from the published one in a few
// deliberate ways:
// - a column enters only when it is independent of the passive ones: its
//   part orthogonal to them must exceed tolerance x the largest column
//   length of the set (the pseudo-rank test of Householder least squares
//   with column pivoting); otherwise its gradient is set to 0 and the next
//   column is chosen. Likewise when the trial value of the column that just
//   entered is not positive, as in the published method;
// - positivity is judged against the rounding level of the trial solution
//   (z_j > 64 eps sum |z|) instead of z_j > 0;
// - the dual test uses an absolute gradient tolerance instead of w_j > 0;
//   but that only ends the first stage: once no gradient reaches it, the
//   gradient is computed from the residual of A itself and a column still
//   enters while its gradient exceeds the rounding of that computation
//   (w_j > 16 (m + n) eps sum_i |A_ij| (|b_i| + sum_k |A_ik x_k| + |r_i|)),
//   so that the solution is the optimum (the Karush-Kuhn-Tucker conditions
//   hold to rounding), not a point where the misfit still falls;
// - an optional unconstrained first pass (warm start), solved on the
//   columns chosen by column pivoting up to the pseudo-rank, that drops the
//   columns whose value is below tolerance x the sum of the values (or not
//   positive) until none is;
// - an iteration limit counts outer iterations (a column entering the
//   passive set), and the solver tells whether it stopped there; the
//   optional gradient weighting and cycle detection;
// - a problem holding NaN, an infinity or values whose squares overflow is
//   refused before the iterations start (see GetError);
// - each Step is one outer iteration (or one warm-start pass), so a caller
//   can interleave a large fit with other work.
// With the warm start, the factorisation is first kept on the normal
// equations: the Gram matrix A^T A (built once, skipping the zeros of sparse
// rows) gives R by a pivoted Cholesky factorisation and by forward
// substitution as columns enter, with no work proportional to the rows of
// A. That is only as accurate as the passive columns are independent: as
// soon as a column would enter with a part orthogonal to the others below
// kGramSafety of its length (where the squared lengths lose their digits to
// rounding), the factorisation is built again from the columns themselves
// and the thin QR serves from then on. A solution found on the normal
// equations is refined with the residual of A itself (corrected seminormal
// equations).
// The step towards a trial solution is bounded only by the columns whose
// value reaches 0 on the way (see StepLength); every pass of the inner loop
// removes at least one column, and a NaN trial value counts as leaving.
//
// The problem (A, b) is borrowed, not copied: it must outlive the
// computation.
#include <vector>

#include "numerics/DoubleArray.h"
#include "numerics/NumLongFunction.h"
#include "platform/Types.h"

// Rows of A^T A summed over the leading rows of A that stay the same from
// one problem to the next (the data rows of a regularised fit solved for
// several smoothing weights, with only the smoothing rows below them
// changing). A solver given the cache takes that part of a Gram row from
// here, computing and keeping it the first time, and adds the other rows
// itself in the order it always does, so the rows it builds are exactly
// those it would build without the cache. The caller keeps the cache with
// the rows it describes.
class CNumNNLSGramCache {
public:
    explicit CNumNNLSGramCache(DWORD nFixedRows) : m_nFixedRows(nFixedRows) {}
    DWORD GetFixedRows() const { return m_nFixedRows; }
    // The number of Gram rows held.
    std::size_t GetReadyRows() const;

private:
    friend class CNumNNLS;
    DWORD m_nFixedRows = 0;
    DWORD m_nColumns = 0;
    std::vector<double> m_G;
    std::vector<BYTE> m_ready;
};

class CNumNNLS : public CNumLongFunction {
public:
    // Receives each progress text and the user value given to SetProgress.
    using ProgressCallback = void (*)(const char* text, void* user);

    enum : int { PhaseStart = 0, PhaseUnconstrained = 1, PhaseMain = 2, PhaseFinished = 3 };
    enum : int { ErrorNone = 0, ErrorNonFinite = 1 };

    CNumNNLS() = default;
    CNumNNLS(const DoubleMatrix& A, const SDoubleArray& b);
    ~CNumNNLS() override;

    CNumNNLS(const CNumNNLS&) = delete;
    CNumNNLS& operator=(const CNumNNLS&) = delete;

    // Resets, then borrows A (m x n) and b (m values). When a cycle history
    // length is set, that many flag arrays of n bytes are prepared.
    void SetProblem(const DoubleMatrix& A, const SDoubleArray& b);

    // These reset first: a computation in progress is discarded.
    void SetTolerance(double tolerance);
    void SetMaxIterations(int maxIterations);
    void SetSolveUnconstrainedFirst(int flag);
    void SetGradientTolerance(double tolerance);
    // Mode 0: w_j = sum_i A_ij r_i; 1: that divided by (sum_i A_ij^2 /
    // weight_j), the weights (n values, borrowed) or 1; 2: its square divided
    // by sum_i A_ij^2.
    void SetGradientMode(int mode, const double* weights);

    // These do not reset.
    // Borrows the cache of the Gram rows over A's leading rows (null: none);
    // the caller promises that those rows are the same in every problem
    // solved with it. A cache for more rows than A has is not used.
    void SetGramCache(CNumNNLSGramCache* pCache) { m_pGramCache = pCache; }
    // Number of earlier zero sets to compare with (0 switches it off); a
    // repeated zero set ends the computation.
    void SetCycleHistory(WORD length);
    void SetProgress(ProgressCallback callback, void* user, int verbosity);

    // Runs the computation to its end and returns x (n values).
    const SDoubleArray& GetSolution();

    int GetPhase() const { return m_nPhase; }
    // ErrorNonFinite when A or b held a NaN, an infinity or values whose
    // squares overflow: the solution is then n zeros and no iteration ran.
    int GetError() const { return m_nError; }
    // True when the computation ended at the iteration limit, with the
    // column that would have entered left out: the solution is feasible but
    // not optimal.
    bool StoppedAtIterationLimit() const { return m_bStoppedAtLimit; }
    // True when the computation ended on the normal equations (the warm
    // start on well-conditioned columns), false when the thin QR served.
    bool SolvedOnNormalEquations() const { return m_bSolvedOnGram; }
    // Outer iterations so far (0 once the computation has released its work).
    int GetIterationCount() const { return m_nIterations; }
    double GetTolerance() const { return m_dTolerance; }
    int GetMaxIterations() const { return m_nMaxIterations; }
    int GetSolveUnconstrainedFirst() const { return m_bUnconstrainedFirst; }
    double GetGradientTolerance() const { return m_dGradientTolerance; }

    // Length of the step from x towards the trial solution z in the inner
    // loop: the largest alpha in [0, 1] for which x + alpha (z - x) keeps the
    // passive columns whose trial value is at or below the threshold from
    // going negative; 1 when none of them reaches 0 on the way.
    static double StepLength(const SDoubleArray& x, const SDoubleArray& z, const SByteArray& passive,
                             double threshold);

    // CNumLongFunction
    void Allocate() override;
    void Release() override;
    int Step() override;

private:
    // StepLength, also giving the column that bounds the step (-1 for none).
    static double BoundedStep(const SDoubleArray& x, const SDoubleArray& z, const SByteArray& passive,
                              double threshold, long& bounding);
    void ResetComputation();
    void PrepareHistory();
    DWORD Rows() const;
    DWORD Columns() const;
    void Report(int minVerbosity, const char* format, ...) __attribute__((format(printf, 3, 4)));

    void StepStart();
    void StepUnconstrained();
    void StepMain();
    // Gradient of the zero-set columns at the current x, into m_w.
    void ComputeGradient();
    // The gradient from r = b - A x, with the bound of its rounding in
    // m_bound.
    void ComputeExactGradient();
    // Called when no gradient reaches the gradient tolerance: true (and the
    // iterations go on to the optimum) when a zero-set column's exact
    // gradient is still above its rounding.
    bool EnterOptimumStage();
    // The zero-set column with the largest (weighted) gradient that has not
    // been turned away in this iteration, or -1 when that gradient is below
    // the gradient tolerance.
    long ChooseEnteringColumn();
    // The unconstrained warm start: the passive columns enter by column
    // pivoting until the largest remaining length is below the pseudo-rank
    // limit; the others go to the zero set.
    void FactorPivoted();
    // The same on the Gram matrix, giving the pseudo-rank limit; false when
    // a column would enter too close to dependence for the normal
    // equations: the columns chosen until then are in the factorisation and
    // m_w holds the remaining squared lengths of the candidates.
    bool FactorPivotedGram(double& limit);
    // A^T b, and what the rows of A^T A are computed from.
    void BuildGram();
    // Row t of A^T A, computed when first asked for.
    const double* GramRow(DWORD t);
    // Leaves the normal equations: the factorisation of the passive columns
    // is built again by the thin QR, which serves from then on. True when a
    // column with a value left on the way (x changed).
    bool LeaveGram();
    // Sizes Q for the thin QR.
    void AllocateQ();
    // Refines x on the passive columns with the residual of A (normal
    // equations only).
    void RefineSolution();
    // AppendColumn on the Gram matrix.
    bool AppendColumnGram(DWORD j, double limit);

    // Thin QR factorisation of the passive columns A_P = Q R, with Q^T b.
    // Appends column j when its part orthogonal to Q exceeds `limit`;
    // false (nothing changed) otherwise.
    bool AppendColumn(DWORD j, double limit);
    // Removes the column at position p of the factorisation.
    void RemoveColumn(DWORD p);
    // Removes the columns at the given positions (in decreasing order).
    void RemoveColumns(const std::vector<DWORD>& positions);
    // z on the passive columns (in factorisation order) = R^-1 Q^T b; the
    // positivity threshold of that trial solution.
    double SolveTrial();
    // Tolerance x the largest column length among the passive columns and j.
    double RankLimit(long j) const;
    // Scatters the trial solution into m_z (0 on the zero set).
    void ScatterTrial();

    // Settings.
    int m_nPhase = PhaseStart;
    ProgressCallback m_pfnProgress = nullptr;
    void* m_pProgressUser = nullptr;
    int m_nVerbosity = 0;
    double m_dTolerance = 1e-6;
    int m_nMaxIterations = 500;
    int m_bUnconstrainedFirst = 0;
    double m_dGradientTolerance = 1e-6;
    int m_nGradientMode = 0;
    const double* m_pWeights = nullptr;
    WORD m_nCycleHistory = 0;

    // The problem, borrowed.
    const DoubleMatrix* m_pA = nullptr;
    const SDoubleArray* m_pb = nullptr;

    // Results kept after the work is released.
    SDoubleArray m_x;        // the solution
    int m_nError = ErrorNone;
    bool m_bStoppedAtLimit = false;
    bool m_bSolvedOnGram = false;
    // Past the gradient tolerance, on to the optimum.
    bool m_bToOptimum = false;

    // Work data.
    SDoubleArray m_z;        // the trial solution
    SByteArray m_Z;          // zero-set flags
    SByteArray m_P;          // passive-set flags
    SByteArray m_turnedAway; // columns refused in the current iteration
    int m_nIterations = 0;
    SByteArrayList m_history;   // earlier zero-set flags
    SDoubleArray m_r;        // residual b - A x
    SDoubleArray m_w;        // gradient A^T r
    SDoubleArray m_bound;    // its rounding (to the optimum)
    SDoubleArray m_colNorm2; // sum_i A_ij^2
    SDoubleArray m_g;        // A^T q in the warm start's pivoting
    std::vector<DWORD> m_zeroColumns;   // the zero set, for the exact gradient

    // The factorisation: Q column by column (m x kmax), R column by column
    // (kmax x kmax, upper triangle), Q^T b, and the column of A at each
    // position. kmax = min(m, n): independent columns are never more.
    DWORD m_nMaxRank = 0;
    DWORD m_nRank = 0;
    bool m_bFactored = false;   // the warm start's factorisation is built
    SDoubleArray m_Q;
    SDoubleArray m_R;
    SDoubleArray m_qtb;
    std::vector<DWORD> m_order;
    SDoubleArray m_zk;       // trial solution in factorisation order
    SDoubleArray m_v;        // the column being orthogonalised
    SDoubleArray m_c;        // its coefficients on Q

    // The normal equations (warm start only): A^T A (n x n, by rows, each
    // computed when its column first enters), A^T b, and the rows of R that
    // the pivoted Cholesky factorisation computes for every candidate column
    // (kmax x n). The dense rows of A by number; the sparse rows as their
    // non-zero entries (index, value) row by row, and each column's entries.
    bool m_bGram = false;
    CNumNNLSGramCache* m_pGramCache = nullptr;
    // The cache serves the current problem (set up by BuildGram).
    bool m_bUseGramCache = false;
    SDoubleArray m_G;
    SByteArray m_gramReady;
    std::vector<DWORD> m_dense;
    std::vector<DWORD> m_sparseStart;
    std::vector<DWORD> m_sparseIndex;
    std::vector<double> m_sparseValue;
    std::vector<DWORD> m_columnStart;
    std::vector<DWORD> m_sparseRow;
    SDoubleArray m_atb;
    SDoubleArray m_Rrows;
};
