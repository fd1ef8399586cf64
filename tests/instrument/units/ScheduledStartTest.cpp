// A unit's diagnostics schedule with a fixed clock, and the scheduled-start
// dialog with a test clock for its one minute.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "instrument/units/InstrumentSystemBase.h"
#include "instrument/units/SchedStartOrNotDlg.h"
#include "core/Stopwatch.h"
#include "core/TimeOneShot.h"
#include "diagnostics/ScrScheduleDiagnosticData.h"
#include "logs/InstConfigBase.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "servicetest/editors/SchedDiagWizard.h"
#include "servicetest/editors/ServiceTestController.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "UnitTestWorld.h"

namespace fs = std::filesystem;
using unittest::CTestUnit;
using unittest::CUnitWorld;
using unittest::LocalTime;

namespace {

// Shared by the tests of this file and not reset between them, so a test may rely on differences
// in ticks but not on the value itself.
std::uint64_t g_nTicks = 1000;
std::uint64_t FakeTicks()
{
    return g_nTicks;
}

// A schedule world: a degas unit (it has a scheduled-diagnostics
// controller) with test files, a fixed clock and a test tick clock.
class ScheduledStartTest : public ::testing::Test {
protected:
    // The fake tick source goes in before the unit exists, so that timers the unit starts later
    // run on it. The unit comes last because it needs the world's services, the folders and the
    // file subsystem.
    void SetUp() override
    {
        NTickClock::SetTickSource(&FakeTicks);
        m_pWorld = std::make_unique<CUnitWorld>();
        m_Folder = halden::test::FreshFolder();
        // The new tests go to the user-diagnostics folder of the program's
        // file subsystem, not beside the test files.
        fs::create_directories(m_Folder / "samples");
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"Model"));
        m_pFiles->GetUserDiagScriptsLocation()->SetFolder(CStr::FromUtf8((m_Folder / "samples").string() + "/"));
        // The unit's folder, where its schedule file lives.
        fs::create_directories(halden::test::HomeFolder() / "Hardware");
        // The name is built from the serial KX12, which each test uses again. A schedule saved by
        // an earlier test would otherwise still be on disk when this unit is made.
        fs::remove(halden::test::HomeFolder() / "Hardware" / "scheddiagtestsKX12.dat");
        // The last argument makes it a degas unit, attached to kPrepUnitTable, the same table in
        // which it is registered below. The fixture holds a plain pointer and does not delete the
        // unit; closing it is left to the world's destructor.
        m_pUnit = m_pWorld->MakeUnit(1, u"KX12", nullptr, true);
        m_pUnit->AddServiceTestController(nullptr, CServiceTestController::kServiceTestMode);
        m_pUnit->AddServiceTestController(nullptr, CServiceTestController::kScheduledDiagnosticsMode);
        RegisterUnit(kPrepUnitTable, 0, m_pUnit);
    }

    // The world goes first, since its destructor closes the units, and they may still need the
    // file subsystem and the tick clock. The samples folder is cleared through m_pFiles, so that
    // has to happen before m_pFiles is released.
    void TearDown() override
    {
        m_pWorld.reset();
        m_pFiles->GetUserDiagScriptsLocation()->SetFolder(CStr());
        m_pFiles.reset();
        NTickClock::SetTickSource(nullptr);
    }

    // Must not be called once m_pUnit is null, as it is after the shutdown test.
    CScrScheduleDiagnosticData& Schedule() { return *m_pUnit->GetSchedule(); }

    // Entry n: a window of today from h1:m1 to h2:m2 with the test files.
    void SetEntry(int nEntry, int h1, int m1, int h2, int m2, const std::vector<std::string>& files)
    {
        // Both stamps are put on the day of m_pWorld->now. For 22:00 to 02:00 the end therefore
        // lies 20 hours before the start, and the schedule has to read the pair as times of day in
        // a window across midnight.
        SSchedDiagEntry& entry = Schedule().GetEntry(nEntry);
        entry.m_tStart = LocalTimeOnDay(m_pWorld->now, h1, m1, 0);
        entry.m_tEnd = LocalTimeOnDay(m_pWorld->now, h2, m2, 0);
        entry.m_files.clear();
        for (const std::string& name : files) {
            const fs::path path = m_Folder / name;
            // The files are really written, each with its own text, so a test can tell from a
            // copy's content which file it came from.
            halden::test::WriteFileText(path, "script " + name);
            entry.m_files.emplace_back(CStr::FromUtf8(path.string()));
        }
    }

    // Moves the tick clock and lets due timers fire inside this call. The wall clock in
    // m_pWorld->now stays where it is, so a test that needs both has to move both.
    void Advance(std::uint64_t nMs)
    {
        g_nTicks += nMs;
        TimeOneShotTick();
    }

    // The program's file manager, which keeps the schedule's file.
    CFileManager m_Manager{CStr(u"HALDEN-1"), false};
    std::unique_ptr<CUnitWorld> m_pWorld;
    std::unique_ptr<CFileSubsystem> m_pFiles;
    CTestUnit* m_pUnit = nullptr;
    fs::path m_Folder;
};

TEST_F(ScheduledStartTest, TheTimerWaitsForTheWindowOrAnHour)
{
    // From 07:40 to 08:00 is 20 minutes, hence 1200 s.
    m_pWorld->now = LocalTime(2024, 3, 5, 7, 40, 0);
    SetEntry(2, 8, 0, 9, 0, {"a.SVT"});
    m_pUnit->CheckDiagnosticSchedule();
    EXPECT_TRUE(m_pUnit->GetScheduleTimer().IsRunning());
    EXPECT_EQ(m_pUnit->GetScheduleTimer().GetDuration(), 1200u * 1000u);
    // Three hours ahead of the window the wait falls back to one hour. The second check also
    // replaces the duration the first one had set.
    m_pWorld->now = LocalTime(2024, 3, 5, 5, 0, 0);
    m_pUnit->CheckDiagnosticSchedule();
    EXPECT_EQ(m_pUnit->GetScheduleTimer().GetDuration(), 3600u * 1000u);
    EXPECT_EQ(m_pUnit->GetScheduleDialog(), nullptr);
    // Nothing to run: the timer stays off.
    Schedule().GetEntry(2).m_files.clear();
    m_pUnit->CheckDiagnosticSchedule();
    EXPECT_FALSE(m_pUnit->GetScheduleTimer().IsRunning());
}

TEST_F(ScheduledStartTest, EntriesAreDueOnTheirBoundsAndDays)
{
    SetEntry(2, 8, 0, 9, 0, {"a.SVT"});
    SetEntry(3, 22, 0, 2, 0, {"b.SVT"});
    SetEntry(1, 8, 0, 9, 0, {"c.SVT"});
    SetEntry(0, 8, 0, 9, 0, {"d.SVT"});
    // The weekday applies to entry 1 and the day of the month to entry 0, both counted from 0: 0
    // is Sunday and 4 is the 5th. Entries 2 and 3 ignore both settings and go by their window
    // alone.
    Schedule().SetWeekday(0);
    Schedule().SetMonthDay(4);
    struct SCase {
        int nEntry;
        std::time_t now;
        bool bDue;
    } cases[] = {
        {2, LocalTime(2024, 3, 5, 8, 0, 0), true},
        {2, LocalTime(2024, 3, 5, 9, 0, 0), true},
        {2, LocalTime(2024, 3, 5, 9, 0, 1), false},
        {3, LocalTime(2024, 3, 5, 23, 59, 59), true},
        {3, LocalTime(2024, 3, 6, 0, 0, 0), true},
        {3, LocalTime(2024, 3, 6, 2, 0, 0), true},
        {3, LocalTime(2024, 3, 6, 2, 0, 1), false},
        {1, LocalTime(2024, 3, 3, 8, 30, 0), true},    // a Sunday
        {1, LocalTime(2024, 3, 4, 8, 30, 0), false},
        {0, LocalTime(2024, 3, 5, 8, 30, 0), true},    // the 5th
        {0, LocalTime(2024, 3, 4, 8, 30, 0), false},
    };
    // The time is passed in, so the world's own clock plays no part in these cases.
    for (const SCase& c : cases)
        EXPECT_EQ(m_pUnit->IsScheduleEntryDue(c.nEntry, c.now), c.bDue) << c.nEntry << " " << c.now;
}

TEST_F(ScheduledStartTest, AWindowAcrossMidnightRunsOncePerWindow)
{
    SetEntry(2, 22, 0, 2, 0, {"a.SVT"});
    m_pWorld->now = LocalTime(2024, 3, 5, 23, 0, 0);
    m_pUnit->CheckDiagnosticSchedule();
    ASSERT_NE(m_pUnit->GetScheduleDialog(), nullptr);
    EXPECT_TRUE(Schedule().IsStarted(2));
    // Cancelling closes the dialog but leaves the run mark of entry 2 set; that mark is what holds
    // back the checks below.
    platform::test::ClickControl(m_pUnit->GetScheduleDialog(), IDCANCEL);
    EXPECT_EQ(m_pUnit->GetScheduleDialog(), nullptr);
    // Later in the same window, before and after midnight: nothing starts.
    for (std::time_t now : {LocalTime(2024, 3, 5, 23, 5, 0), LocalTime(2024, 3, 6, 1, 0, 0)}) {
        m_pWorld->now = now;
        m_pUnit->CheckDiagnosticSchedule();
        EXPECT_EQ(m_pUnit->GetScheduleDialog(), nullptr);
        EXPECT_TRUE(Schedule().IsStarted(2));
        // The timer has to go on although nothing starts, because it takes a later check, after
        // the window, to clear the mark.
        EXPECT_TRUE(m_pUnit->GetScheduleTimer().IsRunning());
    }
    // Once the window has ended the mark goes, and the next window runs.
    m_pWorld->now = LocalTime(2024, 3, 6, 2, 30, 0);
    // At 02:30 the check finds the window over and clears the mark. That frees the entry for the
    // window that opens at 22:00 the same day.
    m_pUnit->CheckDiagnosticSchedule();
    EXPECT_FALSE(Schedule().IsStarted(2));
    m_pWorld->now = LocalTime(2024, 3, 6, 22, 0, 0);
    m_pUnit->CheckDiagnosticSchedule();
    EXPECT_NE(m_pUnit->GetScheduleDialog(), nullptr);
}

TEST_F(ScheduledStartTest, ABusyUnitStartsNothingAndItsMarkStaysClear)
{
    SetEntry(2, 8, 0, 9, 0, {"a.SVT"});
    m_pWorld->now = LocalTime(2024, 3, 5, 8, 30, 0);
    m_pUnit->GetConfig()->SetBusy();   // the busy change runs the check
    // While the unit is busy the check opens no dialog, sets no mark and leaves the timer off. No
    // wake-up is needed, since the end of the busy state runs the check again.
    EXPECT_EQ(m_pUnit->GetScheduleDialog(), nullptr);
    EXPECT_FALSE(Schedule().IsStarted(2));
    EXPECT_FALSE(m_pUnit->GetScheduleTimer().IsRunning());
    m_pUnit->GetConfig()->ClearBusy();
    EXPECT_NE(m_pUnit->GetScheduleDialog(), nullptr);
    EXPECT_TRUE(Schedule().IsStarted(2));
    // One save for the whole sequence: it belongs to the mark set at the start, and the check made
    // while busy wrote nothing.
    EXPECT_EQ(Schedule().GetSaveCount(), 1);
}

TEST_F(ScheduledStartTest, NoAnswerForAMinuteStartsTheTestsAsOKDoes)
{
    SetEntry(2, 8, 0, 9, 0, {"first.SVT", "second.SVT", "third.SVT"});
    // These two values have no effect on the dialog's minute; they are set so that the test can
    // find them again in the wizard at the end.
    Schedule().GetEntry(2).m_bPrompt = 1;
    Schedule().GetEntry(2).m_nPromptMinutes = 45;
    m_pWorld->now = LocalTime(2024, 3, 5, 8, 0, 0);
    m_pUnit->CheckDiagnosticSchedule();
    CSchedStartOrNotDlg* pDialog = m_pUnit->GetScheduleDialog();
    ASSERT_NE(pDialog, nullptr);
    // One line per test file, each ending with CR LF.
    const std::string message = pDialog->GetMessageText().ToUtf8();
    for (const char* name : {"first.SVT : \r\n", "second.SVT : \r\n", "third.SVT : \r\n"})
        EXPECT_NE(message.find(name), std::string::npos) << name;
    EXPECT_EQ(pDialog->GetStartTimer().GetDuration(), 60000u);

    const fs::path shot = halden::test::SaveShot(pDialog, "schedstart.png");
    EXPECT_GT(fs::file_size(shot), 1000u);

    // 59900 ms leave the dialog open, and the next 100 ms complete the 60000 ms and close it.
    // After that pDialog must not be used any more.
    Advance(59900);
    ASSERT_EQ(m_pUnit->GetScheduleDialog(), pDialog);
    Advance(100);
    EXPECT_EQ(m_pUnit->GetScheduleDialog(), nullptr);
    const CSchedDiagWizard* pWizard = m_pUnit->GetScheduleWizard();
    ASSERT_NE(pWizard, nullptr);
    std::vector<std::string> queue;
    for (const CFileSpec& file : pWizard->GetRunQueue())
        queue.push_back(file.GetFileName().ToUtf8());
    // The copies are named by the serial and a five-digit number from 00000, KX12 and 00001 giving
    // KX1200001.SVT. The queue keeps the order of the entry's files.
    EXPECT_EQ(queue, (std::vector<std::string>{"KX1200000.SVT", "KX1200001.SVT", "KX1200002.SVT"}));
    // The second copy holds the text of the second file, so numbers and sources stay in step.
    EXPECT_EQ(halden::test::ReadFileText(m_Folder / "samples" / "KX1200001.SVT"), "script second.SVT");
    EXPECT_EQ(pWizard->GetPromptFlag(), 1);
    EXPECT_EQ(pWizard->GetPromptMinutes(), 45);
    EXPECT_EQ(m_pUnit->GetScheduleController()->GetOpenCount(), 1);
    EXPECT_TRUE(Schedule().IsStarted(2));
}

TEST_F(ScheduledStartTest, OKStartsAtOnceAndTakenNamesAreSkipped)
{
    SetEntry(2, 8, 0, 9, 0, {"first.SVT"});
    // The first name the unit would use is already there, so its copy has to move on to number
    // 00001 and leave this file's text alone.
    halden::test::WriteFileText(m_Folder / "samples" / "KX1200000.SVT", "taken");
    m_pWorld->now = LocalTime(2024, 3, 5, 8, 0, 0);
    m_pUnit->CheckDiagnosticSchedule();
    ASSERT_NE(m_pUnit->GetScheduleDialog(), nullptr);
    EXPECT_TRUE(platform::test::ClickControl(m_pUnit->GetScheduleDialog(), IDOK));
    // Handles whatever the click has posted before the results are looked at.
    platform::PumpMessages();
    EXPECT_EQ(m_pUnit->GetScheduleDialog(), nullptr);
    ASSERT_EQ(m_pUnit->GetScheduleWizard()->GetRunQueue().size(), 1u);
    EXPECT_EQ(m_pUnit->GetScheduleWizard()->GetRunQueue()[0].GetFileName(), CStr(u"KX1200001.SVT"));
    EXPECT_EQ(m_pUnit->GetScheduleWizard()->GetPromptFlag(), 0);
    EXPECT_EQ(halden::test::ReadFileText(m_Folder / "samples" / "KX1200000.SVT"), "taken");
}

TEST_F(ScheduledStartTest, CancelKeepsTheScheduleButResetsTheOneTimeEntry)
{
    SetEntry(2, 8, 0, 9, 0, {"a.SVT"});
    m_pWorld->now = LocalTime(2024, 3, 5, 8, 0, 0);
    m_pUnit->CheckDiagnosticSchedule();
    ASSERT_NE(m_pUnit->GetScheduleDialog(), nullptr);
    // Taken after the start, so the save for the run mark is already in it and the cancel below
    // has to add none.
    const int nSaves = Schedule().GetSaveCount();
    EXPECT_TRUE(platform::test::ClickControl(m_pUnit->GetScheduleDialog(), IDCANCEL));
    EXPECT_EQ(m_pUnit->GetScheduleDialog(), nullptr);
    EXPECT_EQ(Schedule().GetFileCount(2), 1);
    EXPECT_TRUE(Schedule().IsStarted(2));
    EXPECT_EQ(Schedule().GetSaveCount(), nSaves);
    EXPECT_TRUE(m_pUnit->GetScheduleWizard()->GetRunQueue().empty());

    // Leaves entry 3 as the one entry with tests, so the next check must pick it.
    Schedule().GetEntry(2).m_files.clear();
    SetEntry(3, 8, 0, 9, 0, {"once.SVT"});
    m_pUnit->CheckDiagnosticSchedule();
    ASSERT_NE(m_pUnit->GetScheduleDialog(), nullptr);
    EXPECT_EQ(m_pUnit->GetScheduleDialog()->GetEntry(), 3);
    EXPECT_TRUE(platform::test::ClickControl(m_pUnit->GetScheduleDialog(), IDCANCEL));
    // For entry 3 cancel wipes the entry: no files, no mark, a start of midnight and 15 prompt
    // minutes. Entry 2 above kept its files and its mark.
    EXPECT_EQ(Schedule().GetFileCount(3), 0);
    EXPECT_FALSE(Schedule().IsStarted(3));
    EXPECT_EQ(CScrScheduleDiagnosticData::LocalSecondOfDay(Schedule().GetEntry(3).m_tStart), 0);
    EXPECT_EQ(Schedule().GetEntry(3).m_nPromptMinutes, 15);
    // Two saves more: one when the start set the mark of entry 3, one when cancel reset the entry.
    EXPECT_EQ(Schedule().GetSaveCount(), nSaves + 2);
}

TEST_F(ScheduledStartTest, AUnitShutDownWithinTheMinuteTakesTheDialogWithIt)
{
    SetEntry(2, 8, 0, 9, 0, {"a.SVT"});
    m_pWorld->now = LocalTime(2024, 3, 5, 8, 0, 0);
    m_pUnit->CheckDiagnosticSchedule();
    ASSERT_NE(m_pUnit->GetScheduleDialog(), nullptr);
    // The unit is gone after this call, so the pointer is cleared at once. The dialog's minute and
    // the schedule timer both have to be stopped by then.
    EXPECT_EQ(m_pUnit->ShutDown(false, true), 1);
    m_pUnit = nullptr;
    // The minute passes: nothing is left to fire (the sanitizer build sees a
    // use of the freed unit).
    Advance(120000);
    EXPECT_EQ(GetFirstPendingTimer(), nullptr);
}

} // namespace
