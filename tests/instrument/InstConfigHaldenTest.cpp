// The analyzer unit's configuration: its section, commands and calibration
// file, the gas inlets, the initialized flag and its script condition, and
// the expansion of the analyzer's message texts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "instrument/InstConfigHalden.h"
#include "platform/PrivateProfile.h"

namespace {

// Deletes the whole section before writing the serial, so values stored earlier under the same
// unit number can't reach the new configuration. Both steps come before CreateHaldenConfig, so the
// section is complete when the unit is created.
std::shared_ptr<CInstConfigHalden> MakeUnit(int nUnit, const std::u16string& serial)
{
    const std::u16string settings = MakePublicSettingsFileSpec().GetPath().ToU16String();
    const std::u16string section = u"Unit " + CStr::FromUtf8(std::to_string(nUnit)).ToU16String();
    platform::DeleteProfileSection(settings, section);
    platform::WriteProfileString(settings, section, u"Serial", serial);
    return CreateHaldenConfig(nUnit);
}

// RecordCondition is a free function with no state of its own, so its calls are collected here.
// The contents outlive a test, which is why the test using them clears the list first.
std::vector<std::pair<DWORD, UINT>> s_Registered;

void RecordCondition(DWORD nNumber, UINT nNameId)
{
    s_Registered.emplace_back(nNumber, nNameId);
}

// The count and the pointer come from the same vector, so the number of values offered matches the
// list. An empty list passes a count of 0, the case where value tokens have nothing to consume.
CStr Expand(const char16_t* pszText, std::vector<float> values)
{
    return ExpandMessageTokens(CStr(pszText), static_cast<int>(values.size()), values.data());
}

// The expected unit text is taken from the formatter itself, so the token tests don't depend on
// which unit it shows.
std::string Units(const TFormatter<double>& formatter)
{
    CStr strUnits;
    formatter.GetUnitsText(strUnits);
    return strUnits.ToUtf8();
}

TEST(InstConfigHaldenTest, SectionCommandsAndCalibrationFile)
{
    const auto config = MakeUnit(3, u"0417");
    EXPECT_EQ(config->GetUnitName().ToUtf8(), "Unit 3");
    EXPECT_EQ(config->GetUnitIndex(), 4200);
    EXPECT_EQ(config->GetConfigureCommand(), 4203);
    // The serial goes into the file name as text: the leading zero of 0417 survives and gives
    // cal0417.dat.
    EXPECT_EQ(config->GetHaldenCalFileSpec().GetPath().ToUtf8(),
              config->GetUnitFolder().GetDriveDirectory().ToUtf8() + "cal0417.dat");
    EXPECT_EQ(config->GetCalInfo(), nullptr);
    // A serial that would leave the unit folder names no file.
    EXPECT_TRUE(MakeUnit(4, u"../x")->GetHaldenCalFileSpec().GetPath().IsEmpty());
}

// Helium has inlet 7 without being configured, while the first, second and third selected gases
// map to 8, 9 and 14. Names match as a whole and without regard to case, so "N" doesn't find "N2".
// The empty second name must not match an empty query, which gives 0, meaning no inlet.
TEST(InstConfigHaldenTest, GasInlets)
{
    const auto config = MakeUnit(1, u"100");
    config->SetFirstGasName(CStr(u"N2"));
    config->SetSecondGasName(CStr(u""));
    config->SetThirdGasName(CStr(u"Kr"));
    const struct {
        const char16_t* pszGas;
        BYTE nInlet;
    } cases[] = {{u"he", 7}, {u"HE", 7}, {u"He", 7}, {u"n2", 8}, {u"N2", 8}, {u"kR", 14},
                 {u"", 0},   {u"Ar", 0}, {u"N", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(config->GetGasInletValve(CStr(c.pszGas)), c.nInlet) << CStr(c.pszGas).ToUtf8();
        EXPECT_EQ(config->HasGasInlet(CStr(c.pszGas)), c.nInlet != 0);
    }
    // A selected gas named He still takes the helium inlet.
    config->SetFirstGasName(CStr(u"HE"));
    EXPECT_EQ(config->GetGasInletValve(CStr(u"he")), 7);
    config->SetSecondGasName(CStr(u"Ar"));
    EXPECT_EQ(config->GetGasInletValve(CStr(u"AR")), 9);
}

TEST(InstConfigHaldenTest, InitializedFlagConditionAndUnitValues)
{
    s_Registered.clear();
    // The registrar has to be set before the unit is made, because the condition is registered
    // while the configuration is being created.
    SetHaldenConditionRegistrar(&RecordCondition);
    const auto config = MakeUnit(2, u"200");
    ASSERT_EQ(s_Registered.size(), 1u);
    EXPECT_EQ(s_Registered[0], (std::pair<DWORD, UINT>(0, 13357)));
    SetHaldenConditionRegistrar(nullptr);

    EXPECT_FALSE(config->IsInitialized());
    EXPECT_FALSE(config->ShowsUnitValues());
    config->SetInitialized(true);
    EXPECT_TRUE(config->ShowsUnitValues());
    // The option key is held outside the configuration, so it must be cleared again below or it
    // would hide the values for later tests too.
    SetOptionKey(CInstConfigHalden::kHideUnitValuesOptionKey);
    EXPECT_FALSE(config->ShowsUnitValues());
    ClearOptionKey(CInstConfigHalden::kHideUnitValuesOptionKey);
    // The condition map holds the state of its first use.
    EXPECT_EQ(config->GetValues().at(0), 1);
    config->SetInitialized(false);
    EXPECT_EQ(config->GetValues().at(0), 1);
    // Clearing the flag above left the existing map at 1. A new configuration object builds its
    // own map and starts uninitialized, hence 0.
    const auto fresh = MakeUnit(2, u"200");
    EXPECT_EQ(fresh->GetValues().at(0), 0);
}

// Seconds are rounded to a whole number with a floor of 1: 7.5 gives 8, while 0.2 and -5 both give
// 1. A numeric token takes its leading digits as the decimal count, so [2x] acts like [2]. The
// twelve decimals of 3.14159f show the float's stored value, and 2.5 without decimals gives the
// even neighbour 2.
TEST(InstConfigHaldenTest, SecondsAndDecimalTokens)
{
    const struct {
        const char16_t* pszText;
        float value;
        const char* pszResult;
    } cases[] = {
        {u"[SEC]", 0.2f, "1"},   {u"[SEC]", 7.5f, "8"},          {u"[SEC]", 2.4f, "2"},
        {u"[SEC]", -5.0f, "1"},  {u"[SEC] s", 59.6f, "60 s"}, {u"[2]", 3.14159f, "3.14"},
        {u"[2x]", 3.14159f, "3.14"}, {u"[0]", 2.5f, "2"},         {u"[12]", 3.14159f, "3.141590118408"},
        {u"a [1] b", 1.24f, "a 1.2 b"},
        // Out of range: the seconds stay an int, a long digit run gives 60 decimals.
        {u"[SEC]", 1e30f, "2147483647"},
        {u"[99999999999]", 1.0f, "1.000000000000000000000000000000000000000000000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expand(c.pszText, {c.value}).ToUtf8(), c.pszResult) << CStr(c.pszText).ToUtf8();
}

TEST(InstConfigHaldenTest, TableTokens)
{
    const std::string pressureUnits = Units(DPressure0::Formatter());
    // An empty unit text would let the comparisons below pass with no unit shown at all.
    ASSERT_FALSE(pressureUnits.empty());
    // One value consumed; the pressure in its edit format (width 6, 1 decimal).
    EXPECT_EQ(Expand(u"[PR1] [PR-U]", {12.34f}).ToUtf8(), "  12.3 " + pressureUnits);
    // The odd-numbered tokens pad on the left: widths 6, 8 and 10 with 1, 3 and 5 decimals. The
    // even ones in the next check give 0, 2 and 4 decimals without padding.
    EXPECT_EQ(Expand(u"[PR1] [PR3] [PR5]", {1.0f, 2.0f, 3.0f}).ToUtf8(), "   1.0    2.000    3.00000");
    EXPECT_EQ(Expand(u"[PR0]/[PR2]/[PR4]", {1.0f, 2.0f, 3.0f}).ToUtf8(), "1/2.00/3.0000");
    EXPECT_EQ(Expand(u"[VA1] [VA-U]", {5.2f}).ToUtf8(), "   5.2 " + Units(DVolAds1::Formatter()));
    EXPECT_EQ(Expand(u"[VA4]", {5.2f}).ToUtf8(), "5.2000");
    // A unit token needs no value, so it expands even with an empty list.
    EXPECT_EQ(Expand(u"[Po]", {}).ToUtf8(), Units(DPoPressure::Formatter()));
    // Case counts: the lower-case token is not in the table.
    EXPECT_EQ(Expand(u"[pr1] [PR1]", {4.0f}).ToUtf8(), "[pr1]    4.0");
}

// An unknown token stays as written and uses up no value: in "[XYZ] [2" the 1.5 is still there for
// the second token, which expands without its closing bracket.
TEST(InstConfigHaldenTest, TextAroundTokens)
{
    const struct {
        const char16_t* pszText;
        std::vector<float> values;
        const char* pszResult;
    } cases[] = {
        {u"x", {}, "x"},
        {u"[1]!", {2.0f}, "2.0!"},
        {u"[1] [1]", {2.0f}, "2.0 [1]"},       // no value left: stays as written
        {u"[PR1]", {}, "[PR1]"},
        {u"[SEC]", {}, "[SEC]"},
        {u"[XYZ] [2", {1.5f}, "[XYZ] 1.50"},   // unknown token; token to the end
        {u"[abc", {}, "[abc"},
        {u"[]", {}, "[]"},
        {u"[", {}, "["},
        {u"", {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expand(c.pszText, c.values).ToUtf8(), c.pszResult) << CStr(c.pszText).ToUtf8();
}

TEST(InstConfigHaldenTest, InstrumentMessages)
{
    const float value = 1.0f;
    EXPECT_TRUE(CInstConfigHalden::FormatInstrumentMessage(0, 1, &value).IsEmpty());
    EXPECT_TRUE(CInstConfigHalden::FormatInstrumentMessage(64999, 1, &value).IsEmpty());
    // A null value pointer goes with a count of 0, since this text has no token to fill.
    EXPECT_EQ(CInstConfigHalden::FormatInstrumentMessage(CInstConfigHalden::IDS_INITIALIZED_COND, 0, nullptr).ToUtf8(),
              "Instrument initialized");
}

} // namespace
