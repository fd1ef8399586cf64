/*
 * Checks the gas table that is filled from a text definitions file and afterwards kept in a binary
 * file. The parsing tests feed ReadDefinitions from strings. The fixture test follows the shared
 * table through creation, saving, release and reloading, and the last test looks at the record
 * bytes and a snapshot.
 */
#include "gas/MassSpecTable.h"

#include <gtest/gtest.h>

#include <sstream>

#include "GasTestUtil.h"

using namespace halden::test;
using namespace halden::test::gas;

namespace {

// A gas takes two lines: its name with ten ratios, then ten abundances, all separated by tabs. The
// Ar lines end in CR LF, so both line endings are covered.
const char* const kDefinitions =
    "# mass-spectrometer gases\n"
    "N2\t28\t14\t29\t0\t0\t0\t0\t0\t0\t0\n"
    "100\t7.2\t0.7\t0\t0\t0\t0\t0\t0\t0\n"
    "Ar\t40\t20\t0\t0\t0\t0\t0\t0\t0\t0\r\n"
    "100\t12\t0\t0\t0\t0\t0\t0\t0\t0\r\n"
    "He\t4\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
    "100\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";

TEST(MassSpecDefinitions, ReadSortedByName)
{
    std::istringstream is(kDefinitions);
    CMassSpecList list;
    CMassSpecTable::ReadDefinitions(is, list);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0).m_strName, CStr(u"Ar"));
    EXPECT_EQ(list.GetAt(1).m_strName, CStr(u"He"));
    EXPECT_EQ(list.GetAt(2).m_strName, CStr(u"N2"));
    EXPECT_EQ(list.GetAt(2).GetRatio(1), 14.0);
    EXPECT_EQ(list.GetAt(2).GetAbundance(1), 7.2);
}

TEST(MassSpecDefinitions, AGasWithNineRatiosEndsTheReading)
{
    std::string text = kDefinitions;
    // Dropping one zero leaves He with nine ratios. N2 and Ar, read before it, stay in the list.
    text.replace(text.find("He\t4\t0"), 6, "He\t4");
    std::istringstream is(text);
    CMassSpecList list;
    CMassSpecTable::ReadDefinitions(is, list);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.IndexOf(SMassSpecGas()), -1);

    // An empty line ends the reading too; a repeated name keeps the last.
    std::istringstream twice("X\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
                             "X\t2\t0\t0\t0\t0\t0\t0\t0\t0\t0\n1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
                             "\nY\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n");
    // The list still holds two gases from the first reading; a count of 1 shows that reading
    // replaces the contents and that Y, behind the empty line, is not reached.
    CMassSpecTable::ReadDefinitions(twice, list);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0).GetRatio(0), 2.0);
}

TEST_F(CGasFileTest, TheTableIsCreatedFromTheDefinitionsAndKept)
{
    WriteFileText(HomeFolder() / "MS-GAS.DEF", kDefinitions);
    // Without a stored file, GetTable has to build the table from the definitions.
    fs::remove(HomeFolder() / "MS-GAS.DAT");
    {
        CMassSpecTable& table = CMassSpecTable::GetTable();
        EXPECT_EQ(table.GetCount(), 3);
        EXPECT_EQ(&CMassSpecTable::GetTable(), &table);
        SMassSpecGas gas;
        gas.m_strName = u"CO2";
        gas.SetPeak(0, 44, 100);
        EXPECT_TRUE(table.Store(gas));
        // An empty file spec saves to the table's own file, MS-GAS.DAT. This must come before
        // ReleaseTable, or the added CO2 would be lost.
        ASSERT_NE(table.SaveToFile(CFileSpec()), 0);
        CMassSpecTable::ReleaseTable();
    }
    EXPECT_TRUE(fs::exists(HomeFolder() / "MS-GAS.DAT"));
    // The definitions no longer matter: the file holds the table.
    fs::remove(HomeFolder() / "MS-GAS.DEF");
    CMassSpecTable& table = CMassSpecTable::GetTable();
    // Three gases from the definitions plus the stored CO2, which sorts between Ar and He at index
    // 1.
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.FindByName(SMassSpecGas()).m_strName, CStr());
    EXPECT_EQ(table.GetAt(1).m_strName, CStr(u"CO2"));
    CMassSpecTable::ReleaseTable();
    fs::remove(HomeFolder() / "MS-GAS.DAT");
}

TEST(MassSpecTableRecord, RecordHoldsTheListWithItsVersion)
{
    CMassSpecTable table(nullptr, CFileSpec(u"/nonexistent/MS-GAS.DAT"));
    EXPECT_EQ(table.GetCount(), 0);
    SMassSpecGas gas;
    gas.m_strName = u"N2";
    gas.SetPeak(0, 28, 100);
    table.Store(gas);
    std::ostringstream os(std::ios::out | std::ios::binary);
    ASSERT_NE(table.Write(os), 0);
    EXPECT_EQ(os.str().size(), table.GetSize());
    // The table's version 1, then the list's own version 1 and its count 1 as a low-first word.
    // The explicit length 4 keeps the trailing zero byte in the expected string.
    EXPECT_EQ(os.str().substr(0, 4), std::string("\x01\x01\x01\x00", 4));
    table.PushSnapshot();
    table.Remove(gas);
    EXPECT_TRUE(table.HasSnapshots());
    table.RestoreSnapshot();
    EXPECT_EQ(table.GetCount(), 1);
}

} // namespace
