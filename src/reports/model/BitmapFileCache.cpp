/*
 * Holds picture files in memory by name, shared through reference counts. The first AddRef of a
 * name reads the file and checks its bitmap layout; later ones just count, and the Release that
 * brings the count to zero drops the bytes. The getters look a name up without counting it, so a
 * caller needs its own AddRef while it uses the pointers. A file that cannot be read or fails the
 * check still gets an entry, which keeps AddRef and Release paired, and the getters give null for
 * it.
 */
#include "reports/model/BitmapFileCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace NPictureFile {

bool ReadRegularFile(const CStr& path, std::vector<unsigned char>& out, std::uint64_t maxRead)
{
    out.clear();
    const std::string name = path.ToUtf8();
    if (name.empty())
        return false;
    // Non-blocking open: opening a FIFO for reading would otherwise wait for
    // a writer before the type could be checked.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // Checked on the open descriptor, not the path, so the file examined is the one read. The size
    // limit applies to the whole file even when maxRead asks for less.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<std::uint64_t>(st.st_size) <= kMaxPictureFileBytes;
    if (ok) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), maxRead));
        out.resize(want);
        std::size_t got = 0;
        // One read may deliver fewer bytes than asked, so it repeats until all have come. An end
        // of file before that, as when the file shrinks meanwhile, makes the call fail.
        while (got < want) {
            const ssize_t n = ::read(fd, out.data() + got, want - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
        ok = got == want;
    }
    ::close(fd);
    if (!ok)
        out.clear();
    return ok;
}

} // namespace NPictureFile

namespace {

std::uint32_t U32At(const unsigned char* p)
{
    // Builds the value byte by byte, low byte first, so neither alignment nor the machine's byte
    // order matters: 28 00 00 00 (hex) gives 40.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t U16At(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

// Each refusal returns the layout as constructed; the pointers are set only after every check has
// passed. Sizes are held in 64 bits so that sums of 32-bit file values cannot wrap.
SBitmapLayout CheckBitmapLayout(const unsigned char* data, std::size_t size)
{
    SBitmapLayout layout;
    const std::uint64_t n = size;
    if (!data || n < kBitmapFileHeaderSize + 4)
        return layout;
    const unsigned char* info = data + kBitmapFileHeaderSize;
    const std::uint64_t infoSize = U32At(info);
    if (infoSize < 12 || kBitmapFileHeaderSize + infoSize > n)
        return layout;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t bitCount = 0;
    std::uint64_t compression = 0;
    std::uint64_t sizeImage = 0;
    if (infoSize == 12) {   // core header: 16-bit width and height
        width = U16At(info + 4);
        height = U16At(info + 6);
        bitCount = U16At(info + 10);
    } else {
        // The fields read below reach up to byte 23 of the header, so sizes from 13 to 39 are
        // refused.
        if (infoSize < 40)
            return layout;
        const auto w = static_cast<std::int32_t>(U32At(info + 4));
        const auto h = static_cast<std::int32_t>(U32At(info + 8));
        width = w < 0 ? 0 : static_cast<std::uint64_t>(w);
        // A negative height marks rows stored top-down; only its magnitude counts here. Widening
        // before the negation keeps -2147483648 from overflowing.
        height = h < 0 ? std::uint64_t(-static_cast<std::int64_t>(h)) : static_cast<std::uint64_t>(h);
        bitCount = U16At(info + 14);
        compression = U32At(info + 16);
        sizeImage = U32At(info + 20);
        if (w < 0)
            return layout;
    }
    // Uncompressed rows are padded to 4 bytes; compressed images state
    // their size.
    std::uint64_t imageSize = sizeImage;
    const bool bUncompressed = compression == 0 || compression == 3 || compression == 6;
    if (bUncompressed) {
        // These limits keep stride * height far below the 64-bit range.
        if (bitCount == 0 || bitCount > 64 || width > 0xFFFFFFu || height > 0xFFFFFFu)
            return layout;
        // Example: 3 pixels of 24 bits are 72 bits; (72 + 31) / 32 is 3, times 4 gives 12 bytes
        // per row.
        const std::uint64_t stride = (width * bitCount + 31) / 32 * 4;
        imageSize = std::max(imageSize, stride * height);
    }
    const std::uint64_t bitOffset = U32At(data + 10);
    // The offset is compared with n first, so that n - bitOffset cannot wrap below zero.
    if (bitOffset < kBitmapFileHeaderSize + infoSize || bitOffset > n || imageSize > n - bitOffset)
        return layout;
    layout.info = info;
    layout.bits = data + bitOffset;
    return layout;
}

const CBitmapFileCache::SEntry* CBitmapFileCache::Find(const CStr& name) const
{
    for (const SEntry& entry : m_entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

void CBitmapFileCache::AddRef(const CStr& name)
{
    for (SEntry& entry : m_entries)
        if (entry.name == name) {
            ++entry.count;
            return;
        }
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.capacity() * 2 + 4);
    SEntry& entry = m_entries.emplace_back();
    entry.name = name;
    entry.count = 1;
    // The layout points into entry.data, so the bytes must not be changed afterwards. A failed
    // read is not tried again while the entry exists.
    if (NPictureFile::ReadRegularFile(name, entry.data))
        entry.layout = CheckBitmapLayout(entry.data.data(), entry.data.size());
}

void CBitmapFileCache::Release(const CStr& name)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!(m_entries[i].name == name))
            continue;
        if (--m_entries[i].count <= 0) {
            // The last entry fills the gap, so the order of entries is not kept; the test avoids
            // moving an entry onto itself.
            if (i + 1 != m_entries.size())
                m_entries[i] = std::move(m_entries.back());
            m_entries.pop_back();
        }
        return;
    }
}

const unsigned char* CBitmapFileCache::GetInfo(const CStr& name) const
{
    const SEntry* entry = Find(name);
    return entry ? entry->layout.info : nullptr;
}

const unsigned char* CBitmapFileCache::GetBits(const CStr& name) const
{
    const SEntry* entry = Find(name);
    return entry ? entry->layout.bits : nullptr;
}

const unsigned char* CBitmapFileCache::GetData(const CStr& name, std::size_t& size) const
{
    const SEntry* entry = Find(name);
    size = 0;
    // Bytes that were read but failed the layout check are withheld too, with size 0.
    if (!entry || !entry->layout.info)
        return nullptr;
    size = entry->data.size();
    return entry->data.data();
}

CBitmapFileCache& GetBitmapFileCache()
{
    static CBitmapFileCache s_cache;
    return s_cache;
}
