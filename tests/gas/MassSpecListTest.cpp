/*
 * Checks a list of mass-spectrometer gases that is looked up by name and written as a binary
 * record. The tests build gases from (ratio, abundance) pairs, put them in with Store, which keeps
 * names in order, or with Append, which adds at the end, and then compare names, indices and
 * peaks. Damaged records and snapshots are covered as well.
 */
#include "gas/MassSpecList.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Peaks that are not given keep the values of a default gas, so Gas(name, {}) serves as a
// name-only key for IndexOf, FindByName and Remove.
SMassSpecGas Gas(const char16_t* name, std::vector<std::pair<double, double>> peaks)
{
    SMassSpecGas gas;
    gas.m_strName = name;
    for (DWORD k = 0; k < peaks.size(); ++k)
        gas.SetPeak(k, peaks[k].first, peaks[k].second);
    return gas;
}

std::vector<std::u16string> Names(const CMassSpecList& list)
{
    std::vector<std::u16string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetAt(i).m_strName.ToU16String());
    return names;
}

TEST(MassSpecListTest, StoreKeepsNamesInOrder)
{
    CMassSpecList list;
    ASSERT_TRUE(list.Store(Gas(u"Ar", {{40, 100}})));
    ASSERT_TRUE(list.Store(Gas(u"O2", {{32, 100}, {16, 10}})));
    ASSERT_TRUE(list.Store(Gas(u"N2", {{28, 100}, {14, 7}})));
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"Ar", u"N2", u"O2"}));

    // Again with other peaks: replaced, sorted by abundance.
    ASSERT_TRUE(list.Store(Gas(u"N2", {{14, 20}, {28, 90}})));
    EXPECT_EQ(list.GetCount(), 3);
    // The peaks went in as 14:20 and 28:90. Sorting puts 28 first, so index 0 has ratio 28 and
    // index 1 has abundance 20.
    EXPECT_EQ(list.GetAt(1).GetRatio(0), 28.0);
    EXPECT_EQ(list.GetAt(1).GetAbundance(1), 20.0);

    // Names collate with case: "ar" is another gas.
    ASSERT_TRUE(list.Store(Gas(u"ar", {{40, 100}})));
    EXPECT_EQ(list.GetCount(), 4);
    // Upper case comes before lower case, so "ar" lands behind "O2" and not beside "Ar".
    EXPECT_EQ(list.IndexOf(Gas(u"ar", {})), 3);
}

TEST(MassSpecListTest, LookupsOutsideGiveTheEmptyEntry)
{
    CMassSpecList list;
    list.Append(Gas(u"N2", {{28, 100}}));
    // With one gas in the list, -1 and 1 are the nearest indices outside it.
    for (int i : {-1, 1}) {
        const SMassSpecGas& gas = list.GetAt(i);
        EXPECT_TRUE(gas.m_strName.IsEmpty());
        EXPECT_EQ(gas.m_Ratios.GetCount(), 10u);
        EXPECT_EQ(gas.GetAbundance(0), 0.0);
    }
    EXPECT_EQ(list.IndexOf(Gas(u"Ar", {})), -1);
    EXPECT_TRUE(list.FindByName(Gas(u"Ar", {})).m_strName.IsEmpty());
    EXPECT_EQ(list.FindByName(Gas(u"N2", {})).GetRatio(0), 28.0);
}

TEST(MassSpecListTest, InvalidGasesAreRefused)
{
    CMassSpecList list;
    // A ratio of 0 with an abundance of 5 makes the gas invalid; the 0/0 pair further down is
    // merely an unused slot and is accepted.
    EXPECT_FALSE(list.Append(Gas(u"X", {{28, 100}, {0, 5}})));
    EXPECT_FALSE(list.Store(Gas(u"X", {{28, 100}, {0, 5}})));
    EXPECT_FALSE(list.Append(Gas(u"", {{28, 100}})));
    EXPECT_TRUE(list.Append(Gas(u"X", {{28, 100}, {0, 0}})));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.Remove(Gas(u"X", {})));
    EXPECT_FALSE(list.Remove(Gas(u"X", {})));
}

TEST(MassSpecListTest, PeakFractionAndSort)
{
    // The 0/0 pair ends the peaks: the total is 100 + 50 = 150, and the 40 at ratio 29 behind it
    // does not count.
    const SMassSpecGas gas = Gas(u"G", {{28, 100}, {14, 50}, {0, 0}, {29, 40}});
    EXPECT_DOUBLE_EQ(gas.GetPeakFraction(14), 50.0 / 150.0);
    EXPECT_EQ(gas.GetPeakFraction(14), 50.0 / 150.0);
    EXPECT_EQ(gas.GetPeakFraction(29), 0.0);
    // Ratios match within a small tolerance; this one is 0.0000005 away from 28.
    EXPECT_EQ(gas.GetPeakFraction(28.0000005), 100.0 / 150.0);
    EXPECT_EQ(SMassSpecGas().GetPeakFraction(0), 0.0);

    SMassSpecGas sorted = Gas(u"S", {{1, 10}, {2, 90}, {3, 10}});
    sorted.SortPeaks();
    EXPECT_EQ(sorted.GetAbundance(0), 90.0);
    EXPECT_EQ(sorted.GetRatio(0), 2.0);
    // Ratios 1 and 3 tie at abundance 10 and keep their original order, so the sort has to be
    // stable.
    EXPECT_EQ(sorted.GetRatio(1), 1.0);
    EXPECT_EQ(sorted.GetRatio(2), 3.0);
}

TEST(MassSpecListTest, RecordRoundTripAndDamage)
{
    CMassSpecList list;
    list.Store(Gas(u"N2", {{28, 100}, {14, 7}}));
    list.Store(Gas(u"Ar", {{40, 100}}));
    std::ostringstream os(std::ios::out | std::ios::binary);
    ASSERT_NE(list.Write(os), 0);
    const std::string bytes = os.str();
    EXPECT_EQ(bytes.size(), list.GetSize());

    CMassSpecList read;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    ASSERT_NE(read.Read(is), 0);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetAt(0), list.GetAt(0));
    EXPECT_EQ(read.GetAt(1), list.GetAt(1));

    // A count that promises more gases than the record holds, and a gas
    // whose peaks are not ten, are refused.
    std::string more = bytes;
    // Byte 0 is the version and bytes 1 and 2 hold the gas count, low byte first, so this claims
    // three gases where two follow.
    more[1] = 3;
    std::string eleven = bytes;
    // "Ar" sorts first, so its peak count comes right after the version byte, the two count bytes
    // and the name.
    const std::size_t countAt = 1 + 2 + CStr(u"Ar").GetStreamSize();
    eleven[countAt] = 11;
    for (const std::string& damaged : {more, eleven, bytes.substr(0, bytes.size() - 1)}) {
        CMassSpecList target;
        // The old entry shows that a failed read leaves the list empty, with neither earlier gases
        // nor half-read ones.
        target.Append(Gas(u"Old", {{1, 1}}));
        std::istringstream in(damaged, std::ios::in | std::ios::binary);
        EXPECT_EQ(target.Read(in), 0);
        EXPECT_EQ(target.GetCount(), 0);
    }
}

TEST(MassSpecListTest, AssignAndSnapshots)
{
    CMassSpecList list;
    list.Append(Gas(u"B", {{2, 1}}));
    list.Append(Gas(u"A", {{1, 1}}));
    CMassSpecList other;
    other.Assign(list);
    EXPECT_EQ(Names(other), (std::vector<std::u16string>{u"B", u"A"}));

    other.PushSnapshot();
    EXPECT_TRUE(other.HasSnapshots());
    other.Clear();
    other.RestoreSnapshot();
    EXPECT_EQ(other.GetCount(), 2);
    // Restoring leaves the snapshot in place; it takes DropSnapshot to discard it.
    EXPECT_TRUE(other.HasSnapshots());
    other.DropSnapshot();
    EXPECT_FALSE(other.HasSnapshots());
}

} // namespace
