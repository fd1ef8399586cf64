// The volume calibration window: opened by its unit command under the menu
// rule, its four pages and the cancel question in pictures, the results
// page's averages following its repeat count, and the window of a
// measurement that was running at the end reopened at the next start.
#include <gtest/gtest.h>

#include "CalTestSupport.h"
#include "calibration/editors/CalCommands.h"
#include "calibration/editors/CalVolume.h"
#include "core/Format.h"
#include "platform/ui/Menu.h"
#include "ui/statemachine/WindowTestSupport.h"
#include "instrument/confmon/WizConfMon.h"
#include "instrument/confmon/WizConfMonDlg.h"

using namespace caltest;

namespace {

// Joins the instrument window fixture with the calibration unit. The menu, main window and
// pictures come from the first base, while the configuration, script channel and recorders come
// from the second.
class CalVolumeWindowTest : public statetest::InstrumentWindowTest, public CCalUnitWorld {
protected:
    void SetUp() override
    {
        // The window base is set up first and torn down last, so the unit world begins and ends
        // while the windows' surroundings still stand.
        statetest::InstrumentWindowTest::SetUp();
        Begin();
        SCalBlock block = SCalBlock::Defaults();
        block.SetFloat(SCalBlock::W_REFERENCE_VOLUME, 48.5f);
        // The block can be set only after Begin, which makes the info object.
        info->GetRecord().SetBlock(block);
        // A nitrogen inlet is a condition for starting a measurement. Without it the second press
        // of button 0 would leave the wizard on the conditions page.
        config->SetFirstGasName(CStr(u"N2"));
        // The krypton mean is worked out only with this transducer; without it the results page
        // could not show 7.0405.
        config->Set10mmHgTransducer(true);
    }
    void TearDown() override
    {
        End();
        statetest::InstrumentWindowTest::TearDown();
    }
    std::unique_ptr<CCalVolume> NewController()
    {
        return std::make_unique<CCalVolume>(m_pUnit, config, &manual, log, &script, &manager);
    }
    // Reads a control of the page now shown. Without a state window it gives an empty text, so a
    // comparison fails instead of crashing, but m_pWizard itself must already be set.
    std::string Item(UINT nId) const
    {
        CZVFrameInterface* pView = m_pWizard->GetStateWindow();
        return pView != nullptr ? CStr(pView->GetViewWindow()->GetDlgItemText(static_cast<int>(nId))).ToUtf8()
                                : std::string();
    }
    // Hands the wizard a data reply built by hand: a 12-byte header with the values per row at
    // offset 2 and the row count at offset 8, then the rows. Each row is 4 bytes left zero and two
    // floats, so five rows make 12 + 5 * 12 = 72 bytes.
    void Rows(const std::vector<std::pair<float, float>>& rows)
    {
        constexpr WORD nValues = 2;
        std::vector<BYTE> bytes(12 + rows.size() * (4 + 4 * nValues), 0);
        NWire::PutU16(bytes.data() + 2, nValues);
        NWire::PutU16(bytes.data() + 8, static_cast<WORD>(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // The stride 12 is 4 + 4 * nValues for two values. A change of nValues must change it
            // here and in the next line too.
            NWire::PutFloat(bytes.data() + 12 + r * 12 + 4, rows[r].first);
            NWire::PutFloat(bytes.data() + 12 + r * 12 + 8, rows[r].second);
        }
        m_pWizard->OnDataReply(bytes.data(), static_cast<DWORD>(bytes.size()));
    }

    // Borrowed from the controller, which owns the wizard. Each test sets it before using Item or
    // Rows, and sets it again when it makes a second controller.
    CCalVolumeWizard* m_pWizard = nullptr;
};

TEST_F(CalVolumeWindowTest, PicturesOfEveryPageAndTheCancelQuestion)
{
    auto pController = NewController();
    m_pWizard = pController->GetWizard();
    EXPECT_TRUE(pController->IsCommandEnabled());
    Command(pController->GetCommandId());
    platform::PumpMessages();
    CInstrumentSystemFrame* pFrame = pController->GetFrame();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_TYPE);
    EXPECT_EQ(m_pWizard->GetButtonText(0).ToUtf8(), CStr(CCalVolumeWizard::IDS_CLOSE).ToUtf8());
    statetest::SavePicture(pFrame, "calvolume_type.png");

    // Writing the action straight into the values bypasses the page's controls, so the caption has
    // to be refreshed by hand before it turns from Close to Next.
    m_pWizard->Values().nAction = SCalVolumeValues::MEASURE;
    m_pWizard->UpdateButtonCaption();
    EXPECT_EQ(m_pWizard->GetButtonText(0).ToUtf8(), CStr(CCalVolumeWizard::IDS_NEXT).ToUtf8());
    m_pWizard->OnButtonEvent(0);
    platform::PumpMessages();
    ASSERT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_CONDITIONS);
    EXPECT_EQ(m_pWizard->GetButtonText(0).ToUtf8(), CStr(CCalVolumeWizard::IDS_START).ToUtf8());
    statetest::SavePicture(pFrame, "calvolume_conditions.png");

    m_pWizard->Values().repeats = UCalRepeatCount(5);
    m_pWizard->OnButtonEvent(0);
    platform::PumpMessages();
    ASSERT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_RUNNING);
    // Two of five repeats are recorded, so the progress names the third as under way while the
    // average covers the two that are complete.
    Rows({{18.1234f, 7.0411f}, {18.1301f, 7.0399f}});
    EXPECT_EQ(Item(CCalVolumeWizard::IDC_PROGRESS), CStr(MakeFormatFromId(CCalVolumeWizard::IDS_PROGRESS) % 3 % 5).ToUtf8());
    EXPECT_EQ(Item(CCalVolumeWizard::IDC_AVERAGE_OF), "Average (of 2)");
    EXPECT_EQ(Item(CCalVolumeWizard::IDC_LAST), "18.1301");
    EXPECT_EQ(Item(CCalVolumeWizard::IDC_LAST_KR), "7.0399");
    statetest::SavePicture(pFrame, "calvolume_running.png");

    // While the script runs, button 3 only opens the question.
    m_pWizard->OnButtonEvent(3);
    platform::PumpMessages();
    ASSERT_NE(m_pWizard->GetCancelGuard(), nullptr);
    ASSERT_NE(m_pWizard->GetCancelGuard()->GetDialog(), nullptr);
    statetest::SavePicture(m_pWizard->GetCancelGuard()->GetDialog(), "calvolume_cancel_question.png");
    // Declining the question leaves the measurement running, which is why the rows below are still
    // taken.
    m_pWizard->GetCancelGuard()->OnDialogCancel();

    // A reply carries the rows from the first repeat on, not just the new ones, so the two rows
    // sent before are repeated here.
    Rows({{18.1234f, 7.0411f}, {18.1301f, 7.0399f}, {18.1189f, 7.0425f}, {18.1420f, 7.0388f}, {18.1275f, 7.0402f}});
    m_pWizard->OnScriptState(3);
    // State 0 is the end of the script. It must come after the rows, because an end without any
    // rows closes the wizard instead of showing results.
    m_pWizard->OnScriptState(0);
    platform::PumpMessages();
    ASSERT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_RESULTS);
    // The average covers the last five, then the last three repeats.
    EXPECT_EQ(Item(CCalVolumeWizard::IDC_RESULT_LAST), "18.1275");
    EXPECT_TRUE(platform::test::TypeText(m_pWizard->GetStateWindow()->GetViewWindow(),
                                         CCalVolumeWizard::IDC_AVERAGE_COUNT, u"3"));
    platform::PumpMessages();
    EXPECT_EQ(m_pWizard->Values().averaged.GetValue(), 3);
    // The last three volumes are 18.1189, 18.1420 and 18.1275. Their sum 54.3884 divided by 3
    // gives 18.1295, and the root of their mean squared distance from it gives 0.0095. The krypton
    // values 7.0425, 7.0388 and 7.0402 average 7.0405.
    EXPECT_EQ(Item(CCalVolumeWizard::IDC_RESULT_MEAN), "18.1295");
    EXPECT_EQ(Item(CCalVolumeWizard::IDC_DEVIATION), "0.0095");
    EXPECT_EQ(Item(CCalVolumeWizard::IDC_RESULT_MEAN_KR), "7.0405");
    statetest::SavePicture(pFrame, "calvolume_results.png");

    m_pWizard->OnButtonEvent(3);
    platform::PumpMessages();
    EXPECT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_IDLE);
    EXPECT_EQ(pController->GetFrame(), nullptr);
    EXPECT_FALSE(config->IsBusy());
}

TEST_F(CalVolumeWindowTest, TheCommandFollowsTheServiceModeAndTheUnitsBusyMark)
{
    auto pController = NewController();
    m_pWizard = pController->GetWizard();
    // The mark is set from outside while the wizard is idle, so the command must be refused both
    // in the menu rule and when it is posted directly.
    config->SetBusy();   // another window holds the unit
    EXPECT_FALSE(pController->IsCommandEnabled());
    Command(pController->GetCommandId());
    platform::PumpMessages();
    EXPECT_EQ(pController->GetFrame(), nullptr);
    EXPECT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_IDLE);
    config->ClearBusy();

    Command(pController->GetCommandId());
    platform::PumpMessages();
    ASSERT_NE(pController->GetFrame(), nullptr);
    EXPECT_TRUE(config->IsBusy());
    EXPECT_TRUE(pController->IsCommandEnabled());   // this wizard holds the unit
    m_pWizard->OnButtonEvent(3);
    platform::PumpMessages();

    // The setting is changed between two CDefaults objects, in the order Begin uses: first the
    // setting, then the object.
    defaults.reset();
    SetServiceModeSetting(false);
    defaults = std::make_unique<CDefaults>();
    EXPECT_FALSE(pController->IsCommandEnabled());
}

TEST_F(CalVolumeWindowTest, AMeasurementRunningAtTheEndReopensItsWindowAndTheResultsFollow)
{
    {
        auto pController = NewController();
        m_pWizard = pController->GetWizard();
        Command(pController->GetCommandId());
        platform::PumpMessages();
        m_pWizard->Values().nAction = SCalVolumeValues::MEASURE;
        m_pWizard->OnButtonEvent(0);
        m_pWizard->OnButtonEvent(0);
        ASSERT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_RUNNING);
        // The program ends: the controller goes with the window open.
        pController.reset();
        platform::PumpMessages();
    }
    // The configuration object lives on through this simulated restart, so the busy mark left by
    // the first wizard is cleared by hand.
    config->ClearBusy();
    std::vector<BYTE> status(CScrCommTransport::kStatusSize, 0);
    status[4] = 1;
    // The analyzer's status message makes the channel ready. It must arrive before the next
    // controller is made, because a wizard made while the channel is not ready drops the saved
    // measurement.
    ASSERT_TRUE(farScript.QueueMessage(11, status.data(), static_cast<DWORD>(status.size())));
    Settle();
    auto pController = NewController();
    m_pWizard = pController->GetWizard();
    // The window opens through posted messages, so the frame is there only after pumping.
    platform::PumpMessages();
    EXPECT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_RUNNING);
    ASSERT_NE(pController->GetFrame(), nullptr);
    EXPECT_TRUE(config->IsBusy());
    Rows({{18.5f, 7.25f}});
    EXPECT_EQ(Item(CCalVolumeWizard::IDC_LAST), "18.5000");
    m_pWizard->OnScriptState(0);
    platform::PumpMessages();
    EXPECT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_RESULTS);
    m_pWizard->OnButtonEvent(3);
    platform::PumpMessages();
}

TEST_F(CalVolumeWindowTest, WhileTheWizardHoldsTheUnitTheOtherCalibrationItemsAreGreyedAndDoNothing)
{
    auto pController = NewController();
    m_pWizard = pController->GetWizard();
    CCalReset reset(config, &manual, log);
    CCalTemp temp(config, &manual, log);
    for (UINT nId : {pController->GetCommandId(), reset.GetCommandId(), temp.GetCommandId()})
        m_Menu.AppendMenu(MF_STRING, nId, u"Calibration");
    auto grayed = [this](UINT nId) { return (m_Menu.GetMenuState(nId, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    // The menu's set-up goes to every handler (id 0).
    auto setup = [this] { m_MenuServer.Raise(m_pMain, EVT_MENU_SETUP, 0); };
    // This first set-up is the baseline. Both items are enabled while the wizard is idle, so the
    // greying seen later comes from the wizard holding the unit.
    setup();
    EXPECT_FALSE(grayed(reset.GetCommandId()));
    EXPECT_FALSE(grayed(temp.GetCommandId()));

    Command(pController->GetCommandId());
    platform::PumpMessages();
    ASSERT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_TYPE);
    setup();
    // The wizard's own item stays enabled although the unit is busy, since the wizard itself is
    // the holder.
    EXPECT_FALSE(grayed(pController->GetCommandId()));
    EXPECT_TRUE(grayed(reset.GetCommandId()));
    EXPECT_TRUE(grayed(temp.GetCommandId()));
    // Posted anyway (a button, an accelerator): nothing is asked or sent.
    Command(reset.GetCommandId());
    Command(temp.GetCommandId());
    EXPECT_TRUE(pLog->posts.empty());
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_TYPE);
    m_pWizard->OnButtonEvent(3);
    platform::PumpMessages();
}

TEST_F(CalVolumeWindowTest, RowsArrivingAfterTheWindowWentTouchNoPage)
{
    auto pController = NewController();
    m_pWizard = pController->GetWizard();
    Command(pController->GetCommandId());
    platform::PumpMessages();
    m_pWizard->Values().nAction = SCalVolumeValues::MEASURE;
    m_pWizard->OnButtonEvent(0);
    m_pWizard->OnButtonEvent(0);
    ASSERT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_RUNNING);
    // Closing the frame takes the window away but leaves the controller and its wizard in the
    // running phase.
    pController->CloseFrame();
    platform::PumpMessages();
    // With no page to update, the rows must still reach the wizard's values, so that the end of
    // the script finds one completed repeat and goes on to the results.
    Rows({{18.5f, 7.25f}});
    EXPECT_EQ(m_pWizard->Values().nCompleted, 1);
    m_pWizard->OnScriptState(0);
    EXPECT_EQ(m_pWizard->GetPhase(), SCalVolumeValues::PHASE_RESULTS);
    m_pWizard->OnButtonEvent(3);
    platform::PumpMessages();
    EXPECT_FALSE(config->IsBusy());
}

} // namespace
