// The application's start-up order, its failures, the single-instance
// guard, the option keys it leaves, the main loop's last-resort handler and
// the shut-down.
#include "AppTestSupport.h"

#include <csignal>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "app/AppMutex.h"
#include "app/LogUI.h"
#include "comm/CommDataLink.h"
#include "comm/CommPhysicalTCP.h"
#include "comm/DebugShowState.h"
#include "core/DateTime.h"
#include "storage/CoordSubset.h"

using namespace apptest;

namespace {

class StartupTest : public AppTest {};

// What the start had done when a hook was called.
struct SState {
    bool bDefaults = false;
    bool bFrameWindow = false;
    bool bAppMenuShown = false;
    bool bDebugState = false;
    bool bFileSubsystem = false;
    bool bLogWindow = false;
    bool bFrameVisible = false;
};

SState StateOf(CBaseApp& app)
{
    SState s;
    s.bDefaults = g_pDefaults != nullptr && g_pDefaults->IsValid();
    CMainFrameBase* pFrame = FrameOf(app);
    s.bFrameWindow = pFrame != nullptr && ::IsWindow(pFrame->m_hWnd);
    s.bAppMenuShown = s.bFrameWindow && app.GetAppMenu() != nullptr && pFrame->GetMenu() != nullptr &&
                      pFrame->GetMenu()->m_hMenu == app.GetAppMenu()->GetHandle();
    s.bDebugState = app.GetDebugShowState() != nullptr;
    s.bFileSubsystem = g_pFileSubsystem != nullptr;
    s.bLogWindow = GetLogger()->HasWindow() && GetLogger()->IsOpen();
    s.bFrameVisible = s.bFrameWindow && pFrame->IsWindowVisible();
    return s;
}

TEST_F(StartupTest, HooksFollowTheStartOrderStepByStep)
{
    CTraceApp app;
    std::vector<std::pair<std::string, SState>> states;
    app.onHook = [&](const std::string& name) { states.emplace_back(name, StateOf(app)); };

    ASSERT_TRUE(app.InitInstance());
    const std::vector<std::string> expected = {
        "CreateDefaults", "GlobalSetup",     "CreateMainFrame",     "CreateFileSubsystem",
        "InitFileSubsystem", "OnCreateSetup", "SetupMainWindow",    "CreateDefaultSample",
        "CreateNextDefaultSample", "AfterStartup"};
    EXPECT_EQ(app.trace, expected);

    // The state each hook found (OnCreateSetup is the frame's, not traced
    // with a state).
    std::map<std::string, SState> at(states.begin(), states.end());
    EXPECT_FALSE(at["CreateDefaults"].bDefaults);
    EXPECT_TRUE(at["GlobalSetup"].bDefaults);
    EXPECT_FALSE(at["GlobalSetup"].bFrameWindow);
    EXPECT_FALSE(at["CreateMainFrame"].bFrameWindow);
    EXPECT_TRUE(at["CreateFileSubsystem"].bFrameWindow);
    EXPECT_TRUE(at["CreateFileSubsystem"].bAppMenuShown);
    EXPECT_TRUE(at["CreateFileSubsystem"].bDebugState);
    EXPECT_FALSE(at["CreateFileSubsystem"].bFileSubsystem);
    EXPECT_TRUE(at["InitFileSubsystem"].bFileSubsystem);
    EXPECT_TRUE(at["CreateDefaultSample"].bFileSubsystem);
    EXPECT_FALSE(at["CreateDefaultSample"].bLogWindow);
    EXPECT_TRUE(at["AfterStartup"].bLogWindow);
    EXPECT_FALSE(at["AfterStartup"].bFrameVisible);
    EXPECT_TRUE(StateOf(app).bFrameVisible);

    // The default sample: the defaults' file, open mode 4.
    EXPECT_EQ(app.defaultSampleSpec.GetPath(), g_pDefaults->GetDefaultSampleSpec().GetPath());
    EXPECT_EQ(app.nDefaultSampleMode, 4);
    // The log file beside the program, named after it.
    EXPECT_EQ(GetLogger()->IsOpen(), true);
    EXPECT_TRUE(fs::exists(LogFilePath()));
    // The title is the application's name; the help file and the settings
    // file lie beside the program.
    CMainFrameBase* pFrame = FrameOf(app);
    EXPECT_EQ(pFrame->GetWindowText(), app.m_pszAppName);
    EXPECT_EQ(CFileSpec(CStr(app.m_pszHelpFilePath)).GetFileName(), CStr(CBaseApp::IDS_HELP_FILE));
    EXPECT_EQ(CFileSpec(CStr(app.m_pszProfileName)).GetExtension(), CStr(u".INI"));
    EXPECT_TRUE(ShownTexts().empty());

    EndApp(app);
    EXPECT_EQ(g_pDefaults, nullptr);
    EXPECT_EQ(g_pFileSubsystem, nullptr);
    EXPECT_EQ(app.GetAppMenu(), nullptr);
    EXPECT_EQ(app.GetMutex(), nullptr);
    EXPECT_FALSE(GetLogger()->HasWindow());
}

TEST_F(StartupTest, ASecondStartShowsString101AndEndsBeforeDefaultsFrameAndLog)
{
    CAppMutex first(ProgramGuardName(), ProgramGuardFolder());
    ASSERT_TRUE(first.IsHeld());

    AnswerMessageBoxesWithOk(1);
    CTraceApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{Text(CBaseApp::IDS_ALREADY_RUNNING)});
    EXPECT_TRUE(app.trace.empty());
    EXPECT_EQ(app.GetMutex(), nullptr);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(g_pDefaults, nullptr);
    EXPECT_FALSE(fs::exists(LogFilePath()));
    EndApp(app);
    // The first copy keeps its guard.
    EXPECT_TRUE(first.IsHeld());
    CAppMutex third(ProgramGuardName(), ProgramGuardFolder());
    EXPECT_EQ(third.GetLastError(), CAppMutex::kErrorAlreadyExists);
}

TEST_F(StartupTest, FailedStartsShowWhyAndRelease)
{
    struct SCase {
        const char* name;
        std::function<void(CTraceApp&)> arrange;
        std::string lastHook;
        std::u16string lastMessage;
        std::u16string firstMessage;   // what the log received, when any
    };
    const std::vector<SCase> cases = {
        {"invalid defaults", [](CTraceApp& a) { a.bRemoveSettingsFirst = true; }, "CreateDefaults",
         u"Invalid Defaults", Text(3803)},
        {"no frame", [](CTraceApp& a) { a.bNoFrame = true; }, "CreateMainFrame", Text(CBaseApp::IDS_NO_MAIN_WINDOW),
         u""},
        {"no file subsystem", [](CTraceApp& a) { a.bNoFileSubsystem = true; }, "CreateFileSubsystem",
         u"Invalid File Subsystem", u""},
        {"file subsystem fails", [](CTraceApp& a) { a.bFileSubsystemFails = true; }, "InitFileSubsystem",
         u"Invalid File Subsystem", u""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings("[public]\n\n[private]\n");
        DrainMessageBoxAnswers();
        AnswerMessageBoxesWithOk(c.firstMessage.empty() ? 1 : 2);
        CTraceApp app;
        c.arrange(app);
        EXPECT_FALSE(app.InitInstance());
        ASSERT_FALSE(app.trace.empty());
        EXPECT_EQ(app.trace.back(), c.lastHook);
        const auto texts = ShownTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), c.lastMessage);
        if (!c.firstMessage.empty()) {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts.front(), c.firstMessage);
        } else {
            EXPECT_EQ(texts.size(), 1u);
        }
        EXPECT_EQ(g_pFileSubsystem, nullptr);
        EXPECT_FALSE(fs::exists(LogFilePath()));
        // What the failed step did not release, the shut-down does.
        EndApp(app);
        EXPECT_EQ(g_pDefaults, nullptr);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        EXPECT_EQ(app.GetMutex(), nullptr);
    }
}

TEST_F(StartupTest, OnlyTheShownWindowsPlacementIsStored)
{
    // A start that ends before the window shows leaves the stored place as
    // it was: none, or the one of the last run.
    const std::string cases[] = {std::string(), std::string("MainWinPos=1 0 1 -1 -1 -1 -1 50 40 650 540\n")};
    for (const std::string& stored : cases) {
        SCOPED_TRACE(stored);
        WriteSettings("[public]\n\n[private]\n" + stored);
        CTraceApp app;
        std::string beforeShow;
        app.onHook = [&](const std::string& name) {
            if (name == "AfterStartup")
                beforeShow = ReadSettings();
        };
        ASSERT_TRUE(app.InitInstance());
        if (stored.empty()) {
            EXPECT_EQ(beforeShow.find("MainWinPos="), std::string::npos) << beforeShow;
        } else {
            EXPECT_NE(beforeShow.find(stored), std::string::npos) << beforeShow;
        }
        CMainFrameBase* pFrame = FrameOf(app);
        ASSERT_NE(pFrame, nullptr);
        EXPECT_TRUE(pFrame->IsWindowVisible());
        pFrame->PostMessage(WM_CLOSE);
        EXPECT_EQ(app.Run(), 0);
        // The shown window's place: normal (1), where it was.
        const std::string after = ReadSettings();
        const std::size_t at = after.find("MainWinPos=1 0 1 ");
        EXPECT_NE(at, std::string::npos) << after;
        if (!stored.empty()) {
            EXPECT_NE(after.find(stored), std::string::npos) << after;
        }
    }
}

TEST_F(StartupTest, AFailedStartEndsTheProgramWithAnErrorStatus)
{
    // The program's own entry: a start that fails ends non-zero, whatever
    // the clean-up returns; a second copy is such a start.
    for (const bool bSecondCopy : {false, true}) {
        SCOPED_TRACE(bSecondCopy ? "second copy" : "no main frame");
        DrainMessageBoxAnswers();
        AnswerMessageBoxesWithOk(1);
        std::unique_ptr<CAppMutex> first;
        if (bSecondCopy)
            first = std::make_unique<CAppMutex>(ProgramGuardName(), ProgramGuardFolder());
        CTraceApp app;
        app.bNoFrame = !bSecondCopy;
        char name[] = "halden";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(AfxWinMain(1, argv), 1);
        EXPECT_FALSE(ShownTexts().empty());
    }
}

TEST_F(StartupTest, ALogFileThatCannotBeOpenedIsShownBeforeTheStartEnds)
{
    fs::create_directories(LogFilePath());   // a folder where the file should be
    AnswerMessageBoxesWithOk(1);
    CTraceApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.trace.back(), "CreateNextDefaultSample");
    const auto texts = ShownTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(u"The error log file could not be opened"), std::u16string::npos);
    EndApp(app);
    fs::remove_all(LogFilePath());
}

TEST_F(StartupTest, OptionKeysAfterStartUp)
{
    CHaldenApp app;
    ASSERT_TRUE(app.InitInstance());
    for (int key = 0; key < kOptionKeyCount; ++key) {
        const bool bOn = key == 0 || key == 1 || key == 8 || key == 16;
        EXPECT_EQ(IsOptionKeyOn(key), bOn) << key;
    }
    EndApp(app);

    // Key 4 on before the set-up switches the service mode on as well.
    for (int key = 0; key < kOptionKeyCount; ++key)
        ClearOptionKey(key);
    SetOptionKey(4);
    CHaldenApp::SetStartupOptionKeys();
    EXPECT_TRUE(IsOptionKeyOn(6));
    ClearOptionKey(4);
    ClearOptionKey(6);
}

TEST_F(StartupTest, TheStartRegistersTheFilesOfAnalysisConditionsAndSampleTubes)
{
    CHaldenApp app;
    ASSERT_TRUE(app.InitInstance());
    const auto& factory = GetObjectFactory();
    // The method outranks the sample, the sample its parts: a sample file
    // holds conditions and tube records and still opens as a sample.
    const std::pair<WORD, int> expected[] = {{338, 4}, {300, 3}, {302, 2}, {1021, 1}, {725, 1}, {320, 1}};
    for (const auto& [code, kind] : expected) {
        const auto found = factory.find(code);
        ASSERT_NE(found, factory.end()) << code;
        EXPECT_EQ(found->second.nKind, kind) << code;
    }
    EndApp(app);
}

TEST_F(StartupTest, TheStartRegistersDegasConditionFiles)
{
    CHaldenApp app;
    ASSERT_TRUE(app.InitInstance());
    const auto& factory = GetObjectFactory();
    const auto found = factory.find(725);
    ASSERT_NE(found, factory.end());
    EXPECT_EQ(found->second.nKind, 1);
    EndApp(app);
}

TEST_F(StartupTest, ANormalEndClosesInOrderAndSavesTheSettings)
{
    WriteSettings("[public]\n\n[private]\nCommTimeout=7\nAnnounceAddress=127.0.0.1\nAnnouncePort=7007\n"
                  "AnnounceLocalPort=0\n");
    CHaldenApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrameBase* pFrame = FrameOf(app);
    ASSERT_NE(pFrame, nullptr);
    // The post-start hook's messages start the analyzer units (1334), then
    // the degas units (1335), once the start-up is back in the message loop.
    EXPECT_EQ(UnitTableProbe().nStartup, 0);
    EXPECT_EQ(UnitTableProbe().nDegasStartup, 0);
    platform::PumpMessages();
    EXPECT_EQ(UnitTableProbe().nStartup, 1);
    EXPECT_EQ(UnitTableProbe().nDegasStartup, 1);
    EXPECT_EQ(UnitTableProbe().startOrder, (std::vector<int>{0, 1}));
    EXPECT_EQ(GetInitStartupType(kAnalyzerTable)->GetMaximumCount(), kMaximumUnits);
    EXPECT_EQ(CCommDataLink::GetResendTimeout(), 7000u);
    // The units' announcement goes where the settings say.
    const SAnnounceSettings announce = CCommPhysicalTCP::GetAnnounceSettings();
    CCommPhysicalTCP::SetAnnounceSettings(SAnnounceSettings());
    EXPECT_EQ(announce.address, "127.0.0.1");
    EXPECT_EQ(announce.port, 7007);
    EXPECT_EQ(announce.localPort, 0);

    pFrame->PostMessage(WM_CLOSE);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    const auto& counts = UnitTableProbe();
    EXPECT_EQ(counts.nMayClose, 1);
    EXPECT_EQ(counts.nCloseAll, 1);
    EXPECT_EQ(GetInitStartupType(kAnalyzerTable)->GetUnit(0), nullptr);
    const std::string settings = ReadSettings();
    EXPECT_NE(settings.find("MainWinPos="), std::string::npos);
    EXPECT_NE(settings.find("GridHorz="), std::string::npos);
    EXPECT_EQ(g_pDefaults, nullptr);
    // The guard is gone: a new copy may start.
    CAppMutex next(ProgramGuardName(), ProgramGuardFolder());
    EXPECT_TRUE(next.IsHeld());
}

TEST_F(StartupTest, AnExceptionInTheMainLoopReleasesTheGuardSavesAndEnds)
{
    CHaldenApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrameBase* pFrame = FrameOf(app);
    platform::PumpMessages();
    // The settings as they were before the failure: what follows is saved
    // by the failure's own shut-down.
    WriteSettings("[public]\n\n[private]\n");
    constexpr UINT kFailing = WM_USER + 77;
    pFrame->AddHandlerRecord(EVT_WINDOW_MESSAGE, &app,
                             [](zEvent* pEvt) -> int {
                                 if (pEvt->id == kFailing)
                                     throw std::runtime_error("handler failed");
                                 return 0;
                             },
                             kFailing, 0);
    pFrame->PostMessage(kFailing);
    AnswerMessageBoxesWithOk(1);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(ShownTexts().back(), u"Unexpected application error, application will be closed");
    const std::string settings = ReadSettings();
    EXPECT_NE(settings.find("GridHorz="), std::string::npos);
    EXPECT_NE(settings.find("MainWinPos="), std::string::npos);
    EXPECT_NE(settings.find("UserType="), std::string::npos);
    EXPECT_EQ(app.GetMutex(), nullptr);
    EXPECT_EQ(g_pDefaults, nullptr);
    EXPECT_EQ(g_pFileSubsystem, nullptr);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    CAppMutex next(ProgramGuardName(), ProgramGuardFolder());
    EXPECT_TRUE(next.IsHeld());
}

TEST_F(StartupTest, ARealStartWritesLogLinesWithTheirDateAndTime)
{
    // As at the program's start: no date-time texts until the main frame
    // exists.
    CDateTime::SetTextFormattingAvailable(false);
    CHaldenApp app;
    ASSERT_TRUE(app.InitInstance());
    LogPostNotice(CStr(u"stamped at start"));
    EndApp(app);
    CDateTime::SetTextFormattingAvailable(true);
    CDateTime now;
    now.SetNow();
    const std::string date = now.FormatDate().ToUtf8();
    const std::string stamp = now.GetDateTimeText().ToUtf8();
    ASSERT_FALSE(date.empty());
    std::string line;
    std::istringstream log(halden::test::ReadFileText(LogFilePath()));
    for (std::string l; std::getline(log, l);)
        if (l.find("stamped at start") != std::string::npos)
            line = l;
    ASSERT_FALSE(line.empty());
    // "<date> <time>  <text>": the date of today, a time as long as the
    // locale writes one.
    EXPECT_EQ(line.rfind(date, 0), 0u) << line;
    EXPECT_EQ(line.size(), stamp.size() + 2 + std::string("stamped at start").size()) << line;
}

TEST_F(StartupTest, TheTerminateSignalClosesTheMainWindowAsTheUserWould)
{
    CHaldenApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrameBase* pFrame = FrameOf(app);
    const HWND hFrame = pFrame->m_hWnd;
    ASSERT_EQ(std::raise(SIGTERM), 0);
    app.CheckShutdownRequest();
    platform::PumpMessages();
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(UnitTableProbe().nCloseAll, 1);
    EndApp(app);
}

TEST_F(StartupTest, TheSecuredModeWithoutAnAuditLogLocksTheMenusAndEndsWithItsMessage)
{
    const fs::path status = halden::test::HomeFolder() / "status";
    fs::create_directories(status);
    halden::test::WriteFileText(status / SettingsPath().filename(), "[public]\n\n[private]\n");
    SetOptionKey(kOptionKeySecuredMode);
    {
        CTraceApp app;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.nDefaultSampleMode, 512);
        EXPECT_TRUE(fs::exists(status / LogFilePath().filename()));
        CMainFrameBase* pFrame = FrameOf(app);
        const HWND hFrame = pFrame->m_hWnd;

        // Nobody is logged on: the menus between the first and the last two
        // are locked, and so is the File menu but for its last item.
        ASSERT_TRUE(platform::OpenMenuBarPopup(pFrame, 0));
        CMenu* pBar = CMenu::FromHandle(static_cast<HMENU>(app.GetAppMenu()->GetHandle()));
        // The degas units' menu stands second, the statistics fourth.
        ASSERT_EQ(pBar->GetMenuItemCount(), 6);
        EXPECT_EQ(pBar->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED, 0u);
        EXPECT_NE(pBar->GetMenuState(1, MF_BYPOSITION) & MF_GRAYED, 0u);
        EXPECT_NE(pBar->GetMenuState(2, MF_BYPOSITION) & MF_GRAYED, 0u);
        EXPECT_NE(pBar->GetMenuState(3, MF_BYPOSITION) & MF_GRAYED, 0u);
        EXPECT_EQ(pBar->GetMenuState(4, MF_BYPOSITION) & MF_GRAYED, 0u);
        EXPECT_EQ(pBar->GetMenuState(5, MF_BYPOSITION) & MF_GRAYED, 0u);
        CMenu* pFile = pBar->GetSubMenu(0);
        const int n = pFile->GetMenuItemCount();
        EXPECT_NE(pFile->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED, 0u);
        EXPECT_EQ(pFile->GetMenuState(static_cast<UINT>(n - 1), MF_BYPOSITION) & MF_GRAYED, 0u);

        // Without an audit log the program says so and closes.
        AnswerMessageBoxesWithOk(1);
        platform::PumpMessages();
        EXPECT_FALSE(::IsWindow(hFrame));
        EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{Text(4892)});
        EndApp(app);
    }
    ClearOptionKey(kOptionKeySecuredMode);
    fs::remove_all(status);
}

} // namespace
