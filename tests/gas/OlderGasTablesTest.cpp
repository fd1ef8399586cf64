/*
 * Checks two fixed tables that turn a numeric gas code into a name and symbol, each with one entry
 * the user can replace. The tables are shared state, so each test resets them before it starts.
 */
#include "gas/OlderGasTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Name(const SOlderGas& gas)
{
    return gas.name.ToUtf8() + "/" + gas.symbol.ToUtf8();
}

TEST(OlderGasTables, EntriesByCode)
{
    NOlderGases::ResetTables();
    // The array position is the code. The two tables number gases differently: nitrogen is 0 here
    // but 3 in the Sm table.
    const char* si[] = {"Nitrogen/N2", "Other/OTH", "Argon/Ar", "Oxygen/O2", "Krypton/Kr"};
    for (int code = 0; code < 5; ++code)
        EXPECT_EQ(Name(NOlderGases::GetSiGas(code)), si[code]) << code;
    const char* sm[] = {"Other/OTH", "Argon/Ar", "Carbon Dioxide/CO2", "Nitrogen/N2"};
    for (int code = 0; code < 4; ++code)
        EXPECT_EQ(Name(NOlderGases::GetSmGas(code)), sm[code]) << code;
    // A code outside the table gives an empty name and symbol, which Name shows as "/".
    for (int code : {-1, 5, 127})
        EXPECT_EQ(Name(NOlderGases::GetSiGas(code)), "/") << code;
    for (int code : {-128, 4})
        EXPECT_EQ(Name(NOlderGases::GetSmGas(code)), "/") << code;
}

TEST(OlderGasTables, TheUsersGasIsReplacedWithinTheLimits)
{
    NOlderGases::ResetTables();
    NOlderGases::SetSiUserGas(CStr(u"Sulfur hexafluoride of a rather long description here"), CStr(u"SF6xyz"));
    // The name is cut to 40 characters and the symbol to 5.
    EXPECT_EQ(Name(NOlderGases::GetSiGas(1)), "Sulfur hexafluoride of a rather long des/SF6xy");
    NOlderGases::SetSmUserGas(CStr(u"Methane"), CStr(u"CH4"));
    EXPECT_EQ(Name(NOlderGases::GetSmGas(0)), "Methane/CH4");
    EXPECT_EQ(Name(NOlderGases::GetSiGas(0)), "Nitrogen/N2");
    NOlderGases::ResetTables();
    EXPECT_EQ(Name(NOlderGases::GetSiGas(1)), "Other/OTH");
    EXPECT_EQ(Name(NOlderGases::GetSmGas(0)), "Other/OTH");
}

} // namespace
