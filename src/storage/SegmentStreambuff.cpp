#include "storage/SegmentStreambuff.h"

#include <algorithm>

#include "storage/Segment.h"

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
    setg(m_Buffer.data(), m_Buffer.data(), m_Buffer.data());
    Refill();
}

CSeqSegmentStreambuff::~CSeqSegmentStreambuff()
{
    if (m_pWriter != nullptr)
        HandOver();
}

bool CSeqSegmentStreambuff::HandOver()
{
    const std::ptrdiff_t pending = pptr() - pbase();
    if (pending <= 0)
        return !m_bFailed;
    for (std::ptrdiff_t done = 0; done < pending && !m_bFailed;) {
        const auto n = static_cast<WORD>(std::min<std::ptrdiff_t>(pending - done, std::ptrdiff_t(kTransfer)));
        const ResultCode status = m_pWriter->Write(pbase() + done, n);
        if (status.IsOK() || m_pWriter->GetErrorCode() == CSeqFileSegment::SEG_TOO_LONG) {
            // The bytes past the size limit are written all the same.
            m_nHandedOver += n;
        }
        if (!status.IsOK())
            m_bFailed = true;
        done += n;
    }
    setp(m_Buffer.data(), m_Buffer.data() + m_Buffer.size());
    return !m_bFailed;
}

CSeqSegmentStreambuff::int_type CSeqSegmentStreambuff::overflow(int_type ch)
{
    if (m_pWriter == nullptr || !HandOver())
        return traits_type::eof();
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
    return pos_type(off_type(m_nFetched - static_cast<std::uint64_t>(egptr() - gptr())));
}

CSeqSegmentStreambuff::pos_type CSeqSegmentStreambuff::seekpos(pos_type, std::ios_base::openmode)
{
    return pos_type(off_type(0));
}
