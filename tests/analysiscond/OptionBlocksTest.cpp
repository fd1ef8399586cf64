// Pressure, dosing, free-space and equilibration options.
#include <gtest/gtest.h>

#include <cstring>

#include "AnlTestUtil.h"
#include "analysiscond/GasAdsAnalysisEquil.h"
#include "analysiscond/GasAdsDoseOpt.h"
#include "analysiscond/GasAdsFreespace.h"
#include "analysiscond/GasAdsPressureOpt.h"
#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "support/TestSupport.h"

using anltest::Bytes;
using anltest::L;
using anltest::ReadFrom;
using anltest::SummaryPage;
using anltest::TestOwner;
using anltest::U;
using anltest::Written;
using halden::test::HexBytes;

// ---- pressure options -----------------------------------------------------------------

TEST(PressureOptions, Version4RoundTripIs71Bytes)
{
    CGasAdsPressureOpt opt;
    opt.m_bSecondLowPressDose = 1;
    // A value with many digits is used because the record is compared byte for byte: doubles must
    // be stored unrounded.
    opt.m_dSecondLowPressDose = 0.123456789;
    opt.m_dSecondLowerBound = 1.5;
    opt.m_dSecondUpperBound = 300.25;
    opt.m_bLowPressDose = 1;
    opt.m_dLowPressDose = 3.25;
    opt.m_bLimitVolumeInc = 1;
    opt.m_dMaxVolumeInc = 12.5;
    opt.m_dAbsTolerance = 2.5;
    opt.m_dRelTolerance = 1.5;
    opt.m_HighPressureDelay.SetStoredValue(900);
    const std::string bytes = Written(opt);
    // The sum is 1 for the version, 3 * 2 for the flags and 8 * 8 for the doubles, which makes 71.
    ASSERT_EQ(71u, bytes.size());
    EXPECT_EQ(71u, opt.GetSize());
    Bytes expected;
    // Each flag stands directly before the values it belongs to, and the second low-pressure dose
    // comes ahead of the first. The tolerances and the high-pressure delay close the record
    // without a flag.
    expected.U8(4).U16(1).F64(0.123456789).F64(1.5).F64(300.25).U16(1).F64(3.25).U16(1).F64(12.5).F64(2.5).F64(1.5).F64(900);
    EXPECT_EQ(HexBytes(expected.str()), HexBytes(bytes));

    CGasAdsPressureOpt back;
    ASSERT_EQ(1u, ReadFrom(back, bytes));
    EXPECT_EQ(HexBytes(bytes), HexBytes(Written(back)));
}

TEST(PressureOptions, OlderVersions)
{
    // Version 1: fields 1 to 4 only; fields 7 to 10 keep their values.
    CGasAdsPressureOpt opt;
    // The values set here separate two kinds of absent field. The volume increment and the
    // tolerance must survive a version-1 read, while the low-pressure flag, its dose and the delay
    // must be overwritten with 0, 0.01 and 600.
    opt.m_dMaxVolumeInc = 77.0;
    opt.m_dRelTolerance = 9.0;
    opt.m_bLowPressDose = 1;
    opt.m_HighPressureDelay.SetStoredValue(50);
    ASSERT_EQ(1u, ReadFrom(opt, Bytes().U8(1).U16(1).F64(0.5).F64(2).F64(3).str()));
    EXPECT_EQ(1, opt.m_bSecondLowPressDose);
    EXPECT_EQ(0, opt.m_bLowPressDose);
    EXPECT_EQ(0.01, opt.m_dLowPressDose);
    EXPECT_EQ(77.0, opt.m_dMaxVolumeInc);
    EXPECT_EQ(9.0, opt.m_dRelTolerance);
    EXPECT_EQ(600.0, opt.m_HighPressureDelay.GetValue());

    // Versions 2 and 3: a low-pressure dose of exactly 0 reads as 0.01.
    for (int v : {2, 3}) {
        Bytes b;
        b.U8(static_cast<unsigned>(v)).U16(0).F64(0.5).F64(2).F64(3).U16(1).F64(0.0);
        // Version 3 adds the volume-limit flag and three doubles to version 2. Neither version
        // stores the high-pressure delay, so both are expected to give 600.
        if (v == 3)
            b.U16(1).F64(8.0).F64(4.0).F64(2.0);
        CGasAdsPressureOpt o;
        ASSERT_EQ(1u, ReadFrom(o, b.str())) << v;
        EXPECT_EQ(0.01, o.m_dLowPressDose) << v;
        EXPECT_EQ(600.0, o.m_HighPressureDelay.GetValue()) << v;
        if (v == 3) {
            EXPECT_EQ(8.0, o.m_dMaxVolumeInc);
        }
    }
    // A short record gives the defaults.
    CGasAdsPressureOpt s;
    s.m_dAbsTolerance = 99;
    // The stream ends after 11 of the 71 bytes. The tolerance is not among them, so its change
    // from 99 to 5.0 shows that a failure resets fields the read had not reached.
    EXPECT_EQ(0u, ReadFrom(s, Bytes().U8(4).U16(0).F64(1).str()));
    EXPECT_EQ(5.0, s.m_dAbsTolerance);
}

TEST(PressureOptions, SummaryRowsFollowFlagsAndCapability)
{
    TestOwner plain;
    CGasAdsPressureOpt opt(&plain);
    // The flag is set on purpose although the owner lacks capability 1036: no second-dose row may
    // appear, and the table stays at four rows.
    opt.m_bSecondLowPressDose = 1;
    SummaryPage page;
    opt.AddSummaryItems(page.report, page.page, nullptr, true);
    ASSERT_EQ(1u, page.tables().size());
    EXPECT_EQ(L(8311), page.tables()[0]->title);
    EXPECT_EQ((std::vector<std::string>{L(8312), L(8314), L(8316),
                                        U(NSummary::FormatId(8364, NSummary::PoUnitsLabel()))}),
              page.tables()[0]->Labels());
    EXPECT_EQ(L(3701), page.tables()[0]->rows[0].second);
    EXPECT_EQ("5.0% or 5.000 mmHg", page.tables()[0]->rows[2].second);
    EXPECT_EQ("600 s", page.tables()[0]->rows[3].second);

    // Capability 1036 and the two flags set below bring the table from four rows to seven.
    TestOwner withSecond({1036});
    CGasAdsPressureOpt second(&withSecond);
    second.m_bLowPressDose = 1;
    second.m_bLimitVolumeInc = 1;
    SummaryPage page2;
    second.AddSummaryItems(page2.report, page2.page, nullptr, false);
    EXPECT_FALSE(page2.tables()[0]->bShowLabels);
    auto labels = page2.tables()[0]->Labels();
    // Hidden labels: every label is the stand-in text, the values stay.
    EXPECT_EQ(std::vector<std::string>(7, L(kHiddenLabelId)), labels);
    EXPECT_EQ(L(3700), page2.tables()[0]->rows[0].second);
    // Turning on the second dose adds three rows, from 7 to 10. They take indexes 7 to 9: label
    // 8322 first, then the lower bound 2.50 and the upper bound, still at its default of 999.00.
    second.m_bSecondLowPressDose = 1;
    second.m_dSecondLowerBound = 2.5;
    SummaryPage page3;
    second.AddSummaryItems(page3.report, page3.page, nullptr, true);
    labels = page3.tables()[0]->Labels();
    ASSERT_EQ(10u, labels.size());
    EXPECT_EQ(L(8322), labels[7]);
    EXPECT_EQ("2.50 " + L(3670), page3.tables()[0]->rows[8].second);
    EXPECT_EQ("999.00 " + L(3670), page3.tables()[0]->rows[9].second);
}

// ---- dosing options ---------------------------------------------------------------------

namespace {

CGasAdsDoseOptEntry* Entry(double pressure, WORD type = 0, double dose = 1.0, double value = 10.0)
{
    // The entry is returned as a raw pointer. The list tests pass it straight to InsertEntry, and
    // the text test wraps it in a unique_ptr.
    auto* e = new CGasAdsDoseOptEntry();
    e->m_RelativePressure.SetStoredValue(pressure);
    e->m_eDoseType = type;
    e->m_DoseIncrement.SetStoredValue(dose);
    e->m_dDoseValue = value;
    return e;
}

} // namespace

TEST(DoseOptions, TenEntriesAre299Bytes)
{
    CGasAdsDoseOpt opt;
    for (WORD i = 0; i < 10; ++i)
        ASSERT_TRUE(opt.InsertEntry(Entry(0.05 * (i + 1), i % 2, 0.5 * i, 2.0 * i), i));
    EXPECT_TRUE(opt.IsFull());
    // Index 0 is a valid position, so this insertion fails because ten entries are already in the
    // list.
    EXPECT_FALSE(opt.InsertEntry(Entry(0.9), 0));
    opt.m_bSecondLowPressDose = 1;
    const std::string bytes = Written(opt);
    EXPECT_EQ(299u, bytes.size());
    EXPECT_EQ(299u, opt.GetSize());
    // The terms are the version byte, the 16-bit count, ten entries of 27 bytes, and 26 bytes for
    // the second dose: one flag and three doubles.
    EXPECT_EQ(1 + 2 + 270 + 26, 299);
    // Each entry is a complete record: its version byte 2 and 26 bytes.
    EXPECT_EQ(2, bytes[3]);
    // The first entry starts at offset 3, after version and count, and the next one 27 bytes later
    // at offset 30.
    EXPECT_EQ(2, bytes[3 + 27]);

    CGasAdsDoseOpt back;
    ASSERT_EQ(1u, ReadFrom(back, bytes));
    ASSERT_EQ(10, back.GetCount());
    EXPECT_EQ(0.5, back.GetEntry(9)->GetRelativePressure().GetValue());
    EXPECT_EQ(1, back.GetEntry(9)->GetDoseType());
    EXPECT_EQ(18.0, back.GetEntry(9)->GetDoseValue());
    EXPECT_EQ(HexBytes(bytes), HexBytes(Written(back)));
}

TEST(DoseOptions, DamagedListsFail)
{
    CGasAdsDoseOpt opt;
    opt.InsertEntry(Entry(0.2), 0);
    // A stored count of 11 fails and leaves an empty list.
    Bytes eleven;
    // All eleven entries and the second-dose fields are present, so the read cannot fail for lack
    // of bytes. The entry inserted beforehand must be gone as well.
    eleven.U8(2).U16(11);
    for (int i = 0; i < 11; ++i)
        eleven.U8(2).F64(0.1).U16(0).F64(1).F64(10);
    eleven.U16(0).F64(0.01).F64(0).F64(999);
    EXPECT_EQ(0u, ReadFrom(opt, eleven.str()));
    EXPECT_EQ(0, opt.GetCount());

    // An entry record of a newer version is refused, and with it the block.
    Bytes refused;
    // The first entry is valid with version 2, and the second carries version 3. The good entry is
    // dropped too: a list is loaded whole or not at all.
    refused.U8(2).U16(2).U8(2).F64(0.1).U16(0).F64(1).F64(10).U8(3).F64(0.2).U16(0).F64(1).F64(10);
    refused.U16(0).F64(0.01).F64(0).F64(999);
    opt.m_bSecondLowPressDose = 1;
    EXPECT_EQ(0u, ReadFrom(opt, refused.str()));
    EXPECT_EQ(0, opt.GetCount());
    EXPECT_EQ(0, opt.m_bSecondLowPressDose);
}

TEST(DoseOptions, Version1SetsTheSecondDoseDefaults)
{
    Bytes v1;
    // Block and entry both have version 1 here. The entry holds the same four values as in version
    // 2, and the stream ends after it, without second-dose fields.
    v1.U8(1).U16(1).U8(1).F64(0.3).U16(1).F64(2.0).F64(20.0);
    CGasAdsDoseOpt opt;
    // Unlike the pressure block, which keeps some of its absent fields, this read must replace the
    // flag and the bound with defaults. Setting other values first makes that visible.
    opt.m_bSecondLowPressDose = 1;
    opt.m_dSecondUpperBound = 5;
    ASSERT_EQ(1u, ReadFrom(opt, v1.str()));
    ASSERT_EQ(1, opt.GetCount());
    EXPECT_EQ(0.3, opt.GetEntry(0)->GetRelativePressure().GetValue());
    EXPECT_EQ(1, opt.GetEntry(0)->GetDoseType());
    EXPECT_EQ(0, opt.m_bSecondLowPressDose);
    EXPECT_EQ(0.01, opt.m_dSecondLowPressDose);
    EXPECT_EQ(0.0, opt.m_dSecondLowerBound);
    EXPECT_EQ(999.0, opt.m_dSecondUpperBound);
}

TEST(DoseOptions, AscendingCount)
{
    struct Case {
        std::vector<double> pressures;
        WORD expected;
    };
    const Case cases[] = {
        {{0.1, 0.3, 0.3, 0.8, 0.5, 0.2}, 4},
        {{0.5, 0.2}, 1},
        {{0.4}, 1},
        {{}, 0},
        {{0.1, 0.2, 0.3}, 3},
    };
    for (const Case& c : cases) {
        CGasAdsDoseOpt opt;
        // Using the current count as the index appends, so the list keeps the order of the case,
        // including its falling pressures: insertion does not sort.
        for (double p : c.pressures)
            opt.InsertEntry(Entry(p), opt.GetCount());
        EXPECT_EQ(c.expected, opt.GetAscendingCount()) << c.pressures.size();
    }
}

TEST(DoseOptions, ListOperations)
{
    CGasAdsDoseOpt opt;
    opt.InsertEntry(Entry(0.1), 0);
    opt.InsertEntry(Entry(0.3), 1);
    // Inserting at 1 pushes 0.3 to index 2, so the order becomes 0.1, 0.2, 0.3.
    opt.InsertEntry(Entry(0.2), 1);
    // With three entries index 5 would leave a gap, so the insertion is refused and the count
    // stays 3.
    EXPECT_FALSE(opt.InsertEntry(Entry(0.9), 5));
    ASSERT_EQ(3, opt.GetCount());
    EXPECT_EQ(0.2, opt.GetEntry(1)->GetRelativePressure().GetValue());
    opt.RemoveEntry(0);
    EXPECT_EQ(2, opt.GetCount());
    EXPECT_EQ(0.2, opt.GetEntry(0)->GetRelativePressure().GetValue());
    // After the removal the valid indexes are 0 and 1. An index equal to the count gives a null
    // pointer, which callers have to expect.
    EXPECT_EQ(nullptr, opt.GetEntry(2));
    opt.SetDefaults();
    EXPECT_EQ(0, opt.GetCount());
}

TEST(DoseOptions, ListTexts)
{
    std::unique_ptr<CGasAdsDoseOptEntry> byValue(Entry(0.1, 1, 1.0, 10.0));
    CStr pressure;
    DPressureRel(0.1).FormatForDisplay(pressure);
    // Type 1 leaves the increment column blank between two tabs and shows the dose value with
    // three decimals. The pressure part comes from the same formatter as the list, so the check
    // follows the active unit.
    EXPECT_EQ(U(pressure) + "\t    \t 10.000", U(byValue->GetListText(false)));

    std::unique_ptr<CGasAdsDoseOptEntry> byIncrement(Entry(0.1, 0, 2.5));
    CStr absText;
    // With true as argument the list shows absolute pressure: the stored 0.1 appears as 100.0, a
    // factor of 1000. A type-0 entry then has a plain space before its increment, not a tab.
    DPressureAbs(100.0).FormatForDisplay(absText);
    CStr doseText;
    DDoseIncrement(2.5).FormatForDisplay(doseText);
    EXPECT_EQ(U(absText) + " " + U(doseText), U(byIncrement->GetListText(true)));
    EXPECT_EQ(U(absText) + "\t    \t 10.000", U(byValue->GetListText(true)));
}

TEST(DoseOptions, Summary)
{
    TestOwner owner({1036});
    CGasAdsDoseOpt opt(&owner);
    opt.InsertEntry(Entry(0.1, 0, 2.5), 0);
    opt.InsertEntry(Entry(0.2, 1, 1.0, 12.345), 1);
    opt.m_bSecondLowPressDose = 1;
    SummaryPage page;
    CReportDataItemBase* last = opt.AddSummaryItems(page.report, page.page, nullptr, true);
    ASSERT_EQ(2u, page.tables().size());
    const auto& columns = *page.tables()[0];
    EXPECT_EQ(3, columns.nColumns);
    // Cells are grouped by column, then by entry. The type-0 entry fills the increment column and
    // leaves a blank under dose value, and the type-1 entry does the opposite, so the columns stay
    // equally long.
    EXPECT_EQ((std::vector<std::string>{"0.100000000", "0.200000000"}), columns.cells[0]);
    EXPECT_EQ((std::vector<std::string>{"2.5000", " "}), columns.cells[1]);
    EXPECT_EQ((std::vector<std::string>{" ", "12.35"}), columns.cells[2]);
    const auto& params = *page.tables()[1];
    EXPECT_EQ(L(8447) + " options", params.title);
    // The parameter table is placed after the column table and is the item returned to the caller.
    EXPECT_EQ(columns.pSelf, params.pAfter);
    EXPECT_EQ(params.pSelf, last);
    EXPECT_EQ((std::vector<std::string>{L(8321), L(8322), L(8323), L(8324)}), params.Labels());

    TestOwner plain;
    CGasAdsDoseOpt other(&plain);
    other.m_bSecondLowPressDose = 1;
    SummaryPage page2;
    other.AddSummaryItems(page2.report, page2.page, nullptr, true);
    // Without capability 1036 the second table is still created but has no rows, even with the
    // flag on. Code that indexes its rows must allow for this.
    EXPECT_TRUE(page2.tables()[1]->rows.empty());
}

// ---- free space ---------------------------------------------------------------------------

TEST(FreeSpace, Version4RoundTripIs65Bytes)
{
    CGasAdsFreespace fs;
    fs.m_eType = 1;
    fs.m_bEvacuate = 0;
    fs.m_EvacuationTime.SetStoredValue(2.5);
    fs.m_bOutgasTest = 1;
    fs.m_OutgasDuration.SetStoredValue(240);
    fs.m_WarmFreeSpace.SetStoredValue(11.5);
    fs.m_ColdFreeSpace.SetStoredValue(33.25);
    fs.m_Type1EvacuationTime.SetStoredValue(0.5);
    fs.m_Type1WarmFreeSpace.SetStoredValue(17);
    fs.m_Type1ColdFreeSpace.SetStoredValue(46);
    // The reserved word has to come back unchanged, so it gets a value other than zero.
    fs.m_nReserved = 7;
    const std::string bytes = Written(fs);
    ASSERT_EQ(65u, bytes.size());
    EXPECT_EQ(65u, fs.GetSize());
    Bytes expected;
    // The sum is 1 for the version, 4 * 2 for type, two flags and reserved word, and 7 * 8 for the
    // doubles, which makes 65.
    expected.U8(4).U16(1).U16(0).F64(2.5).U16(1).F64(240).F64(11.5).F64(33.25).F64(0.5).F64(17).F64(46).U16(7);
    EXPECT_EQ(HexBytes(expected.str()), HexBytes(bytes));
    CGasAdsFreespace back;
    ASSERT_EQ(1u, ReadFrom(back, bytes));
    EXPECT_EQ(HexBytes(bytes), HexBytes(Written(back)));
}

TEST(FreeSpace, OlderTypesAreRenumbered)
{
    struct Case {
        WORD stored;
        WORD expected;
    };
    // Stored type 0 stays, while 1 becomes 2 and 3 becomes 4. The current type 1 uses the separate
    // Type1 values, which a version-3 record does not contain, so an old 1 must not be taken for
    // it.
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{3, 4}}) {
        Bytes v3;
        // The two volumes stand before the outgas flag here, not after the duration as in version
        // 4, and the duration is a 16-bit number of seconds.
        v3.U8(3).U16(c.stored).U16(1).F64(0.5).F64(12).F64(40).U16(1).U16(300).U16(9);
        CGasAdsFreespace fs;
        ASSERT_EQ(1u, ReadFrom(fs, v3.str())) << c.stored;
        EXPECT_EQ(c.expected, fs.m_eType);
        EXPECT_EQ(300.0, fs.m_OutgasDuration.GetValue());
        EXPECT_EQ(0.1, fs.m_Type1EvacuationTime.GetValue());
        EXPECT_EQ(16.0, fs.m_Type1WarmFreeSpace.GetValue());
        EXPECT_EQ(45.0, fs.m_Type1ColdFreeSpace.GetValue());
        EXPECT_EQ(9, fs.m_nReserved);
        EXPECT_EQ(12.0, fs.m_WarmFreeSpace.GetValue());
        EXPECT_EQ(40.0, fs.m_ColdFreeSpace.GetValue());
        EXPECT_EQ(0.5, fs.m_EvacuationTime.GetValue());
    }
}

TEST(FreeSpace, Version1RepairsValuesOutOfRange)
{
    Bytes v1;
    // Each of the four values is outside its range, and each is replaced by its own default while
    // the read succeeds. The stream has no reserved word, so the 5 set below must stay.
    v1.U8(1).U16(0).U16(1).F64(1000.0).F64(-1.0).F64(50000.0).U16(0).U16(30);
    CGasAdsFreespace fs;
    fs.m_nReserved = 5;
    ASSERT_EQ(1u, ReadFrom(fs, v1.str()));
    EXPECT_EQ(0.1, fs.m_EvacuationTime.GetValue());
    EXPECT_EQ(16.0, fs.m_WarmFreeSpace.GetValue());
    EXPECT_EQ(45.0, fs.m_ColdFreeSpace.GetValue());
    EXPECT_EQ(180.0, fs.m_OutgasDuration.GetValue());   // 30 s is below 60
    EXPECT_EQ(5, fs.m_nReserved);

    // Version 2 keeps what it reads.
    Bytes v2;
    // The layout is the same as in version 1 and the first two bad values are repeated. They now
    // pass through, so the repair has to be tied to version 1.
    v2.U8(2).U16(0).U16(1).F64(1000.0).F64(-1.0).F64(50).U16(0).U16(30);
    ASSERT_EQ(1u, ReadFrom(fs, v2.str()));
    EXPECT_EQ(1000.0, fs.m_EvacuationTime.GetValue());
    EXPECT_EQ(-1.0, fs.m_WarmFreeSpace.GetValue());
}

TEST(FreeSpace, ActiveVolumes)
{
    CGasAdsFreespace fs;
    fs.m_WarmFreeSpace.SetStoredValue(10);
    fs.m_ColdFreeSpace.SetStoredValue(20);
    fs.m_Type1WarmFreeSpace.SetStoredValue(30);
    fs.m_Type1ColdFreeSpace.SetStoredValue(40);
    // The loop runs past the types listed in the summary cases to show that type 1 is the one
    // exception: 0 and 2 to 7 use the general volumes.
    for (WORD type = 0; type < 8; ++type) {
        fs.m_eType = type;
        EXPECT_EQ(type == 1 ? 30.0 : 10.0, fs.GetWarmFreeSpace().GetValue()) << type;
        EXPECT_EQ(type == 1 ? 40.0 : 20.0, fs.GetColdFreeSpace().GetValue()) << type;
    }
    // The type is still 7 after the loop, so the value goes to the general field. The negative
    // number is stored as given.
    fs.SetColdFreeSpace(-3.5);
    EXPECT_EQ(-3.5, fs.m_ColdFreeSpace.GetValue());
}

TEST(FreeSpace, Summary)
{
    struct Case {
        WORD type;
        std::initializer_list<LONG> caps;
        std::vector<std::string> labels;
    };
    // Capability 1032 cuts types 0 and 2 down to their first row, and 1034 replaces the last two
    // rows of type 2. Types 5 and 9 share the single row 8351.
    const Case cases[] = {
        {0, {}, {L(8347), L(8355), L(8331), L(8356)}},
        {0, {1032}, {L(8347)}},
        {1, {}, {L(24317), L(8331), L(24318), L(24319)}},
        {2, {}, {L(8352), L(8353), L(8354)}},
        {2, {1034}, {L(8352), L(8380), L(8381)}},
        {2, {1032}, {L(8352)}},
        {5, {}, {L(8351)}},
        {9, {}, {L(8351)}},
    };
    for (const Case& c : cases) {
        TestOwner owner(c.caps);
        CGasAdsFreespace fs(&owner);
        fs.m_eType = c.type;
        SummaryPage page;
        fs.AddSummaryItems(page.report, page.page, nullptr, true);
        EXPECT_EQ(L(8400), page.tables()[0]->title);
        EXPECT_EQ(c.labels, page.tables()[0]->Labels()) << c.type;
    }
    CGasAdsFreespace outgas;
    // With the outgas test on there is one more row, showing the default duration of 180 s.
    outgas.m_bOutgasTest = 1;
    SummaryPage page;
    outgas.AddSummaryItems(page.report, page.page, nullptr, true);
    ASSERT_EQ(5u, page.tables()[0]->rows.size());
    EXPECT_EQ("180 s", page.tables()[0]->rows[4].second);
}

// ---- equilibration ----------------------------------------------------------------------------

TEST(Equilibration, Version3RecordIs109Bytes)
{
    CGasAdsAnalysisEquil eq;
    eq.SetDefaults();
    const std::string bytes = Written(eq);
    // The record stores ten rows whatever the row count says: 1 + 2 + 10 * (2 + 8) = 103, then
    // three 16-bit values make 109. That is why the tail below is read from offset 103.
    ASSERT_EQ(109u, bytes.size());
    EXPECT_EQ(109u, eq.GetSize());
    Bytes head;
    head.U8(3).U16(1).U16(5).F64(1.0);
    EXPECT_EQ(HexBytes(head.str()), HexBytes(bytes.substr(0, head.size())));
    Bytes tail;
    // The tail holds the high-pressure delay 600, method 0 and the method time 10.
    tail.U16(600).U16(0).U16(10);
    EXPECT_EQ(HexBytes(tail.str()), HexBytes(bytes.substr(103)));

    eq.m_nRowCount = 3;
    eq.m_Rows[1] = {10, 0.5};
    eq.m_Rows[2] = {20, 0.3};
    eq.m_eMethod = 3;
    CGasAdsAnalysisEquil back;
    ASSERT_EQ(1u, ReadFrom(back, Written(eq)));
    EXPECT_EQ(3, back.GetRowCount());
    EXPECT_EQ(20, back.GetRowInterval(2));
    EXPECT_EQ(0.3, back.GetRowPressure(2));
    EXPECT_EQ(3, back.m_eMethod);
}

TEST(Equilibration, OlderVersions)
{
    CGasAdsAnalysisEquil eq;
    eq.SetDefaults();
    // A version-1 record has no method fields, so the 2 and 33 set here must still be there after
    // the read.
    eq.m_eMethod = 2;
    eq.m_nMethodTime = 33;
    // The older records hold one interval and no pressure. It becomes a single row that reaches up
    // to 1.0, so 45 ends as row 0 with pressure 1.0.
    ASSERT_EQ(1u, ReadFrom(eq, Bytes().U8(1).U16(45).U16(900).str()));
    EXPECT_EQ(1, eq.GetRowCount());
    EXPECT_EQ(45, eq.GetRowInterval(0));
    EXPECT_EQ(1.0, eq.GetRowPressure(0));
    EXPECT_EQ(900, eq.GetHighPressureDelay());
    EXPECT_EQ(2, eq.m_eMethod);
    EXPECT_EQ(33, eq.m_nMethodTime);

    // Version 2 appends the method and its time, so here 3 and 20 replace the values that version
    // 1 left alone.
    ASSERT_EQ(1u, ReadFrom(eq, Bytes().U8(2).U16(30).U16(700).U16(3).U16(20).str()));
    EXPECT_EQ(1, eq.GetRowCount());
    EXPECT_EQ(1.0, eq.GetRowPressure(0));
    EXPECT_EQ(3, eq.m_eMethod);
    EXPECT_EQ(20, eq.m_nMethodTime);
}

TEST(Equilibration, RowCountAboveTenFails)
{
    CGasAdsAnalysisEquil eq;
    eq.SetDefaults();
    eq.m_nRowCount = 10;
    std::string bytes = Written(eq);
    // Offset 1 is the low byte of the row count. Changing 10 to 11 keeps the length at 109 bytes,
    // so the count check is what fails.
    bytes[1] = 11;
    eq.m_nHighPressureDelay = 5;
    EXPECT_EQ(0u, ReadFrom(eq, bytes));
    EXPECT_EQ(1, eq.GetRowCount());
    EXPECT_EQ(600, eq.GetHighPressureDelay());
}

TEST(Equilibration, Summary)
{
    CGasAdsAnalysisEquil eq;
    eq.SetDefaults();
    eq.m_nRowCount = 3;
    eq.m_Rows[0] = {5, 0.1};
    eq.m_Rows[1] = {10, 0.25};
    eq.m_Rows[2] = {20, 1.0};
    CBaseUnits& units = CBaseUnits::Instance();
    // The active unit belongs to a shared singleton. It is saved here and put back below because
    // other tests in the same process format pressures too.
    const short nSaved = units.GetActiveUnit(GasRelativePressure_T::Instance());
    units.SetActiveUnit(GasRelativePressure_T::Instance(), 38);   // P/Po
    SummaryPage rel;
    eq.AddSummaryItems(rel.report, rel.page, nullptr, false, true);
    EXPECT_EQ(L(8362), rel.tables()[0]->title);
    // The relative listing has one line for each of the three rows and a fourth for the
    // high-pressure delay. The absolute listing further down has the three rows alone.
    ASSERT_EQ(4u, rel.tables()[0]->rows.size());
    EXPECT_EQ("Interval up to P/Po = 0.250000000", rel.tables()[0]->rows[1].first);
    EXPECT_EQ("10 s", rel.tables()[0]->rows[1].second);
    EXPECT_EQ("High-pressure equilibration delay (P/Po)", rel.tables()[0]->rows[3].first);
    EXPECT_EQ("600 s", rel.tables()[0]->rows[3].second);

    SummaryPage abs;
    eq.AddSummaryItems(abs.report, abs.page, nullptr, true, true);
    ASSERT_EQ(3u, abs.tables()[0]->rows.size());
    // The stored 0.25 is shown as 250 mmHg, again a factor of 1000.
    EXPECT_EQ("Interval up to P = 250.000000 mmHg", abs.tables()[0]->rows[1].first);

    units.SetActiveUnit(GasRelativePressure_T::Instance(), 39);   // p/p°
    SummaryPage abs2;
    eq.AddSummaryItems(abs2.report, abs2.page, nullptr, true, true);
    // Unit 39 changes the symbol in the label from P to p. The pressure itself is still shown in
    // mmHg.
    EXPECT_EQ("Interval up to p = 250.000000 mmHg", abs2.tables()[0]->rows[1].first);
    units.SetActiveUnit(GasRelativePressure_T::Instance(), nSaved);

    // With capability 1030 the interval rows give way to two lines: the method and one time. For
    // method 0 the time reads 5, which is not the default method time of 10.
    TestOwner owner({1030});
    CGasAdsAnalysisEquil method(&owner);
    method.SetDefaults();
    SummaryPage m0;
    method.AddSummaryItems(m0.report, m0.page, nullptr, false, true);
    EXPECT_EQ(L(8367), m0.tables()[0]->title);
    ASSERT_EQ(2u, m0.tables()[0]->rows.size());
    EXPECT_EQ(L(8635), m0.tables()[0]->rows[0].second);
    EXPECT_EQ("5 " + L(3671), m0.tables()[0]->rows[1].second);
    method.m_eMethod = 3;
    method.m_nMethodTime = 20;
    SummaryPage m3;
    method.AddSummaryItems(m3.report, m3.page, nullptr, false, true);
    EXPECT_EQ(L(8637), m3.tables()[0]->rows[0].second);
    EXPECT_EQ(L(8621), m3.tables()[0]->rows[1].first);
    // Method 3 shows m_nMethodTime, here 20, and its unit text is 3672 where method 0 had 3671.
    EXPECT_EQ("20 " + L(3672), m3.tables()[0]->rows[1].second);
}
