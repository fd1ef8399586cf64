#pragma once
// Reading helpers of the native report file ("*.REP"). Every count read from
// the file is checked against the bytes left before it is used, so that a
// damaged count never drives a long loop or a large allocation.
#include <cstdint>
#include <iosfwd>
#include <ostream>
#include <streambuf>
#include <string>

#include "core/Str.h"

namespace NReportStream {

// The smallest stored string record: E0, u16 form, u32 count 0.
inline constexpr std::int64_t kMinStrBytes = 7;

// True when `count` records of at least `minBytes` each can still follow in
// the stream: the count is not negative and the bytes left hold them (a
// stream that cannot tell its size only refuses negative counts). A refused
// count fails the stream.
bool CountFits(std::istream& is, std::int32_t count, std::int64_t minBytes);

bool WriteStr(std::ostream& os, const CStr& text);

// An output stream that appends to a string in amortised constant time
// (a string stream copies its whole buffer on many large writes).
class CStringSink : private std::streambuf, public std::ostream {
public:
    CStringSink() : std::ostream(this) {}
    const std::string& Bytes() const { return m_bytes; }
    std::string Take() { return std::move(m_bytes); }

private:
    using Traits = std::streambuf::traits_type;
    std::streambuf::int_type overflow(std::streambuf::int_type ch) override
    {
        if (!Traits::eq_int_type(ch, Traits::eof()))
            m_bytes.push_back(Traits::to_char_type(ch));
        return Traits::not_eof(ch);
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        m_bytes.append(data, static_cast<std::size_t>(count));
        return count;
    }
    std::string m_bytes;
};
bool ReadStr(std::istream& is, CStr& text);

} // namespace NReportStream
