#include "numerics/NumVectorOps.h"

#include <cmath>

// This file is compiled with full loop vectorisation (see CMakeLists.txt).
// Element-wise loops have no order to change, so vectorising them keeps
// every result exact.

namespace NNumVector {

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define HALDEN_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define HALDEN_VECTOR_CLONES
#endif

HALDEN_VECTOR_CLONES
void AddScaled(double* __restrict y, const double* __restrict x, double a, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = y[i] + x[i] * a;
}

HALDEN_VECTOR_CLONES
void AddSquares(double* __restrict y, const double* __restrict x, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = y[i] + x[i] * x[i];
}

HALDEN_VECTOR_CLONES
void AddScaledRows(double* __restrict acc, const double* __restrict block, std::size_t stride,
                   const double* __restrict scales, std::size_t rows, std::size_t width)
{
    for (std::size_t r = 0; r < rows; ++r) {
        const double* __restrict row = block + r * stride;
        const double a = scales[r];
        for (std::size_t q = 0; q < width; ++q)
            acc[q] = acc[q] + row[q] * a;
    }
}

HALDEN_VECTOR_CLONES
void UpdateRows(double* __restrict block, std::size_t stride, const double* __restrict values,
                const double* __restrict scales, std::size_t rows, std::size_t width)
{
    for (std::size_t r = 0; r < rows; ++r) {
        double* __restrict row = block + r * stride;
        const double a = scales[r];
        for (std::size_t q = 0; q < width; ++q)
            row[q] = row[q] + values[q] * a;
    }
}

HALDEN_VECTOR_CLONES
void AddSquaresOfRows(double* __restrict acc, const double* __restrict block, std::size_t stride,
                      std::size_t rows, std::size_t width)
{
    for (std::size_t r = 0; r < rows; ++r) {
        const double* __restrict row = block + r * stride;
        for (std::size_t q = 0; q < width; ++q)
            acc[q] = acc[q] + row[q] * row[q];
    }
}

HALDEN_VECTOR_CLONES
double Dot(const double* __restrict x, const double* __restrict y, std::size_t n)
{
    double sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (std::size_t k = 0; k < 8; ++k)
            sum[k] = sum[k] + x[i + k] * y[i + k];
    for (std::size_t k = 0; i < n; ++i, ++k)
        sum[k] = sum[k] + x[i] * y[i];
    return ((sum[0] + sum[4]) + (sum[2] + sum[6])) + ((sum[1] + sum[5]) + (sum[3] + sum[7]));
}

HALDEN_VECTOR_CLONES
void AddScaledMagnitudes(double* __restrict y, const double* __restrict x, double a, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = y[i] + std::fabs(x[i]) * a;
}

HALDEN_VECTOR_CLONES
double DotAndMagnitude(const double* __restrict x, const double* __restrict y, std::size_t n, double& magnitude)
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
    magnitude = ((size[0] + size[4]) + (size[2] + size[6])) + ((size[1] + size[5]) + (size[3] + size[7]));
    return ((sum[0] + sum[4]) + (sum[2] + sum[6])) + ((sum[1] + sum[5]) + (sum[3] + sum[7]));
}

HALDEN_VECTOR_CLONES
void SubtractScaled(double* __restrict y, const double* __restrict x, double a, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = y[i] - x[i] * a;
}

HALDEN_VECTOR_CLONES
double SubtractScaledThenDot(double* __restrict y, const double* __restrict x, double a,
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
    return ((sum[0] + sum[4]) + (sum[2] + sum[6])) + ((sum[1] + sum[5]) + (sum[3] + sum[7]));
}

HALDEN_VECTOR_CLONES
void Scale(double* x, double a, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        x[i] = x[i] * a;
}

HALDEN_VECTOR_CLONES
void Rotate(double* __restrict x, double* __restrict y, double c, double s, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const double xi = x[i];
        const double yi = y[i];
        x[i] = c * xi + s * yi;
        y[i] = c * yi - s * xi;
    }
}

} // namespace NNumVector
