// The compiled instrument script: record layouts byte for byte, the
// capacity rule and the masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "instrument/ScrScriptHalden.h"

namespace {

// The pointer pair picks the vector's range constructor. A script with no buffer and length 0
// gives an empty vector.
std::vector<BYTE> Bytes(const CScrScriptBase& script)
{
    return {script.GetBuffer(), script.GetBuffer() + script.GetLength()};
}

// Hex text ("F0 7F 00 00 ..."), spaces ignored.
std::vector<BYTE> Hex(const std::string& text)
{
    // Spaces are dropped before the digits are paired, so the expected texts can be grouped by
    // field. A single digit left at the end would be ignored.
    std::vector<BYTE> bytes;
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits.push_back(c);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

} // namespace

TEST(ScrScript, EmptyStepListIsTheScriptStartAlone)
{
    CScrScriptHalden script(CScrScriptBase::kStepScriptCapacity);
    script.AddScriptStart();
    // Every record opens with two 32-bit numbers, low byte first: its code, here 0x7FF0, and the
    // length of what follows, here 0.
    EXPECT_EQ(Bytes(script), Hex("F07F0000 00000000"));
    EXPECT_FALSE(script.IsOverflowed());
}

TEST(ScrScript, OneCommentIsScriptStartAndStepNumberZero)
{
    CScrScriptHalden script(CScrScriptBase::kStepScriptCapacity);
    script.AddScriptStart();
    script.AddStepNumber(0);
    // The step record has a payload of 8 bytes: the number in 16 bits and zeros up to the full 8.
    // With its header it takes 16, so the script is 8 + 16 = 24 bytes long.
    EXPECT_EQ(Bytes(script), Hex("F07F0000 00000000  FD7F0000 08000000  0000 0000 00000000"));
    EXPECT_EQ(script.GetLength(), 24u);
}

TEST(ScrScript, AnalysisStartForPortsOneAndThree)
{
    CScrScriptHalden script(CScrScriptBase::kAnalysisStartCapacity);
    // Ports are counted from 1, so port 1 gives bit value 1 and port 3 gives 4, together 5.
    const WORD mask = CScrScriptHalden::PortMaskBit(1) | CScrScriptHalden::PortMaskBit(3);
    EXPECT_EQ(mask, 5);
    script.AddStartAnalysis(mask);
    script.AddAnalysisMark();
    script.AddWaitAnalysisEnd(mask);
    // The same mask goes into the start and the wait record, with the mark between them: 16 + 8 +
    // 16 = 40 bytes.
    EXPECT_EQ(Bytes(script), Hex("0E000000 08000000 0500 000000000000"
                                 "F47F0000 00000000"
                                 "0F000000 08000000 0500 000000000000"));
    EXPECT_EQ(script.GetLength(), 40u);
}

TEST(ScrScript, GenericRecordLayouts)
{
    // Values whose bytes show order and sign: 0x0102 is stored as 02 01, and -2 as FE FF.
    const std::int16_t three[] = {0x0102, -2, 7};
    const BYTE cond8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const BYTE block16[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0x0A};
    const BYTE odd3[3] = {0xAA, 0xBB, 0xCC};
    struct SCase {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the shared inputs are
        // passed as arguments and each case uses the ones it needs.
        void (*add)(CScrScriptBase&, const std::int16_t*, const BYTE*, const BYTE*, const BYTE*);
        const char* hex;
    };
    // The length field leaves out the 8-byte header but includes padding. The conditional repeat
    // has 8 fixed bytes and a 16-byte block, hence 0x18. The 3-byte data block is filled with
    // zeros to 8, hence 0x10, and shares its code 0x7FF6 with the do-if start.
    const SCase cases[] = {
        {"step16", [](CScrScriptBase& s, auto, auto, auto, auto) { s.AddStepNumber16(0x1234); },
         "F17F0000 08000000 3412 0000 00000000"},
        {"repeat", [](CScrScriptBase& s, auto, auto, auto, auto) { s.AddRepeatStart(5); },
         "F27F0000 08000000 0500 0000 00000000"},
        {"repeat end", [](CScrScriptBase& s, auto, auto, auto, auto) { s.AddRepeatEnd(); }, "F37F0000 00000000"},
        {"conditional repeat",
         [](CScrScriptBase& s, auto, auto, const BYTE* b, auto) { s.AddConditionalRepeat(3, 1, b, 16); },
         "F57F0000 18000000 0300 0100 00000000 09090909 09090909 09090909 0909090A"},
        {"do-if", [](CScrScriptBase& s, auto, const BYTE* c, auto, auto) { s.AddDoIfStart(c); },
         "F67F0000 10000000 0000 0000 00000000 01020304 05060708"},
        {"data block padded", [](CScrScriptBase& s, auto, auto, auto, const BYTE* o) { s.AddDataRecord(o, 3); },
         "F67F0000 10000000 0000 0000 00000000 AABBCC00 00000000"},
        {"do-if end", [](CScrScriptBase& s, auto, auto, auto, auto) { s.AddDoIfEnd(); }, "F77F0000 00000000"},
        {"set count", [](CScrScriptBase& s, auto, auto, auto, auto) { s.AddRecordSetCount(2); },
         "F87F0000 08000000 0200 0000 00000000"},
        {"set size", [](CScrScriptBase& s, auto, auto, auto, auto) { s.AddRecordSetSize(1, 3); },
         "F97F0000 08000000 0100 0300 00000000"},
        {"record start", [](CScrScriptBase& s, const std::int16_t* ch, auto, auto, auto) {
             // 1000 is 0x3E8. After the 8 fixed bytes come three channels of 2 bytes each, and 2
             // zero bytes round the 6 up to 8, so the length is 16.
             s.AddRecordStart(1000, 1, ch, 3); },
         "FA7F0000 10000000 E8030000 0100 0300 0201 FEFF 0700 0000"},
        {"record stop", [](CScrScriptBase& s, auto, auto, auto, auto) { s.AddRecordStop(); }, "FB7F0000 00000000"},
        {"store recording", [](CScrScriptBase& s, const std::int16_t* ch, auto, auto, auto) {
             // Two channels take 4 bytes and are padded with 4 more, so the length is 16 here too.
             s.AddStoreRecording(4, ch, 2); },
         "FC7F0000 10000000 0400 0200 00000000 0201 FEFF 00000000"},
        {"step", [](CScrScriptBase& s, auto, auto, auto, auto) { s.AddStepNumber(0xFFFE); },
         "FD7F0000 08000000 FEFF 0000 00000000"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh script for each case, so the buffer holds that one record and nothing before it.
        // The capacity is far above the longest of them.
        CScrScriptBase script(2048);
        c.add(script, three, cond8, block16, odd3);
        EXPECT_EQ(Bytes(script), Hex(c.hex));
    }
}

TEST(ScrScript, AnalyzerOperationLayouts)
{
    // Used by both the pressure and the slope case, whose records differ only in the code, 2 and
    // 3.
    SScrCondition condition;
    condition.target = 1.5f;   // 0x3FC00000
    condition.timeMs = 60000;  // 0x0000EA60
    condition.timeFlag = 1;
    condition.transducer = 1;
    // The six flags take one byte each, and two zero bytes follow so that the 32-bit time stamp
    // starts at a multiple of 4. Three cases share this 16-byte block; two of them append another
    // 8 bytes, which raises their length from 0x10 to 0x18.
    SScrCalibration calibration;
    calibration.flags = {1, 0, 1, 1, 0, 1};
    calibration.timeStamp = 0x12345678;
    struct SCase {
        const char* name;
        // Some of the lambdas capture the condition or the calibration by reference, which a plain
        // function pointer couldn't hold.
        std::function<void(CScrScriptHalden&)> add;
        const char* hex;
    };
    // Numbers are stored low byte first: 300000 is 0x000493E0 and appears as E0 93 04 00. In the
    // longer records a 16-bit or 32-bit value is often followed by zeros up to 8 bytes, as with
    // both floats of the volume case.
    const SCase cases[] = {
        {"wait time", [](CScrScriptHalden& s) { s.AddWaitTime(300000); }, "00000000 08000000 E0930400 00000000"},
        {"wait operator", [](CScrScriptHalden& s) { s.AddWaitOperator(7); },
         "01000000 10000000 00000000 00000000 0700 000000000000"},
        {"pressure", [&](CScrScriptHalden& s) { s.AddPressureCondition(condition); },
         "02000000 10000000 0000C03F 60EA0000 0000 01 01 00000000"},
        {"slope", [&](CScrScriptHalden& s) { s.AddSlopeCondition(condition); },
         "03000000 10000000 0000C03F 60EA0000 0000 01 01 00000000"},
        {"servo", [](CScrScriptHalden& s) { s.AddServo(1, 1, 2.0f); },
         "04000000 18000000 01000000 00000000 01000000 00000000 00000040 00000000"},
        {"elevator", [](CScrScriptHalden& s) { s.AddElevator(2, 1); }, "05000000 08000000 0201 0000 00000000"},
        {"valves", [](CScrScriptHalden& s) {
             // Valves 0 and 16 give 0x00010001, stored as 01 00 01 00, and valve 3 gives 8 in the
             // second mask.
             s.AddSetValves(CScrScriptHalden::ValveMaskBit(0) | CScrScriptHalden::ValveMaskBit(16),
                            CScrScriptHalden::ValveMaskBit(3), 2); },
         "06000000 10000000 01000100 08000000 00000000 02000000"},
        {"select valve", [](CScrScriptHalden& s) { s.AddSelectValve(1); }, "07000000 08000000 01000000 00000000"},
        {"pressure zero", [&](CScrScriptHalden& s) { s.AddPressureZero(calibration); },
         "08000000 10000000 010001010001 0000 78563412 00000000"},
        {"operation 9", [&](CScrScriptHalden& s) { s.AddOperation9(calibration, 3); },
         "09000000 18000000 010001010001 0000 78563412 00000000 03000000 00000000"},
        {"match", [&](CScrScriptHalden& s) { s.AddMatchTransducers(calibration, 14); },
         "0A000000 18000000 010001010001 0000 78563412 00000000 0E000000 00000000"},
        {"servo calibration", [](CScrScriptHalden& s) { s.AddServoCalibration(0x01020304, 8); },
         "0B000000 10000000 04030201 00000000 08000000 00000000"},
        {"port volumes", [](CScrScriptHalden& s) { s.AddPortVolumes(3, 9); },
         "0C000000 10000000 0300 000000000000 09000000 00000000"},
        {"volume", [](CScrScriptHalden& s) { s.AddVolume(5, 14, 1.0f, -2.0f); },
         "0D000000 20000000 0500 000000000000 0E00 000000000000 0000803F 00000000 000000C0 00000000"},
        {"start", [](CScrScriptHalden& s) { s.AddStartAnalysis(7); }, "0E000000 08000000 0700 000000000000"},
        {"wait end", [](CScrScriptHalden& s) { s.AddWaitAnalysisEnd(2); }, "0F000000 08000000 0200 000000000000"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CScrScriptHalden script(2048);
        c.add(script);
        EXPECT_EQ(Bytes(script), Hex(c.hex));
    }
}

TEST(ScrScript, ValveAndPortMasks)
{
    // Valves are counted from 0 and ports from 1, so the same number names different bits:
    // ValveMaskBit(1) is 2, PortMaskBit(1) is 1.
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(CScrScriptHalden::ValveMaskBit(i), DWORD{1} << i) << i;
    // Numbers outside 0 to 16 have to give an empty mask. A bare shift wouldn't do, since shifting
    // a 32-bit value by -1 or by 32 is undefined.
    for (int i : {-1, 17, 31, 32, 1000})
        EXPECT_EQ(CScrScriptHalden::ValveMaskBit(i), 0u) << i;
    EXPECT_EQ(CScrScriptHalden::PortMaskBit(1), 1);
    EXPECT_EQ(CScrScriptHalden::PortMaskBit(2), 2);
    EXPECT_EQ(CScrScriptHalden::PortMaskBit(3), 4);
    EXPECT_EQ(CScrScriptHalden::PortMaskBit(0), 0);
    EXPECT_EQ(CScrScriptHalden::PortMaskBit(4), 0);
}

TEST(ScrScript, CapacityIsStrictlyBelowAndLaterRecordsStillFit)
{
    CScrScriptHalden script(24);
    script.AddScriptStart();             // 8: 8 < 24
    script.AddStepNumber(1);             // 16 more: 24 is not below 24
    // A record is written whole or not at all: the refused one leaves the length at 8 and sets the
    // flag.
    EXPECT_TRUE(script.IsOverflowed());
    EXPECT_EQ(script.GetLength(), 8u);
    // A refusal doesn't close the script, so a shorter record can still follow the gap. The length
    // alone therefore doesn't tell that something is missing; only the flag does, and it stays
    // set.
    script.AddRepeatEnd();               // 8 more: 16 < 24
    EXPECT_EQ(Bytes(script), Hex("F07F0000 00000000 F37F0000 00000000"));
    script.AddDoIfEnd();                 // 24: refused again
    EXPECT_EQ(script.GetLength(), 16u);
    EXPECT_TRUE(script.IsOverflowed());
}

TEST(ScrScript, AnExactFitIsRefused)
{
    CScrScriptHalden script(16);
    script.AddStartAnalysis(1);   // 16 bytes into 16
    EXPECT_EQ(script.GetLength(), 0u);
    EXPECT_TRUE(script.IsOverflowed());
    // One byte more than the record is the smallest capacity that takes it, as 16 < 17.
    CScrScriptHalden roomy(17);
    roomy.AddStartAnalysis(1);
    EXPECT_EQ(roomy.GetLength(), 16u);
    EXPECT_FALSE(roomy.IsOverflowed());
}

TEST(ScrScript, DetachHandsOverTheBufferAndLeavesNothing)
{
    CScrScriptHalden script(64);
    script.AddScriptStart();
    script.AddStepNumber(3);
    // No record added here sets this flag; it changes when the caller sets it.
    EXPECT_FALSE(script.IsRecordSetLimitExceeded());
    script.SetRecordSetLimitExceeded();
    EXPECT_TRUE(script.IsRecordSetLimitExceeded());
    // Ownership passes to the caller, but the length doesn't come along and is 0 afterwards. Code
    // that needs it has to read it before detaching; here it is known to be 8 + 16 = 24.
    const std::unique_ptr<BYTE[]> bytes = script.Detach();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::vector<BYTE>(bytes.get(), bytes.get() + 24),
              Hex("F07F0000 00000000 FD7F0000 08000000 0300 0000 00000000"));
    EXPECT_EQ(script.GetLength(), 0u);
    EXPECT_EQ(script.GetBuffer(), nullptr);
    // Without a buffer an append is refused in the same way as one that doesn't fit, with the
    // overflow flag set.
    script.AddScriptStart();   // nothing to write into
    EXPECT_EQ(script.GetLength(), 0u);
    EXPECT_TRUE(script.IsOverflowed());
}
