#pragma once
// Little-endian field-by-field transfer of numbers and bytes on binary
// streams. Every stored record of the program is written and read through
// these helpers, never by copying a structure's memory.
//
// Writers return whether the stream is still good afterwards.
// Readers return true when the whole value was read; on a short read they
// leave the stream failed (failbit set) and the output value is 0.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace NBinaryIO {

// Size of the chunks in which ReadBytes grows its buffer: a bogus length on
// a short stream fails when the data runs out, long before a large
// allocation could happen.
inline constexpr std::size_t kReadChunkSize = 64 * 1024;

// ---- whole records in memory ------------------------------------------
// Fixed-size files (the font and curve defaults) are built and checked as
// one buffer; these append and take little-endian numbers there. The
// getters expect the caller to have checked the buffer's length.
inline void AppendU16(std::string& s, std::uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

inline void AppendU32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline std::uint16_t GetU16(std::string_view s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

inline std::uint32_t GetU32(std::string_view s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// ---- writing ----------------------------------------------------------
bool WriteU8(std::ostream& os, std::uint8_t value);
bool WriteI8(std::ostream& os, std::int8_t value);
bool WriteU16(std::ostream& os, std::uint16_t value);
bool WriteI16(std::ostream& os, std::int16_t value);
bool WriteU32(std::ostream& os, std::uint32_t value);
bool WriteI32(std::ostream& os, std::int32_t value);
bool WriteU64(std::ostream& os, std::uint64_t value);
bool WriteI64(std::ostream& os, std::int64_t value);
bool WriteFloat(std::ostream& os, float value);    // IEEE 754 single, 4 bytes
bool WriteDouble(std::ostream& os, double value);  // IEEE 754 double, 8 bytes
// Raw bytes as they stand.
bool WriteBytes(std::ostream& os, const void* data, std::size_t count);
// `count` zero bytes (padding, reserved fields).
bool WriteZeros(std::ostream& os, std::size_t count);

// `count` doubles, each exactly as WriteDouble writes it, in one transfer
// (on a big-endian machine, through a bounded buffer).
bool WriteDoubles(std::ostream& os, const double* values, std::size_t count);

// ---- reading ----------------------------------------------------------
bool ReadU8(std::istream& is, std::uint8_t& value);
bool ReadI8(std::istream& is, std::int8_t& value);
bool ReadU16(std::istream& is, std::uint16_t& value);
bool ReadI16(std::istream& is, std::int16_t& value);
bool ReadU32(std::istream& is, std::uint32_t& value);
bool ReadI32(std::istream& is, std::int32_t& value);
bool ReadU64(std::istream& is, std::uint64_t& value);
bool ReadI64(std::istream& is, std::int64_t& value);
bool ReadFloat(std::istream& is, float& value);
bool ReadDouble(std::istream& is, double& value);

// Reads exactly `count` bytes into `out` (replacing its contents). The buffer
// grows in chunks of kReadChunkSize as data actually arrives, so a damaged
// count (say 0xFFFFFFFF) on a short stream fails cleanly; when the stream
// says that all the bytes are there (in_avail), they arrive with one copy.
// On failure `out` holds the bytes that were read and the stream is failed.
bool ReadBytes(std::istream& is, std::uint64_t count, std::vector<unsigned char>& out);
bool ReadBytes(std::istream& is, std::uint64_t count, std::string& out);
// Reads into a caller's buffer of at least `count` bytes (a fixed-size field).
bool ReadInto(std::istream& is, void* buffer, std::size_t count);
// Reads `count` doubles, each as ReadDouble reads it, into a caller's buffer
// of at least `count` values, in one transfer. On a short read the stream
// is failed and the buffer holds what arrived.
bool ReadDoublesInto(std::istream& is, double* values, std::size_t count);
// Reads `count` doubles into `out` (replacing its contents), the buffer
// growing in chunks of kReadChunkSize as data arrives unless the stream says
// that every byte is there (HasBytes): a damaged count on a short record
// fails when the bytes run out, before any large allocation.
bool ReadDoubles(std::istream& is, std::uint64_t count, std::vector<double>& out);
// Whether the stream says that at least `count` more bytes are there: held
// in its buffer, or before the end of a seekable stream (the position is
// kept).
bool HasBytes(std::istream& is, std::uint64_t count);
// Skips `count` bytes (reading them in chunks; works on unseekable streams).
bool SkipBytes(std::istream& is, std::uint64_t count);

// The next byte without consuming it; false (stream failed) at the end.
bool PeekU8(std::istream& is, std::uint8_t& value);

// How many bytes are left between the read position and the end of a
// seekable stream; -1 when the stream cannot tell. The position is kept.
std::int64_t RemainingBytes(std::istream& is);

// A capacity to reserve for `count` elements of `elementSize` bytes read from
// outside: never more than one read chunk's worth, whatever the count says.
// Readers of tables reserve this much and let the vector grow as rows arrive.
std::size_t BoundedReserve(std::uint64_t count, std::size_t elementSize);

} // namespace NBinaryIO
