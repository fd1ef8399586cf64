#pragma once
// Helpers of the application tests: a clean program folder with its
// settings file, a private runtime folder for the single-instance guard,
// message boxes answered ahead, an application that records its start-up
// hooks, and the steps that end a started application as the program does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "app/RirOveMainFrame.h"
#include "app/BaseApp.h"
#include "app/HaldenApp.h"
#include "app/MainFrameBase.h"
#include "instrument/units/InitStartupType.h"
#include "core/RestartCounter.h"
#include "core/Defaults.h"
#include "storage/FileSubsystem.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "core/Str.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestHooks.h"
#include "support/TestSupport.h"

namespace apptest {

namespace fs = std::filesystem;

inline fs::path SettingsPath()
{
    return fs::path(MakePublicSettingsFileSpec().GetPath().ToUtf8());
}

inline void WriteSettings(const std::string& text)
{
    halden::test::WriteFileText(SettingsPath(), text);
}

inline std::string ReadSettings()
{
    return halden::test::ReadFileText(SettingsPath());
}

// The program file's base name (the test executable's).
inline CStr ProgramBaseName()
{
    return CFileSpec(CStr(platform::GetProgramFilePath())).GetName();
}

// The program's guard against a second copy on its folder, as the start-up
// takes it.
inline CStr ProgramGuardName()
{
    return CBaseApp::MakeMutexName(ProgramBaseName());
}
inline CStr ProgramGuardFolder()
{
    return CFileSpec(CStr(platform::GetProgramFilePath())).GetDriveDirectory();
}

inline fs::path LogFilePath()
{
    CFileSpec spec{CStr(platform::GetProgramFilePath())};
    spec.SetExtension(u"LOG");
    return fs::path(spec.GetPath().ToUtf8());
}

// Message boxes: answered without showing. Answers queued ahead are taken
// in order, so a test that needs particular answers drains the ones left.
// Watches the unit start tables: the starts of the analyzer table (its count
// read), the may-close queries (one unit in the analyzer table, whose query
// asks whether an operation runs) and the closes of all units (the counter of
// running operations deleted).
struct SUnitTableProbe {
    int nStartup = 0;
    int nDegasStartup = 0;
    // The tables in the order their counts were read (0 analyzers, 1 degas).
    std::vector<int> startOrder;
    int nMayClose = 0;
    int nCloseAll = 0;
};

inline SUnitTableProbe& UnitTableProbe()
{
    static SUnitTableProbe probe;
    return probe;
}

class CProbeUnit : public CUnitObject {
public:
    void InsertUnitMenu(int, int, int) override {}
    void RemoveUnitMenu(int) override {}
    CStr GetUnitTitle() const override { return CStr(u"Probe"); }
    void WriteLogMessage(const CStr&) override {}
    void CloseAllWindows() override {}
    void ShutDownUnit(bool, bool) override {}
    void CheckDiagnosticSchedule() override {}
};

inline void WatchUnitTables()
{
    DeleteInitStartupTypes();
    auto& services = GetUnitTableServices();
    services = CUnitTableServices();
    services.readPrivateInt = [](const CStr& key, int) {
        if (key.ToUtf8() == "Units") {
            ++UnitTableProbe().nStartup;
            UnitTableProbe().startOrder.push_back(0);
        }
        if (key.ToUtf8() == "Degixs") {
            ++UnitTableProbe().nDegasStartup;
            UnitTableProbe().startOrder.push_back(1);
        }
        return 0;
    };
    services.isRestartTaskActive = [] {
        ++UnitTableProbe().nMayClose;
        return false;
    };
    services.deleteRestartTaskCounter = [] {
        ++UnitTableProbe().nCloseAll;
        DeleteRestartTaskCounter();
    };
    GetInitStartupType(kAnalyzerTable)->ReadUnitCount(kMaximumUnits);
    RegisterUnit(kAnalyzerTable, 0, new CProbeUnit);
    UnitTableProbe() = SUnitTableProbe();
}

// Forgets the message boxes shown so far, before a step whose boxes the test
// reads. Answers still queued then are for boxes that never came: the test
// fails, and they are taken so that the step finds none.
inline void DrainMessageBoxAnswers()
{
    EXPECT_EQ(platform::test::PendingMessageBoxAnswers(), 0) << "answers queued for message boxes that never came";
    while (platform::test::PendingMessageBoxAnswers() > 0)
        ::MessageBox(nullptr, u"", u"", MB_OK);
    platform::test::ClearShownMessageBoxes();
}

// Queues OK for the next message boxes until count answers wait (a test
// queues as many as the boxes it expects: a box that nothing answers, and an
// answer that no box takes, fail the test).
inline void AnswerMessageBoxesWithOk(int count)
{
    while (platform::test::PendingMessageBoxAnswers() < count)
        platform::test::AnswerNextMessageBoxes({IDOK});
}

inline std::vector<std::u16string> ShownTexts()
{
    std::vector<std::u16string> texts;
    for (const auto& box : platform::test::ShownMessageBoxes())
        texts.push_back(box.text);
    return texts;
}

inline std::u16string Text(UINT id)
{
    return CStr(id).ToU16String();
}

// A program folder with a settings file, a private runtime folder, no
// option key on, no message box answered ahead and none shown yet.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        m_Runtime = halden::test::FreshFolder() / "runtime";
        fs::create_directories(m_Runtime);
        chmod(m_Runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", m_Runtime.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_Runtime.parent_path() / "config").c_str(), 1);
        WriteSettings("[public]\n\n[private]\n");
        std::error_code ec;
        fs::remove(LogFilePath(), ec);
        fs::create_directories(halden::test::HomeFolder() / "Libraries");
        for (int key = 0; key < kOptionKeyCount; ++key)
            ClearOptionKey(key);
        WatchUnitTables();
        DrainMessageBoxAnswers();
    }

    void TearDown() override
    {
        platform::PumpMessages();
        for (int key = 0; key < kOptionKeyCount; ++key)
            ClearOptionKey(key);
    }

    fs::path m_Runtime;
};

// Ends an application the way the window system's start-up does after a
// start that returned false, or after the main window went: the main
// window (if any) is destroyed, then ExitInstance runs.
inline int EndApp(CWinApp& app)
{
    if (app.m_pMainWnd != nullptr && ::IsWindow(app.m_pMainWnd->m_hWnd))
        app.m_pMainWnd->DestroyWindow();
    platform::PumpMessages();
    const int code = app.ExitInstance();
    platform::PumpMessages();
    return code;
}

// A main frame that records its post-create set-up.
class CTraceFrame : public CRirOveMainFrame {
public:
    explicit CTraceFrame(std::vector<std::string>& trace) : m_Trace(trace) {}
    bool OnCreateSetup() override
    {
        m_Trace.push_back("OnCreateSetup");
        return CRirOveMainFrame::OnCreateSetup();
    }

private:
    std::vector<std::string>& m_Trace;
};

// The analyzer application with every start-up hook recorded, and with
// ways to make a step fail.
class CTraceApp : public CHaldenApp {
public:
    std::vector<std::string> trace;
    // Called in each hook with its name, before the hook's work.
    std::function<void(const std::string&)> onHook;
    bool bNoFrame = false;
    bool bNoFileSubsystem = false;
    bool bFileSubsystemFails = false;
    bool bRemoveSettingsFirst = false;
    CFileSpec defaultSampleSpec;
    LONG nDefaultSampleMode = -1;

    void Record(const std::string& name)
    {
        trace.push_back(name);
        if (onHook)
            onHook(name);
    }

    CDefaults* CreateDefaults() override
    {
        Record("CreateDefaults");
        if (bRemoveSettingsFirst) {
            std::error_code ec;
            fs::remove(SettingsPath(), ec);
        }
        return CHaldenApp::CreateDefaults();
    }
    void GlobalSetup() override
    {
        Record("GlobalSetup");
        CHaldenApp::GlobalSetup();
    }
    CMainFrameBase* CreateMainFrame() override
    {
        Record("CreateMainFrame");
        if (bNoFrame)
            return nullptr;
        return new CTraceFrame(trace);
    }
    CFileSubsystem* CreateFileSubsystem() override
    {
        Record("CreateFileSubsystem");
        if (bNoFileSubsystem)
            return nullptr;
        return CHaldenApp::CreateFileSubsystem();
    }
    bool InitFileSubsystem(CFileSubsystem* pFiles) override
    {
        Record("InitFileSubsystem");
        return !bFileSubsystemFails && CHaldenApp::InitFileSubsystem(pFiles);
    }
    void SetupMainWindow(CMainFrameBase* pFrame) override
    {
        Record("SetupMainWindow");
        CHaldenApp::SetupMainWindow(pFrame);
    }
    CCoordSubset* CreateDefaultSample(CFileManager* pManager, const CFileSpec& spec, LONG nMode) override
    {
        Record("CreateDefaultSample");
        defaultSampleSpec = spec;
        nDefaultSampleMode = nMode;
        return CHaldenApp::CreateDefaultSample(pManager, spec, nMode);
    }
    CCoordSubset* CreateNextDefaultSample(CFileManager* pManager, const CFileSpec& spec, LONG nMode) override
    {
        Record("CreateNextDefaultSample");
        return CHaldenApp::CreateNextDefaultSample(pManager, spec, nMode);
    }
    void AfterStartup() override
    {
        Record("AfterStartup");
        CHaldenApp::AfterStartup();
    }
};

inline CMainFrameBase* FrameOf(CWinApp& app)
{
    return dynamic_cast<CMainFrameBase*>(app.m_pMainWnd);
}

} // namespace apptest
