/*
 * Checks CDefaults, which reads the display and service settings when it is constructed, makes
 * itself available through GetDefaults and owns three idle queues until it is destroyed. The tests
 * write a settings file first and then construct the object, because later changes to the file
 * would come too late. Commands reach it through a zMenu on which SetupMenuProcessing registers
 * its handlers, and a double of the main window's services records the messages, dialogs, prompts
 * and timers that follow. Service mode is timed by a replaceable clock, and its option key is
 * shared by the process, so the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/Defaults.h"
#include "core/ReportDestName.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/ParallelQueue.h"
#include "core/SettingsFile.h"
#include "MainWindowServicesDouble.h"
#include "SettingsTestUtil.h"

using settingstest::CPostWatch;
using settingstest::ReadSettings;
using settingstest::WriteSettings;

namespace {

// The time CDefaults sees. A test moves it by hand to let hours pass at once.
std::int64_t g_tNow = 0;
std::int64_t TestTime() { return g_tNow; }

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed start makes the elapsed hours in the service mode test exact.
        g_tNow = 1700000000;
        CDefaults::SetTimeSource(&TestTime);
        ClearOptionKey(CDefaults::kServiceModeOptionKey);
    }
    void TearDown() override
    {
        CDefaults::SetTimeSource(nullptr);
        // The key belongs to the process and not to the CDefaults object, so a test that leaves
        // service mode on would pass it to the next one.
        ClearOptionKey(CDefaults::kServiceModeOptionKey);
        settingstest::RemoveSettings();
    }
};

// One case of the grid test: the lines to put under [private], then the four flags and the line
// style expected for each direction.
struct SGridCase {
    const char* name;
    std::string keys;
    BYTE horz[4];
    BYTE vert[4];
    EGridStyle horzStyle;
    EGridStyle vertStyle;
};

TEST_F(DefaultsTest, WithoutSettingsFileTheDefaultsAreInvalidAndSaySo)
{
    settingstest::RemoveSettings();
    CPostWatch posts;
    // Counted relative to what is there, since other code may hold idle queues of its own.
    const int queuesBefore = GetIdleQueueCount();
    CDefaults defaults;
    EXPECT_FALSE(defaults.IsValid());
    EXPECT_EQ(defaults.GetIdleQueue2(), nullptr);
    EXPECT_EQ(GetIdleQueueCount(), queuesBefore);
    ASSERT_EQ(posts.Posted().size(), 1u);
    EXPECT_EQ(posts.Posted()[0], CStr(3803u));
    // Nothing was read: the values before reading stand.
    EXPECT_EQ(defaults.GetPrintFromScreenDest(), 4);
    EXPECT_EQ(defaults.GetFillHist(), 1);
    // An object that is not valid is still the one GetDefaults returns.
    EXPECT_EQ(GetDefaults(), &defaults);
}

TEST_F(DefaultsTest, AValidDefaultsObjectOwnsThreeIdleQueuesInOrder)
{
    // An empty section is enough: the file has to exist, but no key is required for the defaults
    // to be valid.
    WriteSettings("[private]\n");
    const int queuesBefore = GetIdleQueueCount();
    {
        CDefaults defaults;
        ASSERT_TRUE(defaults.IsValid());
        ASSERT_NE(defaults.GetIdleQueue2(), nullptr);
        EXPECT_EQ(defaults.GetIdleQueue2()->GetPriority(), PARALLEL_PRIORITY_2);
        EXPECT_EQ(defaults.GetIdleQueue4()->GetPriority(), PARALLEL_PRIORITY_4);
        EXPECT_EQ(defaults.GetIdleQueue8()->GetPriority(), PARALLEL_PRIORITY_8);
        EXPECT_EQ(GetIdleQueueCount(), queuesBefore + 3);
        EXPECT_EQ(defaults.GetPrivateSettingsFile(), defaults.GetPublicSettingsFile());
        EXPECT_EQ(defaults.GetProgramFolder(), defaults.GetProgramFile().GetDriveDirectory());
    }
    // Destruction gives back the three queues and clears the pointer behind GetDefaults.
    EXPECT_EQ(GetIdleQueueCount(), queuesBefore);
    EXPECT_EQ(GetDefaults(), nullptr);
}

TEST_F(DefaultsTest, GridKeysAndTheirOlderForm)
{
    const SGridCase cases[] = {
        {"full keys; GridMode not read",
         "GridHorz=1 0 1 0\nGridVert=0 0 0 0\nGridLineStyle=1 0\nGridMode=1\n",
         {1, 0, 1, 0}, {0, 0, 0, 0}, GRID_STYLE_STYLED, GRID_STYLE_PLAIN},
        {"too few numbers fall back to the GridMode default",
         "GridHorz=1 1\nGridVert=1 1 1 1\nGridLineStyle=1 1\n",
         {1, 0, 1, 0}, {1, 0, 1, 0}, GRID_STYLE_PLAIN, GRID_STYLE_PLAIN},
        {"only the number 1 is on",
         "GridHorz=2 1 -1 1\nGridVert=0 1 0 10\nGridLineStyle=0 1\n",
         {0, 1, 0, 1}, {0, 1, 0, 0}, GRID_STYLE_PLAIN, GRID_STYLE_STYLED},
        {"GridMode 1 and GridStyle",
         "GridHorz=1 1 1 1\nGridMode=1\nGridStyle=4\n",
         {0, 0, 0, 0}, {1, 0, 1, 0}, GRID_STYLE_STYLED, GRID_STYLE_STYLED},
        {"GridMode 2", "GridMode=2\n", {1, 0, 1, 0}, {0, 0, 0, 0}, GRID_STYLE_PLAIN, GRID_STYLE_PLAIN},
        {"GridMode 7 sets nothing", "GridLineStyle=x\nGridMode=7\n",
         {0, 0, 0, 0}, {0, 0, 0, 0}, GRID_STYLE_PLAIN, GRID_STYLE_PLAIN},
    };
    for (const SGridCase& c : cases) {
        // The keys are read in the constructor, so each case needs its file written first and then
        // an object of its own.
        WriteSettings("[private]\n" + c.keys);
        CDefaults defaults;
        const SGridOptions grid = defaults.GetGridOptions();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(grid.bHorz[i], c.horz[i]) << c.name << ", H" << i + 1;
            EXPECT_EQ(grid.bVert[i], c.vert[i]) << c.name << ", V" << i + 1;
        }
        EXPECT_EQ(grid.eHorzStyle, c.horzStyle) << c.name;
        EXPECT_EQ(grid.eVertStyle, c.vertStyle) << c.name;
    }
}

TEST_F(DefaultsTest, GridModesOfAnAxisFollowItsSelector)
{
    WriteSettings("[private]\nGridHorz=1 1 0 1\nGridVert=0 1 1 0\nGridLineStyle=1 0\n");
    CDefaults defaults;
    // A mode is 0 for a line that is off, 1 for plain and 2 for styled. The selector picks flags 1
    // and 2 when true and 3 and 4 when false; the Alt form takes them from GridVert. The first
    // mode uses the horizontal style and the second the vertical one, so with "1 0" V3 gives 2 and
    // V2 gives 1.
    struct SCase { bool alt; bool selector; int first; int second; };
    const SCase cases[] = {
        {false, true, 2, 1},    // H1 styled (horizontal style), H2 plain (vertical style)
        {false, false, 0, 1},   // H3 off, H4 on
        {true, true, 0, 1},     // V1 off, V2 on
        {true, false, 2, 0},    // V3 on, V4 off
    };
    for (const SCase& c : cases) {
        const SAxisGridModes modes = c.alt ? defaults.SetGridOptionsAlt(c.selector) : defaults.SetGridOptions(c.selector);
        EXPECT_EQ(modes.nFirst, c.first) << c.alt << c.selector;
        EXPECT_EQ(modes.nSecond, c.second) << c.alt << c.selector;
    }
}

TEST_F(DefaultsTest, OtherDisplayDefaults)
{
    struct SCase { std::string keys; WORD fill; WORD dest; bool compat; bool service; };
    // The names are taken from the string table, so the test follows the texts if they change.
    const std::string printer = CStr(4140u).ToUtf8();
    const std::string file = CStr(4142u).ToUtf8();
    const std::string exportName = CStr(4143u).ToUtf8();
    // PrintFromScreenDest stands under [public], the other keys under [private]. Numbers above 1
    // still switch on: FillHist=3 is held as 1, and StartServiceMode=2 turns service mode on. An
    // unknown name such as Plotter gives destination 0.
    const SCase cases[] = {
        {"[private]\n", 0, 0, false, false},
        {"[private]\nFillHist=3\nZovmosCompatable=1\n[public]\nPrintFromScreenDest=" + printer + "\n", 1, 1, true, false},
        {"[public]\nPrintFromScreenDest=" + file + "\n[private]\nStartServiceMode=2\n", 0, 2, false, true},
        {"[public]\nPrintFromScreenDest=" + exportName + "\n", 0, 0, false, false},   // kind 3 becomes 0
        {"[public]\nPrintFromScreenDest=Plotter\n", 0, 0, false, false},
    };
    for (const SCase& c : cases) {
        WriteSettings(c.keys);
        CDefaults defaults;
        EXPECT_EQ(defaults.GetFillHist(), c.fill) << c.keys;
        EXPECT_EQ(defaults.GetPrintFromScreenDest(), c.dest) << c.keys;
        EXPECT_EQ(defaults.IsZovmosCompatible(), c.compat) << c.keys;
        EXPECT_EQ(defaults.IsServiceMode(), c.service) << c.keys;
        // The flag alone: neither the timer nor the option key.
        EXPECT_FALSE(IsOptionKeyOn(CDefaults::kServiceModeOptionKey));
    }
}

TEST_F(DefaultsTest, WriteIniWritesTheFourKeysInTheirForms)
{
    // Just the older grid keys are given, so the lines written below must be derived from them:
    // GridMode=2 becomes "1 0 1 0" and "0 0 0 0", and GridStyle=1 becomes "1 1".
    WriteSettings("[private]\nGridMode=2\nGridStyle=1\nFillHist=1\nStartServiceMode=1\n");
    CDefaults defaults;
    defaults.WriteINI();
    const CSettingsFile& file = *defaults.GetPrivateSettings();
    CStr text;
    // The fallback text is empty, so a key that was not written fails the comparison.
    ProfileGetString(file, SETTINGS_PRIVATE, CStr(u"GridHorz"), text, 128, CStr());
    EXPECT_EQ(text, CStr(u"1 0 1 0"));
    ProfileGetString(file, SETTINGS_PRIVATE, CStr(u"GridVert"), text, 128, CStr());
    EXPECT_EQ(text, CStr(u"0 0 0 0"));
    ProfileGetString(file, SETTINGS_PRIVATE, CStr(u"GridLineStyle"), text, 128, CStr());
    EXPECT_EQ(text, CStr(u"1 1"));
    ProfileGetString(file, SETTINGS_PRIVATE, CStr(u"FillHist"), text, 128, CStr());
    EXPECT_EQ(text, CStr(u"1"));
    // The older keys stay as they were; nothing else of ours is written.
    ProfileGetString(file, SETTINGS_PRIVATE, CStr(u"GridMode"), text, 128, CStr());
    EXPECT_EQ(text, CStr(u"2"));
    // The file had neither of these keys to begin with, so finding one would mean that WriteINI
    // had written it.
    EXPECT_EQ(ReadSettings().find("PrintFromScreenDest"), std::string::npos);
    EXPECT_EQ(ReadSettings().find("ZovmosCompatable"), std::string::npos);
}

TEST_F(DefaultsTest, ExtensionsByDataId)
{
    WriteSettings("[private]\n");
    CDefaults defaults;
    struct SCase { int id; const char16_t* ext; };
    // Several ids share an extension, and ids without one, such as 999 and 0, give "*.$$$". The
    // last id is 65836, whose low 16 bits are 300.
    const SCase cases[] = {
        {300, u".SMP"}, {1401, u".SMP"}, {1451, u".SMP"}, {302, u".ANC"}, {1453, u".ANC"},
        {304, u".RPO"}, {629, u".RPO"}, {320, u".ADP"}, {338, u".MTH"}, {634, u".MTP"},
        {628, u"*.PEN"}, {725, u".DEG"}, {1021, u".STB"}, {1050, u".SVT"}, {1620, u".SVT-Kex"},
        {999, u"*.$$$"}, {0, u"*.$$$"}, {65536 + 300, u".SMP"},   // taken as 16-bit
    };
    for (const SCase& c : cases) {
        CStr ext;
        EXPECT_EQ(defaults.GetExtension(ext, c.id), CStr(c.ext)) << c.id;
    }
    // The default sample lies beside the program and has the program's name, with the extension
    // changed to .SMP.
    const CFileSpec sample = defaults.GetDefaultSampleSpec();
    EXPECT_EQ(sample.GetDriveDirectory(), defaults.GetProgramFolder());
    EXPECT_EQ(sample.GetName(), defaults.GetProgramFile().GetName());
    EXPECT_EQ(sample.GetExtension(), CStr(u".SMP"));
}

TEST_F(DefaultsTest, ReportOptionCommandsRedrawTheReports)
{
    // Stands in for the main window's services and records the calls made to them.
    CScopedMainWindowServices window;
    WriteSettings("[private]\nGridHorz=1 0 0 0\nGridVert=0 0 0 0\nGridLineStyle=7 1\n");
    zMenu menu;   // the menu outlives the defaults that registered on it
    CDefaults defaults;
    defaults.SetupMenuProcessing(&menu);

    // The file has no FillHist, so it starts at 0 and the command turns it to 1.
    menu.Raise(nullptr, EVT_MENU_COMMAND, CDefaults::ID_FILL_HISTOGRAMS);
    EXPECT_EQ(defaults.GetFillHist(), 1);
    EXPECT_EQ(window->messages, (std::vector<UINT>{1324}));

    // A cancelled grid dialog changes nothing; the style 7 shows as 0.
    menu.Raise(nullptr, EVT_MENU_COMMAND, CDefaults::ID_GRID_OPTIONS);
    EXPECT_EQ(window->gridDialogs, 1);
    EXPECT_EQ(window->gridShown.eHorzStyle, GRID_STYLE_PLAIN);
    EXPECT_EQ(window->gridShown.bHorz[0], 1);
    EXPECT_EQ(defaults.GetGridOptions().eHorzStyle, 7);
    // The cancelled dialog sent a message as well, the second after the one for the histograms.
    EXPECT_EQ(window->messages.size(), 2u);

    // A confirmed one takes the values and writes them.
    window->bGridDialogAnswer = true;
    window->gridResult.bVert[3] = 1;
    window->gridResult.eVertStyle = GRID_STYLE_STYLED;
    menu.Raise(nullptr, EVT_MENU_COMMAND, CDefaults::ID_GRID_OPTIONS);
    EXPECT_EQ(defaults.GetGridOptions().bVert[3], 1);
    // The dialog's result replaces the options as a whole, so H1, on until now, goes off.
    EXPECT_EQ(defaults.GetGridOptions().bHorz[0], 0);
    CStr text;
    ProfileGetString(*defaults.GetPrivateSettings(), SETTINGS_PRIVATE, CStr(u"GridVert"), text, 128, CStr());
    EXPECT_EQ(text, CStr(u"0 0 0 1"));
    ProfileGetString(*defaults.GetPrivateSettings(), SETTINGS_PRIVATE, CStr(u"GridLineStyle"), text, 128, CStr());
    // The confirmed styles also replace the 7 that the file held.
    EXPECT_EQ(text, CStr(u"0 1"));
}

TEST_F(DefaultsTest, ServiceModeNeedsThePasswordAndEndsAfterSeventyTwoWholeHours)
{
    CScopedMainWindowServices window;
    WriteSettings("[private]\n");
    zMenu menu;   // the menu outlives the defaults that registered on it
    CDefaults defaults;
    defaults.SetupMenuProcessing(&menu);

    // Refused: nothing starts.
    menu.Raise(nullptr, EVT_MENU_COMMAND, CDefaults::ID_SERVICE_MODE);
    // The prompt is shown once, with the text "ALL", and refused.
    EXPECT_EQ(window->servicePrompts, (std::vector<CStr>{CStr(u"ALL")}));
    EXPECT_FALSE(defaults.IsServiceMode());
    EXPECT_FALSE(IsOptionKeyOn(CDefaults::kServiceModeOptionKey));
    EXPECT_TRUE(window->timersSet.empty());

    // Accepted: on, with timer 12 and option key 6.
    window->bServicePromptAnswer = true;
    menu.Raise(nullptr, EVT_MENU_COMMAND, CDefaults::ID_SERVICE_MODE);
    EXPECT_TRUE(defaults.IsServiceMode());
    EXPECT_TRUE(IsOptionKeyOn(CDefaults::kServiceModeOptionKey));
    ASSERT_EQ(window->timersSet.size(), 1u);
    EXPECT_EQ(window->timersSet[0], std::make_pair(12u, 60000u));
    EXPECT_EQ(defaults.GetServiceStart(), g_tNow);
    // The setup event makes the handlers bring the menu's check marks up to date; the mark is
    // looked at after it.
    menu.Raise(nullptr, EVT_MENU_SETUP, 0);
    EXPECT_TRUE(window->checks[CDefaults::ID_SERVICE_MODE]);

    const std::int64_t start = g_tNow;
    // The elapsed time counts in whole hours: 72 hours and 59 minutes are 262740 seconds, which
    // still makes 72, so the mode stays on.
    g_tNow = start + 72 * 3600 + 59 * 60;
    defaults.CheckServiceMode();
    EXPECT_TRUE(defaults.IsServiceMode());
    // 73 full hours are more than 72, so this check ends the mode.
    g_tNow = start + 73 * 3600;
    defaults.CheckServiceMode();
    EXPECT_FALSE(defaults.IsServiceMode());
    EXPECT_FALSE(IsOptionKeyOn(CDefaults::kServiceModeOptionKey));
    EXPECT_EQ(window->timersKilled, (std::vector<UINT>{12}));
    // Ending the mode kills the timer and forgets its id, besides clearing the option key.
    EXPECT_EQ(defaults.GetServiceTimer(), 0u);
    menu.Raise(nullptr, EVT_MENU_SETUP, 0);
    EXPECT_FALSE(window->checks[CDefaults::ID_SERVICE_MODE]);
}

TEST_F(DefaultsTest, StartServiceModeIsOnFromTheStartWithoutTimer)
{
    CScopedMainWindowServices window;
    WriteSettings("[private]\nStartServiceMode=1\n");
    zMenu menu;   // the menu outlives the defaults that registered on it
    CDefaults defaults;
    defaults.SetupMenuProcessing(&menu);
    menu.Raise(nullptr, EVT_MENU_SETUP, 0);
    EXPECT_TRUE(window->checks[CDefaults::ID_SERVICE_MODE]);
    // The setting turns on the flag but starts no timer, so the mode has no time limit yet.
    EXPECT_TRUE(window->timersSet.empty());

    menu.Raise(nullptr, EVT_MENU_COMMAND, CDefaults::ID_SERVICE_MODE);   // off
    EXPECT_FALSE(defaults.IsServiceMode());
    EXPECT_TRUE(window->timersSet.empty());
    // The double would refuse a prompt here, so the mode can come on only because StartServiceMode
    // in the file spares the password. Unlike the start from the file, the command does set the
    // timer.
    menu.Raise(nullptr, EVT_MENU_COMMAND, CDefaults::ID_SERVICE_MODE);   // on, no password asked
    EXPECT_TRUE(defaults.IsServiceMode());
    EXPECT_TRUE(window->servicePrompts.empty());
    EXPECT_EQ(window->timersSet.size(), 1u);
}

TEST_F(DefaultsTest, ACheckWhileTheModeIsOffStopsTheTimer)
{
    CScopedMainWindowServices window;
    WriteSettings("[private]\n");
    CDefaults defaults;
    // Sets the key without the mode, a state the next check has to clean up.
    SetOptionKey(CDefaults::kServiceModeOptionKey);
    defaults.CheckServiceMode();
    EXPECT_FALSE(IsOptionKeyOn(CDefaults::kServiceModeOptionKey));
    // The timer is killed even though this object never started one.
    EXPECT_EQ(window->timersKilled, (std::vector<UINT>{12}));
}

TEST_F(DefaultsTest, MenuHandlersGoWithTheDefaults)
{
    WriteSettings("[private]\n");
    zMenu menu;
    {
        CDefaults defaults;
        defaults.SetupMenuProcessing(&menu);
        // The count covers the handlers of this one object, since the menu is new.
        EXPECT_EQ(menu.GetHandlerCount(), 4u);
    }
    // The handlers must go with the object; the Raise below would otherwise call into destroyed
    // defaults.
    EXPECT_EQ(menu.GetHandlerCount(), 0u);
    menu.Raise(nullptr, EVT_MENU_COMMAND, CDefaults::ID_SERVICE_MODE);   // nobody there
}

TEST(DefaultsPaletteTest, SeriesColoursAndStylesRepeat)
{
    // Colours hold red in the lowest byte: (0, 60, 120) is 0x78 for blue, 0x3C for green and 0 for
    // red, which gives 0x783C00.
    EXPECT_EQ(SeriesColor(0), 0x0000FFu);
    EXPECT_EQ(SeriesColor(1), 0x00E100u);
    EXPECT_EQ(SeriesColor(6), 0x783C00u);    // (0, 60, 120)
    EXPECT_EQ(SeriesColor(15), 0x800000u);   // (0, 0, 128)
    // The palette repeats after 16 colours, also below zero: 17 gives colour 1 and -1 gives colour
    // 15.
    EXPECT_EQ(SeriesColor(17), SeriesColor(1));
    EXPECT_EQ(SeriesColor(-1), SeriesColor(15));
    EXPECT_EQ(SeriesStyle(8), 8);
    // Styles run from 0 to 8 and repeat after nine: 10 gives 1 and -1 wraps to 8.
    EXPECT_EQ(SeriesStyle(10), 1);
    EXPECT_EQ(SeriesStyle(-1), 8);
}

TEST_F(DefaultsTest, PrintFromScreenDestIsMatchedThroughTheDestinationNames)
{
    // Codes 0 to 2 survive the way through the name and back; the names of 3 and 4 are read as 0.
    for (int code = 0; code < 5; ++code) {
        WriteSettings("[public]\nPrintFromScreenDest=" + GetReportDestName(code).ToUtf8() + "\n");
        CDefaults defaults;
        EXPECT_EQ(defaults.GetPrintFromScreenDest(), code > 2 ? 0 : code) << code;
    }
    // A format name is no destination kind.
    WriteSettings("[public]\nPrintFromScreenDest=" + GetReportDestName(5).ToUtf8() + "\n");
    CDefaults defaults;
    EXPECT_EQ(defaults.GetPrintFromScreenDest(), 0);
}

} // namespace
