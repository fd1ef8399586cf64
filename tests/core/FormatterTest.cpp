// Number formats adjusted to the display units, their resolution for one
// value, and the formatting and parsing of numbers in the user's locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "CoreTextUtil.h"
#include "DefaultUnitsTest.h"
#include "core/BaseUnits.h"
#include "core/Formatter.h"
#include "core/UnitTables.h"

namespace {

// A quantity of the tests with the factors the adjustment rules turn on.
const SUnitEntry kTestFactors[] = {
    {1, 3204, 3204, 1.0, 0.0},      {2, 3201, 3201, 1000.0, 0.0}, {3, 3310, 3310, 0.001, 0.0},
    {4, 3222, 3222, 8.0, 0.0},      {5, 3308, 3308, 0.6, 0.0},    {6, 3319, 3319, 0.13, 0.0},
    {7, 3317, 3317, 0.15, 0.0},     kUnitTableEnd,
};

// A singleton: the private constructor leaves Instance() as the one way to get the object, so the
// formatters' CUnitList and the active unit settings are given the same quantity.
class TestFactor_T : public CUnitsType {
public:
    // The function-local static is built on the first call and lives until the program ends, so
    // references to it stay valid in whatever keeps them between tests.
    static const TestFactor_T& Instance()
    {
        static const TestFactor_T s_instance;
        return s_instance;
    }

private:
    TestFactor_T() : CUnitsType(990, kTestFactors, u"", 1, 0) {}
};

// nUnit is the first column of kTestFactors, not the factor: 2 selects the factor 1000. The
// setting goes into the shared active units of CBaseUnits, so it affects formatters built with
// TestFactor_T and stays in force until another unit is set.
void UseTestFactor(short nUnit)
{
    CBaseUnits::Instance().GetActiveUnits().SetDefaultUnit(TestFactor_T::Instance(), nUnit);
}

// Sets the process's locale for one test and puts "C" back afterwards.
class LocaleScope {
public:
    // setlocale returns null and leaves the locale as it was when the name is not installed. A
    // test therefore has to check Ok() before it compares texts, or it would compare them with the
    // wrong separators.
    explicit LocaleScope(const char* name) { m_ok = std::setlocale(LC_ALL, name) != nullptr; }
    // Runs on an early return from a failed ASSERT too, so a foreign decimal comma does not leak
    // into the next test. LC_ALL also covers a category that the test changed by itself, such as
    // LC_NUMERIC.
    ~LocaleScope() { std::setlocale(LC_ALL, "C"); }
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
};

// Formats with the display format and returns UTF-8, so that results can be compared with plain
// literals. The text includes the padding to the format's width.
std::string Display(const TFormatter<double>& formatter, double value)
{
    CStr text;
    return coretest::Utf8(formatter.FormatDisplay(text, value));
}

// The counterpart of Display for the edit format. With a width of 0, as in kEdit3, the text has no
// leading blanks.
std::string Edit(const TFormatter<double>& formatter, double value)
{
    CStr text;
    return coretest::Utf8(formatter.FormatEdit(text, value));
}

class FormatterTest : public coretest::CDefaultUnitsTest {};

// Width 7 with three decimals: 1.5 is shown as "  1.500", two blanks and five characters.
const SNumberFormat kFixed7_3(7, 3, SNumberFormat::FIXED);
// Width 0 means no padding, so 1.5 gives "1.500".
const SNumberFormat kEdit3(0, 3, SNumberFormat::FIXED);

// ---- formats ---------------------------------------------------------------------------

TEST_F(FormatterTest, FixedFormatsFollowTheUnitFactor)
{
    // One row gives the active unit, the format handed in and the format expected after the
    // adjustment.
    struct Case {
        short unit;
        int width, precision;
        int expectWidth, expectPrecision;
    };
    // The decimals follow the power of ten of the factor, so that a value keeps about the same
    // resolution in any unit. With 1000, three digits move in front of the point and 4 decimals
    // become 1; with 0.001, 4 become 7. The switch points are not at whole powers: 8 already
    // counts as ten, and 10/7 x 10^-1 is about 0.143, so 0.15 leaves the format alone and 0.13
    // adds a decimal. The width can change too, as 9 to 10 for 0.13 and 7 to 6 for 1000.
    const Case cases[] = {
        {1, 9, 4, 9, 4},      // factor 1: unchanged
        {2, 9, 4, 9, 1},      // 1000 times the internal unit
        {3, 9, 4, 9, 7},      // 0.001: capped at width - 2
        {4, 9, 4, 9, 3},      // 8: one digit moves (the shift switches at 7)
        {5, 9, 4, 9, 4},      // 0.6: no shift yet
        {7, 9, 4, 9, 4},      // 0.15: above 10/7 x 10^-1, no shift
        {6, 9, 4, 10, 5},     // 0.13: below it, one more decimal
        {2, 7, 3, 6, 0},      // the precision never goes below 0
        {2, 0, 3, 0, 0},      // an edit format keeps its width 0
        {3, 0, 3, 0, 6},      // without a width the precision is not capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " W " << c.width << " P " << c.precision);
        UseTestFactor(c.unit);
        const SNumberFormat format(c.width, c.precision, SNumberFormat::FIXED);
        // The same format is passed for display and editing, which is why the edit format can be
        // compared with the adjusted display format below.
        const TFormatter<double> formatter(0, 1, 0, format, format, CUnitList(TestFactor_T::Instance()));
        const SNumberFormat adjusted = formatter.GetDisplayFormat();
        EXPECT_EQ(adjusted.m_nWidth, c.expectWidth);
        EXPECT_EQ(adjusted.m_nPrecision, c.expectPrecision);
        EXPECT_EQ(adjusted.m_nKind, SNumberFormat::FIXED);
        EXPECT_EQ(formatter.GetEditFormat(), adjusted);
        // The raw format stays as it was passed in; the adjustment is made for the getter's result
        // and does not overwrite it.
        EXPECT_EQ(formatter.GetRawDisplayFormat(), format);
    }
}

TEST_F(FormatterTest, OtherKindsAndQuantitiesWithoutUnitKeepTheirFormats)
{
    // Factor 1000 is active on purpose: a fixed format would lose three decimals here, so an
    // unchanged scientific format shows that the kind decides.
    UseTestFactor(2);
    const SNumberFormat scientific(8, 1, SNumberFormat::SCIENTIFIC, -8.0);
    const TFormatter<double> withUnits(0, 1, 0, scientific, scientific, CUnitList(TestFactor_T::Instance()));
    EXPECT_EQ(withUnits.GetDisplayFormat(), scientific);
    const SNumberFormat fixed(9, 4, SNumberFormat::FIXED);
    // Built without a unit list, so the active test factor has no bearing on it: 4 decimals stay
    // 4, and there is no unit text to show.
    const TFormatter<double> noUnits(0, 1, 0, fixed, fixed);
    EXPECT_EQ(noUnits.GetDisplayFormat(), fixed);
    CStr text;
    EXPECT_TRUE(noUnits.GetUnitsText(text).IsEmpty());
}

TEST_F(FormatterTest, AutomaticFormatsResolveForTheValue)
{
    // The table below shows the parts at work: 4 decimals in fixed notation, 2 in scientific
    // notation, and fixed notation for magnitudes between 0.001 and 10000.
    const SNumberFormat automatic(0, 4, SNumberFormat::AUTOMATIC, 10000.0, 2, 0.001);
    const TFormatter<double> formatter(0, 1e9, 0, automatic, automatic);
    struct Case {
        double value;
        int kind, precision;
        const char* text;
    };
    // The sign plays no part in the choice, so -12.5 is fixed like 12.5. Zero lies below the lower
    // bound and is fixed all the same, which makes it a case of its own.
    const Case cases[] = {
        {0.0, SNumberFormat::FIXED, 4, "0.0000"},
        {12.5, SNumberFormat::FIXED, 4, "12.5000"},
        {-12.5, SNumberFormat::FIXED, 4, "-12.5000"},
        {0.0001, SNumberFormat::SCIENTIFIC, 2, "1.00e-04"},
        {50000.0, SNumberFormat::SCIENTIFIC, 2, "5.00e+04"},
        {0.001, SNumberFormat::SCIENTIFIC, 2, "1.00e-03"},     // a bound itself is outside
        {10000.0, SNumberFormat::SCIENTIFIC, 2, "1.00e+04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const SNumberFormat resolved = formatter.GetDisplayFormatFor(c.value);
        EXPECT_EQ(resolved.m_nKind, c.kind);
        EXPECT_EQ(resolved.m_nPrecision, c.precision);
        // Both texts have to match because both formats are the same and their width of 0 adds no
        // blanks.
        EXPECT_EQ(Edit(formatter, c.value), c.text);
        EXPECT_EQ(Display(formatter, c.value), c.text);
    }
}

TEST_F(FormatterTest, SignificantDigitsResolveInTheEditText)
{
    // Four significant digits in a field of 10 characters, used for display and editing alike.
    const SNumberFormat significant(10, 4, SNumberFormat::SIGNIFICANT);
    const TFormatter<double> formatter(0, 1e9, 0, significant, significant);
    struct Case {
        double value;
        int decimals;
        const char* edit;
    };
    // The edit text turns the digits into a number of decimals: 5 less the digits in front of the
    // point, and at least 0. So 5.0 gets 4, 1234.5 gets 1 and 123456 gets 0. The count is taken
    // before rounding: 99.99995 has two digits in front, gets 3 decimals, and then rounds up to
    // 100.000.
    const Case cases[] = {
        {5.0, 4, "    5.0000"},
        {1234.5, 1, "    1234.5"},
        {123456.0, 0, "    123456"},
        {99.99995, 3, "   100.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatter.GetEditFormatFor(c.value).m_nPrecision, c.decimals);
        EXPECT_EQ(Edit(formatter, c.value), c.edit);
    }
    // The display text is written in general notation with 4 significant
    // digits.
    EXPECT_EQ(Display(formatter, 1234.56), "      1235");
    // General notation counts from the first digit that is not zero, so the zeros after the point
    // do not use up the four digits.
    EXPECT_EQ(Display(formatter, 0.000123456), " 0.0001235");
}

TEST_F(FormatterTest, SignificantDigitsOfInfinitiesAndNaNAreClearTexts)
{
    const SNumberFormat significant(10, 4, SNumberFormat::SIGNIFICANT);
    const TFormatter<double> formatter(0, 1e9, 0, significant, significant);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* edit;
    };
    // Infinities and NaN have no digits to count. The precision stays at the 4 of the format, and
    // the words are padded to the width of 10 like numbers.
    const Case cases[] = {
        {inf, "       inf"},
        {-inf, "      -inf"},
        {std::numeric_limits<double>::quiet_NaN(), "       nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatter.GetEditFormatFor(c.value).m_nPrecision, 4);
        EXPECT_EQ(Edit(formatter, c.value), c.edit);
    }
    // The largest finite values still count their digits.
    EXPECT_EQ(formatter.GetEditFormatFor(1.7976931348623157e308).m_nPrecision, 0);
}

TEST_F(FormatterTest, NegativeValuesGetRoomForTheSign)
{
    // The sign comes on top of the width, so that a negative number keeps as many leading blanks
    // as the positive one: two in both display texts below. The edit text has no width and starts
    // with the sign.
    const TFormatter<double> formatter(-10, 10, 0, kFixed7_3, kEdit3);
    EXPECT_EQ(Display(formatter, -1.5), "  -1.500");   // 7 + 1 characters
    EXPECT_EQ(Display(formatter, 1.5), "  1.500");
    EXPECT_EQ(Edit(formatter, -1.5), "-1.500");
}

TEST_F(FormatterTest, DisplayAndEditTextsInTheActiveUnits)
{
    // Limits, default and values are stored in mmHg, whatever unit is active; the conversion takes
    // place when a text is written or read.
    const TFormatter<double> formatter(0.1, 999999, 760, SNumberFormat(10, 3, SNumberFormat::FIXED),
                                       kEdit3, CUnitList(GasPressure_T::Instance()));
    EXPECT_EQ(Display(formatter, 760.0), "   760.000");
    CStr units;
    EXPECT_EQ(coretest::Utf8(formatter.GetUnitsText(units)), "mmHg");
    // The unit changes after the formatter was built. The same object has to follow, so it must
    // not hold on to a unit text or an adjusted format from its construction.
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), 32);
    EXPECT_EQ(coretest::Utf8(formatter.GetUnitsText(units)), "kPa");
    // kPa is about 0.13 times mmHg: one more decimal.
    EXPECT_EQ(formatter.GetDisplayFormat().m_nPrecision, 4);
    // 760 x 0.1333224 is 101.325024, shown with 4 decimals. The field has grown with the decimals
    // from 10 to 11 characters.
    EXPECT_EQ(Display(formatter, 760.0), "   101.3250");
    double stored = 0.0;
    int end = 0;
    ASSERT_TRUE(formatter.Parse(CStr(u"101.325"), end, stored));
    // Parsing goes the other way and divides by the factor. The result is about 759.9998 rather
    // than 760, because 101.325 is itself a rounded number, so the expected value is computed the
    // same way.
    EXPECT_NEAR(stored, 101.325 / 0.1333224, 1e-9);
}

// ---- parsing and the user's locale -----------------------------------------------

struct ParseCase {
    const char16_t* text;
    bool ok;
    // Has no meaning when ok is false; CheckParses then expects the caller's value to be left
    // alone.
    double value;
    // Where reading stopped. For an accepted text this is its length, and for a refused one the
    // position of the first character that does not fit, or 0 when no number begins. For "12 " it
    // is 2, the trailing blank.
    int end;
};

// Runs a table under the locale that is current at the call, so the caller has to set it first.
// The wide limits keep the range of the formatter out of the results.
void CheckParses(const ParseCase* cases, std::size_t count)
{
    const TFormatter<double> formatter(-1e300, 1e300, 0, kFixed7_3, kEdit3);
    for (std::size_t i = 0; i < count; ++i) {
        const ParseCase& c = cases[i];
        SCOPED_TRACE(CStr(c.text).ToUtf8());
        // A marker that none of the tables expects, so that a write by a refused parse would be
        // noticed. The end position starts at -1 and, unlike the value, has to be set on failure
        // too.
        double value = -42.0;
        int end = -1;
        EXPECT_EQ(formatter.Parse(CStr(c.text), end, value), c.ok);
        EXPECT_EQ(end, c.end);
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -42.0);   // untouched on failure
    }
}

TEST_F(FormatterTest, ParsesTheUsersNumbersInEnglish)
{
    LocaleScope locale("en_US.UTF-8");
    ASSERT_TRUE(locale.Ok()) << "the en_US.UTF-8 locale is not installed";
    // Some results are easy to break. An empty text is 0, but a lone blank is refused. Blanks may
    // lead but not follow. D counts as an exponent mark, so 1.5d3 is 1500. "0x10" stops after the
    // 0, as hexadecimal is not read. A number too large for a double, 1e400, is refused although
    // it was read to its end, while the tiny 1e-400 becomes 0.
    const ParseCase cases[] = {
        {u"1,234.5", true, 1234.5, 7},
        {u"1.5d3", true, 1500.0, 5},
        {u"1.5D3", true, 1500.0, 5},
        {u"2E-2", true, 0.02, 4},
        {u" 12", true, 12.0, 3},
        {u"\t-12.", true, -12.0, 5},
        {u"+.5", true, 0.5, 3},
        {u"", true, 0.0, 0},
        {u"12 ", false, 0, 2},
        {u"0x10", false, 0, 1},
        {u"nan", false, 0, 0},
        {u"NaN", false, 0, 0},
        {u"inf", false, 0, 0},
        {u"-infinity", false, 0, 0},
        {u" ", false, 0, 0},
        {u"-", false, 0, 0},
        {u".", false, 0, 0},
        {u"1e", false, 0, 1},
        {u"1,234.5x", false, 0, 7},
        {u"1e400", false, 0, 5},
        {u"1e-400", true, 0.0, 6},
        {u"1,5", true, 15.0, 3},   // the comma is only a separator here
    };
    CheckParses(cases, std::size(cases));
}

TEST_F(FormatterTest, ParsesTheUsersNumbersInGerman)
{
    LocaleScope locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.Ok()) << "the de_DE.UTF-8 locale is not installed";
    // Comma and point change roles: "1.234,5" is 1234.5, and "1,5d3" is 1500, where English reads
    // the comma of "1,5" as a separator.
    const ParseCase cases[] = {
        {u"1.234,5", true, 1234.5, 7},
        {u"1,5d3", true, 1500.0, 5},
        {u" 12", true, 12.0, 3},
        {u"12 ", false, 0, 2},
        {u"0x10", false, 0, 1},
        {u"nan", false, 0, 0},
        {u"-0,25", true, -0.25, 5},
        {u"", true, 0.0, 0},
    };
    CheckParses(cases, std::size(cases));
}

TEST_F(FormatterTest, ParsesInTheCLocaleWithoutSeparators)
{
    // The "C" locale, in force here without a LocaleScope, has no thousands separator, so
    // "1,234.5" ends at the comma, position 1, and is refused.
    const ParseCase cases[] = {
        {u"1234.5", true, 1234.5, 6},
        {u"1,234.5", false, 0, 1},
        {u"7.25e1", true, 72.5, 6},
    };
    CheckParses(cases, std::size(cases));
}

TEST_F(FormatterTest, WritesTheLocalesSeparatorsAndReadsThemBack)
{
    // Built once, before any locale is set, and used under four of them: the separators have to be
    // looked up at each call.
    const TFormatter<double> formatter(0, 1e9, 0, SNumberFormat(14, 3, SNumberFormat::FIXED), kEdit3);
    struct Case {
        const char* locale;
        const char* display;
        const char* edit;
        const char* small;
    };
    // The display texts fill 14 characters. The width counts characters and not bytes: U+202F
    // takes three bytes in UTF-8 but one place in the field. 999.5 is too small for a thousands
    // separator.
    const Case cases[] = {
        {"C", "   1234567.891", "1234567.891", "999.500"},
        {"en_US.UTF-8", " 1,234,567.891", "1,234,567.891", "999.500"},
        {"de_DE.UTF-8", " 1.234.567,891", "1.234.567,891", "999,500"},
        // A separator of more than one byte (U+202F, narrow no-break space).
        {"fr_FR.UTF-8", " 1\u202F234\u202F567,891", "1\u202F234\u202F567,891", "999,500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        LocaleScope locale(c.locale);
        ASSERT_TRUE(locale.Ok());
        EXPECT_EQ(Display(formatter, 1234567.891), c.display);
        EXPECT_EQ(Edit(formatter, 1234567.891), c.edit);
        EXPECT_EQ(Edit(formatter, 999.5), c.small);
        double back = 0.0;
        int end = 0;
        // The display text is parsed with its leading blanks, so this also covers skipping them.
        ASSERT_TRUE(formatter.Parse(CStr::FromUtf8(c.display), end, back));
        EXPECT_DOUBLE_EQ(back, 1234567.891);
        // The fourth decimal is dropped under each locale, which fails if writing and reading
        // disagree about the separators.
        EXPECT_DOUBLE_EQ(formatter.RoundToDisplay(1234567.8914), 1234567.891);
    }
}

TEST_F(FormatterTest, ANumericLocaleApartFromTheCharacterTypeStillRoundTrips)
{
    // Taken for its destructor, which undoes the LC_NUMERIC change made next.
    LocaleScope locale("C");
    // LC_CTYPE stays "C" while the numeric separators come from a UTF-8 locale. A conversion that
    // relied on the character type could not decode the three bytes of U+202F.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"), nullptr);
    const TFormatter<double> formatter(0, 1e9, 0, SNumberFormat(0, 2, SNumberFormat::FIXED), kEdit3);
    EXPECT_EQ(Display(formatter, 12345.5), "12\u202F345,50");
    double back = 0.0;
    int end = 0;
    ASSERT_TRUE(formatter.Parse(CStr::FromUtf8("12\u202F345,50"), end, back));
    EXPECT_DOUBLE_EQ(back, 12345.5);
}

TEST_F(FormatterTest, SixteenBitValues)
{
    LocaleScope locale("en_US.UTF-8");
    ASSERT_TRUE(locale.Ok());
    const TFormatter<unsigned short> formatter(0, 65535, 10, SNumberFormat(6, 0, SNumberFormat::FIXED),
                                               SNumberFormat(0, 0, SNumberFormat::FIXED));
    struct Case {
        const char16_t* text;
        bool ok;
        unsigned short value;
    };
    // 65535 is the largest value that fits. 65536 and -1 are refused instead of wrapping to 0 and
    // 65535, and a fraction is refused rather than cut off.
    const Case cases[] = {
        {u"65535", true, 65535}, {u"65,535", true, 65535}, {u"65536", false, 0},
        {u"-1", false, 0},       {u"+7", true, 7},         {u" 12", true, 12},
        {u"12 ", false, 0},      {u"", true, 0},           {u"0x10", false, 0},
        {u"1.5", false, 0},      {u"99999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStr(c.text).ToUtf8());
        // A marker as in CheckParses: a refused text must leave it in place.
        unsigned short value = 4242;
        int end = 0;
        EXPECT_EQ(formatter.Parse(CStr(c.text), end, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 4242);
    }
    CStr text;
    // Six characters, so the separator uses up the last place of the field; the 5 below is padded
    // with five blanks instead.
    EXPECT_EQ(coretest::Utf8(formatter.FormatDisplay(text, 12345)), "12,345");
    EXPECT_EQ(coretest::Utf8(formatter.FormatDisplay(text, 5)), "     5");
    EXPECT_EQ(coretest::Utf8(formatter.FormatEdit(text, 5)), "5");
    EXPECT_EQ(formatter.RoundToDisplay(12345), 12345);
    EXPECT_TRUE(formatter.IsInRange(65535));
}

TEST_F(FormatterTest, SixteenBitValuesThroughAUnitWithAnOffset)
{
    // A display value whose stored value would leave the 16-bit range is
    // refused rather than wrapped.
    static const SUnitEntry kOffsetUnits[] = {{1, 3204, 3204, 1.0, 0.0}, {2, 3201, 3201, 1.0, 100.0}, kUnitTableEnd};
    // Entry 2 adds 100 for display, so a stored 50 is shown as 150.
    const CUnitsType offsetType(991, kOffsetUnits, u"", 1, 0);
    CBaseUnits::Instance().GetActiveUnits().SetDefaultUnit(offsetType, 2);
    const TFormatter<unsigned short> formatter(0, 1000, 10, SNumberFormat(5, 0, SNumberFormat::FIXED),
                                               SNumberFormat(0, 0, SNumberFormat::FIXED), CUnitList(offsetType));
    unsigned short value = 7;
    int end = 0;
    // 50 on display would be stored as -50, which an unsigned 16-bit value cannot hold; the old 7
    // must survive.
    EXPECT_FALSE(formatter.Parse(CStr(u"50"), end, value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(formatter.Parse(CStr(u"150"), end, value));
    EXPECT_EQ(value, 50);
    CStr text;
    // 65535 + 100 would be 65635, past the type's range, so the text stops at the largest 16-bit
    // value.
    EXPECT_EQ(coretest::Utf8(formatter.FormatEdit(text, 65535)), "65535");   // kept within 16 bits
}

// ---- limits ------------------------------------------------------------------------

TEST_F(FormatterTest, LimitsAreComparedAtDisplayPrecision)
{
    // Three decimals on display: 999.0004 rounds to the limit itself and is in range, 999.0006
    // rounds to 999.001 and is not. The lower limit works alike, with -0.0004 rounding to zero.
    TFormatter<double> formatter(0, 999, 77.3, kFixed7_3, kEdit3, CUnitList(AbsAnlTemp_T::Instance()));
    EXPECT_TRUE(formatter.IsInRange(999.0004));
    EXPECT_FALSE(formatter.IsInRange(999.0006));
    EXPECT_TRUE(formatter.IsInRange(-0.0004));
    EXPECT_FALSE(formatter.IsInRange(-0.0006));
    EXPECT_DOUBLE_EQ(formatter.RoundToDisplay(77.30049), 77.3);
    EXPECT_DOUBLE_EQ(formatter.GetRoundedDisplay(77.30049), 77.3);

    // Limits in the wrong order do not take effect; 0 and 999 remain in force.
    formatter.SetLimits(5, 2);
    EXPECT_EQ(formatter.GetLowerLimit(), 0.0);
    EXPECT_EQ(formatter.GetUpperLimit(), 999.0);
    formatter.SetLimits(2, 5);
    EXPECT_EQ(formatter.GetLowerLimit(), 2.0);
    EXPECT_EQ(formatter.GetUpperLimit(), 5.0);
    // The default is independent of the limits: 77.3 stays although it lies outside 2 to 5.
    EXPECT_EQ(formatter.GetDefault(), 77.3);

    // In degrees Celsius the limits and the value are compared as shown.
    formatter.SetLimits(0, 999);
    CBaseUnits::Instance().SetActiveUnit(AbsAnlTemp_T::Instance(), 56);
    EXPECT_EQ(Display(formatter, 0.0), "-273.150");
    // 999.0004 and the limit 999 both show as 725.850 in degrees Celsius, so the value is in
    // range; 1000 shows as 726.850.
    EXPECT_TRUE(formatter.IsInRange(999.0004));
    EXPECT_FALSE(formatter.IsInRange(1000.0));

    TFormatter<unsigned short> sixteen(1, 100, 5, SNumberFormat(5, 0, SNumberFormat::FIXED),
                                       SNumberFormat(0, 0, SNumberFormat::FIXED));
    // The 16-bit formatter treats reversed limits the same way, and both limits count as inside.
    sixteen.SetLimits(50, 10);
    EXPECT_EQ(sixteen.GetLowerLimit(), 1);
    EXPECT_EQ(sixteen.GetUpperLimit(), 100);
    EXPECT_FALSE(sixteen.IsInRange(0));
    EXPECT_TRUE(sixteen.IsInRange(100));
    EXPECT_FALSE(sixteen.IsInRange(101));
}

TEST_F(FormatterTest, NumbersThatDoNotParseBackKeepTheirValue)
{
    const TFormatter<double> formatter(0, 1, 0, kFixed7_3, kEdit3);
    const double inf = std::numeric_limits<double>::infinity();
    // The text of an infinity is one that Parse refuses, so no rounded number can be read back and
    // the value itself is returned. It must not turn into 0, which would pass the range check.
    EXPECT_EQ(formatter.RoundToDisplay(inf), inf);
    EXPECT_FALSE(formatter.IsInRange(inf));
    // NaN does not compare equal to itself, hence isnan.
    EXPECT_TRUE(std::isnan(formatter.RoundToDisplay(std::nan(""))));
}

} // namespace
