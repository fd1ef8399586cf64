// The schedule dialog (2333), run modally and driven headless: the list of
// an entry's tests with their option numbers and marks and the last row
// that says it ends the list, adding before the selected row, removing,
// clearing after 4719, the entry shown at opening, switching entries, the
// time pickers, and OK. With a picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/LogUIDouble.h"
#include "core/Logger.h"
#include "diagnostics/editors/ScrSchedDiagDlg.h"
#include "diagnostics/ScrScheduleDiagnosticData.h"
#include "diagnostics/editors/DiagnosticsEditors.h"
#include "diagnostics/DiagTestSupport.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/TimeEditCtrl.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrShowIf.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVListCtrlField.h"

namespace fs = std::filesystem;

using diagtest::kZone;
using diagtest::SavePicture;
using diagtest::SpecOf;

namespace {

// Fixture that drives the modal schedule dialog without a user. A test fills m_pSchedule, hands
// Run an action that works the open dialog, and afterwards checks what the dialog left in the
// schedule. The schedule is edited in place, so changes made before Cancel are still there to be
// checked. Real test files are written to a fresh folder for each test, and the log window is a
// double that gives scripted answers and records what was posted.
class ScrSchedDiagDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The time zone is fixed right after this, so that the checks on local start and end times
        // give the same seconds on every machine.
        InstallDiagnosticsEditors();
        ::setenv("TZ", kZone, 1);
        ::tzset();
        platform::EnsureWindowSystem();
        // A fatal failure here leaves SetUp at once and skips the test body, but TearDown still
        // runs. The owning pointers are then null, and resetting them does nothing.
        ASSERT_NE(m_Main.Open({900, 700}, u"Halden"), nullptr);
        folder = halden::test::FreshFolder();
        fs::create_directories(folder / "templates");
        // The folders list the files of the program's model.
        manager.SetIncludeConditions({{0, CStr(u"HALDEN-1"), 2}});
        // The record is shared between the fixture and the log double. The logger takes ownership
        // of the double, while the tests keep access to the answers and the posts through m_pLog.
        m_pLog = std::make_shared<SLogUIRecord>();
        GetLogger()->Detach();
        LogAttachWindow(std::make_unique<CLogUIDouble>(m_pLog, SpecOf(folder / "schedule.LOG"), 200 * 1024));
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        // The template location points to its own subfolder, so the dialog's file combo can offer
        // a test that is not yet in any entry.
        m_pFiles->GetScriptTemplatesLocation()->SetFolder(CStr::FromUtf8((folder / "templates").string()) + u"/");
        if (CFileManager* pProgramManager = m_pFiles->GetFileManager())
            pProgramManager->SetIncludeConditions({{0, CStr(u"HALDEN-1"), 2}});
        // The schedule receives the address of the fixture's manager, so the manager must outlive
        // it.
        m_pSchedule = std::make_unique<CScrScheduleDiagnosticData>(SpecOf(folder / "scheddiagtestsKX12.dat"),
                                                                   nullptr, &manager);
    }
    void TearDown() override
    {
        // The schedule goes before the file subsystem, and the logger is detached after both, so
        // anything logged while they are destroyed still reaches the double.
        m_pSchedule.reset();
        m_pFiles.reset();
        ReleaseStepPrototypes();
        GetLogger()->Detach();
        m_Main.Close();
        ::unsetenv("TZ");
        ::tzset();
    }
    // A test file with its description and option; in the template folder
    // when asked.
    CFileSpec MakeTest(const std::string& name, WORD nOption, bool bAsks, bool bTemplate = false)
    {
        CFileSpec spec = SpecOf(folder / name);
        {
            // The inner block ends the sample's life before its file is copied or used by a test.
            CScrSample sample(0, &manager, spec, CSampleBase::MODE_EDIT, true);
            EXPECT_TRUE(sample.IsValid());
            sample.GetScrSampleInfo()->m_nOptionNumber = nOption;
            sample.GetScrSampleInfo()->m_bOptionFlag = bAsks ? 1 : 0;
            // Saving with an empty file spec writes to the file the sample was made with; the copy
            // below reads it from there.
            EXPECT_NE(sample.SaveToFile(CFileSpec()), 0);
        }
        // With bTemplate the returned spec names the copy, not the first file. The description is
        // then set on the copy, which is the path the combo lists and the schedule stores.
        if (bTemplate) {
            fs::copy_file(folder / name, folder / "templates" / name);
            spec = SpecOf(folder / "templates" / name);
        }
        // The description the file manager's attribute cache gives.
        EXPECT_TRUE(manager.SetFileAttribute(spec, 4, CStr::FromUtf8("Test " + name)));
        return spec;
    }
    // The dialog, run modally on the schedule with the action; true on OK.
    bool Run(std::function<void(CScrSchedDiagDlg&)> action)
    {
        // The action must be registered before Edit, because Edit is modal and returns only once
        // the dialog is closed. An action must therefore end with OK or Cancel.
        platform::test::OnNextModalDialog([action](CDialog& dialog) {
            // The cast is unchecked: the next modal dialog to open has to be the schedule dialog.
            action(static_cast<CScrSchedDiagDlg&>(dialog));
            // A failed step leaves the dialog open: it must not hang.
            if (::testing::Test::HasFailure() && ::IsWindow(dialog.GetSafeHwnd()))
                dialog.EndDialog(IDABORT);
        });
        const bool bOK = m_pSchedule->Edit();
        // No pending action means that the dialog did open and run it. Without this check, a test
        // whose expectations all sit in the action would pass without running one of them.
        EXPECT_EQ(platform::test::PendingModalActions(), 0);
        return bOK;
    }
    // The closing row is included, so an expected column has one element more than the entry has
    // tests.
    static std::vector<std::string> Column(CScrSchedDiagDlg& dialog, int nColumn)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < dialog.GetList()->GetItemCount(); ++i)
            texts.push_back(CStr(dialog.GetList()->GetItemText(i, nColumn)).ToUtf8());
        return texts;
    }
    // Reads the file names from the schedule itself and not from the list control, so a test can
    // tell whether the stored order follows the shown one.
    std::vector<std::string> Names(int nEntry) const
    {
        std::vector<std::string> names;
        for (const CFileSpec& file : m_pSchedule->GetEntry(nEntry).m_files)
            names.push_back(file.GetFileName().ToUtf8());
        return names;
    }

    CWinApp m_App{u"Halden"};
    halden::test::CMainWindow m_Main{m_App};
    fs::path folder;
    // Declared before m_pSchedule, so it is destroyed after it and the pointer the schedule was
    // given stays valid.
    CFileManager manager{CStr(u"HALDEN-1"), false};
    std::unique_ptr<CFileSubsystem> m_pFiles;
    std::shared_ptr<SLogUIRecord> m_pLog;
    std::unique_ptr<CScrScheduleDiagnosticData> m_pSchedule;
};

// The new file takes the index of the selected row and the selection moves down by one, staying on
// the same test. With row 2 selected, NEW becomes index 2 and T2 moves to row 3, which is then
// selected; a further add would go in after NEW.
TEST_F(ScrSchedDiagDlgTest, AddingWithRowTwoSelectedInsertsTheThirdFileAndSelectsRowThree)
{
    std::vector<CFileSpec>& files = m_pSchedule->GetEntry(eMonthly).m_files;
    // Options run from 101 to 105 and only T1 has the flag, so columns 1 and 2 each show a
    // distinct pattern that gives away a wrong row.
    for (int i = 0; i < 5; ++i)
        files.push_back(MakeTest("T" + std::to_string(i) + ".SVT", static_cast<WORD>(101 + i), i == 1));
    const CFileSpec added = MakeTest("NEW.SVT", 7, true, true);
    const bool bOK = Run([&](CScrSchedDiagDlg& dialog) {
        // Five tests and the end row; row 0 selected at opening.
        EXPECT_EQ(dialog.GetList()->GetItemCount(), 6);
        EXPECT_EQ(dialog.GetSelectedRow(), 0);
        EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{"101", "102", "103", "104", "105", ""}));
        EXPECT_EQ(Column(dialog, 2), (std::vector<std::string>{"", "\u2714", "", "", "", ""}));
        EXPECT_EQ(Column(dialog, 0)[2], "Test T2.SVT");
        EXPECT_EQ(CStr(dialog.GetList()->GetItemText(5, 0)).ToUtf8(), "(end of the list)");
        // The template location's test in the combo.
        CFileSelectComboField* pCombo = dialog.GetFileCombo();
        int nEntry = -1;
        // The entry is looked up by its text, so the test does not depend on the order in which
        // the combo lists files.
        for (int i = 0; i < pCombo->GetItemCount(); ++i)
            if (pCombo->GetItemText(i).ToUtf8() == "Test NEW.SVT")
                nEntry = i;
        // A failed assertion leaves only the lambda, not the test. The wrapper in Run then sees
        // the failure and closes the dialog.
        ASSERT_GE(nEntry, 0);
        EXPECT_TRUE(platform::test::ChooseListEntry(&dialog, CScrSchedDiagDlg::IDC_FILE, nEntry));
        dialog.SelectRow(2);
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CScrSchedDiagDlg::IDC_ADD));
        EXPECT_EQ(dialog.GetSelectedRow(), 3);
        EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{"101", "102", "7", "103", "104", "105", ""}));
        EXPECT_EQ(Column(dialog, 0)[3], "Test T2.SVT");
        EXPECT_TRUE(dialog.GetRemoveButton()->IsEnabled());
        SavePicture(&dialog, "diagnostics_schedule.png");
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
    EXPECT_FALSE(bOK);
    // The dialog edits in place; the caller reloads after Cancel.
    EXPECT_EQ(Names(eMonthly),
              (std::vector<std::string>{"T0.SVT", "T1.SVT", "NEW.SVT", "T2.SVT", "T3.SVT", "T4.SVT"}));
    // Compares the whole spec and not just the name: a file NEW.SVT exists in both folders, and
    // the one stored must be the template copy.
    EXPECT_EQ(m_pSchedule->GetEntry(eMonthly).m_files[2], added);
}

// The valid entries are 0 to 3, so a stored 7 matches none. The dialog also writes the corrected
// value back to the schedule, which is checked while it is still open.
TEST_F(ScrSchedDiagDlgTest, AStoredEntryOutsideTheFourOpensOnMonthly)
{
    m_pSchedule->m_eShownFreq = 7;
    m_pSchedule->GetEntry(eMonthly).m_files.push_back(MakeTest("M.SVT", 12, false));
    Run([&](CScrSchedDiagDlg& dialog) {
        EXPECT_EQ(m_pSchedule->m_eShownFreq, eMonthly);
        // One test and the closing row.
        EXPECT_EQ(dialog.GetList()->GetItemCount(), 2);
        // The month's day is offered, the weekday is not.
        EXPECT_TRUE(dialog.GetMonthDayCombo()->IsEnabled());
        EXPECT_FALSE(dialog.GetWeekdayCombo()->IsEnabled());
        EXPECT_EQ(dialog.GetWeekdayCombo()->GetItemCount(), 7);
        EXPECT_EQ(dialog.GetWeekdayCombo()->GetItemText(0).ToUtf8(), CStr(UINT(5264)).ToUtf8());
        EXPECT_EQ(dialog.GetMonthDayCombo()->GetItemCount(), 31);
        EXPECT_EQ(dialog.GetMonthDayCombo()->GetItemText(30).ToUtf8(), "31");
        // The item data is the day counted from zero: the item showing "31" carries 30.
        EXPECT_EQ(dialog.GetMonthDayCombo()->GetItemData(30), 30);
        EXPECT_EQ(dialog.GetMinutesCombo()->GetItemCount(), 4);
        EXPECT_EQ(dialog.GetMinutesCombo()->GetItemData(3), 60);
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
}

// Monthly is shown at opening, so the edits below belong to it until the click on the daily
// button. That click must first store the controls into monthly and then load daily; in the wrong
// order, monthly's edits would be lost or land in daily.
TEST_F(ScrSchedDiagDlgTest, SwitchingEntriesStoresThePromptTheMinutesAndValidTimes)
{
    m_pSchedule->GetEntry(eDaily).m_bPrompt = 1;
    m_pSchedule->GetEntry(eDaily).m_nPromptMinutes = 30;
    // Today's date is used on purpose with a time of 21:15:05: the picker must show only the time
    // of day, 76505 seconds.
    m_pSchedule->GetEntry(eDaily).m_tStart = LocalTimeOnDay(std::time(nullptr), 21, 15, 5);
    Run([&](CScrSchedDiagDlg& dialog) {
        ASSERT_NE(dialog.GetStartPicker(), nullptr);
        ASSERT_NE(dialog.GetEndPicker(), nullptr);
        EXPECT_EQ(dialog.GetStartPicker()->GetSecondOfDay(), 0);
        // The minutes can be chosen only while the prompt is ticked, so the tick has to come
        // before the choice.
        EXPECT_FALSE(dialog.GetMinutesCombo()->IsEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CScrSchedDiagDlg::IDC_PROMPT));
        EXPECT_TRUE(dialog.GetMinutesCombo()->IsEnabled());
        EXPECT_TRUE(platform::test::ChooseListEntry(&dialog, CScrSchedDiagDlg::IDC_MINUTES, 2));
        dialog.GetStartPicker()->SetSecondOfDay(6 * 3600 + 30 * 60);
        dialog.GetEndPicker()->SetSecondOfDay(7 * 3600 + 15 * 60 + 9);
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CScrSchedDiagDlg::IDC_DAILY));
        // The daily entry is shown with its own values.
        EXPECT_EQ(m_pSchedule->m_eShownFreq, eDaily);
        EXPECT_EQ(dialog.GetPromptFlag(), 1);
        EXPECT_EQ(dialog.GetPromptMinutes(), 30);
        EXPECT_EQ(dialog.GetStartPicker()->GetSecondOfDay(), 21 * 3600 + 15 * 60 + 5);
        EXPECT_FALSE(dialog.GetWeekdayCombo()->IsEnabled());
        EXPECT_FALSE(dialog.GetMonthDayCombo()->IsEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
    const SSchedDiagEntry& monthly = m_pSchedule->GetEntry(eMonthly);
    EXPECT_EQ(monthly.m_bPrompt, 1);
    // Entry 2 of the minutes combo stands for 45; the stored value is the item's minutes and not
    // its index.
    EXPECT_EQ(monthly.m_nPromptMinutes, 45);
    EXPECT_EQ(CScrScheduleDiagnosticData::LocalSecondOfDay(monthly.m_tStart), 6 * 3600 + 30 * 60);
    EXPECT_EQ(CScrScheduleDiagnosticData::LocalSecondOfDay(monthly.m_tEnd), 7 * 3600 + 15 * 60 + 9);
    // The date of the times stays 1 January 1971.
    EXPECT_EQ(monthly.m_tStart, SSchedDiagEntry::DefaultTime() + 6 * 3600 + 30 * 60);
}

// With two tests the closing row is row 2. It stands for no file, so it must never be used as an
// index into m_files.
TEST_F(ScrSchedDiagDlgTest, RemovingWithTheEmptyRowSelectedDoesNothing)
{
    m_pSchedule->GetEntry(eMonthly).m_files = {MakeTest("A.SVT", 1, false), MakeTest("B.SVT", 2, false)};
    Run([&](CScrSchedDiagDlg& dialog) {
        dialog.SelectRow(2);
        EXPECT_FALSE(dialog.GetRemoveButton()->IsEnabled());
        // A disabled button cannot be clicked, so the handler is called directly to show that it
        // checks the row itself and does not rely on the button state.
        dialog.OnRemove(nullptr);
        EXPECT_EQ(m_pSchedule->GetFileCount(eMonthly), 2);
        EXPECT_EQ(dialog.GetList()->GetItemCount(), 3);
        dialog.SelectRow(0);
        EXPECT_TRUE(dialog.GetRemoveButton()->IsEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CScrSchedDiagDlg::IDC_REMOVE));
        EXPECT_EQ(Names(eMonthly), std::vector<std::string>{"B.SVT"});
        // B moves up into the freed row 0, and the selection stays on that index.
        EXPECT_EQ(dialog.GetSelectedRow(), 0);
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
}

TEST_F(ScrSchedDiagDlgTest, ClearingAsksFirst)
{
    m_pSchedule->GetEntry(eMonthly).m_files = {MakeTest("A.SVT", 1, false), MakeTest("B.SVT", 2, false)};
    // The answers are used in order: the first click on Clear is refused and must leave both
    // files, the second is confirmed and empties the entry.
    m_pLog->answers = {LOG_ANSWER_NO, LOG_ANSWER_YES};
    Run([&](CScrSchedDiagDlg& dialog) {
        dialog.SelectRow(1);
        EXPECT_TRUE(dialog.GetClearButton()->IsEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CScrSchedDiagDlg::IDC_CLEAR));
        EXPECT_EQ(m_pSchedule->GetFileCount(eMonthly), 2);
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CScrSchedDiagDlg::IDC_CLEAR));
        EXPECT_EQ(m_pSchedule->GetFileCount(eMonthly), 0);
        // Only the closing row is left. It is selected, and with no test to act on, both Clear and
        // Remove are disabled.
        EXPECT_EQ(dialog.GetList()->GetItemCount(), 1);
        EXPECT_EQ(dialog.GetSelectedRow(), 0);
        EXPECT_FALSE(dialog.GetClearButton()->IsEnabled());
        EXPECT_FALSE(dialog.GetRemoveButton()->IsEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
    std::vector<std::string> questions;
    // Only the yes/no questions are picked out, so other posts in the record do not disturb the
    // count. Two clicks must give exactly two questions with the text 4719.
    for (const auto& post : m_pLog->posts)
        if (post.kind == LOG_KIND_YESNO_DEFAULT_NO)   // Yes clears the list: No is the default
            questions.push_back(CStr(post.text).ToUtf8());
    EXPECT_EQ(questions, std::vector<std::string>(2, CStr(UINT(4719)).ToUtf8()));
}

// Only the weekly entry is shown and changed, yet OK must clear the started flag of all four
// entries. All are set beforehand, so one left out would be noticed.
TEST_F(ScrSchedDiagDlgTest, OKClearsAllFourStartedFlags)
{
    for (int i = 0; i < 4; ++i)
        m_pSchedule->SetStarted(i, 1);
    m_pSchedule->m_eShownFreq = eWeekly;
    const bool bOK = Run([&](CScrSchedDiagDlg& dialog) {
        EXPECT_TRUE(dialog.GetWeekdayCombo()->IsEnabled());
        EXPECT_TRUE(platform::test::ChooseListEntry(&dialog, CScrSchedDiagDlg::IDC_WEEKDAY, 3));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CScrSchedDiagDlg::IDC_PROMPT));
        dialog.GetEndPicker()->SetSecondOfDay(12 * 3600);
        // OK is pressed without switching entries, so it has to store the shown controls itself,
        // as a switch does.
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDOK));
    });
    EXPECT_TRUE(bOK);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m_pSchedule->IsStarted(i)) << i;
    EXPECT_EQ(m_pSchedule->GetWeekday(), 3);
    EXPECT_TRUE(m_pSchedule->IsPromptSet(eWeekly));
    EXPECT_EQ(CScrScheduleDiagnosticData::LocalSecondOfDay(m_pSchedule->GetEntry(eWeekly).m_tEnd), 12 * 3600);
}

} // namespace
