// The port-volume, servo-valve, pressure-zero and transducer-match windows:
// opened by their unit commands, every page in pictures, the readings the
// running pages show and hide, and the results page's values.
#include <gtest/gtest.h>

#include "CalTestSupport.h"
#include "calibration/CalValues.h"
#include "calibration/editors/CalWizards.h"
#include "collecteddata/SampleTubeData.h"
#include "core/Format.h"
#include "platform/ui/Menu.h"
#include "ui/statemachine/WindowTestSupport.h"

using namespace caltest;

namespace {

class CalWizardsWindowTest : public statetest::InstrumentWindowTest, public CCalUnitWorld {
protected:
    void SetUp() override
    {
        // The window fixture comes up before the unit's world and goes down after it, so the unit
        // never outlives the windows it uses. TearDown must keep the reverse order.
        statetest::InstrumentWindowTest::SetUp();
        Begin();
        // The wizards find the nitrogen inlet by this name. Without it the servo and match wizards
        // refuse to start, and their running pages could not be opened.
        config->SetFirstGasName(CStr(u"N2"));
    }
    void TearDown() override
    {
        End();
        statetest::InstrumentWindowTest::TearDown();
    }
    SCalWizardUnit Unit() { return SCalWizardUnit{config, &manual, log, &script, nullptr, &manager}; }
    static CWnd* View(CCalScriptWizard& wizard)
    {
        CZVFrameInterface* pView = wizard.GetStateWindow();
        return pView != nullptr ? pView->GetViewWindow() : nullptr;
    }
    // Gives an empty text when no page is open, so a missing window shows up as a failed
    // comparison and not as a null access.
    static std::string Item(CCalScriptWizard& wizard, UINT nId)
    {
        CWnd* pView = View(wizard);
        return pView != nullptr ? CStr(pView->GetDlgItemText(static_cast<int>(nId))).ToUtf8() : std::string();
    }
    // False stands for a hidden item, a missing item and a closed page alike. A test that expects
    // false should also expect some other item of the same page to be visible.
    static bool Visible(CCalScriptWizard& wizard, UINT nId)
    {
        CWnd* pView = View(wizard);
        CWnd* pItem = pView != nullptr ? pView->GetDlgItem(static_cast<int>(nId)) : nullptr;
        return pItem != nullptr && pItem->IsWindowVisible();
    }
    static CCalReadingsView* Readings(CCalScriptWizard& wizard)
    {
        return dynamic_cast<CCalReadingsView*>(View(wizard));
    }
    // Builds the expected text with the value type's own number and unit formatting, put into the
    // view's format string. The tests therefore hold whatever units are set, and TValue must be
    // the type the view uses for that transducer.
    template <class TValue>
    static std::string Reading(UINT nTextId, double value)
    {
        TValue formatted(value);
        CStr number, units;
        formatted.FormatForDisplay(number);
        formatted.GetUnitsText(units);
        return CStr(MakeFormatFromId(nTextId) % number % units).ToUtf8();
    }
    void Open(CCalWizardController& controller)
    {
        EXPECT_TRUE(controller.IsCommandEnabled());
        Command(controller.GetCommandId());
        platform::PumpMessages();
        ASSERT_NE(controller.GetFrame(), nullptr);
        ASSERT_EQ(controller.GetScriptWizard()->GetPhase(), 1);
    }
    // Ends a run as a stopped script does: state 4, then state 0. A wizard that then still shows a
    // page is left with button 3. Messages are pumped before the frame is checked, so that the
    // window's closing has been handled.
    void Close(CCalWizardController& controller)
    {
        CCalScriptWizard& wizard = *controller.GetScriptWizard();
        wizard.OnScriptState(4);
        wizard.OnScriptState(0);
        if (wizard.GetPhase() != 0)
            wizard.OnButtonEvent(3);
        platform::PumpMessages();
        EXPECT_EQ(wizard.GetPhase(), 0);
        EXPECT_EQ(controller.GetFrame(), nullptr);
        EXPECT_FALSE(config->IsBusy());
    }
};

TEST_F(CalWizardsWindowTest, PortVolumePages)
{
    CCalPortVolumes controller(m_pUnit, Unit());
    Open(controller);
    CCalPortVolumesWizard& wizard = *controller.GetWizard();
    EXPECT_EQ(wizard.GetButtonText(0).ToUtf8(), CStr(CCalScriptWizard::IDS_START).ToUtf8());
    statetest::SavePicture(controller.GetFrame(), "calportvolumes_instructions.png");

    wizard.OnButtonEvent(0);
    platform::PumpMessages();
    ASSERT_EQ(wizard.GetPhase(), SCalPortVolumesValues::PHASE_RUNNING);
    EXPECT_EQ(Item(wizard, CCalPortVolumesWizard::IDC_PROGRESS),
              CStr(MakeFormatFromId(CCalPortVolumesWizard::IDS_PROGRESS) % 1 % 3).ToUtf8());
    // A reply has a 12-byte header with the values per row at offset 2 and the row count at offset
    // 8. Each row takes 8 bytes with its float in the last four, so the four values lie at offsets
    // 16, 24, 32 and 40 of 44 bytes.
    std::vector<BYTE> reply(12 + 4 * 8, 0);
    NWire::PutU16(reply.data() + 2, 1);
    NWire::PutU16(reply.data() + 8, 4);
    // Rows run through the three ports in turn, so the fourth row is the first port's second
    // repeat. Its mean becomes (1.2345 + 1.2351) / 2 = 1.2348, and the progress moves on to round
    // 2.
    const float rows[4] = {1.2345f, 1.5012f, 1.7788f, 1.2351f};
    for (int r = 0; r < 4; ++r)
        NWire::PutFloat(reply.data() + 12 + 8 * r + 4, rows[r]);
    wizard.OnDataReply(reply.data(), static_cast<DWORD>(reply.size()));
    EXPECT_EQ(Item(wizard, CCalPortVolumesWizard::IDC_PROGRESS),
              CStr(MakeFormatFromId(CCalPortVolumesWizard::IDS_PROGRESS) % 2 % 3).ToUtf8());
    EXPECT_EQ(Item(wizard, CCalPortVolumesWizard::IDC_NEWEST), CCalPortVolumesWizard::VolumeText(1.2351f).ToUtf8());
    EXPECT_EQ(Item(wizard, CCalPortVolumesWizard::IDC_MEAN), CCalPortVolumesWizard::VolumeText(1.2348).ToUtf8());
    statetest::SavePicture(controller.GetFrame(), "calportvolumes_running.png");

    // State 3 reports the script finished; only the following state 0 turns the page to the
    // results.
    wizard.OnScriptState(3);
    wizard.OnScriptState(0);
    platform::PumpMessages();
    ASSERT_EQ(wizard.GetPhase(), SCalPortVolumesValues::PHASE_RESULTS);
    EXPECT_EQ(wizard.GetButtonText(0).ToUtf8(), CStr(CCalScriptWizard::IDS_CLOSE).ToUtf8());
    // Fewer than three rounds: the third value shows 0.
    EXPECT_EQ(Item(wizard, CCalPortVolumesWizard::IDC_NEWEST), CCalPortVolumesWizard::VolumeText(0.0).ToUtf8());
    // The third port was measured once, so its mean is that single value, 1.7788.
    EXPECT_EQ(Item(wizard, CCalPortVolumesWizard::IDC_MEAN + 2), CCalPortVolumesWizard::VolumeText(1.7788f).ToUtf8());
    statetest::SavePicture(controller.GetFrame(), "calportvolumes_results.png");
    wizard.OnButtonEvent(3);
    platform::PumpMessages();
    EXPECT_EQ(controller.GetFrame(), nullptr);
    EXPECT_FALSE(config->IsBusy());
}

TEST_F(CalWizardsWindowTest, ServoPagesShowOnlyTheManifoldReading)
{
    CCalServo controller(m_pUnit, Unit());
    Open(controller);
    CCalServoWizard& wizard = *controller.GetWizard();
    statetest::SavePicture(controller.GetFrame(), "calservo_instructions.png");
    wizard.OnButtonEvent(0);
    platform::PumpMessages();
    ASSERT_EQ(wizard.GetPhase(), CCalScriptWizard::kRunning);
    CCalReadingsView* pView = Readings(wizard);
    ASSERT_NE(pView, nullptr);
    pView->OnPressure(0, 612.3456, 0.0);
    const std::string shown = Reading<DCalibrationPressure>(CCalServoView::IDS_READING, 612.3456);
    EXPECT_EQ(Item(wizard, 100), shown);
    // Readings of transducers 1 to 5 arrive too, but must leave the one shown reading, the
    // manifold's, as it was.
    for (int i = 1; i <= 5; ++i)
        pView->OnPressure(i, 1.0 + i, 0.0);
    EXPECT_EQ(Item(wizard, 100), shown);
    // Only the message with index 0 reaches the status line; the later one with index 1 must not
    // replace it.
    pView->OnPortMessage(0, 1, CStr(u"Calibrating servo valve"));
    pView->OnPortMessage(1, 1, CStr(u"Port 2"));
    EXPECT_EQ(Item(wizard, CCalReadingsView::IDC_STATUS), "Calibrating servo valve");
    statetest::SavePicture(controller.GetFrame(), "calservo_running.png");
    Close(controller);
}

TEST_F(CalWizardsWindowTest, ZeroPagesFollowTheFlagsAndTheTenMmHgTransducer)
{
    for (bool bHas10 : {true, false}) {
        config->Set10mmHgTransducer(bHas10);
        CCalPressZero controller(m_pUnit, Unit());
        Open(controller);
        CCalPressZeroWizard& wizard = *controller.GetWizard();
        EXPECT_EQ(Visible(wizard, 105), bHas10);
        EXPECT_EQ(Item(wizard, 104), CCalScriptWizard::PoCaption().ToUtf8());
        if (bHas10)
            statetest::SavePicture(controller.GetFrame(), "calpresszero_choose.png");
        // Flag 5 is set in both passes, so where items 105 and 111 are hidden, the cause is the
        // missing transducer and not the user's choice.
        wizard.Values().flags = {1, 0, 1, 1, 1, 1};
        wizard.OnButtonEvent(0);
        platform::PumpMessages();
        ASSERT_EQ(wizard.GetPhase(), CCalScriptWizard::kRunning);
        // Each transducer has two items on the running page, at 100 and at 106 plus its number.
        // Flag 1 is 0, so 101 and 107 are hidden together, just as 105 and 111 go together for
        // transducer 5.
        EXPECT_FALSE(Visible(wizard, 101));
        EXPECT_FALSE(Visible(wizard, 107));
        EXPECT_TRUE(Visible(wizard, 100));
        EXPECT_EQ(Visible(wizard, 105), bHas10);
        EXPECT_EQ(Visible(wizard, 111), bHas10);
        CCalReadingsView* pView = Readings(wizard);
        ASSERT_NE(pView, nullptr);
        pView->OnPressure(0, 0.0123, 0.0);
        pView->OnPressure(5, 0.0012345, 0.0);
        EXPECT_EQ(Item(wizard, 100), Reading<DPressure3>(CCalPressZeroView::IDS_READING, 0.0123));
        // Transducer 5 is formatted as DPressure5, the others' example as DPressure3. The text is
        // compared in both passes, so the item receives it even while hidden.
        EXPECT_EQ(Item(wizard, 105), Reading<DPressure5>(CCalPressZeroView::IDS_READING, 0.0012345));
        if (bHas10)
            statetest::SavePicture(controller.GetFrame(), "calpresszero_running.png");
        Close(controller);
    }
}

TEST_F(CalWizardsWindowTest, MatchPagesShowEveryReading)
{
    CCalMatchXDucer controller(m_pUnit, Unit());
    Open(controller);
    CCalMatchXDucerWizard& wizard = *controller.GetWizard();
    EXPECT_EQ(Item(wizard, 104), CCalScriptWizard::PoCaption().ToUtf8());
    statetest::SavePicture(controller.GetFrame(), "calmatch_choose.png");
    // These four flags stand for transducers 1 to 4, unlike the zero wizard's six, which start at
    // 0. The 0 at index 2 therefore hides item 103, while index 3 keeps 104 visible.
    wizard.Values().flags = {1, 1, 0, 1};
    wizard.OnButtonEvent(0);
    platform::PumpMessages();
    ASSERT_EQ(wizard.GetPhase(), CCalScriptWizard::kRunning);
    EXPECT_FALSE(Visible(wizard, 103));
    EXPECT_TRUE(Visible(wizard, 104));
    CCalReadingsView* pView = Readings(wizard);
    ASSERT_NE(pView, nullptr);
    // Transducers 0 and 5 have no flag here, yet their readings are expected on the page as well.
    for (int i = 0; i <= 5; ++i)
        pView->OnPressure(i, 700.0 + i, 0.0);
    EXPECT_EQ(Item(wizard, 100), Reading<DCalibrationPressure>(CCalMatchXDucerView::IDS_READING, 700.0));
    EXPECT_EQ(Item(wizard, 105), Reading<DCalibrationPressure>(CCalMatchXDucerView::IDS_READING, 705.0));
    statetest::SavePicture(controller.GetFrame(), "calmatch_running.png");
    Close(controller);
}

} // namespace
