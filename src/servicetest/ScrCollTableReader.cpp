/*
 * Reads time stamps and values out of a record table while keeping a pointer to the block read
 * last, so that neighbouring records need no walk through the block list. Stamps and values both
 * go through Record, which renews the kept range on a miss, and the time search builds on the same
 * path. Block boundaries are taken once, at construction; records past them are still read through
 * the table but not kept.
 */
#include "servicetest/ScrCollTableReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "servicetest/ScrCollectedData.h"

namespace {

std::uint32_t U32At(const BYTE* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

} // namespace

CScrCollTableReader::CScrCollTableReader(CScrCollTableData& table)
    : m_Table(table), m_nRecordBytes(NScrCollected::RecordBytes(table.GetValueCount()))
{
    DWORD nStart = 0;
    m_BlockStarts.push_back(0);
    for (const CScrCollTableData::SBlockEntry& block : table.GetBlocks()) {
        nStart += block.wRecords;
        m_BlockStarts.push_back(nStart);
    }
}

const BYTE* CScrCollTableReader::Record(DWORD nRecord)
{
    if (m_pKept != nullptr && nRecord >= m_nKeptFirst && nRecord < m_nKeptEnd)
        return m_pKept + std::size_t(nRecord - m_nKeptFirst) * m_nRecordBytes;
    const BYTE* pRecord = m_Table.GetRecord(nRecord);
    // GetRecord may have replaced the block the old pointer led into, so that pointer goes first,
    // even when the read failed.
    m_pKept = nullptr;
    if (pRecord == nullptr)
        return nullptr;
    // With blocks of 100 and 50 records the starts are 0, 100 and 150. Record 120 finds 150, so
    // records 100 to 149 are kept and the block's base lies 20 records back.
    const auto it = std::upper_bound(m_BlockStarts.begin(), m_BlockStarts.end(), nRecord);
    if (it == m_BlockStarts.begin() || it == m_BlockStarts.end())
        return pRecord;
    m_nKeptFirst = *(it - 1);
    m_nKeptEnd = *it;
    m_pKept = pRecord - std::size_t(nRecord - m_nKeptFirst) * m_nRecordBytes;
    return pRecord;
}

DWORD CScrCollTableReader::GetRecordCount() { return m_Table.GetRecordCount(); }

DWORD CScrCollTableReader::GetRecordTime(DWORD nRecord)
{
    const BYTE* pRecord = Record(nRecord);
    return pRecord != nullptr ? U32At(pRecord) : 0;
}

float CScrCollTableReader::GetRecordValue(DWORD nRecord, WORD nValue)
{
    if (nValue >= m_Table.GetValueCount())
        return 0.0f;
    const BYTE* pRecord = Record(nRecord);
    return pRecord != nullptr ? std::bit_cast<float>(U32At(pRecord + 4 + 4 * std::size_t(nValue))) : 0.0f;
}

DWORD CScrCollTableReader::FindFirstRecordAtOrAfter(DWORD nTime)
{
    // The stamps of a recording grow: a binary search, checked against the
    // table's own scan where they do not.
    const DWORD nCount = GetRecordCount();
    DWORD nLow = 0;
    DWORD nHigh = nCount;
    while (nLow < nHigh) {
        const DWORD nMid = nLow + (nHigh - nLow) / 2;
        if (GetRecordTime(nMid) < nTime)
            nLow = nMid + 1;
        else
            nHigh = nMid;
    }
    const bool bFirst = nLow == nCount || GetRecordTime(nLow) >= nTime;
    const bool bBefore = nLow == 0 || GetRecordTime(nLow - 1) < nTime;
    // The neighbours alone prove nothing in unsorted stamps: for 5, 1, 9 and time 4 the search
    // ends at index 2 with both checks true, yet index 0 is the first match.
    if (bFirst && bBefore && IsSorted())
        return nLow;
    m_pKept = nullptr;
    return m_Table.FindFirstRecordAtOrAfter(nTime);
}

bool CScrCollTableReader::IsSorted()
{
    if (m_nSorted < 0) {
        m_nSorted = 1;
        const DWORD nCount = GetRecordCount();
        for (DWORD i = 1; i < nCount && m_nSorted == 1; ++i)
            if (GetRecordTime(i) < GetRecordTime(i - 1))
                m_nSorted = 0;
    }
    return m_nSorted == 1;
}
