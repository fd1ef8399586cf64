/*
 * Divides timer lengths by one program-wide divisor: at scale 100, 2000 ms becomes 20, and 50 ms
 * becomes 1, not 0.
 */
#include "comm/CommTiming.h"

namespace {
unsigned g_nScale = 1;
} // namespace

namespace NCommTiming {

void SetTimeScale(unsigned nDivisor)
{
    g_nScale = nDivisor == 0 ? 1 : nDivisor;
}

unsigned GetTimeScale()
{
    return g_nScale;
}

DWORD Scaled(DWORD nMilliseconds)
{
    if (nMilliseconds == 0)
        return 0;
    const DWORD n = nMilliseconds / g_nScale;
    return n == 0 ? 1 : n;
}

} // namespace NCommTiming
