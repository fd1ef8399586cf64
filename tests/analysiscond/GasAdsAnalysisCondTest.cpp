/*
 * Checks the gas adsorption analysis conditions as a binary record, as a summary page and as a
 * file on disk. BlocksOf writes the nested option blocks one by one, and BlockRecord and
 * FlatRecord put them together in the layouts of versions 5 to 10 and 1 to 4, so every stored
 * version can be read back and compared. Capability codes given to TestOwner decide which values,
 * templates and summary sections apply. The file tests save through the object, then look at the
 * records, attributes and directory directly before opening the file again.
 */
#include "analysiscond/GasAdsAnalysisCond.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "AnlTestUtil.h"
#include "gas/GasTestUtil.h"
#include "reports/model/ExportOpts.h"
#include "storage/Directory.h"
#include "storage/FileAttributes.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "support/KillRounds.h"

using namespace anltest;

namespace {

// The conditions nested in a part with the given capabilities.
struct SNested {
    // owner has to stay declared before cond: members are built in declaration order, and cond
    // receives the address of owner. They are destroyed in reverse, so owner also outlives cond.
    explicit SNested(std::initializer_list<LONG> caps = {}) : owner(caps), cond(&owner) {}
    TestOwner owner;
    CGasAdsAnalysisCond cond;
};

// The stored blocks of a conditions object, each with its version byte.
struct SBlocks {
    // The order is that of the version 5 to 10 record. All members are plain strings, so a swapped
    // pair would compile and only show as a misplaced block.
    std::string prep, freespace, equil, backf, table, pressureOpt, doseOpt, poAndT;
};

SBlocks BlocksOf(CGasAdsAnalysisCond& c)
{
    // The values fill SBlocks by position and must follow its member order. The strings are
    // independent of c, so they stay usable after c is gone.
    return {Written(c.GetPrep()),        Written(c.GetFreespace()),   Written(c.GetEquil()),
            Written(c.GetBackf()),       Written(c.GetPressureTable()), Written(c.GetPressureOpt()),
            Written(c.GetDoseOpt()),     Written(c.GetPoAndT())};
}

// A record of version 5 to 10 (version byte included), the description in
// the form the version stores.
std::string BlockRecord(BYTE v, const std::string& description, WORD type, const SBlocks& b, WORD absolute = 0,
                        const std::string& trailing = std::string())
{
    Bytes r;
    r.U8(v);
    if (v >= 9)
        r.Str(CStr::FromUtf8(description));
    else
        r.Fixed(description, v < 2 ? 60 : 41);
    r.U16(type).Raw(b.prep).Raw(b.freespace).Raw(b.equil).Raw(b.backf).Raw(b.table).Raw(b.pressureOpt)
        .Raw(b.doseOpt).Raw(b.poAndT);
    // Only version 6 has values between the last block and the end; trailing is dropped for every
    // other version, so callers may pass it regardless.
    if (v == 6)
        r.Raw(trailing);
    // The absolute-pressure word closes the record from version 8 on. A version 7 record ends with
    // the last block.
    if (v >= 8)
        r.U16(absolute);
    return r.str();
}

// The flat fields of versions 1 to 4.
struct SFlat {
    // The defaults differ from the values ChangedBlocks puts into the pressure options, so a test
    // can tell whether a result came from the flat part or from a block.
    WORD interval = 45;
    WORD limitWord = 1;
    double maxInc = 12.5;
    double relTol = 2.5;
    double absTol = 0.75;
    WORD highDelay = 300;
    WORD fast = 1;
    double unrestricted = 7.5;
    WORD timed = 1;
    WORD timedDuration = 90;
    double evacTime = 0.25;
    WORD gas = 0;
    WORD backfill1 = 1;
    WORD backfill2 = 1;
};

std::string FlatRecord(BYTE v, const std::string& description, const SFlat& f, const SBlocks& b)
{
    Bytes r;
    r.U8(v).Fixed(description, v < 2 ? 60 : 41);
    r.U16(f.interval).U16(f.limitWord).F64(f.maxInc).F64(f.relTol).F64(f.absTol).U16(f.highDelay).U16(f.fast)
        .F64(f.unrestricted).U16(f.timed).U16(f.timedDuration).F64(f.evacTime);
    // Versions 3 and 4 have one more byte before the gas and two backfill words after it. The
    // fields from interval to evacTime take 52 bytes, so the first block starts at 1 + 60 + 52 + 2
    // = 115 in version 1, at 96 in version 2 and at 101 in versions 3 and 4.
    if (v >= 3)
        r.U8(0xAB).U16(f.gas).U16(f.backfill1).U16(f.backfill2);
    else
        r.U16(f.gas);
    // Only four blocks are stored, and in another order than in BlockRecord. The prep,
    // equilibration, backfill and dose settings have no block here and must come from the flat
    // fields, from fixed values or from what the object already held.
    r.Raw(b.table).Raw(b.freespace).Raw(b.pressureOpt).Raw(b.poAndT);
    return r.str();
}

// Blocks of a source object whose values differ from the defaults.
SBlocks ChangedBlocks()
{
    SNested src;
    CGasAdsAnalysisCond& c = src.cond;
    c.GetPrep().m_bAdditional = 1;
    c.GetFreespace().m_eType = FREESPACE_ENTERED;
    c.GetEquil().SetSingleInterval(33);
    c.GetBackf().m_strBackfillGas = u"Ar";
    c.GetPressureTable().SetAbsolutePrimary(1);
    // These four settings also exist as flat fields. Values such as 99 against the flat 12.5
    // reveal a conversion that lets the block win, while m_bLowPressDose has no flat counterpart
    // and must survive.
    c.GetPressureOpt().m_bLimitVolumeInc = 0;
    c.GetPressureOpt().m_dMaxVolumeInc = 99.0;
    c.GetPressureOpt().m_dRelTolerance = 9.0;
    c.GetPressureOpt().m_dAbsTolerance = 9.5;
    c.GetPressureOpt().m_bLowPressDose = 1;
    c.GetPoAndT().SetPo(745.0);
    return BlocksOf(c);
}

TEST(AnalysisCondRecord, DefaultsAndVersion10RecordInRecordOrder)
{
    SNested n;
    CGasAdsAnalysisCond& c = n.cond;
    EXPECT_EQ(c.GetCode(), 302);
    EXPECT_EQ(U(c.GetDescription()), L(5008));
    EXPECT_EQ(c.GetIsoCollectType(), 0);
    EXPECT_FALSE(c.IsAbsolutePressure());
    EXPECT_EQ(c.GetPressureTable().IsAbsolutePrimary(), 0);

    c.SetDescription(CStr(u"BET, 11 points"));
    c.SetIsoCollectType(1);
    c.SetAbsolutePressure(true);
    c.GetPrep().m_bFastEvacuation = 0;
    c.GetEquil().SetSingleInterval(20);
    c.GetPoAndT().SetPo(750.0);
    const std::string bytes = Written(c);
    // The expected record is built from the blocks of the same object, so this pins the order and
    // the fields around the blocks, not the contents of each block.
    EXPECT_EQ(bytes, BlockRecord(10, "BET, 11 points", 1, BlocksOf(c), 1));
    EXPECT_EQ(bytes.size(), c.GetSize());

    SNested r;
    ASSERT_EQ(ReadFrom(r.cond, bytes), 1u);
    // Writing the reread object again compares all stored fields at once, including those without
    // an expectation of their own.
    EXPECT_EQ(Written(r.cond), bytes);
    EXPECT_TRUE(r.cond.IsAbsolutePressure());
    EXPECT_EQ(r.cond.GetIsoCollectType(), 1);
}

TEST(AnalysisCondRecord, DescriptionWidthByVersion)
{
    const SBlocks blocks = ChangedBlocks();
    for (BYTE v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        SCOPED_TRACE(int(v));
        const std::string text = "Micropore " + std::to_string(v);
        // Version 4 is the last flat layout. The trailing values are passed for all block
        // versions, but BlockRecord writes them for version 6 only.
        const std::string record = v <= 4 ? FlatRecord(v, text, SFlat(), blocks)
                                          : BlockRecord(v, text, 0, blocks, 0, Bytes().U16(0).F64(300).U16(10).U16(0).str());
        SNested n;
        ASSERT_EQ(ReadFrom(n.cond, record), 1u);
        EXPECT_EQ(U(n.cond.GetDescription()), text);
        // The blocks after the description were found where they stand.
        EXPECT_EQ(n.cond.GetFreespace().m_eType, FREESPACE_ENTERED);
        EXPECT_EQ(n.cond.GetPoAndT().GetPo(), 745.0);
    }
    // A version-1 description is 60 bytes: 41 bytes leave the rest unplaced.
    SNested n;
    // With the version byte changed to 1 the reader takes 60 description bytes where 41 were
    // written. Every later field is then read 19 bytes too far on, and the read must fail rather
    // than accept shifted values.
    std::string record = FlatRecord(2, "x", SFlat(), blocks);
    record[0] = 1;
    EXPECT_EQ(ReadFrom(n.cond, record), 0u);
}

TEST(AnalysisCondRecord, FlatRecordsConvertIntoTheBlocks)
{
    const SBlocks blocks = ChangedBlocks();
    struct SCase {
        BYTE v;
        WORD gas;
        WORD limitWord;
        const char* gasName;
        WORD limit;
    };
    // Gas 0 becomes He, and the other codes used, 1 and 5, become N2. Only the low byte of the
    // limit word counts: 256 is 0x0100 and gives 0, while 0x0101 and 2 have a low byte that is not
    // zero and give 1.
    const SCase cases[] = {
        {1, 0, 1, "He", 1}, {2, 5, 256, "N2", 0}, {3, 0, 0x0101, "He", 1}, {4, 1, 256, "N2", 0}, {4, 0, 2, "He", 1},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(int(k.v));
        SNested n;
        CGasAdsAnalysisCond& c = n.cond;
        // Values set before the read separate three outcomes: the collection type and the
        // equilibration method are reset, the absolute flag and the dose options are kept because
        // a flat record has no place for them, and the backfill flag is replaced only where the
        // version stores it.
        c.SetIsoCollectType(1);
        c.SetAbsolutePressure(true);
        c.GetDoseOpt().m_dWorkLowPressDose = 4.25;
        c.GetBackf().m_bBackfill = 0;
        c.GetBackf().m_bTermBackfill = 0;
        c.GetEquil().m_eMethod = 3;
        SFlat f;
        f.gas = k.gas;
        f.limitWord = k.limitWord;
        f.backfill1 = 1;
        f.backfill2 = 0;
        ASSERT_EQ(ReadFrom(c, FlatRecord(k.v, "Old", f, blocks)), 1u);

        EXPECT_EQ(c.GetIsoCollectType(), 0);
        EXPECT_TRUE(c.IsAbsolutePressure());
        EXPECT_EQ(c.GetDoseOpt().m_dWorkLowPressDose, 4.25);
        EXPECT_EQ(U(c.GetBackf().m_strBackfillGas), k.gasName);
        // Versions 1 and 2 store no backfill words, so the 0 set before the read remains.
        EXPECT_EQ(c.GetBackf().m_bBackfill, k.v >= 3 ? 1 : 0);
        EXPECT_EQ(c.GetBackf().m_bTermBackfill, 0);
        // Fields 7 to 10 of the pressure options come from the flat record,
        // the rest from the block record.
        EXPECT_EQ(c.GetPressureOpt().m_bLimitVolumeInc, k.limit);
        EXPECT_EQ(c.GetPressureOpt().m_dMaxVolumeInc, 12.5);
        EXPECT_EQ(c.GetPressureOpt().m_dAbsTolerance, 0.75);
        EXPECT_EQ(c.GetPressureOpt().m_dRelTolerance, 2.5);
        EXPECT_EQ(c.GetPressureOpt().m_bLowPressDose, 1);
        // The single flat interval of 45 turns into an equilibration table of one row at pressure
        // 1.0.
        EXPECT_EQ(c.GetEquil().GetRowCount(), 1);
        EXPECT_EQ(c.GetEquil().GetRowInterval(0), 45);
        EXPECT_EQ(c.GetEquil().GetRowPressure(0), 1.0);
        EXPECT_EQ(c.GetEquil().GetHighPressureDelay(), 300);
        EXPECT_EQ(c.GetPrep().m_bFastEvacuation, 1);
        EXPECT_EQ(c.GetPrep().m_dUnrestrictedPressure, 7.5);
        EXPECT_EQ(c.GetPrep().m_bTimedStep, 1);
        EXPECT_EQ(c.GetPrep().m_nTimedStepDuration, 90);
        EXPECT_EQ(c.GetPrep().m_dEvacuationTime, 0.25);
        // The values the blocks carry from version 7 on.
        EXPECT_EQ(c.GetEquil().m_eMethod, 0);
        EXPECT_EQ(c.GetPrep().m_dEvacuationRateMin, 300.0);
        EXPECT_EQ(c.GetEquil().m_nMethodTime, 10);
        EXPECT_EQ(c.GetFreespace().m_nReserved, 0);
        EXPECT_EQ(c.GetPressureTable().IsAbsolutePrimary(), 0);
    }
}

TEST(AnalysisCondRecord, TrailingValuesOfVersions5And6)
{
    const SBlocks blocks = ChangedBlocks();
    SNested n;
    CGasAdsAnalysisCond& c = n.cond;
    // None of these values equals what a version 5 read should leave, so a field that the read
    // forgets to set is noticed.
    auto preset = [&c] {
        c.GetEquil().m_eMethod = 3;
        c.GetEquil().m_nMethodTime = 99;
        c.GetPrep().m_dEvacuationRateMin = 5.0;
        c.GetFreespace().m_nReserved = 7;
    };
    preset();
    ASSERT_EQ(ReadFrom(c, BlockRecord(5, "five", 1, blocks)), 1u);
    EXPECT_EQ(c.GetEquil().m_eMethod, 0);
    EXPECT_EQ(c.GetEquil().m_nMethodTime, 10);
    EXPECT_EQ(c.GetPrep().m_dEvacuationRateMin, 300.0);
    EXPECT_EQ(c.GetFreespace().m_nReserved, 0);
    EXPECT_EQ(c.GetIsoCollectType(), 1);

    // The order is equilibration method, minimum evacuation rate, method time and the reserved
    // free-space word, 14 bytes in all. preset is not called again: the object holds the version 5
    // values, so 2, 55.5, 20 and 9 can only come from here.
    const std::string trailing = Bytes().U16(2).F64(55.5).U16(20).U16(9).str();
    ASSERT_EQ(ReadFrom(c, BlockRecord(6, "six", 0, blocks, 0, trailing)), 1u);
    EXPECT_EQ(c.GetEquil().m_eMethod, 2);
    EXPECT_EQ(c.GetPrep().m_dEvacuationRateMin, 55.5);
    EXPECT_EQ(c.GetEquil().m_nMethodTime, 20);
    EXPECT_EQ(c.GetFreespace().m_nReserved, 9);

    // From version 7 on the blocks carry them; the absolute flag from 8 on.
    c.SetAbsolutePressure(true);
    // A version 7 record has no absolute word, so the flag set just before stays on. The version 8
    // record below stores 0 and clears it.
    ASSERT_EQ(ReadFrom(c, BlockRecord(7, "seven", 0, blocks)), 1u);
    EXPECT_EQ(c.GetEquil().m_eMethod, 0);
    EXPECT_TRUE(c.IsAbsolutePressure());
    ASSERT_EQ(ReadFrom(c, BlockRecord(8, "eight", 0, blocks, 0)), 1u);
    EXPECT_FALSE(c.IsAbsolutePressure());
    EXPECT_EQ(c.GetPressureTable().IsAbsolutePrimary(), 0);
}

TEST(AnalysisCondRecord, ABlockThatRefusesItsRecordFailsTheWholeRead)
{
    SBlocks blocks = ChangedBlocks();
    blocks.freespace[0] = 5;   // a free-space version this program does not know
    // One version for each shape of record: flat, blocks without the absolute word, and the
    // current one.
    for (BYTE v : {3, 7, 10}) {
        SCOPED_TRACE(int(v));
        SNested n;
        CGasAdsAnalysisCond& c = n.cond;
        c.SetDescription(CStr(u"kept?"));
        // Three pressures tell the outcomes apart: 700 would mean the object was left untouched,
        // 745 that the block was taken over, and 760 is the default expected after a failed read.
        c.GetPoAndT().SetPo(700.0);
        const std::string record = v <= 4 ? FlatRecord(v, "bad", SFlat(), blocks) : BlockRecord(v, "bad", 0, blocks);
        EXPECT_EQ(ReadFrom(c, record), 0u);
        // The object is at its defaults, not half read.
        EXPECT_EQ(U(c.GetDescription()), L(5008));
        EXPECT_EQ(c.GetPoAndT().GetPo(), 760.0);
        EXPECT_EQ(c.GetPressureOpt().m_bLowPressDose, SNested().cond.GetPressureOpt().m_bLowPressDose);
    }
    // A truncated record and unknown versions fail as well.
    SNested n;
    const std::string good = BlockRecord(10, "ok", 0, ChangedBlocks());
    // The missing byte is the upper half of the closing absolute word, so every block is intact
    // and the read must still fail.
    EXPECT_EQ(ReadFrom(n.cond, good.substr(0, good.size() - 1)), 0u);
    std::string newer = good;
    newer[0] = 11;
    EXPECT_EQ(ReadFrom(n.cond, newer), 0u);
    // A lone zero byte is a record of version 0, below the first known version.
    EXPECT_EQ(ReadFrom(n.cond, std::string(1, '\0')), 0u);
    EXPECT_EQ(n.cond.GetPressureTable().IsAbsolutePrimary(), 0);
}

TEST(AnalysisCondRecord, DoseAmountAndEquilibrationRange)
{
    for (bool bPerRow : {false, true}) {
        SCOPED_TRACE(bPerRow);
        // Capability 1059 makes the rows of the pressure table count for the dose and the
        // interval. Without it the rows added below must change nothing.
        SNested n = bPerRow ? SNested{1059} : SNested{};
        CGasAdsAnalysisCond& c = n.cond;
        c.GetPressureOpt().m_bSecondLowPressDose = 0;
        c.GetPressureOpt().m_bLowPressDose = 0;
        // An empty table gives the starting point: no dose, and the single interval of 15 as both
        // ends of the range.
        c.GetPressureTable().RemoveAll();
        EXPECT_EQ(c.GetDoseAmount(), 0.0);
        double lo = 0, hi = 0;
        c.GetEquil().SetSingleInterval(15);
        c.GetEquilibrationIntervalRange(lo, hi);
        EXPECT_EQ(lo, 15.0);
        EXPECT_EQ(hi, 15.0);

        CPressureData row;
        row.GetDoseIncrement().SetStoredValue(3.5);
        row.GetEquilInterval().SetStoredValue(30);
        c.GetPressureTable().Append(row);
        // The same row object is changed and appended again. The expected range of 8 to 30 needs
        // the table to have kept its own copy of the first row.
        row.GetEquilInterval().SetStoredValue(8);
        c.GetPressureTable().Append(row);
        EXPECT_EQ(c.GetDoseAmount(), bPerRow ? 3.5 : 0.0);
        c.GetEquilibrationIntervalRange(lo, hi);
        EXPECT_EQ(lo, bPerRow ? 8.0 : 15.0);
        EXPECT_EQ(hi, bPerRow ? 30.0 : 15.0);

        // An enabled low-pressure dose replaces the row value, 2.0 instead of 3.5, and works
        // without capability 1059 too. Once the second dose is enabled, its 0.5 is returned
        // although the first is still on.
        c.GetPressureOpt().m_bLowPressDose = 1;
        c.GetPressureOpt().m_dLowPressDose = 2.0;
        EXPECT_EQ(c.GetDoseAmount(), 2.0);
        c.GetPressureOpt().m_bSecondLowPressDose = 1;
        c.GetPressureOpt().m_dSecondLowPressDose = 0.5;
        EXPECT_EQ(c.GetDoseAmount(), 0.5);
    }
}

TEST(AnalysisCondRecord, TemplateChoices)
{
    struct SCase {
        std::initializer_list<LONG> caps;
        UINT editor, prep, freespace;
    };
    // The sets overlap to fix which capability wins. For the editor, 1049 alone gives 2402, adding
    // 1059 gives 12159, and adding 1027 as well gives 11071. With 1051 and 1052 the other two ids
    // are 12505 and 12514, but 1030 and 1032 beside them change these to 2404 and 11155.
    const SCase cases[] = {
        {{}, 12166, 11102, 11170},
        {{1027, 1059, 1049}, 11071, 11102, 11170},
        {{1059, 1049}, 12159, 11102, 11170},
        {{1049}, 2402, 11102, 11170},
        {{1030, 1051, 1032, 1052}, 12166, 2404, 11155},
        {{1051, 1052}, 12166, 12505, 12514},
    };
    for (const SCase& k : cases) {
        TestOwner owner(k.caps);
        CGasAdsAnalysisCond c(&owner);
        EXPECT_EQ(c.GetEditorTemplateId(), k.editor);
        EXPECT_EQ(c.GetPrepEditorTemplateId(), k.prep);
        EXPECT_EQ(c.GetFreespaceEditorTemplateId(), k.freespace);
    }
}

// The titles of the tables of a page, in page order.
std::vector<std::string> Titles(SummaryPage& page)
{
    std::vector<std::string> titles;
    for (const auto& t : page.tables())
        titles.push_back(t->title);
    return titles;
}

TEST(AnalysisCondSummary, SectionsFollowTheCollectionTypeAndCapabilities)
{
    struct SCase {
        std::initializer_list<LONG> caps;
        WORD type;
        WORD passOn;
        WORD captions;
        bool header;
    };
    // The rows cover no capabilities, all four that matter here, the other collection type, and a
    // page without pressure table, captions and header.
    const SCase cases[] = {
        {{}, 0, 1, 1, true},        {{1027, 1025, 1028, 1026}, 0, 1, 1, true},
        {{1028}, 1, 1, 1, true},    {{1028, 1026}, 0, 0, 0, false},
    };
    for (const SCase& k : cases) {
        TestOwner owner(k.caps);
        CGasAdsAnalysisCond c(&owner);
        c.SetIsoCollectType(k.type);
        c.SetDescription(CStr(u"Run A"));
        CExportOpts options;
        options.Set(CExportOpts::kPassOn, k.passOn);
        options.Set(CExportOpts::kCaptions, k.captions);
        options.Set(CExportOpts::kCollectedData2, 1);

        SummaryPage page;
        CReportDataItemBase* pLast = c.AddSummaryItems(page.report, page.page, &options, nullptr, k.header);

        // The same sections built block by block.
        SummaryPage expected;
        const bool bShow = k.captions != 0;
        CReportParamTable head(bShow, &expected.page, nullptr, CStr(8473), 75, 575, expected.report);
        CReportDataItemBase* p = &head.GetTableData();
        // The target pressures appear only when they are passed on and the collection type is 0.
        // The option is cleared in a copy, so the options of the caller keep their value.
        if (k.passOn != 0 && k.type == 0) {
            CExportOpts copy = options;
            copy.Set(CExportOpts::kCollectedData2, 0);
            p = c.GetPressureTable().AddTargetSummaryItems(expected.report, expected.page, p, false, false, &copy);
        }
        p = c.GetPrep().AddSummaryItems(expected.report, expected.page, p, bShow);
        p = c.GetFreespace().AddSummaryItems(expected.report, expected.page, p, bShow);
        p = c.GetPoAndT().BuildSummaryTable(expected.report, expected.page, p, bShow);
        // Capability 1028 opens one section, and the collection type picks the dose options for 1
        // or the pressure options otherwise. Capability 1026 does the same for backfill below. The
        // remaining sections do not depend on a capability.
        if (LookUpCapability(owner.GetPartMap(), 1028))
            p = k.type == 1 ? c.GetDoseOpt().AddSummaryItems(expected.report, expected.page, p, bShow)
                            : c.GetPressureOpt().AddSummaryItems(expected.report, expected.page, p, bShow);
        p = c.GetEquil().AddSummaryItems(expected.report, expected.page, p, false, bShow);
        if (LookUpCapability(owner.GetPartMap(), 1026))
            p = c.GetBackf().AddSummaryItems(expected.report, expected.page, p, bShow);
        // Comparing titles checks which sections appear and in what order; the rows are checked
        // for the first table only.
        EXPECT_EQ(Titles(page), Titles(expected));

        const auto& tables = page.tables();
        ASSERT_FALSE(tables.empty());
        // The caller gets the last table back, which is what it needs to link further items below
        // this summary.
        EXPECT_EQ(tables.back()->pSelf, pLast);
        const auto& first = *tables.front();
        EXPECT_EQ(first.left, 75);
        EXPECT_EQ(first.right, 575);
        EXPECT_EQ(first.bShowLabels, bShow);
        std::vector<std::pair<std::string, std::string>> rows;
        // The description row is there whenever the header is wanted, and capabilities 1027 and
        // 1025 each add one row after it. Without a header the table holds a single row with a
        // blank value, its label chosen by the captions option.
        if (k.header) {
            rows.emplace_back(L(8454), "Run A");
            if (LookUpCapability(owner.GetPartMap(), 1027))
                rows.emplace_back(L(8455), L(k.type == 0 ? 8456 : 8457));
            if (LookUpCapability(owner.GetPartMap(), 1025))
                rows.emplace_back(L(8465), L(3701));
        } else {
            rows.emplace_back(bShow ? L(8462) : L(4262), " ");
        }
        EXPECT_EQ(first.rows, rows);
        // Each table is linked below the one before.
        for (std::size_t i = 1; i < tables.size(); ++i)
            EXPECT_EQ(tables[i]->pAfter, tables[i - 1]->pSelf) << i;
    }
}

// ---- the analysis-conditions file ------------------------------------------------------------------

class AnalysisCondFile : public halden::test::gas::CGasFileTest {
protected:
    // The tests use kind 4 where the object will be saved or loaded into, and kind 3 to look at a
    // file that already exists.
    std::unique_ptr<CGasAdsAnalysisCond> Open(const std::string& name, LONG kind = 4)
    {
        return std::make_unique<CGasAdsAnalysisCond>(m_pManager.get(), halden::test::gas::SpecOf(Path(name)),
                                                     kind);
    }
};

TEST_F(AnalysisCondFile, StandAloneFileHoldsRecordGasesAndAttributes)
{
    namespace gt = halden::test::gas;
    const auto path = Path("bet.ANC");
    std::string written;
    {
        auto c = Open("bet.ANC");
        ASSERT_TRUE(c->IsValid());
        EXPECT_EQ(c->GetPressureTable().IsAbsolutePrimary(), 0);
        // The name and the description differ on purpose: the file's description attribute must
        // hold the name, while the description goes into the record.
        c->SetName(CStr(u"BET method"));
        c->SetDescription(CStr(u"Five points"));
        c->GetAdsorptiveData().SetName(CStr(u"Krypton"));
        c->GetPoAndT().GetPsatGas().SetName(CStr(u"Psat N2"));
        written = Written(*c);
        EXPECT_EQ(written.size(), c->GetSize());
        // An empty file spec saves to the file the object was opened on. The block then ends, so
        // the object is gone before the file is examined.
        ASSERT_NE(c->SaveToFile(CFileSpec()), 0);
    }
    const gt::SReadRecord record = gt::ReadRecord(path, 302);
    ASSERT_TRUE(record.found);
    EXPECT_EQ(record.version, 10);
    // ReadRecord returns the version apart from the body, so the byte 10 is put back in front
    // before comparing with what Write produced.
    EXPECT_EQ(std::string(1, '\x0A') + record.body, written);
    for (WORD code : {334, 336, 335, 320})
        EXPECT_TRUE(gt::ReadRecord(path, code).found) << code;
    EXPECT_EQ(gt::ReadAttribute(path, FATTR_MODEL), m_pManager->GetModelText(302));
    EXPECT_EQ(gt::ReadAttribute(path, FATTR_LAYOUT_VERSION), CStr(u"V01.00"));
    EXPECT_EQ(gt::ReadAttribute(path, FATTR_KIND), CStr(u"AnlCond"));
    EXPECT_EQ(gt::ReadAttribute(path, FATTR_DESCRIPTION), CStr(u"BET method"));

    {   // The parts in the order written: the record, then 334, 336, 335, 320.
        // hub is declared first because file holds on to its address and has to be destroyed
        // before it.
        Hub hub;
        SEventSourceKey key;
        key.name = CStr::FromUtf8(path.string());
        CSubsetFile file(&hub, gt::SpecOf(path), key, NSubsetFile::ACCESS_READ);
        ASSERT_TRUE(file.IsValid());
        const CDirectoryData& directory = file.GetDirectory()->GetData();
        std::vector<WORD> order;
        for (WORD i = 0; i < directory.GetCount(); ++i) {
            const WORD code = directory.GetAt(i).wCode;
            // Entries with other codes are skipped, so the check fixes only the relative order of
            // these five. That order is not numeric: 336 comes before 335.
            if (code == 302 || code == 334 || code == 335 || code == 336 || code == 320)
                order.push_back(code);
        }
        EXPECT_EQ(order, (std::vector<WORD>{302, 334, 336, 335, 320}));
    }

    // No load call is needed; constructing the object on an existing file reads the record and the
    // gases.
    auto reread = Open("bet.ANC", 3);
    ASSERT_TRUE(reread->IsValid());
    EXPECT_EQ(U(reread->GetDescription()), "Five points");
    EXPECT_EQ(U(reread->GetAdsorptiveData().GetName()), "Krypton");
    EXPECT_EQ(U(reread->GetPoAndT().GetPsatGas().GetName()), "Psat N2");
    EXPECT_EQ(Written(*reread), written);
}

TEST_F(AnalysisCondFile, GasPartsAreReadFromVersion10OnAndStopAtAMissingOne)
{
    namespace gt = halden::test::gas;
    {
        auto c = Open("full.ANC");
        c->GetPrep().GetBackfillGas().SetName(CStr(u"Prep He"));
        c->GetPoAndT().GetPsatGas().SetName(CStr(u"Psat N2"));
        c->GetBackf().GetTermBackfillGas().SetName(CStr(u"Term Ar"));
        c->GetAdsorptiveData().SetName(CStr(u"Krypton"));
        ASSERT_NE(c->SaveToFile(CFileSpec()), 0);
    }
    const auto full = Path("full.ANC");
    const gt::SReadRecord own = gt::ReadRecord(full, 302);
    std::vector<gt::SRawRecord> parts;
    // This is the order in which the gases are read. In parts it gives index 0 for prep backfill,
    // 1 for saturation gas, 2 for end-of-analysis backfill and 3 for the adsorptive.
    for (WORD code : {334, 336, 335, 320}) {
        const gt::SReadRecord r = gt::ReadRecord(full, code);
        parts.push_back({code, static_cast<BYTE>(r.version), r.body});
    }

    // Version 9: the same record, no gases read.
    std::vector<gt::SRawRecord> v9 = parts;
    // The body can be reused unchanged because versions 9 and 10 have the same layout. The main
    // record stands last here, so it has to be found by its code and not by its position.
    v9.push_back({302, 9, own.body});
    gt::WriteRecords(Path("v9.ANC"), v9);
    // Version 10 without the end-of-analysis backfill gas.
    std::vector<gt::SRawRecord> gap = {parts[0], parts[1], parts[3], {302, 10, own.body}};
    gt::WriteRecords(Path("gap.ANC"), gap);

    auto target = Open("target.ANC");
    // Marks each gas with its own record code before a load. A mark that is still there afterwards
    // means that the gas was not read.
    auto mark = [&target] {
        target->GetPrep().GetBackfillGas().SetName(CStr(u"m334"));
        target->GetPoAndT().GetPsatGas().SetName(CStr(u"m336"));
        target->GetBackf().GetTermBackfillGas().SetName(CStr(u"m335"));
        target->GetAdsorptiveData().SetName(CStr(u"m320"));
    };
    auto names = [&target] {
        return std::vector<std::string>{U(target->GetPrep().GetBackfillGas().GetName()),
                                        U(target->GetPoAndT().GetPsatGas().GetName()),
                                        U(target->GetBackf().GetTermBackfillGas().GetName()),
                                        U(target->GetAdsorptiveData().GetName())};
    };

    {
        mark();
        ASSERT_NE(target->LoadFromFile(gt::SpecOf(Path("v9.ANC")), 3), 0);
        EXPECT_EQ(target->GetVersion(), 9);
        EXPECT_EQ(names(), (std::vector<std::string>{"m334", "m336", "m335", "m320"}));
    }
    {
        mark();
        // The load reports failure but is not undone: the two gases before the gap are taken over,
        // the missing one falls back to no selection, and the adsorptive keeps its mark although
        // the file contains it.
        EXPECT_EQ(target->LoadFromFile(gt::SpecOf(Path("gap.ANC")), 3), 0);
        EXPECT_EQ(names(), (std::vector<std::string>{"Prep He", "Psat N2", U(CStr(u"* No Selection *")), "m320"}));
    }
    {
        mark();
        ASSERT_NE(target->LoadFromFile(gt::SpecOf(full), 3), 0);
        EXPECT_EQ(names(), (std::vector<std::string>{"Prep He", "Psat N2", "Term Ar", "Krypton"}));
    }
}

TEST_F(AnalysisCondFile, AWriterKilledWhileSavingLeavesAReadableFile)
{
    const auto path = Path("crash.ANC");
    {
        auto c = Open("crash.ANC");
        c->SetDescription(CStr(u"first"));
        ASSERT_NE(c->SaveToFile(CFileSpec()), 0);
    }
    // The fixed seed repeats the random draws, but where a kill lands in a save still depends on
    // how the process is scheduled.
    std::mt19937 rng(2725u);
    for (int round = 0; round < 3; ++round) {
        // Saves again and again until it is killed.
        const halden::test::SKillRound killed = halden::test::KillSaverAtRandom(1, rng, 50000, [&] {
            // The object is opened once and shared with the returned function, so each pass saves
            // the same object again.
            std::shared_ptr<CGasAdsAnalysisCond> c = Open("crash.ANC");
            return [c](long g) {
                // Alternating texts make successive saves differ, and the 40 rows make the record
                // longer. They are removed after the save so that the table does not grow from
                // pass to pass.
                c->SetDescription(CStr(g % 2 == 0 ? u"second" : u"first"));
                for (WORD r = 0; r < 40; ++r)
                    c->GetPressureTable().Append(CPressureData());
                const bool bSaved = c->SaveToFile(CFileSpec()) != 0;
                c->GetPressureTable().RemoveAll();
                return bSaved;
            };
        });
        // A round in which the saver ended by itself would say nothing about an interrupted save.
        ASSERT_TRUE(killed.bKilled) << killed.nExitCode;

        auto reread = Open("crash.ANC", 3);
        ASSERT_TRUE(reread->IsValid());
        const std::string text = U(reread->GetDescription());
        // Either text is right, since the kill may come before or after a save takes effect. Each
        // round starts from the file the previous one left, so damage would also carry over into
        // the next.
        EXPECT_TRUE(text == "first" || text == "second") << text;
        EXPECT_EQ(reread->GetVersion(), 10);
    }
}

} // namespace
