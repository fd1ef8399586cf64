#pragma once
// A report as a user meets it: the fixture of the tests that print a report
// type into a report model, show it in the program's report frame and write
// it as PDF and text through the program's own writers. It gives a main
// frame, the report output installed, the test's folder, the text file
// read back, and the printed pages kept as pictures.
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/TextConv.h"
#include "platform/ui/Frame.h"
#include "reportui/ReportUiTest.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/reportout/ReportFrame.h"
#include "support/TestSupport.h"

class ReportOutputTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        RegisterReportGraphWindow();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760),
                                    nullptr, 0));
        m_App.m_pMainWnd = m_pMain;
        m_folder = halden::test::HomeFolder();
        InstallReportOutput([](CWnd*, CWnd*) {}, [](CWnd*, CWnd*) {});
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_App.m_pMainWnd = nullptr;
        if (::IsWindow(m_pMain->GetSafeHwnd()))
            m_pMain->DestroyWindow();
        platform::PumpMessages();
        ReportUiTest::TearDown();
    }
    // Keeps a picture of the test's folder in HALDEN_SCREENSHOT_DIR too.
    static void KeepPicture(const std::filesystem::path& picture)
    {
        if (const char* dir = std::getenv("HALDEN_SCREENSHOT_DIR"); dir && *dir) {
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(picture, std::filesystem::path(dir) / picture.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    // The UTF-16LE text file (with its byte-order mark) as UTF-8.
    static std::string ReadUtf16(const std::filesystem::path& path)
    {
        const std::string bytes = halden::test::ReadFileText(path);
        std::u16string text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return platform::Utf16ToUtf8(text);
    }
    static std::string Str(const std::filesystem::path& p) { return p.string(); }

    CWinApp m_App;
    CMDIFrameWnd* m_pMain = nullptr;
    std::filesystem::path m_folder;
};
