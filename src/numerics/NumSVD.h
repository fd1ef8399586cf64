#pragma once
// Singular-value decomposition A = U diag(w) V^T of an m x n matrix.
//
// The Golub-Reinsch algorithm: Householder reduction to bidiagonal form,
// accumulation of the right-hand and left-hand transformations, then
// diagonalisation by implicitly shifted QR sweeps with Givens rotations,
// from the last singular value to the first. U (m x n) holds the matrix to
// decompose and is overwritten by the left singular vectors; V (n x n) holds
// the right singular vectors, not transposed. The singular values are
// non-negative and not sorted. Each singular value gets at most thirty
// sweeps; one that has not converged by then is taken as it stands.
#include "numerics/DoubleArray.h"
#include "numerics/NumLongFunction.h"

class CNumSVD : public CNumLongFunction {
public:
    CNumSVD() = default;
    ~CNumSVD() override;

    // Copies the matrix into U; a decomposition of an earlier matrix is
    // discarded.
    void SetMatrix(const DoubleMatrix& matrix);

    // Runs the decomposition to its end, then sets every singular value to
    // 0 that is below threshold times the largest one (the largest is kept).
    void ZeroSmall(double threshold);

    // Runs the decomposition to its end; x (n values) = V diag(1/w_j) U^T b,
    // where a term with w_j = 0 contributes 0: the least-squares solution of
    // A x = b with the singular values that ZeroSmall removed left out (the
    // minimum-norm solution of a rank-deficient system).
    void Solve(const SDoubleArray& b, SDoubleArray& x);

    const DoubleMatrix& GetU() const { return m_U; }
    const SDoubleArray& GetW() const { return m_w; }
    const DoubleMatrix& GetV() const { return m_V; }

    // CNumLongFunction: Allocate sizes w and V, Step performs the whole
    // decomposition at once.
    void Allocate() override;
    void Release() override;
    int Step() override;

private:
    DoubleMatrix m_U;
    SDoubleArray m_w;
    DoubleMatrix m_V;
};
