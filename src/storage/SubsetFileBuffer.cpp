/*
 * Provides stream buffers that carry one record between iostream code and either memory or a file
 * range. The memory writer fills a growable block behind a zeroed prefix. The direct writer
 * gathers small pieces in a staging block, sends them to the file when that fills, and moves the
 * record into a memory writer when a block write would pass the given room. The readers work over
 * a caller's array or over a file range, the latter with a staging block of its own. A failed file
 * transfer is kept in m_nError, while the stream sees a short count or eof. Direct writing must
 * end with Finish, since the last staged bytes are still in memory until then.
 */
#include "storage/SubsetFileBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

// A size a part announces is trusted only this far for the first block; a
// larger record grows the block as its bytes arrive.
constexpr std::size_t kFirstBlockLimit = std::size_t(64) << 20;
// Lower bound for a record's first block, so an announced size of 0 still gets usable room. It is
// also the size tried when the larger request fails.
constexpr std::size_t kSmallestBlock = 256;
// A kept block larger than this goes back after its record.
constexpr std::size_t kKeptBlockLimit = std::size_t(64) << 20;

} // namespace

// ---- CRecordBlock -------------------------------------------------------------------

bool CRecordBlock::Reserve(std::size_t size, std::size_t keep)
{
    // The pointer test matters for size 0 on an empty block: the capacity alone would pass, yet
    // there would be no memory behind Data().
    if (size <= m_nCapacity && m_pBytes)
        return true;
    // The old block stays until the new one exists, so a failed allocation leaves the contents and
    // capacity as they were.
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size == 0 ? 1 : size]);
    if (!bytes)
        return false;
    // With keep 0 the old contents are dropped. The cap stops the copy at the end of the old
    // block.
    if (keep > 0)
        std::memcpy(bytes.get(), m_pBytes.get(), std::min(keep, m_nCapacity));
    m_pBytes = std::move(bytes);
    m_nCapacity = size;
    return true;
}

// Frees the memory instead of shrinking it, so the contents are lost and the next Reserve
// allocates again. A block exactly at the limit stays.
void CRecordBlock::Trim(std::size_t limit)
{
    if (m_nCapacity > limit) {
        m_pBytes.reset();
        m_nCapacity = 0;
    }
}

CRecordBlockUse::~CRecordBlockUse()
{
    // A use that worked on some other block must leave the kept block's flag alone, because
    // another holder may have set it.
    if (m_pBlock == m_pKept) {
        m_pKept->m_bInUse = false;
        m_pKept->Trim(kKeptBlockLimit);
    }
}

// ---- CRecordWriteBuffer -----------------------------------------------------------

CRecordWriteBuffer::CRecordWriteBuffer(std::size_t prefix, std::size_t expected, CRecordBlock* block)
    : m_pBlock(block), m_nPrefix(prefix)
{
    if (m_pBlock == nullptr) {
        m_pOwn = std::make_unique<CRecordBlock>();
        m_pBlock = m_pOwn.get();
    }
    // An expected size of 10 asks for prefix + 256 bytes, and one of 1 GiB for prefix + 64 MiB.
    const std::size_t want = prefix + std::max(std::min(expected, kFirstBlockLimit), kSmallestBlock);
    if (!m_pBlock->Reserve(want) && !m_pBlock->Reserve(prefix + kSmallestBlock))
        throw std::bad_alloc();
    std::memset(m_pBlock->Data(), 0, prefix);
    // The put area takes the whole capacity, which can be more than was asked for when the block
    // is reused.
    setp(m_pBlock->Data() + prefix, m_pBlock->Data() + m_pBlock->Capacity());
}

void CRecordWriteBuffer::Advance(std::size_t n)
{
    // pbump takes an int.
    while (n > 0) {
        const std::size_t step = std::min<std::size_t>(n, INT32_MAX);
        pbump(static_cast<int>(step));
        n -= step;
    }
}

bool CRecordWriteBuffer::Reserve(std::size_t more)
{
    // The used count includes the prefix, as the capacity does, so the two can be compared
    // directly.
    const std::size_t used = Size();
    const std::size_t capacity = m_pBlock->Capacity();
    if (capacity - used >= more)
        return true;
    // Refuses sizes for which used + more could wrap around.
    if (more > SIZE_MAX / 2 - used)
        return false;
    // Doubling keeps a run of small writes from copying the record each time: with 300 of 320
    // bytes used, a request for 100 more gives 640, not 400.
    if (!m_pBlock->Reserve(std::max(used + more, capacity * 2), used))
        return false;
    // The block has moved, and setp puts the write position back at the start of the area, so
    // Advance must bring it to the old count again.
    setp(m_pBlock->Data() + m_nPrefix, m_pBlock->Data() + m_pBlock->Capacity());
    Advance(used - m_nPrefix);
    return true;
}

CRecordWriteBuffer::int_type CRecordWriteBuffer::overflow(int_type ch)
{
    // An eof argument carries no character: nothing is stored, and a value other than eof reports
    // success.
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    if (!Reserve(1))
        return traits_type::eof();
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

std::streamsize CRecordWriteBuffer::xsputn(const char* s, std::streamsize n)
{
    if (n <= 0)
        return 0;
    const auto count = static_cast<std::size_t>(n);
    // All or nothing: if the block can't grow, no byte is copied.
    if (!Reserve(count))
        return 0;
    std::memcpy(pptr(), s, count);
    Advance(count);
    return n;
}

CRecordWriteBuffer::pos_type CRecordWriteBuffer::seekoff(off_type offset, std::ios_base::seekdir way,
                                                         std::ios_base::openmode which)
{
    // Only the position can be asked (tellp): the bytes written so far.
    if (offset != 0 || way != std::ios_base::cur || (which & std::ios_base::out) == 0)
        return pos_type(off_type(-1));
    return pos_type(off_type(Written()));
}

// ---- CRecordDirectWriteBuffer -----------------------------------------------------

namespace {
// Serves both as the amount staged and as the size from which a transfer may bypass staging.
constexpr std::size_t kStagingSize = std::size_t(64) << 10;
}

CRecordDirectWriteBuffer::CRecordDirectWriteBuffer(CSubsetFileIO& io, std::int64_t offset, std::size_t prefix,
                                                   std::size_t room, CRecordBlock& staging)
    : m_IO(io), m_nOffset(offset), m_nPrefix(prefix), m_nRoom(room), m_Staging(staging)
{
    if (!m_Staging.Reserve(prefix + kStagingSize))
        throw std::bad_alloc();
    std::memset(m_Staging.Data(), 0, prefix);
    setp(m_Staging.Data() + prefix, m_Staging.Data() + prefix + kStagingSize);
}

std::size_t CRecordDirectWriteBuffer::Written() const
{
    if (m_pSpill)
        return m_pSpill->Written();
    // The prefix sits in the block before the first drain and in the file after it, so it is
    // subtracted once either way. With a prefix of 8 and 100 bytes written, this is 0 + 108 - 8
    // before the drain and 108 + 0 - 8 after it.
    return m_nInFile + Staged() - m_nPrefix;
}

bool CRecordDirectWriteBuffer::Drain(const char* more, std::size_t count)
{
    if (m_nError != 0)
        return false;
    const std::size_t staged = Staged();
    // Cleared so that an old errno value isn't taken for this write's; a failure that sets none
    // becomes EIO.
    errno = 0;
    if (!m_IO.WriteAt2(m_nOffset + std::int64_t(m_nInFile), m_Staging.Data(), staged, more, count)) {
        m_nError = errno != 0 ? errno : EIO;
        return false;
    }
    m_nInFile += staged + count;
    // The prefix is now in the file, so its space at the front of the block is free for data as
    // well.
    setp(m_Staging.Data(), m_Staging.Data() + m_nPrefix + kStagingSize);
    return true;
}

bool CRecordDirectWriteBuffer::Finish()
{
    if (m_pSpill)
        return true;
    // Even an empty record gets its zeroed prefix written here.
    return Drain(nullptr, 0);
}

bool CRecordDirectWriteBuffer::Spill()
{
    if (m_pSpill)
        return true;
    if (m_nError != 0)
        return false;
    // The new buffer makes its own zeroed prefix, so only the bytes after the prefix are copied
    // into it.
    auto spill = std::make_unique<CRecordWriteBuffer>(m_nPrefix, std::max(m_nRoom, std::size_t(1)) * 2);
    // The bytes already in the file, then the block's.
    std::vector<char> chunk(std::min(m_nInFile, kStagingSize));
    for (std::size_t done = m_nPrefix; done < m_nInFile;) {
        const std::size_t count = std::min(m_nInFile - done, chunk.size());
        errno = 0;
        if (m_IO.ReadAt(m_nOffset + std::int64_t(done), chunk.data(), count) != std::int64_t(count)) {
            m_nError = errno != 0 ? errno : EIO;
            return false;
        }
        if (spill->sputn(chunk.data(), std::streamsize(count)) != std::streamsize(count))
            return false;
        done += count;
    }
    // Before the first drain the block still begins with the prefix, which must be skipped;
    // afterwards it holds nothing but data.
    const std::size_t skip = m_nInFile == 0 ? m_nPrefix : 0;
    const std::size_t staged = Staged() - skip;
    if (spill->sputn(m_Staging.Data() + skip, std::streamsize(staged)) != std::streamsize(staged))
        return false;
    // Handed over only once every byte is copied, so a failure above leaves the staged bytes and
    // the put area untouched.
    m_pSpill = std::move(spill);
    // Without a put area, single characters also go through overflow and xsputn, and so reach the
    // spill buffer.
    setp(nullptr, nullptr);
    return true;
}

CRecordDirectWriteBuffer::int_type CRecordDirectWriteBuffer::overflow(int_type ch)
{
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize CRecordDirectWriteBuffer::xsputn(const char* s, std::streamsize n)
{
    if (n <= 0)
        return 0;
    const auto count = static_cast<std::size_t>(n);
    // The prefix doesn't count against the room: with a room of 1000 and 900 bytes written, 100
    // more fit and 101 cause a spill.
    if (!m_pSpill && Written() + count > m_nRoom && !Spill())
        return 0;
    if (m_pSpill)
        return m_pSpill->sputn(s, n);
    const auto space = static_cast<std::size_t>(epptr() - pptr());
    if (count <= space) {
        std::memcpy(pptr(), s, count);
        pbump(static_cast<int>(count));
        return n;
    }
    if (count >= kStagingSize)
        return Drain(s, count) ? n : 0;   // straight from the part's memory
    // The emptied block holds at least kStagingSize bytes and count is below that, so the copy
    // fits.
    if (!Drain(nullptr, 0))
        return 0;
    std::memcpy(pptr(), s, count);
    pbump(static_cast<int>(count));
    return n;
}

CRecordDirectWriteBuffer::pos_type CRecordDirectWriteBuffer::seekoff(off_type offset, std::ios_base::seekdir way,
                                                                     std::ios_base::openmode which)
{
    if (offset != 0 || way != std::ios_base::cur || (which & std::ios_base::out) == 0)
        return pos_type(off_type(-1));
    return pos_type(off_type(Written()));
}

// ---- CRecordDirectReadBuffer -----------------------------------------------------

CRecordDirectReadBuffer::CRecordDirectReadBuffer(CSubsetFileIO& io, std::int64_t offset, std::size_t size,
                                                 CRecordBlock& staging)
    : m_IO(io), m_nOffset(offset), m_nSize(size), m_Staging(staging)
{
    if (!m_Staging.Reserve(kStagingSize))
        throw std::bad_alloc();
    setg(nullptr, nullptr, nullptr);
}

// Adds the consumed part of the get area, at most one byte, to m_nPosition and drops the area. The
// other methods call this before they use m_nPosition, which is behind until then.
void CRecordDirectReadBuffer::Settle()
{
    if (eback() != nullptr) {
        m_nPosition += static_cast<std::size_t>(gptr() - eback());
        setg(nullptr, nullptr, nullptr);
    }
}

bool CRecordDirectReadBuffer::Stage()
{
    if (m_nError != 0 || m_nPosition >= m_nSize)
        return false;
    const std::size_t count = std::min(kStagingSize, m_nSize - m_nPosition);
    // The read may overwrite part of the block before it fails, so the old window must stop
    // counting as valid first.
    m_nStaged = 0;
    errno = 0;
    const std::int64_t got = m_IO.ReadAt(m_nOffset + std::int64_t(m_nPosition), m_Staging.Data(), count);
    if (got != std::int64_t(count)) {
        // A short read doesn't set errno, so it is reported as EIO.
        m_nError = got < 0 && errno != 0 ? errno : EIO;
        return false;
    }
    m_nStagedAt = m_nPosition;
    m_nStaged = count;
    return true;
}

CRecordDirectReadBuffer::int_type CRecordDirectReadBuffer::underflow()
{
    Settle();
    // After a seek back into the staged window, the bytes are served again without a file read.
    const bool staged = m_nPosition >= m_nStagedAt && m_nPosition < m_nStagedAt + m_nStaged;
    if (!staged && !Stage())
        return traits_type::eof();
    // One byte shows: in_avail() past it still asks showmanyc.
    char* p = m_Staging.Data() + (m_nPosition - m_nStagedAt);
    setg(p, p, p + 1);
    return traits_type::to_int_type(*p);
}

std::streamsize CRecordDirectReadBuffer::xsgetn(char* s, std::streamsize n)
{
    Settle();
    std::size_t wanted = n > 0 ? static_cast<std::size_t>(n) : 0;
    std::streamsize done = 0;
    // Each pass uses up the staged window, reads a large remainder directly, or stages a small
    // one. With 10 bytes staged and 200000 wanted, 10 are copied and the other 199990 are read
    // straight into s, if the record has that many.
    while (wanted > 0 && m_nPosition < m_nSize) {
        if (m_nPosition >= m_nStagedAt && m_nPosition < m_nStagedAt + m_nStaged) {
            const std::size_t count = std::min(m_nStagedAt + m_nStaged - m_nPosition, wanted);
            std::memcpy(s + done, m_Staging.Data() + (m_nPosition - m_nStagedAt), count);
            m_nPosition += count;
            done += std::streamsize(count);
            wanted -= count;
        } else if (wanted >= kStagingSize) {
            // Straight into the part's memory.
            const std::size_t count = std::min(wanted, m_nSize - m_nPosition);
            errno = 0;
            const std::int64_t got = m_IO.ReadAt(m_nOffset + std::int64_t(m_nPosition), s + done, count);
            if (got != std::int64_t(count)) {
                m_nError = got < 0 && errno != 0 ? errno : EIO;
                break;
            }
            m_nPosition += count;
            done += std::streamsize(count);
            wanted -= count;
        } else if (!Stage()) {
            // Bytes delivered before the failure still count, so the caller gets a short count.
            break;
        }
    }
    return done;
}

std::streamsize CRecordDirectReadBuffer::showmanyc()
{
    Settle();
    // For a stream buffer, -1 means that no more characters will come, while 0 would leave that
    // open.
    return m_nPosition < m_nSize ? std::streamsize(m_nSize - m_nPosition) : -1;
}

CRecordDirectReadBuffer::pos_type CRecordDirectReadBuffer::seekoff(off_type offset, std::ios_base::seekdir way,
                                                                   std::ios_base::openmode which)
{
    if ((which & std::ios_base::in) == 0)
        return pos_type(off_type(-1));
    Settle();
    off_type base = 0;
    if (way == std::ios_base::cur)
        base = off_type(m_nPosition);
    else if (way == std::ios_base::end)
        base = off_type(m_nSize);
    const off_type target = base + offset;
    // The end itself is a valid target: in a record of 100 bytes, 100 is accepted and 101 refused.
    // A refused seek leaves the position unchanged, and none reads the file.
    if (target < 0 || target > off_type(m_nSize))
        return pos_type(off_type(-1));
    m_nPosition = static_cast<std::size_t>(target);
    return pos_type(target);
}

CRecordDirectReadBuffer::pos_type CRecordDirectReadBuffer::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

// ---- CRecordReadBuffer -------------------------------------------------------------

CRecordReadBuffer::CRecordReadBuffer(const char* data, std::size_t size)
{
    char* begin = const_cast<char*>(data);   // never written: there is no put area
    // The bytes aren't copied, so the caller's array must outlive this buffer.
    setg(begin, begin, begin + size);
}

std::streamsize CRecordReadBuffer::showmanyc()
{
    const std::streamsize left = egptr() - gptr();
    return left > 0 ? left : -1;
}

CRecordReadBuffer::pos_type CRecordReadBuffer::seekoff(off_type offset, std::ios_base::seekdir way,
                                                       std::ios_base::openmode which)
{
    if ((which & std::ios_base::in) == 0)
        return pos_type(off_type(-1));
    const off_type size = egptr() - eback();
    off_type base = 0;
    if (way == std::ios_base::cur)
        base = gptr() - eback();
    else if (way == std::ios_base::end)
        base = size;
    const off_type target = base + offset;
    if (target < 0 || target > size)
        return pos_type(off_type(-1));
    // The get area spans the whole record, so a seek just moves the read pointer between its fixed
    // ends.
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

CRecordReadBuffer::pos_type CRecordReadBuffer::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}
