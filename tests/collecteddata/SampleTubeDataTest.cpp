/*
 * Checks the sample tube's data: its defaults, its records of versions 1 to 5, the volumes derived
 * from its geometry and its report items. Older records are assembled byte by byte and read into a
 * tube whose owner grants chosen capabilities, because those decide how a missing or zero mode and
 * a stored port volume are treated. The default tube mode is shared by all tubes and is taken when
 * a tube is constructed, so a test has to set it first. A failed read leaves the defaults behind,
 * not the earlier values.
 */
#include "collecteddata/SampleTubeData.h"

#include <gtest/gtest.h>

#include <string>

#include "analysiscond/AnlTestUtil.h"

using namespace anltest;

namespace {

// The system data's record after its version byte: the system volume, then
// column by column the four rows.
Bytes& SystemFields(Bytes& b, double system, double base, bool withColdRow = true)
{
    // With base 100 the cell of row 3 and stem 1 gets 100 + 30 + 1 = 131, so a value read into the
    // wrong place shows where it came from. Without the cold row, row 1 is left out and the later
    // rows keep their values.
    b.F64(system);
    for (int stem = 0; stem < 3; ++stem)
        for (int row = 0; row < 4; ++row)
            if (row != 1 || withColdRow)
                b.F64(base + 10 * row + stem);
    return b;
}

// A tube record of an older version up to (not including) the mode: the
// version byte, the narrow description, stem size, tube volume, the flags
// and a version-2 system-data record.
Bytes OlderHead(unsigned version, unsigned hasSystemData = 0)
{
    Bytes b;
    // The description has a fixed width here, while version 5 stores a string of variable length.
    // Stem size 2 and volume 3.5 differ from a new tube's 1 and 1.0, so the tests can see that
    // they were read.
    b.U8(version).Fixed("Old tube", CSampleTubeData::kNarrowDescriptionBytes).U16(2).F64(3.5).U16(1).U16(0).U16(
        hasSystemData);
    // The system data carry their own version byte and are written even when the flag before them
    // is 0.
    b.U8(2);
    SystemFields(b, 7.0, 100.0);
    return b;
}

// The default tube mode is static and would carry over into later tests, so it is set to 2 before
// and after each one.
class TubeDataTest : public ::testing::Test {
protected:
    void SetUp() override { CSampleTubeData::SetDefaultTubeMode(2); }
    void TearDown() override { CSampleTubeData::SetDefaultTubeMode(2); }
};

TEST_F(TubeDataTest, NewTubeHasTheDefaults)
{
    CSampleTubeData data;
    EXPECT_EQ(U(data.m_Description), "Sample Tube");
    EXPECT_EQ(data.GetStemSize(), 1);
    EXPECT_EQ(data.GetTubeMode(), 2);
    EXPECT_EQ(data.GetTubeVolume().GetValue(), 1.0);
    EXPECT_EQ(data.GetWarmFreeSpace().GetValue(), 1.0);
    EXPECT_EQ(data.GetColdFreeSpace().GetValue(), 1.0);
    EXPECT_EQ(data.GetNonIdeality().GetValue(), 0.000062);
    EXPECT_EQ(data.GetSealType(), 0);
    EXPECT_EQ(data.GetTubeFlag1(), 0);
    EXPECT_EQ(data.GetTubeFlag2(), 0);
    EXPECT_EQ(data.m_SystemData.m_SystemVolume.GetValue(), 1.0);
    for (const auto& row : data.m_SystemData.m_StemVolumes)
        for (const auto& v : row)
            EXPECT_EQ(v.GetValue(), 1.0);

    // A change of the default reaches tubes constructed afterwards.
    CSampleTubeData::SetDefaultTubeMode(1);
    CSampleTubeData other;
    EXPECT_EQ(other.GetTubeMode(), 1);
}

TEST_F(TubeDataTest, RecordIsVersionFiveWithTheSystemDataEmbedded)
{
    CSampleTubeData data;
    data.m_Description = CStr(u"Tube A");
    data.m_TubeFlag1 = 1;
    data.m_HasSystemData = 1;
    // The only stem volume that is not 1.0 is the last one written, which pins the order: stem by
    // stem, and within a stem row by row.
    data.m_SystemData.m_StemVolumes[3][2] = DSampleTubeVolume(4.25);
    data.m_WarmFreeSpace = DFreespaceVolume(15.5);
    data.m_ColdFreeSpace = DFreespaceVolume(45.25);
    data.m_SealType = 2;

    Bytes b;
    // The second version byte, 2, begins the embedded system data; the 1.0 after it is the system
    // volume.
    b.U8(5).Str(CStr(u"Tube A")).U16(1).F64(1.0).U16(1).U16(0).U16(1).U8(2).F64(1.0);
    for (int stem = 0; stem < 3; ++stem)
        for (int row = 0; row < 4; ++row)
            b.F64(row == 3 && stem == 2 ? 4.25 : 1.0);
    b.U16(2).F64(15.5).F64(45.25).F64(0.000062).U16(2);
    const std::string bytes = Written(data);
    EXPECT_EQ(bytes, b.str());
    EXPECT_EQ(data.GetSize(), bytes.size());
    // One version byte, the system volume and twelve stem volumes: 1 + 13 * 8 = 105 bytes.
    EXPECT_EQ(data.m_SystemData.GetSize(), 1u + 13 * 8);

    CSampleTubeData back;
    ASSERT_EQ(ReadFrom(back, bytes), 1u);
    EXPECT_EQ(Written(back), bytes);
}

TEST_F(TubeDataTest, OlderRecordsChooseTheirMode)
{
    struct Case {
        std::initializer_list<LONG> caps;
        WORD defaultMode;
        WORD expected;
    };
    const Case cases[] = {
        {{1037}, 2, 2},          // mode 0, then the default's 2
        {{1037}, 1, 0},          // mode 0 stays while the default is not 2
        {{1025}, 2, 1},          // entered free space
        {{1025, 1034}, 2, 2},    // keeps its value (the default)
        {{}, 1, 1},
    };
    for (const Case& c : cases) {
        // This has to come before the tube is constructed, since the constructor takes the default
        // mode and a version 1 record has none to replace it.
        CSampleTubeData::SetDefaultTubeMode(c.defaultMode);
        TestOwner owner(c.caps);
        CSampleTubeData data(&owner);
        ASSERT_EQ(ReadFrom(data, OlderHead(1).str()), 1u);
        EXPECT_EQ(data.GetTubeMode(), c.expected) << "default " << c.defaultMode;
        EXPECT_EQ(U(data.m_Description), "Old tube");
        EXPECT_EQ(data.GetStemSize(), 2);
        EXPECT_EQ(data.GetTubeVolume().GetValue(), 3.5);
        // A version 1 record ends after the system data, so the free spaces, the non-ideality and
        // the seal type keep their default values.
        EXPECT_EQ(data.GetWarmFreeSpace().GetValue(), 1.0);
        EXPECT_EQ(data.GetNonIdeality().GetValue(), 0.000062);
        EXPECT_EQ(data.GetSealType(), 0);
    }
}

TEST_F(TubeDataTest, VersionThreeRemovesTheLargerPortVolume)
{
    const auto record = [](double port) {
        Bytes b = OlderHead(3);
        // After the head come the mode, the warm and cold free space, the port volume, the
        // non-ideality and the seal type.
        b.U16(2).F64(20.0).F64(50.0).F64(port).F64(0.00005).U16(1);
        return b.str();
    };
    {
        TestOwner owner({1037});
        CSampleTubeData data(&owner);
        ASSERT_EQ(ReadFrom(data, record(3.77)), 1u);
        // A port volume of 3.77 takes 1.0 off each free space and not the full 3.77. The
        // subtraction leaves a rounding error, hence the tolerance.
        EXPECT_NEAR(data.GetWarmFreeSpace().GetValue(), 19.0, 1e-12);
        EXPECT_NEAR(data.GetColdFreeSpace().GetValue(), 49.0, 1e-12);
        EXPECT_EQ(data.GetNonIdeality().GetValue(), 0.00005);
        EXPECT_EQ(data.GetSealType(), 1);
        // The second read goes into the same tube. It must start from the record's own 20 and 50,
        // so no correction carries over from the first read.
        ASSERT_EQ(ReadFrom(data, record(0.0)), 1u);
        EXPECT_EQ(data.GetWarmFreeSpace().GetValue(), 20.0);
        EXPECT_EQ(data.GetColdFreeSpace().GetValue(), 50.0);
    }
    {
        TestOwner owner;   // without 1037 the port volume is skipped
        CSampleTubeData data(&owner);
        // Skipping still means consuming the eight bytes; otherwise the non-ideality and the seal
        // type would be read from the wrong place.
        ASSERT_EQ(ReadFrom(data, record(3.77)), 1u);
        EXPECT_EQ(data.GetWarmFreeSpace().GetValue(), 20.0);
    }
}

TEST_F(TubeDataTest, VersionsTwoAndFourHoldNoPortVolume)
{
    for (unsigned version : {2u, 4u}) {
        Bytes b = OlderHead(version, 1);
        b.U16(1).F64(20.0).F64(50.0).F64(0.00007).U16(2);
        // The capability that makes version 3 subtract the port volume is granted on purpose: the
        // free spaces must stay at 20 and 50 because these versions store none.
        TestOwner owner({1037});
        CSampleTubeData data(&owner);
        ASSERT_EQ(ReadFrom(data, b.str()), 1u) << version;
        // The stored mode wins over both the default mode 2 and the capability 1037, which matter
        // only where a record has no usable mode.
        EXPECT_EQ(data.GetTubeMode(), 1);
        EXPECT_EQ(data.GetWarmFreeSpace().GetValue(), 20.0);
        EXPECT_EQ(data.GetColdFreeSpace().GetValue(), 50.0);
        EXPECT_EQ(data.GetNonIdeality().GetValue(), 0.00007);
        EXPECT_EQ(data.GetSealType(), 2);
        EXPECT_EQ(data.m_HasSystemData, 1);
        EXPECT_EQ(data.m_SystemData.m_SystemVolume.GetValue(), 7.0);
        EXPECT_EQ(data.m_SystemData.m_StemVolumes[3][1].GetValue(), 131.0);
    }
}

TEST_F(TubeDataTest, StoredModeZeroWithoutGeometryCapabilitiesReadsAsOne)
{
    CSampleTubeData::SetDefaultTubeMode(1);   // lets a kept mode 0 show
    CSampleTubeData source;
    source.m_TubeMode = 0;
    const std::string bytes = Written(source);
    struct Case {
        std::initializer_list<LONG> caps;
        WORD expected;
    };
    // Either of the two capabilities is enough to keep mode 0; without them it becomes 1.
    const Case cases[] = {{{}, 1}, {{1049}, 0}, {{1034}, 0}};
    for (const Case& c : cases) {
        TestOwner owner(c.caps);
        CSampleTubeData data(&owner);
        ASSERT_EQ(ReadFrom(data, bytes), 1u);
        EXPECT_EQ(data.GetTubeMode(), c.expected);
    }
}

TEST_F(TubeDataTest, ModeZeroVolumesFollowTheStemSizeAndFlagTwo)
{
    CSampleTubeData data;
    data.m_SystemData.m_SystemVolume = DSampleTubeVolume(30.0);
    for (int row = 0; row < 4; ++row)
        for (int stem = 0; stem < 3; ++stem)
            data.m_SystemData.m_StemVolumes[row][stem] = DSampleTubeVolume(0.5 + row + 0.125 * stem);
    data.m_TubeVolume = DSampleTubeVolume(6.0);
    data.m_StemSize = 2;
    data.m_TubeFlag2 = 1;
    // With flag two set, warm is the system volume plus row 0, 30.75, and cold is the tube volume
    // plus row 1, 7.75. Clearing the flag adds row 2 to the warm side and row 3 to the cold side,
    // giving 33.5 and 11.5.
    EXPECT_EQ(data.GetWarmVolume(), 30.0 + 0.75);
    EXPECT_EQ(data.GetColdVolume(), 6.0 + 1.75);
    data.m_TubeFlag2 = 0;
    EXPECT_EQ(data.GetWarmVolume(), 30.0 + 0.75 + 2.75);
    EXPECT_EQ(data.GetColdVolume(), 6.0 + 1.75 + 3.75);
}

TEST_F(TubeDataTest, RecordWithoutSystemDataKeepsTheTubesOwn)
{
    CSampleTubeData data;
    data.m_HasSystemData = 1;
    data.m_SystemData.m_SystemVolume = DSampleTubeVolume(42.0);
    data.m_SystemData.m_StemVolumes[1][0] = DSampleTubeVolume(9.0);

    CSampleTubeData plain;
    plain.m_Description = CStr(u"Plain");
    // The description is replaced while the system data and their flag stay, so reading into a
    // tube already in use is not the same as reading into a new one.
    ASSERT_EQ(ReadFrom(data, Written(plain)), 1u);
    EXPECT_EQ(U(data.m_Description), "Plain");
    EXPECT_EQ(data.m_HasSystemData, 1);
    EXPECT_EQ(data.m_SystemData.m_SystemVolume.GetValue(), 42.0);
    EXPECT_EQ(data.m_SystemData.m_StemVolumes[1][0].GetValue(), 9.0);

    // A record with its own system data replaces the tube's.
    CSampleTubeData withOwn;
    withOwn.m_HasSystemData = 1;
    withOwn.m_SystemData.m_SystemVolume = DSampleTubeVolume(5.0);
    ASSERT_EQ(ReadFrom(data, Written(withOwn)), 1u);
    EXPECT_EQ(data.m_SystemData.m_SystemVolume.GetValue(), 5.0);
}

TEST_F(TubeDataTest, StemSizeOrSealTypeAboveTwoFailsTheRead)
{
    CSampleTubeData good;
    const std::string bytes = Written(good);
    // The stem size follows the version byte and the description, and the seal type is the
    // record's last word. Setting the low byte to 3 gives the first value above the limit; as the
    // stem size selects one of three columns, a 3 would point past them.
    const std::size_t stemAt = 1 + good.m_Description.GetStreamSize();
    const std::size_t sealAt = bytes.size() - 2;
    for (std::size_t at : {stemAt, sealAt}) {
        std::string bad = bytes;
        bad[at] = 3;
        CSampleTubeData data;
        data.m_Description = CStr(u"Before");
        EXPECT_EQ(ReadFrom(data, bad), 0u);
        EXPECT_EQ(U(data.m_Description), "Sample Tube");   // the defaults
        EXPECT_LE(data.GetStemSize(), 2);
        EXPECT_LE(data.GetSealType(), 2);
        // The volume comes from the defaults as well: system volume, row 0 and row 2 at 1.0 each,
        // since flag two is 0.
        EXPECT_EQ(data.GetWarmVolume(), 3.0);
    }
}

TEST_F(TubeDataTest, SystemDataVersionOneLacksTheStemColdRow)
{
    Bytes b;
    b.U8(1);
    SystemFields(b, 7.0, 100.0, false);
    CSampleTubeSystemData system;
    ASSERT_EQ(ReadFrom(system, b.str()), 1u);
    EXPECT_EQ(system.m_SystemVolume.GetValue(), 7.0);
    for (int stem = 0; stem < 3; ++stem) {
        EXPECT_EQ(system.m_StemVolumes[0][stem].GetValue(), 100.0 + stem);
        // The missing row is set to 0 and does not keep the constructor's 1.0. The record's second
        // value per stem belongs to row 2, so the rows after the gap must not move up.
        EXPECT_EQ(system.m_StemVolumes[1][stem].GetValue(), 0.0);
        EXPECT_EQ(system.m_StemVolumes[2][stem].GetValue(), 120.0 + stem);
        EXPECT_EQ(system.m_StemVolumes[3][stem].GetValue(), 130.0 + stem);
    }
}

TEST_F(TubeDataTest, ShortOrNewerRecordsGiveTheDefaults)
{
    CSampleTubeData good;
    good.m_WarmFreeSpace = DFreespaceVolume(12.0);
    const std::string bytes = Written(good);
    // Steps of seven bytes let the cut fall inside fields of different sizes as well as between
    // them.
    for (std::size_t cut = 1; cut < bytes.size(); cut += 7) {
        CSampleTubeData data;
        data.m_WarmFreeSpace = DFreespaceVolume(99.0);
        EXPECT_EQ(ReadFrom(data, bytes.substr(0, cut)), 0u) << cut;
        // The result is the default 1.0, neither the tube's earlier 99 nor the record's 12.
        EXPECT_EQ(data.GetWarmFreeSpace().GetValue(), 1.0);
    }
    std::string newer = bytes;
    newer[0] = 6;
    CSampleTubeData data;
    EXPECT_EQ(ReadFrom(data, newer), 0u);
}

TEST_F(TubeDataTest, CopyTakesEveryValueButKeepsItsOwner)
{
    TestOwner owner({1034});
    CSampleTubeData source;
    source.m_TubeMode = 1;
    source.m_HasSystemData = 1;
    source.m_SystemData.m_StemVolumes[2][1] = DSampleTubeVolume(8.0);
    source.m_Description = CStr(u"Copied");
    CSampleTubeData copy(&owner);
    copy = source;
    // Equal records show that the values were copied; the owner is not part of the record and is
    // checked separately.
    EXPECT_EQ(Written(copy), Written(source));
    EXPECT_EQ(copy.GetOwnerPart(), &owner);
    // The form depends on the mode and, in mode 1, also on the owner's capabilities: the copy with
    // 1034 gets 11792, the source without an owner 11793.
    EXPECT_EQ(copy.GetFormId(), 11792);
    EXPECT_EQ(source.GetFormId(), 11793);
    source.m_TubeMode = 0;
    EXPECT_EQ(source.GetFormId(), 11123);
    source.m_TubeMode = 2;
    EXPECT_EQ(source.GetFormId(), 11790);
}

TEST_F(TubeDataTest, PortVolumeValueClass)
{
    DPortVolume port;
    EXPECT_EQ(port.GetValue(), 0.0);
    EXPECT_EQ(port.GetUpperLimit(), 9.9999);
    // Six characters are just enough for the upper limit, 9.9999.
    EXPECT_EQ(port.GetDisplayFormat().m_nWidth, 6);
}

// ---- report items ------------------------------------------------------------------------------

std::string SealRow(const SummaryPage::Table& t)
{
    // Finds the row by its label, because its position changes with the mode and the capabilities.
    // The text "(none)" lets a case expect the row to be absent.
    for (const auto& row : t.rows)
        if (row.first == L(8711))
            return row.second;
    return "(none)";
}

TEST_F(TubeDataTest, ReportItemsPrintSealTypeOneAsTheOtherTextOnlyInModeTwo)
{
    // Capability 1056 brings in the non-ideality row, labelled 8710; the next test shows the same
    // list without it.
    TestOwner owner({1056});
    CSampleTubeData data(&owner);
    data.m_SealType = 1;
    data.m_WarmFreeSpace = DFreespaceVolume(15.25);
    struct Case {
        WORD mode;
        std::string seal;
    };
    const Case cases[] = {{2, L(9546)}, {1, L(8713)}, {0, "(none)"}};
    for (const Case& c : cases) {
        data.m_TubeMode = c.mode;
        // A new page for each mode keeps the count at one table; on a shared page the items would
        // add up.
        SummaryPage page;
        data.AddReportItems(page.page, page.report, nullptr, true);
        ASSERT_EQ(page.tables().size(), 1u);
        const auto& t = *page.tables()[0];
        EXPECT_EQ(t.title, L(8671));
        EXPECT_EQ(t.left, 75);
        EXPECT_EQ(t.right, 775);
        EXPECT_EQ(SealRow(t), c.seal) << c.mode;
        ASSERT_GE(t.rows.size(), 3u);
        EXPECT_EQ(t.rows[0], std::make_pair(L(9531), std::string("Sample Tube")));
        if (c.mode == 0) {
            EXPECT_EQ(t.Labels(), (std::vector<std::string>{L(9531), L(9530), L(9541), L(9542), L(9543)}));
            // Stem size 1 is the second of three sizes, whose names start at 9532, so text 9533
            // appears.
            EXPECT_EQ(t.rows[1].second, L(9533));
        } else {
            EXPECT_EQ(t.Labels(),
                      (std::vector<std::string>{L(9531), L(8706), L(8707), L(8710), L(9542), L(9543), L(8711)}));
            EXPECT_EQ(t.rows[1].second, "15.2500 " + L(3684));
            EXPECT_EQ(t.rows[4].second, L(3701));
        }
    }
}

TEST_F(TubeDataTest, NonIdealityRowNeedsItsCapability)
{
    TestOwner owner;
    CSampleTubeData data(&owner);
    SummaryPage page;
    data.AddReportItems(page.page, page.report, nullptr, true);
    ASSERT_EQ(page.tables().size(), 1u);
    EXPECT_EQ(page.tables()[0]->Labels(),
              (std::vector<std::string>{L(9531), L(8706), L(8707), L(9542), L(9543), L(8711)}));
    EXPECT_EQ(SealRow(*page.tables()[0]), L(8712));
}

TEST_F(TubeDataTest, SystemDataReportHasTheVolumeAndTheStemTable)
{
    CSampleTubeSystemData system;
    system.m_SystemVolume = DSampleTubeVolume(12.5);
    system.m_StemVolumes[3][2] = DSampleTubeVolume(0.125);
    SummaryPage page;
    // The returned item is the last one added, the stem table, so a caller can place further items
    // after it.
    const CReportDataItemBase* pLast = system.AddReportItems(page.page, page.report, nullptr, true);
    ASSERT_EQ(page.tables().size(), 2u);
    const auto& volume = *page.tables()[0];
    EXPECT_EQ(volume.title, L(8671));
    EXPECT_EQ(volume.rows, (std::vector<std::pair<std::string, std::string>>{{L(8701), "12.5000 " + L(3684)}}));
    const auto& table = *page.tables()[1];
    EXPECT_EQ(table.pSelf, pLast);
    EXPECT_EQ(table.pAfter, volume.pSelf);
    ASSERT_EQ(table.nColumns, 5);
    EXPECT_EQ(table.headings, (std::vector<std::string>{" ", L(9532), L(9533), L(9534), "Units"}));
    EXPECT_EQ(table.cells[0], (std::vector<std::string>{L(8702), L(8703), L(8704), L(8705)}));
    // Column 0 holds the row labels, so stem 2 stands in column 3 and cells[3][3] shows
    // m_StemVolumes[3][2]. The last column repeats the unit in its rows.
    EXPECT_EQ(table.cells[3][3], "   0.1250");
    EXPECT_EQ(table.cells[1][0], "   1.0000");
    EXPECT_EQ(table.cells[4][2], L(3684));
}

} // namespace
