/*
 * Checks how degas conditions are read from records of several versions, written back, exported to
 * a summary page and kept in files. Record lays out the bytes of a chosen version by hand from an
 * SDegas and a step table, so the reader is held to a layout that does not come from the class's
 * own writer, apart from the table part. The read tests compare fields, derived values and, for
 * version 7, the bytes written back. The same three-step table then goes through the step getters
 * and the export, and the file tests save through a file manager and open the result again.
 */
#include "sample/DegasCond.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <unistd.h>
#include <memory>
#include <sstream>
#include <string>

#include "analysiscond/AnlTestUtil.h"
#include "gas/GasTestUtil.h"
#include "sample/SampleTestUtil.h"
#include "storage/FileAttributes.h"
#include "storage/FileManager.h"
#include "support/KillRounds.h"

namespace gt = halden::test::gas;

namespace {

// The values Record puts into the bytes. Those with a default checked in the first test differ
// from it, so a field that a read skips or resets shows up in the comparison. The level 0.02 and
// the set point 20 are a matching pair: the one is derived from the other by a factor of 1000.
struct SDegas {
    std::string description = "Outgas 300";
    WORD device = 1;
    double ramp = 5.5, target = 250, evac = 7.5, unres = 10.5, level = 0.02, evacTime = 120;
    double vacSet = 20;   // stored in place of the level before version 6
    // The fraction in 151.75 matters to the empty-table test, where the step made from it holds
    // 151.
    double stepRate = 2.5, stepTemp = 151.75;
    WORD stepSoak = 45;
    double hold = 400;
    WORD backfill = 0, backfillType = 1;
};

// Step i soaks at 100 + 50i for 30 + i, with a prep-station rate of 5 + i and a degas-unit rate of
// 1.5 + i. The two rates differ in every step, so a getter or export that takes the wrong one is
// caught.
CDegasTable ThreeSteps()
{
    CDegasTable table(CDegasTable::KIND_PREP_STATION);
    // Emptied first, so that the table holds exactly the three steps inserted below, whatever it
    // starts with.
    table.RemoveAll();
    for (int i = 0; i < 3; ++i) {
        CDegasTableEntry step;
        step.m_SoakTemp = DSoakTemp(100.0 + 50 * i);
        step.m_PrepStationRate = DTQRampRate(5.0 + i);
        step.m_DegasUnitRate = DQxRampRate(1.5 + i);
        step.m_SoakTime = UISoakTime(static_cast<unsigned short>(30 + i));
        table.InsertStep(step, static_cast<WORD>(i));
    }
    return table;
}

// A degas record of version v (after which `extra` bytes follow).
std::string Record(unsigned v, const SDegas& d, CDegasTable table)
{
    anltest::Bytes b;
    // The version byte leads, and the blocks below follow in stream order. Version 1 is this byte
    // alone.
    b.U8(v);
    if (v >= 2) {
        // From version 5 the description is a string of its own length; before that it fills a
        // fixed field of 51 bytes, which cuts longer text.
        if (v >= 5)
            b.Str(CStr::FromUtf8(d.description));
        else
            b.Fixed(d.description, 51);
        // The table's bytes come from its own writer, so this part of the layout follows the table
        // class and is not spelled out here.
        b.Raw(anltest::Written(table));
    }
    if (v >= 3) {
        b.U16(d.device).F64(d.ramp).F64(d.target).F64(d.evac).F64(d.unres);
        // Both meanings share one slot of eight bytes. A reader has to look at the version to know
        // whether it got the level or the set point.
        b.F64(v >= 6 ? d.level : d.vacSet);
        b.F64(d.evacTime).F64(d.stepRate).F64(d.stepTemp).U16(d.stepSoak).F64(d.hold).U16(d.backfill);
    }
    if (v >= 4)
        b.U16(d.backfillType);
    // An exact match, not "from 6 on": version 7 has the same layout without these two words.
    // Their values are arbitrary marks that must not turn up in a field.
    if (v == 6)
        b.U16(0xBEEF).U16(0xCAFE);
    // Kind 9 of the sample-records fuzz target reads degas records.
    smptest::SaveFuzzSeed(9, b.str());
    return b.str();
}

TEST(DegasCond, NewPartHasTheDefaultsAndReadsBackAsWritten)
{
    anltest::TestOwner owner;
    CDegasCond cond(&owner);
    EXPECT_EQ(cond.GetCode(), 725);
    EXPECT_EQ(anltest::U(cond.GetDescription()), anltest::L(11007));
    EXPECT_EQ(cond.m_DegasDevice, 0);
    EXPECT_EQ(cond.GetCount(), 1);
    EXPECT_EQ(cond.m_RampRate.GetValue(), 10.0);
    EXPECT_EQ(cond.m_TempTarget.GetValue(), 30.0);
    EXPECT_EQ(cond.m_EvacRate.GetValue(), 5.0);
    EXPECT_EQ(cond.m_UnresEvac.GetValue(), 5.0);
    EXPECT_EQ(cond.m_VacLevelStd.GetValue(), 1.0);
    EXPECT_EQ(cond.m_VacSet.GetValue(), 500.0);   // what a read derives from level 1
    EXPECT_EQ(cond.m_EvacTime.GetValue(), 10.0);
    EXPECT_EQ(cond.m_StepSoakTime.GetValue(), 10);
    EXPECT_EQ(cond.m_HoldPress.GetValue(), 100.0);
    EXPECT_EQ(cond.m_Backfill, 1);
    EXPECT_EQ(cond.m_BackfillType, 0);

    // GetSize has to agree with the bytes really written, here for the defaults and further down
    // for a full version 7 record.
    const std::string bytes = anltest::Written(cond);
    EXPECT_EQ(bytes.size(), cond.GetSize());
    CDegasCond back(&owner);
    // The set point is not part of a version 7 record. Starting from a wrong value of 3 shows that
    // the read derives it again and does not just leave it alone.
    back.m_VacSet = DQxVacSet(3.0);
    ASSERT_EQ(anltest::ReadFrom(back, bytes), 1u);
    EXPECT_EQ(back.m_VacSet.GetValue(), cond.m_VacSet.GetValue());
    EXPECT_EQ(anltest::Written(back), bytes);
}

TEST(DegasCond, VersionSevenReadsBackEveryField)
{
    anltest::TestOwner owner;
    SDegas d;
    const std::string bytes = Record(7, d, ThreeSteps());
    CDegasCond cond(&owner);
    ASSERT_EQ(anltest::ReadFrom(cond, bytes), 1u);
    EXPECT_EQ(anltest::U(cond.GetDescription()), d.description);
    EXPECT_EQ(cond.m_DegasDevice, 1);
    EXPECT_EQ(cond.GetCount(), 3);
    EXPECT_EQ(cond.m_RampRate.GetValue(), 5.5);
    EXPECT_EQ(cond.m_TempTarget.GetValue(), 250.0);
    EXPECT_EQ(cond.m_EvacRate.GetValue(), 7.5);
    EXPECT_EQ(cond.m_UnresEvac.GetValue(), 10.5);
    EXPECT_EQ(cond.m_VacLevelStd.GetValue(), 0.02);
    // Derived, not read: level 0.02 times 1000 gives 20.
    EXPECT_EQ(cond.m_VacSet.GetValue(), 20.0);
    EXPECT_EQ(cond.m_EvacTime.GetValue(), 120.0);
    EXPECT_EQ(cond.m_StepRampRate.GetValue(), 2.5);
    EXPECT_EQ(cond.m_StepTemp.GetValue(), 151.75);
    EXPECT_EQ(cond.m_StepSoakTime.GetValue(), 45);
    EXPECT_EQ(cond.m_HoldPress.GetValue(), 400.0);
    EXPECT_EQ(cond.m_Backfill, 0);
    EXPECT_EQ(cond.m_BackfillType, 1);
    // 7 is the version the class itself writes, so a version 7 record must come back byte for
    // byte.
    EXPECT_EQ(anltest::Written(cond), bytes);
    EXPECT_EQ(cond.GetSize(), bytes.size());

    // Read again into the same object. A level of 2 would give 2000 by the factor of 1000, but the
    // set point stops at 500, as it does for the default level 1.
    d.level = 2.0;
    ASSERT_EQ(anltest::ReadFrom(cond, Record(7, d, ThreeSteps())), 1u);
    EXPECT_EQ(cond.m_VacSet.GetValue(), 500.0);
}

TEST(DegasCond, TheVacuumSetPointAndLevelDeriveFromEachOther)
{
    anltest::TestOwner owner;
    SDegas d;
    // In a version 5 record the slot holds the set point, so the level is the derived one: 250 /
    // 1000 = 0.25.
    d.vacSet = 250;
    CDegasCond cond(&owner);
    ASSERT_EQ(anltest::ReadFrom(cond, Record(5, d, ThreeSteps())), 1u);
    EXPECT_EQ(cond.m_VacSet.GetValue(), 250.0);
    EXPECT_DOUBLE_EQ(cond.m_VacLevelStd.GetValue(), 0.25);
    EXPECT_EQ(cond.m_BackfillType, 1);

    // From version 6 the direction turns round: the level is taken as stored and the set point
    // follows from it.
    d.level = 2.0;
    ASSERT_EQ(anltest::ReadFrom(cond, Record(6, d, ThreeSteps())), 1u);
    EXPECT_EQ(cond.m_VacLevelStd.GetValue(), 2.0);
    EXPECT_EQ(cond.m_VacSet.GetValue(), 500.0);

    // Version 3 has no backfill type.
    cond.m_BackfillType = 1;
    // The 1 set just before must not survive: a field that the version lacks goes back to its
    // default, even when the object has been used before.
    ASSERT_EQ(anltest::ReadFrom(cond, Record(3, d, ThreeSteps())), 1u);
    EXPECT_EQ(cond.m_BackfillType, 0);
    EXPECT_EQ(anltest::U(cond.GetDescription()), d.description);
}

TEST(DegasCond, VersionTwoKeepsItsDescriptionAndTableOnly)
{
    anltest::TestOwner owner;
    SDegas d;
    d.description = std::string(60, 'x');   // cut at 51 characters
    CDegasCond cond(&owner);
    // Values other than the defaults, so that the checks after the read can tell a reset field
    // from an untouched one.
    cond.m_DegasDevice = 1;
    cond.m_RampRate = DQxRampRate(1.0);
    cond.m_Backfill = 0;
    cond.m_BackfillType = 1;
    cond.m_VacSet = DQxVacSet(42.0);
    ASSERT_EQ(anltest::ReadFrom(cond, Record(2, d, ThreeSteps())), 1u);
    EXPECT_EQ(anltest::U(cond.GetDescription()), std::string(51, 'x'));
    EXPECT_EQ(cond.GetCount(), 3);
    EXPECT_EQ(cond.m_DegasDevice, 0);
    EXPECT_EQ(cond.m_RampRate.GetValue(), 10.0);
    EXPECT_EQ(cond.m_VacLevelStd.GetValue(), 1.0);
    EXPECT_EQ(cond.m_HoldPress.GetValue(), 100.0);
    // The exception to the reset. With no level in the record nothing is derived, so the set point
    // keeps the 42 it had, even though the level is back at 1.
    EXPECT_EQ(cond.m_VacSet.GetValue(), 42.0);
    EXPECT_EQ(cond.m_Backfill, 1);
    EXPECT_EQ(cond.m_BackfillType, 0);

    // A short description stops at its first zero byte; version 1 is the
    // defaults.
    d.description = "Short";
    ASSERT_EQ(anltest::ReadFrom(cond, Record(4, d, ThreeSteps())), 1u);
    EXPECT_EQ(anltest::U(cond.GetDescription()), "Short");
    // With nothing after the version byte, the read also drops the description and the three steps
    // left by the read before it, and the table returns to one step.
    ASSERT_EQ(anltest::ReadFrom(cond, Record(1, d, ThreeSteps())), 1u);
    EXPECT_EQ(anltest::U(cond.GetDescription()), anltest::L(11007));
    EXPECT_EQ(cond.GetCount(), 1);
}

TEST(DegasCond, VersionSixSkipsItsTwoExtraWords)
{
    anltest::TestOwner owner;
    SDegas d;
    // Two records back to back in one stream. If the first read left the two extra words behind,
    // the second would take its version from them and fail or shift its fields.
    const std::string stream = Record(6, d, ThreeSteps()) + Record(7, SDegas{}, ThreeSteps());
    std::istringstream is(stream, std::ios::in | std::ios::binary);
    CDegasCond first(&owner);
    CDegasCond second(&owner);
    ASSERT_EQ(first.Read(is), 1u);
    ASSERT_EQ(second.Read(is), 1u);
    EXPECT_EQ(first.m_BackfillType, 1);
    EXPECT_EQ(second.m_HoldPress.GetValue(), 400.0);
    EXPECT_EQ(second.m_VacLevelStd.GetValue(), 0.02);
    // The second record must be used up exactly as well, with no byte left over or read past.
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof());
}

TEST(DegasCond, AnEmptyRampTableGetsTheSingleStep)
{
    anltest::TestOwner owner;
    SDegas d;
    CDegasTable empty(CDegasTable::KIND_PREP_STATION);
    // The table is written with no steps, while the record still carries the separate step rate,
    // temperature and soak time from which the one step is built.
    empty.RemoveAll();
    CDegasCond cond(&owner);
    ASSERT_EQ(anltest::ReadFrom(cond, Record(7, d, empty)), 1u);
    ASSERT_EQ(cond.GetCount(), 1);
    const CDegasTableEntry& step = cond.m_DegasTable.GetStep(0);
    // 151.75 loses its fraction on the way into the step's soak temperature.
    EXPECT_EQ(step.m_SoakTemp.GetValue(), 151.0);
    EXPECT_EQ(step.m_SoakTime.GetValue(), 45);
    // The record has a single step rate of 2.5, which goes to both the prep-station and the
    // degas-unit rate. The heating-mantle rate keeps its default.
    EXPECT_EQ(step.m_PrepStationRate.GetValue(), 2.5);
    EXPECT_EQ(step.m_DegasUnitRate.GetValue(), 2.5);
    EXPECT_EQ(step.m_HeatingMantleRate.GetValue(), DHeatingMantleRampRate().GetValue());
}

TEST(DegasCond, StepsReportTheRateOfTheDeviceKind)
{
    anltest::TestOwner owner;
    CDegasCond cond(&owner);
    cond.m_DegasTable.Assign(ThreeSteps());
    // The table's kind is deliberately set against the device. The rate must follow m_DegasDevice:
    // step 1 gives 5 + 1 = 6 for device 0 and 1.5 + 1 = 2.5 for device 1.
    cond.m_DegasTable.SetKind(CDegasTable::KIND_DEGAS_UNIT);
    cond.m_DegasDevice = 0;
    EXPECT_EQ(cond.GetRampRate(1).GetValue(), 6.0);
    cond.m_DegasDevice = 1;
    EXPECT_EQ(cond.GetRampRate(1).GetValue(), 2.5);
    // Steps count from 0, so index 2 is the last of three: 100 + 50 * 2 = 200 and 30 + 2 = 32.
    EXPECT_EQ(cond.GetSoakTemp(2).GetValue(), 200.0);
    EXPECT_EQ(cond.GetSoakTime(2).GetValue(), 32);
    // Past the step count: the defaults, never a step beyond it.
    EXPECT_EQ(cond.GetSoakTemp(3).GetValue(), DSoakTemp().GetValue());
    EXPECT_EQ(cond.GetSoakTime(7).GetValue(), UISoakTime().GetValue());
    EXPECT_EQ(cond.GetRampRate(5).GetValue(), DQxRampRate().GetValue());
    // The default for a missing step also depends on the device, as each device has its own rate
    // type.
    cond.m_DegasDevice = 0;
    EXPECT_EQ(cond.GetRampRate(5).GetValue(), DTQRampRate().GetValue());
}

TEST(DegasCond, AssignCopiesEveryValue)
{
    anltest::TestOwner owner;
    CDegasCond from(&owner);
    ASSERT_EQ(anltest::ReadFrom(from, Record(7, SDegas{}, ThreeSteps())), 1u);
    // 33 does not match the level 0.02, which would derive 20. Finding 33 in the copy proves that
    // the value is copied and not worked out again.
    from.m_VacSet = DQxVacSet(33.0);
    CDegasCond to(&owner, CDegasCond::kQuickStartDataId + 2);
    to.Assign(from);
    // Assign leaves the target its own code; only the values move.
    EXPECT_EQ(to.GetCode(), 1388);
    EXPECT_EQ(to.m_VacSet.GetValue(), 33.0);
    EXPECT_EQ(to.GetCount(), 3);
    // The bytes agree although the codes differ, so the code is not part of what the condition
    // writes.
    EXPECT_EQ(anltest::Written(to), anltest::Written(from));
}

// One export setup: the capability codes turned on for the owner, then the device, the backfill
// switch and the backfill type. The list does not own its elements, so write a case in place at
// the call and do not keep a copy of it.
struct SExportCase {
    std::initializer_list<LONG> caps;
    WORD device;
    WORD backfill;
    WORD type;
};

// Exports a condition made from the case and returns the table titles in page order. The two out
// strings are written only when their row is found and are otherwise left as they were, so a
// caller that checks for a missing row must pass in an empty string.
std::vector<std::string> ExportTitles(const SExportCase& c, std::string* pBackfill = nullptr,
                                      std::string* pVacuumLevel = nullptr)
{
    anltest::TestOwner owner(c.caps);
    CDegasCond cond(&owner);
    cond.m_DegasTable.Assign(ThreeSteps());
    cond.m_DegasDevice = c.device;
    cond.m_Backfill = c.backfill;
    cond.m_BackfillType = c.type;
    cond.m_VacLevelStd = DVacLevelStd(0.02);
    cond.m_VacSet = DQxVacSet(20.0);
    anltest::SummaryPage page;
    CReportDataItemBase* pLast = cond.AddExportItems(&page.page, &page.report, nullptr, nullptr);
    std::vector<std::string> titles;
    for (const auto& t : page.tables()) {
        titles.push_back(t->title);
        // The backfill line counts only as the first row of its table, whereas the vacuum level
        // below is looked for in every row.
        if (pBackfill != nullptr && !t->rows.empty() && t->rows[0].first == anltest::L(8371))
            *pBackfill = t->rows[0].second;
        if (pVacuumLevel != nullptr)
            for (const auto& row : t->rows)
                if (row.first == anltest::L(8377))
                    *pVacuumLevel = row.second;
    }
    // The export returns the item it added last, so more items can be chained behind it. back()
    // needs at least one table on the page.
    EXPECT_EQ(page.tables().back()->pSelf, pLast);
    return titles;
}

TEST(DegasCondExport, TheCapabilitiesChooseTheTables)
{
    std::string level;
    // Both capabilities on: two tables and no vacuum level row, so the string stays empty. With
    // neither there are four, the last titled with a single blank, and with 3072 alone there are
    // five.
    EXPECT_EQ(ExportTitles({{3072, 3073}, 0, 1, 0}, nullptr, &level),
              (std::vector<std::string>{anltest::L(11017), anltest::L(11052)}));
    EXPECT_TRUE(level.empty());
    EXPECT_EQ(ExportTitles({{}, 0, 1, 0}, nullptr, &level),
              (std::vector<std::string>{anltest::L(11017), anltest::L(11027), anltest::L(11046), " "}));
    EXPECT_EQ(level.substr(0, 3), "2.0");   // the level, in scientific notation
    EXPECT_EQ(ExportTitles({{3072}, 0, 1, 0}).size(), 5u);

    anltest::TestOwner both({3072, 3073});
    CDegasCond cond(&both);
    cond.m_DegasTable.Assign(ThreeSteps());
    anltest::SummaryPage page;
    cond.AddExportItems(&page.page, &page.report, nullptr, nullptr);
    // The second table is the step table. Its cells are held by column: cells[0] has the step
    // numbers, shown from 1 although the getters count from 0.
    const auto& steps = *page.tables()[1];
    ASSERT_EQ(steps.nColumns, 4);
    EXPECT_EQ(steps.cells[0], (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(steps.cells[2], (std::vector<std::string>{"5", "6", "7"}));   // prep-station rates
    EXPECT_EQ(steps.cells[3], (std::vector<std::string>{"30", "31", "32"}));
    for (bool right : steps.right_)
        EXPECT_TRUE(right);
}

TEST(DegasCondExport, TheBackfillLineNamesTheType)
{
    struct Case {
        WORD device, backfill, type;
        UINT text;
    };
    // Device 0 with backfill on names the type, 11050 for type 0 and 11051 for type 1. Device 1
    // shows 3700 with no type, and backfill off gives 3701 on either device.
    for (const Case c : {Case{0, 1, 0, 11050}, Case{0, 1, 1, 11051}, Case{0, 0, 1, 3701}, Case{1, 1, 1, 3700},
                         Case{1, 0, 0, 3701}}) {
        // A new string for each case, so that a missing row cannot pass on the text of the case
        // before.
        std::string backfill;
        ExportTitles({{3072}, c.device, c.backfill, c.type}, &backfill);
        EXPECT_EQ(backfill, anltest::L(c.text)) << c.device << " " << c.backfill << " " << c.type;
    }
}

class DegasCondFile : public gt::CGasFileTest {};

TEST_F(DegasCondFile, AStandAloneFileCarriesItsAttributes)
{
    const auto path = Path("prep.DEG");
    std::string written;
    {
        CDegasCond cond(m_pManager.get(), gt::SpecOf(path), 4);
        ASSERT_TRUE(cond.IsValid());
        cond.SetDescription(CStr(u"Overnight at 300"));
        written = anltest::Written(cond);
        // An empty file spec saves to the file the condition was opened on.
        ASSERT_NE(cond.SaveToFile(CFileSpec()), 0);
    }
    const gt::SReadRecord record = gt::ReadRecord(path, 725);
    ASSERT_TRUE(record.found);
    EXPECT_EQ(record.version, 7);
    // ReadRecord hands back the version apart from the body, so the byte is put in front again
    // before comparing with the full record.
    EXPECT_EQ(std::string(1, '\x07') + record.body, written);
    EXPECT_EQ(anltest::U(gt::ReadAttribute(path, FATTR_LAYOUT_VERSION)), "V01.00");
    EXPECT_EQ(anltest::U(gt::ReadAttribute(path, FATTR_KIND)), "DgCond");
    EXPECT_EQ(anltest::U(gt::ReadAttribute(path, FATTR_DESCRIPTION)), "Overnight at 300");

    auto reread = std::make_unique<CDegasCond>(m_pManager.get(), gt::SpecOf(path), 3);
    EXPECT_EQ(anltest::U(reread->GetDescription()), "Overnight at 300");
    EXPECT_EQ(anltest::Written(*reread), written);
}

TEST_F(DegasCondFile, ANestedPartWritesNoAttributes)
{
    const auto path = Path("parent.DEG");
    {
        // The parent has its own code, 1600, so a record found under 725 can only come from the
        // nested part.
        CDegasCond parent(m_pManager.get(), gt::SpecOf(path), 4, 1600);
        CDegasCond nested(&parent);
        nested.SetDescription(CStr(u"Nested"));
        // The part writes its record into the parent's file. The file's attributes describe the
        // condition that owns the file, so a nested part must leave them alone.
        ASSERT_NE(nested.WriteParts(parent.GetSubsetFile()), 0);
    }
    EXPECT_TRUE(gt::ReadRecord(path, 725).found);
    EXPECT_TRUE(gt::ReadAttribute(path, FATTR_KIND).IsEmpty());
    EXPECT_TRUE(gt::ReadAttribute(path, FATTR_DESCRIPTION).IsEmpty());
}

TEST_F(DegasCondFile, AWriterKilledWhileSavingLeavesAReadableFile)
{
    const auto path = Path("crash.DEG");
    const std::string longText(300, 'L');
    {
        // One complete save comes first, so that a kill before the first save of round one still
        // finds a readable file.
        CDegasCond cond(m_pManager.get(), gt::SpecOf(path), 4);
        cond.SetDescription(CStr(u"first"));
        ASSERT_NE(cond.SaveToFile(CFileSpec()), 0);
    }
    // A fixed seed gives the same random numbers on every run, though the save that a kill hits
    // still depends on timing.
    std::mt19937 rng(1725u);
    for (int round = 0; round < 3; ++round) {
        // Saves again and again, a short and a long record in turn, until
        // it is killed.
        const halden::test::SKillRound killed = halden::test::KillSaverAtRandom(1, rng, 50000, [&] {
            // The returned saver holds the shared pointer, which keeps the condition alive for as
            // long as saves go on.
            auto cond = std::make_shared<CDegasCond>(m_pManager.get(), gt::SpecOf(path), 4);
            return [cond, &longText](long g) {
                // Even turns write the 300-letter text, odd turns the short one, so the record
                // keeps changing its length.
                cond->SetDescription(g % 2 == 0 ? CStr::FromUtf8(longText) : CStr(u"first"));
                return cond->SaveToFile(CFileSpec()) != 0;
            };
        });
        ASSERT_TRUE(killed.bKilled) << killed.nExitCode;

        CDegasCond reread(m_pManager.get(), gt::SpecOf(path), 3);
        ASSERT_TRUE(reread.IsValid());
        const std::string text = anltest::U(reread.GetDescription());
        // Whatever moment the kill hits, the file must hold one of the two texts whole. A cut or
        // mixed text means that a save became visible half done.
        EXPECT_TRUE(text == "first" || text == longText) << text;
        EXPECT_EQ(reread.GetVersion(), 7);
    }
}

TEST_F(DegasCondFile, TheFactoryOpensDegasFiles)
{
    // The factory table is shared by the whole process, so it is cleared before the test and again
    // at the end.
    ClearObjectFactory();
    ASSERT_TRUE(CDegasCond::RegisterFactory());
    EXPECT_EQ(GetObjectFactory().at(725).nKind, 1);
    const auto path = Path("made.DEG");
    {
        CDegasCond cond(m_pManager.get(), gt::SpecOf(path), 4);
        cond.m_HoldPress = DQxHoldPress(250.0);
        ASSERT_NE(cond.SaveToFile(CFileSpec()), 0);
    }
    std::unique_ptr<CCoordSubset> made = CreateObjectForCode(725, gt::SpecOf(path), 3, false);
    // The maker returns the base type; the cast proves that code 725 led to a degas condition.
    auto* pCond = dynamic_cast<CDegasCond*>(made.get());
    ASSERT_NE(pCond, nullptr);
    EXPECT_EQ(pCond->m_HoldPress.GetValue(), 250.0);
    made.reset();
    ClearObjectFactory();
}

TEST(DegasCondValues, TheVacuumLevelIsEditedWithOneDecimalOfItsMantissa)
{
    // The edit text in mmHg; a value between two shown ones keeps its own.
    struct SCase {
        double value;
        const char* text;
    };
    // One digit before the point, one after, and a signed exponent of at least two digits: 0.0015
    // reads 1.5e-03. No value here has more than two significant digits, so nothing is rounded.
    for (const SCase& c : {SCase{1.0, "1.0e+00"}, SCase{0.0015, "1.5e-03"}, SCase{1e-07, "1.0e-07"},
                           SCase{1000.0, "1.0e+03"}, SCase{0.02, "2.0e-02"}}) {
        CStr text;
        EXPECT_EQ(DVacLevelStd(c.value).FormatForEdit(text).ToUtf8(), c.text) << c.value;
    }
}

} // namespace
