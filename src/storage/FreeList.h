#pragma once
// CFreeList: the free-space list of a container file, kept inside the
// directory record. Entries {offset, length} are sorted by ascending offset;
// the first is always the sentinel {-1, 0} and the last the sentinel
// {2147483647, 0}; every entry between them is a free region
// [offset, offset + length) of the file, label space included.
//
// Record: version byte 1, then the ZVVector form (u16 capacity, u16 count,
// capacity entries of {i32 offset, i32 length}). An empty list is the two
// sentinels with a capacity of 51.
#include <cstdint>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

#include "core/DataContainer.h"
#include "storage/ZVVector.h"

class CFreeList : public CDataContainer {
public:
    struct SFreeEntry {
        static constexpr std::size_t kRecordSize = 8;
        std::int32_t nOffset = 0;
        std::int32_t nLength = 0;

        bool WriteRecord(std::ostream& os) const;
        bool ReadRecord(std::istream& is);
        bool operator==(const SFreeEntry& other) const
        {
            return nOffset == other.nOffset && nLength == other.nLength;
        }
    };

    static constexpr std::int32_t kLowSentinel = -1;
    static constexpr std::int32_t kHighSentinel = 0x7FFFFFFF;
    static constexpr WORD kGrowBy = 50;

    CFreeList();

    // The vector emptied (its block kept) and the two sentinels stored.
    void SetDefaults() override;
    DWORD GetSize() const override { return 1 + m_Entries.GetSize(); }
    // The vector's form; a list without its sentinels, or with regions that
    // are out of order, overlap or are not positive, is refused.
    WORD ReadData(std::istream& is) override;
    // The regions between `used` (sorted, not overlapping, the header first)
    // become the list: everything up to the last used byte that nothing
    // uses.
    void Rebuild(const std::vector<std::pair<std::int64_t, std::int64_t>>& used);
    // The vector's form, encoded in memory and written with one call (every
    // commit writes it).
    WORD WriteData(std::ostream& os) override;
    // The same GetSize() - 1 bytes (the vector's form without the version
    // byte) into memory.
    void EncodeData(unsigned char* out) const;

    // First fit for n bytes: the start of the first region of at least n
    // bytes, which shrinks from its start (or goes when it is used up); 0 when
    // there is none.
    std::int32_t FirstFit(std::int32_t n);
    // Whether FirstFit(n) would find a region (the list unchanged).
    bool HasFit(std::int32_t n) const;
    // Gives [offset, offset + length) back, merging it with the regions it
    // touches. Length 0 does nothing. False when the list cannot hold another
    // entry (the region then stays unused).
    bool Free(std::int32_t offset, std::int32_t length);
    // Whether [offset, offset + length) lies wholly inside one free region.
    bool Contains(std::int32_t offset, std::int32_t length) const;
    // Removes every region that starts at or beyond `end`.
    void Trim(std::int64_t end);
    // Makes sure that `extra` more entries fit without growing the list
    // (which would change the directory's size).
    bool Reserve(std::size_t extra) { return m_Entries.Reserve(extra); }

    // The bytes of all free regions together.
    std::int64_t FreeBytes() const;

    // Entries including the sentinels.
    WORD GetCount() const { return m_Entries.GetCount(); }
    WORD GetCapacity() const { return m_Entries.GetCapacity(); }
    const SFreeEntry& GetAt(WORD i) const { return m_Entries[i]; }

private:
    ZVVector<SFreeEntry> m_Entries;
};
