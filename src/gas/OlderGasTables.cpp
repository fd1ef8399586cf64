/*
 * Keeps two changeable gas tables, each built on first use from a flat list of name and symbol
 * texts, and hands out entries by code as copies. The setters overwrite one entry in place, so
 * later lookups see the new gas while copies already returned stay as they were. A reset rebuilds
 * both tables and drops those replacements.
 */
#include "gas/OlderGasTables.h"

#include <array>

namespace {

constexpr std::array<const char16_t*, 10> kSiDefaults = {
    u"Nitrogen", u"N2", u"Other", u"OTH", u"Argon", u"Ar", u"Oxygen", u"O2", u"Krypton", u"Kr",
};
constexpr std::array<const char16_t*, 8> kSmDefaults = {
    u"Other", u"OTH", u"Argon", u"Ar", u"Carbon Dioxide", u"CO2", u"Nitrogen", u"N2",
};

// Entry i takes texts 2i and 2i + 1, so N must be even; code 2 of the first table gets texts 4 and
// 5, Argon and Ar.
template <std::size_t N>
std::array<SOlderGas, N / 2> MakeTable(const std::array<const char16_t*, N>& texts)
{
    std::array<SOlderGas, N / 2> table;
    for (std::size_t i = 0; i < N / 2; ++i)
        table[i] = {CStr(texts[2 * i]), CStr(texts[2 * i + 1])};
    return table;
}

std::array<SOlderGas, 5>& SiTable()
{
    static std::array<SOlderGas, 5> table = MakeTable(kSiDefaults);
    return table;
}

std::array<SOlderGas, 4>& SmTable()
{
    static std::array<SOlderGas, 4> table = MakeTable(kSmDefaults);
    return table;
}

template <std::size_t N>
SOlderGas Entry(const std::array<SOlderGas, N>& table, int nCode)
{
    // With five entries, codes 0 to 4 pass, while -1 or 5 gives the empty gas.
    if (nCode < 0 || static_cast<std::size_t>(nCode) >= N)
        return {};
    return table[static_cast<std::size_t>(nCode)];
}

SOlderGas Limited(const CStr& name, const CStr& symbol)
{
    return {name.Left(NOlderGases::kMaxNameLength), symbol.Left(NOlderGases::kMaxSymbolLength)};
}

} // namespace

namespace NOlderGases {

SOlderGas GetSiGas(int nCode) { return Entry(SiTable(), nCode); }
SOlderGas GetSmGas(int nCode) { return Entry(SmTable(), nCode); }

void SetSiUserGas(const CStr& name, const CStr& symbol)
{
    SiTable()[kSiUserGas] = Limited(name, symbol);
}

void SetSmUserGas(const CStr& name, const CStr& symbol)
{
    SmTable()[kSmUserGas] = Limited(name, symbol);
}

void ResetTables()
{
    SiTable() = MakeTable(kSiDefaults);
    SmTable() = MakeTable(kSmDefaults);
}

} // namespace NOlderGases
