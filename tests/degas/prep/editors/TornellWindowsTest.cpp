// The prep stations' windows, headless: the status window with its rows and
// buttons, the temperature dialog, the start dialog with its port
// assignments and the information box, each with a picture.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "core/Event.h"
#include "core/UnitTables.h"
#include "degas/prep/Tornell.h"
#include "degas/prep/TornellChain.h"
#include "degas/prep/WireRecorder.h"
#include "degas/prep/editors/TornellStart.h"
#include "degas/prep/editors/TornellStatusDlg.h"
#include "degas/prep/editors/TornellTempDlg.h"
#include "degas/prep/editors/TornellWindows.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/SampleLog.h"
#include "sample/editors/SampleEditors.h"
#include "storage/PostWatch.h"
#include "support/MainWindow.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

using namespace smpfile;

namespace {

using halden::test::SaveShot;

// A missing control reads as "(none)", not as an empty text, so a check for "" fails on it instead
// of passing by accident.
std::string Text(CWnd* pWnd)
{
    return pWnd != nullptr ? CStr(pWnd->GetWindowText()).ToUtf8() : std::string("(none)");
}

// Base for the window tests: one unit on a recording link inside a real main frame. The unit has
// command base 1500 and station number 3, and both values come back in the expected titles and
// menu ids.
class TornellWindowsTest : public CSampleFileTest {
protected:
    void SetUp() override
    {
        CSampleFileTest::SetUp();
        platform::EnsureWindowSystem();
        // Number formatting of the C library depends on the process-wide locale, so it is fixed
        // before any text is compared.
        std::setlocale(LC_ALL, "C");
        // The active units are shared by the whole process. They are reset here and again in
        // TearDown because one test switches the temperature unit.
        CBaseUnits::Instance().ResetToDefaults();
        InstallSampleEditors();
        pMain = main.Open({1200, 900}, u"Halden");
        ASSERT_NE(pMain, nullptr);
        platform::PumpMessages();
        // No menu is supplied here; the menu test installs the editors again with one. The text
        // "Halden" is what the information box shows as the program.
        InstallDegasPrepEditors(nullptr, CStr(u"Halden"));
        link = std::make_unique<CWireRecorder>();
        pUnit = std::make_unique<CTornell>(nullptr, 1500, 3, 0, Spec("TornellUnit4.TQ"));
        // The recorder reports each command as sent through this channel. The lambda looks the
        // channel up at every send, so it can be set before the unit is attached.
        link->channel = [this] { return pUnit->GetChannel(); };
        pUnit->Attach(link.get(), true);
        // The first and third texts return in the windows: "Rux" in the information box, "SN-0042"
        // as the serial number in every title.
        ASSERT_TRUE(pUnit->OnIdentify(CStr(u"Rux"), CStr(u"ID=1"), CStr(u"SN-0042")));
    }
    void TearDown() override
    {
        // The unit was attached to the raw pointer of the link, so it has to go first, while the
        // link still exists.
        pUnit.reset();
        link.reset();
        main.Close();
        // The services are global and may still hold the start dialog callback of a test, which
        // refers to that test's local variables.
        GetTornellServices() = CTornellServices();
        // The chooser set by Choose captures the fixture and must not outlive it.
        CTornellStart::SetFileChooser(nullptr);
        CBaseUnits::Instance().ResetToDefaults();
        CSampleFileTest::TearDown();
    }
    // Null when no status window is open or when it is of another type, so tests call
    // ShowStatusWindow before they use the result.
    CShowTornellStatusFrame* Frame() { return dynamic_cast<CShowTornellStatusFrame*>(pUnit->GetStatusWindow()); }
    // A port record holding a new sample.
    std::shared_ptr<CTornellSampleGas> Record(const std::string& name)
    {
        MakeSample(name, name);
        auto pRecord = std::make_shared<CTornellSampleGas>();
        // EXPECT is needed here because the ASSERT macros return without a value, which a function
        // returning a record does not allow.
        EXPECT_TRUE(pRecord->AttachSample(Spec(name)));
        return pRecord;
    }
    // Opens the sample file anew and counts its log entries. The valve test releases the record's
    // own sample before each call.
    std::size_t LogCount(const std::string& name)
    {
        auto sample = Open(name, 3);
        return sample->GetSampleLog()->GetCount();
    }

    // The order of these members matters: main is built from app, and destruction runs in reverse,
    // so the unit goes before its link and the window before the application.
    CWinApp app;
    halden::test::CMainWindow main{app};
    CMDIFrameWnd* pMain = nullptr;
    std::unique_ptr<CWireRecorder> link;
    std::unique_ptr<CTornell> pUnit;
};

TEST_F(TornellWindowsTest, TheStatusWindowShowsEveryPortAndItsButtons)
{
    // Sample and readings are set before the window exists, so the checks on port 1 show that
    // opening it takes over the state the unit already has.
    pUnit->GetSampleArray().SetSample(1, Record("alumina.SMP"));
    // The arguments are port, temperature, set point and whether the valve is open. Port 1 is
    // therefore expected to show an open valve and a set point of 150.
    pUnit->OnReadings(1, 148, 150, true);
    pUnit->OnSoak(1, 0, 25);
    ASSERT_TRUE(pUnit->ShowStatusWindow());
    CShowTornellStatusFrame* pFrame = Frame();
    ASSERT_NE(pFrame, nullptr);
    CShowTornellStatusDlg* pForm = pFrame->GetForm();
    ASSERT_NE(pForm, nullptr);
    EXPECT_EQ(Text(pFrame), "Prep Station 3 Status (Serial SN-0042)");
    // A port without sample: empty text, no skip and no cancel.
    EXPECT_EQ(Text(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_SAMPLE + 0)), "");
    EXPECT_FALSE(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_SKIP + 0)->IsWindowEnabled());
    EXPECT_FALSE(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_CANCEL + 0)->IsWindowEnabled());
    // Each kind of control has consecutive ids, one for each port counted from 0, so base id plus
    // port finds the control in a row.
    EXPECT_EQ(Text(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_STATUS + 0)), "Idle");
    EXPECT_EQ(Text(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_VALVE_STATE + 0)), "Closed");
    EXPECT_EQ(Text(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_VALVE + 0)), "Open Valve");
    // The port with its sample.
    EXPECT_NE(Text(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_SAMPLE + 1)).find("alumina.SMP"), std::string::npos);
    EXPECT_TRUE(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_SKIP + 1)->IsWindowEnabled());
    EXPECT_TRUE(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_CANCEL + 1)->IsWindowEnabled());
    EXPECT_EQ(Text(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_VALVE_STATE + 1)), "Open");
    // The button names the action, not the state: an open valve offers "Close Valve", a closed one
    // "Open Valve".
    EXPECT_EQ(Text(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_VALVE + 1)), "Close Valve");
    EXPECT_EQ(pForm->GetSetPoint(1), 150);
    // The unit pushes its changes.
    pUnit->OnReadings(2, 75, 0, false);
    // The expected text is formatted with the same quantity class in the active unit, so the check
    // doesn't depend on which unit is the default.
    CStr expected;
    DQxTempTarget(75.0).FormatWithUnits(expected, 0);
    expected.Trim();
    EXPECT_EQ(Text(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_TEMPERATURE + 2)), expected.ToUtf8());
    pFrame->MoveWindow(CRect(0, 0, 800, 640), TRUE);
    platform::PumpMessages();
    SaveShot(pFrame, "tornell_status.png");
    // Smaller than its minimum the form keeps its size.
    pFrame->MoveWindow(CRect(0, 0, 300, 200), TRUE);
    platform::PumpMessages();
    CRect form;
    pForm->GetWindowRect(&form);
    // The frame was asked to be 300 by 200, and it is the form inside it that must not shrink
    // below the minimum. It may be larger, hence the comparison with "at least".
    EXPECT_GE(form.Width(), CShowTornellStatusFrame::kMinWidth);
    EXPECT_GE(form.Height(), CShowTornellStatusFrame::kMinHeight);
    // The unit closes it.
    pUnit->CloseStatusWindow();
    platform::PumpMessages();
    EXPECT_EQ(pUnit->GetStatusWindow(), nullptr);
}

TEST_F(TornellWindowsTest, ATemperatureUnitChangeRedrawsTheSixTemperatures)
{
    // The six values run from 100 to 105, so a row showing another port's temperature would fail.
    for (int port = 0; port < 6; ++port)
        pUnit->OnReadings(port, static_cast<std::uint16_t>(100 + port), 0, false);
    ASSERT_TRUE(pUnit->ShowStatusWindow());
    CShowTornellStatusDlg* pForm = Frame()->GetForm();
    const std::string before = Text(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_TEMPERATURE + 5));
    const short nActive = CBaseUnits::Instance().GetActiveUnit(AbsTemp_T::Instance());
    // Switches to unit 1 if unit 0 is active and to unit 0 otherwise, so the unit really changes.
    // No messages are pumped afterwards: the rows must be up to date when this call returns.
    CBaseUnits::Instance().SetActiveUnit(AbsTemp_T::Instance(), nActive == 0 ? 1 : 0);
    for (int port = 0; port < 6; ++port) {
        CStr expected;
        DQxTempTarget(100.0 + port).FormatWithUnits(expected, 0);
        expected.Trim();
        EXPECT_EQ(Text(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_TEMPERATURE + static_cast<UINT>(port))),
                  expected.ToUtf8())
            << port;
    }
    // The loop formats its expectation in the active unit and would pass even if the switch had no
    // effect. This check proves that the text changed.
    EXPECT_NE(Text(pForm->GetDlgItem(CShowTornellStatusDlg::IDC_TEMPERATURE + 5)), before);
}

// No readings are fed in, so port 4 still has the set point 0 it started with, and the dialog has
// to open at the lower limit instead.
TEST_F(TornellWindowsTest, AKeptSetPointOfZeroOpensTheTemperatureDialogAtItsLowerLimit)
{
    ASSERT_TRUE(pUnit->ShowStatusWindow());
    CShowTornellStatusDlg* pForm = Frame()->GetForm();
    const double lower = DQxTempTarget().GetLowerLimit();
    // The action is registered before the click because the dialog runs modally inside
    // ClickControl, which returns only after the dialog has closed.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CTornellTempDlg&>(dlg);
        EXPECT_EQ(d.GetPort(), 4);
        EXPECT_EQ(d.GetValue().GetValue(), lower);
        // Ports count from 0 in code and from 1 on screen, so port 4 is labelled 5.
        EXPECT_EQ(Text(d.GetDlgItem(CTornellTempDlg::IDC_LABEL)), "Temperature of port 5:");
        SaveShot(&d, "tornell_temperature.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(platform::test::ClickControl(pForm, static_cast<int>(CShowTornellStatusDlg::IDC_TEMPERATURE_BUTTON + 4)));
    // The command is "TMP", the port digit and the set point without decimals. With a limit of 30
    // it would read "TMP430".
    EXPECT_EQ(link->Count("TMP4" + std::to_string(static_cast<int>(lower))), 1);
    // Cancelled: nothing goes out.
    platform::test::OnNextModalDialog(
        [&](CDialog& dlg) { EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL)); });
    EXPECT_TRUE(platform::test::ClickControl(pForm, static_cast<int>(CShowTornellStatusDlg::IDC_TEMPERATURE_BUTTON + 4)));
    // The count covers everything sent since SetUp, so it stays at the 1 from the confirmed
    // dialog.
    EXPECT_EQ(link->Count("TMP4" + std::to_string(static_cast<int>(lower))), 1);
}

TEST_F(TornellWindowsTest, NoToSkipOrCancelSendsNothing)
{
    // In the status window test a port without a sample has both buttons disabled. Port 0 gets one
    // so that the clicks reach the question.
    pUnit->GetSampleArray().SetSample(0, Record("skip.SMP"));
    ASSERT_TRUE(pUnit->ShowStatusWindow());
    CShowTornellStatusDlg* pForm = Frame()->GetForm();
    // Without a log window every question is answered No.
    EXPECT_TRUE(platform::test::ClickControl(pForm, static_cast<int>(CShowTornellStatusDlg::IDC_SKIP)));
    EXPECT_TRUE(platform::test::ClickControl(pForm, static_cast<int>(CShowTornellStatusDlg::IDC_CANCEL)));
    EXPECT_EQ(link->Count("SKP0"), 0);
    EXPECT_EQ(link->Count("CAN0"), 0);
}

// Checks both sides of the rule on one port and one sample: a click with a link adds a log entry,
// a click without a link adds none.
TEST_F(TornellWindowsTest, AValveCommandIsLoggedOnlyWhenItWentOut)
{
    auto pRecord = Record("valve.SMP");
    pUnit->GetSampleArray().SetSample(3, pRecord);
    pUnit->OnReadings(3, 25, 0, true);   // the valve is open
    ASSERT_TRUE(pUnit->ShowStatusWindow());
    CShowTornellStatusDlg* pForm = Frame()->GetForm();
    EXPECT_TRUE(platform::test::ClickControl(pForm, static_cast<int>(CShowTornellStatusDlg::IDC_VALVE + 3)));
    // The valve was reported open, so the click asks to close it: "VAL", port 3, "C". The recorder
    // confirms the sending at once, without a reply from a station.
    EXPECT_EQ(link->Count("VAL3C"), 1);
    pRecord->ReleaseSample();
    EXPECT_EQ(LogCount("valve.SMP"), 1u);
    // The sample is attached again so that the missing link is the only difference from the first
    // click. Otherwise an absent entry could be due to the absent sample.
    ASSERT_TRUE(pRecord->AttachSample(Spec("valve.SMP")));
    // Without a link nothing goes out and nothing is logged.
    pUnit->Detach();
    EXPECT_TRUE(platform::test::ClickControl(pForm, static_cast<int>(CShowTornellStatusDlg::IDC_VALVE + 3)));
    pRecord->ReleaseSample();
    EXPECT_EQ(LogCount("valve.SMP"), 1u);
}

// Adds a start dialog that a test can drive. A test calls Choose first to fix the files, then
// RunStart with the clicks and checks to perform.
class TornellStartTest : public TornellWindowsTest {
protected:
    // Runs the start dialog with the chooser giving the files; the action
    // drives the dialog and closes it.
    void RunStart(const std::function<void(CTornellStart&)>& action)
    {
        // The action is captured by value because this callback stays in the global services after
        // RunStart has returned.
        GetTornellServices().runStartDialog = [action](CTornell&, TornellStartEntries& entries,
                                                       TornellChosenPorts& chosen, const CStr& title,
                                                       ITornellStatusWindow*) {
            CTornellStart dialog(AfxGetMainWnd(), entries);
            dialog.SetWindowTitle(title);
            platform::test::OnNextModalDialog([&](CDialog& dlg) { action(static_cast<CTornellStart&>(dlg)); });
            // Only a dialog closed with result 0 hands over its ports. After a cancel, chosen
            // stays as it was and false is returned.
            if (!dialog.RunModal() || dialog.GetResult() != 0)
                return false;
            chosen = dialog.GetChosen();
            return true;
        };
        // StartDegas must report success even when the dialog is cancelled, as two of the tests
        // do.
        ASSERT_TRUE(pUnit->StartDegas());
    }
    void Choose(std::vector<std::string> names)
    {
        // The names are copied because the chooser runs later, once for each browse, and gives the
        // same files every time. It also records whether several files were allowed, for checks
        // after the dialog has closed.
        CTornellStart::SetFileChooser([this, names](bool bMany, std::vector<CFileSpec>& files) {
            lastMany.push_back(bMany);
            for (const std::string& name : names)
                files.push_back(Spec(name));
            return true;
        });
    }
    static bool Enabled(CTornellStart& d, int port, UINT offset)
    {
        return d.GetDlgItem(static_cast<int>(CTornellStart::ControlId(port, offset)))->IsWindowEnabled() != 0;
    }

    std::vector<bool> lastMany;
};

// Port 1 is busy, so two files chosen at port 0 must land on ports 0 and 2.
TEST_F(TornellStartTest, TwoFilesFromTheFirstPortPassOverABusyPort)
{
    pUnit->GetSampleArray().SetSample(1, Record("busy.SMP"));
    MakeSample("a.SMP", "a");
    MakeSample("b.SMP", "b");
    Choose({"a.SMP", "b.SMP"});
    RunStart([&](CTornellStart& d) {
        EXPECT_EQ(Text(&d), "Start Degas on Prep Station 3 (Serial SN-0042)");
        // The busy port shows its file and cannot be changed.
        EXPECT_NE(Text(d.GetDlgItem(static_cast<int>(CTornellStart::ControlId(1, 2)))).find("busy.SMP"),
                  std::string::npos);
        EXPECT_FALSE(Enabled(d, 1, CTornellStart::kBrowseOffset));
        EXPECT_FALSE(Enabled(d, 1, CTornellStart::kClearOffset));
        // The file of a busy port doesn't count as a choice, so OK stays disabled until a free
        // port gets one.
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&d, static_cast<int>(CTornellStart::ControlId(0, 5))));
        EXPECT_TRUE(d.IsChosen(0));
        EXPECT_FALSE(d.IsChosen(1));
        EXPECT_TRUE(d.IsChosen(2));
        EXPECT_TRUE(Enabled(d, 2, CTornellStart::kEditorOffset));
        EXPECT_FALSE(Enabled(d, 3, CTornellStart::kEditorOffset));
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        SaveShot(&d, "tornell_start.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    // One entry means the chooser ran once, and true means that the first port lets the user pick
    // several files.
    EXPECT_EQ(lastMany, std::vector<bool>{true});
    int nPrograms[6] = {};
    // The character after "DEG" is the port digit, so a command starting with "DEG2" raises
    // nPrograms[2].
    for (const std::string& command : link->sent)
        if (command.rfind("DEG", 0) == 0)
            ++nPrograms[command[3] - '0'];
    EXPECT_EQ(nPrograms[0], 1);
    EXPECT_EQ(nPrograms[2], 1);
    EXPECT_EQ(nPrograms[1] + nPrograms[3] + nPrograms[4] + nPrograms[5], 0);
    for (int port : {0, 2}) {
        ASSERT_NE(pUnit->GetSampleArray().GetSample(port), nullptr) << port;
        // The recorder never answers as a station would, so the ports remain at the state reached
        // by sending.
        EXPECT_EQ(pUnit->GetStartState(port), CTornell::START_SENT) << port;
    }
    // Starting changes the stored status: the tests that cancel the dialog find "8" in their new
    // files, while here both files hold "32".
    EXPECT_EQ(Attr(Path("a.SMP"), FATTR_STATUS), "32");
    EXPECT_EQ(Attr(Path("b.SMP"), FATTR_STATUS), "32");
    EXPECT_EQ(pUnit->GetSampleArray().GetSample(3), nullptr);
}

TEST_F(TornellStartTest, MoreFilesThanFreePortsAssignNothing)
{
    // Four busy ports leave only 4 and 5 free, one fewer than the three files chosen.
    for (int port : {0, 1, 2, 3})
        pUnit->GetSampleArray().SetSample(port, Record("busy" + std::to_string(port) + ".SMP"));
    for (const char* name : {"x.SMP", "y.SMP", "z.SMP"})
        MakeSample(name, name);
    Choose({"x.SMP", "y.SMP", "z.SMP"});
    halden::test::CPostWatch watch;
    RunStart([&](CTornellStart& d) {
        // Browse is called directly, not through its button, to check its return value. It assigns
        // all files or none: ports 4 and 5 stay empty although two of the three files would fit.
        EXPECT_EQ(d.Browse(4), 0);
        EXPECT_TRUE(watch.AnyContains("Only 2 ports are free")) << (watch.Posted().empty() ? "" : watch.Posted()[0]);
        EXPECT_FALSE(d.IsChosen(4));
        EXPECT_FALSE(d.IsChosen(5));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    EXPECT_EQ(Attr(Path("x.SMP"), FATTR_STATUS), "8");
    EXPECT_EQ(pUnit->GetStartState(4), CTornell::START_NONE);
}

TEST_F(TornellStartTest, ALaterPortTakesOneFileAndClearingTheOnlyOneDisablesOK)
{
    MakeSample("one.SMP", "one");
    Choose({"one.SMP"});
    RunStart([&](CTornellStart& d) {
        EXPECT_TRUE(platform::test::ClickControl(&d, static_cast<int>(CTornellStart::ControlId(3, 5))));
        EXPECT_TRUE(d.IsChosen(3));
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&d, static_cast<int>(CTornellStart::ControlId(3, 6))));
        EXPECT_FALSE(d.IsChosen(3));
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_EQ(Text(d.GetDlgItem(static_cast<int>(CTornellStart::ControlId(3, 2)))), "");
        EXPECT_FALSE(Enabled(d, 3, CTornellStart::kEditorOffset));
        // A cleared port can be filled again, and OK follows each time.
        EXPECT_TRUE(platform::test::ClickControl(&d, static_cast<int>(CTornellStart::ControlId(3, 5))));
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    // Two browses, each limited to one file because port 3 is not the first port. Clearing doesn't
    // call the chooser.
    EXPECT_EQ(lastMany, (std::vector<bool>{false, false}));
    EXPECT_EQ(Attr(Path("one.SMP"), FATTR_STATUS), "8");
}

TEST_F(TornellWindowsTest, TheInformationBoxNamesTheStation)
{
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_EQ(Text(&dlg), "Prep Station 3 (Serial SN-0042)");
        EXPECT_EQ(Text(dlg.GetDlgItem(CTornellInfoDlg::IDC_SERIAL)), "SN-0042");
        EXPECT_EQ(Text(dlg.GetDlgItem(CTornellInfoDlg::IDC_STATION)), "3");
        EXPECT_EQ(Text(dlg.GetDlgItem(CTornellInfoDlg::IDC_SECOND)), "Rux");
        EXPECT_EQ(Text(dlg.GetDlgItem(CTornellInfoDlg::IDC_PROGRAM)), "Halden");
        SaveShot(&dlg, "tornell_info.png");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(pUnit->ShowInfo());
}

} // namespace

namespace {

// Deleter given to the application menu along with its handle. The temporary CMenu takes over the
// handle only to destroy it, and submenus are destroyed with their parent.
void DestroyMenuHandle(void* handle)
{
    CMenu menu;
    menu.Attach(static_cast<HMENU>(handle));
    menu.DestroyMenu();
}

TEST_F(TornellWindowsTest, TheStationMenuFollowsTheStation)
{
    zMenu appMenu;
    {
        CMenu bar;
        ASSERT_TRUE(bar.CreateMenu());
        CMenu file;
        ASSERT_TRUE(file.CreatePopupMenu());
        file.AppendMenu(MF_STRING, 57601, u"&Open");
        bar.AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(file.m_hMenu), u"&File");
        // The popup now belongs to the bar. Without the detach, the destructor of file would
        // destroy a menu that the bar still uses.
        file.Detach();
        appMenu.Attach(bar.Detach(), &DestroyMenuHandle);
    }
    // Replaces the installation from SetUp, which had no menu, so that the services work on
    // appMenu.
    InstallDegasPrepEditors([&appMenu]() { return &appMenu; }, CStr(u"Halden"));
    CTornellServices& services = GetTornellServices();
    void* pChainMenu = services.insertChainMenu(CStr(u"&Prep Stations"));
    ASSERT_NE(pChainMenu, nullptr);
    // The three texts get consecutive ids from the base: 1500 for status, 1501 for start and 1502
    // for information.
    services.appendStationMenu(pChainMenu, CStr(u"Station &1"), 1500,
                               {CStr(u"&Status..."), CStr(u"S&tart Degas..."), CStr(u"&Information...")});
    services.registerCommands(1500, *pUnit);
    CMenu* pBar = CMenu::FromHandle(static_cast<HMENU>(appMenu.GetHandle()));
    ASSERT_EQ(pBar->GetMenuItemCount(), 2);
    EXPECT_EQ(CStr(pBar->GetMenuString(1, MF_BYPOSITION)).ToUtf8(), "&Prep Stations");
    CMenu* pStation = pBar->GetSubMenu(1)->GetSubMenu(0);
    ASSERT_NE(pStation, nullptr);
    EXPECT_EQ(pStation->GetMenuItemID(1), 1501u);

    // All six ports running: the start command is greyed.
    for (int port = 0; port < 6; ++port)
        pUnit->OnRamp(port, 0);
    // The greyed state is refreshed when the menu setup event is raised, so the test raises it
    // after each change of the ports.
    appMenu.Raise(nullptr, EVT_MENU_SETUP, 0);
    EXPECT_EQ(pBar->GetMenuState(1500, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(pBar->GetMenuState(1501, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(pBar->GetMenuState(1502, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // One idle port out of six is enough to enable the start command again.
    pUnit->OnIdle(2);
    appMenu.Raise(nullptr, EVT_MENU_SETUP, 0);
    EXPECT_EQ(pBar->GetMenuState(1501, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // The information command opens the box.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_EQ(Text(dlg.GetDlgItem(CTornellInfoDlg::IDC_SERIAL)), "SN-0042");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    appMenu.Raise(nullptr, EVT_MENU_COMMAND, 1502);
    // The checks on the box sit inside the action and would be skipped silently if no dialog
    // opened. No pending action proves that it ran.
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    // The status command opens the window.
    appMenu.Raise(nullptr, EVT_MENU_COMMAND, 1500);
    EXPECT_NE(pUnit->GetStatusWindow(), nullptr);

    // The count is compared with its value just before, so handlers that don't belong to this
    // station don't matter.
    const std::size_t nHandlers = appMenu.GetHandlerCount();
    // The menu is local and ends before TearDown destroys the unit, so the station's handlers are
    // removed while both still exist.
    services.unregisterCommands(1500, *pUnit);
    EXPECT_EQ(appMenu.GetHandlerCount(), nHandlers - 4);
}

} // namespace
