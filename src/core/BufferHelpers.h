#pragma once
// Helpers for code that keeps texts in fixed-size wide-character buffers
// (name slots of records, requests that carry a name) and for code that
// stores an option value only when it passes a range test.
#include <cstddef>

#include "platform/Types.h"

// Copies the text into a buffer of nSizeBytes bytes (a slot of 32 characters
// is passed as 64). Every byte of the buffer is zeroed first, then at most
// nSizeBytes / 2 - 1 characters are copied, so that the copy always ends with
// a zero character inside the buffer; a longer text is cut. A buffer below
// 2 bytes holds no character: size 1 only gets its byte zeroed, size 0 is not
// written at all. Answers 0 without writing anything when the text is null,
// else 1.
int CopyWideStringToBuffer(char16_t* pDest, const char16_t* pSource, std::size_t nSizeBytes);

// Stores dValue in *pTarget when dLower <= dValue <= dUpper and answers 1;
// otherwise leaves *pTarget as it is and answers 0.
int SetIfInRange(double* pTarget, double dValue, double dLower, double dUpper);

// Stores 1 when nValue is nonzero, else 0; answers what it stored.
WORD SetFlag(WORD* pFlag, int nValue);
