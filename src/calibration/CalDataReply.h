#pragma once
// The analyzer's recorded-data reply as the calibrations read it: a 12-byte
// head (value count at byte 2, row count at byte 8, 16-bit little-endian),
// then rows of a 32-bit time and the row's values as 32-bit floats.
//
// Plain C++.
#include <cstdint>

#include "platform/Types.h"

class CCalDataReply {
public:
    // False for no block, a block shorter than its head or its rows, a
    // reply without rows, or fewer values a row than nMinValues (at least 1).
    bool Parse(const BYTE* pBlock, DWORD nLength, DWORD nMinValues);
    DWORD GetRowCount() const { return m_nRows; }
    // Value i (below nMinValues) of row r (below the row count).
    double GetValue(DWORD r, DWORD i) const;

private:
    const BYTE* m_pBlock = nullptr;
    DWORD m_nRows = 0;
    std::uint64_t m_nRowSize = 0;
};
