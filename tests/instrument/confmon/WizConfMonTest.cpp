// The confirm-and-monitor wizard: Start without an operation, the phases
// that follow the script states, the cancel question and its event entries,
// the part in the status file (resumed only while the unit still runs the
// script), and the window's size.
#include <gtest/gtest.h>

#include <sstream>

#include "ConfMonTestSupport.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "instrument/confmon/WizConfMonDlg.h"

using namespace confmontest;

// Without an operation, Start leads from the confirmation page straight to idle. The close hook
// still runs once, so the end looks the same to the kind as after a real run.
TEST_F(ConfMonTest, AKindWithoutOperationEndsOnStartWithoutStartingOrCountingATask)
{
    auto pKind = NewKind();
    pKind->bHasOperation = false;
    auto pWizard = NewWizard(pKind);
    // Taken before OnEntry and compared at the end, so the test asks only for no change and does
    // not depend on tasks that others have running.
    const int nTasks = RunningTasks();
    pWizard->OnEntry();
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_CONFIRM);
    EXPECT_EQ(pWizard->GetButtonText(0).ToUtf8(), CStr(CWizConfMonWizard::IDS_START).ToUtf8());
    EXPECT_FALSE(pWizard->IsButtonVisible(1));
    EXPECT_FALSE(pWizard->IsButtonVisible(2));
    pWizard->OnButtonEvent(0);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
    EXPECT_EQ(world.nStarted, 0);
    EXPECT_EQ(world.nAttached, 0);
    EXPECT_EQ(world.nClosed, 1);
    EXPECT_EQ(RunningTasks(), nTasks);
}

// Phase 2 holds two things that its end must give back: the attachment to the operation and one
// running task. Both are checked as pairs, attach with detach and the count nTasks + 1 with
// nTasks.
TEST_F(ConfMonTest, StartRunsTheOperationCountsATaskAndExitGivesItBack)
{
    const int nTasks = RunningTasks();
    auto pWizard = Running(NewKind());
    EXPECT_EQ(world.nStarted, 1);
    EXPECT_EQ(world.nAttached, 1);
    // Button 0 is Start on the confirmation page; flag 0 disables it while the operation runs, so
    // it cannot be started twice.
    EXPECT_EQ(pWizard->GetButtonEnabledFlag(0), 0);
    EXPECT_EQ(RunningTasks(), nTasks + 1);
    world.bRunning = false;
    // The number is the script state: 0 for idle, 1 for completed, 2 for aborted. Of these only 0
    // moves the wizard out of phase 2.
    pWizard->OnOperationEvent(0);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
    EXPECT_EQ(world.nDetached, 1);
    EXPECT_EQ(RunningTasks(), nTasks);
}

// States 1 and 2 report how the script ended, yet the unit is still busy with it. The wizard
// answers each with its hook and a Finish, and stays in phase 2 until state 0 arrives.
TEST_F(ConfMonTest, CompletedAndAbortedOnlyCallTheHooksAndFinishUntilTheUnitIsIdle)
{
    auto pWizard = Running(NewKind());
    pWizard->OnOperationEvent(1);
    EXPECT_EQ(world.nCompleted, 1);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_RUNNING);
    pWizard->OnOperationEvent(2);
    EXPECT_EQ(world.nScriptAborted, 1);
    // Completed passes true and aborted passes false, in the order of the two events.
    EXPECT_EQ(world.finished, (std::vector<bool>{true, false}));
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_RUNNING);
    EXPECT_EQ(world.nClosed, 0);
    pWizard->OnOperationEvent(0);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
    EXPECT_EQ(world.nClosed, 1);
}

// A script state counts only in phase 2. On the confirmation page nothing has been started, and on
// the finished page the end has been dealt with, so states there must neither move the phase nor
// call a hook again.
TEST_F(ConfMonTest, IdleStateDoesNothingOnTheConfirmationPageOrAfterTheEnd)
{
    auto pKind = NewKind();
    // Makes state 0 lead to the finished page, where the window waits for Close, instead of
    // straight to idle.
    pKind->bCloseWhenFinished = false;
    auto pWizard = NewWizard(pKind);
    pWizard->OnEntry();
    pWizard->OnOperationEvent(0);
    pWizard->OnOperationEvent(1);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_CONFIRM);
    EXPECT_EQ(world.nCompleted, 0);

    pWizard->OnButtonEvent(0);
    pWizard->OnOperationEvent(0);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_FINISHED);
    EXPECT_EQ(world.nFinishedHook, 1);
    // The finished page keeps the operation attached; only Close detaches it.
    EXPECT_EQ(world.nDetached, 0);
    EXPECT_EQ(pWizard->GetButtonText(3).ToUtf8(), CStr(CWizConfMonWizard::IDS_CLOSE).ToUtf8());
    EXPECT_FALSE(CStr(CWizConfMonWizard::IDS_CLOSE).IsEmpty());
    // Late states, as a unit may repeat them: the finished hook stays at one call and the aborted
    // hook at none.
    pWizard->OnOperationEvent(0);
    pWizard->OnOperationEvent(2);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_FINISHED);
    EXPECT_EQ(world.nFinishedHook, 1);
    EXPECT_EQ(world.nScriptAborted, 0);

    // Taken on the finished page, so the wizard's own task is still in it. With no other task
    // running it is 1, and Close brings it to 0.
    const int nTasks = RunningTasks();
    pWizard->OnButtonEvent(3);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
    EXPECT_EQ(world.nDetached, 1);
    EXPECT_EQ(RunningTasks(), nTasks - 1);
}

// Button 3 is Cancel here and in phase 2, and Close on the finished page. Nothing has been started
// yet, so Cancel goes to idle without an abort, and the begin and end hooks still come as a pair.
TEST_F(ConfMonTest, CancelOnTheConfirmationPageEndsTheWizard)
{
    auto pWizard = NewWizard(NewKind());
    pWizard->OnEntry();
    pWizard->OnButtonEvent(3);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
    EXPECT_EQ(world.nCancelled, 1);
    EXPECT_EQ(world.nBegin, 1);
    EXPECT_EQ(world.nEnd, 1);
    EXPECT_EQ(world.nStarted, 0);
}

// NewKind leaves logText empty, which selects the direct way: no question and no log entry. Abort
// is only a request to the unit, so the phase stays at running until state 0.
TEST_F(ConfMonTest, WithoutCancelTextCancelAbortsAtOnceAndWritesNothing)
{
    auto pKind = NewKind();
    auto pWizard = Running(pKind);
    pWizard->OnButtonEvent(3);
    EXPECT_EQ(world.nAborted, 1);
    EXPECT_EQ(pKind->GetCancelQuestion(), nullptr);
    EXPECT_TRUE(log->entries.empty());
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_RUNNING);
}

// Follows one question through its life: opened, asked for again while open, declined, opened
// again, confirmed, and removed by state 0. The abort count and the log must stay at nothing until
// OK, and then grow together by one for each Cancel.
TEST_F(ConfMonTest, TheCancelQuestionAbortsOnlyWhenConfirmedAndThenEveryCancelAbortsAndIsLogged)
{
    auto pKind = NewKind();
    pKind->logText = u"Test operation cancelled by the operator";
    auto pWizard = Running(pKind);

    pWizard->OnButtonEvent(3);
    CCalibConfirmCancel* pQuestion = pKind->GetCancelQuestion();
    ASSERT_NE(pQuestion, nullptr);
    ASSERT_TRUE(pQuestion->IsOpen());
    CCalibConfirmCancelDlg* pDlg = pQuestion->GetDialog();
    ASSERT_NE(pDlg, nullptr);
    EXPECT_TRUE(::IsWindow(pDlg->GetSafeHwnd()));
    EXPECT_EQ(pQuestion->GetCaption().ToUtf8(), CStr(CCalibConfirmCancel::IDS_DEFAULT_CAPTION).ToUtf8());
    EXPECT_EQ(world.nAborted, 0);

    // A second Cancel while the question is open does nothing.
    pWizard->OnButtonEvent(3);
    EXPECT_EQ(pKind->GetCancelQuestion(), pQuestion);
    // The same dialog as before: the second Cancel neither closes it nor opens another over it.
    EXPECT_EQ(pQuestion->GetDialog(), pDlg);
    EXPECT_EQ(world.nAborted, 0);
    EXPECT_TRUE(log->entries.empty());

    // The dialog's Cancel only closes it; the next Cancel asks again.
    pDlg->OnCancel();
    platform::PumpMessages();
    // The question object outlives its dialog, so pQuestion can still be asked here and is used
    // again for the next Cancel.
    EXPECT_FALSE(pQuestion->IsOpen());
    EXPECT_EQ(world.nAborted, 0);
    pWizard->OnButtonEvent(3);
    ASSERT_TRUE(pQuestion->IsOpen());
    // The earlier pointer belonged to the dialog that was closed, so it has to be fetched again.
    pDlg = pQuestion->GetDialog();

    // OK confirms: the wizard aborts and the text is a calibration event.
    pDlg->OnOK();
    platform::PumpMessages();
    EXPECT_EQ(world.nAborted, 1);
    // ASSERT, because entries[0] below must not be read from an empty list.
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].nEvent, INSTLOG_CALIBRATION);
    EXPECT_EQ(log->entries[0].text, "Test operation cancelled by the operator");
    EXPECT_TRUE(log->entries[0].bAudit);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_RUNNING);

    // Every further Cancel before the unit is idle aborts and logs again.
    pWizard->OnButtonEvent(3);
    // The answer is remembered: this Cancel aborts without opening the question again.
    EXPECT_EQ(world.nAborted, 2);
    EXPECT_EQ(log->entries.size(), 2u);

    // State 0 removes the question.
    pWizard->OnOperationEvent(0);
    EXPECT_EQ(pKind->GetCancelQuestion(), nullptr);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
}

// OnExit is called with the question still open and without a state 0 before it. The exit itself
// must take down the question and its window, or a dialog would remain whose wizard has ended.
TEST_F(ConfMonTest, TheExitRemovesAnOpenCancelQuestion)
{
    auto pKind = NewKind();
    pKind->logText = u"Cancelled";
    auto pWizard = Running(pKind);
    pWizard->OnButtonEvent(3);
    ASSERT_NE(pKind->GetCancelQuestion(), nullptr);
    // The window handle is kept because the dialog object cannot be asked once the question is
    // removed.
    HWND hDlg = pKind->GetCancelQuestion()->GetDialog()->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(hDlg));
    pWizard->OnExit();
    EXPECT_EQ(pKind->GetCancelQuestion(), nullptr);
    EXPECT_FALSE(::IsWindow(hDlg));
    // Removing the question is no confirmation, so nothing is logged.
    EXPECT_TRUE(log->entries.empty());
}

// Fixes the stored bytes: one version byte, the phase in four bytes, one byte ahead of the kind's
// data, and the setting in four, together 10. Files written earlier are read by this layout, so a
// change of it needs a new version.
TEST_F(ConfMonTest, ThePartIsPhaseAndTheTypesRecord)
{
    auto pKind = NewKind();
    auto pWizard = NewWizard(pKind);
    // Four different bytes, so that the low byte first order shows in the record as 04 03 02 01.
    pKind->m_nSetting = 0x01020304;
    EXPECT_EQ(pWizard->GetCode(), 1090);
    EXPECT_EQ(pWizard->GetSize(), DWORD(1 + 4 + 5));
    pWizard->OnEntry();
    std::ostringstream os;
    ASSERT_NE(pWizard->Write(os), 0);
    const std::string bytes = os.str();
    ASSERT_EQ(bytes.size(), 10u);
    halden::test::OfferFuzzSeed("confirm", bytes);
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first two.
    EXPECT_EQ(bytes, std::string("\x01\x01\x00\x00\x00\x01\x04\x03\x02\x01", 10));
}

// A failed Read must leave the defaults, phase 0 and setting 7, and nothing of what it had read so
// far. The good record comes first, so phase 2 and setting 9 are there to be cleared.
TEST_F(ConfMonTest, ANewerOrUnreadableRecordGivesPhaseZero)
{
    auto pKind = NewKind();
    auto pWizard = NewWizard(pKind);
    const std::string good("\x01\x02\x00\x00\x00\x01\x09\x00\x00\x00", 10);
    {
        std::istringstream is(good);
        ASSERT_NE(pWizard->Read(is), 0);
        EXPECT_EQ(pWizard->GetPhase(), 2);
        EXPECT_EQ(pKind->m_nSetting, 9);
        halden::test::OfferFuzzSeed("running", good);
    }
    // In order: a newer version of the wizard's part, a cut within the phase, a cut after two of
    // the setting's four bytes, an unknown byte ahead of the kind's data, and an empty stream. The
    // third has a whole phase 2 in it and must still give phase 0.
    for (const std::string& bad :
         {std::string("\x02\x02\x00\x00\x00\x01\x09\x00\x00\x00", 10), good.substr(0, 3), good.substr(0, 8),
          std::string("\x01\x02\x00\x00\x00\x05\x09\x00\x00\x00", 10), std::string()}) {
        std::istringstream is(bad);
        EXPECT_EQ(pWizard->Read(is), 0);
        EXPECT_EQ(pWizard->GetPhase(), 0);
        EXPECT_EQ(pKind->m_nSetting, 7);
    }
}

// Destroying a wizard in phase 2 without its exit stands for the end of the program: the file
// keeps phase 2 and the task stays counted. The next controller reads that phase and has to
// compare it with what the unit is doing now.
TEST_F(ConfMonTest, AClosedProgramInPhaseTwoReopensTheWindowOnlyWhileTheUnitRunsTheScript)
{
    const int nTasks = RunningTasks();
    {
        auto pWizard = Running(NewKind());
        EXPECT_TRUE(pWizard->IsStored());
    }
    // The program ended in phase 2: its task is given back by the restart.
    RestartTaskEnd();
    ASSERT_EQ(RunningTasks(), nTasks);

    world.bRunning = true;
    {
        // The constructor does the resuming: it finds phase 2 in the file and a running script,
        // and opens the window without any command.
        CWizConfMon controller(m_pUnit, config, NewKind(), &manager);
        CWizConfMonWizard* pWizard = controller.GetWizard();
        EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_RUNNING);
        EXPECT_EQ(RunningTasks(), nTasks + 1);
        ASSERT_NE(controller.GetFrame(), nullptr);
        EXPECT_TRUE(::IsWindow(controller.GetFrame()->GetSafeHwnd()));
        EXPECT_FALSE(pWizard->IsResumed());
        // One attach from the first run and one from the resumed wizard, which joins the running
        // script.
        EXPECT_EQ(world.nAttached, 2);
        EXPECT_EQ(pWizard->GetButtonEnabledFlag(0), 0);
        EXPECT_TRUE(controller.IsCommandEnabled());
        platform::PumpMessages();
    }
    // This controller too went away in phase 2, so its task is given back by hand, or the
    // comparison with nTasks below would be one too high.
    RestartTaskEnd();
    platform::PumpMessages();

    // The file still says phase 2, but the script has ended in the meantime, so the wizard must
    // come up idle, without a window or a task.
    world.bRunning = false;
    {
        auto pKind = NewKind();
        pKind->bAvailable = false;
        CWizConfMon controller(m_pUnit, config, pKind, &manager);
        EXPECT_EQ(controller.GetWizard()->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
        EXPECT_EQ(controller.GetFrame(), nullptr);
        EXPECT_EQ(RunningTasks(), nTasks);
        EXPECT_FALSE(controller.IsCommandEnabled());
    }
    // The idle phase was written back: a later start stays closed too.
    world.bRunning = true;
    CWizConfMon controller(m_pUnit, config, NewKind(), &manager);
    EXPECT_EQ(controller.GetFrame(), nullptr);
    EXPECT_EQ(controller.GetWizard()->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
}

// Of the stored phases only running has something at the unit to return to. Confirm (1) and
// finished (3) are pages of a window that is gone, so they come back as idle.
TEST_F(ConfMonTest, AStoredConfirmOrFinishedPhaseIsNotRestored)
{
    for (int phase : {1, 3}) {
        {
            auto pWizard = NewWizard(NewKind());
            std::string record("\x01\x00\x00\x00\x00\x01\x07\x00\x00\x00", 10);
            // Byte 0 is the version, so byte 1 is the low byte of the phase; the three after it
            // stay zero.
            record[1] = static_cast<char>(phase);
            std::istringstream is(record);
            ASSERT_NE(pWizard->Read(is), 0);
            ASSERT_NE(pWizard->SaveToFile(CFileSpec()), 0);
        }
        // With the script running, only the stored phase can be the reason for not resuming.
        world.bRunning = true;
        auto pWizard = NewWizard(NewKind());
        EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
        EXPECT_FALSE(pWizard->IsResumed());
    }
}

// The default is 65 average characters by 22 lines of the heavy dialog font, so it follows the
// font and not a fixed pixel size.
TEST_F(ConfMonTest, AZeroWidthOrHeightGivesTheDefaultOfThatDimension)
{
    auto pKind = NewKind();
    CWizConfMon controller(m_pUnit, config, pKind, &manager);
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int nWidth = 65 * static_cast<int>(tm.tmAveCharWidth);
    const int nHeight = 22 * static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
    EXPECT_GT(nWidth, 0);
    // The qualified call reaches the base class; the overrides of CTestKind would return nWidth
    // and nHeight, which are zero here.
    EXPECT_EQ(pKind->CWizConfMonType::GetFrameWidth(), nWidth);
    EXPECT_EQ(pKind->CWizConfMonType::GetFrameHeight(), nHeight);
    struct SCase {
        int w, h, wantW, wantH;
    };
    // Each dimension falls back by itself: 500 by 0 keeps the width of 500 and takes only the
    // default height.
    for (const SCase& c : {SCase{0, 0, nWidth, nHeight}, SCase{500, 0, 500, nHeight}, SCase{0, 300, nWidth, 300},
                           SCase{420, 260, 420, 260}}) {
        CWizConfMonFrame frame(&controller, controller.GetWizard(), c.w, c.h);
        EXPECT_EQ(frame.GetInitialWidth(), c.wantW);
        EXPECT_EQ(frame.GetInitialHeight(), c.wantH);
    }
}

// Outside the secured mode the command is enabled when the kind is available or the wizard is
// already open. The secured mode also asks for a logged-on user, which takes both a name and a
// state other than 0.
TEST_F(ConfMonTest, TheCommandFollowsTheKindAndInTheSecuredModeTheLoggedOnUser)
{
    auto pKind = NewKind();
    CWizConfMon controller(m_pUnit, config, pKind, &manager);
    EXPECT_TRUE(controller.IsCommandEnabled());
    pKind->bAvailable = false;
    EXPECT_FALSE(controller.IsCommandEnabled());
    // An open wizard keeps the command enabled although the kind has become unavailable, so its
    // window can still be reached.
    controller.GetWizard()->OnEntry();
    EXPECT_TRUE(controller.IsCommandEnabled());

    SetOptionKey(kOptionKeySecuredMode);
    pKind->bAvailable = true;
    SystemLogSetUserName(CStr());
    SystemLogSetUserState(1);
    // The wizard is still open and the kind available, so the missing user name alone disables the
    // command.
    EXPECT_FALSE(controller.IsCommandEnabled());
    SystemLogSetUserName(CStr(u"Ann"));
    EXPECT_TRUE(controller.IsCommandEnabled());
    SystemLogSetUserState(0);
    EXPECT_FALSE(controller.IsCommandEnabled());
    // The user and the option key are global, so they are put back for the tests that follow. The
    // checks above are all EXPECT, so a failed one does not skip this.
    SystemLogSetUserName(CStr());
    ClearOptionKey(kOptionKeySecuredMode);
    controller.GetWizard()->OnExit();
}
