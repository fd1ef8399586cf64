/*
 * Asks the processor once which vector sets it runs and gives later callers the stored answer.
 */
#include "numerics/NumVectorWidth.h"

namespace NNumVector {

namespace {

EVectorSet FindWidestVectorSet()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return EVectorSet::Avx512;
    // FMA is tested as well because the AVX2 logarithm in NumVectorLog.cpp is compiled for both
    // sets.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return EVectorSet::Avx2;
#endif
    return EVectorSet::Sse2;
}

} // namespace

EVectorSet WidestVectorSet()
{
    static const EVectorSet picked = FindWidestVectorSet();
    return picked;
}

const char* VectorSetName(EVectorSet set)
{
    switch (set) {
    case EVectorSet::Avx512:
        return "avx512f";
    case EVectorSet::Avx2:
        return "avx2";
    default:
        return "sse2";
    }
}

} // namespace NNumVector
