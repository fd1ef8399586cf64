// The unit object: its menu and commands, calibration files, information
// file, diagnostics schedule, link settings and shut-down, driven with a
// fixed clock and a menu bar of its own.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instrument/units/InitStartupType.h"
#include "instrument/units/InstrumentSystemBase.h"
#include "instrument/units/SchedStartOrNotDlg.h"
#include "instrument/units/ScriptSampleCommands.h"
#include "core/DateTime.h"
#include "core/Event.h"
#include "core/SettingsFile.h"
#include "diagnostics/ScrScheduleDiagnosticData.h"
#include "diagnostics/editors/DiagnosticsEditors.h"
#include "logs/InstConfigBase.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "servicetest/editors/ServiceTestController.h"
#include "support/TestSupport.h"
#include "ui/statemachine/InstrumentUnit.h"
#include "UnitTestWorld.h"

namespace fs = std::filesystem;
using unittest::CTestUnit;
using unittest::CUnitWorld;
using unittest::LocalTime;

namespace {

TEST(UnitMenuTest, TheUnitMenuCarriesTheUnitsCommandIds)
{
    CUnitWorld world;
    auto* pUnit = world.MakeUnit(1, u"S1");
    // Registering hands the unit to the table, so these tests keep a plain pointer. Tests that do
    // not register a unit hold it in a unique_ptr instead.
    RegisterUnit(kAnalyzerTable, 0, pUnit);
    CMenu* pBar = world.Bar();
    // Four menus of the bar's own plus the unit's popup, which goes in at position 1. The ASSERT
    // stops the test before the lookups by position.
    ASSERT_EQ(pBar->GetMenuItemCount(), 5);
    EXPECT_EQ(pBar->GetMenuString(1, MF_BYPOSITION), u"Unit &1");
    CMenu* pPopup = pBar->GetSubMenu(1);
    ASSERT_NE(pPopup, nullptr);
    // The configuration's unit index is the base of the unit's command ids: an item with offset n
    // has the id b + n.
    const UINT b = static_cast<UINT>(pUnit->GetConfig()->GetUnitIndex());
    EXPECT_EQ(pPopup->GetMenuItemID(0), b + 1);
    // The krypton, blank-tube and PCP windows (32, 33, 47) among them.
    for (UINT nOffset : {0u, 1u, 2u, 3u, 4u, 6u, 8u, 9u, 10u, 19u, 20u, 21u, 32u, 33u, 47u, 60u, 61u})
        EXPECT_NE(pBar->GetMenuState(b + nOffset, MF_BYCOMMAND), static_cast<UINT>(-1)) << nOffset;
    // Closing the unit takes its popup out again.
    pUnit->ShutDown(false, false);
    EXPECT_EQ(pBar->GetMenuItemCount(), 4);
    // A handler left behind would still point at the unit that has just been closed.
    EXPECT_EQ(world.AppMenu().GetHandlerCount(), 0u);
}

TEST(UnitMenuTest, TwoAnalyzersWithAMaximizedWindowPutUnitTwoAtPositionThree)
{
    CUnitWorld world;
    // The maximized window shifts both popups by one: unit 1 lands at 1 + 0 + 1 = 2 and unit 2 at
    // 1 + 1 + 1 = 3.
    world.bMaximized = true;
    auto* pUnit1 = world.MakeUnit(1, u"S1");
    auto* pUnit2 = world.MakeUnit(2, u"S2");
    RegisterUnit(kAnalyzerTable, 0, pUnit1);
    RegisterUnit(kAnalyzerTable, 1, pUnit2);
    CMenu* pBar = world.Bar();
    ASSERT_EQ(pBar->GetMenuItemCount(), 6);
    EXPECT_EQ(pBar->GetMenuString(2, MF_BYPOSITION), u"Unit &1");
    EXPECT_EQ(pBar->GetMenuString(3, MF_BYPOSITION), u"Unit &2");
    world.SaveMenuBarScreenshot("unitmenus.png");
}

TEST(UnitMenuTest, ManualControlOnPostsTheInstrumentWindowOnceOffPostsNothing)
{
    CUnitWorld world;
    auto* pUnit = world.MakeUnit(1, u"S1");
    RegisterUnit(kAnalyzerTable, 0, pUnit);
    const UINT b = static_cast<UINT>(pUnit->GetConfig()->GetUnitIndex());
    // Offset 0 toggles manual control. Switching it on also posts the command b + 1; switching it
    // off leaves the list as it was, which the second comparison of the whole list shows.
    world.AppMenu().Raise(nullptr, EVT_MENU_COMMAND, b);
    EXPECT_TRUE(pUnit->GetConfig()->IsManualControlEnabled());
    EXPECT_EQ(world.commands, (std::vector<UINT>{b + 1}));
    world.AppMenu().Raise(nullptr, EVT_MENU_COMMAND, b);
    EXPECT_FALSE(pUnit->GetConfig()->IsManualControlEnabled());
    EXPECT_EQ(world.commands, (std::vector<UINT>{b + 1}));
}

TEST(UnitMenuTest, TheSetupGreysChecksAndEnablesTheUnitItems)
{
    CUnitWorld world;
    InstallDiagnosticsEditors();
    auto* pUnit = world.MakeUnit(1, u"S1");
    pUnit->AddServiceTestController(nullptr, CServiceTestController::kServiceTestMode);
    RegisterUnit(kAnalyzerTable, 0, pUnit);
    auto pConfig = pUnit->GetConfig();
    const UINT b = static_cast<UINT>(pConfig->GetUnitIndex());
    CMenu* pBar = world.Bar();
    // For a missing item GetMenuState returns -1, which has every bit set and would read as grey
    // and checked. The EXPECT_FALSE lines therefore also prove that the item is there.
    auto grey = [&](UINT nOffset) { return (pBar->GetMenuState(b + nOffset, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    auto checked = [&](UINT nOffset) { return (pBar->GetMenuState(b + nOffset, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    // The items take their state from the setup event, so it must be raised after each change to
    // the configuration and before the menu is read.
    auto setup = [&] { world.AppMenu().Raise(nullptr, EVT_MENU_SETUP, 0); };

    setup();
    // Idle and outside the service mode: manual control and the two calibration commands can be
    // used, while the service test items are grey.
    EXPECT_FALSE(grey(0));
    EXPECT_FALSE(checked(0));
    EXPECT_FALSE(grey(60));
    EXPECT_FALSE(grey(61));
    for (UINT n : {6u, 8u, 9u, 10u})
        EXPECT_TRUE(grey(n)) << n;

    pConfig->SetManualControlEnabled(true);
    // Busy greys the calibration items 60 and 61; the service mode set next releases items 6, 8, 9
    // and 10. Both show after a single setup.
    pConfig->SetBusy();
    world.bServiceMode = true;
    setup();
    EXPECT_TRUE(checked(0));
    EXPECT_TRUE(grey(60));
    EXPECT_TRUE(grey(61));
    for (UINT n : {6u, 8u, 9u, 10u})
        EXPECT_FALSE(grey(n)) << n;

    // The lock greys the manual control item and takes its check mark away, although manual
    // control was switched on before. Clearing busy gives the calibration item back.
    pConfig->SetManualControlLocked(true);
    pConfig->ClearBusy();
    setup();
    EXPECT_TRUE(grey(0));
    EXPECT_FALSE(checked(0));
    EXPECT_FALSE(grey(61));

    // The unit's menu as the user sees it: manual control on, outside
    // the service mode.
    pConfig->SetManualControlLocked(false);
    pConfig->SetManualControlEnabled(true);
    world.bServiceMode = false;
    setup();
    world.SaveMenuBarScreenshot("unitmenu.png", 1);
}

TEST(UnitMenuTest, ServiceTestCommandsReachTheInstalledCommands)
{
    CUnitWorld world;
    auto* pUnit = world.MakeUnit(1, u"S1");
    pUnit->AddServiceTestController(nullptr, CServiceTestController::kServiceTestMode);
    pUnit->AddServiceTestController(nullptr, CServiceTestController::kUserDiagnosticsMode);
    RegisterUnit(kAnalyzerTable, 0, pUnit);
    // The call counts are global, so they are cleared before the commands are raised.
    GetScriptCommandCalls() = SScriptCommandCalls();
    const UINT b = static_cast<UINT>(pUnit->GetConfig()->GetUnitIndex());
    // The schedule's and the problem report's dialogs: both cancelled.
    for (int i = 0; i < 2; ++i)
        platform::test::OnNextModalDialog(
            [](CDialog& dialog) { EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL)); });
    // The two dialog hooks above must be in place before this loop: a command opens its modal
    // dialog inside Raise, which would wait there for an answer.
    for (UINT n : {6u, 8u, 19u, 9u, 10u, 20u, 21u})
        world.AppMenu().Raise(nullptr, EVT_MENU_COMMAND, b + n);
    const SScriptCommandCalls& calls = GetScriptCommandCalls();
    EXPECT_EQ(calls.nEdit, 1);
    EXPECT_EQ(calls.nShow, 1);
    EXPECT_EQ(calls.nShowSaved, 1);
    EXPECT_EQ(calls.nPrint, 1);
    EXPECT_EQ(calls.nReportSet, 1);
    // The analyzer has no scheduled-diagnostics controller.
    EXPECT_EQ(pUnit->GetScheduleController(), nullptr);
}

TEST(ShutDownTest, AReenteredShutDownReturnsTheGuard)
{
    CUnitWorld world;
    auto* pUnit = world.MakeUnit(1, u"S1");
    RegisterUnit(kAnalyzerTable, 0, pUnit);
    std::vector<int> inner;
    // The message is shown in the middle of the outer shut-down, while the unit still exists, so
    // the handler can call ShutDown a second time from inside the first.
    world.onMessage = [&](const CStr&) { inner.push_back(pUnit->ShutDown(false, true)); };
    EXPECT_EQ(pUnit->ShutDown(false, true), 1);
    // The inner call returns the guard's value, 1, and does nothing more. A second pass would have
    // shown a second message and called this handler again.
    EXPECT_EQ(inner, (std::vector<int>{1}));
    ASSERT_EQ(world.messages.size(), 1u);
    EXPECT_NE(world.messages[0].find("Unit 1 (S1)"), std::string::npos);
    EXPECT_EQ(GetInitStartupType(kAnalyzerTable)->GetUnit(0), nullptr);
    // The guard is static and so shared by the units; if it stayed set, the next unit's ShutDown
    // would return early.
    EXPECT_EQ(CInstrumentSystemBase::GetShutDownGuard(), 0);
}

TEST(ShutDownTest, AUnitItsTableDoesNotHoldIsLeftAlone)
{
    CUnitWorld world;
    std::unique_ptr<CTestUnit> pUnit(world.MakeUnit(1, u"S1"));
    // The unit was never registered, so ShutDown returns 0 and does not delete it. The unique_ptr
    // relies on this, since otherwise the unit would be freed twice.
    EXPECT_EQ(pUnit->ShutDown(true, false), 0);
    EXPECT_EQ(CInstrumentSystemBase::GetShutDownGuard(), 0);
}

TEST(ShutDownTest, ShuttingDownAllUnitsOfOneOwnerDeletesTheOwnerOnce)
{
    CUnitWorld world;
    // Allocated with new and not deleted here, because the last unit to leave deletes it.
    auto* pOwner = new CInstrumentComBase;
    auto* pUnit1 = world.MakeUnit(1, u"S1", pOwner);
    auto* pUnit2 = world.MakeUnit(2, u"S2", pOwner);
    RegisterUnit(kAnalyzerTable, 0, pUnit1);
    RegisterUnit(kAnalyzerTable, 1, pUnit2);
    // The units took their slots while being made with pOwner, in the order of their creation;
    // nothing here calls AddUnitObject.
    EXPECT_EQ(pOwner->GetUnitObject(0), pUnit1);
    EXPECT_EQ(pOwner->GetUnitObject(1), pUnit2);
    // The second unit empties the owner's slots inside the owner's own walk;
    // the sanitizer build sees any use of the owner after its deletion.
    pOwner->ShutDownUnitObjects();
    EXPECT_FALSE(GetInitStartupType(kAnalyzerTable)->HasUnits());
}

TEST(ShutDownTest, AnOwnerWithEightTakenSlotsDoesNotRegisterANinthUnit)
{
    CUnitWorld world;
    auto* pOwner = new CInstrumentComBase;
    std::vector<std::unique_ptr<CTestUnit>> units;
    for (int i = 0; i < 8; ++i)
        units.emplace_back(world.MakeUnit(1, u"S1", pOwner));
    // All eight slots are taken, so this unit gets none, although it was given the same owner.
    std::unique_ptr<CTestUnit> pNinth(world.MakeUnit(1, u"S1", pOwner));
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(pOwner->GetUnitObject(i), pNinth.get());
    // The ninth unit goes first, while the other eight still hold the owner. If its departure
    // counted as the last one, the lookup after it would read a deleted owner.
    pNinth.reset();   // does not delete the owner
    EXPECT_EQ(pOwner->GetUnitObject(7), units[7].get());
    units.clear();    // the last one does
}

TEST(CalibrationTest, LoadingTheBackupItselfSavesNoBackup)
{
    CUnitWorld world;
    std::unique_ptr<CTestUnit> pUnit(world.MakeUnit(1, u"S1"));
    // Loading normally saves the current calibration as S1LAST.CAL first. Doing so here would
    // overwrite the very file that is about to be loaded.
    pUnit->LoadCalibrationFile(CFileSpec(u"/cal/S1LAST.CAL"));
    EXPECT_EQ(pUnit->events, (std::vector<std::string>{"load /cal/S1LAST.CAL"}));
    pUnit->events.clear();
    pUnit->LoadCalibrationFile(CFileSpec(u"/other/A.CAL"));
    // The backup is saved before the load replaces the calibration, and it goes into the folder of
    // the chosen file, /other, not that of the earlier load.
    EXPECT_EQ(pUnit->events, (std::vector<std::string>{"save /other/S1LAST.CAL", "load /other/A.CAL"}));
}

TEST(CalibrationTest, TheCommandsUseTheChooserAndCancelChangesNothing)
{
    CUnitWorld world;
    // The proposed file name for saving contains the date, so the clock is fixed: this day gives
    // S1-2024-03-05.CAL.
    world.now = LocalTime(2024, 3, 5, 10, 0, 0);
    auto* pUnit = world.MakeUnit(1, u"S1");
    RegisterUnit(kAnalyzerTable, 0, pUnit);
    const UINT b = static_cast<UINT>(pUnit->GetConfig()->GetUnitIndex());
    std::vector<std::string> starts;
    bool bAnswer = false;
    CFileSpec answer;
    // Records which name the chooser was opened with. Returning false stands for cancel and leaves
    // the chosen file untouched.
    GetUnitSystemServices().chooseCalibrationFile = [&](bool bSave, const CFileSpec& start, CFileSpec& chosen) {
        starts.push_back(std::string(bSave ? "save " : "load ") + start.GetFileName().ToUtf8());
        if (bAnswer)
            chosen = answer;
        return bAnswer;
    };
    // Offset 60 loads and offset 61 saves. Both are cancelled in this round, so neither the
    // calibration nor the information file may be touched.
    world.AppMenu().Raise(nullptr, EVT_MENU_COMMAND, b + 60);
    world.AppMenu().Raise(nullptr, EVT_MENU_COMMAND, b + 61);
    EXPECT_EQ(starts, (std::vector<std::string>{"load *.CAL", "save S1-2024-03-05.CAL"}));
    EXPECT_TRUE(pUnit->events.empty());
    EXPECT_FALSE(fs::exists(pUnit->GetConfig()->GetInfoFileSpec().GetPath().ToUtf8()));

    bAnswer = true;
    answer = CFileSpec(CStr::FromUtf8((halden::test::FreshFolder() / "S1-2024-03-05.CAL").string()));
    // The information file is written into the unit's folder, and writing it fails when that
    // folder does not exist.
    fs::create_directories(pUnit->GetConfig()->GetUnitFolder().GetDriveDirectory().ToUtf8());
    world.AppMenu().Raise(nullptr, EVT_MENU_COMMAND, b + 61);
    EXPECT_EQ(pUnit->events, (std::vector<std::string>{"save " + answer.GetPath().ToUtf8()}));
    // Saving writes the information file too.
    EXPECT_TRUE(fs::exists(pUnit->GetConfig()->GetInfoFileSpec().GetPath().ToUtf8()));
}

// Writes the low byte of each code unit first, whatever the byte order of the machine: U+00E9
// becomes E9 00. A surrogate pair simply passes through as two units.
std::vector<unsigned char> Utf16Le(const std::u16string& text)
{
    std::vector<unsigned char> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    return bytes;
}

TEST(UnitInfoFileTest, TheFileIsUtf16WithItsHeadingLines)
{
    CUnitWorld world;
    std::unique_ptr<CTestUnit> pUnit(world.MakeUnit(1, u"S1"));
    fs::create_directories(pUnit->GetConfig()->GetUnitFolder().GetDriveDirectory().ToUtf8());
    // The accented letter shows that the body is written as UTF-16 and is not narrowed to single
    // bytes.
    pUnit->strBody = u"Calibration \u00e9\r\n";
    ASSERT_TRUE(pUnit->WriteUnitInfoFile());
    const fs::path path(pUnit->GetConfig()->GetInfoFileSpec().GetPath().ToUtf8());
    EXPECT_EQ(path.filename(), "infoS1.dat");
    const std::vector<unsigned char> bytes = halden::test::ReadFileBytes(path);
    // Both bytes must exist before they are indexed; FF FE is the byte order mark of little-endian
    // UTF-16.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    CDateTime now(static_cast<__time64_t>(world.now));
    // The layout is a title line, three headings each followed by its value, an empty line, a rule
    // of 80 dashes and then the unit's own body. The heading texts are read from the string table,
    // so the comparison does not depend on their wording.
    const std::u16string expected = std::u16string(u"\xFEFF") + CStr(4983u).ToU16String() + u"\r\n"
        + CStr(4984u).ToU16String() + u"Halden\r\n" + CStr(4985u).ToU16String() + u"S1\r\n"
        + CStr(4986u).ToU16String() + now.GetDateTimeText().ToU16String() + u"\r\n\r\n"
        + std::u16string(80, u'-') + u"\r\n" + u"Calibration \u00e9\r\n";
    // Compared as hex text, so a mismatch shows the differing bytes.
    EXPECT_EQ(halden::test::HexBytes(bytes), halden::test::HexBytes(Utf16Le(expected)));
    EXPECT_TRUE(world.errors.empty());
}

TEST(UnitInfoFileTest, AFailingWritePostsItsErrorAndKeepsTheOldFile)
{
    CUnitWorld world;
    std::unique_ptr<CTestUnit> pUnit(world.MakeUnit(1, u"S1"));
    const fs::path folder(pUnit->GetConfig()->GetUnitFolder().GetDriveDirectory().ToUtf8());
    // Removes what an earlier run may have left, so that the folder is certain to be missing.
    fs::remove_all(folder);
    // No unit folder: the file cannot be made.
    EXPECT_FALSE(pUnit->WriteUnitInfoFile());
    EXPECT_EQ(world.errors, (std::vector<UINT>{4980}));
    // A folder that may not be written: the old file stays as it was.
    fs::create_directories(folder);
    const fs::path path(pUnit->GetConfig()->GetInfoFileSpec().GetPath().ToUtf8());
    halden::test::WriteFileText(path, "old");
    // Without write permission on the folder no new file can be made in it, though an existing one
    // could still be opened for writing.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const bool bWritten = pUnit->WriteUnitInfoFile();
    // The permissions are given back before the checks, so a failing check does not leave a locked
    // folder behind.
    fs::permissions(folder, fs::perms::owner_all);
    if (!bWritten) {   // (root may write anyway)
        EXPECT_EQ(world.errors, (std::vector<UINT>{4980, 4980}));
        EXPECT_EQ(halden::test::ReadFileText(path), "old");
    }
}

TEST(TcpLinkTest, TheLinkSettingsAreReadWrittenBackAndHandedOn)
{
    CUnitWorld world;
    // A unit whose section holds nothing yet.
    std::unique_ptr<CTestUnit> pUnit(new CTestUnit(nullptr));
    // The number 7 decides the section the settings go into, "Unit 7".
    pUnit->AttachConfig(std::make_shared<unittest::CTestConfig>(7, false), kAnalyzerTable);
    const STcpLinkAddresses link = ReadUnitTcpLink(*pUnit->GetConfig(), CStr(u"HX40"));
    EXPECT_EQ(link.strModel, CStr(u"HX40"));
    EXPECT_EQ(link.strSerial, CStr(u"000"));
    EXPECT_EQ(link.strAddress, CStr(u"0.0.0.0"));
    EXPECT_EQ(link.strLocalAddress, CStr(u"0.0.0.0"));
    EXPECT_EQ(link.nPort, 1040);
    const CSettingsFile file(pUnit->GetConfig()->GetSettingsFileSpec());
    auto read = [&](const char16_t* section, const char16_t* key) {
        CStr text;
        // The default "missing" tells a key that was not written from one written with its default
        // value.
        ProfileGetStringNamed(file, CStr(section), CStr(key), text, 80, CStr(u"missing"));
        return text.ToUtf8();
    };
    EXPECT_EQ(read(u"Unit 7", u"Model"), "HX40");
    EXPECT_EQ(read(u"Unit 7", u"Serial"), "000");
    EXPECT_EQ(read(u"Unit 7", u"TCPAddr"), "0.0.0.0");
    // The local address is stored in the section "private", not in the unit's own section.
    EXPECT_EQ(read(u"private", u"PCIP"), "0.0.0.0");
    // What the settings hold wins over the defaults.
    ProfileWriteString(file, CStr(u"Unit 7"), CStr(u"TCPAddr"), CStr(u"127.0.0.1"));
    EXPECT_EQ(ReadUnitTcpLink(*pUnit->GetConfig(), CStr(u"HX40")).strAddress, CStr(u"127.0.0.1"));
    ConfigureUnitTcpLink(pUnit.get(), CStr(u"HX40"), nullptr);
}

TEST(ConfigRegistryTest, FindInitStartupTypeAnswersTheRegisteredTable)
{
    CUnitWorld world;
    auto pAnalyzer = world.MakeConfig(1, u"S1");
    auto pDegas = world.MakeConfig(2, u"S2");
    // A configuration that has not been registered yet falls back to the analyzer table, and so
    // does a null one further down.
    EXPECT_EQ(FindInitStartupType(pDegas), GetInitStartupType(kAnalyzerTable));
    RegisterConfigTable(pDegas, kPrepUnitTable);
    // A second registration of the same configuration does not move it to another table.
    RegisterConfigTable(pDegas, kAnalyzerTable);   // the first entry stays
    EXPECT_EQ(FindInitStartupType(pDegas), GetInitStartupType(kPrepUnitTable));
    EXPECT_EQ(FindInitStartupType(pAnalyzer), GetInitStartupType(kAnalyzerTable));
    EXPECT_EQ(FindInitStartupType(nullptr), GetInitStartupType(kAnalyzerTable));
}

} // namespace

namespace {

TEST(UnitWindowsTest, TheThreeWindowsTakeTheirCommandsFromTheUnit)
{
    CUnitWorld world;
    // The menu server must be set before the windows are made, because their controllers enter
    // their commands there.
    CInstrumentControllerBase::SetMenuServer(&world.AppMenu());
    auto* pUnit = world.MakeUnit(1, u"S1");
    CInstrumentControllerBase* pLog =
        pUnit->CreateUnitWindows(nullptr, 300, 400, nullptr, 200, 300, nullptr, 50, nullptr, 40);
    const auto& controllers = pUnit->GetWindowControllers();
    ASSERT_EQ(controllers.size(), 3u);
    // The controllers are kept in the order of their creation, and the call returns the last one,
    // the log window's.
    EXPECT_EQ(pLog, controllers[2]);
    const UINT b = static_cast<UINT>(pUnit->GetConfig()->GetUnitIndex());
    EXPECT_EQ(controllers[0]->GetCommandId(), b + 1);
    EXPECT_EQ(controllers[1]->GetCommandId(), b + 2);
    // The offsets are not consecutive: the third window uses b + 4, so an id must not be worked
    // out from the controller's position.
    EXPECT_EQ(controllers[2]->GetCommandId(), b + 4);
    auto* pSimple = dynamic_cast<CInstrumentSimpleController*>(pLog);
    ASSERT_NE(pSimple, nullptr);
    EXPECT_NE(pSimple->GetRecipe().pfnMain, nullptr);
    EXPECT_EQ(pSimple->GetRecipe().nInitialHeight, 200);
    EXPECT_EQ(pSimple->GetRecipe().nInitialWidth, 550);
    // The recipe keeps a plain pointer to the unit, so the unit has to outlive its windows; they
    // are closed below before it shuts down.
    EXPECT_EQ(pSimple->GetRecipe().pContext, pUnit);
    EXPECT_EQ(GetInstrumentWindowInfo().strPlacementKey, CStr(u"InstrumentWindow"));
    EXPECT_EQ(GetStatusWindowInfo().nTitleId, 4961u);
    EXPECT_EQ(GetLogWindowInfo().bOpenAtStart, 0);
    // The windows know the unit through its configuration.
    EXPECT_EQ(pUnit->GetWindowUnit()->GetUnitIndex(), static_cast<int>(b));
    // The section name uses the unit number, 1, while GetUnitIndex gives the base of the command
    // ids.
    EXPECT_EQ(pUnit->GetWindowUnit()->GetSettingsSection(), CStr(u"Unit 1"));
    EXPECT_EQ(pUnit->GetWindowUnit()->GetDisplayName(), pUnit->GetUnitTitle());
    RegisterUnit(kAnalyzerTable, 0, pUnit);
    pUnit->CloseAllWindows();
    pUnit->ShutDown(false, false);
    // Every command of the unit and its windows is gone with it.
    EXPECT_EQ(world.AppMenu().GetHandlerCount(), 0u);
    // The server is a static pointer to the menu inside this test's world, so it is cleared before
    // that world is destroyed.
    CInstrumentControllerBase::SetMenuServer(nullptr);
}

} // namespace
