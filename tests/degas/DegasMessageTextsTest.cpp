// The degas units' message texts: their ranges and the pressure and
// temperature placeholders, expanded as the event log expands them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "degas/BasicConverter.h"
#include "degas/DegasMessageTexts.h"
#include "degas/DegasValues.h"

namespace {

// Checks how message numbers map to string ids and how bracketed placeholders in a message text
// are expanded. The fixture empties and refills the registries before its tests, since they are
// shared by the whole process and would otherwise carry entries from one test to the next.
// Expected texts are built with the same value classes the placeholders stand for, so those tests
// pin the composition of a text and the recorded arguments rather than number formats. The last
// test asks the converters directly, without the registries.
class DegasMessageTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMessageTextRegistries();
        RegisterDegasMessageTexts();
        RegisterDegasMessageTexts();   // a second unit's set-up changes nothing
    }
    void TearDown() override { ClearMessageTextRegistries(); }
};

template <class TValue>
std::string EditText(double dValue)
{
    CStr text;
    TValue(dValue).FormatForEdit(text);
    return text.ToUtf8();
}

template <class TValue>
std::string UnitText()
{
    CStr text;
    TValue().GetUnitsText(text);
    return text.ToUtf8();
}

TEST_F(DegasMessageTextsTest, Ranges)
{
    // Each range adds a fixed offset: 2005 + 9180 = 11185 up to 2020, and 2100 + 9108 = 11208 up
    // to 2123. 2021 and 2124 lie one past those ends and 5 is in neither range, so they give 0.
    const struct {
        int nMessage;
        int nStringId;
    } cases[] = {{2005, 11185}, {2020, 11200}, {2021, 0}, {2100, 11208}, {2123, 11231}, {2124, 0}, {5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetMessageStringId(c.nMessage), c.nStringId) << c.nMessage;
}

TEST_F(DegasMessageTextsTest, PressureAndItsUnit)
{
    const CStr text(u"Pressure [PR2] [PR-U] reached");
    CMessageArgList recorded;
    const CStr once = ExpandMessageTemplate(text, {SMessageArg(123.456)}, nullptr, &recorded);
    EXPECT_EQ(once.ToUtf8(), "Pressure " + EditText<DPressure2>(123.456) + " " + UnitText<DPressure0>() + " reached");
    EXPECT_FALSE(UnitText<DPressure0>().empty());
    ASSERT_EQ(recorded.size(), 1u);   // the unit placeholder records nothing
    EXPECT_EQ(recorded[0].GetNumber(), 123.456);
    // Expanding again over the recorded values gives the same text.
    CMessageArgList again;
    EXPECT_EQ(ExpandMessageTemplate(text, recorded, nullptr, &again).ToUtf8(), once.ToUtf8());
    EXPECT_EQ(ExpandMessageTemplate(text, recorded, nullptr, nullptr).ToUtf8(), once.ToUtf8());
}

TEST_F(DegasMessageTextsTest, PressureWithoutArgument)
{
    CMessageArgList recorded;
    // With no argument the number placeholder stays in the text as written, while 0.0 is still
    // recorded in its place. The unit needs no argument and is expanded all the same.
    const CStr text = ExpandMessageTemplate(CStr(u"[PR2] [PR-U]"), {}, nullptr, &recorded);
    EXPECT_EQ(text.ToUtf8(), "[PR2] " + UnitText<DPressure0>());
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_TRUE(recorded[0].IsNumber());
    EXPECT_EQ(recorded[0].GetNumber(), 0.0);
}

TEST_F(DegasMessageTextsTest, EveryPlaceholder)
{
    CMessageArgList recorded;
    // Names match in either case, and [0] rounds 7.7 to 8. The last placeholder has no closing
    // bracket, so it is copied as plain text and takes no argument: five are passed, four
    // recorded.
    const CStr text = ExpandMessageTemplate(CStr(u"[pr0]|[PR4]|[TEMPC0] [tempc-u]|[0]|[PR2"),
                                            {SMessageArg(10.25), SMessageArg(0.5), SMessageArg(21.6),
                                             SMessageArg(7.7), SMessageArg(1.0)},
                                            nullptr, &recorded);
    EXPECT_EQ(text.ToUtf8(), EditText<DPressure0>(10.25) + "|" + EditText<DPressure4>(0.5) + "|" +
                                 EditText<DCelsius0>(21.6) + " " + UnitText<DCelsius0>() + "|8|[PR2");
    EXPECT_EQ(recorded.size(), 4u);
}

TEST(BasicConverterTest, Answers)
{
    const CFmtNum::TBasicConverter<DPressure2> number;
    const CFmtNum::TBasicUnitsConverter<DPressure0> units;
    EXPECT_TRUE(number.TakesNumber());
    EXPECT_FALSE(number.UsesContext());
    EXPECT_EQ(number.GetKind(), 0);
    EXPECT_TRUE(number.GetText().IsEmpty());
    EXPECT_EQ(number.FormatNumber(2.0).second, 2.0);
    EXPECT_FALSE(units.TakesNumber());
    EXPECT_FALSE(units.UsesContext());
    EXPECT_EQ(units.GetKind(), 2);
    EXPECT_TRUE(units.FormatNumber(2.0).first.IsEmpty());
    EXPECT_EQ(units.FormatNumber(2.0).second, 0.0);
    // One shared instance per template instance.
    EXPECT_EQ(number.GetShared(), CFmtNum::TBasicConverter<DPressure2>().GetShared());
    EXPECT_NE(number.GetShared(), CFmtNum::TBasicConverter<DPressure4>().GetShared());
}

} // namespace
