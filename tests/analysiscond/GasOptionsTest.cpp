// Sample preparation, backfill and saturation-pressure options: the blocks
// that hold an adsorptive part beside their record.
#include <gtest/gtest.h>

#include "AnlTestUtil.h"
#include "analysiscond/GasAdsAnalysisBackf.h"
#include "analysiscond/GasAdsAnalysisPrep.h"
#include "analysiscond/PoAndTDC.h"
#include "support/TestSupport.h"

using anltest::Bytes;
using anltest::L;
using anltest::ReadFrom;
using anltest::SummaryPage;
using anltest::TestOwner;
using anltest::U;
using anltest::Written;
using halden::test::HexBytes;

namespace {

// The version-6 body of a preparation block up to the heating-ramp table.
Bytes PrepHead(unsigned version)
{
    Bytes b;
    // The 31 bytes are the version byte, a flag, three doubles and two 16-bit values: 1 + 2 + 24 +
    // 2 + 2. The flag reads back as m_bFastEvacuation, 7.5 as m_dEvacuationRate and the closing
    // 300 as m_nTimedStepDuration. Callers pick the version byte and chain on whatever that
    // version appends.
    b.U8(version).U16(1).F64(7.5).F64(2.5).F64(0.75).U16(1).U16(300);
    return b;
}

} // namespace

// ---- sample preparation ---------------------------------------------------------------

TEST(Preparation, TwoStepTableGives164Bytes)
{
    // The owner is declared before the block that takes its address, so it is destroyed after the
    // block. The tests below keep the same order.
    TestOwner owner;
    CGasAdsAnalysisPrep prep(&owner);
    prep.SetDefaults();
    EXPECT_EQ(0, prep.m_HeatingTable.GetStepCount());
    prep.m_HeatingTable.InsertStep(CDegasTableEntry(), 0);
    prep.m_HeatingTable.InsertStep(CDegasTableEntry(), 1);
    prep.m_eElevatorOperation = 2;
    prep.m_bHeating = 1;
    const std::string bytes = Written(prep);
    // The 164 bytes are a version byte, 88 bytes of block fields and a 75-byte table. The table
    // has its own version byte, a 16-bit count, two entries of 35 bytes and a 16-bit kind. Of the
    // 88 bytes, 84 stand before the table and the last 4 hold the elevator operation.
    ASSERT_EQ(164u, bytes.size());
    EXPECT_EQ(164u, prep.GetSize());
    EXPECT_EQ(1 + 88 + (1 + 2 + 2 * 35 + 2), 164);

    TestOwner other;
    CGasAdsAnalysisPrep back(&other);
    back.SetDefaults();
    ASSERT_EQ(1u, ReadFrom(back, bytes));
    EXPECT_EQ(2, back.m_HeatingTable.GetStepCount());
    EXPECT_EQ(2, back.m_eElevatorOperation);
    EXPECT_EQ(HexBytes(bytes), HexBytes(Written(back)));
}

TEST(Preparation, Version1Record)
{
    TestOwner owner;
    CGasAdsAnalysisPrep prep(&owner);
    prep.SetDefaults();
    // These values differ from what a version-1 read must leave behind, so a check below fails if
    // the read merely skips a field. The exception is m_dEvacuationRateMin, where 123.0 has to
    // survive.
    prep.m_bBackfill = 0;
    prep.m_bHeating = 1;
    prep.m_eElevatorOperation = 2;
    prep.m_HeatingTable.InsertStep(CDegasTableEntry(), 0);
    prep.m_VacSetPoint.SetStoredValue(99);
    prep.m_dEvacuationRateMin = 123.0;
    const std::string v1 = PrepHead(1).str();
    ASSERT_EQ(31u, v1.size());
    ASSERT_EQ(1u, ReadFrom(prep, v1));
    EXPECT_EQ(1, prep.m_bFastEvacuation);
    EXPECT_EQ(7.5, prep.m_dEvacuationRate);
    EXPECT_EQ(300, prep.m_nTimedStepDuration);
    EXPECT_EQ(0, prep.m_bAdditional);
    EXPECT_EQ(1, prep.m_bBackfill);
    EXPECT_EQ(0, prep.m_bHeating);
    EXPECT_EQ(0, prep.m_HeatingTable.GetStepCount());
    EXPECT_EQ(0, prep.m_eElevatorOperation);
    EXPECT_EQ(10.0, prep.m_VacSetPoint.GetValue());
    EXPECT_EQ(0.05, prep.m_VacuumLevel.GetValue());
    EXPECT_EQ(30.0, prep.m_TargetTemperature.GetValue());
    EXPECT_EQ(10.0, prep.m_MantleRampRate.GetValue());
    EXPECT_EQ(100.0, prep.m_HoldPressure.GetValue());
    EXPECT_EQ(123.0, prep.m_dEvacuationRateMin);   // versions up to 3 keep it
}

TEST(Preparation, Versions2To5)
{
    TestOwner owner;
    CGasAdsAnalysisPrep prep(&owner);
    prep.SetDefaults();
    // Version 2 adds the vacuum set point alone, giving 31 + 8 = 39 bytes. The minimum rate is
    // still the 300.0 from SetDefaults.
    ASSERT_EQ(1u, ReadFrom(prep, PrepHead(2).F64(42).str()));
    EXPECT_EQ(42.0, prep.m_VacSetPoint.GetValue());
    EXPECT_EQ(300.0, prep.m_dEvacuationRateMin);

    // Version 3 puts the m_bAdditional flag in front of the set point, so that double sits two
    // bytes further on than in version 2.
    ASSERT_EQ(1u, ReadFrom(prep, PrepHead(3).U16(1).F64(43).str()));
    EXPECT_EQ(1, prep.m_bAdditional);
    EXPECT_EQ(43.0, prep.m_VacSetPoint.GetValue());

    ASSERT_EQ(1u, ReadFrom(prep, PrepHead(4).U16(1).F64(44).F64(555).str()));
    EXPECT_EQ(555.0, prep.m_dEvacuationRateMin);

    // Version 5: everything but the vacuum level, which takes its default;
    // the table's kind is 3 whatever was stored.
    prep.m_VacuumLevel.SetStoredValue(0.5);
    Bytes v5 = PrepHead(5);
    v5.U16(1).F64(45).F64(556).U16(0).U16(1).F64(200).F64(5).F64(50);
    // The nested table has version 2, one step and a stored kind of 0. The temporary unique_ptr
    // lives until the end of the full expression, so the entry it points to is valid while Written
    // runs.
    v5.U8(2).U16(1).Raw(Written(*std::make_unique<CDegasTableEntry>())).U16(0);
    v5.U32(1);
    ASSERT_EQ(1u, ReadFrom(prep, v5.str()));
    EXPECT_EQ(0.05, prep.m_VacuumLevel.GetValue());
    EXPECT_EQ(0, prep.m_bBackfill);
    EXPECT_EQ(1, prep.m_bHeating);
    EXPECT_EQ(200.0, prep.m_TargetTemperature.GetValue());
    EXPECT_EQ(1, prep.m_HeatingTable.GetStepCount());
    EXPECT_EQ(3, prep.m_HeatingTable.GetKind());
    EXPECT_EQ(1, prep.m_eElevatorOperation);
}

TEST(Preparation, RefusedHeatingTableFailsTheBlock)
{
    TestOwner owner;
    CGasAdsAnalysisPrep prep(&owner);
    prep.SetDefaults();
    Bytes b = PrepHead(6);
    // Version 6 differs from version 5 by one double: the vacuum level, here 0.01, between the set
    // point 45 and the minimum rate 556.
    b.U16(1).F64(45).F64(0.01).F64(556).U16(0).U16(1).F64(200).F64(5).F64(50);
    b.U8(2).U16(6);   // six steps: more than a table holds
    // All six entries are present and the kind and elevator operation follow them, so the stream
    // is not short. The count alone makes the read fail.
    for (int i = 0; i < 6; ++i)
        b.Raw(Written(*std::make_unique<CDegasTableEntry>()));
    b.U16(3).U32(1);
    prep.m_bHeating = 1;
    EXPECT_EQ(0u, ReadFrom(prep, b.str()));
    // The stream holds 1 for both flags, and heating was also 1 before the read. Zeros here show
    // that a failed read resets the block instead of leaving it half filled.
    EXPECT_EQ(0, prep.m_bHeating);
    EXPECT_EQ(0, prep.m_bFastEvacuation);
    EXPECT_EQ(0, prep.m_HeatingTable.GetStepCount());
}

TEST(Preparation, SummaryByCapabilities)
{
    struct Case {
        const char* name;
        // An initializer_list is a view. Its backing array lives as long as the cases array
        // because the elements are aggregate-initialised in that declaration; giving Case a
        // constructor would end this.
        std::initializer_list<LONG> caps;
        bool fast;
        bool heating;
        std::vector<std::string> first;
        std::vector<std::string> second;
        std::size_t tables;
    };
    const Case cases[] = {
        {"plain", {}, false, false, {L(8326), L(8331)}, {}, 2},
        {"fast with rate", {1040, 1044}, true, false, {L(8326), L(8376), L(8331)}, {}, 2},
        {"rate and set point", {1040, 1044, 1035, 1042}, false, false,
         {L(8326), L(8327), L(8330), L(8376), L(8331)}, {L(8340), L(8378)}, 2},
        {"per minute", {1031}, true, false, {L(8327), L(8331)}, {}, 2},
        {"own preparation", {1051, 1042}, true, true,
         {L(24321), L(8374), L(8377), L(8331), L(24322), L(11026), L(11024), L(11042)}, {L(24323)}, 3},
    };
    for (const Case& c : cases) {
        TestOwner owner(c.caps);
        CGasAdsAnalysisPrep prep(&owner);
        prep.SetDefaults();
        prep.m_bFastEvacuation = c.fast ? 1 : 0;
        prep.m_bHeating = c.heating ? 1 : 0;
        // The heating table has one step in each case, yet a third report table is expected just
        // for the case with heating on and capability 1051.
        prep.m_HeatingTable.InsertStep(CDegasTableEntry(), 0);
        SummaryPage page;
        CReportDataItemBase* last = prep.AddSummaryItems(page.report, page.page, nullptr, true);
        ASSERT_EQ(c.tables, page.tables().size()) << c.name;
        EXPECT_EQ(L(8325), page.tables()[0]->title) << c.name;
        EXPECT_EQ(c.first, page.tables()[0]->Labels()) << c.name;
        EXPECT_EQ(c.second, page.tables().back()->Labels()) << c.name;
        // The call returns the last table it added, and that table names the one before it in
        // pAfter. With three tables, c.tables - 2 is index 1; with two it is index 0.
        EXPECT_EQ(last, page.tables().back()->pSelf);
        EXPECT_EQ(page.tables()[c.tables - 2]->pSelf, page.tables().back()->pAfter) << c.name;
    }
    TestOwner minutes({1031});
    CGasAdsAnalysisPrep prep(&minutes);
    prep.SetDefaults();
    SummaryPage page;
    prep.AddSummaryItems(page.report, page.page, nullptr, true);
    EXPECT_EQ("0.10 " + L(3672), page.tables()[0]->rows.back().second);
}

// ---- backfill ----------------------------------------------------------------------------

TEST(Backfill, VersionsOfTheGasName)
{
    TestOwner owner;
    CGasAdsAnalysisBackf backf(&owner);
    backf.SetDefaults();
    struct Case {
        std::string bytes;
        std::string name;
    };
    // Version 1 stores the gas as a 16-bit code, where 0 reads as He and 3 as N2. Version 2 uses a
    // fixed 16-byte text and version 3 a string record. The two flags ahead of it are unequal, so
    // swapping them would show.
    const Case cases[] = {
        {Bytes().U8(1).U16(0).U16(1).U16(0).str(), "He"},
        {Bytes().U8(1).U16(0).U16(1).U16(3).str(), "N2"},
        {Bytes().U8(2).U16(0).U16(1).Fixed("Ar", 16).str(), "Ar"},
        {Bytes().U8(3).U16(0).U16(1).Str(CStr(u"CO2")).str(), "CO2"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(1u, ReadFrom(backf, c.bytes)) << c.name;
        EXPECT_EQ(c.name, U(backf.m_strBackfillGas));
        EXPECT_EQ(0, backf.m_bBackfill);
        EXPECT_EQ(1, backf.m_bTermBackfill);
    }
    // The version-2 record ends right after its 16 bytes.
    EXPECT_EQ(0u, ReadFrom(backf, Bytes().U8(2).U16(0).U16(1).Fixed("Ar", 15).str()));
    EXPECT_EQ("N2", U(backf.m_strBackfillGas));
}

TEST(Backfill, RecordAndDefaults)
{
    TestOwner owner;
    CGasAdsAnalysisBackf backf(&owner);
    backf.SetDefaults();
    const std::string bytes = Written(backf);
    EXPECT_EQ(HexBytes(Bytes().U8(3).U16(1).U16(1).Str(CStr(u"N2")).str()), HexBytes(bytes));
    EXPECT_EQ(bytes.size(), backf.GetSize());

    backf.GetTermBackfillGas().SetName(CStr(u"Argon"));
    backf.m_bBackfill = 0;
    backf.m_strBackfillGas = u"He";
    backf.SetDefaults();
    EXPECT_EQ(1, backf.m_bBackfill);
    EXPECT_EQ("N2", U(backf.m_strBackfillGas));
    // SetDefaults restores the flag and the block's own gas name but leaves the term backfill gas
    // alone. Code that wants that name replaced must do it separately.
    EXPECT_EQ("Argon", U(backf.GetTermBackfillGas().GetName()));
}

TEST(Backfill, Summary)
{
    TestOwner plain;
    CGasAdsAnalysisBackf backf(&plain);
    backf.SetDefaults();
    backf.GetTermBackfillGas().SetName(CStr(u"Argon"));
    SummaryPage page;
    backf.AddSummaryItems(page.report, page.page, nullptr, true);
    EXPECT_EQ(L(8371), page.tables()[0]->title);
    EXPECT_EQ((std::vector<std::string>{L(8372), L(8373), L(8374)}), page.tables()[0]->Labels());
    // Without capability 1059 the gas row shows the block's own N2, although the adsorptive part
    // is named Argon. With 1059, below, the row shows Argon, and because row 8372 is gone it moves
    // from index 2 to index 1.
    EXPECT_EQ("N2", page.tables()[0]->rows[2].second);

    TestOwner gasPart({1059});
    CGasAdsAnalysisBackf other(&gasPart);
    other.SetDefaults();
    other.GetTermBackfillGas().SetName(CStr(u"Argon"));
    SummaryPage page2;
    other.AddSummaryItems(page2.report, page2.page, nullptr, true);
    EXPECT_EQ(L(24338), page2.tables()[0]->title);
    EXPECT_EQ((std::vector<std::string>{L(8373), L(8374)}), page2.tables()[0]->Labels());
    EXPECT_EQ("Argon", page2.tables()[0]->rows[1].second);

    // With both flags off the gas row 8374 disappears too. A fresh page is used for each call so
    // that index 0 is the table of that call.
    other.m_bBackfill = 0;
    other.m_bTermBackfill = 0;
    SummaryPage page3;
    other.AddSummaryItems(page3.report, page3.page, nullptr, true);
    EXPECT_EQ((std::vector<std::string>{L(8373)}), page3.tables()[0]->Labels());
}

// ---- saturation pressure and temperature ------------------------------------------------

namespace {

std::string TableRecord()
{
    // Saturation-pressure records embed a whole table. These default bytes fill that place in the
    // hand-built streams, and they are also compared with what a new PoAndTDC writes.
    CPSatTable table;
    table.SetDefaults();
    return Written(table);
}

} // namespace

TEST(PoAndT, CurrentRecordRoundTrip)
{
    TestOwner owner;
    PoAndTDC po(&owner);
    po.m_nPoOption = 2;
    po.m_eTempMode = 0;
    po.m_PoInterval.SetStoredValue(45.5);
    po.m_Po.SetStoredValue(755.25);
    po.m_BathTemp.SetStoredValue(87.3);
    po.m_InitialPo.SetStoredValue(700.0);
    po.m_AmbientTemp.SetStoredValue(300.0);
    po.m_sPsatGasFormula = u"Ar";
    po.m_sPsatGasName = u"Argon";
    po.m_dPsatGasManifoldPressure = 1050.0;
    const std::string bytes = Written(po);
    EXPECT_EQ(bytes.size(), po.GetSize());
    Bytes head;
    // After option and mode come interval, Po, bath temperature, initial Po and ambient
    // temperature, then formula and name. Distinct values make a swapped field visible. The
    // manifold pressure follows the table and is covered by the size check and the second write.
    head.U8(8).U16(2).U16(0).F64(45.5).F64(755.25).F64(87.3).F64(700.0).F64(300.0).Str(CStr(u"Ar")).Str(CStr(u"Argon"));
    EXPECT_EQ(HexBytes(head.str()), HexBytes(bytes.substr(0, head.size())));
    EXPECT_EQ(HexBytes(TableRecord()), HexBytes(bytes.substr(head.size(), TableRecord().size())));

    TestOwner other;
    PoAndTDC back(&other);
    ASSERT_EQ(1u, ReadFrom(back, bytes));
    EXPECT_EQ(2, back.m_nPoOption);   // version 8 keeps option 2 with mode 0
    EXPECT_EQ(HexBytes(bytes), HexBytes(Written(back)));
}

TEST(PoAndT, Version1HasNoName)
{
    TestOwner owner;
    PoAndTDC po(&owner);
    Bytes v1;
    // The interval is a 16-bit 90 here, and the formula takes 4 bytes. Manifold pressure, initial
    // Po and ambient temperature are absent from the stream, so 900.0, 760.0 and 295.15 are what
    // the read supplies.
    v1.U8(1).U16(0).U16(0).U16(90).F64(750.0).F64(77.4).Fixed("N2", 4).Raw(TableRecord());
    ASSERT_EQ(1u, ReadFrom(po, v1.str()));
    EXPECT_EQ("Old Sample File", U(po.m_sPsatGasName));
    EXPECT_EQ("N2", U(po.m_sPsatGasFormula));
    EXPECT_EQ(900.0, po.GetPsatGasManifoldPressure());
    EXPECT_EQ(90.0, po.m_PoInterval.GetValue());
    EXPECT_EQ(750.0, po.m_Po.GetValue());
    EXPECT_EQ(760.0, po.m_InitialPo.GetValue());
    EXPECT_EQ(295.15, po.m_AmbientTemp.GetValue());
}

TEST(PoAndT, Versions5To7)
{
    TestOwner owner;
    PoAndTDC po(&owner);
    // Version 5: 6-byte formula, 41-byte name, the ambient temperature after
    // the manifold pressure.
    Bytes v5;
    v5.U8(5).U16(2).U16(0).U16(120).F64(760).F64(77.3).Fixed("Ar", 6).Fixed("Argon", 41).Raw(TableRecord());
    v5.F64(1040.0).F64(301.5);
    ASSERT_EQ(1u, ReadFrom(po, v5.str()));
    EXPECT_EQ("Ar", U(po.m_sPsatGasFormula));
    EXPECT_EQ("Argon", U(po.m_sPsatGasName));
    EXPECT_EQ(1040.0, po.GetPsatGasManifoldPressure());
    EXPECT_EQ(301.5, po.m_AmbientTemp.GetValue());
    EXPECT_EQ(120.0, po.m_PoInterval.GetValue());
    EXPECT_EQ(7, po.m_nPoOption);   // option 2 with an entered temperature

    // Version 6: both texts as records.
    Bytes v6;
    v6.U8(6).U16(2).U16(0).U16(120).F64(760).F64(77.3).Str(CStr(u"Kr")).Str(CStr(u"Krypton")).Raw(TableRecord());
    v6.F64(1040.0).F64(299.0);
    ASSERT_EQ(1u, ReadFrom(po, v6.str()));
    EXPECT_EQ("Krypton", U(po.m_sPsatGasName));
    // Option 2 with mode 0 turns into 7 here as in version 5. A version-8 record with the same
    // pair keeps 2, so the conversion has to depend on the record version.
    EXPECT_EQ(7, po.m_nPoOption);

    // Version 7: the five values in one group; no ambient after the manifold.
    Bytes v7;
    v7.U8(7).U16(2).U16(1).F64(30).F64(700).F64(80).F64(650).F64(290).Str(CStr(u"N2")).Str(CStr(u"Nitrogen"));
    v7.Raw(TableRecord()).F64(0.5);
    ASSERT_EQ(1u, ReadFrom(po, v7.str()));
    EXPECT_EQ(2, po.m_nPoOption);   // mode 1 keeps option 2
    EXPECT_EQ(650.0, po.m_InitialPo.GetValue());
    EXPECT_EQ(290.0, po.m_AmbientTemp.GetValue());
    EXPECT_EQ(900.0, po.GetPsatGasManifoldPressure());   // 0.5 is repaired
}

TEST(PoAndT, RepairsAndFailures)
{
    TestOwner owner;
    PoAndTDC po(&owner);
    Bytes b;
    // The bath temperature is the third double. Its 0.5 is raised to 1.0 and the read still
    // succeeds: a bad value is repaired, not refused.
    b.U8(8).U16(0).U16(0).F64(120).F64(760).F64(0.5).F64(760).F64(295).Str(CStr(u"N2")).Str(CStr(u"N"));
    b.Raw(TableRecord()).F64(900);
    ASSERT_EQ(1u, ReadFrom(po, b.str()));
    EXPECT_EQ(1.0, po.m_BathTemp.GetValue());

    // A table of a newer version is refused, and the block with it.
    std::string table = TableRecord();
    table[0] = 9;
    Bytes bad;
    bad.U8(8).U16(4).U16(0).F64(120).F64(760).F64(77).F64(760).F64(295).Str(CStr(u"N2")).Str(CStr(u"N"));
    bad.Raw(table).F64(900);
    EXPECT_EQ(0u, ReadFrom(po, bad.str()));
    // Option 4 stands before the table in the stream, and the block held the name N from the first
    // read. Finding 0 and Nitrogen shows a full reset after the failure.
    EXPECT_EQ(0, po.m_nPoOption);
    EXPECT_EQ("Nitrogen", U(po.m_sPsatGasName));
}

TEST(PoAndT, PoAndAmbientAccessors)
{
    TestOwner plain;
    PoAndTDC po(&plain);
    po.m_Po.SetStoredValue(750);
    po.m_InitialPo.SetStoredValue(740);
    po.m_AmbientTemp.SetStoredValue(310);
    EXPECT_EQ(750.0, po.GetPo());
    // Selection 4 points both GetPo and SetPo at m_InitialPo. The getter changes from 750 to 740,
    // and 745 is then stored there while m_Po keeps 750.
    po.SetPoSelection(4);
    EXPECT_EQ(740.0, po.GetPo());
    po.SetPo(745);
    EXPECT_EQ(745.0, po.m_InitialPo.GetValue());
    EXPECT_EQ(750.0, po.m_Po.GetValue());
    // Without capability 1065 the stored 310 is ignored and 298.0 is returned. The second block
    // has 1065 and returns its 310.
    EXPECT_EQ(298.0, po.GetAmbientTemperature());
    po.ResetPoSelection(false);
    EXPECT_EQ(4, po.GetPoSelection());
    po.ResetPoSelection(true);
    EXPECT_EQ(0, po.GetPoSelection());

    TestOwner ambient({1065});
    PoAndTDC other(&ambient);
    other.m_AmbientTemp.SetStoredValue(310);
    EXPECT_EQ(310.0, other.GetAmbientTemperature());
}

TEST(PoAndT, CombinedSelection)
{
    // The arguments are mode first, then option. Several pairs fold into selection 5, but 5 splits
    // back into mode 0 and option 0, so the pair (0, 8) does not survive a round trip.
    EXPECT_EQ(5, MakePoSelection(0, 8));
    EXPECT_EQ(5, MakePoSelection(0, 0));
    EXPECT_EQ(0, PoSelectionToPoOption(5));
    EXPECT_EQ(0, PoSelectionToTempMode(5));
    // Starting from a selection, the round trip must be exact for 0 to 10. For example, 5 splits
    // into (0, 0), which combines to 5 again. Selection 11, checked below, is past the range and
    // gives option 0.
    for (WORD sel = 0; sel < 11; ++sel) {
        EXPECT_EQ(sel, MakePoSelection(PoSelectionToTempMode(sel), PoSelectionToPoOption(sel))) << sel;
    }
    EXPECT_EQ(0, MakePoSelection(1, 2));
    EXPECT_EQ(10, MakePoSelection(0, 2));
    EXPECT_EQ(5, MakePoSelection(1, 3));
    EXPECT_EQ(5, MakePoSelection(2, 0));
    EXPECT_EQ(1, PoSelectionToTempMode(2));
    EXPECT_EQ(0, PoSelectionToTempMode(3));
    EXPECT_EQ(0, PoSelectionToPoOption(11));
    const CStr label = NSummary::PoUnitsLabel();
    EXPECT_EQ(U(NSummary::FormatId(7733, label)), U(PoSelectionCaption(3, false)));
    EXPECT_EQ(U(NSummary::FormatId(7723, label)), U(PoSelectionCaption(3, true)));
}

TEST(PoAndT, Summary)
{
    const CStr poLabel = NSummary::PoUnitsLabel();
    struct Case {
        // Option comes before mode here, the reverse of MakePoSelection.
        WORD option;
        WORD mode;
        std::initializer_list<LONG> caps;
        std::vector<std::string> labels;
        std::string optionText;
    };
    const std::string source = U(NSummary::FormatId(7701, poLabel));
    // In these cases row 7905 appears with mode 0 and is missing with mode 1. Capability 1033
    // removes row 7710 from option 1 and changes the option text. The case with 1065 also ends
    // with row 7722.
    const Case cases[] = {
        {0, 0, {}, {source, U(NSummary::FormatId(7707, poLabel)), L(24331), L(7905)}, L(7702)},
        {1, 0, {}, {source, L(7710), L(24331), L(7905)}, L(7900)},
        {1, 0, {1033}, {source, L(24331), L(7905)}, L(7904)},
        {2, 1, {}, {source, L(7902), L(24331)}, L(24328)},
        {4, 0, {1065}, {source, U(NSummary::FormatId(24330, poLabel)), L(24331), L(7905), L(7722)}, L(7705)},
        {8, 1, {}, {source, L(24331)}, L(24329)},
    };
    for (const Case& c : cases) {
        TestOwner owner(c.caps);
        PoAndTDC po(&owner);
        po.m_nPoOption = c.option;
        po.m_eTempMode = c.mode;
        SummaryPage page;
        po.BuildSummaryTable(page.report, page.page, nullptr, true);
        ASSERT_EQ(1u, page.tables().size());
        EXPECT_EQ(U(NSummary::FormatId(7700, poLabel)), page.tables()[0]->title);
        EXPECT_EQ(c.labels, page.tables()[0]->Labels()) << c.option;
        EXPECT_EQ(c.optionText, page.tables()[0]->rows[0].second) << c.option;
    }
}

TEST(PoAndT, PoPointRecord)
{
    PoPoint p(759.5, 12);
    const std::string bytes = Written(p);
    EXPECT_EQ(HexBytes(Bytes().F64(759.5).U16(12).str()), HexBytes(bytes));
    EXPECT_EQ(10u, p.GetSize());
    PoPoint back;
    ASSERT_EQ(1u, ReadFrom(back, bytes));
    EXPECT_EQ(759.5, back.m_dPo);
    EXPECT_EQ(12, back.m_nTag);
    // A point has no version byte, so its size is 8 + 2 = 10. Nine bytes still contain the whole
    // double, yet m_dPo ends at 0.0 because a failed read clears the point.
    EXPECT_EQ(0u, ReadFrom(back, bytes.substr(0, 9)));
    EXPECT_EQ(0.0, back.m_dPo);
}
