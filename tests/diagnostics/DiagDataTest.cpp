// The diagnostics record and its counters: the stored layout, reading back
// (and refusing) what is stored, the coalesced notice, the pump service
// days from the settings, the statistics ring against an independent
// computation, and the report of a record that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "core/TimeOneShot.h"
#include "diagnostics/DiagCounters.h"
#include "diagnostics/DiagData.h"
#include "DiagTestSupport.h"
#include "logs/InstConfigBase.h"
#include "storage/FileManager.h"
#include "support/LogUIDouble.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

namespace fs = std::filesystem;

namespace {

// A clock that stands still until a test moves it, so the pump's days can be computed exactly.
std::int64_t g_now = 0;
std::int64_t TestClock() { return g_now; }

using diagtest::CUnitConfig;
using CTestDiagData = diagtest::CAnalyzerDiag;

class CCountingObserver : public CDiagData::CObserver {
public:
    int nChanged = 0;
    void OnDiagChanged() override { ++nChanged; }
};


std::string Bytes(CDataContainer& c)
{
    std::ostringstream os;
    c.Write(os);
    return os.str();
}

// Python's view of the statistics of float32 values: mean, min, max and
// twice the population standard deviation.
std::vector<double> PythonStatistics(const std::vector<float>& values)
{
    std::string list;
    for (float v : values) {
        char text[64];
        // Nine significant digits are enough to bring any 32-bit float through text unchanged, so
        // Python works on the same values as the ring.
        std::snprintf(text, sizeof text, "%.9g,", static_cast<double>(v));
        list += text;
    }
    // The numbers are first taken as 32-bit floats, as the ring stores them, and then widened so
    // that the sums run in double. std() divides by n, which makes it the population deviation.
    const std::string command = "/usr/bin/python3 -c \"import numpy as n; a=n.array([" + list +
                                "],dtype=n.float32).astype(n.float64); "
                                "print('%.17g %.17g %.17g %.17g' % (a.mean(), a.min(), a.max(), 2*a.std()))\"";
    std::vector<double> out(4, 0.0);
    FILE* pipe = popen(command.c_str(), "r");
    // A failed start or an incomplete answer gives an empty list, and callers assert four results
    // before they index them.
    if (!pipe)
        return {};
    const int n = std::fscanf(pipe, "%lf %lf %lf %lf", &out[0], &out[1], &out[2], &out[3]);
    pclose(pipe);
    return n == 4 ? out : std::vector<double>{};
}

class DiagDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test has its own folder, so the 1234.sst that Open uses starts out missing and is
        // later shared by the records opened within that test.
        folder = halden::test::FreshFolder();
        g_now = 1700000000;
        CPumpSvcDiag::SetClock(&TestClock);
        AttachLogUIDouble(pLog, "diag.LOG");
    }
    void TearDown() override
    {
        // The clock and the log are set for the whole process, so both are taken off again for the
        // tests that follow.
        CPumpSvcDiag::SetClock(nullptr);
        GetLogger()->Detach();
    }
    std::unique_ptr<CTestDiagData> Open()
    {
        return std::make_unique<CTestDiagData>(&manager, folder / "1234.sst", config);
    }
    void WriteUnitKey(bool bProgram, const char16_t* key, const CStr& value)
    {
        // The service cycle is read from the public settings and the reset time from the private
        // ones, both under the unit's name.
        const CFileSpec file = bProgram ? MakePublicSettingsFileSpec() : MakePrivateSettingsFileSpec();
        ProfileWriteString(CSettingsFile(file), config->GetUnitName(), CStr(key), value);
    }
    CStr ReadUnitKey(const char16_t* key)
    {
        CStr value;
        // The default text tells a missing key from one that is stored empty.
        config->ReadString(CStr(key), value, CStr(u"(none)"));
        return value;
    }
    // Runs the shared timer tick until no notice is pending.
    static void WaitForNotice(CDiagData& data)
    {
        // Notices come from a one-shot timer that the test has to tick itself; the short sleep
        // lets the delay pass between ticks.
        halden::test::WaitUntil([&data] { return !data.IsNotifyPending(); },
                                [] {
                                    TimeOneShotTick();
                                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                });
    }

    fs::path folder;
    CFileManager manager{CStr(u"HALDEN-1"), false};
    std::shared_ptr<CUnitConfig> config = std::make_shared<CUnitConfig>();
    // The error log: questions answered as told, No when not told.
    std::shared_ptr<SLogUIRecord> pLog = QuestionLogRecord(LOG_ANSWER_NO);
};

TEST_F(DiagDataTest, RecordSizesAndLayouts)
{
    auto pData = Open();
    // One version byte and two 32-bit counts make 9; the rate is 1 + 4. The ring is 1 + 4 + 4 + 4
    // + 100 * 4 = 413, and the pump stores its version alone, as its data are in the settings.
    EXPECT_EQ(pData->Count()->GetSize(), 9u);
    EXPECT_EQ(pData->Pump()->GetSize(), 1u);
    EXPECT_EQ(pData->Rate()->GetSize(), 5u);
    EXPECT_EQ(pData->Stat()->GetSize(), 413u);
    EXPECT_EQ(pData->GetSize(), 1u + 9 + 1 + 5 + 413);
    pData->SetDiagCounts(0, {3, 2});
    pData->AddDiagValues(2, {2.5});
    // Numbers are stored with the low byte first. The length is given because the text contains
    // zero bytes, at which a plain literal would end.
    EXPECT_EQ(Bytes(*pData->Count()), std::string("\x01\x03\0\0\0\x02\0\0\0", 9));
    // 2.5 as a 32-bit float is 0x40200000, stored from the low byte as 00 00 20 40.
    EXPECT_EQ(Bytes(*pData->Rate()), std::string("\x01\0\0\x20\x40", 5));
    EXPECT_EQ(Bytes(*pData->Pump()), std::string("\x01", 1));
    const std::string whole = Bytes(*pData);
    ASSERT_EQ(whole.size(), pData->GetSize());
    EXPECT_EQ(whole.substr(0, 11), std::string("\x01\x01\x03\0\0\0\x02\0\0\0\x01", 11));
}

TEST_F(DiagDataTest, EveryUpdateIsStoredAndReadBackByTheNextRecord)
{
    {
        // The block ends the first record before the next one opens the same file, so the values
        // below can come from storage alone.
        auto pData = Open();
        // The first flag counts a start and the second a completion, so these two calls give 2
        // started and 1 completed.
        pData->AddDiagFlags(0, {true, false});
        pData->AddDiagFlags(0, {true, true});
        pData->AddDiagFlags(0, {true, true, true});   // three flags: nothing
        pData->AddDiagValues(2, {7.25});
        for (double v : {740.0, 752.5, 761.0})
            pData->AddDiagValues(3, {v});
    }
    auto pData = Open();
    halden::test::OfferFuzzSeed("diag_record", Bytes(*pData));
    EXPECT_FALSE(pData->ReadFailed());
    EXPECT_EQ(pData->Count()->GetStarted(), 2);
    EXPECT_EQ(pData->Count()->GetCompleted(), 1);
    EXPECT_FLOAT_EQ(pData->Rate()->GetRate(), 7.25f);
    EXPECT_EQ(pData->Stat()->GetNext(), 3);
    EXPECT_FLOAT_EQ(pData->Stat()->GetLast(), 761.0f);
    // The shown statistics are those of the stored ring at once.
    const std::vector<double> expected = PythonStatistics({740.0f, 752.5f, 761.0f});
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_NEAR(pData->Stat()->GetMean(), expected[0], 1e-9);
    EXPECT_NEAR(pData->Stat()->GetMin(), expected[1], 1e-9);
    EXPECT_NEAR(pData->Stat()->GetMax(), expected[2], 1e-9);
    EXPECT_NEAR(pData->Stat()->GetSpread(), expected[3], 1e-9);
    EXPECT_TRUE(pLog->posts.empty());
}

TEST_F(DiagDataTest, StatisticsRingNextIndexIsCheckedOnRead)
{
    auto pData = Open();
    CNitrogenP0Diag* pStat = pData->Stat();
    struct SCase {
        std::int32_t nNext;
        bool bAccepted;
    };
    // The index points into a ring of 100 places, so 0 to 99 are accepted; 100 is the first that
    // would write past its end.
    for (const SCase& c : {SCase{0, true}, SCase{99, true}, SCase{57, true}, SCase{100, false}, SCase{-1, false},
                           SCase{1000, false}}) {
        SCOPED_TRACE(c.nNext);
        std::ostringstream os;
        NBinaryIO::WriteU8(os, 1);
        NBinaryIO::WriteI32(os, 0);
        NBinaryIO::WriteI32(os, c.nNext);
        NBinaryIO::WriteFloat(os, 5.0f);
        for (int i = 0; i < 100; ++i)
            NBinaryIO::WriteFloat(os, 100.0f + static_cast<float>(i));
        std::istringstream is(os.str());
        // The same counter reads each case in turn, so the refused 100 after the accepted 57 also
        // shows that a refusal does not leave the earlier values behind.
        EXPECT_EQ(pStat->Read(is) != 0, c.bAccepted);
        if (c.bAccepted) {
            EXPECT_EQ(pStat->GetNext(), c.nNext);
            // The number written before the index is 0, so the ring has not wrapped and the index
            // equals the count of values held, whatever lies in the other places.
            EXPECT_EQ(pStat->GetHeldCount(), c.nNext);
        } else {
            // The defaults: the default value with a spread of 0.
            EXPECT_EQ(pStat->GetNext(), 0);
            EXPECT_EQ(pStat->GetMean(), 0.0);
            EXPECT_EQ(pStat->GetSpread(), 0.0);
        }
    }
}

TEST_F(DiagDataTest, StatisticsRingPushesNewNonZeroValuesAndWraps)
{
    auto pData = Open();
    CNitrogenP0Diag* pStat = pData->Stat();
    // The repeated 77 is not pushed, so the ring holds 77 and 78: the index is 2 and the mean
    // 77.5. With the repeat the mean would be about 77.33.
    for (double v : {77.0, 77.0, 78.0})
        pData->AddDiagValues(3, {v});
    EXPECT_EQ(pStat->GetNext(), 2);
    const double mean = pStat->GetMean();
    EXPECT_DOUBLE_EQ(mean, 77.5);
    pData->AddDiagValues(3, {0.0});   // nothing pushed, recomputed
    EXPECT_EQ(pStat->GetNext(), 2);
    EXPECT_DOUBLE_EQ(pStat->GetMean(), 77.5);
    pData->AddDiagValues(3, {std::nan("")});   // not a reading
    EXPECT_EQ(pStat->GetNext(), 2);
    pData->AddDiagValues(3, {});   // an empty list changes nothing
    EXPECT_EQ(pStat->GetNext(), 2);

    // Starts from an empty ring, so that exactly 100 pushes bring the index round to 0 and set the
    // wrapped state.
    pData->Stat()->SetDefaults();
    std::vector<float> pushed;
    for (int i = 1; i <= 100; ++i) {
        // The step of 0.37 makes each value differ from the one before; an equal one would not be
        // pushed and the ring would not fill.
        pData->AddDiagValues(3, {700.0 + 0.37 * i});
        pushed.push_back(static_cast<float>(700.0 + 0.37 * i));
    }
    EXPECT_TRUE(pStat->IsWrapped());
    EXPECT_EQ(pStat->GetNext(), 0);
    pData->AddDiagValues(3, {812.125});
    EXPECT_EQ(pStat->GetNext(), 1);
    EXPECT_EQ(pStat->GetRing()[0], 812.125f);
    EXPECT_EQ(pStat->GetHeldCount(), 100);
    // Mirrors the ring: value 101 replaces the oldest in place 0, and the count held stays at 100.
    pushed[0] = 812.125f;
    const std::vector<double> expected = PythonStatistics(pushed);
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_NEAR(pStat->GetMean(), expected[0], 1e-9);
    EXPECT_NEAR(pStat->GetMin(), expected[1], 1e-9);
    EXPECT_NEAR(pStat->GetMax(), expected[2], 1e-9);
    EXPECT_NEAR(pStat->GetSpread(), expected[3], 1e-7);
    // Reset to its defaults: the default value with a spread of 0.
    pStat->Reset(false, CStr());
    EXPECT_EQ(pStat->GetMean(), 0.0);
    EXPECT_EQ(pStat->GetSpread(), 0.0);
    EXPECT_FALSE(pStat->IsWrapped());
}

TEST_F(DiagDataTest, BurstOfUpdatesGivesOneNoticePerObserverAndObserversRegisterOnce)
{
    auto pData = Open();
    // Runs off a notice that opening may have left pending, so that it cannot be counted for the
    // observers below.
    WaitForNotice(*pData);
    CCountingObserver first;
    CCountingObserver second;
    pData->AddObserver(&first);
    pData->AddObserver(&first);   // registered once, told once
    pData->AddObserver(&second);
    EXPECT_EQ(pData->GetObserverCount(), 2);
    // An observer is told once when it registers, so the counts start at 1; the second
    // registration of the same one adds nothing.
    EXPECT_EQ(first.nChanged, 1);
    EXPECT_EQ(second.nChanged, 1);
    for (double v : {1.0, 2.0, 3.0})
        pData->AddDiagValues(2, {v});
    EXPECT_TRUE(pData->IsNotifyPending());
    WaitForNotice(*pData);
    // Three updates before a tick merge into one notice, so the count goes from 1 to 2 and not to
    // 4.
    EXPECT_EQ(first.nChanged, 2);
    EXPECT_EQ(second.nChanged, 2);
    pData->RemoveObserver(&first);
    pData->AddDiagValues(7, {1.0});   // an index outside still notifies
    WaitForNotice(*pData);
    EXPECT_EQ(first.nChanged, 2);
    EXPECT_EQ(second.nChanged, 3);
    // The observers are declared after pData and so destroyed before it; one still registered
    // would leave it with a dangling pointer.
    pData->RemoveObserver(&second);
}

TEST_F(DiagDataTest, ResetWithNoCounterSelectedDoesNothingAndNoKeepsTheCounter)
{
    auto pData = Open();
    pData->SetDiagCounts(0, {5, 4});
    EXPECT_EQ(pData->GetSelected(), -1);
    pData->ResetSelectedDiag();
    EXPECT_TRUE(pLog->posts.empty());
    // A selection that matches no counter leaves nothing selected, so a reset cannot reach a wrong
    // one.
    pData->SelectDiag(7);   // no counter there
    EXPECT_EQ(pData->GetSelected(), -1);
    pData->SelectDiag(0);
    EXPECT_EQ(pData->GetSelected(), 0);
    // The reset asks through the log first: No keeps the 5 started analyses, and Yes below clears
    // them.
    pLog->answers = {LOG_ANSWER_NO};
    pData->ResetSelectedDiag();
    ASSERT_EQ(pLog->posts.size(), 1u);
    EXPECT_EQ(pLog->Utf8(0), CStr(CAnalysisCountDiag::IDS_RESET).ToUtf8());
    EXPECT_EQ(pData->Count()->GetStarted(), 5);
    pLog->answers = {LOG_ANSWER_YES};
    pData->ResetSelectedDiag();
    EXPECT_EQ(pData->Count()->GetStarted(), 0);
    // Releases the record before the file is opened again, so the zero is read from storage.
    pData.reset();
    EXPECT_EQ(Open()->Count()->GetStarted(), 0);   // the reset was stored
}

TEST_F(DiagDataTest, PumpServiceDaysFromTheCycleAndTheResetTime)
{
    WriteUnitKey(true, u"RoughingPumpServiceCycle", CStr(u"40"));
    struct SCase {
        double days;
        int left;
    };
    // The results fit adding half a day to what is left and cutting toward zero. For 40.6 days
    // that is 40 - 40.6 + 0.5 = -0.1, giving 0, where rounding to nearest would give -1; for 10.7
    // it is 29.8, giving 29.
    for (const SCase& c : {SCase{40.6, 0}, SCase{41.6, -1}, SCase{10.7, 29}, SCase{0.0, 40}, SCase{39.4, 1}}) {
        SCOPED_TRACE(c.days);
        const std::int64_t reset = g_now - static_cast<std::int64_t>(std::llround(c.days * 86400.0));
        WriteUnitKey(false, u"PumpServiceResetTime", CStr::FromUtf8(std::to_string(reset)));
        auto pData = Open();
        EXPECT_EQ(pData->Pump()->GetCycleDays(), 40.0f);
        EXPECT_EQ(pData->Pump()->GetResetTime(), reset);
        // Brings the days up to date as the timer would, before they are read.
        pData->Pump()->OnTimeOut();
        EXPECT_TRUE(pData->Pump()->AreDaysKnown());
        EXPECT_EQ(pData->Pump()->GetDaysLeft(), c.left);
        EXPECT_EQ(CPumpSvcDiag::DaysLeft(40.0f, c.days * 86400.0), c.left);
    }
}

TEST_F(DiagDataTest, CycleSettingsOutsideOneToAYearGiveAYear)
{
    // Both limits, 1 and 365, are accepted. Values outside are not moved to the nearer limit: 0
    // and -5 give a year as well. Leading blanks are skipped and reading stops at the first
    // letter, so "  7days" is 7.
    for (const auto& [text, cycle] : std::vector<std::pair<std::u16string, float>>{
             {u"0", 365.0f}, {u"400", 365.0f}, {u"abc", 365.0f}, {u"40", 40.0f}, {u"  7days", 7.0f},
             {u"-5", 365.0f}, {u"365", 365.0f}, {u"1", 1.0f}}) {
        SCOPED_TRACE(CStr(text).ToUtf8());
        WriteUnitKey(true, u"RoughingPumpServiceCycle", CStr(text));
        EXPECT_EQ(Open()->Pump()->GetCycleDays(), cycle);
    }
}

TEST_F(DiagDataTest, ResetTimeIsKeptAsSixtyFourBitSecondsAndTheKeyExistsAfterTheFirstRead)
{
    EXPECT_EQ(ReadUnitKey(u"PumpServiceResetTime"), CStr(u"(none)"));
    Open();
    EXPECT_EQ(ReadUnitKey(u"PumpServiceResetTime"), CStr(u"1700000000"));   // the current time
    // A reset in 2100 and a value written by an older version.
    g_now = 4102444800;
    {
        auto pData = Open();
        EXPECT_TRUE(pData->Pump()->Reset(false, CStr()));
        EXPECT_EQ(ReadUnitKey(u"PumpServiceResetTime"), CStr(u"4102444800"));
    }
    EXPECT_EQ(Open()->Pump()->GetResetTime(), 4102444800);
    WriteUnitKey(false, u"PumpServiceResetTime", CStr(u"2147483647"));
    EXPECT_EQ(Open()->Pump()->GetResetTime(), 2147483647);
    WriteUnitKey(false, u"PumpServiceResetTime", CStr(u"junk"));
    auto pData = Open();
    EXPECT_EQ(pData->Pump()->GetResetTime(), 0);   // 1 January 1970: long overdue
    pData->Pump()->OnTimeOut();
    // The clock still stands in 2100, 47482 days after 1970; even a cycle of a whole year leaves
    // about -47117.
    EXPECT_LT(pData->Pump()->GetDaysLeft(), -40000);
}

TEST_F(DiagDataTest, APumpCounterWithoutAConfigurationShowsNoDaysAndRefusesToReset)
{
    auto pData = Open();
    // Built directly and not added to the record, so it can be given a null configuration; both
    // calls must cope with having no settings to read or write.
    CPumpSvcDiag pump(pData.get(), nullptr);
    pump.OnTimeOut();
    EXPECT_EQ(pump.GetDaysLeft(), 0);
    EXPECT_FALSE(pump.Reset(false, CStr()));
}

TEST_F(DiagDataTest, AStoredRecordThatCannotBeReadIsReportedOnceWithTheFileName)
{
    {
        // Leaves a valid record of the current version in the file, which the newer one then
        // replaces.
        auto pData = Open();
        pData->SetDiagCounts(0, {9, 9});
    }
    // A record of another version in its place.
    {
        class CNewerData : public CDiagData {
        public:
            CNewerData(CFileManager* m, const fs::path& f)
                : CDiagData(m, CFileSpec(CStr::FromUtf8(f.string())), CStr())
            {
                AddDiag(std::make_unique<CAnalysisCountDiag>(this));
                // Called from this constructor after the counter is added. While the base
                // constructor runs, a virtual call would not reach this class's GetCurrentVersion,
                // and its version 2 would not be used.
                Load();
            }
            BYTE GetCurrentVersion() const override { return 2; }
        };
        CNewerData newer(&manager, folder / "1234.sst");
        newer.SetDiagCounts(0, {9, 9});
    }
    // Opening the newer record on the older file may have posted something itself, and that must
    // not be counted below.
    pLog->posts.clear();
    auto pData = Open();
    EXPECT_TRUE(pData->ReadFailed());
    EXPECT_EQ(pData->Count()->GetStarted(), 0);
    // The clear notice, once, naming the file (the storage layer adds its
    // own file error for the damaged record).
    const std::string notice = CStr(CDiagData::IDS_UNREADABLE).ToUtf8().substr(0, 20);
    auto notices = [&] {
        const std::vector<std::string> texts = pLog->Utf8Texts();
        return std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(notice, 0) == 0; });
    };
    EXPECT_EQ(notices(), 1);
    for (const std::string& t : pLog->Utf8Texts())
        if (t.rfind(notice, 0) == 0) {
            EXPECT_NE(t.find("1234.sst"), std::string::npos);
        }
    // Loading again meets the same record and must not repeat the notice.
    pData->Load();
    EXPECT_EQ(notices(), 1);
}

} // namespace
