// The compiled degas-unit script: record layouts and the capacity rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bytes.h"
#include "degas/unit/ScrScriptDGX.h"

using namespace degastest;

namespace {

// Takes the bytes up to GetLength(), so comparing the string checks both the contents and the
// length of the script. Each byte becomes two hex digits.
std::string ScriptHex(const CScrScriptDGX& s) { return Hex(s.GetBuffer(), s.GetLength()); }

// Builds the expected hex for a run of 32-bit integers. Each word is laid down low byte first, so
// Words({1}) gives "01000000". Floats, doubles and 16-bit pairs can't go through here; the tests
// splice them in as literal hex.
std::string Words(std::initializer_list<std::int32_t> words)
{
    std::vector<unsigned char> b(4 * words.size());
    std::size_t at = 0;
    for (std::int32_t w : words) {
        SetI32(b.data(), at, w);
        at += 4;
    }
    return Hex(b);
}

} // namespace

TEST(ScrScriptDGX, AWaitOfOneAndAHalfMinutesIsSixteenBytes)
{
    CScrScriptDGX s(1024);
    // 1.5 * 60000 is 90000 ms, or 0x15F90, which stands in the script as 90 5f 01 00. Before it
    // come the opcode 0 and the payload size 8; the last zero word fills the payload up to eight
    // bytes.
    s.Wait(static_cast<std::int32_t>(1.5 * 60000));
    EXPECT_EQ(ScriptHex(s), "00000000" "08000000" "905f0100" "00000000");
}

TEST(ScrScriptDGX, ARecordMustEndStrictlyBelowTheCapacity)
{
    // One header-only record takes 8 bytes. The first ends at 8, which is below 16; the second
    // would end exactly at 16 and is refused.
    CScrScriptDGX s(16);
    s.CalibrateZero();
    EXPECT_EQ(ScriptHex(s), "0e000000" "00000000");
    EXPECT_FALSE(s.IsOverflowed());
    s.CalibrateZero();   // would end at 16
    EXPECT_TRUE(s.IsOverflowed());
    // The refused record leaves no partial bytes behind: the length stays where the last accepted
    // record ended.
    EXPECT_EQ(s.GetLength(), 8u);

    CScrScriptDGX t(16);
    t.Wait(1000);   // 16 bytes
    EXPECT_TRUE(t.IsOverflowed());
    EXPECT_EQ(t.GetLength(), 0u);
    // 17 is the smallest capacity that takes a 16-byte wait, since 16 < 17 holds while 16 < 16
    // above does not.
    CScrScriptDGX u(17);
    u.Wait(1000);
    EXPECT_FALSE(u.IsOverflowed());
    EXPECT_EQ(u.GetLength(), 16u);
}

TEST(ScrScriptDGX, EveryOpcodeWritesItsPayloadAndZeroPadding)
{
    struct SCase {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*build)(CScrScriptDGX&);
        std::string bytes;
    };
    // Each expected record starts with the opcode and the payload size, which leaves out these
    // first 8 bytes. For the servo, {7, 8} is followed by 2.0f (0x40000000, low byte first) and
    // the flag 1. Acknowledgements have a fixed payload of ten words: the ports, then 6 for the
    // first flag and 7 for the second, then 8, then zeros. In the repeat record 20 and 1 share one
    // word as 16-bit halves, and the final 0 pads five words to six.
    const std::vector<SCase> cases = {
        {"wait operator", [](CScrScriptDGX& s) { s.WaitOperator(3); }, Words({1, 8, 0, 3})},
        // 1.0e-3 as a double: 0x3F50624DD2F1A9FC.
        {"wait pressure", [](CScrScriptDGX& s) { s.WaitPressure(1.0e-3, 5000, true, 1, 2); },
         Words({2, 24}) + "fca9f1d24d62503f" + Words({5000, 1, 1, 2})},
        {"wait pressure slope", [](CScrScriptDGX& s) { s.WaitPressureSlope(0.5f, 0, false, 1); },
         Words({3, 16}) + "0000003f" + Words({0, 0, 1})},
        {"wait temperature", [](CScrScriptDGX& s) { s.WaitTemperature(2.0f, 60000, true, 4); },
         Words({4, 16}) + "00000040" + Words({60000, 1, 4})},
        {"wait temperature slope", [](CScrScriptDGX& s) { s.WaitTemperatureSlope(1.0f, 0, false, 0); },
         Words({5, 16}) + "0000803f" + Words({0, 0, 0})},
        {"servo", [](CScrScriptDGX& s) { s.SetServo(2.0f, true); }, Words({7, 8}) + "00000040" + Words({1})},
        {"ramp servo", [](CScrScriptDGX& s) { s.RampServo(2.0f, 1.0f, 120000, true); },
         Words({8, 16}) + "00000040" "0000803f" + Words({120000, 1})},
        {"heater", [](CScrScriptDGX& s) { s.SetHeater(2.0f, 1.0f, true, 5); },
         Words({9, 16}) + "00000040" "0000803f" + Words({1, 5})},
        {"opcode 12", [](CScrScriptDGX& s) { s.Opcode12({1, 2, 3, 4}); }, Words({12, 16, 1, 2, 3, 4})},
        {"outgas", [](CScrScriptDGX& s) { s.MeasureOutgas(true, false, 30000, 2); }, Words({13, 16, 1, 0, 30000, 2})},
        {"servo calibration", [](CScrScriptDGX& s) { s.CalibrateServo(); }, Words({15, 0})},
        {"acknowledge start for ports 0 and 3", [](CScrScriptDGX& s) { s.AcknowledgePortRequests(true, false, {0, 3}); },
         Words({11, 40, 0, 3, 6, 8, 0, 0, 0, 0, 0, 0})},
        {"acknowledge both for port 5", [](CScrScriptDGX& s) { s.AcknowledgePortRequests(true, true, {5}); },
         Words({11, 40, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0})},
        {"repeat until stable", [](CScrScriptDGX& s) { s.RepeatUntilStable(20, 1, {0.5f, 60, 3}); },
         Words({32757, 24}) + "1400" "0100" + Words({0}) + "0000003f" + Words({60, 3, 0})},
    };
    for (const SCase& c : cases) {
        // A new script for each case puts the record at offset 0 and keeps an overflow in one case
        // from touching the next.
        CScrScriptDGX s(1024);
        c.build(s);
        EXPECT_EQ(ScriptHex(s), c.bytes) << c.name;
        // Whole multiples of eight are why a payload with an odd number of words gets a trailing
        // zero word.
        EXPECT_EQ(s.GetLength() % 8, 0u) << c.name;
    }
}

TEST(ScrScriptDGX, SetValvesEndsShortListsWith255)
{
    CScrScriptDGX s(1024);
    SValveListsDGX lists;
    // The open and pulse lists stay empty, so the test also shows that an empty list still gets
    // its end mark.
    lists.close = {4};
    s.SetValves(lists);
    // 8 header bytes plus three lists of ten words: 8 + 3 * 40 = 128. The lists therefore start at
    // 8, 48 and 88.
    ASSERT_EQ(s.GetLength(), 128u);
    const unsigned char* p = s.GetBuffer();
    EXPECT_EQ(I32(p, 0), 6);
    EXPECT_EQ(I32(p, 4), 120);
    EXPECT_EQ(I32(p, 8), 255);        // open {255}
    EXPECT_EQ(I32(p, 48), 4);         // close {4, 255}
    EXPECT_EQ(I32(p, 52), 255);
    EXPECT_EQ(I32(p, 88), 255);       // pulse {255}
    // These are the first and last words behind the end mark in each list: 12 to 44 for open, 56
    // to 84 for close, 92 to 124 for pulse. They must be zero and not left-over memory.
    for (std::size_t at : {12u, 44u, 56u, 84u, 92u, 124u})
        EXPECT_EQ(I32(p, at), 0) << at;

    // A full list of ten has no end mark; more are cut off.
    CScrScriptDGX t(1024);
    SValveListsDGX full;
    // Eleven entries: the tenth is 0 and the eleventh is 1, so the two checks below can tell a
    // kept entry from a spilled one.
    full.open = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1};
    t.SetValves(full);
    // Offset 44 is the tenth and last slot of the open list. It holds the entry 0, where a 255
    // would mean that the end mark had displaced it.
    EXPECT_EQ(I32(t.GetBuffer(), 8 + 36), 0);
    // Offset 48 is the first slot of the close list; an eleventh open entry written past its list
    // would show here as 1.
    EXPECT_EQ(I32(t.GetBuffer(), 8 + 40), 255);   // the close list's end mark
}

TEST(ScrScriptDGX, SetTemperaturesFillsSixPortEntriesAndTheStepFlag)
{
    CScrScriptDGX s(1024);
    // The braces zero the entries, so just port 2 carries settings.
    std::array<SPortTemperatureDGX, 6> ports{};
    ports[2] = {150.0f, 10.0f, true, true};
    s.SetTemperatures(ports, true);
    // The payload is six entries of 16 bytes, the step flag and one padding word: 96 + 4 + 4 =
    // 104.
    ASSERT_EQ(s.GetLength(), 8u + 104u);
    // Offsets below count from the payload, behind the 8-byte header. Port 2 starts at 2 * 16 =
    // 32, with its two floats first and its two flags after them.
    const unsigned char* p = s.GetBuffer() + 8;
    EXPECT_EQ(F32(p, 32), 150.0f);
    EXPECT_EQ(F32(p, 36), 10.0f);
    EXPECT_EQ(I32(p, 40), 1);
    EXPECT_EQ(I32(p, 44), 1);
    EXPECT_EQ(I32(p, 96), 1);
    EXPECT_EQ(I32(p, 100), 0);
}

TEST(ScrScriptDGX, DetachBufferHandsTheBytesOver)
{
    CScrScriptDGX s(1024);
    s.CalibrateZero();
    // The length has to be read before the buffer is detached, because detaching sets it back to
    // 0.
    const DWORD n = s.GetLength();
    // The caller owns the returned memory from here on; the script keeps neither pointer nor
    // length, as the last two checks show.
    auto bytes = s.DetachBuffer();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(I32(bytes.get(), 0), 14);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetLength(), 0u);
}
