// Horvath-Kawazoe physical parameters: the default sets, the adsorbate
// table's look-ups and stores, the interaction parameter against a python
// evaluation, and the records of every version.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "ParamsTestUtil.h"
#include "reports/params/HKPhysicalParams.h"
#include "reports/params/PhysParameter.h"

using ptest::Bytes;
using ptest::ReadFrom;
using ptest::U;
using ptest::Written;

namespace {

// The parameter record of version 2.
Bytes& Param(Bytes& b, const std::u16string& name, double d, double l, double n, double a, double x)
{
    // The five doubles follow the constructor's order: diameter, second length, density,
    // polarizability, susceptibility.
    return b.U8(2).Str(name).F64(d).F64(l).F64(n).F64(a).F64(x);
}

// A table record: count, 0, the default row, the rows.
Bytes& TableRecord(Bytes& b, const std::vector<std::u16string>& names, WORD count = 8)
{
    // The count is written as given, but eight rows follow in any case, so a test can make the two
    // disagree.
    b.U8(1).U16(count).U16(0);
    Param(b, u"", 2.0, 1.0, 1e14, 1e-24, 1e-29);
    // The diameter 3 + i marks each row: row 5 has 8.0, so a reader that is off by one row is
    // noticed even where the names are empty.
    for (std::size_t i = 0; i < 8; ++i)
        Param(b, i < names.size() ? names[i] : u"", 3.0 + i, 2.0, 5e14, 1.5e-24, 2e-29);
    return b;
}

// Six named sets and two empty ones; the table keeps its eight rows even when some are unused.
void ExpectDefaultAdsorbents(const CHKPhysicalParams& p)
{
    const char* names[] = {"Aluminophosphate", "Aluminosilicate", "Carbon-Graphite (Ross/Olivier)",
                           "Carbon-Graphite (HK)", "Zeolite", "Other", "", ""};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(U(p.GetAdsorbent(i).m_strName), names[i]) << i;
    EXPECT_EQ(p.GetAdsorbentTable().GetCount(), 8);
}

} // namespace

TEST(HKPhysicalParams, NewObjectHasTheDefaultSets)
{
    CHKPhysicalParams p;
    // Index -1 stands for the selected adsorbent, which is row 2 in a new object.
    EXPECT_EQ(U(p.GetAdsorbent(-1).m_strName), "Carbon-Graphite (Ross/Olivier)");
    EXPECT_EQ(U(p.GetSelectedAdsorbate()), "N2");
    ExpectDefaultAdsorbents(p);
    EXPECT_EQ(p.GetAdsorbent(3), CPhysParameter(CStr(u"Carbon-Graphite (HK)"), 3.4, 2.918, 3.845e15, 1.02e-24, 1.35e-28));
    EXPECT_EQ(p.GetAdsorbate(1), CPhysParameter(CStr(u"Ar"), 2.95, 2.53, 7.608e14, 1.63e-24, 3.22e-29));
    EXPECT_EQ(p.GetAdsorbate(2), CPhysParameter(CStr(u"CO2"), 3.23, 2.77, 5.45e14, 2.7e-24, 5e-29));
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(p.GetAdsorbate(i), CPhysParameter()) << i;
    EXPECT_EQ(p.GetAdsorbent(7), CPhysParameter());
    // An index outside the table gives the empty set. For adsorbates that includes -1, which has
    // no meaning as a selection there.
    EXPECT_EQ(p.GetAdsorbent(500), CPhysParameter());
    EXPECT_EQ(p.GetAdsorbate(-1), CPhysParameter());
    const CPhysParameter empty;
    EXPECT_EQ(empty.m_dDiameter, 2.0);
    EXPECT_EQ(empty.m_dSecondLength, 1.0);
    EXPECT_EQ(empty.m_dDensity, 1e14);
    EXPECT_EQ(empty.m_dPolarizability, 1e-24);
    EXPECT_EQ(empty.m_dSusceptibility, 1e-29);
}

TEST(HKPhysicalParams, InteractionParameterOfTheDefaults)
{
    CHKPhysicalParams p;
    const CPhysParameter& s = p.GetAdsorbent(-1);
    const CPhysParameter& g = p.GetAdsorbateByName(CStr(u"N2"));
    // Worked through: 6 * 8.183e-7 * 1.02e-24 * 1.76e-24 is 8.814e-54, and the quotients of
    // polarizability and susceptibility add up to 97143 + 48889 = 146032, which gives 6.036e-59.
    // The tolerance is one part in a thousand, as the figures have four digits.
    EXPECT_NEAR(CHKPhysicalParams::AdsorbentConstant(s, g), 6.036e-59, 6.036e-62);
    EXPECT_NEAR(CHKPhysicalParams::AdsorbateConstant(g), 7.777e-59, 7.777e-62);
    // Each constant is weighted with its own density: 3.845e15 * 6.036e-59 + 6.71e14 * 7.777e-59 =
    // 2.843e-43.
    EXPECT_NEAR(p.GetInteractionParameter(CStr(u"N2")), 2.843e-43, 2.843e-46);
    // A name not in the table is served by the N2 set.
    EXPECT_EQ(p.GetInteractionParameter(CStr(u"Krypton")), p.GetInteractionParameter(CStr(u"N2")));
    EXPECT_EQ(p.GetAdsorbateByName(CStr(u"Krypton")), p.GetAdsorbate(0));
}

TEST(HKPhysicalParams, InteractionParameterMatchesPython)
{
    CHKPhysicalParams p;
    // The program repeats the default constants as literals, so a changed default shows up here as
    // well. It uses single quotes inside because it is passed in double quotes, and %.17g prints
    // enough digits to restore each double exactly.
    const std::string program =
        "mc2 = 8.183e-7\n"
        "solids = [(1.48e15, 2.5e-24, 1.3e-29), (1.31e15, 2.5e-24, 1.3e-29), (3.845e15, 1.02e-24, 1.05e-29),\n"
        "          (3.845e15, 1.02e-24, 1.35e-28), (3.75e15, 8.5e-25, 1.94e-29), (1.5e15, 1e-24, 1e-29)]\n"
        "gases = [(6.71e14, 1.76e-24, 3.6e-29), (7.608e14, 1.63e-24, 3.22e-29), (5.45e14, 2.7e-24, 5e-29)]\n"
        "for ns, a_s, x_s in solids:\n"
        "    for ng, a_g, x_g in gases:\n"
        "        A_S = 6 * mc2 * a_s * a_g / (a_s / x_s + a_g / x_g)\n"
        "        A_G = 1.5 * mc2 * x_g * a_g\n"
        "        print('%.17g' % (ns * A_S + ng * A_G))\n";
    std::vector<std::string> lines = ptest::RunPython("-c \"" + program + "\"");
    ASSERT_EQ(lines.size(), 18u);
    const char16_t* gases[] = {u"N2", u"Ar", u"CO2"};
    for (WORD s = 0; s < 6; ++s) {
        p.SetSelectedAdsorbent(s);
        for (int g = 0; g < 3; ++g) {
            // The script runs through the gases inside the solids, so solid s and gas g stand at s
            // * 3 + g; six solids and three gases make the 18 lines.
            const double expected = std::stod(lines[static_cast<std::size_t>(s * 3 + g)]);
            EXPECT_NEAR(p.GetInteractionParameter(CStr(gases[g])), expected, 1e-14 * expected) << s << ' ' << g;
        }
    }
}

TEST(HKPhysicalParams, ZeroSusceptibilityGivesAFiniteResult)
{
    CHKPhysicalParams p;
    // A susceptibility of 0 makes the gas quotient a division by zero. The result must be the
    // limit, where the growing quotient takes A_S to 0, and not an infinity or NaN.
    CPhysParameter gas(CStr(u"Odd"), 3.0, 2.5, 6e14, 1.7e-24, 0.0);
    ASSERT_GE(p.StoreAdsorbate(gas), 0);
    const double withZeroGas = p.GetInteractionParameter(CStr(u"Odd"));
    EXPECT_TRUE(std::isfinite(withZeroGas));
    EXPECT_EQ(withZeroGas, 0.0);   // A_S goes to 0 and A_G is 0
    // The limit of a vanishing susceptibility is the zero result.
    CPhysParameter tiny = gas;
    tiny.m_dSusceptibility = 1e-60;
    // The quotient becomes 1.7e-24 / 1e-60 = 1.7e36, which brings the constant down to about
    // 5e-90, so returning 0 for a susceptibility of 0 continues the curve without a jump.
    EXPECT_LT(CHKPhysicalParams::AdsorbentConstant(p.GetAdsorbent(-1), tiny), 1e-80);

    // Row 2 is the selected adsorbent, so changing it in place affects the next result. With A_S
    // at 0 only the gas term is left, and it must match exactly.
    p.GetAdsorbentTable().GetAt(2).m_dSusceptibility = 0.0;
    const double withZeroSolid = p.GetInteractionParameter(CStr(u"N2"));
    EXPECT_TRUE(std::isfinite(withZeroSolid));
    EXPECT_EQ(withZeroSolid, 6.71e14 * CHKPhysicalParams::AdsorbateConstant(p.GetAdsorbate(0)));
    // Opposite quotients that cancel, and overflowing values.
    CPhysParameter cancel(CStr(u"Cancel"), 3.0, 2.5, 6e14, -1.05e-24, 1.05e-29);
    p.GetAdsorbentTable().GetAt(2).m_dSusceptibility = 1.05e-29;
    p.GetAdsorbentTable().GetAt(2).m_dPolarizability = 1.05e-24;
    ASSERT_GE(p.StoreAdsorbate(cancel), 0);
    EXPECT_TRUE(std::isfinite(p.GetInteractionParameter(CStr(u"Cancel"))));
    // The product of 1e200 and 1e200 already exceeds the range of a double, so the infinity must
    // be caught before it is returned.
    CPhysParameter huge(CStr(u"Huge"), 3.0, 2.5, 1e300, 1e200, 1e200);
    ASSERT_GE(p.StoreAdsorbate(huge), 0);
    EXPECT_TRUE(std::isfinite(p.GetInteractionParameter(CStr(u"Huge"))));
}

TEST(HKPhysicalParams, FindAndStoreAdsorbates)
{
    CHKPhysicalParams p;
    // Names are compared without regard to case, so "ar" below replaces row 1 and doesn't take up
    // a new row.
    EXPECT_EQ(p.FindAdsorbate(CStr(u"co2")), 2);
    EXPECT_EQ(p.FindAdsorbate(CStr(u"Xe")), -1);
    CPhysParameter ar(CStr(u"ar"), 3.1, 2.6, 7e14, 1.6e-24, 3e-29);
    EXPECT_EQ(p.StoreAdsorbate(ar), 1);
    EXPECT_EQ(p.GetAdsorbate(1), ar);
    // Five new names fill the free rows 3 to 7 in order, after which the table is full.
    const char16_t* names[] = {u"Kr", u"Xe", u"CH4", u"H2O", u"O2"};
    for (int i = 0; i < 5; ++i) {
        CPhysParameter set(CStr(names[i]), 3.0 + i, 2.5, 6e14, 1.7e-24, 3e-29);
        EXPECT_EQ(p.StoreAdsorbate(set), 3 + i) << i;
    }
    const CHKPhysicalParams before = p;
    // A ninth name is refused with -1, and the loop below checks that no existing row was given up
    // for it.
    EXPECT_EQ(p.StoreAdsorbate(CPhysParameter(CStr(u"Ne"), 2.0, 1.7, 5e14, 4e-25, 7e-30)), -1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.GetAdsorbate(i), before.GetAdsorbate(i)) << i;
    // An existing name is still replaced in a full table.
    EXPECT_EQ(p.StoreAdsorbate(CPhysParameter(CStr(u"XE"), 4.0, 3.4, 5e14, 4e-24, 4e-29)), 4);
}

TEST(HKPhysicalParams, RecordVersionThreeRoundTrips)
{
    CHKPhysicalParams p;
    p.SetSelectedAdsorbent(4);
    p.SetSelectedAdsorbate(CStr(u"Ar"));
    const std::string bytes = Written(p, 6);
    EXPECT_EQ(p.GetSize(), bytes.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 3);
    CHKPhysicalParams back;
    // Starts from another selection than the stored 4, so a reader that skips the field is
    // noticed.
    back.SetSelectedAdsorbent(0);
    ASSERT_TRUE(ReadFrom(back, bytes));
    EXPECT_EQ(back.GetSelectedAdsorbent(), 4);
    EXPECT_EQ(U(back.GetSelectedAdsorbate()), "Ar");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(back.GetAdsorbent(i), p.GetAdsorbent(i));
        EXPECT_EQ(back.GetAdsorbate(i), p.GetAdsorbate(i));
    }
    EXPECT_EQ(Written(back), bytes);
    // The record field by field.
    Bytes b;
    b.U8(3).Str(u"Ar").U16(4);
    // Compares only the start of the record, the version, the wide name and the selected row; the
    // tables follow after it.
    EXPECT_EQ(bytes.substr(0, b.str().size()), b.str());
    CPhysParameter row = p.GetAdsorbent(0);
    EXPECT_EQ(row.GetSize(), 1u + CStr(u"Aluminophosphate").GetStreamSize() + 40u);
    Bytes one;
    Param(one, u"Aluminophosphate", 2.6, 2.232, 1.48e15, 2.5e-24, 1.3e-29);
    EXPECT_EQ(Written(row), one.str());
}

TEST(HKPhysicalParams, RecordVersionTwoHasANarrowName)
{
    std::string name = "CO2";
    // In version 2 the selected name is a field of 41 single-byte characters filled up with zeros,
    // where version 3 has a wide string.
    name.resize(41, '\0');
    Bytes b;
    b.U8(2).Raw(name).U16(1);
    TableRecord(b, {u"A", u"B"});
    TableRecord(b, {u"G1", u"G2", u"G3"}, 3);   // a fixed table reads eight rows whatever the count
    CHKPhysicalParams p;
    ASSERT_TRUE(ReadFrom(p, b.str()));
    EXPECT_EQ(U(p.GetSelectedAdsorbate()), "CO2");
    EXPECT_EQ(p.GetSelectedAdsorbent(), 1);
    EXPECT_EQ(U(p.GetAdsorbent(1).m_strName), "B");
    // Row 5 carries 3 + 5 = 8, which shows that rows beyond the two named ones were read as well.
    EXPECT_EQ(p.GetAdsorbent(5).m_dDiameter, 8.0);
    EXPECT_EQ(U(p.GetAdsorbate(2).m_strName), "G3");
    EXPECT_EQ(p.GetAdsorbentTable().GetCount(), 8);
    EXPECT_EQ(p.GetAdsorbateTable().GetCount(), 8);
}

TEST(HKPhysicalParams, RecordVersionOneKeepsTheAdsorbents)
{
    std::string name = "Kr";
    name.resize(41, '\0');
    Bytes b;
    // Version 1 has neither a selected row nor an adsorbent table. One parameter set stands before
    // the adsorbate table and must be read past, or everything after it would be misaligned.
    b.U8(1).Raw(name);
    Param(b, u"skipped", 1, 1, 1, 1, 1);
    TableRecord(b, {u"Kr", u"N2"});
    CHKPhysicalParams p;
    // The two changes made here must not outlive the read: with no adsorbents in the record, the
    // selection returns to 2 and the table to its default names.
    p.SetSelectedAdsorbent(0);
    p.GetAdsorbentTable().GetAt(0).m_strName = CStr(u"Changed");
    ASSERT_TRUE(ReadFrom(p, b.str()));
    EXPECT_EQ(U(p.GetSelectedAdsorbate()), "Kr");
    EXPECT_EQ(p.GetSelectedAdsorbent(), 2);
    ExpectDefaultAdsorbents(p);
    EXPECT_EQ(U(p.GetAdsorbate(0).m_strName), "Kr");
    EXPECT_EQ(U(p.GetAdsorbate(1).m_strName), "N2");
    EXPECT_EQ(p.GetAdsorbate(1).m_dDiameter, 4.0);
    EXPECT_EQ(p.GetAdsorbateTable().GetCount(), 8);
}

TEST(HKPhysicalParams, ParameterRecordVersionOne)
{
    std::string name = "Zeolite Y";
    name.resize(41, '\0');
    CPhysParameter p;
    // Five different values, so that two exchanged fields can't go unnoticed.
    ASSERT_TRUE(ReadFrom(p, Bytes().U8(1).Raw(name).F64(1).F64(2).F64(3).F64(4).F64(5).str()));
    EXPECT_EQ(p, CPhysParameter(CStr(u"Zeolite Y"), 1, 2, 3, 4, 5));
}

TEST(HKPhysicalParams, DamagedOrNewerRecordsGiveTheDefaults)
{
    CHKPhysicalParams source;
    source.SetSelectedAdsorbent(5);
    const std::string good = Written(source);
    // The cuts leave nothing, a few bytes at the start of the selected name, half of the record,
    // and everything but the last byte of the final double.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, good.size() / 2, good.size() - 1}) {
        CHKPhysicalParams p;
        p.SetSelectedAdsorbent(7);
        p.GetAdsorbateTable().GetAt(0).m_strName = CStr(u"Changed");
        EXPECT_FALSE(ReadFrom(p, good.substr(0, cut))) << cut;
        // Neither the earlier 7 nor the stored 5 may remain; a failed read puts selections and
        // both tables back to the defaults.
        EXPECT_EQ(p.GetSelectedAdsorbent(), 2) << cut;
        EXPECT_EQ(U(p.GetAdsorbate(0).m_strName), "N2") << cut;
        EXPECT_EQ(p.GetAdsorbateTable().GetCount(), 8) << cut;
    }
    std::string newer = good;
    // Only the version byte changes, so the number alone must cause the refusal.
    newer[0] = 4;
    CHKPhysicalParams p;
    p.SetSelectedAdsorbent(7);
    EXPECT_FALSE(ReadFrom(p, newer));
    EXPECT_EQ(p.GetSelectedAdsorbent(), 2);
}

TEST(HKPhysicalParams, CopiesTakeTablesAndSelections)
{
    CHKPhysicalParams p;
    p.SetSelectedAdsorbent(3);
    p.SetSelectedAdsorbate(CStr(u"CO2"));
    p.StoreAdsorbate(CPhysParameter(CStr(u"Kr"), 3.6, 3.1, 6e14, 2.5e-24, 4.6e-29));
    CHKPhysicalParams copy(p);
    // Equal bytes cover both selections and every row of both tables, including the set stored
    // under a new name.
    EXPECT_EQ(Written(copy), Written(p));
    CHKPhysicalParams assigned;
    assigned = p;
    EXPECT_EQ(Written(assigned), Written(p));
}
