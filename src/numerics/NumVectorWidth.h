#pragma once
// Element loops on the widest vectors the processor has.
//
// The program is built for the x86-64 baseline, whose vectors hold two
// doubles. RunWidest(loop) runs `loop` compiled a second and a third time,
// for AVX2 (four doubles) and AVX-512 (eight), and picks the widest the
// processor runs when first asked. The loop is a lambda marked
// HALDEN_VECTOR_LOOP, so that it is compiled inside each of the three.
//
// Only for loops whose results do not depend on the vector width: element-
// wise loops, and reductions whose order is written out (NNumVector::Dot).
// The builds never contract a multiply and an add into one rounding
// (-ffp-contract=off), so every width computes each element with exactly the
// operations the loop writes, and the results are the same bit for bit.
//
// The dispatch is our own rather than the compilers' function clones: the
// clones of clang 14 are left out of a file that does not call them, and
// their resolvers run before the library's own addresses are set.

namespace NNumVector {

enum class EVectorSet { Sse2, Avx2, Avx512 };

// The widest set the processor runs (AVX2 only with FMA, as every processor
// with AVX2 has), found once.
EVectorSet WidestVectorSet();
// "sse2", "avx2" or "avx512f", for the benchmarks' records.
const char* VectorSetName(EVectorSet set);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#define HALDEN_VECTOR_LOOP __attribute__((always_inline))

template <class Loop>
__attribute__((target("avx512f"))) void RunAvx512(Loop& loop)
{
    loop();
}

template <class Loop>
__attribute__((target("avx2"))) void RunAvx2(Loop& loop)
{
    loop();
}

template <class Loop>
inline void RunWidest(Loop&& loop)
{
    switch (WidestVectorSet()) {
    case EVectorSet::Avx512:
        RunAvx512(loop);
        break;
    case EVectorSet::Avx2:
        RunAvx2(loop);
        break;
    default:
        loop();
        break;
    }
}

#else

#define HALDEN_VECTOR_LOOP

template <class Loop>
inline void RunWidest(Loop&& loop)
{
    loop();
}

#endif

} // namespace NNumVector
