/*
 * Adds, scales, rotates and reduces arrays of doubles through pairs of functions: an inlined loop
 * that does the arithmetic, and an exported wrapper that hands it to RunWidest in a lambda.
 * RunWidest calls the lambda from a function built for the chosen instruction set, so the loop
 * body is compiled anew for each set. Both loop and lambda carry HALDEN_VECTOR_LOOP, because a
 * body that was not inlined would remain baseline code. The wrappers check no argument: lengths
 * and overlap are the caller's responsibility. A length of 0 leaves the arrays untouched and makes
 * a reduction return 0.
 */
#include "numerics/NumVectorOps.h"

#include <cmath>

#include "numerics/NumVectorWidth.h"

// This file is compiled with full loop vectorisation (see CMakeLists.txt),
// each loop for every vector width (NumVectorWidth.h). Element-wise loops
// have no order to change, so vectorising them keeps every result exact.
// Each loop is a function of its own whose restrict arguments say what the
// callers promise; the dispatch inlines it into every width.

namespace NNumVector {

namespace {

// The restrict pointers let the compiler vectorise without testing for overlap, so a call in which
// y and x share elements is undefined.
HALDEN_VECTOR_LOOP inline void AddScaledLoop(double* __restrict y, const double* __restrict x, double a, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = y[i] + x[i] * a;
}

HALDEN_VECTOR_LOOP inline void AddSquaresLoop(double* __restrict y, const double* __restrict x, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = y[i] + x[i] * x[i];
}

// Adding row after row gives each acc[q] the same sequence of roundings as one AddScaled call per
// row. Swapping the two loops would keep that sequence but stride through memory.
HALDEN_VECTOR_LOOP inline void AddScaledRowsLoop(double* __restrict acc, const double* __restrict block,
                                                 std::size_t stride, const double* __restrict scales, std::size_t rows,
                                                 std::size_t width)
{
    for (std::size_t r = 0; r < rows; ++r) {
        const double* __restrict row = block + r * stride;
        const double a = scales[r];
        for (std::size_t q = 0; q < width; ++q)
            acc[q] = acc[q] + row[q] * a;
    }
}

// A rank-one update: every row receives the same values, each time with its own factor. Elements
// between width and stride are not touched, and neither values nor scales may lie inside the
// block.
HALDEN_VECTOR_LOOP inline void UpdateRowsLoop(double* __restrict block, std::size_t stride,
                                              const double* __restrict values, const double* __restrict scales,
                                              std::size_t rows, std::size_t width)
{
    for (std::size_t r = 0; r < rows; ++r) {
        double* __restrict row = block + r * stride;
        const double a = scales[r];
        for (std::size_t q = 0; q < width; ++q)
            row[q] = row[q] + values[q] * a;
    }
}

HALDEN_VECTOR_LOOP inline void AddSquaresOfRowsLoop(double* __restrict acc, const double* __restrict block,
                                                    std::size_t stride, std::size_t rows, std::size_t width)
{
    for (std::size_t r = 0; r < rows; ++r) {
        const double* __restrict row = block + r * stride;
        for (std::size_t q = 0; q < width; ++q)
            acc[q] = acc[q] + row[q] * row[q];
    }
}

HALDEN_VECTOR_LOOP inline double DotLoop(const double* __restrict x, const double* __restrict y, std::size_t n)
{
    // Eight sums fill one AVX-512 vector, two AVX2 vectors or four SSE2 vectors, so each width can
    // do the same additions. A single running sum would have to be reordered to be vectorised,
    // which would change its rounding.
    double sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (std::size_t k = 0; k < 8; ++k)
            sum[k] = sum[k] + x[i + k] * y[i + k];
    // Here i is a multiple of 8, so starting k at 0 continues the same assignment. With n = 11 the
    // block above takes elements 0 to 7, and elements 8, 9 and 10 go to sums 0, 1 and 2.
    for (std::size_t k = 0; i < n; ++i, ++k)
        sum[k] = sum[k] + x[i] * y[i];
    return SumOfEight(sum);
}

HALDEN_VECTOR_LOOP inline void AddScaledMagnitudesLoop(double* __restrict y, const double* __restrict x, double a,
                                                       std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = y[i] + std::fabs(x[i]) * a;
}

// The returned sum takes the same steps as DotLoop and equals its result bit for bit. The
// magnitude shows how much cancelled: products 3 and -3 give a sum of 0 and a magnitude of 6.
HALDEN_VECTOR_LOOP inline double DotAndMagnitudeLoop(const double* __restrict x, const double* __restrict y,
                                                     std::size_t n, double& magnitude)
{
    double sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    double size[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (std::size_t k = 0; k < 8; ++k) {
            const double product = x[i + k] * y[i + k];
            sum[k] = sum[k] + product;
            size[k] = size[k] + std::fabs(product);
        }
    for (std::size_t k = 0; i < n; ++i, ++k) {
        const double product = x[i] * y[i];
        sum[k] = sum[k] + product;
        size[k] = size[k] + std::fabs(product);
    }
    magnitude = SumOfEight(size);
    return SumOfEight(sum);
}

HALDEN_VECTOR_LOOP inline void SubtractScaledLoop(double* __restrict y, const double* __restrict x, double a,
                                                  std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = y[i] - x[i] * a;
}

// Fusing the two passes saves a second trip through y. The dot product uses the value just stored,
// so the result equals that of the separate calls. Neither x nor next may overlap y.
HALDEN_VECTOR_LOOP inline double SubtractScaledThenDotLoop(double* __restrict y, const double* __restrict x, double a,
                                                           const double* __restrict next, std::size_t n)
{
    double sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (std::size_t k = 0; k < 8; ++k) {
            const double value = y[i + k] - x[i + k] * a;
            y[i + k] = value;
            sum[k] = sum[k] + next[i + k] * value;
        }
    for (std::size_t k = 0; i < n; ++i, ++k) {
        const double value = y[i] - x[i] * a;
        y[i] = value;
        sum[k] = sum[k] + next[i] * value;
    }
    return SumOfEight(sum);
}

HALDEN_VECTOR_LOOP inline void ScaleLoop(double* x, double a, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        x[i] = x[i] * a;
}

HALDEN_VECTOR_LOOP inline void RotateLoop(double* __restrict x, double* __restrict y, double c, double s, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        // Both old values are read before either is written, since the second formula needs the
        // old x. With c = 0, s = 1 and the pair (3, 5), the result is (5, -3); using the new x
        // would give -5.
        const double xi = x[i];
        const double yi = y[i];
        x[i] = c * xi + s * yi;
        y[i] = c * yi - s * xi;
    }
}

// The pointers are not restrict because y may be x. Each element is divided, as multiplying by 1 /
// d would round twice and could change the last digit.
HALDEN_VECTOR_LOOP inline void DivideLoop(double* y, const double* x, double d, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = x[i] / d;
}

} // namespace

void AddScaled(double* y, const double* x, double a, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP { AddScaledLoop(y, x, a, n); });
}

void AddSquares(double* y, const double* x, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP { AddSquaresLoop(y, x, n); });
}

void AddScaledRows(double* acc, const double* block, std::size_t stride, const double* scales, std::size_t rows,
                   std::size_t width)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP { AddScaledRowsLoop(acc, block, stride, scales, rows, width); });
}

void UpdateRows(double* block, std::size_t stride, const double* values, const double* scales, std::size_t rows,
                std::size_t width)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP { UpdateRowsLoop(block, stride, values, scales, rows, width); });
}

void AddSquaresOfRows(double* acc, const double* block, std::size_t stride, std::size_t rows, std::size_t width)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP { AddSquaresOfRowsLoop(acc, block, stride, rows, width); });
}

double Dot(const double* x, const double* y, std::size_t n)
{
    // RunWidest returns nothing, so the lambda leaves the sum in this local, which it captures by
    // reference.
    double result = 0.0;
    RunWidest([&]() HALDEN_VECTOR_LOOP { result = DotLoop(x, y, n); });
    return result;
}

void AddScaledMagnitudes(double* y, const double* x, double a, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP { AddScaledMagnitudesLoop(y, x, a, n); });
}

double DotAndMagnitude(const double* x, const double* y, std::size_t n, double& magnitude)
{
    double result = 0.0;
    // The loop overwrites magnitude instead of adding to it, so the caller need not clear it.
    RunWidest([&]() HALDEN_VECTOR_LOOP { result = DotAndMagnitudeLoop(x, y, n, magnitude); });
    return result;
}

void SubtractScaled(double* y, const double* x, double a, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP { SubtractScaledLoop(y, x, a, n); });
}

double SubtractScaledThenDot(double* y, const double* x, double a, const double* next, std::size_t n)
{
    double result = 0.0;
    RunWidest([&]() HALDEN_VECTOR_LOOP { result = SubtractScaledThenDotLoop(y, x, a, next, n); });
    return result;
}

void Scale(double* x, double a, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP { ScaleLoop(x, a, n); });
}

void Rotate(double* x, double* y, double c, double s, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP { RotateLoop(x, y, c, s, n); });
}

void Divide(double* y, const double* x, double d, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP { DivideLoop(y, x, d, n); });
}

} // namespace NNumVector
