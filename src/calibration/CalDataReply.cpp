/*
 * Checks a recorded-data block once in Parse so that GetValue can index it unchecked; the block is
 * not copied and must outlive the reads.
 */
#include "calibration/CalDataReply.h"

#include <algorithm>

#include "instrument/WireBytes.h"

namespace {

constexpr DWORD kHeadSize = 12;

} // namespace

bool CCalDataReply::Parse(const BYTE* pBlock, DWORD nLength, DWORD nMinValues)
{
    m_pBlock = nullptr;
    m_nRows = 0;
    m_nRowSize = 0;
    if (pBlock == nullptr || nLength < kHeadSize)
        return false;
    const DWORD nValues = NWire::GetU16(pBlock + 2);
    const DWORD nRows = NWire::GetU16(pBlock + 8);
    const std::uint64_t nRowSize = 4 + 4 * static_cast<std::uint64_t>(nValues);
    // 2 rows of 3 values need 12 + 2 * 16 = 44 bytes; the 64-bit row size keeps the product from
    // wrapping.
    if (nRows == 0 || nValues < std::max<DWORD>(nMinValues, 1) || kHeadSize + nRows * nRowSize > nLength)
        return false;
    m_pBlock = pBlock;
    m_nRows = nRows;
    m_nRowSize = nRowSize;
    return true;
}

double CCalDataReply::GetValue(DWORD r, DWORD i) const
{
    return static_cast<double>(NWire::GetFloat(m_pBlock + kHeadSize + r * m_nRowSize + 4 + 4 * i));
}
