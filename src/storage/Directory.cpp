#include "storage/Directory.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <utility>

#include "core/BinaryIO.h"
#include "storage/FileHeader.h"
#include "storage/RecordLabel.h"

bool SDirectoryEntry::WriteRecord(std::ostream& os) const
{
    unsigned char bytes[kRecordSize];
    Encode(bytes);
    return NBinaryIO::WriteBytes(os, bytes, kRecordSize);
}

void SDirectoryEntry::Encode(unsigned char* out) const
{
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            *out++ = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    };
    put(wCode, 2);
    put(static_cast<std::uint32_t>(nOffset), 4);
    put(static_cast<std::uint32_t>(nSize), 4);
}

void SDirectoryEntry::Decode(const unsigned char* in)
{
    const auto get = [&in](int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint32_t(*in++) << (8 * i);
        return value;
    };
    wCode = static_cast<WORD>(get(2));
    nOffset = static_cast<std::int32_t>(get(4));
    nSize = static_cast<std::int32_t>(get(4));
}

bool SDirectoryEntry::ReadRecord(std::istream& is)
{
    unsigned char bytes[kRecordSize];
    if (!NBinaryIO::ReadInto(is, bytes, kRecordSize))
        return false;
    Decode(bytes);
    return true;
}

// ---- CDirectoryData ----------------------------------------------------------

CDirectoryData::CDirectoryData() = default;

void CDirectoryData::SetDefaults()
{
    m_wCount = 0;
    m_Entries.fill(SDirectoryEntry{});
    m_FreeList.SetDefaults();
}

DWORD CDirectoryData::GetSize() const
{
    return static_cast<DWORD>(2 + kMaxEntries * SDirectoryEntry::kRecordSize) + m_FreeList.GetSize();
}

WORD CDirectoryData::ReadData(std::istream& is, BYTE version)
{
    std::uint16_t count = 0;
    if (!NBinaryIO::ReadU16(is, count))
        return 0;
    const std::size_t stored = version < 2 ? kOldMaxEntries : kMaxEntries;
    if (count > stored) {
        is.setstate(std::ios::failbit);
        return 0;
    }
    // The entries arrive with one read and are decoded from memory.
    std::array<unsigned char, kMaxEntries * SDirectoryEntry::kRecordSize> bytes;
    if (!NBinaryIO::ReadInto(is, bytes.data(), stored * SDirectoryEntry::kRecordSize))
        return 0;
    m_Entries.fill(SDirectoryEntry{});
    // Entries past the count carry no meaning and are kept as zeros.
    for (std::size_t i = 0; i < count; ++i)
        m_Entries[i].Decode(bytes.data() + i * SDirectoryEntry::kRecordSize);
    m_wCount = count;
    if (!m_bNoFreeList) {
        if (!m_FreeList.Read(is))
            return 0;
    } else {
        m_FreeList.SetDefaults();
    }
    return is.fail() ? 0 : 1;
}

void CDirectoryData::Encode(unsigned char* out) const
{
    out[0] = static_cast<unsigned char>(m_wCount & 0xFF);
    out[1] = static_cast<unsigned char>(m_wCount >> 8);
    out += 2;
    // Entries past the count are zeros.
    const std::size_t used = std::size_t(m_wCount) * SDirectoryEntry::kRecordSize;
    for (std::size_t i = 0; i < m_wCount; ++i)
        m_Entries[i].Encode(out + i * SDirectoryEntry::kRecordSize);
    std::memset(out + used, 0, kMaxEntries * SDirectoryEntry::kRecordSize - used);
    out += kMaxEntries * SDirectoryEntry::kRecordSize;
    *out++ = m_FreeList.GetCurrentVersion();
    m_FreeList.EncodeData(out);
}

WORD CDirectoryData::WriteData(std::ostream& os)
{
    // Encoded in memory and written with one call.
    std::vector<unsigned char> bytes(GetSize());
    Encode(bytes.data());
    return NBinaryIO::WriteBytes(os, bytes.data(), bytes.size()) && os.good() ? 1 : 0;
}

namespace {

// Sorts [start, end) regions on their start, then their end. A directory's
// entries and a free list are mostly in file order already: one pass finds
// that out. Plain pointers and a plain comparison keep a debug build's sort
// of a full directory, done at every commit, cheap.
void SortRegions(std::vector<std::pair<std::int64_t, std::int64_t>>& regions)
{
    using Region = std::pair<std::int64_t, std::int64_t>;
    const auto before = [](const Region& a, const Region& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    };
    Region* begin = regions.data();
    Region* end = begin + regions.size();
    if (!std::is_sorted(begin, end, before))
        std::sort(begin, end, before);
}

} // namespace

bool CDirectoryData::UsedRegions(std::int64_t fileLength, std::int32_t directoryOffset, std::int32_t directorySize,
                                 WORD segmentThreshold, Regions& regions) const
{
    regions.clear();
    regions.reserve(std::size_t(m_wCount) + 2);
    regions.emplace_back(0, std::int64_t(CFileHeader::kSize));
    regions.emplace_back(directoryOffset,
                         std::int64_t(directoryOffset) + std::int64_t(CRecordLabel::kSize) + directorySize);

    // One bit per code seen: a directory is checked at every commit, and a
    // set of its up to 1410 codes would cost as many allocations.
    std::bitset<65536> codes;
    for (WORD i = 0; i < m_wCount; ++i) {
        const SDirectoryEntry& e = m_Entries[i];
        if (e.wCode == 0 || codes[e.wCode])
            return false;
        codes[e.wCode] = true;
        if (e.nOffset < std::int32_t(CFileHeader::kSize) || e.nSize < 0)
            return false;
        // A code at or above the threshold holds its label in its size. (A
        // file whose owner raises the threshold later, such as a script
        // sample file, holds ordinary records there; the smaller extent is
        // the one both readings agree on.)
        const bool segment = e.wCode >= segmentThreshold;
        const std::int64_t extent = segment ? std::int64_t(e.nSize) : std::int64_t(e.nSize) + CRecordLabel::kSize;
        const std::int64_t end = std::int64_t(e.nOffset) + extent;
        if (fileLength >= 0 && end > fileLength)
            return false;
        regions.emplace_back(e.nOffset, end);
    }
    SortRegions(regions);
    return true;
}

namespace {

bool Overlapping(const std::vector<std::pair<std::int64_t, std::int64_t>>& sorted)
{
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i].first < sorted[i - 1].second)
            return true;
    }
    return false;
}

} // namespace

bool CDirectoryData::ValidateEntries(std::int64_t fileLength, std::int32_t directoryOffset,
                                     std::int32_t directorySize, WORD segmentThreshold) const
{
    Regions regions;
    return UsedRegions(fileLength, directoryOffset, directorySize, segmentThreshold, regions) && !Overlapping(regions);
}

namespace {

// Whether the free list's blocks lie inside the file and clear of every used
// region. `used` is sorted and free of overlaps; the free blocks are sorted
// on their own and walked beside it, so a check costs one sort of the (short)
// free list rather than a sort of everything.
bool FreeListFits(const CFreeList& freeList, std::int64_t fileLength,
                  const std::vector<std::pair<std::int64_t, std::int64_t>>& used)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> blocks;
    blocks.reserve(freeList.GetCount());
    for (WORD i = 1; i + 1 < freeList.GetCount(); ++i) {
        const CFreeList::SFreeEntry& f = freeList.GetAt(i);
        const std::int64_t end = std::int64_t(f.nOffset) + f.nLength;
        if (f.nOffset < std::int32_t(CFileHeader::kSize) || f.nLength <= 0 || end > fileLength)
            return false;
        blocks.emplace_back(f.nOffset, end);
    }
    SortRegions(blocks);
    if (Overlapping(blocks))
        return false;
    // Two sorted lists of disjoint intervals: a block overlaps a region iff
    // it starts before the region ends and ends after it starts.
    std::size_t u = 0;
    for (const auto& b : blocks) {
        while (u < used.size() && used[u].second <= b.first)
            ++u;
        if (u < used.size() && used[u].first < b.second)
            return false;
    }
    return true;
}

} // namespace

bool CDirectoryData::ValidateFreeList(std::int64_t fileLength, std::int32_t directoryOffset,
                                      std::int32_t directorySize, WORD segmentThreshold) const
{
    if (m_bNoFreeList)
        return true;
    Regions regions;
    if (!UsedRegions(fileLength, directoryOffset, directorySize, segmentThreshold, regions))
        return false;
    // Overlapping entries leave no free list that could be trusted.
    return !Overlapping(regions) && FreeListFits(m_FreeList, fileLength, regions);
}

bool CDirectoryData::Validate(std::int64_t fileLength, std::int32_t directoryOffset, std::int32_t directorySize,
                              WORD segmentThreshold) const
{
    // One pass over the entries serves both checks.
    Regions regions;
    if (!UsedRegions(fileLength, directoryOffset, directorySize, segmentThreshold, regions) || Overlapping(regions))
        return false;
    return m_bNoFreeList || FreeListFits(m_FreeList, fileLength, regions);
}

void CDirectoryData::RebuildFreeList(std::int32_t directoryOffset, std::int32_t directorySize, WORD segmentThreshold)
{
    Regions regions;
    if (!UsedRegions(-1, directoryOffset, directorySize, segmentThreshold, regions))
        return;
    m_FreeList.Rebuild(regions);
}

int CDirectoryData::Find(WORD code) const
{
    if (code == 0)
        return -1;
    for (WORD i = 0; i < m_wCount; ++i) {
        if (m_Entries[i].wCode == code)
            return i;
    }
    return -1;
}

bool CDirectoryData::Add(const SDirectoryEntry& entry)
{
    if (m_wCount >= kMaxEntries)
        return false;
    m_Entries[m_wCount++] = entry;
    return true;
}

void CDirectoryData::RemoveAt(WORD index)
{
    if (index >= m_wCount)
        return;
    --m_wCount;
    m_Entries[index] = m_Entries[m_wCount];
    m_Entries[m_wCount] = SDirectoryEntry{};
}

// ---- CDirectory --------------------------------------------------------------

CDirectory::CDirectory(Hub* pHub) : CFileZVI(pHub)
{
    CDirectory::SetDefaults();
}

WORD CDirectory::ReadData(std::istream& is)
{
    m_wLastResult = m_Data.ReadData(is, GetVersion());
    return m_wLastResult;
}

WORD CDirectory::WriteData(std::ostream& os)
{
    m_wLastResult = m_Data.WriteData(os);
    return m_wLastResult;
}
