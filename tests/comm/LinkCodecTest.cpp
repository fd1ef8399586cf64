// The frame CRC and the predictor compression of the data link.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "comm/CommDataLink.h"
#include "comm/LinkCodec.h"

namespace {

// Checks the link codec's CRC and its predictor compression against fixed byte patterns, an
// independent CRC and random round trips. The two helpers wrap single passes: this one sizes its
// output by CompressBound, then trims it to the length CompressPass returns, and Expand reverses
// it.
std::vector<BYTE> Compress(const std::vector<BYTE>& in)
{
    std::vector<BYTE> out(NLinkCodec::CompressBound(in.size()));
    out.resize(NLinkCodec::CompressPass(in.data(), in.size(), out.data()));
    return out;
}

// A failed pass is recorded without stopping the test, and the bytes counted in n are still
// returned for comparison.
std::vector<BYTE> Expand(const std::vector<BYTE>& in, std::size_t nCapacity = 100000)
{
    std::vector<BYTE> out(nCapacity);
    std::size_t n = 0;
    EXPECT_TRUE(NLinkCodec::ExpandPass(in.data(), in.size(), out.data(), out.size(), n));
    out.resize(n);
    return out;
}

} // namespace

TEST(LinkCodec, Crc16OfTheCheckStringIsXmodems)
{
    const std::string check = "123456789";
    EXPECT_EQ(NLinkCodec::Crc16(0, reinterpret_cast<const BYTE*>(check.data()), check.size()), 0x31C3);
    // Over pieces the CRC continues.
    const WORD first = NLinkCodec::Crc16(0, reinterpret_cast<const BYTE*>(check.data()), 4);
    // The CRC of "1234" is passed as the starting value for "56789", which must equal one run over
    // all nine digits.
    EXPECT_EQ(NLinkCodec::Crc16(first, reinterpret_cast<const BYTE*>(check.data()) + 4, 5), 0x31C3);
    EXPECT_EQ(NLinkCodec::Crc16(0, nullptr, 0), 0);
}

TEST(LinkCodec, ControlWordCrcsMatchABitwiseComputation)
{
    // An independent bit-by-bit CRC-16/XMODEM.
    auto bitwise = [](const std::vector<BYTE>& bytes) {
        // Each byte enters at the top of the 16 bits; a set top bit shifted out triggers the XOR
        // with 0x1021, and the mask drops what overflows into the wider unsigned.
        unsigned crc = 0;
        for (BYTE b : bytes) {
            crc ^= static_cast<unsigned>(b) << 8;
            for (int i = 0; i < 8; ++i)
                crc = (crc & 0x8000) != 0 ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
        }
        return static_cast<WORD>(crc);
    };
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int n : {1, 2, 3, 17, 1029}) {
        std::vector<BYTE> bytes(static_cast<std::size_t>(n));
        for (BYTE& b : bytes)
            b = static_cast<BYTE>(random());
        EXPECT_EQ(NLinkCodec::Crc16(0, bytes.data(), bytes.size()), bitwise(bytes)) << n;
    }
}

TEST(LinkCodec, APassWritesFlagBytesAndUnpredictedBytes)
{
    const std::vector<BYTE> zeros(8, 0);
    // Zero bytes are predicted by the empty table: one flag byte 0xFF.
    EXPECT_EQ(Compress(zeros), std::vector<BYTE>({0xFF}));
    const std::vector<BYTE> nine(9, 0);
    // The ninth byte starts a new flag byte with only bit 0 set: flags fill from the lowest bit,
    // and predicted bytes take no space of their own.
    EXPECT_EQ(Compress(nine), std::vector<BYTE>({0xFF, 0x01}));
    const std::vector<BYTE> one = {0x41};
    // 0x41 is not predicted, so its flag bit stays clear and the byte itself follows.
    EXPECT_EQ(Compress(one), std::vector<BYTE>({0x00, 0x41}));
    EXPECT_TRUE(Compress({}).empty());
}

TEST(LinkCodec, PassesRoundTripRandomAndRepetitiveData)
{
    std::mt19937 random(42);
    for (int trial = 0; trial < 200; ++trial) {
        const std::size_t n = random() % 1100;
        std::vector<BYTE> in(n);
        // Ranges from 1, which makes every byte zero, to 256, which allows any byte value.
        const int alphabet = 1 + static_cast<int>(random() % 256);
        for (BYTE& b : in)
            b = static_cast<BYTE>(random() % static_cast<unsigned>(alphabet));
        if (trial % 3 == 0)
            for (std::size_t i = 0; i < n; ++i)
                in[i] = static_cast<BYTE>("pressure 760.0 mmHg "[i % 20]);
        std::vector<BYTE> packed = Compress(in);
        EXPECT_LE(packed.size(), NLinkCodec::CompressBound(n));
        EXPECT_EQ(Expand(packed), in) << trial;
        // A second pass over the first's result comes back too.
        EXPECT_EQ(Expand(Expand(Compress(packed))), in) << trial;
    }
}

TEST(LinkCodec, ExpansionBeyondTheBufferFails)
{
    // Every flag byte 0xFF yields 8 predicted bytes: 200 of them make 1600.
    const std::vector<BYTE> bomb(200, 0xFF);
    std::vector<BYTE> out(CCommDataLink::kWorkBuffer);
    std::size_t n = 0;
    EXPECT_FALSE(NLinkCodec::ExpandPass(bomb.data(), bomb.size(), out.data(), out.size(), n));
    // 144 flag bytes give 144 * 8 = 1152 bytes, which must fit the work buffer, while the 1600
    // above must not.
    EXPECT_TRUE(NLinkCodec::ExpandPass(bomb.data(), 144, out.data(), out.size(), n));
    EXPECT_EQ(n, 1152u);
}
