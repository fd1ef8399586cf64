/*
 * Moves integers, floating-point values and raw bytes between streams and memory in little-endian
 * order, whatever the machine's own order is. Signed and floating values become the unsigned type
 * of the same width and pass through one writer and one reader template. Reads of variable length
 * first ask whether the stream holds enough and then fetch everything in one step; otherwise they
 * grow the output in bounded pieces. The only state that lasts from one call to the next is the
 * stream's own position and flags.
 */
#include "core/BinaryIO.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace NBinaryIO {

namespace {

// Byte i is the value shifted right by 8 * i and cut to 8 bits, so the 16-bit value 0x1234 goes
// out as 34 12.
template <typename U>
bool WriteUnsigned(std::ostream& os, U value) {
    std::array<char, sizeof(U)> bytes{};
    for (std::size_t i = 0; i < sizeof(U); ++i) {
        bytes[i] = static_cast<char>(static_cast<unsigned char>(value >> (8 * i)));
    }
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return os.good();
}

template <typename U>
bool ReadUnsigned(std::istream& is, U& value) {
    // Cleared before the read, so that a short read leaves 0 and not a value made of half its
    // bytes.
    value = 0;
    std::array<char, sizeof(U)> bytes{};
    is.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // gcount is also 0 when the stream had already failed before the call, so one test covers both
    // cases.
    if (is.gcount() != static_cast<std::streamsize>(bytes.size())) {
        is.setstate(std::ios::failbit);
        return false;
    }
    U result = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) {
        // The cast to unsigned char must come first: where char is signed, a byte such as 0x80
        // would widen to a negative number and fill the higher bits with ones.
        result |= static_cast<U>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    value = result;
    return true;
}

// Reads `count` bytes through `append`, one bounded chunk at a time.
template <typename Append>
bool ReadChunked(std::istream& is, std::uint64_t count, Append append) {
    std::array<char, 4096> chunk{};
    std::uint64_t left = count;
    while (left > 0) {
        // The minimum is taken in 64 bits, before narrowing, so a large count cannot lose its
        // upper bits. A count of 10000 is read as 4096, 4096 and 1808 bytes.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        is.read(chunk.data(), static_cast<std::streamsize>(want));
        const std::size_t got = static_cast<std::size_t>(is.gcount());
        // Handed over before the length test, so that the bytes of a last, incomplete chunk still
        // reach the caller.
        append(chunk.data(), got);
        if (got != want) {
            is.setstate(std::ios::failbit);
            return false;
        }
        left -= got;
    }
    return true;
}

// When the stream says that all `count` bytes are there (a record read into
// memory, a file long enough), they are read into place at once; false when
// it cannot tell, and nothing is read then.
template <typename Container>
bool ReadHeldBytes(std::istream& is, std::uint64_t count, Container& out) {
    std::streambuf* buffer = is.rdbuf();
    if (buffer == nullptr || !is.good() || count == 0) {
        return false;
    }
    const std::streamsize held = buffer->in_avail();
    // in_avail may answer 0 or -1 when it knows of no bytes. The sign is tested before the cast,
    // because -1 as an unsigned number would look like a huge supply.
    if (held <= 0 || static_cast<std::uint64_t>(held) < count) {
        return false;
    }
    out.resize(static_cast<std::size_t>(count));
    is.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(count));
    // Cuts the container to what really arrived, in case the read delivers less than in_avail
    // announced.
    out.resize(static_cast<std::size_t>(is.gcount()));
    if (out.size() != count) {
        is.setstate(std::ios::failbit);
    }
    // True means only that the read was done here, even if it came up short; callers compare the
    // size with the count to learn whether it succeeded.
    return true;
}

template <typename Container>
bool ReadBytesInto(std::istream& is, std::uint64_t count, Container& out) {
    out.clear();
    if (ReadHeldBytes(is, count, out)) {
        return out.size() == count;
    }
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, kReadChunkSize)));
    return ReadChunked(is, count, [&out](const char* data, std::size_t n) {
        // Capacity grows with the data that actually arrived.
        out.insert(out.end(), reinterpret_cast<const unsigned char*>(data),
                   reinterpret_cast<const unsigned char*>(data) + n);
    });
}

} // namespace

bool WriteU8(std::ostream& os, std::uint8_t value) { return WriteUnsigned(os, value); }
// The cast keeps the two's complement bits: -2 is written as the byte FE, and the wider signed
// writers work the same way.
bool WriteI8(std::ostream& os, std::int8_t value) { return WriteUnsigned(os, static_cast<std::uint8_t>(value)); }
bool WriteU16(std::ostream& os, std::uint16_t value) { return WriteUnsigned(os, value); }
bool WriteI16(std::ostream& os, std::int16_t value) { return WriteUnsigned(os, static_cast<std::uint16_t>(value)); }
bool WriteU32(std::ostream& os, std::uint32_t value) { return WriteUnsigned(os, value); }
bool WriteI32(std::ostream& os, std::int32_t value) { return WriteUnsigned(os, static_cast<std::uint32_t>(value)); }
bool WriteU64(std::ostream& os, std::uint64_t value) { return WriteUnsigned(os, value); }
bool WriteI64(std::ostream& os, std::int64_t value) { return WriteUnsigned(os, static_cast<std::uint64_t>(value)); }
// bit_cast passes on the bit pattern without converting the number: 1.0f is 0x3F800000 and is
// written as 00 00 80 3F.
bool WriteFloat(std::ostream& os, float value) { return WriteUnsigned(os, std::bit_cast<std::uint32_t>(value)); }
bool WriteDouble(std::ostream& os, double value) { return WriteUnsigned(os, std::bit_cast<std::uint64_t>(value)); }

bool WriteBytes(std::ostream& os, const void* data, std::size_t count) {
    // Tested before the pointer, because an empty container may well hand over a null one.
    if (count == 0) {
        return os.good();
    }
    if (data == nullptr) {
        os.setstate(std::ios::failbit);
        return false;
    }
    os.write(static_cast<const char*>(data), static_cast<std::streamsize>(count));
    return os.good();
}

bool WriteDoubles(std::ostream& os, const double* values, std::size_t count) {
    if (count == 0) {
        return os.good();
    }
    if (values == nullptr) {
        os.setstate(std::ios::failbit);
        return false;
    }
    if constexpr (std::endian::native == std::endian::little) {
        return WriteBytes(os, values, count * sizeof(double));
    } else {
        std::array<char, 4096> buffer{};
        std::size_t used = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t u = std::bit_cast<std::uint64_t>(values[i]);
            for (std::size_t b = 0; b < 8; ++b) {
                buffer[used++] = static_cast<char>(static_cast<unsigned char>(u >> (8 * b)));
            }
            // The buffer size is a multiple of 8, so it fills exactly after 512 values and no
            // value straddles two writes. The second condition flushes the rest: 600 values go out
            // as 4096 and 704 bytes.
            if (used == buffer.size() || i + 1 == count) {
                os.write(buffer.data(), static_cast<std::streamsize>(used));
                used = 0;
            }
        }
        return os.good();
    }
}

bool WriteZeros(std::ostream& os, std::size_t count) {
    static const std::array<char, 256> zeros{};
    // Stops at the first failed write instead of running through the remaining count.
    while (count > 0 && os.good()) {
        const std::size_t n = std::min(count, zeros.size());
        os.write(zeros.data(), static_cast<std::streamsize>(n));
        count -= n;
    }
    return os.good();
}

bool ReadU8(std::istream& is, std::uint8_t& value) { return ReadUnsigned(is, value); }
bool ReadI8(std::istream& is, std::int8_t& value) {
    std::uint8_t u = 0;
    const bool ok = ReadUnsigned(is, u);
    // After a failed read u is 0, and so is the result; otherwise the bits are taken as they are,
    // FE giving -2.
    value = static_cast<std::int8_t>(u);
    return ok;
}
bool ReadU16(std::istream& is, std::uint16_t& value) { return ReadUnsigned(is, value); }
bool ReadI16(std::istream& is, std::int16_t& value) {
    std::uint16_t u = 0;
    const bool ok = ReadUnsigned(is, u);
    value = static_cast<std::int16_t>(u);
    return ok;
}
bool ReadU32(std::istream& is, std::uint32_t& value) { return ReadUnsigned(is, value); }
bool ReadI32(std::istream& is, std::int32_t& value) {
    std::uint32_t u = 0;
    const bool ok = ReadUnsigned(is, u);
    value = static_cast<std::int32_t>(u);
    return ok;
}
bool ReadU64(std::istream& is, std::uint64_t& value) { return ReadUnsigned(is, value); }
bool ReadI64(std::istream& is, std::int64_t& value) {
    std::uint64_t u = 0;
    const bool ok = ReadUnsigned(is, u);
    value = static_cast<std::int64_t>(u);
    return ok;
}
bool ReadFloat(std::istream& is, float& value) {
    std::uint32_t u = 0;
    const bool ok = ReadUnsigned(is, u);
    value = std::bit_cast<float>(u);
    return ok;
}
bool ReadDouble(std::istream& is, double& value) {
    std::uint64_t u = 0;
    const bool ok = ReadUnsigned(is, u);
    value = std::bit_cast<double>(u);
    return ok;
}

bool ReadBytes(std::istream& is, std::uint64_t count, std::vector<unsigned char>& out) {
    return ReadBytesInto(is, count, out);
}

bool ReadBytes(std::istream& is, std::uint64_t count, std::string& out) {
    out.clear();
    if (ReadHeldBytes(is, count, out)) {
        return out.size() == count;
    }
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, kReadChunkSize)));
    return ReadChunked(is, count, [&out](const char* data, std::size_t n) { out.append(data, n); });
}

bool ReadInto(std::istream& is, void* buffer, std::size_t count) {
    // No buffer is needed for an empty read, and a stream that has only reached its end still
    // counts as successful.
    if (count == 0) {
        return !is.fail();
    }
    if (buffer == nullptr) {
        is.setstate(std::ios::failbit);
        return false;
    }
    is.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(is.gcount()) != count) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

bool ReadDoublesInto(std::istream& is, double* values, std::size_t count) {
    if (!ReadInto(is, values, count * sizeof(double))) {
        return false;
    }
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = 0; i < count; ++i) {
            unsigned char bytes[8];
            // The bytes are copied out first because the decoded value is stored over the same
            // memory.
            std::memcpy(bytes, values + i, 8);
            std::uint64_t u = 0;
            for (std::size_t b = 0; b < 8; ++b) {
                u |= static_cast<std::uint64_t>(bytes[b]) << (8 * b);
            }
            values[i] = std::bit_cast<double>(u);
        }
    }
    return true;
}

bool ReadDoubles(std::istream& is, std::uint64_t count, std::vector<double>& out) {
    out.clear();
    // Keeps the byte count below from wrapping. With a 64-bit size_t, a count of 2^61 times 8
    // would become 0, and HasBytes would then accept it on any good stream.
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(double)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    const std::size_t n = static_cast<std::size_t>(count);
    if (HasBytes(is, count * sizeof(double))) {
        out.resize(n);
        return ReadDoublesInto(is, out.data(), n);
    }
    // 65536 / 8 gives 8192 values a step, so 20000 values arrive as 8192, 8192 and 3616.
    const std::size_t step = kReadChunkSize / sizeof(double);
    while (out.size() < n) {
        const std::size_t have = out.size();
        const std::size_t want = std::min(step, n - have);
        out.resize(have + want);
        if (!ReadDoublesInto(is, out.data() + have, want)) {
            // gcount still belongs to the read that failed. The division drops a partial value: 20
            // bytes leave room for 2 doubles.
            out.resize(have + static_cast<std::size_t>(std::max<std::streamsize>(is.gcount(), 0)) / sizeof(double));
            return false;
        }
    }
    return true;
}

bool HasBytes(std::istream& is, std::uint64_t count) {
    if (count == 0) {
        return is.good();
    }
    std::streambuf* buffer = is.rdbuf();
    if (buffer == nullptr || !is.good()) {
        return false;
    }
    const std::streamsize held = buffer->in_avail();
    // The buffer is asked first because this moves nothing; only when it holds too little is the
    // stream sought to its end and back.
    if (held > 0 && static_cast<std::uint64_t>(held) >= count) {
        return true;
    }
    const std::int64_t remaining = RemainingBytes(is);
    // An unknown length (-1) gives false, so false does not prove that the bytes are missing.
    return remaining >= 0 && static_cast<std::uint64_t>(remaining) >= count;
}

bool SkipBytes(std::istream& is, std::uint64_t count) {
    // Reading rather than seeking notices when the data runs out, since a file stream can be
    // positioned past its end without an error.
    return ReadChunked(is, count, [](const char*, std::size_t) {});
}

bool PeekU8(std::istream& is, std::uint8_t& value) {
    value = 0;
    const auto c = is.peek();
    // peek returns a byte as 0 to 255, so 0xFF stays distinct from the end marker. At the end it
    // sets only eofbit, hence the failbit set by hand.
    if (c == std::char_traits<char>::eof()) {
        is.setstate(std::ios::failbit);
        return false;
    }
    value = static_cast<std::uint8_t>(c);
    return true;
}

std::int64_t RemainingBytes(std::istream& is) {
    if (is.fail()) {
        return -1;
    }
    // Answered before tellg, which fails on a stream whose eofbit is set.
    if (is.eof()) {
        return 0;
    }
    const auto state = is.rdstate();
    const std::streampos here = is.tellg();
    if (here == std::streampos(-1)) {
        is.clear(state);
        return -1;
    }
    is.seekg(0, std::ios::end);
    const std::streampos end = is.tellg();
    // The saved flags must be put back before the seek to the old position, because seekg does
    // nothing on a stream that the probe left failed.
    is.clear(state);
    is.seekg(here);
    if (end == std::streampos(-1) || end < here) {
        return -1;
    }
    return static_cast<std::int64_t>(end - here);
}

std::size_t BoundedReserve(std::uint64_t count, std::size_t elementSize) {
    // Size 0 counts as 1 to avoid a division by zero. An element larger than a chunk still gets a
    // limit of 1, while a million elements of 24 bytes are held to 65536 / 24 = 2730.
    const std::size_t size = elementSize == 0 ? 1 : elementSize;
    const std::uint64_t limit = std::max<std::uint64_t>(1, kReadChunkSize / size);
    return static_cast<std::size_t>(std::min(count, limit));
}

} // namespace NBinaryIO
