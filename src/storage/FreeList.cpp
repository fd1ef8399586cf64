/*
 * Tracks the unused regions of a container file as a sorted list, so that space can be handed out
 * first fit, given back and merged with its neighbours. Sentinels stay at both ends, and the loops
 * over regions start at index 1 and stop before the last entry to leave them alone. End positions
 * are computed in 64 bits, since offset plus length can pass the 32-bit range. Reading checks the
 * order that the searches rely on.
 */
#include "storage/FreeList.h"

#include <algorithm>

#include "core/BinaryIO.h"

bool CFreeList::SFreeEntry::WriteRecord(std::ostream& os) const
{
    return NBinaryIO::WriteI32(os, nOffset) && NBinaryIO::WriteI32(os, nLength);
}

bool CFreeList::SFreeEntry::ReadRecord(std::istream& is)
{
    return NBinaryIO::ReadI32(is, nOffset) && NBinaryIO::ReadI32(is, nLength);
}

CFreeList::CFreeList() : m_Entries(kGrowBy)
{
    CFreeList::SetDefaults();
}

void CFreeList::SetDefaults()
{
    m_Entries.SetDefaults();
    *m_Entries.Touch(0) = SFreeEntry{kLowSentinel, 0};
    *m_Entries.Touch(1) = SFreeEntry{kHighSentinel, 0};
}

WORD CFreeList::ReadData(std::istream& is)
{
    if (!m_Entries.ReadData(is))
        return 0;
    const WORD count = m_Entries.GetCount();
    // The count is tested first, so the index of the last entry is formed only when both sentinels
    // can be there.
    bool ok = count >= 2 && m_Entries[0] == SFreeEntry{kLowSentinel, 0} &&
              m_Entries[WORD(count - 1)] == SFreeEntry{kHighSentinel, 0};
    std::int64_t previousEnd = 0;
    for (WORD i = 1; ok && i + 1 < count; ++i) {
        const SFreeEntry& e = m_Entries[i];
        const std::int64_t end = std::int64_t(e.nOffset) + e.nLength;
        // Regions may touch but not overlap: after {100, 50} an offset of 150 passes and 149
        // fails. The limit on end also keeps previousEnd within 32 bits for the cast in the next
        // pass.
        ok = e.nOffset >= std::int32_t(previousEnd) && e.nLength > 0 && end < kHighSentinel;
        previousEnd = end;
    }
    if (!ok) {
        is.setstate(std::ios::failbit);
        return 0;
    }
    return 1;
}

void CFreeList::EncodeData(unsigned char* out) const
{
    // u16 capacity, u16 count, then every entry of the block (those past the
    // count included), little-endian.
    const auto put = [&out](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            *out++ = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    };
    const WORD capacity = m_Entries.GetCapacity();
    put(capacity, 2);
    put(m_Entries.GetCount(), 2);
    // Runs over the capacity, not the count, so taking or freeing space within the block leaves
    // the size alone: 51 entries give 2 + 2 + 51 * 8 = 412 bytes.
    for (WORD i = 0; i < capacity; ++i) {
        put(static_cast<std::uint32_t>(m_Entries[i].nOffset), 4);
        put(static_cast<std::uint32_t>(m_Entries[i].nLength), 4);
    }
}

WORD CFreeList::WriteData(std::ostream& os)
{
    std::vector<unsigned char> bytes(GetSize() - 1);
    EncodeData(bytes.data());
    return NBinaryIO::WriteBytes(os, bytes.data(), bytes.size()) && os.good() ? 1 : 0;
}

void CFreeList::Rebuild(const std::vector<std::pair<std::int64_t, std::int64_t>>& used)
{
    SetDefaults();
    std::int64_t end = 0;
    for (const auto& [start, stop] : used) {
        // While end is 0 no gap is recorded, so space before the first used range is never given
        // out. Used ranges {0, 100} and {150, 200} free 50 bytes at 100.
        if (end > 0 && start > end && start <= kHighSentinel)
            Free(static_cast<std::int32_t>(end), static_cast<std::int32_t>(start - end));
        end = std::max(end, stop);
    }
}

bool CFreeList::HasFit(std::int32_t n) const
{
    const WORD count = m_Entries.GetCount();
    for (WORD i = 1; n > 0 && i + 1 < count; ++i) {
        if (m_Entries[i].nLength >= n)
            return true;
    }
    return false;
}

std::int32_t CFreeList::FirstFit(std::int32_t n)
{
    if (n <= 0)
        return 0;
    const WORD count = m_Entries.GetCount();
    for (WORD i = 1; i + 1 < count; ++i) {
        SFreeEntry& e = m_Entries[i];
        if (e.nLength < n)
            continue;
        const std::int32_t start = e.nOffset;
        // From {100, 50} a request for 20 returns 100 and leaves {120, 30}, still in order. An
        // exact fit removes the entry, because ReadData refuses a length of 0.
        if (e.nLength > n) {
            e.nOffset += n;
            e.nLength -= n;
        } else {
            m_Entries.RemoveAt(i);
        }
        return start;
    }
    return 0;
}

bool CFreeList::Contains(std::int32_t offset, std::int32_t length) const
{
    if (length <= 0)
        return false;
    const std::int64_t end = std::int64_t(offset) + length;
    const WORD count = m_Entries.GetCount();
    for (WORD i = 1; i + 1 < count; ++i) {
        const SFreeEntry& e = m_Entries[i];
        // Offsets ascend, so no later region can cover the start.
        if (e.nOffset > offset)
            break;
        if (std::int64_t(e.nOffset) + e.nLength >= end)
            return true;
    }
    return false;
}

bool CFreeList::Free(std::int32_t offset, std::int32_t length)
{
    if (length <= 0)
        return true;
    const WORD count = m_Entries.GetCount();
    // The first entry whose offset is not below the region's; the sentinels
    // guarantee a previous and a next one.
    WORD next = 1;
    while (next + 1 < count && m_Entries[next].nOffset < offset)
        ++next;
    const WORD previous = static_cast<WORD>(next - 1);
    SFreeEntry& before = m_Entries[previous];
    const std::int64_t end = std::int64_t(offset) + length;
    // With {100, 50} and {200, 50} free, giving back 50 bytes at 150 first extends the left region
    // to {100, 100}, then absorbs the right one into {100, 150}. The index tests keep both
    // sentinels out of any merge.
    if (previous != 0 && std::int64_t(before.nOffset) + before.nLength == offset) {
        before.nLength += length;
        SFreeEntry& after = m_Entries[next];
        if (next + 1 < count && std::int64_t(before.nOffset) + before.nLength == after.nOffset) {
            before.nLength += after.nLength;
            m_Entries.RemoveAt(next);
        }
        return true;
    }
    if (next + 1 < count && end == m_Entries[next].nOffset) {
        m_Entries[next].nOffset = offset;
        m_Entries[next].nLength += length;
        return true;
    }
    // Touches neither neighbour; inserting at next keeps the offsets ascending.
    return m_Entries.InsertAt(next, SFreeEntry{offset, length});
}

void CFreeList::Trim(std::int64_t end)
{
    WORD i = 1;
    while (i + 1 < m_Entries.GetCount()) {
        // A removal moves the next entry into position i, so i advances only when the entry stays.
        // A region that starts before end but reaches past it is kept whole.
        if (m_Entries[i].nOffset >= end)
            m_Entries.RemoveAt(i);
        else
            ++i;
    }
}

std::int64_t CFreeList::FreeBytes() const
{
    std::int64_t bytes = 0;
    for (WORD i = 1; i + 1 < m_Entries.GetCount(); ++i)
        bytes += m_Entries[i].nLength;
    return bytes;
}
