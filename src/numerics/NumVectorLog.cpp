#include "numerics/NumVectorLog.h"

#include <immintrin.h>

#include "numerics/NumVectorWidth.h"

extern "C" {
// SLEEF's header declares its AVX functions only to a file compiled for AVX
// throughout; this file is compiled for the baseline, so the functions are
// declared here, each with the instruction set it needs for its argument.
__m128d Sleef_log10d2_u10sse2(__m128d);
__attribute__((target("avx2,fma"))) __m256d Sleef_log10d4_u10avx2(__m256d);
__attribute__((target("avx512f"))) __m512d Sleef_log10d8_u10avx512f(__m512d);
}

namespace NNumVector {

namespace {

// The tail shorter than a vector goes through a vector padded with ones, so
// that every element is computed by the same function.

void Log10Sse2(const double* x, double* y, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(y + i, Sleef_log10d2_u10sse2(_mm_loadu_pd(x + i)));
    if (i < n) {
        double in[2] = {x[i], 1.0};
        double out[2];
        _mm_storeu_pd(out, Sleef_log10d2_u10sse2(_mm_loadu_pd(in)));
        y[i] = out[0];
    }
}

__attribute__((target("avx2,fma"))) void Log10Avx2(const double* x, double* y, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(y + i, Sleef_log10d4_u10avx2(_mm256_loadu_pd(x + i)));
    if (i < n) {
        double in[4] = {1.0, 1.0, 1.0, 1.0};
        double out[4];
        for (std::size_t k = 0; i + k < n; ++k)
            in[k] = x[i + k];
        _mm256_storeu_pd(out, Sleef_log10d4_u10avx2(_mm256_loadu_pd(in)));
        for (std::size_t k = 0; i + k < n; ++k)
            y[i + k] = out[k];
    }
}

__attribute__((target("avx512f"))) void Log10Avx512(const double* x, double* y, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm512_storeu_pd(y + i, Sleef_log10d8_u10avx512f(_mm512_loadu_pd(x + i)));
    if (i < n) {
        const __mmask8 mask = static_cast<__mmask8>((1u << (n - i)) - 1u);
        const __m512d v = _mm512_mask_loadu_pd(_mm512_set1_pd(1.0), mask, x + i);
        _mm512_mask_storeu_pd(y + i, mask, Sleef_log10d8_u10avx512f(v));
    }
}

struct SLog10 {
    void (*pFunction)(const double*, double*, std::size_t);
    const char* pName;
};

SLog10 Pick()
{
    const EVectorSet set = WidestVectorSet();
    switch (set) {
    case EVectorSet::Avx512:
        return {&Log10Avx512, VectorSetName(set)};
    case EVectorSet::Avx2:
        return {&Log10Avx2, VectorSetName(set)};
    default:
        return {&Log10Sse2, VectorSetName(set)};
    }
}

const SLog10& Picked()
{
    static const SLog10 picked = Pick();
    return picked;
}

} // namespace

void Log10(const double* x, double* y, std::size_t n) { Picked().pFunction(x, y, n); }

const char* Log10InstructionSet() { return Picked().pName; }

} // namespace NNumVector
