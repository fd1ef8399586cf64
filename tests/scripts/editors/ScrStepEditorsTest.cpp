// The analyzer's step editors, driven headless through the steps' Edit: the
// fields each kind enables, the values OK keeps and Cancel undoes, the
// read-only dialog, the recording steps' channel rules and set checks, and
// a picture of each dialog.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "core/Logger.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WinConst.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "scripts/ScrShowIf.h"
#include "scripts/editors/ScrEditorsTestUtil.h"
#include "scripts/editors/ScrShowIfButton.h"
#include "scripts/editors/ScrStepEditors.h"
#include "support/LogUIDouble.h"
#include "support/TestSupport.h"
#include "ui/ZVEditField.h"

namespace {

using screditorstest::Checked;
using screditorstest::Click;
using screditorstest::Enabled;
using screditorstest::SaveShot;

// Types into an edit field and lets the focus leave it, as the user does
// before choosing the next control: the value is committed.
bool TypeInStep(CDialog& dlg, UINT nID, const char16_t* text)
{
    if (!platform::test::TypeText(&dlg, int(nID), text))
        return false;
    // The static_cast is unchecked, so the dialog must be a CScrStepDlg; the valve editors and
    // plain forms are not served by this helper. The dynamic_cast does check, and turns a missing
    // field or one of another type into false.
    auto* pField = dynamic_cast<CZVEditField*>(static_cast<CScrStepDlg&>(dlg).FindField(nID));
    if (pField == nullptr)
        return false;
    pField->OnKillFocus(nullptr);
    return true;
}

// Runs the real editors under a hidden user: a top window as parent, the analyzer kind with its
// editors installed, and a log double that collects the refusals. Much of this is global, so
// TearDown takes back what SetUp installed.
class ScrStepEditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        // The units are a process-wide singleton. The tests type plain numbers such as 500 and
        // expect the same numbers in the step, which holds only for the default units. TearDown
        // resets them once more for the tests that follow.
        CBaseUnits::Instance().ResetToDefaults();
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, u"Script steps", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 500),
                         nullptr, 0);
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
        InstallScrStepEditors();
        // Refusals become entries in m_pLog->posts, so a test can count them and no message box
        // waits for a user.
        ASSERT_TRUE(AttachLogUIDouble(m_pLog, "scrsteps.LOG"));
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The global logger is detached first, so that nothing done during the rest of the
        // clean-up is posted to this test's record.
        GetLogger()->Detach();
        ClearScrStepEditors();
        ReleaseStepPrototypes();
        m_pTop->DestroyWindow();
        // The window came from new in SetUp, and DestroyWindow ends only the window, so the object
        // is deleted by hand, after the window is gone.
        delete m_pTop;
        platform::PumpMessages();
        platform::test::ClearShownMessageBoxes();
        CBaseUnits::Instance().ResetToDefaults();
    }
    // Edits the step with the dialog answered by `answer`.
    bool Edit(CScrAnlStep& step, const std::function<void(CDialog&)>& answer, bool bEditable = true,
              CScrRecordDataRegistry* pRegistry = nullptr, bool bNewStep = false)
    {
        // The answer must be registered before the call below, because Edit is modal and returns
        // only after the dialog has closed. The answer therefore has to end with OK or Cancel
        // itself.
        platform::test::OnNextModalDialog(answer);
        return step.Edit(m_pTop, bEditable, pRegistry, bNewStep);
    }

    CWnd* m_pTop = nullptr;
    // Shared with the log double, which answers its questions with No. The record starts anew with
    // each test's fixture object, yet tests still compare the number of posts before and after an
    // edit.
    std::shared_ptr<SLogUIRecord> m_pLog = AnsweringLogRecord(LOG_ANSWER_NO);
};

TEST_F(ScrStepEditorsTest, WaitEnablesTheKindsFieldsAndRefusesTooLongWaits)
{
    CScrAnlWaitStep step;
    // A new step waits in minutes, so at first only that field is open. Choosing another kind
    // moves the enabled fields with it, and the answer checks both states.
    const bool bOK = Edit(step, [](CDialog& dlg) {
        EXPECT_TRUE(Enabled(dlg, IDC_SCR_WAIT_MINUTES));
        EXPECT_FALSE(Enabled(dlg, IDC_SCR_WAIT_SECONDS));
        EXPECT_FALSE(Enabled(dlg, IDC_SCR_WAIT_SLOPE));
        EXPECT_FALSE(Enabled(dlg, IDC_SCR_WAIT_TRANSDUCER));
        // The kind buttons have consecutive ids in the order of the KIND_ values, so base plus
        // kind gives the button. A new kind has to keep this order.
        ASSERT_TRUE(Click(dlg, UINT(IDC_SCR_WAIT_KIND) + CScrAnlWaitStep::KIND_SLOPE_TIME));
        EXPECT_FALSE(Enabled(dlg, IDC_SCR_WAIT_MINUTES));
        EXPECT_TRUE(Enabled(dlg, IDC_SCR_WAIT_SLOPE_TIME));
        EXPECT_TRUE(Enabled(dlg, IDC_SCR_WAIT_SLOPE));
        EXPECT_TRUE(Enabled(dlg, IDC_SCR_WAIT_TRANSDUCER + 1));
        EXPECT_FALSE(Enabled(dlg, IDC_SCR_WAIT_PRESSURE_TIME));
        // More minutes than the analyzer's milliseconds hold: an error.
        ASSERT_TRUE(TypeInStep(dlg, IDC_SCR_WAIT_SLOPE_TIME, u"40000"));
        ASSERT_TRUE(TypeInStep(dlg, IDC_SCR_WAIT_SLOPE, u"0.5"));
        EXPECT_FALSE(Enabled(dlg, IDOK));
        ASSERT_TRUE(TypeInStep(dlg, IDC_SCR_WAIT_SLOPE_TIME, u"2"));
        ASSERT_TRUE(Click(dlg, IDC_SCR_WAIT_TRANSDUCER + 1));
        EXPECT_TRUE(Enabled(dlg, IDOK));
        SaveShot(&dlg, "ScrWaitStep14076.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK);
    EXPECT_EQ(step.m_nKind, CScrAnlWaitStep::KIND_SLOPE_TIME);
    EXPECT_EQ(step.m_SlopeTime.GetValue(), 2.0);
    EXPECT_EQ(step.m_Slope.GetValue(), 0.5);
    EXPECT_EQ(step.m_nTransducer, 1);
    // No snapshot may stay on the step after the dialog, whether it ended with OK or Cancel; a
    // leftover could bring old values back in a later edit.
    EXPECT_FALSE(step.HasSnapshots());
}

TEST_F(ScrStepEditorsTest, CancelRestoresAndReadOnlyDisablesEveryField)
{
    CScrAnlWaitStep step;
    // Makes several changes before Cancel: another kind, a committed value of 5 seconds, then a
    // third kind. Cancel has to go back to the state before the dialog opened, not just undo the
    // last change, so the kind is minutes and the seconds are 1 again.
    const bool bOK = Edit(step, [](CDialog& dlg) {
        ASSERT_TRUE(Click(dlg, UINT(IDC_SCR_WAIT_KIND) + CScrAnlWaitStep::KIND_SECONDS));
        ASSERT_TRUE(TypeInStep(dlg, IDC_SCR_WAIT_SECONDS, u"5"));
        ASSERT_TRUE(Click(dlg, UINT(IDC_SCR_WAIT_KIND) + CScrAnlWaitStep::KIND_OPERATOR));
        EXPECT_TRUE(Click(dlg, IDCANCEL));
    });
    EXPECT_FALSE(bOK);
    EXPECT_EQ(step.m_nKind, CScrAnlWaitStep::KIND_MINUTES);
    EXPECT_EQ(step.m_Seconds.GetValue(), 1.0);
    EXPECT_FALSE(step.HasSnapshots());

    CScrAnlCommentStep comment;
    const bool bOK2 = Edit(
        comment,
        [](CDialog& dlg) {
            EXPECT_FALSE(Enabled(dlg, IDC_SCR_COMMENT_TEXT));
            EXPECT_TRUE(Click(dlg, IDCANCEL));
        },
        false);
    EXPECT_FALSE(bOK2);
    const bool bOK3 = Edit(
        step,
        [](CDialog& dlg) {
            // Checks the first and the seventh kind button and the minutes field. The step is back
            // to waiting in minutes, so this field would be enabled in an editable dialog; only
            // read-only mode can have turned it off.
            for (UINT nID : {UINT(IDC_SCR_WAIT_KIND), UINT(IDC_SCR_WAIT_KIND + 6), UINT(IDC_SCR_WAIT_MINUTES)})
                EXPECT_FALSE(Enabled(dlg, nID)) << nID;
            EXPECT_TRUE(Click(dlg, IDCANCEL));
        },
        false);
    EXPECT_FALSE(bOK3);
}

TEST_F(ScrStepEditorsTest, CommentRepeatServoAndElevator)
{
    CScrAnlCommentStep comment;
    const bool bOK = Edit(comment, [](CDialog& dlg) {
        ASSERT_TRUE(TypeInStep(dlg, IDC_SCR_COMMENT_TEXT, u"Fill the dewar"));
        SaveShot(&dlg, "ScrCommentStep14066.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK);
    EXPECT_EQ(comment.m_Text.ToUtf8(), "Fill the dewar");

    CScrAnlRepeatStart repeat;
    const bool bOK2 = Edit(repeat, [](CDialog& dlg) {
        ASSERT_TRUE(TypeInStep(dlg, IDC_SCR_REPEAT_COUNT, u"0"));
        // The result of the click is left unchecked on purpose, as OK must not accept a count of
        // 0. That the dialog is still open shows in the next lines, which find OK disabled and can
        // still click Cancel.
        Click(dlg, IDOK);
        EXPECT_FALSE(Enabled(dlg, IDOK));
        EXPECT_TRUE(Click(dlg, IDCANCEL));
    });
    EXPECT_FALSE(bOK2);
    EXPECT_EQ(repeat.m_Count.GetValue(), 1);
    const bool bOK3 = Edit(repeat, [](CDialog& dlg) {
        ASSERT_TRUE(TypeInStep(dlg, IDC_SCR_REPEAT_COUNT, u"12"));
        SaveShot(&dlg, "ScrRepeatStart14069.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK3);
    EXPECT_EQ(repeat.m_Count.GetValue(), 12);

    CScrAnlSetServoStep servo;
    const bool bOK4 = Edit(servo, [](CDialog& dlg) {
        EXPECT_TRUE(Enabled(dlg, IDC_SCR_SERVO_TARGET));
        EXPECT_TRUE(Enabled(dlg, IDC_SCR_SERVO_EVACUATE));
        ASSERT_TRUE(Click(dlg, IDC_SCR_SERVO_EVACUATE));
        ASSERT_TRUE(TypeInStep(dlg, IDC_SCR_SERVO_TARGET, u"500"));
        SaveShot(&dlg, "ScrSetServo14070.png");
        // Closing the servo disables the target and the dose fields but does not clear what was
        // entered. After OK the step therefore still holds mode 1 and target 500 beside an open
        // state of 0.
        ASSERT_TRUE(Click(dlg, IDC_SCR_SERVO_CLOSED));
        EXPECT_FALSE(Enabled(dlg, IDC_SCR_SERVO_TARGET));
        EXPECT_FALSE(Enabled(dlg, IDC_SCR_SERVO_DOSE));
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK4);
    EXPECT_EQ(servo.m_nOpen, 0);
    EXPECT_EQ(servo.m_nMode, 1);
    EXPECT_EQ(servo.m_Target.GetValue(), 500.0);

    // A stored "other" value shows as the last button.
    CScrAnlMoveElevatorStep elevator;
    // 7 matches none of the buttons, so the editor falls back to Stop for display. Clicking Lower
    // then replaces the 7 with 0.
    elevator.m_nAction = 7;
    const bool bOK5 = Edit(elevator, [](CDialog& dlg) {
        EXPECT_TRUE(Checked(dlg, IDC_SCR_ELEVATOR_STOP));
        ASSERT_TRUE(Click(dlg, IDC_SCR_ELEVATOR_LOWER));
        // This is a toggle that starts switched on, so one click turns waiting off and the step
        // stores 0.
        ASSERT_TRUE(Click(dlg, IDC_SCR_ELEVATOR_WAIT));
        SaveShot(&dlg, "ScrMoveElevator14071.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK5);
    EXPECT_EQ(elevator.m_nAction, 0);
    EXPECT_EQ(elevator.m_nWaitUntilDone, 0);
}

TEST_F(ScrStepEditorsTest, DoIfConditionsAlsoForReportItems)
{
    CScrAnlDoIfStartHx doIf;
    const bool bOK = Edit(doIf, [](CDialog& dlg) {
        // The condition buttons are closed until 100 is clicked, which makes the step conditional.
        // After that, 102 asks for the first condition to fail, and 101, used further down, for it
        // to hold.
        EXPECT_FALSE(Enabled(dlg, 101));
        ASSERT_TRUE(Click(dlg, 100));
        EXPECT_TRUE(Enabled(dlg, 102));
        ASSERT_TRUE(Click(dlg, 102));
        SaveShot(&dlg, "ScrDoIfStart14075.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK);
    EXPECT_FALSE(doIf.GetConditions().IsAlways());
    EXPECT_EQ(doIf.GetConditions().GetState(0), CScrShowIfData::STATE_FAILS);

    // A report item's conditions in the kind's do-if editor; the prototype
    // keeps its own.
    CScrShowIfBase item(CScrInstrumentKind::KIND_ANALYZER, 0);
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        ASSERT_TRUE(Click(dlg, 100));
        ASSERT_TRUE(Click(dlg, 101));
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(item.EditConditions(m_pTop));
    EXPECT_FALSE(item.GetConditions().IsAlways());
    EXPECT_EQ(item.GetConditions().GetState(0), CScrShowIfData::STATE_HOLDS);
    // The report item borrows the do-if editor of the kind's prototype. The prototype is shared by
    // later edits and clones, so the item's choice must not be left in it: its conditions still
    // say always.
    CScrShowIfBase* pPrototype = GetScriptInstrumentKind(0).FindDoIfPrototype()->GetShowIfConditions();
    EXPECT_TRUE(pPrototype->GetConditions().IsAlways());
}

TEST_F(ScrStepEditorsTest, RecordStartNeedsAChannelAndItsOwnName)
{
    CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_ANALYZER);
    CScrAnlRecordStart first;
    // Refusals are measured as a difference, since only the posts of this edit matter.
    std::size_t nPostedBefore = m_pLog->posts.size();
    const bool bOK = Edit(
        first,
        [](CDialog& dlg) {
            // Nothing chosen: refused (13324), the dialog stays.
            Click(dlg, IDOK);
            ASSERT_TRUE(Click(dlg, IDC_SCR_FIRST_CHANNEL + 0));
            // Channels 9 and 10 exclude each other.
            ASSERT_TRUE(Click(dlg, IDC_SCR_FIRST_CHANNEL + 9));
            ASSERT_TRUE(Click(dlg, IDC_SCR_FIRST_CHANNEL + 10));
            EXPECT_FALSE(Checked(dlg, IDC_SCR_FIRST_CHANNEL + 9));
            EXPECT_TRUE(Checked(dlg, IDC_SCR_FIRST_CHANNEL + 10));
            // Clicks 9 again to show that the exclusion works in both directions. What remains for
            // OK is channels 0 and 9.
            ASSERT_TRUE(Click(dlg, IDC_SCR_FIRST_CHANNEL + 9));
            EXPECT_FALSE(Checked(dlg, IDC_SCR_FIRST_CHANNEL + 10));
            ASSERT_TRUE(TypeInStep(dlg, IDC_SCR_INTERVAL, u"1.5"));
            SaveShot(&dlg, "ScrRecordStart14067.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        true, &registry, true);
    EXPECT_TRUE(bOK);
    EXPECT_EQ(m_pLog->posts.size(), nPostedBefore + 1);
    // No name was typed, so the set keeps the default name. The second step below starts with the
    // same default, which is what causes its clash.
    EXPECT_EQ(first.GetRecordSetName().ToUtf8(), "Continuous");
    EXPECT_TRUE(first.GetRecordData().IsSelected(0));
    EXPECT_TRUE(first.GetRecordData().IsSelected(9));
    EXPECT_FALSE(first.GetRecordData().IsSelected(10));
    EXPECT_EQ(first.m_Interval.GetValue(), 1.5);
    ASSERT_EQ(registry.GetCount(), 1);
    // One reference for one step. The registry keeps a set as long as steps refer to it, so a
    // wrong count would drop a set too early or keep it forever.
    EXPECT_EQ(registry.GetAt(0)->GetRefCount(), 1);

    // The same name for other channels is refused (13325); another name
    // makes a set of its own.
    CScrAnlRecordStart second;
    nPostedBefore = m_pLog->posts.size();
    const bool bOK2 = Edit(
        second,
        [](CDialog& dlg) {
            ASSERT_TRUE(Click(dlg, IDC_SCR_FIRST_CHANNEL + 1));
            // Refused: "Continuous" already stands for channels 0 and 9, and this step has chosen
            // channel 1. One name may not describe two different selections.
            Click(dlg, IDOK);
            ASSERT_TRUE(TypeInStep(dlg, IDC_SCR_SET_NAME, u"Pressures"));
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        true, &registry, true);
    EXPECT_TRUE(bOK2);
    EXPECT_EQ(m_pLog->posts.size(), nPostedBefore + 1);
    EXPECT_EQ(second.GetRecordSetName().ToUtf8(), "Pressures");
    EXPECT_EQ(registry.GetCount(), 2);

    // Editing an existing step and cancelling keeps its set registered.
    const bool bOK3 = Edit(
        first, [](CDialog& dlg) { EXPECT_TRUE(Click(dlg, IDCANCEL)); }, true, &registry, false);
    EXPECT_FALSE(bOK3);
    EXPECT_EQ(registry.GetCount(), 2);
    // Still 1 after the cancelled edit: the step's reference was neither given back nor counted a
    // second time.
    EXPECT_EQ(registry.FindRecordData(CStr(u"Continuous"))->GetRefCount(), 1);
    // Each step returns its own reference, and with the last one the set leaves the registry. This
    // has to happen while the local registry still exists.
    first.ReleaseRecordSet(&registry);
    second.ReleaseRecordSet(&registry);
    EXPECT_EQ(registry.GetCount(), 0);
}

TEST_F(ScrStepEditorsTest, StoreRecordingPromptsFollowTheirChannels)
{
    CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_ANALYZER);
    CScrAnlStoreRecording step;
    const bool bOK = Edit(
        step,
        [](CDialog& dlg) {
            EXPECT_FALSE(Enabled(dlg, IDC_SCR_PROMPT11));
            EXPECT_FALSE(Enabled(dlg, IDC_SCR_PROMPT12));
            // Choosing channel 11 opens the prompt field that belongs to it. The text typed there
            // is later read back by channel id, not by position.
            ASSERT_TRUE(Click(dlg, IDC_SCR_FIRST_CHANNEL + 11));
            EXPECT_TRUE(Enabled(dlg, IDC_SCR_PROMPT11));
            ASSERT_TRUE(TypeInStep(dlg, IDC_SCR_PROMPT11, u"Sample mass"));
            SaveShot(&dlg, "ScrStoreRecording14068.png");
            EXPECT_TRUE(Click(dlg, IDOK));
        },
        true, &registry, true);
    EXPECT_TRUE(bOK);
    EXPECT_EQ(step.GetValuePrompt(11).ToUtf8(), "Sample mass");
    ASSERT_EQ(registry.GetCount(), 1);
    // The argument is a position among the recorded channels and the result is the channel's id:
    // the only chosen channel sits at position 0 and has id 11.
    EXPECT_EQ(registry.GetAt(0)->GetRecordedChannelId(0), 11);
    step.ReleaseRecordSet(&registry);
}

TEST_F(ScrStepEditorsTest, ShowIfButtonEditsTheItemsConditions)
{
    CScrShowIfBase item(CScrInstrumentKind::KIND_ANALYZER, 0);
    CMessageFormDlg dlg(m_pTop, 39512);
    dlg.AddField(new CScrShowIfButton(&item, &dlg));
    ASSERT_TRUE(dlg.CreateModeless(m_pTop));
    platform::PumpMessages();
    EXPECT_TRUE(Enabled(dlg, CScrShowIfButton::kControlId));
    SaveShot(&dlg, "ScrShowIfButton2308.png");
    // Registered before the click, because the click opens the condition dialog and does not
    // return until that dialog is closed.
    platform::test::OnNextModalDialog([](CDialog& doIf) {
        ASSERT_TRUE(Click(doIf, 100));
        ASSERT_TRUE(Click(doIf, 102));
        EXPECT_TRUE(Click(doIf, IDOK));
    });
    ASSERT_TRUE(Click(dlg, CScrShowIfButton::kControlId));
    EXPECT_FALSE(item.GetConditions().IsAlways());
    EXPECT_EQ(item.GetConditions().GetState(0), CScrShowIfData::STATE_FAILS);
    // A modeless dialog does not close by itself. It is destroyed while its parent window and the
    // item its button points to still exist.
    dlg.DestroyWindow();
    platform::PumpMessages();

    // A kind without conditions: the button stays disabled.
    CScrShowIfBase degasItem(CScrInstrumentKind::KIND_DEGAS, 0);
    ASSERT_FALSE(degasItem.HasConditions());
    CMessageFormDlg other(m_pTop, 39512);
    other.AddField(new CScrShowIfButton(&degasItem, &other));
    ASSERT_TRUE(other.CreateModeless(m_pTop));
    platform::PumpMessages();
    EXPECT_FALSE(Enabled(other, CScrShowIfButton::kControlId));
    other.DestroyWindow();
    platform::PumpMessages();
}

TEST_F(ScrStepEditorsTest, EveryEditorCancelsToTheStoredStepAndShowsReadOnly)
{
    // One row per step type with a control whose use would change the stored step. The same
    // control serves both halves of the loop: it is used and then cancelled, and afterwards it
    // must be disabled in the read-only dialog. A new step type with an editor needs a row here.
    struct SCase {
        WORD nType;
        UINT nControl;
        const char16_t* typed;   // typed into the control; null: clicked
    };
    const SCase cases[] = {
        {CScrAnlStep::TYPE_COMMENT, IDC_SCR_COMMENT_TEXT, u"Changed"},
        {CScrAnlStep::TYPE_RECORD_START, IDC_SCR_FIRST_CHANNEL, nullptr},
        {CScrAnlStep::TYPE_STORE_RECORDING, IDC_SCR_FIRST_CHANNEL + 3, nullptr},
        {CScrAnlStep::TYPE_REPEAT_START, IDC_SCR_REPEAT_COUNT, u"5"},
        {CScrAnlStep::TYPE_SET_SERVO, IDC_SCR_SERVO_CLOSED, nullptr},
        {CScrAnlStep::TYPE_MOVE_ELEVATOR, IDC_SCR_ELEVATOR_LOWER, nullptr},
        {CScrAnlStep::TYPE_WAIT, IDC_SCR_WAIT_KIND + 1, nullptr},
        {CScrAnlStep::TYPE_DO_IF_START, 100, nullptr},
    };
    CScrInstrumentKind& kind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nType);
        // Works on a clone, because the prototype is shared and an edit that failed to cancel
        // would spoil it for later tests.
        std::unique_ptr<CScrAnlStep> pStep(kind.GetStepPrototype(c.nType)->Clone());
        ASSERT_NE(pStep, nullptr);
        EXPECT_TRUE(pStep->CanEdit());
        std::ostringstream before;
        // The written form stands for the whole stored step, so comparing it before and after
        // finds a change in any written field without naming the fields. Write returns 0 on
        // failure, and two empty texts would compare equal, hence the check.
        ASSERT_NE(pStep->Write(before), 0);
        CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_ANALYZER);
        const bool bOK = Edit(
            *pStep,
            [&](CDialog& dlg) {
                if (c.typed != nullptr) {
                    EXPECT_TRUE(TypeInStep(dlg, c.nControl, c.typed));
                }
                else
                    EXPECT_TRUE(Click(dlg, c.nControl));
                EXPECT_TRUE(Click(dlg, IDCANCEL));
            },
            true, &registry, false);
        EXPECT_FALSE(bOK);
        std::ostringstream after;
        ASSERT_NE(pStep->Write(after), 0);
        EXPECT_EQ(after.str(), before.str());
        EXPECT_FALSE(pStep->HasSnapshots());
        // The recording rows click a channel before cancelling, and that must not leave a record
        // set behind in the registry.
        EXPECT_EQ(registry.GetCount(), 0);

        const bool bOK2 = Edit(
            *pStep,
            [&](CDialog& dlg) {
                EXPECT_FALSE(Enabled(dlg, c.nControl));
                EXPECT_TRUE(Click(dlg, IDCANCEL));
            },
            false, &registry, false);
        EXPECT_FALSE(bOK2);
    }
}

} // namespace
