#pragma once
// Non-negative least squares: min ||A x - b|| subject to x >= 0.
//
// The active-set method of Lawson and Hanson (NNLS), with their
// Householder least-squares solver with column pivoting (HFTI) on the
// columns of the passive set. This implementation differs from the published
// one in a few deliberate ways:
// - positivity is judged relative to the sum of the trial solution
//   (z_j > tolerance x sum z) instead of z_j > 0, and the pseudo-rank of HFTI
//   relative to the first diagonal element with the same tolerance;
// - the dual test uses an absolute gradient tolerance instead of w_j > 0;
// - an optional unconstrained first pass (warm start) that drops the columns
//   whose unconstrained solution is not positive until the rest is;
// - an iteration limit counts outer iterations (a column entering the
//   passive set); the optional gradient weighting and cycle detection;
// - each Step is one outer iteration (or one warm-start pass), so a caller
//   can interleave a large fit with other work.
// The step towards a trial solution is bounded only by the columns whose
// value reaches 0 on the way (see StepLength): a column whose trial value
// equals its current value (a zero denominator) never gives an infinite or
// undefined step, so no NaN or infinity reaches the solution.
//
// The problem (A, b) is borrowed, not copied: it must outlive the
// computation.
#include <vector>

#include "numerics/DoubleArray.h"
#include "numerics/NumLongFunction.h"
#include "platform/Types.h"

class CNumNNLS : public CNumLongFunction {
public:
    // Receives each progress text and the user value given to SetProgress.
    using ProgressCallback = void (*)(const char* text, void* user);

    enum : int { PhaseStart = 0, PhaseUnconstrained = 1, PhaseMain = 2, PhaseFinished = 3 };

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
    // Number of earlier zero sets to compare with (0 switches it off); a
    // repeated zero set ends the computation.
    void SetCycleHistory(WORD length);
    void SetProgress(ProgressCallback callback, void* user, int verbosity);

    // Runs the computation to its end and returns x (n values).
    const SDoubleArray& GetSolution();

    int GetPhase() const { return m_nPhase; }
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
    void ResetComputation();
    void PrepareHistory();
    DWORD Rows() const;
    DWORD Columns() const;
    void Report(int minVerbosity, const char* format, ...) __attribute__((format(printf, 3, 4)));

    void StepStart();
    void StepUnconstrained();
    void StepMain();
    // Gradient of the zero-set columns at the current x; returns the
    // entering column or -1, and the largest gradient in `wmax`.
    long ChooseEnteringColumn(double& wmax);
    // z = least-squares solution on the passive columns (Householder with
    // column pivoting); the zero-set entries of z are not written.
    void Hfti();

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

    // Work data.
    SDoubleArray m_x;        // the solution
    SDoubleArray m_z;        // the trial solution
    SByteArray m_Z;          // zero-set flags
    SByteArray m_P;          // passive-set flags
    int m_nIterations = 0;
    SByteArrayList m_history;   // earlier zero-set flags
    SDoubleArray m_r;        // residual b - A x
    SDoubleArray m_w;        // gradient A^T r
    SDoubleArray m_colNorm2; // sum_i A_ij^2 (gradient modes 1 and 2)

    // HFTI work arrays. Column numbers are kept in 32-bit tables, so any
    // number of columns works.
    std::vector<DWORD> m_index;   // packed column -> column of A
    std::vector<DWORD> m_pivot;   // column interchange of each stage
    SDoubleArray m_S;        // packed matrix and right-hand side, m x (k + 1), row by row
    SDoubleArray m_u;        // elements of the current Householder vector
    SDoubleArray m_h;        // squared column norms, then Householder values
    SDoubleArray m_g;        // Householder values of the row transformations
    SDoubleArray m_sol;      // solution on the packed columns
    SDoubleArray m_acc;      // per-column sums of one transformation
};
