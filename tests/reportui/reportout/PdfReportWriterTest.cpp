// The PDF writer: three canvases make a document of three pages, checked
// by poppler's tools as an independent reader (page size, pages rendered at
// 96 dpi that are not blank, the drawn texts); error codes and their
// message strings; a target that cannot be written.
#include "reportui/reportout/PdfReportWriter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/Logger.h"
#include "core/Str.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using halden::test::RunTool;

// Draws pages on the canvases of a PDF writer, saves them, and reads the file back with outside
// tools for page count, size, text and rendered pixels. The remaining tests force errors and
// compare the code, the string it maps to and the message posted to the log. The log queue is
// shared by the whole program, so the fixture notes its length at the start and looks only at what
// comes after. For each page the canvas is asked for and drawn on first, and then added.
class PdfReportWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        m_nMark = GetLogger()->GetQueue().size();
    }
    void TearDown() override { platform::PumpMessages(); }
    // Reads the queue without emptying it, so a second call returns the earlier messages again
    // along with the new ones.
    std::vector<std::string> Posted() const
    {
        std::vector<std::string> texts;
        const auto& queue = GetLogger()->GetQueue();
        for (std::size_t i = m_nMark; i < queue.size(); ++i)
            texts.push_back(queue[i].ToUtf8());
        return texts;
    }

private:
    std::size_t m_nMark = 0;
};

// Draws one page; page counts from 0 while the printed number counts from 1. The title has room
// for a single digit, so page may be at most 8.
void DrawPage(CDC* dc, int page)
{
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 797);
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), 1123);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    CFont font;
    LOGFONT lf;
    // A negative height asks for the character height in pixels, without the internal leading.
    lf.lfHeight = -16;
    std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    font.CreateFontIndirect(&lf);
    CFont* old = dc->SelectObject(&font);
    const std::u16string title = u"Isotherm report page " + std::u16string(1, static_cast<char16_t>(u'1' + page));
    dc->TextOut(60, 60, title);
    dc->TextOut(60, 90, u"Relative pressure p/p\u00B0 and cm\u00B3/g STP");
    CPen pen(PS_SOLID, 2, RGB(0, 0, 200));
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(60, 1000);
    // The line ends at 200, 300 or 400 depending on the page, so the three pages differ in more
    // than their title.
    dc->LineTo(737, 200 + 100 * page);
    // The old pen and font go back before the local ones are destroyed, as a GDI object must not
    // be deleted while it is selected.
    dc->SelectObject(oldPen);
    dc->FillSolidRect(700, 1050, 60, 40, RGB(200, 0, 0));
    dc->SelectObject(old);
}

TEST_F(PdfReportWriterTest, ThreeCanvasesMakeThreePagesOfTheRightSize)
{
    const fs::path file = halden::test::FreshFolder() / "report.pdf";
    {
        CPdfReportWriter writer;
        EXPECT_TRUE(writer.IsLoaded());
        EXPECT_TRUE(CPdfReportWriter::IsPdfLibraryPresent());
        // Each page needs a canvas of its own, fetched after the previous page was added.
        DrawPage(writer.GetCanvasDC(), 0);
        writer.AddFirstPage();
        DrawPage(writer.GetCanvasDC(), 1);
        writer.AddPage();
        DrawPage(writer.GetCanvasDC(), 2);
        writer.AddPage();
        EXPECT_EQ(writer.GetPageCount(), 3);
        EXPECT_TRUE(writer.SaveToFile(CStr::FromUtf8(file.string())));
    }
    const std::vector<std::string> posted = Posted();
    // Exactly one message: adding pages posts nothing, and only the save reports.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], "The PDF document " + file.string() + " was saved.");

    int status = -1;
    const std::string info = RunTool("pdfinfo '" + file.string() + "'", &status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    // The canvas size in points: 797 * 72 / 96 = 597.75 and 1123 * 72 / 96 = 842.25.
    EXPECT_NE(info.find("Page size:       597.75 x 842.25 pts"), std::string::npos) << info;

    // The closing dash sends the text to standard output, which is what RunTool returns.
    const std::string text = RunTool("pdftotext -layout '" + file.string() + "' -", &status);
    ASSERT_EQ(status, 0) << text;
    for (const char* expected : {"Isotherm report page 1", "Isotherm report page 2", "Isotherm report page 3",
                                 "Relative pressure p/p\u00B0 and cm\u00B3/g STP"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;

    const fs::path prefix = file.parent_path() / "page";
    // At 96 dpi one rendered pixel is one canvas unit, so the drawing coordinates can be used
    // directly on the picture.
    const std::string render = RunTool("pdftoppm -r 96 -png '" + file.string() + "' '" + prefix.string() + "'", &status);
    ASSERT_EQ(status, 0) << render;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const fs::path png = file.parent_path() / ("page-" + std::to_string(page) + ".png");
        QImage image(QString::fromStdString(png.string()));
        ASSERT_FALSE(image.isNull()) << png;
        EXPECT_EQ(image.width(), 797);
        EXPECT_EQ(image.height(), 1123);
        int dark = 0;
        // Every second pixel in both directions, about a quarter of the page, is enough to tell a
        // drawn page from a blank one.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(dark, 100) << "the page is not blank";
        // The red box near the bottom right corner lands where it was drawn.
        const QColor box = image.pixelColor(730, 1070);
        EXPECT_GT(box.red(), 150);
        EXPECT_LT(box.green(), 60);
        EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 255, 255));
    }
}

TEST_F(PdfReportWriterTest, ErrorCodesLogTheirMessageStrings)
{
    struct Case {
        int code;
        UINT id;
    };
    // An id of 0 means the code has no string. In the 400s the ids run in step with the codes: 401
    // gives 5580, 410 gives 5589 and 412 gives 5591, while 413 is past the end.
    const Case cases[] = {{0, 5570},   {101, 5571}, {104, 5574}, {201, 5575}, {202, 5576}, {301, 5577},
                          {303, 5579}, {401, 5580}, {410, 5589}, {412, 5591}, {501, 5592}, {999, 5593},
                          {600, 0},    {105, 0},    {413, 0},    {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CPdfReportWriter::ErrorStringId(c.code), c.id) << c.code;

    CPdfReportWriter writer;
    writer.SetLastErrorCode(410);
    writer.ReportLastError();
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0], CStr(5589u).ToUtf8());
    EXPECT_FALSE(Posted()[0].empty());
    writer.SetLastErrorCode(600);
    writer.ReportLastError();
    // Code 600 maps to no string, so nothing is posted and the count stays at 1.
    EXPECT_EQ(Posted().size(), 1u);
}

TEST_F(PdfReportWriterTest, AddingWithoutACanvasIsAnError)
{
    CPdfReportWriter writer;
    // No canvas was fetched, so there is nothing to add. AddPage sets code 104 and posts its
    // string itself, without a call to ReportLastError.
    writer.AddPage();
    EXPECT_EQ(writer.GetLastErrorCode(), 104);
    EXPECT_EQ(writer.GetPageCount(), 0);
    EXPECT_EQ(Posted(), std::vector<std::string>{CStr(5574u).ToUtf8()});
}

TEST_F(PdfReportWriterTest, UnwritableTargetPostsAnErrorAndLeavesNoFile)
{
    const fs::path folder = halden::test::FreshFolder();
    // The folder "missing" is never created, so the file cannot be opened there.
    const fs::path target = folder / "missing" / "report.pdf";
    CPdfReportWriter writer;
    DrawPage(writer.GetCanvasDC(), 0);
    writer.AddFirstPage();
    EXPECT_FALSE(writer.SaveToFile(CStr::FromUtf8(target.string())));
    EXPECT_EQ(writer.GetLastErrorCode(), 201);
    const std::vector<std::string> posted = Posted();
    // First a message that names the target, then the string for code 201.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_NE(posted[0].find(target.string()), std::string::npos) << posted[0];
    EXPECT_EQ(posted[1], CStr(5575u).ToUtf8());
    EXPECT_FALSE(fs::exists(target));
    // Stricter than the check above: no temporary file is left, and the writer has not created the
    // missing folder.
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace
