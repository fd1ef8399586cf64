// The display text every window shows for a formatted value: the value's
// display format without the padding, and no minus sign on a number that
// shows as zero.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

#include "core/BaseUnits.h"
#include "core/DisplayText.h"
#include "core/FormattedNumeric.h"

namespace {

std::string Tidy(const char16_t* text)
{
    return NDisplayText::Tidy(CStr(text)).ToUtf8();
}

class DisplayTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
    }
    void TearDown() override { CBaseUnits::Instance().ResetToDefaults(); }
};

TEST_F(DisplayTextTest, TidyTrimsAndDropsTheSignOfAShownZeroOnly)
{
    const struct {
        const char16_t* text;
        const char* shown;
    } cases[] = {
        {u"   759.995", "759.995"},
        {u"    -0.000", "0.000"},
        {u"-0.000000000", "0.000000000"},
        {u"-0,000", "0,000"},             // a locale's decimal comma
        {u"-0.000e+00", "0.000e+00"},
        {u"-0", "0"},
        {u"-0.001", "-0.001"},
        {u"-1.5e-09", "-1.5e-09"},
        {u"-0.000e-05", "0.000e-05"},
        {u"-inf", "-inf"},
        {u"-nan", "-nan"},
        {u"-", "-"},
        {u"", ""},
        {u"  ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.text).ToUtf8());
        EXPECT_EQ(Tidy(c.text), c.shown);
    }
}

// The saturation pressure (3 decimals, 10 wide) and the bath temperature
// (3 decimals, 7 wide): the texts Python's "%.3f" writes for each value,
// with the sign of a shown zero dropped.
TEST_F(DisplayTextTest, ValuesShowTheirDisplayFormatUnpadded)
{
    const struct {
        double value;
        const char* shown;
    } po[] = {
        {759.995, "759.995"},
        {759.9995, "760.000"},
        {-0.0004, "0.000"},
        {-0.0, "0.000"},
        {0.0005, "0.001"},
        {1e12, "1000000000000.000"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : po) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DisplayTextOf<DPoPress>(c.value).ToUtf8(), c.shown);
        EXPECT_EQ(DisplayTextOf(DPoPress(c.value)).ToUtf8(), c.shown);
    }
    EXPECT_EQ(DisplayTextOf<DBathTemp>(77.35).ToUtf8(), "77.350");
    // The value is shown, not changed.
    const DPoPress value(-0.0004);
    (void)DisplayTextOf(value);
    EXPECT_EQ(value.GetValue(), -0.0004);
}

} // namespace
