#pragma once
// What the tests of printed surface-area reports share: a main window with
// the report output installed, the test's folder, the count of red pixels
// (the sample's curve colour) of a picture, the program's UTF-16 text files
// as UTF-8, and pictures kept in HALDEN_SCREENSHOT_DIR.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "reportui/ReportUiTest.h"
#include "platform/TextConv.h"
#include "platform/ui/Frame.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "support/SurfaceAreaTestSupport.h"

namespace fs = std::filesystem;

namespace {

using halden::test::RunTool;

std::string Str(const fs::path& p) { return p.string(); }

// Pixels of the sample's curve colour (red).
int RedPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return red;
}

// The UTF-16LE text file (with its byte-order mark) as UTF-8.
std::string ReadUtf16(const fs::path& path)
{
    const std::string bytes = halden::test::ReadFileText(path);
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return platform::Utf16ToUtf8(text);
}

class SurfaceReportOutputTest : public ReportUiTest {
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
    static void KeepPicture(const fs::path& picture)
    {
        if (const char* dir = std::getenv("HALDEN_SCREENSHOT_DIR"); dir && *dir) {
            fs::create_directories(dir);
            fs::copy_file(picture, fs::path(dir) / picture.filename(), fs::copy_options::overwrite_existing);
        }
    }

    CWinApp m_App;
    CMDIFrameWnd* m_pMain = nullptr;
    fs::path m_folder;
};

} // namespace

