#pragma once
// Common logarithms of whole arrays, on the widest vectors the processor has.
//
// A report takes the logarithm of every point of an isotherm (the Dubinin
// transforms, the thickness curves); one at a time that costs more than the
// rest of the calculation. The logarithms come from the SLEEF library's
// vector functions, picked when first used: AVX-512, else AVX2, else SSE2.
// Each result lies within one unit in the last place of the exact value, as
// std::log10's does; the two can differ in that last place.
#include <cstddef>

namespace NNumVector {

// y[i] = log10(x[i]) for i < n. 0 gives -inf, a negative number or NaN gives
// NaN, +inf gives +inf. x and y may be the same array.
void Log10(const double* x, double* y, std::size_t n);

// The name of the instruction set Log10 uses ("avx512f", "avx2", "sse2"),
// for the benchmarks' records.
const char* Log10InstructionSet();

} // namespace NNumVector
