// The destination code names, the fixed-buffer and checked-value helpers,
// and the logon access flag's hook.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "core/BufferHelpers.h"
#include "core/LogonAccess.h"
#include "core/ReportDestName.h"
#include "core/Str.h"

namespace {

// Runs small core helpers over tables of inputs and compares each result and each stored value.
// The wide-string copies work on a buffer framed by guard bytes, so a write beyond the stated size
// shows up as a changed guard. The range and flag setters start from a known old value, which
// shows whether they stored anything. The logon access source is process-wide state, so its test
// puts the default back at the end.
TEST(ReportDestName, CodesNameTheKindsAndTheFormats)
{
    // Indexed by code: codes 3 and 4 share id 4143, and the last two ids are out of numeric order.
    // The array holds nine ids, so kReportDestNameCount must not grow without a new entry here.
    const UINT ids[] = {4141, 4140, 4142, 4143, 4143, 4145, 4146, 4148, 4147};
    for (int code = 0; code < kReportDestNameCount; ++code) {
        EXPECT_EQ(GetReportDestNameId(code), ids[code]) << code;
        EXPECT_EQ(GetReportDestName(code), CStr(ids[code])) << code;
        EXPECT_FALSE(GetReportDestName(code).IsEmpty()) << code;
    }
    EXPECT_EQ(GetReportDestName(0), CStr(u"Screen"));
    EXPECT_EQ(GetReportDestName(1), CStr(u"Printer"));
    EXPECT_EQ(GetReportDestName(2), CStr(u"File"));
    EXPECT_EQ(GetReportDestName(3), GetReportDestName(4));
    // Codes on both sides of the range 0 to 8 give id 0 and an empty name.
    for (int code : {-1, 9, 100}) {
        EXPECT_EQ(GetReportDestNameId(code), 0u) << code;
        EXPECT_TRUE(GetReportDestName(code).IsEmpty()) << code;
    }
}

// A 64-byte buffer between guard bytes.
struct SGuarded {
    // Nonzero, so stray zero padding is noticed as well as stray text.
    static constexpr unsigned char kGuard = 0xAB;
    std::array<unsigned char, 8 + 64 + 8> bytes;
    SGuarded() { bytes.fill(kGuard); }
    char16_t* Buffer() { return reinterpret_cast<char16_t*>(bytes.data() + 8); }
    // Reads up to the first zero character, so it may be called only after a copy that stored a
    // terminator.
    std::u16string Text() { return std::u16string(Buffer()); }
    // nWritten counts bytes, not characters. Everything behind them must still hold the guard
    // value, including the unused part of the 64 bytes: with 4, bytes 12 to 79 are checked.
    bool GuardsIntact(std::size_t nWritten)
    {
        for (std::size_t i = 0; i < 8; ++i)
            if (bytes[i] != kGuard)
                return false;
        for (std::size_t i = 8 + nWritten; i < bytes.size(); ++i)
            if (bytes[i] != kGuard)
                return false;
        return true;
    }
    int ZeroCharsFrom(std::size_t nChar)
    {
        int n = 0;
        for (std::size_t i = nChar; i < 32; ++i)
            n += Buffer()[i] == u'\0' ? 1 : 0;
        return n;
    }
};

TEST(CopyWideStringToBuffer, ShortTextIsPaddedWithZeros)
{
    SGuarded g;
    EXPECT_EQ(CopyWideStringToBuffer(g.Buffer(), u"abc", 64), 1);
    EXPECT_EQ(g.Text(), u"abc");
    // 64 bytes hold 32 characters; three are text, and the other 29 must all be zero.
    EXPECT_EQ(g.ZeroCharsFrom(3), 29);
    EXPECT_TRUE(g.GuardsIntact(64));
}

TEST(CopyWideStringToBuffer, LongTextIsCutInsideTheBuffer)
{
    SGuarded g;
    const std::u16string text(40, u'x');
    // 40 characters need 80 bytes. The copy keeps 31 and a terminator, and still returns 1:
    // cutting is not a failure.
    EXPECT_EQ(CopyWideStringToBuffer(g.Buffer(), text.c_str(), 64), 1);
    EXPECT_EQ(g.Text(), std::u16string(31, u'x'));
    EXPECT_EQ(g.Buffer()[31], u'\0');
    EXPECT_TRUE(g.GuardsIntact(64));
}

TEST(CopyWideStringToBuffer, TinySizesAndNullSource)
{
    struct SCase {
        std::size_t nSize;
        std::size_t nZeroed;   // bytes written (zeroed) from the start
    };
    // Below 4 bytes there is no room for a character and its terminator, so the given bytes are
    // only zeroed, even the odd third one. Size 0 writes nothing and still returns 1.
    const SCase cases[] = {{2, 2}, {3, 3}, {1, 1}, {0, 0}};
    for (const SCase& c : cases) {
        SGuarded g;
        EXPECT_EQ(CopyWideStringToBuffer(g.Buffer(), u"abc", c.nSize), 1) << c.nSize;
        for (std::size_t i = 0; i < c.nZeroed; ++i)
            EXPECT_EQ(g.bytes[8 + i], 0) << c.nSize << " byte " << i;
        EXPECT_TRUE(g.GuardsIntact(c.nZeroed)) << c.nSize;
    }
    SGuarded four;
    EXPECT_EQ(CopyWideStringToBuffer(four.Buffer(), u"abc", 4), 1);
    EXPECT_EQ(four.Text(), u"a");
    EXPECT_TRUE(four.GuardsIntact(4));
    SGuarded g;
    // A null source returns 0 and leaves every byte of the buffer as it was.
    EXPECT_EQ(CopyWideStringToBuffer(g.Buffer(), nullptr, 64), 0);
    EXPECT_TRUE(g.GuardsIntact(0));
}

TEST(SetIfInRange, BoundsAreInsideAndOthersAreRefused)
{
    struct SCase {
        double dValue;
        int nResult;
    };
    const SCase cases[] = {{1.0, 1}, {12.0, 1}, {6.5, 1}, {12.5, 0}, {0.999, 0}, {-1.0, 0}};
    for (const SCase& c : cases) {
        double dStored = 7.0;
        EXPECT_EQ(SetIfInRange(&dStored, c.dValue, 1.0, 12.0), c.nResult) << c.dValue;
        // A refused value must leave the old 7.0, which differs from every value in the table.
        EXPECT_EQ(dStored, c.nResult ? c.dValue : 7.0) << c.dValue;
    }
    double dStored = 7.0;
    // NaN compares false with both bounds, so a test for "below or above" alone would let it
    // through.
    EXPECT_EQ(SetIfInRange(&dStored, std::nan(""), 1.0, 12.0), 0);
    EXPECT_EQ(dStored, 7.0);
}

TEST(SetFlag, AnyNonzeroValueStoresOne)
{
    // 0x10000 has zero in its low 16 bits: narrowing it to a WORD before the test would store 0.
    for (int value : {1, 2, -1, 0x10000, 0}) {
        WORD flag = 5;
        EXPECT_EQ(SetFlag(&flag, value), value != 0 ? 1 : 0) << value;
        EXPECT_EQ(flag, value != 0 ? 1 : 0) << value;
    }
}

WORD Restricted()
{
    return 0;
}

TEST(LogonAccess, NobodyIsRestrictedUntilTheLogonInstallsItsSource)
{
    EXPECT_EQ(GetLogonAccessFlag(), 1);
    SetLogonAccessFlagSource(Restricted);
    EXPECT_EQ(GetLogonAccessFlag(), 0);
    // A null source brings back the default answer of 1, also for tests that run later in this
    // process.
    SetLogonAccessFlagSource(nullptr);
    EXPECT_EQ(GetLogonAccessFlag(), 1);
}

} // namespace
