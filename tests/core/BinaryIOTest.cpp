/*
 * Checks the NBinaryIO helpers over in-memory streams: the exact bytes of each written field, the
 * values read back, and what a short stream leaves behind. InStream and OutStream supply the
 * streams, so the tests touch no files. The failure cases agree on one rule: a read that runs out
 * returns false and fails the stream. Numbers are then zero, while ReadBytes keeps the bytes it
 * got.
 */
#include "core/BinaryIO.h"

#include <gtest/gtest.h>

#include <limits>

#include "CoreTestUtil.h"
#include "support/TestSupport.h"

using namespace NBinaryIO;
using coretest::InStream;
using coretest::OutStream;
using coretest::ToString;
using halden::test::HexBytes;

TEST(BinaryIO, WritesLittleEndianFieldByField) {
    auto os = OutStream();
    WriteU8(os, 0xAB);
    WriteI8(os, -2);
    WriteU16(os, 0x1234);
    WriteI16(os, -2);
    WriteU32(os, 0x12345678u);
    WriteI32(os, -1);
    WriteU64(os, 0x0102030405060708ull);
    WriteI64(os, std::numeric_limits<std::int64_t>::min());
    WriteFloat(os, 1.0f);
    WriteDouble(os, 1.0);
    EXPECT_TRUE(WriteZeros(os, 3));
    EXPECT_EQ(HexBytes(os.str()),
              "AB FE 34 12 FE FF 78 56 34 12 FF FF FF FF 08 07 06 05 04 03 02 01 "
              "00 00 00 00 00 00 00 80 00 00 80 3F 00 00 00 00 00 00 F0 3F 00 00 00");
}

TEST(BinaryIO, ReadsWhatWasWritten) {
    auto os = OutStream();
    WriteU16(os, 65535);
    WriteI16(os, -32768);
    WriteU32(os, 0xFFFFFFFFu);
    WriteI32(os, std::numeric_limits<std::int32_t>::min());
    WriteI64(os, -5);
    WriteDouble(os, -2.5e-300);
    WriteFloat(os, 3.25f);
    auto is = InStream(os.str());
    std::uint16_t u16 = 0;
    std::int16_t i16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    double d = 0;
    float f = 0;
    EXPECT_TRUE(ReadU16(is, u16));
    EXPECT_TRUE(ReadI16(is, i16));
    EXPECT_TRUE(ReadU32(is, u32));
    EXPECT_TRUE(ReadI32(is, i32));
    EXPECT_TRUE(ReadI64(is, i64));
    EXPECT_TRUE(ReadDouble(is, d));
    EXPECT_TRUE(ReadFloat(is, f));
    EXPECT_EQ(u16, 65535);
    EXPECT_EQ(i16, -32768);
    EXPECT_EQ(u32, 0xFFFFFFFFu);
    EXPECT_EQ(i32, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(i64, -5);
    EXPECT_EQ(d, -2.5e-300);
    EXPECT_EQ(f, 3.25f);
    // Starts at 7 so that the zero stored by the failing read can be told from an untouched
    // variable.
    std::uint8_t extra = 7;
    EXPECT_FALSE(ReadU8(is, extra));
    EXPECT_EQ(extra, 0);
}

TEST(BinaryIO, ShortReadFailsTheStream) {
    auto is = InStream(ToString({0x01, 0x02, 0x03}));
    std::uint32_t value = 99;
    EXPECT_FALSE(ReadU32(is, value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(is.fail());
}

TEST(BinaryIO, ReadBytesWithHugeCountFailsWithoutAllocatingIt) {
    auto is = InStream(std::string(100, 'x'));
    std::vector<unsigned char> out;
    EXPECT_FALSE(ReadBytes(is, 0xFFFFFFFFull, out));
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(out.size(), 100u);
    // The memory taken follows the 100 bytes present, not the 4 GiB asked for; two chunks leave
    // room for the container's growth.
    EXPECT_LE(out.capacity(), 2 * kReadChunkSize);

    auto is2 = InStream(std::string(10, 'y'));
    std::string text;
    EXPECT_FALSE(ReadBytes(is2, 0xFFFFFFFFFFFFull, text));
    EXPECT_EQ(text, std::string(10, 'y'));
    EXPECT_LE(text.capacity(), 2 * kReadChunkSize);
}

TEST(BinaryIO, ReadBytesAcrossChunks) {
    // Three full chunks and 17 bytes more, so the read crosses chunk borders and ends in a partial
    // chunk.
    std::string data(3 * kReadChunkSize + 17, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 7);
    }
    auto is = InStream(data + "tail");
    std::string out;
    ASSERT_TRUE(ReadBytes(is, data.size(), out));
    EXPECT_EQ(out, data);
    // Skips "ta". The peek then sees 'i' without consuming it, so "il" remains and a skip of 3
    // must fail.
    EXPECT_TRUE(SkipBytes(is, 2));
    std::uint8_t c = 0;
    EXPECT_TRUE(PeekU8(is, c));
    EXPECT_EQ(c, 'i');
    EXPECT_FALSE(SkipBytes(is, 3));
}

TEST(BinaryIO, RemainingBytesAndBoundedReserve) {
    auto is = InStream("abcdef");
    std::uint8_t c = 0;
    ReadU8(is, c);
    EXPECT_EQ(RemainingBytes(is), 5);
    ReadU8(is, c);
    EXPECT_EQ(c, 'b');   // the position is kept
    EXPECT_EQ(BoundedReserve(10, 8), 10u);
    // A huge count is cut to the elements that fit in one chunk; an element size of 0 gives the
    // count back.
    EXPECT_EQ(BoundedReserve(0xFFFFFFFFull, 8), kReadChunkSize / 8);
    EXPECT_EQ(BoundedReserve(5, 0), 5u);
    EXPECT_EQ(BoundedReserve(3, 1u << 20), 1u);
}

TEST(BinaryIO, ReadIntoFixedField) {
    auto is = InStream("0123456789");
    char field[4] = {};
    EXPECT_TRUE(ReadInto(is, field, 4));
    EXPECT_EQ(std::string(field, 4), "0123");
    char big[8] = {};
    // Only 6 of the 10 bytes are left, fewer than the 8 asked for.
    EXPECT_FALSE(ReadInto(is, big, 8));
    EXPECT_TRUE(is.fail());
}
