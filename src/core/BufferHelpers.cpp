/*
 * Small stateless helpers that write through a caller's pointer and answer with an int or flag
 * what became of the input.
 */
#include "core/BufferHelpers.h"

#include <cstring>

int CopyWideStringToBuffer(char16_t* pDest, const char16_t* pSource, std::size_t nSizeBytes)
{
    if (pSource == nullptr)
        return 0;
    if (nSizeBytes == 0)
        return 1;
    std::memset(pDest, 0, nSizeBytes);
    const std::size_t nRoom = nSizeBytes / 2;
    if (nRoom == 0)
        return 1;
    // One character stays for the terminating zero.
    std::size_t n = 0;
    while (n + 1 < nRoom && pSource[n] != u'\0') {
        pDest[n] = pSource[n];
        ++n;
    }
    return 1;
}

int SetIfInRange(double* pTarget, double dValue, double dLower, double dUpper)
{
    // A NaN makes its comparison false and is refused here; testing for "outside the range"
    // instead would store it.
    if (!(dLower <= dValue && dValue <= dUpper))
        return 0;
    *pTarget = dValue;
    return 1;
}

WORD SetFlag(WORD* pFlag, int nValue)
{
    *pFlag = nValue != 0 ? 1 : 0;
    return *pFlag;
}
