#pragma once
// A program folder of its own for a test, laid out (or not) by the build's
// installation step, with the analyzer application started on it: the
// program folder (HALDEN_HOME) points there while the test runs.
#include "AppTestSupport.h"

#include <cstdlib>
#include <string>

#include "core/InstallHint.h"
#include "reports/dft/DFTModelList.h"
#include "support/TestSupport.h"
#include "ui/FileLibraries.h"

namespace apptest {

class FreshInstallTest : public AppTest {
protected:
    void SetUp() override
    {
        if (const char* home = std::getenv("HALDEN_HOME"))
            m_SavedHome = home;
        // Beside the test's fresh folder, which AppTest makes anew.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Program = halden::test::HomeFolder() /
                    (std::string(info->test_suite_name()) + "." + info->name() + ".program");
        std::error_code ec;
        fs::remove_all(m_Program, ec);
        fs::create_directories(m_Program);
        setenv("HALDEN_HOME", m_Program.c_str(), 1);
        Forget();
        AppTest::SetUp();
    }
    void TearDown() override
    {
        DrainMessageBoxAnswers();
        if (m_bStarted)
            EndApp(m_App);
        AppTest::TearDown();
        setenv("HALDEN_HOME", m_SavedHome.c_str(), 1);
        Forget();
    }
    static void Forget()
    {
        librariestest::ResetRegistry();
        installhinttest::Forget();
        DeleteDFTModelList(nullptr);
    }

    // Runs the build's installation step on the program folder: its exit
    // status, with what it printed in `output`.
    int Install(std::string* pOutput = nullptr) const
    {
        auto quoted = [](const std::string& text) { return "'" + text + "'"; };
        const std::string command = quoted(HALDEN_CMAKE) + " -DSOURCE_DIR=" + quoted(HALDEN_INSTALL_SOURCE) +
                                    " -DTARGET_DIR=" + quoted(m_Program.string()) + " -DPROGRAM=" +
                                    quoted(ProgramBaseName().ToUtf8()) + " -DGENERATOR=" +
                                    quoted(HALDEN_INSTALL_GENERATOR) + " -DPYTHON=" + quoted(HALDEN_PYTHON) +
                                    " -DDFT_TOOL=" + quoted(HALDEN_DFT_TOOL) + " -P " + quoted(HALDEN_INSTALL_SCRIPT);
        int status = -1;
        const std::string output = halden::test::RunTool(command, &status);
        if (pOutput)
            *pOutput = output;
        return status;
    }
    // Starts the application on the program folder.
    void Start()
    {
        ASSERT_TRUE(m_App.InitInstance());
        m_bStarted = true;
        m_pFrame = FrameOf(m_App);
        ASSERT_NE(m_pFrame, nullptr);
        platform::PumpMessages();
    }
    std::string LogText() const
    {
        std::error_code ec;
        return fs::exists(LogFilePath(), ec) ? halden::test::ReadFileText(LogFilePath()) : std::string();
    }
    static std::size_t Count(const std::string& text, const std::string& part)
    {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    std::string Folder(const std::string& sub = std::string()) const
    {
        return (sub.empty() ? m_Program : m_Program / sub).string() + "/";
    }

    std::string m_SavedHome;
    fs::path m_Program;
    CHaldenApp m_App;
    CMainFrameBase* m_pFrame = nullptr;
    bool m_bStarted = false;
};

} // namespace apptest
