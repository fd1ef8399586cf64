// Modal windows under the tests' main: one that opens with nothing queued
// for it fails the running test, naming it, and closes at once; an action
// that leaves its dialog open fails the test and the dialog closes; what a
// test leaves queued is emptied and named after it. Outside the tests' main
// (no reporter, as in the program) a modal window shows and waits.
#include "UiTest.h"

#include "platform/TestChecks.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/LibraryManagerDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestHooks.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using ModalWindowsTest = UiTest;
using ::testing::HasSubstr;

// The failures the step reports, kept from the running test.
std::vector<std::string> FailuresOf(const std::function<void()>& step)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        step();
    }
    std::vector<std::string> out;
    for (int i = 0; i < results.size(); ++i)
        out.push_back(results.GetTestPartResult(i).message());
    return out;
}

TEST_F(ModalWindowsTest, EachKindWithNothingQueuedFailsTheTestNamingItAndClosesAtOnce)
{
    struct SCase {
        const char* kind;
        std::function<INT_PTR()> open;
        INT_PTR closed;      // what the caller gets
        const char* named;   // in the failure
    };
    const std::vector<SCase> cases = {
        {"message box", [] { return INT_PTR{::MessageBox(nullptr, u"Save the changes?", u"Sample", MB_YESNOCANCEL)}; },
         IDCANCEL, "the message box \"Sample\": \"Save the changes?\""},
        {"message box of one button", [] { return INT_PTR{::MessageBox(nullptr, u"Done.", u"Sample", MB_OK)}; }, IDOK,
         "the message box \"Sample\": \"Done.\""},
        {"dialog", [] { return CDialog(DialogId(2241)).DoModal(); }, IDCANCEL, "(CDialog, template 2241)"},
        {"file chooser",
         [] {
             CShellFileDialog chooser(true);
             chooser.SetTitle(u"Open Sample");
             return chooser.DoModal();
         },
         IDCANCEL, "the file chooser \"Open Sample\""},
        {"colour chooser", [] { return CColorDialog(RGB(1, 2, 3)).DoModal(); }, IDCANCEL, "the colour chooser"},
        {"library manager",
         [] {
             CLibraryManagerDialog manager(u"Sample Library", u"Folders");
             manager.list = [] { return std::vector<SLibraryManagerEntry>(); };
             return manager.DoModal();
         },
         IDOK, "the library manager"},
        {"popup menu",
         [] {
             CMenu popup;
             popup.CreatePopupMenu();
             popup.AppendMenu(MF_STRING, 10, u"Copy");
             popup.AppendMenu(MF_STRING, 11, u"Paste");
             return INT_PTR{popup.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr)};
         },
         0, "the popup menu \"Copy\", \"Paste\""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind);
        INT_PTR result = -2;
        QElapsedTimer clock;
        clock.start();
        const std::vector<std::string> failures = FailuresOf([&] { result = c.open(); });
        EXPECT_LT(clock.elapsed(), 10000) << "closed at once, not after a wait";
        EXPECT_EQ(result, c.closed);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_THAT(failures[0], HasSubstr(c.named));
        EXPECT_THAT(failures[0], HasSubstr("opened with nothing queued for it"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(ModalWindowsTest, AnActionThatLeavesItsDialogOpenFailsTheTestAndTheDialogCloses)
{
    // As an assertion that failed inside the action leaves it: returned
    // before the button that ends the dialog.
    bool bRan = false;
    platform::test::OnNextModalDialog([&](CDialog&) { bRan = true; });
    INT_PTR result = -2;
    const std::vector<std::string> failures = FailuresOf([&] { result = CDialog(DialogId(2241)).DoModal(); });
    EXPECT_TRUE(bRan);
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr("the action queued for the dialog"));
    EXPECT_THAT(failures[0], HasSubstr("(CDialog, template 2241) returned with the dialog still open"));

    // An action that ends its dialog is no failure.
    platform::test::OnNextModalDialog([](CDialog& d) { d.EndDialog(IDOK); });
    EXPECT_TRUE(FailuresOf([&] { result = CDialog(DialogId(2241)).DoModal(); }).empty());
    EXPECT_EQ(result, IDOK);
}

TEST_F(ModalWindowsTest, WhatATestLeftQueuedIsNamedAndEmptied)
{
    platform::test::AnswerNextMessageBoxes({IDYES, IDNO});
    platform::test::OnNextModalDialog([](CDialog& d) { d.EndDialog(IDOK); });
    platform::test::OnNextFileDialog([](CShellFileDialog&) {});
    platform::test::AnswerNextColorDialogs({RGB(1, 2, 3)});
    platform::test::OnNextPopupMenu([](CMenu&) { return 0u; });
    platform::test::OnNextLibraryManager([](CLibraryManagerDialog&) {});
    std::vector<std::string> left = platform::test::TakeLeftovers();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{
                        "1 entry queued with AnswerNextColorDialogs for colour choosers that never opened",
                        "1 entry queued with OnNextFileDialog for file choosers that never opened",
                        "1 entry queued with OnNextLibraryManager for library managers that never opened",
                        "1 entry queued with OnNextModalDialog for dialogs that never opened",
                        "1 entry queued with OnNextPopupMenu for popup menus that never opened",
                        "2 entries queued with AnswerNextMessageBoxes for message boxes that never opened",
                    }));
    EXPECT_EQ(platform::test::PendingMessageBoxAnswers(), 0);
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
    EXPECT_EQ(platform::test::PendingColorDialogAnswers(), 0);
    EXPECT_EQ(platform::test::PendingPopupMenuAnswers(), 0);
    EXPECT_TRUE(platform::test::TakeLeftovers().empty());
}

// A real box on the screen, ended by a click on its button as a user's.
void ClickOnTheShownBox(QMessageBox::StandardButton button)
{
    QTimer::singleShot(20, [button] {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            pBox->button(button)->click();
    });
}

TEST_F(ModalWindowsTest, OutsideTheTestsMainOrWhileShownModalWindowsWaitForTheUser)
{
    // While a CModalWindowsShown lives the test ends the box itself.
    {
        platform::test::CModalWindowsShown shown;
        ClickOnTheShownBox(QMessageBox::No);
        EXPECT_EQ(::MessageBox(nullptr, u"Save the changes?", u"Sample", MB_YESNO), IDNO);
    }
    // As in the program: no reporter, the box waits for its click.
    const platform::test::TestFailureReporter reporter = platform::test::SetTestFailureReporter(nullptr);
    EXPECT_FALSE(platform::test::UnderTestMain());
    ClickOnTheShownBox(QMessageBox::Yes);
    const int answer = ::MessageBox(nullptr, u"Save the changes?", u"Sample", MB_YESNO);
    platform::test::SetTestFailureReporter(reporter);
    EXPECT_EQ(answer, IDYES);
    EXPECT_TRUE(platform::test::UnderTestMain());
}

// Planted faults, run only by the next test in a copy of this executable:
// an action queued for a dialog that never opens (as when the dialog's
// editor is left out of the build), a dialog with its own action after it,
// and a message box that nothing answers.
using PlantedModalFaults = UiTest;

TEST_F(PlantedModalFaults, DISABLED_AnActionForADialogThatNeverOpens)
{
    platform::test::OnNextModalDialog([](CDialog&) {});
}

TEST_F(PlantedModalFaults, DISABLED_ADialogWithItsOwnAction)
{
    platform::test::OnNextModalDialog([](CDialog& d) { d.EndDialog(IDOK); });
    EXPECT_EQ(CDialog(DialogId(2241)).DoModal(), IDOK);
}

TEST_F(PlantedModalFaults, DISABLED_AMessageBoxThatNothingAnswers)
{
    EXPECT_EQ(::MessageBox(nullptr, u"Replace the firmware?", u"Unit 1", MB_YESNO), IDCANCEL);
}

TEST_F(ModalWindowsTest, AFailedTestFailsAtOnceAndLeavesTheNextToItsOwnQueue)
{
    const std::string output = (halden::test::FreshFolder() / "planted.txt").string();
    const std::string command = "timeout 120 /proc/" + std::to_string(::getpid()) +
                                "/exe --gtest_also_run_disabled_tests --gtest_filter='PlantedModalFaults.*' >'" +
                                output + "' 2>&1";
    QElapsedTimer clock;
    clock.start();
    const int status = std::system(command.c_str());
    const std::string said = halden::test::ReadFileText(output);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;   // failed, not timed out (124)
    EXPECT_LT(clock.elapsed(), 60000) << said;
    EXPECT_THAT(said, HasSubstr("the test left 1 entry queued with OnNextModalDialog for dialogs that never opened"));
    EXPECT_THAT(said, HasSubstr("[  FAILED  ] PlantedModalFaults.DISABLED_AnActionForADialogThatNeverOpens"));
    EXPECT_THAT(said, HasSubstr("[       OK ] PlantedModalFaults.DISABLED_ADialogWithItsOwnAction"));
    EXPECT_THAT(said, HasSubstr("the message box \"Unit 1\": \"Replace the firmware?\" opened with nothing queued"));
    EXPECT_THAT(said, HasSubstr("[  FAILED  ] PlantedModalFaults.DISABLED_AMessageBoxThatNothingAnswers"));
    EXPECT_THAT(said, HasSubstr("2 FAILED TESTS")) << said;
}

} // namespace
