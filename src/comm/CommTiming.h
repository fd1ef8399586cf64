#pragma once
// The time scale of the instrument link's timers.
//
// Every timer of the link layers (announcement 2 s, connect 3 s, poll 5 s,
// the resend time-out) starts with its duration divided by the scale, so a
// test can run the same code paths many times faster. The scale is 1 in the
// program.
#include "platform/Types.h"

namespace NCommTiming {
// Sets the divisor (0 counts as 1).
void SetTimeScale(unsigned nDivisor);
unsigned GetTimeScale();
// The duration to start a timer with: nMilliseconds divided by the scale,
// at least 1 when nMilliseconds is not 0.
DWORD Scaled(DWORD nMilliseconds);
} // namespace NCommTiming
