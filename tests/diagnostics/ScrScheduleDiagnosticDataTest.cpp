// The diagnostic schedule: its record byte for byte, the 1971 default of new
// entries, a file count beyond the bytes left, the file it lives in, the
// due rule and the started flags on a fixed clock (TZ pinned), and the
// schedule written again and again, stopped after every write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/LogUIDouble.h"
#include "core/Logger.h"
#include "diagnostics/ScrScheduleDiagnosticData.h"
#include "DiagTestSupport.h"
#include "storage/FileManager.h"
#include "support/StopPictures.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

using diagtest::kZone;
using diagtest::LocalTime;
using diagtest::SpecOf;

namespace {

// Little-endian pieces of an expected record.
void Put(std::string& s, std::uint64_t v, int nBytes)
{
    // The lowest byte goes first and bits above nBytes are dropped, so Put(s, 0x0102, 2) appends
    // 02 01. With v held in 64 bits, the largest shift is 56 for 8 bytes.
    for (int i = 0; i < nBytes; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A file specification's stored form: E0, form 1, the path as a text record
// (E0, form 1, byte count, UTF-16LE with its terminator).
std::string FileRecord(const std::u16string& path)
{
    std::string s;
    Put(s, 0xE0, 1);
    Put(s, 1, 2);
    Put(s, 0xE0, 1);
    Put(s, 1, 2);
    // The count is in bytes and includes the two of the terminator. The 8 characters of "/t/A.SVT"
    // give 2 * 8 + 2 = 18, and with the 10 bytes of header the record takes 28. An empty path
    // stores 0 and no terminator, which leaves the bare 10.
    Put(s, path.empty() ? 0 : 2 * path.size() + 2, 4);
    for (char16_t c : path)
        Put(s, c, 2);
    if (!path.empty())
        Put(s, 0, 2);
    return s;
}

// A failed write is only noted here and the text is still returned, so the caller's own comparison
// runs as well.
std::string Written(CDataContainer& record)
{
    std::ostringstream os;
    EXPECT_NE(record.Write(os), 0);
    return os.str();
}

// Fixes what a schedule's times depend on before each test and puts it back afterwards: the time
// zone of the process and the window behind the logger. Schedules made here keep a pointer to the
// manager member, so they must not outlive the fixture; those local to a test body end in time.
class ScrScheduleDiagnosticDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* pszZone = std::getenv("TZ");
        // An unset TZ and an empty one are different settings, so the flag remembers which it was.
        // The text is copied because setenv may invalidate the pointer that getenv returned.
        m_bHadZone = pszZone != nullptr;
        m_strZone = pszZone ? pszZone : "";
        ::setenv("TZ", kZone, 1);
        ::tzset();
        folder = halden::test::FreshFolder();
        // The test keeps a share of this record, so it can read the posts while the logger owns
        // the window that fills it.
        m_pLog = std::make_shared<SLogUIRecord>();
        GetLogger()->Detach();
        LogAttachWindow(std::make_unique<CLogUIDouble>(m_pLog, SpecOf(folder / "schedule.LOG"), 200 * 1024));
    }
    void TearDown() override
    {
        // The window goes before the zone is restored and before the fixture's members are
        // destroyed, so nothing of this test stays attached to the process-wide logger.
        GetLogger()->Detach();
        if (m_bHadZone)
            ::setenv("TZ", m_strZone.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // The constructor reads the file itself, so two calls with the same name, one after the other,
    // give the second schedule what the first one saved. A test that wants pure defaults must pass
    // a name not yet written.
    std::unique_ptr<CScrScheduleDiagnosticData> Make(const char* pszName = "scheddiagtestsKX12.dat")
    {
        return std::make_unique<CScrScheduleDiagnosticData>(SpecOf(folder / pszName), nullptr, &manager);
    }
    // Entry n's window h1:m1 to h2:m2 with one file.
    static void SetWindow(CScrScheduleDiagnosticData& schedule, int nEntry, int h1, int m1, int h2, int m2,
                          bool bFile = true)
    {
        // Both times are put on this one day, even for a window across midnight: 22:00 to 02:00
        // gets an end 20 hours before its start. That works because the schedule compares times of
        // day, not dates.
        const std::time_t day = LocalTime(2024, 3, 5, 12, 0, 0);
        SSchedDiagEntry& entry = schedule.GetEntry(nEntry);
        entry.m_tStart = LocalTimeOnDay(day, h1, m1, 0);
        entry.m_tEnd = LocalTimeOnDay(day, h2, m2, 0);
        // Clearing first keeps the count at one however often the same entry is set. The prompt
        // and the started flag are left as they were.
        entry.m_files.clear();
        if (bFile)
            entry.m_files.emplace_back(u"/tests/LEAK.SVT");
    }

    fs::path folder;
    CFileManager manager{CStr(u"HALDEN-1"), false};
    std::shared_ptr<SLogUIRecord> m_pLog;
    bool m_bHadZone = false;
    std::string m_strZone;
};

TEST_F(ScrScheduleDiagnosticDataTest, NewEntriesStartAtTheFirstOf1971LocalTime)
{
    auto pSchedule = Make();
    // 1970 had 365 days of 86400 seconds, which is 31536000. Local midnight comes an hour before
    // UTC midnight in winter, hence 31532400 below.
    ASSERT_TRUE(pSchedule->IsValid());
    // 1 January 1971 00:00 in central Europe is 23:00 of 31 December 1970 UTC.
    EXPECT_EQ(SSchedDiagEntry::DefaultTime(), 31536000 - 3600);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pSchedule->GetEntry(i).m_tStart, 31532400) << i;
        EXPECT_EQ(pSchedule->GetEntry(i).m_tEnd, 31532400) << i;
        EXPECT_EQ(pSchedule->GetFileCount(i), 0);
        EXPECT_FALSE(pSchedule->IsPromptSet(i));
        EXPECT_EQ(pSchedule->GetPromptMinutes(i), 15);
        EXPECT_FALSE(pSchedule->IsStarted(i));
    }
    EXPECT_EQ(pSchedule->m_eShownFreq, eMonthly);
    EXPECT_EQ(pSchedule->GetWeekday(), 0);
    EXPECT_EQ(pSchedule->GetMonthDay(), 0);
    EXPECT_TRUE(pSchedule->IsEmpty());
    EXPECT_EQ(pSchedule->GetCode(), 1615);
    EXPECT_EQ(pSchedule->GetCurrentVersion(), 1);
}

TEST_F(ScrScheduleDiagnosticDataTest, TheRecordHoldsEachEntryThenTheShownEntryAndTheDays)
{
    auto pSchedule = Make();
    SSchedDiagEntry& monthly = pSchedule->GetEntry(eMonthly);
    monthly.m_tStart = 1709625600;
    // A time before 1970 shows that the sign survives the trip through all eight bytes.
    monthly.m_tEnd = -5;
    monthly.m_files = {CFileSpec(u"/t/A.SVT"), CFileSpec(u"/t/B.SVT")};
    monthly.m_bPrompt = 1;
    monthly.m_nPromptMinutes = 45;
    pSchedule->SetStarted(eMonthly, 7);   // stored as 1
    pSchedule->SetStarted(eOnce, 1);
    pSchedule->m_eShownFreq = eDaily;
    pSchedule->SetWeekday(6);
    pSchedule->SetMonthDay(30);

    std::string expected;
    Put(expected, 1, 1);   // the version
    // Entry 0: start, end, two files, prompt, minutes, started.
    Put(expected, 1709625600u, 8);
    // The cast gives the two's complement, so -5 is expected as FB followed by seven FF.
    Put(expected, static_cast<std::uint64_t>(-5), 8);
    Put(expected, 2, 4);
    expected += FileRecord(u"/t/A.SVT") + FileRecord(u"/t/B.SVT");
    Put(expected, 1, 2);
    Put(expected, 45, 2);
    Put(expected, 1, 2);
    // Entries 1 to 3 as new, entry 3 started.
    for (int i = 1; i < 4; ++i) {
        Put(expected, 31532400u, 8);
        Put(expected, 31532400u, 8);
        Put(expected, 0, 4);
        Put(expected, 0, 2);
        Put(expected, 15, 2);
        Put(expected, i == 3 ? 1 : 0, 2);
    }
    // The shown entry takes four bytes while the weekday and the month day take two each, which
    // makes the 8 at the end of the size sum below. The 2 is eDaily.
    Put(expected, 2, 4);
    Put(expected, 6, 2);
    Put(expected, 30, 2);
    const std::string written = Written(*pSchedule);
    // Compared as hex text so that a mismatch shows readable bytes.
    EXPECT_EQ(halden::test::HexBytes(written), halden::test::HexBytes(expected));
    // 1 + four times (8 + 8 + 4 + 2 + 2 + 2) + the files + 8.
    EXPECT_EQ(pSchedule->GetSize(), 1u + 4u * 26u + 2u * FileRecord(u"/t/A.SVT").size() + 8u);
    EXPECT_EQ(pSchedule->GetSize(), written.size());
    halden::test::OfferFuzzSeed("schedule_record", written);

    // Read back into another schedule: the same record.
    auto pAgain = Make("other.dat");
    std::istringstream in(written);
    ASSERT_NE(pAgain->Read(in), 0);
    // Writing it out again compares every stored field at once, including those without a check of
    // their own.
    EXPECT_EQ(Written(*pAgain), written);
    EXPECT_EQ(pAgain->GetEntry(eMonthly), monthly);
    EXPECT_TRUE(pAgain->IsStarted(eMonthly));
    EXPECT_TRUE(pAgain->IsStarted(eOnce));
    EXPECT_FALSE(pAgain->IsStarted(eDaily));
}

TEST_F(ScrScheduleDiagnosticDataTest, AFileCountBeyondTheBytesLeftFailsTheReadBeforeAnyFileIsRead)
{
    auto pSchedule = Make();
    pSchedule->GetEntry(eDaily).m_files = {CFileSpec(u"/t/A.SVT")};
    pSchedule->m_eShownFreq = eOnce;
    const std::string good = Written(*pSchedule);
    struct Case {
        std::uint32_t nCount;
        std::size_t nPad;   // bytes after the count
        bool bReads;
    };
    // The smallest file record takes 10 bytes.
    for (const Case& c : {Case{0x7FFFFFFF, 64, false}, Case{0xFFFFFFFF, 64, false}, Case{7, 69, false},
                          Case{3, 29, false}}) {
        std::string bytes;
        Put(bytes, 1, 1);
        Put(bytes, 0, 8);
        Put(bytes, 0, 8);
        Put(bytes, c.nCount, 4);
        // E0 is also the byte a file record starts with, so the first filler byte alone does not
        // give the bad record away.
        bytes.append(c.nPad, '\xE0');
        auto pBroken = Make("broken.dat");
        // Filled with values other than the defaults, so the checks below show that a failed read
        // resets the schedule and does not merely leave it alone.
        pBroken->GetEntry(eDaily).m_files = {CFileSpec(u"/t/X.SVT")};
        pBroken->m_eShownFreq = eWeekly;
        std::istringstream in(bytes);
        EXPECT_EQ(pBroken->Read(in), 0) << c.nCount;
        // The defaults, not a half-read schedule.
        EXPECT_TRUE(pBroken->IsEmpty()) << c.nCount;
        EXPECT_EQ(pBroken->m_eShownFreq, eMonthly);
        halden::test::OfferFuzzSeed("schedule_count_" + std::to_string(c.nCount), bytes);
    }
    // A count that the bytes can hold is read on.
    auto pGood = Make("good.dat");
    std::istringstream in(good);
    EXPECT_NE(pGood->Read(in), 0);
    EXPECT_EQ(pGood->GetFileCount(eDaily), 1);
    // The shown entry is stored after all four entries, so finding eOnce here means the read went
    // past every one of them.
    EXPECT_EQ(pGood->m_eShownFreq, eOnce);
}

TEST_F(ScrScheduleDiagnosticDataTest, TheScheduleLivesInItsFile)
{
    {
        // The inner block ends this schedule before the next one opens the same file.
        auto pSchedule = Make();
        SetWindow(*pSchedule, eWeekly, 6, 30, 7, 0);
        pSchedule->GetEntry(eWeekly).m_bPrompt = 1;
        pSchedule->SetWeekday(3);
        pSchedule->SetStarted(eWeekly, 1);
        ASSERT_TRUE(pSchedule->Save());
        EXPECT_EQ(pSchedule->GetSaveCount(), 1);
        // Changed in memory, then read again from the file.
        pSchedule->GetEntry(eWeekly).m_files.clear();
        ASSERT_TRUE(pSchedule->Load());
        EXPECT_EQ(pSchedule->GetFileCount(eWeekly), 1);
    }
    // No call to Load is needed: the constructor has already read the saved record.
    auto pAgain = Make();
    EXPECT_EQ(pAgain->GetFileCount(eWeekly), 1);
    EXPECT_TRUE(pAgain->IsPromptSet(eWeekly));
    EXPECT_EQ(pAgain->GetWeekday(), 3);
    EXPECT_TRUE(pAgain->IsStarted(eWeekly));
    EXPECT_EQ(CScrScheduleDiagnosticData::LocalSecondOfDay(pAgain->GetEntry(eWeekly).m_tStart), 6 * 3600 + 1800);
    EXPECT_TRUE(m_pLog->posts.empty());
}

TEST_F(ScrScheduleDiagnosticDataTest, AFileThatCannotBeOpenedIsNamedAndTheDefaultsStay)
{
    fs::create_directories(folder / "busy");
    // A folder where the file should be.
    fs::create_directories(folder / "busy" / "scheddiagtestsKX12.dat");
    CScrScheduleDiagnosticData schedule(SpecOf(folder / "busy" / "scheddiagtestsKX12.dat"), nullptr, &manager);
    EXPECT_FALSE(schedule.IsValid());
    EXPECT_TRUE(schedule.IsEmpty());
    EXPECT_FALSE(schedule.Save());
    bool bNamed = false;
    // One post with the file name in it is enough; the rest of the wording and the number of posts
    // are left open.
    for (const auto& post : m_pLog->posts)
        bNamed = bNamed || CStr(post.text).ToUtf8().find("scheddiagtestsKX12.dat") != std::string::npos;
    EXPECT_TRUE(bNamed);
}

TEST_F(ScrScheduleDiagnosticDataTest, TheDueRuleOnAFixedClock)
{
    auto pSchedule = Make();
    struct Case {
        const char* pszWhat;
        int nEntry;
        int h1, m1, h2, m2;
        std::time_t now;
        bool bDue;
    };
    // Both ends of a window belong to it, to the second: an end of 02:00 is still due at 02:00:00
    // and no longer at 02:00:01. Equal start and end therefore leave a window of one second. An
    // end earlier than the start means the window runs through midnight, so 23:45 and 01:00 are
    // inside and noon is outside.
    const Case cases[] = {
        {"across midnight, late", eDaily, 22, 0, 2, 0, LocalTime(2024, 3, 5, 23, 45, 0), true},
        {"across midnight, early", eDaily, 22, 0, 2, 0, LocalTime(2024, 3, 6, 1, 0, 0), true},
        {"across midnight, noon", eDaily, 22, 0, 2, 0, LocalTime(2024, 3, 6, 12, 0, 0), false},
        {"across midnight, its end", eDaily, 22, 0, 2, 0, LocalTime(2024, 3, 6, 2, 0, 0), true},
        {"across midnight, after", eDaily, 22, 0, 2, 0, LocalTime(2024, 3, 6, 2, 0, 1), false},
        {"one second, before", eOnce, 8, 0, 8, 0, LocalTime(2024, 3, 5, 7, 59, 59), false},
        {"one second", eOnce, 8, 0, 8, 0, LocalTime(2024, 3, 5, 8, 0, 0), true},
        {"one second, after", eOnce, 8, 0, 8, 0, LocalTime(2024, 3, 5, 8, 0, 1), false},
        {"within a day, start", eDaily, 8, 0, 9, 0, LocalTime(2024, 3, 5, 8, 0, 0), true},
        {"within a day, end", eDaily, 8, 0, 9, 0, LocalTime(2024, 3, 5, 9, 0, 0), true},
    };
    for (const Case& c : cases) {
        SetWindow(*pSchedule, c.nEntry, c.h1, c.m1, c.h2, c.m2);
        EXPECT_EQ(pSchedule->IsEntryDue(c.nEntry, c.now), c.bDue) << c.pszWhat;
        pSchedule->GetEntry(c.nEntry).m_files.clear();
    }

    // Weekday 0 is Sunday (today's weekday 1 to 7 equals it plus one).
    SetWindow(*pSchedule, eWeekly, 0, 0, 23, 59);
    pSchedule->SetWeekday(0);
    EXPECT_TRUE(pSchedule->IsEntryDue(eWeekly, LocalTime(2024, 3, 3, 12, 0, 0)));    // a Sunday
    EXPECT_FALSE(pSchedule->IsEntryDue(eWeekly, LocalTime(2024, 3, 4, 12, 0, 0)));   // a Monday
    pSchedule->SetWeekday(6);
    EXPECT_TRUE(pSchedule->IsEntryDue(eWeekly, LocalTime(2024, 3, 9, 12, 0, 0)));    // a Saturday

    // The 31st never comes in a 30-day month.
    SetWindow(*pSchedule, eMonthly, 0, 0, 23, 59);
    // Month days count from 0, so 30 is the 31st and 4, further down, is the 5th.
    pSchedule->SetMonthDay(30);
    for (int nDay = 1; nDay <= 30; ++nDay)
        EXPECT_FALSE(pSchedule->IsEntryDue(eMonthly, LocalTime(2024, 4, nDay, 12, 0, 0))) << nDay;
    EXPECT_TRUE(pSchedule->IsEntryDue(eMonthly, LocalTime(2024, 5, 31, 12, 0, 0)));
    pSchedule->SetMonthDay(4);
    EXPECT_TRUE(pSchedule->IsEntryDue(eMonthly, LocalTime(2024, 3, 5, 12, 0, 0)));
    EXPECT_FALSE(pSchedule->IsEntryDue(eMonthly, LocalTime(2024, 3, 4, 12, 0, 0)));

    // A started entry is not due again.
    pSchedule->SetStarted(eMonthly, 1);
    EXPECT_FALSE(pSchedule->IsEntryDue(eMonthly, LocalTime(2024, 3, 5, 12, 0, 0)));
}

TEST_F(ScrScheduleDiagnosticDataTest, AScheduleWithoutFilesIsEmptyAndNeverDue)
{
    auto pSchedule = Make();
    for (int i = 0; i < 4; ++i)
        SetWindow(*pSchedule, i, 0, 0, 23, 59, false);
    // 5 March 2024 is a Tuesday, which is weekday 2, and the 5th is month day 4. The weekly and
    // monthly entries thus match the date tested, and only the missing files keep them from being
    // due.
    pSchedule->SetMonthDay(4);
    pSchedule->SetWeekday(2);
    EXPECT_TRUE(pSchedule->IsEmpty());
    for (int nMinute = 0; nMinute < 24 * 60; nMinute += 15)
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(pSchedule->IsEntryDue(i, LocalTime(2024, 3, 5, nMinute / 60, nMinute % 60, 0)));
    // One file in one entry is enough, whichever entry holds it.
    pSchedule->GetEntry(eOnce).m_files.emplace_back(u"/t/A.SVT");
    EXPECT_FALSE(pSchedule->IsEmpty());
}

TEST_F(ScrScheduleDiagnosticDataTest, StartedFlagsAreClearedOnlyOnceTheirWindowHasEnded)
{
    auto pSchedule = Make();
    // Set at 16:00 in a window ending 17:00: cleared by the first check after
    // 17:00:00.
    SetWindow(*pSchedule, eDaily, 15, 0, 17, 0);
    pSchedule->SetStarted(eDaily, 1);
    for (const auto& [now, bStarted] : {std::pair{LocalTime(2024, 3, 5, 16, 30, 0), true},
                                       std::pair{LocalTime(2024, 3, 5, 17, 0, 0), true},
                                       std::pair{LocalTime(2024, 3, 5, 17, 0, 1), false}}) {
        // The flag must last through 17:00:00 because that second still belongs to the window.
        // Cleared any earlier, the entry would be due a second time in the same window.
        pSchedule->ClearPassedStarts(now);
        EXPECT_EQ(pSchedule->IsStarted(eDaily), bStarted) << now;
    }

    // Started at 23:45 in a window from 22:00 to 02:00: not offered again at
    // 23:46 or at 01:00, cleared after 02:00.
    SetWindow(*pSchedule, eDaily, 22, 0, 2, 0);
    ASSERT_TRUE(pSchedule->IsEntryDue(eDaily, LocalTime(2024, 3, 5, 23, 45, 0)));
    pSchedule->SetStarted(eDaily, 1);
    for (std::time_t now : {LocalTime(2024, 3, 5, 23, 46, 0), LocalTime(2024, 3, 6, 0, 0, 0),
                            LocalTime(2024, 3, 6, 1, 0, 0), LocalTime(2024, 3, 6, 2, 0, 0)}) {
        // Clearing comes before the due check, so a flag dropped too early would show at once as
        // an entry due again.
        pSchedule->ClearPassedStarts(now);
        EXPECT_TRUE(pSchedule->IsStarted(eDaily)) << now;
        EXPECT_FALSE(pSchedule->IsEntryDue(eDaily, now)) << now;
    }
    pSchedule->ClearPassedStarts(LocalTime(2024, 3, 6, 2, 0, 1));
    EXPECT_FALSE(pSchedule->IsStarted(eDaily));
    // With the flag gone the entry is due again the next evening; had it stayed, the daily entry
    // would have run only once.
    EXPECT_TRUE(pSchedule->IsEntryDue(eDaily, LocalTime(2024, 3, 6, 22, 0, 0)));
}

TEST_F(ScrScheduleDiagnosticDataTest, TheOneTimeEntryGoesBackToItsDefaults)
{
    auto pSchedule = Make();
    SetWindow(*pSchedule, eOnce, 9, 0, 10, 0);
    SetWindow(*pSchedule, eDaily, 9, 0, 10, 0);
    pSchedule->GetEntry(eOnce).m_bPrompt = 1;
    pSchedule->GetEntry(eOnce).m_nPromptMinutes = 60;
    pSchedule->SetStarted(eOnce, 1);
    pSchedule->SetStarted(eDaily, 1);
    pSchedule->ResetOnceEntry();
    // Equality with a new entry covers the times, the files and the prompt together. The daily
    // entry, set up the same way, shows that the reset touches nothing else.
    EXPECT_EQ(pSchedule->GetEntry(eOnce), SSchedDiagEntry());
    EXPECT_FALSE(pSchedule->IsStarted(eOnce));
    EXPECT_TRUE(pSchedule->IsStarted(eDaily));
    EXPECT_EQ(pSchedule->GetFileCount(eDaily), 1);
}

// The schedule written again and again, the writer stopped after each of
// its writes (and with the write cut at its first page boundary): every
// picture opens and holds the old or the new schedule whole.
TEST_F(ScrScheduleDiagnosticDataTest, ASaveStoppedAnywhereLeavesTheOldOrTheNewSchedule)
{
    const fs::path picture = folder / "picture.dat";
    // The callback captures these by reference, so the loop sets nVersion before it saves, and the
    // callback has to be gone before they are.
    unsigned nVersion = 0;
    bool bActive = false;
    long nPictures = 0, nOld = 0, nNew = 0;
    // Version v: v files in the daily entry, the shown entry v mod 4 and the
    // weekday v.
    auto check = [&](const std::string& bytes, const std::string& where) {
        // The first save has no earlier saved version to fall back on, so checking starts with
        // version 2.
        if (!bActive)
            return;
        halden::test::WriteFileText(picture, bytes);
        // A manager of its own makes the picture's bytes the only source; nothing held by the
        // fixture's manager can fill a gap in them.
        CFileManager other(CStr(u"HALDEN-1"), false);
        CScrScheduleDiagnosticData read(SpecOf(picture), nullptr, &other);
        // A failed ASSERT in a lambda leaves only the lambda, not the test. That is why the loop
        // below also asks HasFailure before each version.
        ASSERT_TRUE(read.IsValid()) << where;
        // The weekday serves as a plain version number here and runs up to 39, well beyond real
        // weekdays.
        const unsigned v = read.GetWeekday();
        // During the save of version 5 only 5 and 4 are accepted. Adding 1 to v avoids the wrap
        // that subtracting from an unsigned 0 would bring.
        ASSERT_TRUE(v == nVersion || v + 1 == nVersion) << where << ": version " << v;
        // The files sit in the middle of the record and the weekday at its end, so a mix of two
        // versions would disagree: version 7 must have 7 files and shown entry 3.
        EXPECT_EQ(read.GetFileCount(eDaily), static_cast<int>(v)) << where;
        EXPECT_EQ(read.m_eShownFreq, static_cast<std::int32_t>(v % 4)) << where;
        (v == nVersion ? nNew : nOld) += 1;
        ++nPictures;
    };
    auto pictures = std::make_unique<halden::test::CStopPictures>(check);
    {
        auto pSchedule = Make("written.dat");
        // Each version adds a file record of 120 or 122 bytes, so the schedule outgrows its former
        // size at every save and reaches 4851 bytes at version 39.
        for (unsigned v = 1; v < 40 && !::testing::Test::HasFailure(); ++v) {
            nVersion = v;
            bActive = v > 1;
            std::vector<CFileSpec>& files = pSchedule->GetEntry(eDaily).m_files;
            files.clear();
            for (unsigned f = 0; f < v; ++f)
                files.emplace_back(CStr::FromUtf8("/tests/diagnostics/a rather long folder name/TEST" +
                                                  std::to_string(f) + ".SVT"));
            pSchedule->m_eShownFreq = static_cast<std::int32_t>(v % 4);
            pSchedule->SetWeekday(static_cast<WORD>(v));
            ASSERT_TRUE(pSchedule->Save()) << v;
        }
        // Anything written while the schedule is being destroyed is not checked.
        bActive = false;
    }
    // Ends the picture taking before the totals are read and while the captured variables still
    // exist.
    pictures.reset();
    // These totals keep the test from passing with nothing checked: there must be more pictures
    // than the 38 checked saves, and both outcomes must really have occurred.
    EXPECT_GT(nPictures, 40);
    EXPECT_GT(nOld, 10);
    EXPECT_GT(nNew, 10);
}

} // namespace
