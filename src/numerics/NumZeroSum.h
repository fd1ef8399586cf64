#pragma once
// A divisor that is the sum of two computed terms of opposite sign: where
// the terms cancel, the rounding of each leaves a tiny remainder of either
// sign, or an exact 0 only by chance. Divided by that remainder, a result
// that has no finite value would come out as a huge number. A guard for
// such a divisor asks whether the sum is 0 within the rounding of its terms.
#include <cfloat>
#include <cmath>

namespace NNumZeroSum {

// The room for rounding, in units of the terms' magnitude: one rounding of
// each term and of the sum, and a few more for how the terms were computed.
inline constexpr double kRoundingRoom = 8.0 * DBL_EPSILON;

// Whether a + b is 0 within the rounding of a and b (an exact 0 included).
inline bool Vanishes(double a, double b)
{
    return std::fabs(a + b) <= kRoundingRoom * (std::fabs(a) + std::fabs(b));
}

} // namespace NNumZeroSum
