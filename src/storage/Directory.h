#pragma once
// The directory of a container file (record code 101): the codes of the
// records with their places, and the free-space list.
//
// Record (after the version byte 2; version 1 in older files):
//   u16 count of entries in use
//   1410 entries (60 in version 1) of 10 bytes: i16 code, i32 offset of
//   the record's label, i32 size; only the first `count` mean anything,
//   the rest are written as zeros
//   the free-space list record, unless the file's header says "01"
//
// An entry's size is the record's size without its label for a code below
// the segment threshold, and label plus data for a segment.
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "storage/FileZVI.h"
#include "storage/FreeList.h"

struct SDirectoryEntry {
    static constexpr std::size_t kRecordSize = 10;
    WORD wCode = 0;              // stored as a signed 16-bit number; 0 names nothing
    std::int32_t nOffset = 0;    // the record's label
    std::int32_t nSize = 0;

    bool WriteRecord(std::ostream& os) const;
    bool ReadRecord(std::istream& is);
    // The same 10 bytes in memory.
    void Encode(unsigned char* out) const;
    void Decode(const unsigned char* in);
};

class CDirectoryData {
public:
    static constexpr std::size_t kMaxEntries = 1410;
    static constexpr std::size_t kOldMaxEntries = 60;
    static constexpr WORD kDefaultSegmentThreshold = 2000;

    CDirectoryData();

    // No entries, free list emptied to its sentinels (the flag stays).
    void SetDefaults();
    // 2 + 14100 + the free list's size (without the version byte).
    DWORD GetSize() const;
    // Count, the entries of the stored version, and the free list unless
    // the no-free-list flag is set. A count above the entries the version
    // holds, or a damaged free list, is refused.
    WORD ReadData(std::istream& is, BYTE version);
    WORD WriteData(std::ostream& os);
    // The GetSize() bytes WriteData writes, into memory.
    void Encode(unsigned char* out) const;

    // Checks every place the directory names against a file of `fileLength`
    // bytes whose header puts the directory record at `directoryOffset` with
    // `directorySize` bytes: codes are nonzero and unique, records and free
    // regions lie within the file behind the header and overlap neither each
    // other nor the directory. Codes at or above `segmentThreshold` count as
    // segments (label included in their size).
    bool Validate(std::int64_t fileLength, std::int32_t directoryOffset, std::int32_t directorySize,
                  WORD segmentThreshold) const;
    // The entries alone (and the header and directory record): without them
    // the file cannot be read.
    bool ValidateEntries(std::int64_t fileLength, std::int32_t directoryOffset, std::int32_t directorySize,
                         WORD segmentThreshold) const;
    // The free list against the entries: sound, within the file, and naming
    // nothing the entries, the header or the directory use.
    bool ValidateFreeList(std::int64_t fileLength, std::int32_t directoryOffset, std::int32_t directorySize,
                          WORD segmentThreshold) const;
    // Replaces the free list by the gaps between what the entries, the header
    // and the directory record use.
    void RebuildFreeList(std::int32_t directoryOffset, std::int32_t directorySize, WORD segmentThreshold);

    bool GetNoFreeList() const { return m_bNoFreeList; }
    void SetNoFreeList(bool flag) { m_bNoFreeList = flag; }

    WORD GetCount() const { return m_wCount; }
    // Index of the code's entry, or -1.
    int Find(WORD code) const;
    SDirectoryEntry& GetAt(WORD index) { return m_Entries[index]; }
    const SDirectoryEntry& GetAt(WORD index) const { return m_Entries[index]; }
    // Appends an entry; false when all 1410 are in use.
    bool Add(const SDirectoryEntry& entry);
    // Removes an entry: the last one takes its place.
    void RemoveAt(WORD index);

    CFreeList& GetFreeList() { return m_FreeList; }
    const CFreeList& GetFreeList() const { return m_FreeList; }

private:
    using Regions = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // What the header, the directory record and the entries use, as sorted
    // [start, end) regions; false when an entry is malformed or lies past
    // `fileLength` (-1: not checked).
    bool UsedRegions(std::int64_t fileLength, std::int32_t directoryOffset, std::int32_t directorySize,
                     WORD segmentThreshold, Regions& regions) const;

    bool m_bNoFreeList = false;
    WORD m_wCount = 0;
    std::array<SDirectoryEntry, kMaxEntries> m_Entries{};
    CFreeList m_FreeList;
};

// The directory record of a container file.
class CDirectory : public CFileZVI {
public:
    static constexpr WORD kCode = 101;

    explicit CDirectory(Hub* pHub);

    void SetDefaults() override { m_Data.SetDefaults(); }
    DWORD GetSize() const override { return 1 + m_Data.GetSize(); }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }
    WORD GetCode() const override { return kCode; }

    CDirectoryData& GetData() { return m_Data; }
    const CDirectoryData& GetData() const { return m_Data; }

    WORD GetSegmentThreshold() const { return m_wSegmentThreshold; }
    void SetSegmentThreshold(WORD code) { m_wSegmentThreshold = code; }
    WORD GetLastResult() const { return m_wLastResult; }

private:
    WORD m_wLastResult = 0;
    WORD m_wSegmentThreshold = CDirectoryData::kDefaultSegmentThreshold;
    CDirectoryData m_Data;
};
