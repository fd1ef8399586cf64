// The adsorbate sets: lookups without regard to case, where Set writes, the
// current and the older entry records, and a damaged set.
#include <gtest/gtest.h>

#include "ParamsTestUtil.h"
#include "reports/params/AdsParameters.h"

using ptest::Bytes;
using ptest::U;

namespace {

// Exercises AdsParameters, a set of eight entries that each hold a name and two values, first
// through lookups and changes in memory and then through its byte record. Named fills a set in the
// order given, with first values 1.0, 2.0 and so on, so a test can tell entries apart by value.
// Lookups and Set fall back on one shared empty entry when there is nothing to return, which is
// why some checks compare addresses.
AdsParameters Named(std::initializer_list<const char16_t*> names)
{
    AdsParameters set;
    double value = 1.0;
    for (const char16_t* name : names)
        set.Set(CStr(name), value++, 0.0);
    return set;
}

} // namespace

TEST(AdsParameters, LookupsIgnoreCaseAndMissingNameGivesNine)
{
    const AdsParameters set = Named({u"N2", u"Ar"});
    // Nine means not found. It lies outside the valid indexes 0 to 7, so it must be tested for
    // before it is used with GetEntry.
    EXPECT_EQ(set.IndexOf(CStr(u"Kr")), 9);
    EXPECT_EQ(set.IndexOf(CStr(u"ar")), 1);
    EXPECT_EQ(set.Find(CStr(u"n2")).Value(0), 1.0);
    EXPECT_TRUE(set.Find(CStr(u"CO2")).IsEmpty());
    EXPECT_EQ(&set.Find(CStr(u"CO2")), &AdsData::Empty());
    // An empty name finds the first entry without one.
    EXPECT_EQ(set.IndexOf(CStr()), 2);
}

TEST(AdsParameters, SetOverwritesSameNameAndKeepsTheNewCase)
{
    AdsParameters set = Named({u"N2"});
    const AdsData& written = set.Set(CStr(u"n2"), 9.53, 0.5);
    EXPECT_EQ(&written, &set.GetEntry(0));
    EXPECT_EQ(U(set.GetEntry(0).GetName()), "n2");
    EXPECT_EQ(set.GetEntry(0).Value(0), 9.53);
    EXPECT_EQ(set.GetEntry(0).Value(1), 0.5);
    // Matching without regard to case kept "n2" from taking a second entry.
    EXPECT_TRUE(set.GetEntry(1).IsEmpty());
}

TEST(AdsParameters, NewNameGoesToTheFirstEmptyEntry)
{
    AdsParameters set = Named({u"N2", u"Ar"});
    set.Set(CStr(u"CO2"), 0.461, 0.0);
    EXPECT_EQ(set.IndexOf(CStr(u"CO2")), 2);
    // A hole before named entries is filled first.
    set.Remove(CStr(u"N2"));
    set.Set(CStr(u"Kr"), 1.0, 0.0);
    EXPECT_EQ(set.IndexOf(CStr(u"Kr")), 0);
    // A full set takes no new name.
    AdsParameters full = Named({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"});
    // With all eight entries named, Set stores nothing and returns the shared empty entry, so the
    // caller can detect the refusal by its address.
    EXPECT_EQ(&full.Set(CStr(u"i"), 1.0, 2.0), &AdsData::Empty());
    EXPECT_EQ(full.IndexOf(CStr(u"i")), 9);
    EXPECT_TRUE(AdsData::Empty().IsEmpty());
}

TEST(AdsParameters, EmptinessNeedsNameAndValues)
{
    // A value other than zero is enough to make an entry without a name count as used.
    EXPECT_FALSE(AdsData(CStr(), 0.0, 1.0).IsEmpty());
    EXPECT_TRUE(AdsData(CStr(), 0.0, 0.0).IsEmpty());
    EXPECT_TRUE(AdsData(CStr(u"N2"), 1.0, 2.0).Equals(AdsData(CStr(u"n2"), 1.0, 2.0)));
    EXPECT_FALSE(AdsData(CStr(u"N2"), 1.0, 2.0).Equals(AdsData(CStr(u"N2"), 1.0, 2.5)));
}

TEST(AdsParameters, BadValueIndexReadsZeroAndNeverWritesTheSharedEntry)
{
    AdsData entry(CStr(u"N2"), 9.53, 4.0);
    EXPECT_EQ(entry.Value(0), 9.53);
    EXPECT_EQ(entry.Value(1), 4.0);
    EXPECT_EQ(entry.Value(2), 0.0);
    EXPECT_EQ(entry.Value(-1), 0.0);
    // Reading and writing treat a bad index differently: Value gives 0.0, while ValueRef always
    // refers to one of the entry's own two values, odd indexes to value 1 and even ones to value
    // 0.
    entry.ValueRef(3) = 7.0;   // value 1
    entry.ValueRef(-2) = 8.0;  // value 0
    EXPECT_EQ(entry.Value(1), 7.0);
    EXPECT_EQ(entry.Value(0), 8.0);
    EXPECT_TRUE(AdsData::Empty().IsEmpty());
}

TEST(AdsParametersRecord, CurrentFormBytes)
{
    AdsParameters set = Named({u"N2"});
    set.GetEntry(0).ValueRef(0) = 9.53;
    Bytes expected;
    // The record is a leading byte 1 followed by all eight entries, empty ones included. Each
    // entry is the marker 0xE0, the name and two doubles.
    expected.U8(1).U8(0xE0).Str(u"N2").F64(9.53).F64(0.0);
    for (int i = 1; i < 8; ++i)
        expected.U8(0xE0).Str(u"").F64(0.0).F64(0.0);
    const std::string bytes = ptest::Written(set, 8);
    EXPECT_EQ(bytes, expected.str());
    EXPECT_EQ(bytes.size(), set.GetSize());
    AdsParameters back;
    ASSERT_TRUE(ptest::ReadFrom(back, bytes));
    EXPECT_TRUE(back.GetEntry(0).Equals(set.GetEntry(0)));
}

TEST(AdsParametersRecord, OlderEntryReadsAndWritesBackWithItsMarker)
{
    Bytes old;
    // An older entry has no marker: its name fills eight bytes, padded with zeros, and the two
    // doubles follow. The leading byte is 1 in both forms, so only the start of an entry tells
    // them apart.
    old.U8(1).Raw(std::string("Ar\0\0\0\0\0\0", 8)).F64(10.44).F64(0.25);
    for (int i = 1; i < 8; ++i)
        old.Raw(std::string(8, '\0')).F64(0.0).F64(0.0);
    AdsParameters set;
    ASSERT_TRUE(ptest::ReadFrom(set, old.str()));
    EXPECT_EQ(U(set.GetEntry(0).GetName()), "Ar");
    EXPECT_EQ(set.GetEntry(0).Value(0), 10.44);
    EXPECT_EQ(set.GetEntry(0).Value(1), 0.25);
    const std::string bytes = ptest::Written(set, 8);
    Bytes expected;
    expected.U8(1).U8(0xE0).Str(u"Ar").F64(10.44).F64(0.25);
    // Whatever form was read, the entry is written in the current one, with the marker right after
    // the leading byte.
    EXPECT_EQ(bytes.substr(0, expected.str().size()), expected.str());
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xE0);
}

TEST(AdsParametersRecord, TruncatedSetReadsAsEightEmptyEntries)
{
    AdsParameters set = Named({u"N2", u"Ar"});
    const std::string bytes = ptest::Written(set);
    // The cuts leave the leading byte alone, a piece of the first entry, half the record, and all
    // but the last byte.
    for (std::size_t cut : {std::size_t(1), std::size_t(5), bytes.size() / 2, bytes.size() - 1}) {
        // Starting with a named entry shows that a failed read also clears what the set held
        // before, along with entries already read ahead of the cut.
        AdsParameters back = Named({u"Kr"});
        EXPECT_FALSE(ptest::ReadFrom(back, bytes.substr(0, cut))) << cut;
        for (int i = 0; i < back.GetCount(); ++i)
            EXPECT_TRUE(back.GetEntry(i).IsEmpty()) << cut << ' ' << i;
    }
}
