// Formatted values: the snap onto the limits, text entry, unit texts, the
// value classes with their formatters, and the stored form.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CoreTextUtil.h"
#include "DefaultUnitsTest.h"
#include "core/BaseUnits.h"
#include "core/FormattedNumeric.h"
#include "core/UnitTables.h"
#include "support/TestSupport.h"

// Defined with its qualified name outside the unnamed namespace, so that other test sources can
// link to it.
std::string coretest::Utf8(const CStr& text)
{
    return text.ToUtf8();
}

namespace {

class FormattedNumericTest : public coretest::CDefaultUnitsTest {};

TEST_F(FormattedNumericTest, DefaultAndGivenValues)
{
    const DBathTemp fromDefault;
    EXPECT_DOUBLE_EQ(fromDefault.GetValue(), 77.3);
    const DBathTemp given(1000.0);   // stored as given, beyond the upper limit
    EXPECT_DOUBLE_EQ(given.GetValue(), 1000.0);
    EXPECT_FALSE(given.IsInRange());
    EXPECT_TRUE(fromDefault.IsInRange());

    struct Case {
        double value, lower, upper;
    };
    // Rows are paired by index with those of expected, so both lists must keep the same order.
    const Case doubles[] = {
        {DFreespaceVolume().GetValue(), DFreespaceVolume().GetLowerLimit(), DFreespaceVolume().GetUpperLimit()},
        {DSampleTubeVolume().GetValue(), DSampleTubeVolume().GetLowerLimit(), DSampleTubeVolume().GetUpperLimit()},
        {DNonIdeality().GetValue(), DNonIdeality().GetLowerLimit(), DNonIdeality().GetUpperLimit()},
        {DPoPress().GetValue(), DPoPress().GetLowerLimit(), DPoPress().GetUpperLimit()},
        {DVacuumLevel().GetValue(), DVacuumLevel().GetLowerLimit(), DVacuumLevel().GetUpperLimit()},
    };
    const Case expected[] = {
        {1.0, 0.0, 9999.0}, {1.0, 0.0, 9999.0}, {6.2e-05, -1.0, 1.0}, {760.0, 0.1, 999999.0}, {0.05, 1e-08, 1.0},
    };
    for (std::size_t i = 0; i < std::size(doubles); ++i) {
        EXPECT_DOUBLE_EQ(doubles[i].value, expected[i].value) << i;
        EXPECT_DOUBLE_EQ(doubles[i].lower, expected[i].lower) << i;
        EXPECT_DOUBLE_EQ(doubles[i].upper, expected[i].upper) << i;
    }
    EXPECT_EQ(UISoakTime().GetValue(), 10);
    EXPECT_EQ(UIEquilibrationInterval().GetValue(), 5);
    EXPECT_EQ(UIEquilibrationInterval().GetLowerLimit(), 1);
    EXPECT_EQ(UIRampRate().GetValue(), 10);
    EXPECT_EQ(UIRampRate().GetUpperLimit(), 20);
    EXPECT_EQ(UINVolumePoints().GetValue(), 10);
    EXPECT_EQ(UINVolumePoints().GetUpperLimit(), 1000);
    // The constructor stores 5000 although the upper limit is 1000, just as the bath temperature
    // above keeps 1000.0.
    EXPECT_EQ(UINVolumePoints(5000).GetValue(), 5000);
}

TEST_F(FormattedNumericTest, StoredValuesSnapOntoALimitTheyShowAs)
{
    DBathTemp value;
    struct Case {
        double x, stored;
    };
    const Case cases[] = {
        {999.0004, 999.0},      // shows as 999.000: onto the limit
        {999.0006, 999.0006},   // shows as 999.001: outside, kept
        {-0.0004, 0.0},         // shows as -0.000
        {-0.0006, -0.0006},
        {500.12345, 500.12345}, // inside: unchanged, all digits kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The return value is what was really stored, which may differ from the argument after a
        // snap.
        EXPECT_DOUBLE_EQ(value.SetStoredValue(c.x), c.stored);
        EXPECT_DOUBLE_EQ(value.GetValue(), c.stored);
    }
    UINVolumePoints points;
    EXPECT_EQ(points.SetStoredValue(1), 1);   // outside as shown: kept for the field to report
    EXPECT_FALSE(points.IsInRange());
    EXPECT_EQ(points.SetStoredValue(1000), 1000);
}

TEST_F(FormattedNumericTest, ValuesInDisplayUnits)
{
    DPoPress po;
    // Values are kept in a base unit and converted on the way in and out. With the factor
    // 0.1333224 the default of 760 shows as 101.325, and SetValue reads its 50.0 in the display
    // unit, storing about 375.03.
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), 32);
    EXPECT_NEAR(po.GetDisplayValue(), 101.325, 1e-3);
    po.SetValue(50.0);
    EXPECT_NEAR(po.GetValue(), 50.0 / 0.1333224, 1e-9);
    EXPECT_NEAR(po.GetDisplayValue(), 50.0, 1e-12);

    DBathTemp temperature;
    CBaseUnits::Instance().SetActiveUnit(AbsAnlTemp_T::Instance(), 56);
    EXPECT_NEAR(temperature.GetDisplayValue(), 77.3 - 273.15, 1e-12);
    // Here the conversion is an offset: -196 + 273.15 stores 77.15.
    temperature.SetValue(-196.0);
    EXPECT_NEAR(temperature.GetValue(), 77.15, 1e-9);
    CStr text;
    EXPECT_EQ(coretest::Utf8(temperature.GetUnitsText(text)), "°C");
}

TEST_F(FormattedNumericTest, TextEntry)
{
    DBathTemp value;
    // A text that isn't a number from end to end leaves the value alone; even the trailing space
    // of "12 " is refused. Accepted numbers follow the rule for stored values, so 999.0004 snaps
    // to 999 while 1200 is kept beyond the limit.
    EXPECT_DOUBLE_EQ(value.SetFromText(CStr(u"abc")), 77.3);
    EXPECT_DOUBLE_EQ(value.SetFromText(CStr(u"12 ")), 77.3);
    EXPECT_DOUBLE_EQ(value.SetFromText(CStr(u"80.5")), 80.5);
    EXPECT_DOUBLE_EQ(value.SetFromText(CStr(u"999.0004")), 999.0);
    EXPECT_DOUBLE_EQ(value.SetFromText(CStr(u"1200")), 1200.0);
    double parsed = 0.0;
    int end = 0;
    // The letter d works as an exponent sign, so "1.5d1" is 15. The end position 5 says that all
    // five characters were used.
    EXPECT_TRUE(value.Parse(CStr(u"1.5d1"), end, parsed));
    EXPECT_DOUBLE_EQ(parsed, 15.0);
    EXPECT_EQ(end, 5);

    UISoakTime soak;
    // The value is unsigned, so a negative text is refused and the default of 10 stays.
    EXPECT_EQ(soak.SetFromText(CStr(u"-3")), 10);
    EXPECT_EQ(soak.SetFromText(CStr(u"45")), 45);
}

TEST_F(FormattedNumericTest, TextsWithUnits)
{
    DBathTemp value(77.3004);
    CStr text;
    // The display text is padded to the format's width of 7, while the edit text drops the
    // padding.
    EXPECT_EQ(coretest::Utf8(value.FormatForDisplay(text)), " 77.300");
    EXPECT_EQ(coretest::Utf8(value.FormatForEdit(text)), "77.300");
    EXPECT_EQ(coretest::Utf8(value.FormatWithUnits(text, 0)), "77.300 K");
    // A unit id other than 0 only selects the unit's name. The number is not converted, so it
    // stays 77.300.
    EXPECT_EQ(coretest::Utf8(value.FormatWithUnits(text, 3329)), "77.300 mmHg");

    const DVacuumLevel vacuum;
    EXPECT_EQ(coretest::Utf8(vacuum.FormatForDisplay(text)), " 5.0e-02");
    EXPECT_EQ(coretest::Utf8(vacuum.FormatWithUnits(text, 0)), "5.0e-02 mmHg");

    const DNonIdeality nonIdeality;
    EXPECT_EQ(coretest::Utf8(nonIdeality.FormatForDisplay(text)), " 0.0000620");
    // This quantity has no unit text, but the separating space remains.
    EXPECT_EQ(coretest::Utf8(nonIdeality.FormatWithUnits(text, 0)), "0.0000620 ");

    const UIEquilibrationInterval interval;
    EXPECT_EQ(coretest::Utf8(interval.FormatForDisplay(text)), "    5");
    EXPECT_EQ(coretest::Utf8(interval.FormatWithUnits(text, 0)), "5 s");
    // Padding is kept here, unlike in the interval's "5 s" above.
    EXPECT_EQ(coretest::Utf8(UISoakTime().FormatWithUnits(text, 0)), "   10 min");
}

TEST_F(FormattedNumericTest, DisplaysSameComparesEditTexts)
{
    const DBathTemp value(77.3);
    // Both numbers show as 77.300. Comparing the doubles directly would call them different.
    EXPECT_TRUE(value.DisplaysSame(77.3004));
    EXPECT_FALSE(value.DisplaysDifferent(77.3004));
    EXPECT_FALSE(value.DisplaysSame(77.301));
    EXPECT_TRUE(value.DisplaysDifferent(77.301));
    const UISoakTime soak(10);
    EXPECT_TRUE(soak.DisplaysSame(10));
    EXPECT_FALSE(soak.DisplaysSame(11));
}

TEST_F(FormattedNumericTest, AssignmentRebindsTheFormatter)
{
    TFormattedNumeric<double> value = DPoPress(700.0);
    EXPECT_EQ(value.GetFormatter(), &DPoPress::Formatter());
    // The formatter must travel with the value. Otherwise 80.0 would still be shown and limited as
    // a pressure, whose upper limit is 999999.
    value = DBathTemp(80.0);
    EXPECT_EQ(value.GetFormatter(), &DBathTemp::Formatter());
    EXPECT_DOUBLE_EQ(value.GetValue(), 80.0);
    EXPECT_DOUBLE_EQ(value.GetUpperLimit(), 999.0);

    const DBathTemp original(81.0);
    const DBathTemp copy(original);
    EXPECT_EQ(copy.GetFormatter(), original.GetFormatter());
    EXPECT_DOUBLE_EQ(copy.GetValue(), 81.0);
}

TEST_F(FormattedNumericTest, LimitsOfTheQuantityChangeForEveryValue)
{
    DBathTemp a;
    const DBathTemp b;
    // Limits belong to the formatter that all values of the quantity share, so setting them
    // through a also changes the constant b, whose 77.3 then lies outside.
    a.SetLimits(10.0, 20.0);
    EXPECT_DOUBLE_EQ(b.GetLowerLimit(), 10.0);
    EXPECT_FALSE(b.IsInRange());
    // A lower limit above the upper one changes nothing: the upper limit stays at 20.
    a.SetLimits(30.0, 20.0);   // refused
    EXPECT_DOUBLE_EQ(b.GetUpperLimit(), 20.0);
    // Needed for more than the next checks: the shared limits would otherwise stay narrowed for
    // later users of the quantity.
    a.SetLimits(0.0, 999.0);   // the quantity's own limits back
    EXPECT_TRUE(b.IsInRange());
    // Judged by the shown text: 999.0004 reads 999.000 and so counts as the limit itself.
    EXPECT_TRUE(b.IsInRange(999.0004));
    EXPECT_EQ(a.GetDisplayFormat(), SNumberFormat(7, 3, SNumberFormat::FIXED));
    EXPECT_EQ(a.GetUnitList().GetCount(), 1);
    EXPECT_DOUBLE_EQ(a.GetDefault(), 77.3);
}

TEST_F(FormattedNumericTest, StoredFormIsTheBareLittleEndianValue)
{
    DBathTemp value(1.5);
    EXPECT_EQ(value.GetSize(), 8u);
    std::ostringstream os(std::ios::binary);
    EXPECT_TRUE(value.WriteData(os));
    // As an IEEE double 1.5 is 3FF8000000000000, written here with the lowest byte first and no
    // marker or length before it.
    EXPECT_EQ(halden::test::HexBytes(os.str()), "00 00 00 00 00 00 F8 3F");

    DBathTemp back;
    std::istringstream is(os.str(), std::ios::binary);
    EXPECT_TRUE(back.ReadData(is));
    EXPECT_DOUBLE_EQ(back.GetValue(), 1.5);

    // A short record fails and keeps the value.
    std::istringstream shortStream(std::string("\x00\x00\x00", 3), std::ios::binary);
    EXPECT_FALSE(back.ReadData(shortStream));
    EXPECT_DOUBLE_EQ(back.GetValue(), 1.5);

    UISoakTime soak(0x1234);
    EXPECT_EQ(soak.GetSize(), 2u);
    std::ostringstream os16(std::ios::binary);
    EXPECT_TRUE(soak.WriteData(os16));
    // Two different bytes make the order visible: 0x1234 is stored as 34, then 12.
    EXPECT_EQ(halden::test::HexBytes(os16.str()), "34 12");
    UISoakTime soakBack;
    std::istringstream is16(os16.str(), std::ios::binary);
    EXPECT_TRUE(soakBack.ReadData(is16));
    EXPECT_EQ(soakBack.GetValue(), 0x1234);
}

} // namespace
