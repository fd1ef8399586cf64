// The port records of a networked degas unit: the start-block entry a
// condition fills, what a run's start and end do to the sample file, the
// status-file part with its older record, and the evacuate/backfill values.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "degas/unit/DegasSamplesData.h"
#include "degas/unit/EvacBackfill.h"
#include "degas/unit/PortState.h"
#include "core/Format.h"
#include "sample/DegasCond.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/SampleLog.h"
#include "storage/PostWatch.h"
#include "support/TestSupport.h"

using namespace smpfile;

namespace {

// The fractions are chosen so that truncating and rounding differ: 150.9, 60.7 and 99.99 have to
// arrive as 150, 60 and 99, where rounding would give 151, 61 and 100. The rates 10.5 and 5.25 are
// exact in a float, so they can be compared with ==.
NDGX::SStartEntryValues Values(int nSteps)
{
    NDGX::SStartEntryValues v;
    v.rampRate = 10.5;
    v.evacRate = 5.25;
    v.tempTarget = 150.9;
    v.unresEvac = 5;
    v.vacLevel = 0.01;
    v.evacTime = 60.7;
    v.holdPressure = 99.99;
    v.flags1 = 1;
    v.flags2 = 1;
    // Each step has its own numbers, so a step stored in the wrong slot shows: for i = 4 the ramp
    // is 5.0, the temperature 104.6 and the time 50.
    for (int i = 0; i < nSteps; ++i)
        v.steps.push_back({1.0 + i, 100.6 + i, static_cast<WORD>(10 * (i + 1))});
    return v;
}

// A failed write is reported with EXPECT, not ASSERT, because ASSERT cannot be used in a function
// that returns a value; the caller then still gets whatever bytes were written.
std::string WrittenBytes(CDataContainer& record)
{
    std::ostringstream os;
    EXPECT_NE(record.Write(os), 0);
    return os.str();
}

class DegasPortRecords : public CSampleFileTest {
protected:
    // Each call builds a new object on the same status file. Dropping one and calling again stands
    // for a restart, so the second object shows what reached the file and not what was in memory.
    std::unique_ptr<NDGX::CDegasSamplesData> Samples()
    {
        return std::make_unique<NDGX::CDegasSamplesData>(Spec("KX0001.sst"), m_pManager.get());
    }
    static WORD StatusOf(const std::unique_ptr<CGasAdsSample>& s) { return s->GetStatus(); }
    // Opens the sample again for each count, so it sees the stored log; a sample without a log
    // counts as 0.
    std::size_t LogCount(const std::string& name)
    {
        auto s = Open(name, 3);
        return s->GetSampleLog() != nullptr ? s->GetSampleLog()->GetCount() : 0;
    }
    // Gives the empty text both for a missing log and for an empty one; the count is checked first
    // because the last index is the count minus one.
    std::string LastLog(const std::string& name)
    {
        auto s = Open(name, 3);
        CSampleLog* pLog = s->GetSampleLog();
        return pLog != nullptr && pLog->GetCount() > 0 ? U(pLog->GetItem(pLog->GetCount() - 1).GetText()) : "";
    }
};

TEST(DegasStartEntry, SevenStepsGiveCountSevenAndOnlyTheFirstFiveSteps)
{
    DegasPortParamsKex entry;
    NDGX::FillStartEntry(Values(7), entry);
    // The count is passed on as 7 although only five steps are carried, so a reader of the entry
    // must not use it as the number of filled slots.
    EXPECT_EQ(entry.stepCount, 7);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(entry.stepRampRate[static_cast<std::size_t>(i)], 1.0f + static_cast<float>(i));
        EXPECT_EQ(entry.stepSoakTemp[static_cast<std::size_t>(i)], 100 + i);   // truncated
        EXPECT_EQ(entry.stepSoakTime[static_cast<std::size_t>(i)], 10 * (i + 1));
    }
    // Slot 5 exists, and the input has a sixth step (6.0, 105.6, 60), yet nothing of it may appear
    // here.
    EXPECT_EQ(entry.stepRampRate[5], 0.0f);
    EXPECT_EQ(entry.stepSoakTemp[5], 0);
    EXPECT_EQ(entry.stepSoakTime[5], 0);
    EXPECT_EQ(entry.tempTarget, 150);
    EXPECT_EQ(entry.evacTime, 60);
    EXPECT_EQ(entry.holdPressure, 99);
    EXPECT_EQ(entry.rampRate, 10.5f);
    EXPECT_EQ(entry.evacRate, 5.25f);
    EXPECT_EQ(entry.vacLevel, 0.01f);

    // On the wire: the step count at 24, the fifth step written, the sixth 0.
    BYTE wire[DegasPortParamsKex::kSize] = {};
    // The fifth soak temperature lies at 64 + 16 = 80 and the sixth at 84. Looking at one byte is
    // enough: 7 and 104 fit in a byte, and the low byte comes first.
    entry.Write(wire);
    EXPECT_EQ(wire[24], 7);
    EXPECT_EQ(wire[64 + 4 * 4], 104);
    EXPECT_EQ(wire[64 + 5 * 4], 0);
}

TEST(DegasStartEntry, FlagWordsGiveTheBackfillFields)
{
    // Backfill is expected for a nonzero first word, but type1 needs the second word to be exactly
    // 1: {2, 2} gives true and false, {0xFFFF, 1} gives true for both.
    struct SCase {
        WORD flags1, flags2;
        bool backfill, type1;
    } cases[] = {{0, 0, false, false}, {1, 1, true, true}, {2, 0, true, false}, {0, 2, false, false},
                 {2, 2, true, false}, {0xFFFF, 1, true, true}};
    for (const SCase& c : cases) {
        NDGX::SStartEntryValues v = Values(1);
        v.flags1 = c.flags1;
        v.flags2 = c.flags2;
        DegasPortParamsKex entry;
        NDGX::FillStartEntry(v, entry);
        EXPECT_EQ(entry.backfill, c.backfill) << c.flags1;
        EXPECT_EQ(entry.backfillType1, c.type1) << c.flags2;
    }
}

TEST(DegasStartEntry, ValuesOutsideAWordGiveZeroRatherThanUndefinedNumbers)
{
    NDGX::SStartEntryValues v = Values(0);
    // Converting a double that does not fit the integer type, or a NaN, is undefined in C++, so
    // these two have to be caught before the cast. The value -3.7 does fit and is cut toward zero
    // to -3, where rounding down would give -4.
    v.tempTarget = 1e12;
    v.evacTime = std::numeric_limits<double>::quiet_NaN();
    v.holdPressure = -3.7;
    DegasPortParamsKex entry;
    NDGX::FillStartEntry(v, entry);
    EXPECT_EQ(entry.tempTarget, 0);
    EXPECT_EQ(entry.evacTime, 0);
    EXPECT_EQ(entry.holdPressure, -3);
    EXPECT_EQ(entry.stepCount, 0);
}

TEST_F(DegasPortRecords, AConditionGivesItsOwnValues)
{
    CDegasCond cond(m_pManager.get(), Spec("v.DEG"), 4);
    // The value 2 in both fields separates "not zero" from "equal to 1": backfill comes out true
    // and type1 false, as for the flag words {2, 2} above.
    cond.m_Backfill = 2;
    cond.m_BackfillType = 2;
    const NDGX::SStartEntryValues v = NDGX::StartEntryValuesOf(cond);
    EXPECT_EQ(v.steps.size(), cond.GetCount());
    EXPECT_EQ(v.rampRate, cond.m_RampRate.GetValue());
    EXPECT_EQ(v.vacLevel, cond.m_VacLevelStd.GetValue());
    DegasPortParamsKex entry;
    NDGX::FillStartEntry(v, entry);
    EXPECT_TRUE(entry.backfill);
    EXPECT_FALSE(entry.backfillType1);
}

TEST_F(DegasPortRecords, StartAndEndMoveTheSampleFrom32To64WithItsLog)
{
    MakeSample("s.SMP", "silica");
    const std::size_t n0 = LogCount("s.SMP");
    {
        // The port lives in its own block and is gone before the file is opened again, so the
        // checks after it read the stored sample. With an empty display name the port answers with
        // the file name.
        CPortState port(Spec("s.SMP"), CStr());
        EXPECT_EQ(U(port.GetSampleName()), "s.SMP");
        ASSERT_NE(port.GetSample(), nullptr);
        port.MarkStarted(CStr(u"started here"));
    }
    EXPECT_EQ(Open("s.SMP", 3)->GetStatus(), 32);
    EXPECT_EQ(LogCount("s.SMP"), n0 + 1);
    EXPECT_EQ(LastLog("s.SMP"), "started here");
    {
        // A second port built from the file ends the run, so the step from 32 to 64 starts from
        // the status that was read back, not from one kept by the object that marked the start.
        CPortState port(Spec("s.SMP"), CStr(u"shown"));
        port.SetEnded(true);
        EXPECT_TRUE(port.EndedInState2());
    }
    EXPECT_EQ(Open("s.SMP", 3)->GetStatus(), 64);
    EXPECT_EQ(LogCount("s.SMP"), n0 + 2);
    // The end of a run takes no text from the caller: with true, the log line is the string
    // resource of the state 2 ending.
    EXPECT_EQ(LastLog("s.SMP"), U(CStr(CPortState::IDS_ENDED_STATE2)));
}

TEST_F(DegasPortRecords, SetEndedOnASampleOfStatus8ChangesNothing)
{
    MakeSample("e.SMP", "eight");
    // Confirms the starting point: a new sample that was never marked as started has status 8, not
    // 32.
    EXPECT_EQ(Attr(Path("e.SMP"), 3), "8");
    const std::string before = FileBytes(Path("e.SMP"));
    {
        CPortState port(Spec("e.SMP"), CStr());
        port.SetEnded(false);
    }
    EXPECT_EQ(Open("e.SMP", 3)->GetStatus(), 8);
    // Comparing the whole file is stricter than comparing the status: an added log line or a
    // changed field would show here even if the status were still 8.
    EXPECT_EQ(FileBytes(Path("e.SMP")), before);
}

TEST_F(DegasPortRecords, AConditionFileHasNoSample)
{
    CDegasCond cond(m_pManager.get(), Spec("c.DEG"), 4);
    ASSERT_NE(cond.SaveToFile(CFileSpec()), 0);
    CPortState port(Spec("c.DEG"), CStr());
    // HasSample is true for a port with a condition file although GetSample gives null, so code
    // that needs the sample itself has to test the pointer.
    EXPECT_TRUE(port.HasSample());
    EXPECT_EQ(port.GetSample(), nullptr);
    EXPECT_EQ(port.GetSampleLog(), nullptr);
    port.MarkStarted(CStr(u"x"));   // nothing to mark
    port.SetEnded(true);
    // The ended flag belongs to the port, so it is set even when there is no sample whose status
    // could change.
    EXPECT_TRUE(port.EndedInState2());
}

TEST_F(DegasPortRecords, ARecordOfAFileThatIsGoneKeepsOnlyItsFlag)
{
    MakeSample("g.SMP", "gone");
    std::string bytes;
    {
        CPortState port(Spec("g.SMP"), CStr(u"name"));
        port.SetEnded(true);
        // Written after SetEnded, so the bytes carry the flag as well as the file and the display
        // name; both reads below use these same bytes.
        bytes = WrittenBytes(port);
    }
    halden::test::OfferFuzzSeed("degas_port_state.bin", bytes);
    CPortState read;
    std::istringstream is(bytes);
    ASSERT_NE(read.Read(is), 0);
    EXPECT_TRUE(read.HasSample());
    EXPECT_EQ(U(read.GetSampleName()), "name");
    EXPECT_NE(read.GetSample(), nullptr);

    std::filesystem::remove(Path("g.SMP"));
    CPortState gone;
    std::istringstream is2(bytes);
    // A missing file is not a read error: Read still succeeds, but the sample and the stored name
    // "name" are dropped while the ended flag stays.
    ASSERT_NE(gone.Read(is2), 0);
    EXPECT_FALSE(gone.HasSample());
    EXPECT_TRUE(gone.GetSampleName().IsEmpty());
    EXPECT_TRUE(gone.EndedInState2());
    // The size has to follow the reduced state, so that it matches what the port would now write.
    EXPECT_EQ(gone.GetSize(), WrittenBytes(gone).size());
}

TEST_F(DegasPortRecords, PortsSurviveARestartAndClearingPostsTheEndedForm)
{
    MakeSample("p.SMP", "porous");
    DegasPortParamsKex entry;
    {
        auto data = Samples();
        ASSERT_TRUE(data->IsFileBacked());
        CGasAdsSample sample(m_pManager.get(), Spec("p.SMP"), 3);
        ASSERT_NE(sample.GetDegasCond(), nullptr);
        // The 0 set here is followed through three places: the entry filled for the unit, the
        // condition kept for port 3, and that condition after the status file is read again.
        sample.GetDegasCond()->m_Backfill = 0;
        // One call does the whole start: it keeps the port and its condition, fills the entry and
        // marks the sample as started, which is why the file has status 32 afterwards.
        data->SetPort(3, CStr(), *sample.GetDegasCond(), entry, CStr(u"start text"));
        EXPECT_FALSE(entry.backfill);
        EXPECT_EQ(entry.stepCount, sample.GetDegasCond()->GetCount());
        EXPECT_EQ(data->GetCondition(3)->m_Backfill, 0);
    }
    EXPECT_EQ(Open("p.SMP", 3)->GetStatus(), 32);
    auto data = Samples();
    EXPECT_TRUE(data->HasSample(3));
    EXPECT_EQ(U(data->GetPortName(3)), "p.SMP");
    EXPECT_EQ(data->GetCondition(3)->m_Backfill, 0);
    EXPECT_NE(data->GetPortSampleLog(3), nullptr);
    data->EndPort(3, true);
    EXPECT_EQ(Open("p.SMP", 3)->GetStatus(), 64);

    // The watch is made only after EndPort, so the single message counted is the one from
    // ClearPort.
    halden::test::CPostWatch watch;
    data->ClearPort(3, CStr(u"Degix 1 (KX0001)"));
    ASSERT_EQ(watch.Count(), 1u);
    const std::string text = watch.Posted()[0];
    EXPECT_NE(text.find("Degix 1 (KX0001)"), std::string::npos) << text;
    // EndPort was called with true, so the state 2 form is expected, filled with the port's name;
    // clearing has to build the text before it forgets that name.
    EXPECT_NE(text.find(U(CStr(MakeFormatFromId(NDGX::CDegasSamplesData::IDS_CLEARED_STATE2) % L"p.SMP"))),
              std::string::npos)
        << text;
    EXPECT_FALSE(data->HasSample(3));
    // The condition stays.
    EXPECT_EQ(data->GetCondition(3)->m_Backfill, 0);
    data.reset();
    // A new object finds the port empty too, so clearing was saved and not only done in memory.
    EXPECT_FALSE(Samples()->HasSample(3));
}

TEST_F(DegasPortRecords, ClearingAnEmptyPortPostsNothing)
{
    auto data = Samples();
    halden::test::CPostWatch watch;
    data->ClearPort(2, CStr(u"unit"));
    // Ports run from 0 to 5; a number beyond them is ignored in the same way as an empty port.
    data->ClearPort(7, CStr(u"unit"));   // no such port
    EXPECT_EQ(watch.Count(), 0u);
    EXPECT_FALSE(data->HasSample(2));
    data.reset();
    EXPECT_FALSE(Samples()->HasSample(2));
}

// Writes the port records as the older program did: version 1 with an
// evacuate/backfill record after the ports.
class COlderSamplesData : public NDGX::CDegasSamplesData {
public:
    using CDegasSamplesData::CDegasSamplesData;
    BYTE GetCurrentVersion() const override { return 1; }
    // GetSize and WriteData both have to include the trailer, or the stated size would not match
    // the bytes written.
    DWORD GetSize() const override { return CDegasSamplesData::GetSize() + m_Trailer.GetSize(); }
    WORD WriteData(std::ostream& os) override { return CDegasSamplesData::WriteData(os) && m_Trailer.Write(os); }
    NEvacBackfill::CCond m_Trailer;
};

TEST_F(DegasPortRecords, AVersion1RecordDropsItsTrailerAndIsWrittenBackAsVersion2)
{
    MakeSample("a.SMP", "a");
    MakeSample("b.SMP", "b");
    {
        // While the base class is being constructed these overrides are not yet in effect, so the
        // version 1 form comes from the saves made by the calls on the finished object.
        COlderSamplesData older(Spec("KX0001.sst"), m_pManager.get());
        older.m_Trailer.m_GasName = CStr(u"Ar");
        DegasPortParamsKex entry;
        CGasAdsSample a(m_pManager.get(), Spec("a.SMP"), 3);
        CGasAdsSample b(m_pManager.get(), Spec("b.SMP"), 3);
        older.SetPort(1, CStr(u"first"), *a.GetDegasCond(), entry, CStr(u"t"));
        // Port 5 is the last one and stands right before the trailer, so a reader that loses its
        // place between ports and trailer is likely to spoil it first.
        older.SetPort(5, CStr(u"sixth"), *b.GetDegasCond(), entry, CStr(u"t"));
        older.EndPort(5, true);
        EXPECT_EQ(older.GetVersion(), 1);
        halden::test::OfferFuzzSeed("degas_port_records_v1.bin", WrittenBytes(older));
    }
    auto data = Samples();
    EXPECT_EQ(U(data->GetPortName(1)), "first");
    EXPECT_EQ(U(data->GetPortName(5)), "sixth");
    EXPECT_TRUE(data->GetPort(5)->EndedInState2());
    EXPECT_FALSE(data->HasSample(0));
    data.reset();
    // Construction saved it back in the current form, without the trailer.
    auto again = Samples();
    EXPECT_EQ(again->GetVersion(), 2);
    EXPECT_EQ(U(again->GetPortName(5)), "sixth");
    const std::string current = WrittenBytes(*again);
    EXPECT_EQ(current.size(), again->GetSize());
    EXPECT_EQ(static_cast<BYTE>(current[0]), 2);
    halden::test::OfferFuzzSeed("degas_port_records_v2.bin", current);
}

TEST(EvacBackfillCond, Version2RoundTripsAndVersion1HasNoGasName)
{
    NEvacBackfill::CCond cond;
    EXPECT_EQ(U(cond.m_GasName), "N2");
    EXPECT_EQ(cond.m_BackfillTarget.GetValue(), 760.0);
    EXPECT_EQ(cond.m_BackfillTarget.GetUpperLimit(), 925.0);
    cond.m_EvacRate.SetStoredValue(7.5);
    cond.m_BackfillTarget.SetStoredValue(500);
    cond.m_GasName = CStr(u"He");
    const std::string bytes = WrittenBytes(cond);
    EXPECT_EQ(bytes.size(), cond.GetSize());
    EXPECT_EQ(static_cast<BYTE>(bytes[0]), 2);
    NEvacBackfill::CCond read;
    std::istringstream is(bytes);
    ASSERT_NE(read.Read(is), 0);
    EXPECT_EQ(read.m_EvacRate.GetValue(), 7.5);
    EXPECT_EQ(read.m_BackfillTarget.GetValue(), 500.0);
    EXPECT_EQ(U(read.m_GasName), "He");

    // Version 1: the four values alone.
    std::string v1 = bytes.substr(0, 1 + 32);
    // The first 33 bytes are the version byte and four values of 8 bytes each, so changing that
    // byte to 1 turns the cut text into a complete version 1 record.
    v1[0] = 1;
    NEvacBackfill::CCond old;
    // Set to something other than the default first: finding "N2" afterwards proves that Read puts
    // the default back and does not just leave the name alone.
    old.m_GasName = CStr(u"Kr");
    std::istringstream is1(v1);
    ASSERT_NE(old.Read(is1), 0);
    EXPECT_EQ(old.m_BackfillTarget.GetValue(), 500.0);
    EXPECT_EQ(U(old.m_GasName), "N2");
    // A short record fails and leaves the defaults.
    std::istringstream shortIs(bytes.substr(0, 20));
    // 20 bytes end inside the third value (1 + 8 + 8 = 17). The object held 7.5 from the read
    // before, so finding the default rate shows that a failed read resets the values.
    EXPECT_EQ(old.Read(shortIs), 0);
    EXPECT_EQ(old.m_EvacRate.GetValue(), DQxEvacRate().GetValue());
    halden::test::OfferFuzzSeed("degas_records_cond.bin", bytes);
}

} // namespace
