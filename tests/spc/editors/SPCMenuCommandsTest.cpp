// The process-control commands on the application menu: their menu rules
// and what each command runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Defaults.h"
#include "core/Event.h"
#include "core/ParallelQueue.h"
#include "core/SettingsTestUtil.h"
#include "spc/RirOveSPCManager.h"
#include "spc/SPCReport.h"
#include "spc/editors/SPCMenuCommands.h"
#include "storage/FileManager.h"
#include "support/TestSupport.h"

namespace {

// Drives the process-control menu commands without a window: the tests raise set-up and command
// events on a zMenu and look at what the callbacks recorded. State builds the callbacks for
// CSPCMenuCommands; its three flags are fixed per call, graying lands in m_Gray, and a request for
// report options lands in m_ReportKinds and is answered with m_bAcceptOptions. Counting handlers
// that the tests register on the same menu show which events get past the commands object. SetUp
// builds the SPC manager on top of the file manager, and TearDown releases them in the reverse
// order.
class SPCMenuCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = halden::test::FreshFolder();
        settingstest::WriteSettings("[private]\n[public]\n");
        m_pDefaults = std::make_unique<CDefaults>();
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        m_pSPC = std::make_unique<CRirOveSPCManager>(m_pManager.get(), CStr::FromUtf8(m_Folder.string() + "/"));
    }
    void TearDown() override
    {
        // The editors are set outside the fixture, so a lambda installed by one test would still
        // be there for the next.
        SetSPCVarListEditors({});
        m_pSPC.reset();
        m_pManager.reset();
        m_pDefaults.reset();
    }

    CSPCMenuCommands::SState State(bool secured, bool loggedOn, bool restrict)
    {
        CSPCMenuCommands::SState state;
        // The callback captures the fixture, so a commands object built from this state has to go
        // before the fixture does.
        state.editReportOptions = [this](CWnd*, CSPCReport& report) {
            m_ReportKinds.push_back(dynamic_cast<CSPCControl*>(&report) != nullptr ? "control" : "regression");
            return m_bAcceptOptions;
        };
        state.securedMode = [secured] { return secured; };
        state.userLoggedOn = [loggedOn] { return loggedOn; };
        state.restrictUser = [restrict] { return restrict; };
        state.grayItem = [this](UINT id, bool gray) { m_Gray[id] = gray; };
        return state;
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<CDefaults> m_pDefaults;
    std::unique_ptr<CFileManager> m_pManager;
    std::unique_ptr<CRirOveSPCManager> m_pSPC;
    std::map<UINT, bool> m_Gray;
    // The reports whose options were edited, and the answer of the editor.
    std::vector<std::string> m_ReportKinds;
    bool m_bAcceptOptions = false;
};

TEST_F(SPCMenuCommandsTest, MenuRules)
{
    struct SCase {
        bool secured, loggedOn, restrict;
        // The map is compared whole: an id left out must not be touched. In the unsecured cases
        // this means that 1085 alone gets a call.
        std::map<UINT, bool> gray;
    };
    const SCase cases[] = {
        {true, false, false, {{1085, true}, {1086, true}, {1087, true}, {1088, true}}},
        {true, true, true, {{1085, false}, {1086, false}, {1087, false}, {1088, false}}},
        {false, false, true, {{1085, true}}},
        {false, false, false, {{1085, false}}},
    };
    for (const SCase& c : cases) {
        zMenu menu;
        int others = 0;
        menu.AddHandlerRecord(EVT_MENU_SETUP, &others, [&](zEvent*) { return ++others, 0; }, 0, 0);
        CSPCMenuCommands commands(*m_pSPC, menu, nullptr, State(c.secured, c.loggedOn, c.restrict));
        // Cleared after the commands object is built, so that the map holds just what the set-up
        // event below causes.
        m_Gray.clear();
        menu.Raise(nullptr, EVT_MENU_SETUP, 0);
        EXPECT_EQ(m_Gray, c.gray) << c.secured << c.loggedOn << c.restrict;
        EXPECT_EQ(others, 1);   // the other set-up handlers still run
    }
}

TEST_F(SPCMenuCommandsTest, CommandsRunTheirWork)
{
    zMenu menu;
    int unhandled = 0;
    // Counts the commands that the commands object does not take; it stays at 0 as long as that
    // object handles them.
    menu.AddHandlerRecord(EVT_MENU_COMMAND, &unhandled, [&](zEvent*) { return ++unhandled, 1; }, 0, 0);
    auto commands = std::make_unique<CSPCMenuCommands>(*m_pSPC, menu, nullptr, State(false, false, false));

    // 1088 is handled and does nothing.
    menu.Raise(nullptr, EVT_MENU_COMMAND, 1088);
    EXPECT_EQ(unhandled, 0);

    // 1085 edits the list and saves it after OK.
    static int edits = 0;
    SetSPCVarListEditors({[](CWnd*, CBaseSPCVarList& list) {
                              ++edits;
                              list.AddVariable(CRirOveSPCVariable(108, 760.0, 0.0));
                              return true;
                          },
                          nullptr});
    menu.Raise(nullptr, EVT_MENU_COMMAND, 1085);
    EXPECT_EQ(edits, 1);
    // A new list already holds an entry at index 0, so the first variable added is found at 1.
    EXPECT_EQ(m_pSPC->GetVarList().Find(108), 1);

    // 1087 edits a control chart, 1086 a regression; OK queues the print
    // job, Cancel nothing.
    CParallelQueue& queue = *m_pDefaults->GetIdleQueue4();
    m_bAcceptOptions = false;
    menu.Raise(nullptr, EVT_MENU_COMMAND, 1087);
    EXPECT_TRUE(queue.IsEmpty());
    m_bAcceptOptions = true;
    menu.Raise(nullptr, EVT_MENU_COMMAND, 1086);
    EXPECT_FALSE(queue.IsEmpty());
    // Drops the queued print job, which this test does not mean to run.
    queue.CancelAll();
    EXPECT_EQ(m_ReportKinds, (std::vector<std::string>{"control", "regression"}));
    EXPECT_EQ(unhandled, 0);

    // Gone with the commands object: the menu handles nothing of them.
    commands.reset();
    // The same event that was swallowed above now reaches the test's own handler.
    menu.Raise(nullptr, EVT_MENU_COMMAND, 1088);
    EXPECT_EQ(unhandled, 1);
}

} // namespace
