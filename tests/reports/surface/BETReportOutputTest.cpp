// The BET report as a user meets it: the MCM-41 N2 77 K isotherm through
// the BET report type into a report model, shown in the program's report
// frame, written as PDF and as text through the program's own writers and
// read back by independent tools (poppler); the printed pages are kept as
// pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "reportui/ReportUiTest.h"
#include "platform/TextConv.h"
#include "platform/ui/Frame.h"
#include "platform/ui/PrintJob.h"
#include "reports/framework/GAD.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/BETReportType.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "sample/SampleReports.h"
#include "storage/ReportDest.h"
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

class BETReportOutputTest : public ReportUiTest {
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

TEST_F(BETReportOutputTest, MeasuredIsothermGivesItsAreaInPdfTextAndPictures)
{
    // The report as the generator makes it: one calculation, then one page
    // per sub-report with its title, each printed after the page header.
    auto type = std::make_unique<CBETReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET));
    type->SetFitRange(0.05, 0.20);
    type->SetOption(CBETReportType::OPT_ISOTHERM_PLOT, 1);
    halden::test::CPointSample sample(u"/samples/MCM-41 N2 77K.SMP", u"MCM-41, N2 at 77 K");
    GADList list;
    ASSERT_TRUE(list.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &sample)));
    ASSERT_EQ(type->Calculate(list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 3);
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(CStr(u"MCM-41 N2 77K.SMP"));
    for (int s = 0; s < type->GetSubReportCount(); ++s) {
        CReportTypeData& page = model->AddPage(type->GetSubReportTitle(s));
        page.AddItem(CReportDataItemBase::kHeader);
        ASSERT_NE(type->PrintReport(s, *model, page, list, nullptr), nullptr);
    }

    auto* pFrame = new CReportFrame;
    ASSERT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(model), REPORT_DEST_SCREEN));
    pFrame->MoveWindow(0, 0, 960, 900, TRUE);
    pFrame->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    CRSysView& view = *pFrame->GetReportView();

    const fs::path text = m_folder / "bet.txt";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(text.u16string().c_str()))));
    const std::string written = ReadUtf16(text);
    EXPECT_NE(written.find("361.731"), std::string::npos) << written;
    EXPECT_NE(written.find("111.28"), std::string::npos) << written;
    EXPECT_NE(written.find(CStr(6220u).ToUtf8()), std::string::npos) << written;

    const fs::path pdf = m_folder / "bet.pdf";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
    const std::string pdfText = RunTool("pdftotext -layout '" + Str(pdf) + "' -");
    EXPECT_NE(pdfText.find("361.731"), std::string::npos) << pdfText;
    EXPECT_NE(pdfText.find(CStr(6252u).ToUtf8()), std::string::npos) << pdfText;
    EXPECT_NE(pdfText.find(CStr(6253u).ToUtf8()), std::string::npos) << pdfText;
    EXPECT_NE(pdfText.find("MCM-41, N2 at 77 K"), std::string::npos) << pdfText;

    // The printed pages as pictures: both plots draw the sample's red curve.
    RunTool("pdftoppm -r 96 -png '" + Str(pdf) + "' '" + Str(m_folder / "bet-report") + "'");
    int nPages = 0;
    for (int p = 1; p <= 3; ++p) {
        const fs::path picture = m_folder / ("bet-report-" + std::to_string(p) + ".png");
        QImage image(QString::fromStdString(Str(picture)));
        if (image.isNull())
            continue;
        ++nPages;
        KeepPicture(picture);
        if (p > 1)
            EXPECT_GT(RedPixels(image), 50) << "page " << p;
    }
    EXPECT_EQ(nPages, 3);

    // The report window shows the BET plot.
    ASSERT_GE(pFrame->GetModel()->GetPageCount(), 2u);
    view.ShowReport(pFrame->GetModel()->GetPage(1));
    platform::PumpMessages();
    pFrame->UpdateWindow();
    Screenshot(pFrame, "bet-report-window.png");
    QImage shown(QString::fromStdString(Str(m_folder / "bet-report-window.png")));
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(RedPixels(shown), 20);
    pFrame->DestroyWindow();
}
