#pragma once
// CSeqSegmentStreambuff: a standard byte stream buffer over one write
// segment or one read segment, so that a segment can be written or read as
// an ordinary stream.
//
// Write mode: characters collect in the buffer; when it is full, or the
// stream is synchronised, the buffered bytes go to the segment's Write; a
// failed Write makes the stream fail. Destroying the buffer hands over what
// is left.
// Read mode: an empty buffer is refilled with one partial read of up to the
// buffer's size, straight from the file into the buffer (the buffer is the
// block read ahead: each fill costs a reader without the write hold one
// check against other programs' commits, and each byte one copy on its way
// to the caller); the end of the data, or a failed read, ends the stream.
// The buffer is filled once at construction. A request of at least the
// buffer's size takes what the buffer holds and reads the rest straight into
// the caller's memory.
// Seeking moves nothing: a relative seek reports the position in the
// segment's data (in write mode the bytes written so far, handed over or
// buffered; in read mode the bytes the reader has taken); a positioned seek
// reports 0.
//
// The buffer holds at least 1024 bytes (the requested size when larger) and
// at most 16 full transfers; by default four full transfers (about 256 KiB),
// so that a segment streams at the speed of its file. A full buffer moves in
// transfers of 65,535 bytes, the most one segment transfer moves. The
// segment must outlive the buffer.
#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <vector>

class CReadSegment;
class CWriteSegment;

class CSeqSegmentStreambuff : public std::streambuf {
public:
    static constexpr std::size_t kMinBuffer = 1024;
    static constexpr std::size_t kTransfer = 65535;
    static constexpr std::size_t kDefaultBuffer = 4 * kTransfer;
    static constexpr std::size_t kMaxBuffer = 16 * kTransfer;

    explicit CSeqSegmentStreambuff(CWriteSegment& segment, std::size_t bufferSize = kDefaultBuffer);
    explicit CSeqSegmentStreambuff(CReadSegment& segment, std::size_t bufferSize = kDefaultBuffer);
    CSeqSegmentStreambuff(const CSeqSegmentStreambuff&) = delete;
    CSeqSegmentStreambuff& operator=(const CSeqSegmentStreambuff&) = delete;
    ~CSeqSegmentStreambuff() override;

    std::size_t GetBufferSize() const { return m_Buffer.size(); }

protected:
    int_type overflow(int_type ch) override;
    int sync() override;
    int_type underflow() override;
    // Large transfers skip the buffer: what is buffered goes first, then the
    // caller's bytes move straight to or from the segment.
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    std::streamsize xsgetn(char* s, std::streamsize n) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    static std::size_t ClampSize(std::size_t size);
    // Hands the buffered bytes to the write segment; false when it failed.
    bool HandOver();
    // Hands `count` bytes at `data` to the write segment in transfers; false
    // when it failed.
    bool HandOver(const char* data, std::size_t count);
    // Refills the read buffer; false at the end or after a failure.
    bool Refill();

    CWriteSegment* m_pWriter = nullptr;
    CReadSegment* m_pReader = nullptr;
    std::vector<char> m_Buffer;
    std::uint64_t m_nHandedOver = 0;   // write mode: bytes given to the segment
    std::uint64_t m_nFetched = 0;      // read mode: bytes taken from the segment
    bool m_bFailed = false;
};
