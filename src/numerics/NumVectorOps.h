#pragma once
// Element-wise vector kernels of the numeric routines.
//
// Each result element is computed with exactly the operations written here,
// in this order, whatever the vector width of the processor: no sums are
// reassociated and no multiply-add is contracted, so the results are the same
// bit for bit as those of the plain loops. The kernels are built for several
// instruction sets and the best one is picked when the program starts.
// Dot is the one reduction: it keeps eight partial sums in a fixed order
// (element i goes to sum i mod 8, the sums are added pairwise at the end),
// so its result too is the same on every processor.
#include <cstddef>

namespace NNumVector {

// The eight partial sums added pairwise, in the order every reduction here
// adds them (and the line fits of the reports).
inline double SumOfEight(const double (&sum)[8])
{
    return ((sum[0] + sum[4]) + (sum[2] + sum[6])) + ((sum[1] + sum[5]) + (sum[3] + sum[7]));
}

// y[i] = y[i] + x[i] * a
void AddScaled(double* y, const double* x, double a, std::size_t n);

// y[i] = y[i] + x[i] * x[i]
void AddSquares(double* y, const double* x, std::size_t n);

// Over the rows r = 0 .. rows-1 of a row-major block (row r starts at
// block + r * stride), in that order, for q = 0 .. width-1:
// acc[q] = acc[q] + block[r][q] * scales[r]
void AddScaledRows(double* acc, const double* block, std::size_t stride, const double* scales,
                   std::size_t rows, std::size_t width);

// block[r][q] = block[r][q] + values[q] * scales[r]
void UpdateRows(double* block, std::size_t stride, const double* values, const double* scales,
                std::size_t rows, std::size_t width);

// Over the rows in order: acc[q] = acc[q] + block[r][q] * block[r][q]
void AddSquaresOfRows(double* acc, const double* block, std::size_t stride, std::size_t rows,
                      std::size_t width);

// y[i] = y[i] + |x[i]| * a
void AddScaledMagnitudes(double* y, const double* x, double a, std::size_t n);

// The sum of x[i] * y[i] in eight partial sums (see above).
double Dot(const double* x, const double* y, std::size_t n);

// Dot, and beside it the sum of |x[i] * y[i]| in eight partial sums of the
// same order, into `magnitude`.
double DotAndMagnitude(const double* x, const double* y, std::size_t n, double& magnitude);

// y[i] = y[i] - x[i] * a
void SubtractScaled(double* y, const double* x, double a, std::size_t n);

// SubtractScaled(y, x, a, n), then Dot(next, y, n) of the new y, in one pass.
double SubtractScaledThenDot(double* y, const double* x, double a, const double* next, std::size_t n);

// x[i] = x[i] * a
void Scale(double* x, double a, std::size_t n);

// y[i] = x[i] / d (y may be x)
void Divide(double* y, const double* x, double d, std::size_t n);

// Plane rotation of two vectors: (x[i], y[i]) = (c x[i] + s y[i], c y[i] - s x[i])
void Rotate(double* x, double* y, double c, double s, std::size_t n);

} // namespace NNumVector
