/*
 * Keeps recorded entries in one flat memory area, divided into a ring of blocks for each set.
 * ConfigureSets lays out the rings, DefineSet opens a set's first block, and then NewEntry and
 * CommitEntry work as a pair: the caller fills the entry between the two calls. Entries count only
 * between StartRecording and StopRecording; outside that they land in the spare block. Fill state
 * lives in the block headers, so readers and writers share it.
 */
#include "sim/ScrRecBlockSet.h"

#include <algorithm>
#include <cstring>

#include "instrument/WireBytes.h"

using NWire::GetU16;
using NWire::PutU16;

namespace {

constexpr DWORD kSetField = 0;
constexpr DWORD kValuesField = 2;
constexpr DWORD kFullField = 4;
constexpr DWORD kRecordField = 6;
constexpr DWORD kCountField = 8;

} // namespace

CScrRecBlockSet::CScrRecBlockSet() : m_Store(static_cast<std::size_t>(kBlocks) * kBlockSize, 0) {}

void CScrRecBlockSet::ConfigureSets(int nCount)
{
    if (nCount < 0 || nCount > kMaxSets || nCount == m_nSets)
        return;
    // Three sets get 256 / 3 = 85 blocks each, starting at 0, 85 and 170, and block 255 stays
    // unused. The blocks are not cleared here, so old contents remain until StartBlock.
    m_nSets = nCount;
    m_nRing = nCount == 0 ? 0 : (kBlocks - 1) / nCount;
    for (int i = 0; i < kMaxSets; ++i)
        m_Sets[static_cast<std::size_t>(i)] = SSet{0, 0, 0, i < nCount ? i * m_nRing : kSpare};
}

int CScrRecBlockSet::BlockOf(int nSet, int nRecord) const
{
    if (nSet < 0 || nSet >= m_nSets || m_nRing == 0)
        return kSpare;
    // With rings of 85 blocks, record 87 of set 1 lies in block 85 + 2 = 87.
    return m_Sets[static_cast<std::size_t>(nSet)].nFirstBlock + nRecord % m_nRing;
}

bool CScrRecBlockSet::CanRecord(int nSet) const
{
    return m_bRunning && nSet >= 0 && nSet < m_nSets && m_nRing > 0 &&
           m_Sets[static_cast<std::size_t>(nSet)].nValues > 0;
}

void CScrRecBlockSet::StartBlock(int nSet, int nRecord)
{
    BYTE* b = Block(BlockOf(nSet, nRecord));
    // Also resets the entry count and the full mark left by the record that used this block
    // before.
    std::memset(b, 0, kBlockSize);
    PutU16(b + kSetField, static_cast<WORD>(nSet));
    PutU16(b + kValuesField, static_cast<WORD>(m_Sets[static_cast<std::size_t>(nSet)].nValues));
    PutU16(b + kRecordField, static_cast<WORD>(nRecord));
}

void CScrRecBlockSet::DefineSet(int nSet, int nValues)
{
    if (nSet < 0 || nSet >= m_nSets || nValues < 1 || nValues > kMaxValues)
        return;
    SSet& set = m_Sets[static_cast<std::size_t>(nSet)];
    // The header is looked at only once the set has been defined; before that its first block may
    // still hold an earlier layout's data.
    if (set.nLast != 0 || (set.nValues > 0 && GetU16(Block(BlockOf(nSet, 0)) + kCountField) != 0))
        return;
    set.nValues = nValues;
    StartBlock(nSet, 0);
}

BYTE* CScrRecBlockSet::NewEntry(int nSet)
{
    if (!CanRecord(nSet))
        return Block(kSpare) + kHeader;
    SSet& set = m_Sets[static_cast<std::size_t>(nSet)];
    // A full block stays the last one until another entry is wanted, and only then is the ring
    // moved on.
    if (GetU16(Block(BlockOf(nSet, set.nLast)) + kFullField) != 0) {
        const WORD nNext = static_cast<WORD>(set.nLast + 1);
        // With a ring of 2 and records 0 and 1 held, record 2 takes the block of record 0, so the
        // first becomes 1.
        if (BlockOf(nSet, nNext) == BlockOf(nSet, set.nFirst))
            set.nFirst = static_cast<WORD>(set.nFirst + 1);
        StartBlock(nSet, nNext);
        set.nLast = nNext;
    }
    BYTE* b = Block(BlockOf(nSet, set.nLast));
    return b + kHeader + GetU16(b + kCountField) * EntrySize(set.nValues);
}

void CScrRecBlockSet::CommitEntry(int nSet)
{
    if (!CanRecord(nSet))
        return;
    const SSet& set = m_Sets[static_cast<std::size_t>(nSet)];
    BYTE* b = Block(BlockOf(nSet, set.nLast));
    if (GetU16(b + kFullField) != 0)
        return;   // no entry was taken from this block
    const WORD nCount = GetU16(b + kCountField);
    NWire::PutU32(b + kHeader + nCount * EntrySize(set.nValues), static_cast<std::uint32_t>(m_Time.GetElapsed()));
    PutU16(b + kCountField, static_cast<WORD>(nCount + 1));
    // Tests for room for one more entry after this one. With one value an entry has 8 bytes: the
    // 126th ends at 1020, a 127th would need 1028, so the block is full at 126.
    if (kHeader + (nCount + 2u) * EntrySize(set.nValues) > kBlockSize)
        PutU16(b + kFullField, 1);
}

const BYTE* CScrRecBlockSet::GetBlock(int nSet, int nRecord, DWORD& nLength) const
{
    // The number is not checked against first and last: for an overwritten record the caller gets
    // the block's present contents, whose header carries the newer number. The spare's header
    // stays zero, so its length is 12.
    const BYTE* b = Block(BlockOf(nSet, nRecord));
    const DWORD nEntries = GetU16(b + kCountField);
    nLength = std::min<DWORD>(kHeader + nEntries * EntrySize(GetU16(b + kValuesField)), kBlockSize);
    return b;
}

void CScrRecBlockSet::StartRecording()
{
    m_Time.Reset();
    m_bRunning = true;
}

void CScrRecBlockSet::StopRecording()
{
    m_bRunning = false;
    for (int i = 0; i < m_nSets; ++i)
        if (m_Sets[static_cast<std::size_t>(i)].nValues > 0)
            PutU16(Block(BlockOf(i, m_Sets[static_cast<std::size_t>(i)].nLast)) + kFullField, 1);
}

WORD CScrRecBlockSet::GetFirstRecord(int nSet) const
{
    return nSet >= 0 && nSet < m_nSets ? m_Sets[static_cast<std::size_t>(nSet)].nFirst : 0;
}

WORD CScrRecBlockSet::GetLastRecord(int nSet) const
{
    return nSet >= 0 && nSet < m_nSets ? m_Sets[static_cast<std::size_t>(nSet)].nLast : 0;
}

int CScrRecBlockSet::GetValues(int nSet) const
{
    return nSet >= 0 && nSet < m_nSets ? m_Sets[static_cast<std::size_t>(nSet)].nValues : 0;
}

WORD CScrRecBlockSet::GetLastEntries(int nSet) const
{
    // The block of an undefined set may hold a count from an earlier layout, so it is not read.
    if (GetValues(nSet) == 0)
        return 0;
    return GetU16(Block(BlockOf(nSet, GetLastRecord(nSet))) + kCountField);
}
