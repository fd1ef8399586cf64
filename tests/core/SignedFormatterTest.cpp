// The signed 16-bit formatter and formatted value: texts within -32767 to
// 32767, the sign's extra display width, limits compared as shown, the
// stored form (two bytes, little-endian, two's complement).
#include <gtest/gtest.h>

#include <clocale>
#include <sstream>

#include "CoreTextUtil.h"
#include "DefaultUnitsTest.h"
#include "core/FormattedNumeric.h"
#include "core/Formatter.h"
#include "core/UnitTables.h"

namespace {

class SignedFormatterTest : public coretest::CDefaultUnitsTest {};

// The first number is the least width of the text: 123 is padded to five characters with kWidth5,
// while kEdit's 0 adds no blanks, as an edit field needs.
const SNumberFormat kWidth5(5, 0, SNumberFormat::FIXED);
const SNumberFormat kEdit(0, 0, SNumberFormat::FIXED);

TEST_F(SignedFormatterTest, TextsOfTheSignedRange)
{
    // setlocale returns null when the locale is not installed; the assert then ends the test
    // before any grouped text such as 1,234 is parsed.
    ASSERT_NE(std::setlocale(LC_ALL, "en_US.UTF-8"), nullptr);
    const TFormatter<short> formatter(-32767, 32767, 0, kWidth5, kEdit);
    struct Case {
        const char16_t* text;
        bool ok;
        short value;
    };
    // -32768 would fit a short but lies below the formatter's lower limit, so it is refused. A
    // leading blank is accepted and a trailing one is not, and an empty text reads as 0. The two
    // long digit rows exceed even 64 bits and must fail, not wrap into the range.
    const Case cases[] = {
        {u"-32768", false, 0}, {u"-32767", true, -32767}, {u"32767", true, 32767}, {u"32768", false, 0},
        {u"1,234", true, 1234}, {u"-1,234", true, -1234}, {u"+7", true, 7},      {u" -12", true, -12},
        {u"12 ", false, 0},     {u"", true, 0},           {u"1.5", false, 0},    {u"--1", false, 0},
        {u"-", false, 0},       {u"0x10", false, 0},      {u"-0", true, 0},
        {u"99999999999999999999999", false, 0},           {u"-99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStr(c.text).ToUtf8());
        // No row yields 4242, so finding it afterwards proves that a failed Parse left the output
        // alone.
        short value = 4242;
        int end = 0;
        EXPECT_EQ(formatter.Parse(CStr(c.text), end, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 4242);
    }
}

TEST_F(SignedFormatterTest, ANegativeValueShowsOneCharacterWider)
{
    const TFormatter<short> formatter(-32767, 32767, 0, kWidth5, kEdit);
    CStr text;
    // Two blanks and three digits fill the width of five. The minus sign comes on top of that, so
    // -123 keeps both blanks and takes six characters, the same as the unpadded -32767.
    EXPECT_EQ(coretest::Utf8(formatter.FormatDisplay(text, 123)), "  123");
    EXPECT_EQ(coretest::Utf8(formatter.FormatDisplay(text, -123)), "  -123");
    EXPECT_EQ(formatter.FormatDisplay(text, -123).GetLength(), 6);
    EXPECT_EQ(coretest::Utf8(formatter.FormatEdit(text, -123)), "-123");
    EXPECT_EQ(coretest::Utf8(formatter.FormatDisplay(text, -32767)), "-32767");
}

TEST_F(SignedFormatterTest, LimitsAreTakenOnlyInOrderAndComparedAsShown)
{
    TFormatter<short> formatter(-10, 10, 0, kWidth5, kEdit);
    // A lower limit above the upper one is ignored as a whole: neither end changes and -10 to 10
    // stays in force.
    formatter.SetLimits(5, -5);
    EXPECT_EQ(formatter.GetLowerLimit(), -10);
    EXPECT_EQ(formatter.GetUpperLimit(), 10);
    formatter.SetLimits(-5, 5);
    EXPECT_EQ(formatter.GetLowerLimit(), -5);
    EXPECT_EQ(formatter.GetUpperLimit(), 5);
    EXPECT_TRUE(formatter.IsInRange(-5));
    EXPECT_TRUE(formatter.IsInRange(5));
    EXPECT_FALSE(formatter.IsInRange(-6));
    EXPECT_FALSE(formatter.IsInRange(6));
}

TEST_F(SignedFormatterTest, ThroughAUnitWithAFactor)
{
    // Minutes shown in hours: the display value is truncated toward zero.
    const TFormatter<short> formatter(-32767, 32767, 0, kWidth5, kEdit, CUnitList(Time_Minutes_T::Instance()));
    // The factor comes from the same unit table that the formatter uses. With 1/60 for minutes to
    // hours, -150 gives -2.5, which is cut to -2; rounding down would give -3.
    const double factor = CBaseUnits::Instance().ToDisplay(1.0, CUnitList(Time_Minutes_T::Instance()));
    CStr text;
    const short stored = -150;
    const long expected = static_cast<long>(stored * factor);   // C++ truncates toward zero too
    EXPECT_EQ(coretest::Utf8(formatter.FormatEdit(text, stored)), std::to_string(expected));
}

TEST_F(SignedFormatterTest, FormattedValueClampsWhatShowsInsideTheLimits)
{
    TFormatter<short> formatter(0, 10, 3, kWidth5, kEdit);
    TFormattedNumeric<short> value(&formatter, 3);
    EXPECT_EQ(value.SetStoredValue(-4), -4);   // outside as shown: kept for validation
    EXPECT_FALSE(value.IsInRange());
    EXPECT_EQ(value.SetStoredValue(7), 7);
    // Text is treated like a stored number here: -2 is below the limit of 0 and still kept. Text
    // that does not parse returns the value already held.
    EXPECT_EQ(value.SetFromText(CStr(u"-2")), -2);
    EXPECT_EQ(value.SetFromText(CStr(u"abc")), -2);   // unchanged
    CStr text;
    EXPECT_EQ(coretest::Utf8(value.FormatForEdit(text)), "-2");
}

TEST_F(SignedFormatterTest, StoredAsTwoBytesLittleEndian)
{
    TFormatter<short> formatter(-32767, 32767, 0, kWidth5, kEdit);
    TFormattedNumeric<short> value(&formatter, -2);
    std::ostringstream os;
    ASSERT_TRUE(value.WriteData(os));
    // -2 is 0xFFFE in two's complement, and the low byte FE goes first.
    EXPECT_EQ(os.str(), std::string("\xFE\xFF", 2));
    EXPECT_EQ(value.GetSize(), 2u);
    // The bytes 01 80 make 0x8001, which is 32769 - 65536 = -32767.
    std::istringstream is(std::string("\x01\x80", 2));
    ASSERT_TRUE(value.ReadData(is));
    EXPECT_EQ(value.GetValue(), -32767);
    // One byte is half a value: the read fails and must not disturb the -32767 read before.
    std::istringstream shortStream(std::string("\x01", 1));
    EXPECT_FALSE(value.ReadData(shortStream));
    EXPECT_EQ(value.GetValue(), -32767);
}

} // namespace
