// The assembled program leaves no seam with its default answer: the
// application object is built and started as main() does, in a process of
// its own (the seams are process-wide), and every seam the libraries
// declare must be installed by then. Leaving one entry out of the start-up
// list makes the check name the seams that entry installs: every entry
// installs at least one. A seam of parts (the keys a keyed seam must hold,
// the members of a record of hooks) is named with each part it misses. The
// whole check runs twice, with every option key off and with the secured
// mode on (option key 9), whose seams are needed only there.
#include "AppTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>
#include <unistd.h>

#include "app/AppStartup.h"
#include "core/EditorRegistry.h"
#include "core/Seams.h"
#include "degas/prep/TornellServices.h"
#include "degas/unit/InstrumentSystemKex.h"
#include "degas/unit/ScrDGXSteps.h"
#include "platform/ui/Shell.h"
#include "reports/model/ReportDataItemBase.h"
#include "reportui/ReportDataItemViewBase.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrRptViews.h"
#include "scriptreports/ScrStatItemUi.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlSteps.h"
#include "spc/SPCVarList.h"

using namespace apptest;

namespace {

// The entries that install nothing while the secured mode is off (what they
// install serves the secured mode alone).
const std::set<std::string> kSecuredOnlyEntries = {"RepositoryMapSecurity", "UsrLogonDialogs"};

std::string ModeName(bool bSecured)
{
    return bSecured ? "Secured" : "Plain";
}

class SeamsTest : public AppTest {
protected:
    void SetUp() override
    {
        // Each check starts the program in a fresh process: the test
        // executable runs again with only this test.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        AppTest::SetUp();
    }
};

// Starts the program as main() builds it (its message loop aside), with the
// secured mode on or off, lists every seam with its state on stderr, then
// the ones left with their default answer, and ends the process at once
// (exit code 0 when the start succeeded); the test's own process is left as
// it was. afterStart, when given, runs between the start and the list.
[[noreturn]] void StartAndListSeams(const std::string& skippedEntry, bool bSecured = false,
                                    const std::function<void()>& afterStart = nullptr)
{
    if (bSecured) {
        // The secured mode reads its settings from the status folder.
        const fs::path status = halden::test::HomeFolder() / "status";
        fs::create_directories(status);
        halden::test::WriteFileText(status / SettingsPath().filename(), "[public]\n\n[private]\n");
        SetOptionKey(kOptionKeySecuredMode);
    }
    SkipStartupEntryForTest(skippedEntry);
    auto* pApp = new CHaldenApp;
    const bool bStarted = pApp->InitInstance() != FALSE;
    if (afterStart)
        afterStart();
    std::string text;
    for (const SSeamState& seam : ListSeams())
        text += "seam " + seam.name + " (" + seam.library + "): " + (seam.bInstalled ? "installed" : "DEFAULT") + "\n";
    text += bStarted ? "started; " : "start failed; ";
    text += "left with the default answer:";
    for (const std::string& name : SeamsLeftWithDefault())
        text += " [" + name + "]";
    text += ".\neditor rows left out:";
    for (const std::string& library : EditorRowsLeftOut())
        text += " [" + library + "]";
    text += ".\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    _exit(bStarted ? 0 : 1);
}

class SeamsInModeTest : public SeamsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SeamsInModeTest, TheStartedProgramLeavesNoSeamWithItsDefault)
{
    EXPECT_EXIT(StartAndListSeams(std::string(), GetParam()), ::testing::ExitedWithCode(0),
                "started; left with the default answer:\\.");
}

INSTANTIATE_TEST_SUITE_P(Modes, SeamsInModeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return ModeName(info.param); });

// Every entry of the list, left out alone, leaves at least one seam with its
// default answer, so the check names it; an entry that serves the secured
// mode alone leaves none while that mode is off.
class SeamsEntryTest : public SeamsTest, public ::testing::WithParamInterface<std::tuple<std::string, bool>> {};

TEST_P(SeamsEntryTest, LeftOutItIsNamed)
{
    const auto& [entry, bSecured] = GetParam();
    if (!bSecured && kSecuredOnlyEntries.count(entry) != 0)
        EXPECT_EXIT(StartAndListSeams(entry, bSecured), ::testing::ExitedWithCode(0),
                    "started; left with the default answer:\\.");
    else
        EXPECT_EXIT(StartAndListSeams(entry, bSecured), ::testing::ExitedWithCode(0),
                    "started; left with the default answer: \\[.*\\]\\.");
}

INSTANTIATE_TEST_SUITE_P(Entries, SeamsEntryTest,
                         ::testing::Combine(::testing::ValuesIn(StartupEntryNames()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, bool>>& info) {
                             return std::get<0>(info.param) + ModeName(std::get<1>(info.param));
                         });

TEST_F(SeamsTest, TheSecuredOnlyEntriesAreEntries)
{
    const std::vector<std::string> entries = StartupEntryNames();
    for (const std::string& name : kSecuredOnlyEntries)
        EXPECT_NE(std::find(entries.begin(), entries.end(), name), entries.end()) << name;
}

TEST_F(SeamsTest, AnEntryLeftOutOfTheStartupListIsNamed)
{
    // The entry, and the seams the check must then name (in the order of
    // their names): an entry installs one library, which may fill several.
    const struct {
        const char* entry;
        std::vector<std::string> seams;
    } kCases[] = {
        {"MesoporeEditors", {"Editors"}},
        {"ShellServices", {"Shell services"}},
        {"SampleFiles", {"Sample files"}},
        {"OpenFailureHandler", {"Open failure handler"}},
        {"UnitTableWindowServices",
         {"Unit table window services: postToMainWindow, hasMainWindow, closeMainWithMessage, "
          "isActiveChildMaximized, redrawMenuBar"}},
        // A seam of parts is named with every part it misses.
        {"DegasUnitEditors",
         {"Degas chain dialogs: openAddDialog, openRemoveDialog", "Degas chain menu",
          "Degas step editors: comment, record start, store recording, repeat, set servo, set temperature, "
          "measure outgas base, measure outgas, wait",
          "Degas system windows: window maker, status window shower",
          "Degas unit configuration dialog: dialog runner, unit remover",
          "Degas unit hooks: view, onCreated, onConnected, addCalibrationCommands, onCalibrationBlock, "
          "writeCalibrationReport, loadCalibration, saveCalibration, onDestroying"}},
        {"DiagnosticsEditors", {"Diagnostic schedule dialog", "Problem report dialog"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entry);
        std::string named;
        for (const std::string& seam : c.seams)
            named += " \\[" + seam + "\\]";
        EXPECT_EXIT(StartAndListSeams(c.entry), ::testing::ExitedWithCode(0),
                    "started; left with the default answer:" + named + "\\.");
    }
}

// A seam of several parts is checked part by part: one key of a keyed seam
// or one member of a record of hooks left empty, the rest installed, is
// named with the seam.
TEST_F(SeamsTest, APartLeftOutIsNamedWithItsSeam)
{
    const struct {
        const char* what;
        std::function<void()> leaveOut;
        const char* named;
    } kCases[] = {
        {"the analyzer's step editors (the degas unit's are there)",
         [] {
             for (const std::type_info* pStep :
                  {&typeid(CScrAnlCommentStep), &typeid(CScrAnlRepeatStart), &typeid(CScrAnlSetServoStep),
                   &typeid(CScrAnlMoveElevatorStep), &typeid(CScrAnlDoIfStartHx), &typeid(CScrAnlWaitStep),
                   &typeid(CScrAnlRecordStart), &typeid(CScrAnlStoreRecording)})
                 RegisterScrStepEditor(*pStep, nullptr);
         },
         "Script step editors: comment, repeat, set servo, move elevator, do if, wait, record start, store "
         "recording"},
        {"the analyzer's wait step editor", [] { RegisterScrStepEditor(typeid(CScrAnlWaitStep), nullptr); },
         "Script step editors: wait"},
        {"the degas unit's wait step editor", [] { SetDegixStepEditor(typeid(CScrDGXWait), nullptr); },
         "Degas step editors: wait"},
        {"the degas unit's calibration commands", [] { GetDegasUnitHooks().addCalibrationCommands = nullptr; },
         "Degas unit hooks: addCalibrationCommands"},
        {"the degas unit's window views", [] { GetDegasUnitHooks().view = nullptr; }, "Degas unit hooks: view"},
        {"the script reports' table editor",
         [] { SetScrRptItemUi(CScrRptItem::KIND_TABLE, nullptr, nullptr); }, "Script report item editors: table"},
        {"the report graph's window",
         [] { CReportDataItemViewBase::RegisterItemWindow(CReportDataItemBase::kGraph, nullptr); },
         "Report item windows: graph"},
        {"the open failure handler", [] { platform::SetOpenFailureHandler(nullptr); }, "Open failure handler"},
        {"the script reports' graph and histogram editors (the table's is there)",
         [] {
             SetScrRptItemUi(CScrRptItem::KIND_GRAPH, nullptr, nullptr);
             SetScrRptItemUi(CScrRptItem::KIND_HISTOGRAM, nullptr, nullptr);
         },
         "Script report item editors: graph, histogram"},
        {"the SPC variable combo box",
         [] { SetSPCVarListEditors({[](CWnd*, CBaseSPCVarList&) { return false; }, nullptr}); },
         "SPC variable list editors: pComboBoxCreator"},
        {"the script reports' data view",
         [] {
             SScrRptWindows windows = GetScrRptWindows();
             windows.pDataView = nullptr;
             SetScrRptWindows(windows);
         },
         "Script report windows: pDataView"},
        {"the 2D statistics item's view",
         [] {
             SScrStatItemUi ui = GetScrStatItemUi();
             ui.pView2D = nullptr;
             SetScrStatItemUi(ui);
         },
         "Statistics item editors: pView2D"},
        {"the prep station's menu bar", [] { GetTornellServices().redrawMenuBar = nullptr; },
         "Prep station windows: redrawMenuBar"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(StartAndListSeams(std::string(), false, c.leaveOut), ::testing::ExitedWithCode(0),
                    std::string("started; left with the default answer: \\[") + c.named + "\\]\\.");
    }
}

// The editor registry is one seam; an editor library whose entry is left
// out is named by the libraries whose rows are missing.
TEST_F(SeamsTest, AnEditorLibraryLeftOutIsNamedByItsRows)
{
    const struct {
        const char* entry;
        std::vector<std::string> libraries;
    } kCases[] = {
        {"AdsorptiveEditors", {"gas/editors"}},
        {"AnalysisCondEditors", {"analysiscond/editors"}},
        {"ReportOutWindows", {"reportui/reportout"}},
        {"SampleEditors", {"sample/editors"}},
        {"SurfaceEditors", {"reports/surface/editors"}},
        {"MesoporeEditors", {"reports/mesopore/editors"}},
        {"MicroporeEditors", {"reports/micropore/editors"}},
        {"DFTEditors", {"reports/dft/editors"}},
        {"ListingReportEditors", {"reports/listing/editors"}},
        {"ServiceTestEditors", {"servicetest/editors"}},
        {"UDREditors", {"udr/editors"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entry);
        std::string named;
        for (const std::string& library : c.libraries)
            named += " \\[" + library + "\\]";
        EXPECT_EXIT(StartAndListSeams(c.entry), ::testing::ExitedWithCode(0),
                    "left with the default answer:.* \\[Editors\\].*editor rows left out:" + named + "\\.");
    }
}

TEST_F(SeamsTest, EverySeamHasOneNameAndALibrary)
{
    const std::vector<SSeamState> seams = ListSeams();
    // The program's libraries are all loaded here.
    EXPECT_GE(seams.size(), 72u);
    std::set<std::string> names;
    for (const SSeamState& seam : seams) {
        EXPECT_TRUE(names.insert(seam.name).second) << "seam declared twice: " << seam.name;
        EXPECT_FALSE(seam.library.empty()) << seam.name;
    }
    // And every entry of the start-up list has a name of its own.
    const std::vector<std::string> entries = StartupEntryNames();
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()).size(), entries.size());
}

} // namespace
