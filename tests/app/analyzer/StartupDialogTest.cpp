// The progress dialog of a unit's start-up on screen: it follows the
// handshake of a demonstration unit until the unit is ready and closes
// then; its Cancel button and Esc give a unit up that waits for its
// connection.
#include "AnalyzerStartWorld.h"

#include <filesystem>

#include "app/analyzer/InstInitDialog.h"
#include "core/Format.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "support/MainWindow.h"
#include "support/Screenshot.h"

using namespace analyzertest;

namespace {

// Reads the text from the control on screen and not from the dialog's own record, so that a test
// can hold one against the other. The form window is used unchecked, so it must still exist.
std::string FieldText(CCommInstInitForm& dialog, UINT nField)
{
    return CStr(dialog.GetFormWindow()->GetDlgItemText(static_cast<int>(nField))).ToUtf8();
}

// A picture file of more than 1000 bytes counts as a written shot. The check is an EXPECT, so a
// failed shot is reported under its name and the test goes on.
void SaveDialogScreenshot(CWnd* pWindow, const char* pszName)
{
    EXPECT_GT(halden::test::ShotFileSize(halden::test::SaveShot(pWindow, pszName)), 1000u) << pszName;
}

} // namespace

TEST_F(AnalyzerStartTest, TheProgressDialogFollowsTheStartUpAndClosesWhenTheUnitIsReady)
{
    // The main window the dialog opens over.
    halden::test::CMainWindow main;
    ASSERT_NE(main.Open({1024, 768}, u"Halden"), nullptr);
    platform::PumpMessages();
    // The dialog on screen.
    GetAnalyzerStartServices().makeDialog = nullptr;
    // A serial beginning with DEMO gets the simulated link, so the whole handshake can run here
    // without a device.
    world.MakeConfig(1, u"DEMO0001");
    // The dialog is made during this call, so makeDialog has to be empty by now; the cast below
    // then finds the real form.
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    CInstInitHalden* pSetup = setups[0];
    auto* pDialog = dynamic_cast<CCommInstInitForm*>(pSetup->GetDialog());
    ASSERT_NE(pDialog, nullptr);
    CWnd* pWindow = pDialog->GetFormWindow();
    ASSERT_NE(pWindow, nullptr);
    // The raw handle is kept because pWindow can't be asked any more once the dialog has closed;
    // IsWindow needs the handle alone.
    const HWND hDialog = pWindow->GetSafeHwnd();
    EXPECT_TRUE(pWindow->IsWindowVisible());
    EXPECT_EQ(pSetup->GetDialogWindow(), static_cast<void*>(pWindow));
    EXPECT_EQ(CStr(pWindow->GetWindowText()).ToUtf8(),
              FormatToStr(MakeFormatFromId(4330) % pSetup->GetUnitName()).ToUtf8());
    // Nothing has been pumped since the start, so the dialog still shows the first step and no
    // identity.
    EXPECT_EQ(FieldText(*pDialog, CCommInstInitDialog::kProgressField), "Connecting to the analyzer...");
    EXPECT_EQ(FieldText(*pDialog, CCommInstInitDialog::kIdentityField), "");

    // The analyzer has identified itself: what it reports is shown.
    ASSERT_TRUE(PumpUntil([&] {
        // GetDialog() is asked first on each pass: if the set-up closes its dialog while pumping,
        // the short circuit keeps FieldText off a window that is gone.
        return pSetup->GetDialog() != nullptr && !FieldText(*pDialog, CCommInstInitDialog::kFirmwareField).empty();
    }));
    EXPECT_FALSE(FieldText(*pDialog, CCommInstInitDialog::kIdentityField).empty());
    EXPECT_EQ(FieldText(*pDialog, CCommInstInitDialog::kIdentityField),
              pSetup->GetConfig()->GetReportedIdentity().ToUtf8());
    EXPECT_EQ(FieldText(*pDialog, CCommInstInitDialog::kFirmwareField),
              pSetup->GetConfig()->GetReportedFirmware().ToUtf8());
    // The step reached by now isn't fixed, so the control is compared with the text the dialog
    // keeps and not with a literal.
    EXPECT_EQ(FieldText(*pDialog, CCommInstInitDialog::kProgressField),
              pDialog->GetFieldText(CCommInstInitDialog::kProgressField).ToUtf8());
    // Has the new field texts painted before the picture is taken.
    pWindow->UpdateWindow();
    platform::PumpMessages();
    SaveDialogScreenshot(pWindow, "analyzer_startup_dialog.png");

    // The unit comes up and the dialog closes.
    Pump(80, 10);
    platform::PumpMessages();
    // From here the checks go through pSetup and hDialog, as pDialog and pWindow no longer stand
    // for an open dialog.
    EXPECT_TRUE(pSetup->IsStarted());
    EXPECT_EQ(pSetup->GetDialog(), nullptr);
    EXPECT_EQ(pSetup->GetDialogWindow(), nullptr);
    EXPECT_FALSE(::IsWindow(hDialog));
    // The units are closed while the main window, a local of this test, still exists.
    CloseAllUnits();
    platform::PumpMessages();
}

TEST_F(AnalyzerStartTest, CancelOrEscOnTheProgressDialogGivesAWaitingUnitUp)
{
    // The main window the dialog opens over.
    halden::test::CMainWindow main;
    ASSERT_NE(main.Open({1024, 768}, u"Halden"), nullptr);
    platform::PumpMessages();
    UseLoopbackAnnouncement();
    GetAnalyzerStartServices().makeDialog = nullptr;
    // Both passes run in one fixture, so its records are emptied at the top of each; otherwise
    // setups[0] and Posted would answer from the Cancel pass.
    for (bool bEscape : {false, true}) {
        SCOPED_TRACE(bEscape ? "Esc" : "Cancel");
        setups.clear();
        posts.clear();
        nEnds = 0;
        nUnits = 2;
        // "DEM" is too short for a demonstration serial, so unit 1 gets the TCP link and waits for
        // a connection. Unit 2 has a full one and can come up by itself.
        world.MakeConfig(1, u"DEM");
        world.MakeConfig(2, u"DEMO0002");
        StartAnalyzerUnits();
        // Units are set up one after the other: unit 2 has no set-up while unit 1 is still
        // waiting.
        ASSERT_EQ(setups.size(), 1u);
        CInstInitHalden* pSetup = setups[0];
        EXPECT_EQ(pSetup->GetState(), CInstInitHalden::kAwaitingConnection);
        auto* pDialog = dynamic_cast<CCommInstInitForm*>(pSetup->GetDialog());
        ASSERT_NE(pDialog, nullptr);
        CWnd* pWindow = pDialog->GetFormWindow();
        ASSERT_NE(pWindow, nullptr);
        const HWND hDialog = pWindow->GetSafeHwnd();
        if (bEscape) {
            EXPECT_TRUE(platform::test::PressKey(pWindow, VK_ESCAPE));
        }
        else
            EXPECT_TRUE(platform::test::ClickControl(pWindow, IDCANCEL));
        platform::PumpMessages();
        // The window closes at once; the unit goes at the next timer tick.
        EXPECT_FALSE(::IsWindow(hDialog));
        EXPECT_EQ(pSetup->GetState(), CInstInitHalden::kFailed);
        EXPECT_TRUE(Posted("could not be started"));
        EXPECT_EQ(setups.size(), 1u);
        // Lets the removal timer run out on the virtual clock. Unit 1 is taken away and unit 2's
        // set-up begins within this call, with no pumping needed.
        CVirtualClock::Advance(CInstInitHalden::kRemovalDelay);
        ASSERT_EQ(setups.size(), 2u);
        EXPECT_EQ(setups[1]->GetUnitNumber(), 2);
        Pump(80, 10);
        platform::PumpMessages();
        // The index counts from 0, so unit 1 is at 0 and unit 2 at 1.
        EXPECT_EQ(CInstrumentSystemHalden::GetAnalyzerSystem(0), nullptr);
        EXPECT_NE(CInstrumentSystemHalden::GetAnalyzerSystem(1), nullptr);
        // The end of the start-up is reported once for the whole run, even though one of the two
        // units failed.
        EXPECT_EQ(nEnds, 1);
        CloseAllUnits();
        platform::PumpMessages();
    }
}
