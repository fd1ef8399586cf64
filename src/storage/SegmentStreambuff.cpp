/*
 * Adapts a segment to std::streambuf; the constructor chosen fixes the direction, and the other
 * segment pointer stays null. Written bytes gather in m_Buffer until overflow, sync, a large
 * xsputn or destruction passes them on through HandOver. Read bytes arrive through Refill, or
 * directly from ReadBlock in xsgetn. Both directions share m_bFailed, which is not reset here, so
 * no transfer is tried after a failure.
 */
#include "storage/SegmentStreambuff.h"

#include <algorithm>

#include "storage/Segment.h"

// A request of 100 gives 1024 and one of 2,000,000 gives 1,048,560. The upper bound also keeps
// every pbump and gbump count within int.
std::size_t CSeqSegmentStreambuff::ClampSize(std::size_t size)
{
    return std::clamp(size, kMinBuffer, kMaxBuffer);
}

CSeqSegmentStreambuff::CSeqSegmentStreambuff(CWriteSegment& segment, std::size_t bufferSize)
    : m_pWriter(&segment), m_Buffer(ClampSize(bufferSize))
{
    setp(m_Buffer.data(), m_Buffer.data() + m_Buffer.size());
}

CSeqSegmentStreambuff::CSeqSegmentStreambuff(CReadSegment& segment, std::size_t bufferSize)
    : m_pReader(&segment), m_Buffer(ClampSize(bufferSize))
{
    // An empty get area comes first, so if the fill below fails, underflow finds nothing to read
    // and reports the end.
    setg(m_Buffer.data(), m_Buffer.data(), m_Buffer.data());
    Refill();
}

CSeqSegmentStreambuff::~CSeqSegmentStreambuff()
{
    if (m_pWriter != nullptr)
        HandOver();
}

bool CSeqSegmentStreambuff::HandOver(const char* data, std::size_t count)
{
    // The cap keeps each count within a WORD: 140,000 bytes leave as 65,535, 65,535 and 8,930. The
    // first failure ends the loop.
    for (std::size_t done = 0; done < count && !m_bFailed;) {
        const auto n = static_cast<WORD>(std::min(count - done, kTransfer));
        const ResultCode status = m_pWriter->Write(data + done, n);
        if (status.IsOK() || m_pWriter->GetErrorCode() == CSeqFileSegment::SEG_TOO_LONG) {
            // The bytes past the size limit are written all the same.
            m_nHandedOver += n;
        }
        if (!status.IsOK())
            m_bFailed = true;
        done += n;
    }
    return !m_bFailed;
}

bool CSeqSegmentStreambuff::HandOver()
{
    const std::ptrdiff_t pending = pptr() - pbase();
    if (pending <= 0)
        return !m_bFailed;
    HandOver(pbase(), static_cast<std::size_t>(pending));
    // The buffer is emptied after a failure too, so the same bytes are not offered to the segment
    // again by a later sync or the destructor.
    setp(m_Buffer.data(), m_Buffer.data() + m_Buffer.size());
    return !m_bFailed;
}

std::streamsize CSeqSegmentStreambuff::xsputn(const char* s, std::streamsize n)
{
    if (m_pWriter == nullptr || n <= 0)
        return 0;
    const auto count = static_cast<std::size_t>(n);
    const std::size_t size = m_Buffer.size();
    const auto room = static_cast<std::size_t>(epptr() - pptr());
    if (count < room + size) {
        // Less than the buffer takes before two hand-overs: collected.
        return std::streambuf::xsputn(s, n);
    }
    // The buffer is topped up and handed over; whole buffers' worth then go
    // from the caller's bytes straight to the segment, and the rest is kept:
    // the segment sees the same transfers as through the buffer.
    std::copy(s, s + room, pptr());
    pbump(static_cast<int>(room));
    if (!HandOver())
        return 0;
    std::size_t done = room;
    // With a 1024-byte buffer, 24 bytes of room and 2100 given, 24 top it up, 2076 / 1024 * 1024 =
    // 2048 go straight, and 28 stay buffered. The remainder is always smaller than the buffer,
    // which HandOver has just emptied.
    const std::size_t whole = (count - done) / size * size;
    if (!HandOver(s + done, whole))
        return 0;
    done += whole;
    std::copy(s + done, s + count, pptr());
    pbump(static_cast<int>(count - done));
    return n;
}

std::streamsize CSeqSegmentStreambuff::xsgetn(char* s, std::streamsize n)
{
    if (n <= 0)
        return 0;
    // What the buffer holds first.
    const auto held = std::min<std::streamsize>(n, egptr() - gptr());
    std::copy(gptr(), gptr() + held, s);
    gbump(static_cast<int>(held));
    std::streamsize done = held;
    // Whole buffers' worth straight into the caller's memory.
    while (m_pReader != nullptr && !m_bFailed && n - done >= std::streamsize(m_Buffer.size()) &&
           m_pReader->GetRemaining() > 0) {
        std::size_t got = 0;
        m_pReader->ReadBlock(s + done, static_cast<std::size_t>(n - done), &got);
        // Data remained, so a read that brings nothing counts as a failure; otherwise the loop
        // could repeat forever.
        if (!m_pReader->IsOK() || got == 0) {
            m_bFailed = true;
            break;
        }
        // The loop runs only once the held bytes are used up, so the get area is empty and seekoff
        // still subtracts the right amount.
        m_nFetched += got;
        done += static_cast<std::streamsize>(got);
    }
    // The rest through the buffer.
    if (done < n && !m_bFailed)
        done += std::streambuf::xsgetn(s + done, n - done);
    return done;
}

CSeqSegmentStreambuff::int_type CSeqSegmentStreambuff::overflow(int_type ch)
{
    if (m_pWriter == nullptr || !HandOver())
        return traits_type::eof();
    // HandOver left the buffer empty, so there is room for the character. An eof argument only
    // flushes, and not_eof then turns it into a success value.
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int CSeqSegmentStreambuff::sync()
{
    if (m_pWriter == nullptr)
        return 0;
    return HandOver() ? 0 : -1;
}

bool CSeqSegmentStreambuff::Refill()
{
    if (m_pReader == nullptr || m_bFailed || m_pReader->GetRemaining() <= 0)
        return false;
    // The whole buffer, or the rest of the data, with one read.
    std::size_t filled = 0;
    m_pReader->ReadBlock(m_Buffer.data(), m_Buffer.size(), &filled);
    if (!m_pReader->IsOK() || filled == 0) {
        m_bFailed = true;
        return false;
    }
    m_nFetched += filled;
    setg(m_Buffer.data(), m_Buffer.data(), m_Buffer.data() + filled);
    return true;
}

CSeqSegmentStreambuff::int_type CSeqSegmentStreambuff::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!Refill())
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

CSeqSegmentStreambuff::pos_type CSeqSegmentStreambuff::seekoff(off_type, std::ios_base::seekdir,
                                                                std::ios_base::openmode)
{
    if (m_pWriter != nullptr)
        return pos_type(off_type(m_nHandedOver + static_cast<std::uint64_t>(pptr() - pbase())));
    // Bytes fetched but not yet taken do not count: 1024 fetched with 1000 unread gives position
    // 24.
    return pos_type(off_type(m_nFetched - static_cast<std::uint64_t>(egptr() - gptr())));
}

CSeqSegmentStreambuff::pos_type CSeqSegmentStreambuff::seekpos(pos_type, std::ios_base::openmode)
{
    return pos_type(off_type(0));
}
