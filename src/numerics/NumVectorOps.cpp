#include "numerics/NumVectorOps.h"

#include <cmath>

#include "numerics/NumVectorWidth.h"

// This file is compiled with full loop vectorisation (see CMakeLists.txt),
// each loop for every vector width (NumVectorWidth.h). Element-wise loops
// have no order to change, so vectorising them keeps every result exact.
// The restrict pointers inside the loops say what the arguments promise.

namespace NNumVector {

namespace {

// The pairwise sum of the eight partial sums, in the order NumVectorOps.h
// gives.
double SumOfEight(const double* sum)
{
    return ((sum[0] + sum[4]) + (sum[2] + sum[6])) + ((sum[1] + sum[5]) + (sum[3] + sum[7]));
}

} // namespace

void AddScaled(double* y, const double* x, double a, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        double* __restrict py = y;
        const double* __restrict px = x;
        for (std::size_t i = 0; i < n; ++i)
            py[i] = py[i] + px[i] * a;
    });
}

void AddSquares(double* y, const double* x, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        double* __restrict py = y;
        const double* __restrict px = x;
        for (std::size_t i = 0; i < n; ++i)
            py[i] = py[i] + px[i] * px[i];
    });
}

void AddScaledRows(double* acc, const double* block, std::size_t stride, const double* scales, std::size_t rows,
                   std::size_t width)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        double* __restrict pAcc = acc;
        for (std::size_t r = 0; r < rows; ++r) {
            const double* __restrict row = block + r * stride;
            const double a = scales[r];
            for (std::size_t q = 0; q < width; ++q)
                pAcc[q] = pAcc[q] + row[q] * a;
        }
    });
}

void UpdateRows(double* block, std::size_t stride, const double* values, const double* scales, std::size_t rows,
                std::size_t width)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        const double* __restrict pValues = values;
        for (std::size_t r = 0; r < rows; ++r) {
            double* __restrict row = block + r * stride;
            const double a = scales[r];
            for (std::size_t q = 0; q < width; ++q)
                row[q] = row[q] + pValues[q] * a;
        }
    });
}

void AddSquaresOfRows(double* acc, const double* block, std::size_t stride, std::size_t rows, std::size_t width)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        double* __restrict pAcc = acc;
        for (std::size_t r = 0; r < rows; ++r) {
            const double* __restrict row = block + r * stride;
            for (std::size_t q = 0; q < width; ++q)
                pAcc[q] = pAcc[q] + row[q] * row[q];
        }
    });
}

void AddScaledMagnitudes(double* y, const double* x, double a, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        double* __restrict py = y;
        const double* __restrict px = x;
        for (std::size_t i = 0; i < n; ++i)
            py[i] = py[i] + std::fabs(px[i]) * a;
    });
}

double Dot(const double* x, const double* y, std::size_t n)
{
    double sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        double s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            for (std::size_t k = 0; k < 8; ++k)
                s[k] = s[k] + x[i + k] * y[i + k];
        for (std::size_t k = 0; i < n; ++i, ++k)
            s[k] = s[k] + x[i] * y[i];
        for (std::size_t k = 0; k < 8; ++k)
            sum[k] = s[k];
    });
    return SumOfEight(sum);
}

double DotAndMagnitude(const double* x, const double* y, std::size_t n, double& magnitude)
{
    double sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    double size[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        double s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        double m[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            for (std::size_t k = 0; k < 8; ++k) {
                const double product = x[i + k] * y[i + k];
                s[k] = s[k] + product;
                m[k] = m[k] + std::fabs(product);
            }
        for (std::size_t k = 0; i < n; ++i, ++k) {
            const double product = x[i] * y[i];
            s[k] = s[k] + product;
            m[k] = m[k] + std::fabs(product);
        }
        for (std::size_t k = 0; k < 8; ++k) {
            sum[k] = s[k];
            size[k] = m[k];
        }
    });
    magnitude = SumOfEight(size);
    return SumOfEight(sum);
}

void SubtractScaled(double* y, const double* x, double a, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        double* __restrict py = y;
        const double* __restrict px = x;
        for (std::size_t i = 0; i < n; ++i)
            py[i] = py[i] - px[i] * a;
    });
}

double SubtractScaledThenDot(double* y, const double* x, double a, const double* next, std::size_t n)
{
    double sum[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        double* __restrict py = y;
        const double* __restrict px = x;
        const double* __restrict pNext = next;
        double s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            for (std::size_t k = 0; k < 8; ++k) {
                const double value = py[i + k] - px[i + k] * a;
                py[i + k] = value;
                s[k] = s[k] + pNext[i + k] * value;
            }
        for (std::size_t k = 0; i < n; ++i, ++k) {
            const double value = py[i] - px[i] * a;
            py[i] = value;
            s[k] = s[k] + pNext[i] * value;
        }
        for (std::size_t k = 0; k < 8; ++k)
            sum[k] = s[k];
    });
    return SumOfEight(sum);
}

void Scale(double* x, double a, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        for (std::size_t i = 0; i < n; ++i)
            x[i] = x[i] * a;
    });
}

void Divide(double* y, const double* x, double d, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        for (std::size_t i = 0; i < n; ++i)
            y[i] = x[i] / d;
    });
}

void Rotate(double* x, double* y, double c, double s, std::size_t n)
{
    RunWidest([&]() HALDEN_VECTOR_LOOP {
        double* __restrict px = x;
        double* __restrict py = y;
        for (std::size_t i = 0; i < n; ++i) {
            const double xi = px[i];
            const double yi = py[i];
            px[i] = c * xi + s * yi;
            py[i] = c * yi - s * xi;
        }
    });
}

} // namespace NNumVector
