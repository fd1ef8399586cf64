#pragma once
// The store of recorded data of the simulated script runner: 257 blocks of
// 1024 bytes, blocks 0 to 255 shared out among up to 128 record sets as
// rings, block 256 a spare that takes data with no valid target.
//
// A block: a 12-byte header [uint16 set][uint16 values per entry n]
// [uint16 full][uint16 record number][uint16 entry count][2 bytes], then
// entries of [uint32 milliseconds since the recording started][n floats].
// A block is full when another entry would not fit. Record number r of a
// set lives in block r modulo the set's ring; when the ring comes round,
// the oldest block is overwritten and the set's first record number moves
// on.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Stopwatch.h"
#include "platform/Types.h"

class CScrRecBlockSet {
public:
    static constexpr int kBlocks = 257;
    static constexpr int kSpare = 256;
    static constexpr DWORD kBlockSize = 1024;
    static constexpr DWORD kHeader = 12;
    static constexpr int kMaxSets = 128;
    // The most values per entry for which one entry fits a block.
    static constexpr int kMaxValues = static_cast<int>((kBlockSize - kHeader - 4) / 4);

    CScrRecBlockSet();

    // Shares the blocks among count sets (nothing when count is the current
    // count or above 128); every set starts empty and undefined.
    void ConfigureSets(int nCount);
    int GetSetCount() const { return m_nSets; }
    // Gives a set that has recorded nothing n values per entry (1 to
    // kMaxValues) and starts its first block.
    void DefineSet(int nSet, int nValues);
    // The next free entry of a set (4 + 4n bytes), moving to the next block
    // of its ring when the last one is full; the spare block's first entry
    // when the set cannot record.
    BYTE* NewEntry(int nSet);
    // Stamps and counts the entry NewEntry gave.
    void CommitEntry(int nSet);
    // The block of a record number (the spare when the set is not
    // configured) and its length: header and entries.
    const BYTE* GetBlock(int nSet, int nRecord, DWORD& nLength) const;
    void StartRecording();
    // Ends the recording: the current block of every set is full.
    void StopRecording();
    bool IsRecording() const { return m_bRunning; }

    WORD GetFirstRecord(int nSet) const;
    WORD GetLastRecord(int nSet) const;
    int GetValues(int nSet) const;
    int GetRingBlocks() const { return m_nRing; }
    // Entries in the block of the last record number (0 for a set without
    // values per entry).
    WORD GetLastEntries(int nSet) const;

private:
    struct SSet {
        WORD nFirst = 0;
        WORD nLast = 0;
        int nValues = 0;
        int nFirstBlock = kSpare;
    };
    BYTE* Block(int nIndex) { return m_Store.data() + static_cast<std::size_t>(nIndex) * kBlockSize; }
    const BYTE* Block(int nIndex) const { return m_Store.data() + static_cast<std::size_t>(nIndex) * kBlockSize; }
    int BlockOf(int nSet, int nRecord) const;
    bool CanRecord(int nSet) const;
    void StartBlock(int nSet, int nRecord);
    static DWORD EntrySize(int nValues) { return 4 + 4 * static_cast<DWORD>(nValues); }

    std::vector<BYTE> m_Store;
    std::array<SSet, kMaxSets> m_Sets{};
    int m_nSets = 0;
    int m_nRing = 0;
    bool m_bRunning = false;
    CStopwatch m_Time;
};
