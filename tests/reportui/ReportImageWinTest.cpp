// The picture item window: a picture file named anew draws after the next
// change notice, two windows on one file share one cache entry, a missing
// file draws nothing, bitmaps stretch into the window and into printed
// pieces, and the file chooser sets the item's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QColor>
#include <QImage>

#include "ReportUiTest.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ImageDC.h"
#include "reports/model/ReportImageData.h"
#include "reportui/MetafileCache.h"
#include "EmfTestFile.h"
#include "reportui/ReportImageWin.h"
#include "reportui/ReportTextStreams.h"

namespace {

// Binary mode keeps the bytes as given, which the bitmap and metafile data need. The name is
// relative to the current folder, and the tests pass the same short name to SetFile. The stream
// closes on return, so the file is complete before a window reads it.
void WriteFile(const char* name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// One colour fills the whole 100 x 100 picture, so a single pixel from the middle of a drawing
// tells which file was drawn.
std::string Square(const char* colour)
{
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                       "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"") +
           colour + "\"/></svg>";
}

// A bitmap file of 2 x 1 pixels, 24 bits: red, then blue.
std::vector<unsigned char> RedBlueBitmap()
{
    std::vector<unsigned char> v = {'B', 'M'};
    // Bitmap files store numbers with the lowest byte first: 62 becomes 62, 0, 0, 0.
    auto put32 = [&v](std::uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<unsigned char>(x >> (8 * i)));
    };
    auto put16 = [&v](std::uint16_t x) {
        v.push_back(static_cast<unsigned char>(x));
        v.push_back(static_cast<unsigned char>(x >> 8));
    };
    // The file's size: a 14-byte file header, a 40-byte info header and 8 bytes of pixels, 62 in
    // all.
    put32(14 + 40 + 8);
    put32(0);
    // The pixels start right after both headers, at byte 54.
    put32(14 + 40);
    put32(40);
    put32(2);
    put32(1);
    put16(1);
    put16(24);
    // Six zero fields end the info header. The first is the compression, where 0 means plain
    // pixels, so the bytes below can be read as they stand.
    for (int i = 0; i < 6; ++i)
        put32(0);
    // A pixel is stored blue, green, red: 0, 0, 255 is red and 255, 0, 0 is blue. The last two
    // zeros pad the 6-byte row to 8, because bitmap rows end on a multiple of 4 bytes.
    for (unsigned char b : {0, 0, 255, 255, 0, 0, 0, 0})
        v.push_back(b);
    return v;
}

class ReportImageWinTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the windows live within its
        // set-up.
        ReportUiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, u"TestFrame", u"Report", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
        m_parent.ShowWindow(SW_SHOW);
        m_item.SetRect({10, 10, 109, 109}, false);
        // The files must exist before a test names them, because SetFile refuses a missing file.
        WriteFile("red.svg", Square("#ff0000"));
        WriteFile("blue.svg", Square("#0000ff"));
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(&m_dc, 60, 60);
        // Drawing reaches m_bitmap while it is selected. The former bitmap is kept so that
        // TearDown can put it back.
        m_pOld = m_dc.SelectObject(&m_bitmap);
    }
    void TearDown() override
    {
        // m_bitmap is declared after m_dc and so is destroyed before it. Selecting the old bitmap
        // first means it is no longer in use by the device context at that point.
        m_dc.SelectObject(m_pOld);
        m_parent.DestroyWindow();
        ReportUiTest::TearDown();
    }
    // The colour in the middle of a fresh white 60 x 60 drawing.
    COLORREF Draw(CReportImageWin& window)
    {
        // Without the refill, a picture that fails to draw would leave the previous one's colour
        // in the middle and pass for a success.
        m_dc.FillSolidRect(0, 0, 60, 60, RGB(255, 255, 255));
        window.DrawPicture(&m_dc, 0, 0, 60, 60);
        return m_dc.GetPixel(30, 30);
    }

    CWnd m_parent;
    // As a member of the fixture, the item outlives the windows that the tests create on it as
    // locals.
    CReportImageData m_item;
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

TEST_F(ReportImageWinTest, ANewFileDrawsAfterTheNextChangeNotice)
{
    ASSERT_TRUE(m_item.SetFile(CStr(u"red.svg")));
    CReportImageWin window;
    ASSERT_TRUE(window.CreateWindow(&m_item, &m_parent));
    EXPECT_EQ(Draw(window), RGB(255, 0, 0));
    EXPECT_TRUE(window.HoldsPicture());
    EXPECT_EQ(window.GetHeldFile(), CStr(u"red.svg"));
    // SetFile alone sends no notice, so the window goes on drawing the picture it holds.
    ASSERT_TRUE(m_item.SetFile(CStr(u"blue.svg")));
    EXPECT_EQ(Draw(window), RGB(255, 0, 0)) << "the reference holds until the notice";
    // The second argument asks for the change notice. On it the window gives up its reference to
    // red.svg, and the following Draw takes up blue.svg.
    m_item.SetRect({10, 10, 119, 119}, true);
    EXPECT_FALSE(window.HoldsPicture());
    EXPECT_EQ(GetMetafileCache().GetRefCount(CStr(u"red.svg")), 0);
    EXPECT_EQ(Draw(window), RGB(0, 0, 255));
    EXPECT_EQ(window.GetHeldFile(), CStr(u"blue.svg"));
    window.DestroyWindow();
    EXPECT_EQ(GetMetafileCache().GetRefCount(CStr(u"blue.svg")), 0);
}

TEST_F(ReportImageWinTest, TwoWindowsOnOneFileShareOneCacheEntry)
{
    ASSERT_TRUE(m_item.SetFile(CStr(u"red.svg")));
    CReportImageData second;
    second.SetRect({120, 10, 219, 109}, false);
    ASSERT_TRUE(second.SetFile(CStr(u"red.svg")));
    // Counted after both items have their file, so the difference below comes from the windows and
    // their drawing alone.
    const std::size_t nBefore = GetMetafileCache().GetCount();
    {
        CReportImageWin a;
        CReportImageWin b;
        ASSERT_TRUE(a.CreateWindow(&m_item, &m_parent));
        ASSERT_TRUE(b.CreateWindow(&second, &m_parent));
        EXPECT_EQ(Draw(a), RGB(255, 0, 0));
        EXPECT_EQ(Draw(b), RGB(255, 0, 0));
        // Drawing a second time in the same window takes no further reference: three draws leave
        // the count at 2, one for each window.
        EXPECT_EQ(Draw(a), RGB(255, 0, 0));
        EXPECT_EQ(GetMetafileCache().GetCount(), nBefore + 1);
        EXPECT_EQ(GetMetafileCache().GetRefCount(CStr(u"red.svg")), 2);
        // Destroying one window drops its own reference and leaves the entry for the other. Window
        // a is not destroyed explicitly; its destructor at the end of the block gives back the
        // last reference, and the entry leaves the cache.
        b.DestroyWindow();
        EXPECT_EQ(GetMetafileCache().GetRefCount(CStr(u"red.svg")), 1);
    }
    EXPECT_EQ(GetMetafileCache().GetRefCount(CStr(u"red.svg")), 0);
    EXPECT_EQ(GetMetafileCache().GetCount(), nBefore);
}

TEST_F(ReportImageWinTest, AFileThatCannotBeReadDrawsTheFrameWithTheReason)
{
    CReportImageWin window;
    ASSERT_TRUE(window.CreateWindow(&m_item, &m_parent));
    // Never there: the item takes no kind.
    EXPECT_FALSE(m_item.SetFile(CStr(u"missing.svg")));
    // The window has an item but no picture file, so the middle stays as white as Draw left it.
    EXPECT_EQ(Draw(window), RGB(255, 255, 255));
    // Gone after it was named: the frame and the reason.
    WriteFile("gone.svg", Square("#ff0000"));
    // Naming succeeds because the file still exists at this moment. It is removed before the
    // window draws it, so the failure comes up in DrawPicture and not in SetFile.
    ASSERT_TRUE(m_item.SetFile(CStr(u"gone.svg")));
    std::filesystem::remove("gone.svg");
    m_item.SetRect({10, 10, 119, 119}, true);
    m_dc.FillSolidRect(0, 0, 60, 60, RGB(255, 255, 255));
    EXPECT_FALSE(window.DrawPicture(&m_dc, 0, 0, 60, 60));
    // The frame runs along the outermost pixels of the 60 x 60 rectangle: column 0 on the left and
    // column 59 on the right, both grey at half height.
    EXPECT_EQ(m_dc.GetPixel(0, 30), RGB(128, 128, 128));
    EXPECT_EQ(m_dc.GetPixel(59, 30), RGB(128, 128, 128));
    EXPECT_NE(m_dc.GetPixel(30, 0), RGB(255, 255, 255));
    // No item: nothing either.
    CReportImageWin empty;
    EXPECT_FALSE(empty.DrawPicture(&m_dc, 0, 0, 60, 60));
    // The picture window adds nothing to a text report, and the reason drawn in the frame does not
    // go there either.
    CWideTextStream text;
    window.WriteText(text);
    EXPECT_TRUE(text.GetText().empty());
}

TEST_F(ReportImageWinTest, AnEnhancedMetafileDrawsAndATruncatedOneShowsItsReason)
{
    const std::string emf = emftest::SmallEmf();
    WriteFile("small.emf", emf);
    // The first 120 bytes alone make a metafile that breaks off early. SetFile still accepts it
    // below, and the fault is reported when the window draws.
    WriteFile("cut.emf", emf.substr(0, 120));
    ASSERT_TRUE(m_item.SetFile(CStr(u"small.emf")));
    EXPECT_TRUE(m_item.IsMetafile());
    CReportImageWin window;
    ASSERT_TRUE(window.CreateWindow(&m_item, &m_parent));
    const COLORREF centre = Draw(window);
    // Limits instead of an exact colour leave room for small differences in how the metafile is
    // drawn.
    EXPECT_GT(GetRValue(centre), 200);
    EXPECT_LT(GetGValue(centre), 40);
    EXPECT_TRUE(window.DrawPicture(&m_dc, 0, 0, 60, 60));

    CReportImageData cut;
    cut.SetRect({10, 120, 109, 219}, false);
    ASSERT_TRUE(cut.SetFile(CStr(u"cut.emf")));
    CReportImageWin broken;
    ASSERT_TRUE(broken.CreateWindow(&cut, &m_parent));
    m_dc.FillSolidRect(0, 0, 60, 60, RGB(255, 255, 255));
    EXPECT_FALSE(broken.DrawPicture(&m_dc, 0, 0, 60, 60));
    EXPECT_EQ(m_dc.GetPixel(0, 30), RGB(128, 128, 128));
    int inked = 0;
    // Counts the pixels that are not white at least two pixels in from the edge. The frame itself
    // is left out, so the ink found here is the reason's text.
    for (int y = 2; y < 58; ++y)
        for (int x = 2; x < 58; ++x)
            inked += m_dc.GetPixel(x, y) != RGB(255, 255, 255);
    EXPECT_GT(inked, 20);
    // The cache keeps the reason under the file's name, where it can be read after the draw has
    // failed.
    EXPECT_NE(GetMetafileCache().GetError(CStr(u"cut.emf")).ToUtf8().find("truncated"), std::string::npos);
    broken.DestroyWindow();
    window.DestroyWindow();
}

TEST_F(ReportImageWinTest, BitmapsStretchIntoTheWindowAndThePrintedPiece)
{
    m_item.SetEmbedded(RedBlueBitmap());
    CReportImageWin window;
    ASSERT_TRUE(window.CreateWindow(&m_item, &m_parent));
    m_dc.FillSolidRect(0, 0, 60, 60, RGB(255, 255, 255));
    EXPECT_TRUE(window.DrawPicture(&m_dc, 0, 0, 60, 60));
    // Two source pixels stretch over 60 columns, 30 for each. Columns 10 and 50 lie well away from
    // the join at 30, where smoothing could mix the colours.
    EXPECT_EQ(m_dc.GetPixel(10, 30), RGB(255, 0, 0));
    EXPECT_EQ(m_dc.GetPixel(50, 30), RGB(0, 0, 255));

    // A bitmap file, printed at 600 dpi into the item's piece.
    const std::vector<unsigned char> bytes = RedBlueBitmap();
    WriteFile("pair.bmp", std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(m_item.SetFile(CStr(u"pair.bmp")));
    // The item changes from embedded bytes to a file, and the notice makes the window let go of
    // the earlier picture.
    m_item.SetRect({10, 10, 109, 109}, true);
    CImageDC printer;
    // At 600 pixels per inch a hundredth is 6 pixels, so the item's edges at 10 and 109 hundredths
    // fall at 60 and 654, inside the 900-pixel page.
    ASSERT_TRUE(printer.Create(900, 900, 600));
    const CRect page(0, 0, 900, 900);
    // Paginate returns the index of the last page, here 0, and creates the piece that GetPieceRect
    // and PrintPage then look up, so it has to run first.
    ASSERT_EQ(window.Paginate(&printer, page, page), 0);
    const CRect piece = window.GetPieceRect(0);
    EXPECT_EQ(window.PrintPage(&printer, 0, page), window.GetPrinterRect(&printer));
    // A page on which the item has no piece prints nothing and gives an empty rectangle.
    EXPECT_EQ(window.PrintPage(&printer, 3, page), CRect());
    const std::filesystem::path file = halden::test::HomeFolder() / "printed-picture.png";
    ASSERT_TRUE(printer.SaveToFile(platform::Utf8ToUtf16(file.string())));
    const QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    // Five pixels inside opposite corners show the red and the blue half. Five pixels outside must
    // still be white, which shows that the picture does not spill over its piece.
    EXPECT_EQ(image.pixelColor(piece.left + 5, piece.top + 5), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(piece.right - 5, piece.bottom - 5), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(piece.right + 5, piece.bottom + 5), QColor(255, 255, 255));
}

TEST_F(ReportImageWinTest, TheChosenFileBecomesTheItems)
{
    ASSERT_TRUE(m_item.SetFile(CStr(u"red.svg")));
    CReportImageWin window;
    ASSERT_TRUE(window.CreateWindow(&m_item, &m_parent));
    // Picture files go by the name "*.EMF" whatever drawing they hold.
    WriteFile("blue.emf", Square("#0000ff"));
    const std::filesystem::path chosen = std::filesystem::absolute("blue.emf");
    // The answer is registered before the chooser opens, because ChoosePictureFile returns after
    // the dialog has been closed.
    platform::test::OnNextFileDialog([chosen](CShellFileDialog& d) {
        d.SetFileName(chosen.u16string());
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_TRUE(window.ChoosePictureFile());
    // The item takes the full path from the dialog, not the short name used to write the file.
    EXPECT_EQ(m_item.GetFileName(), CStr(chosen.u16string()));
    EXPECT_TRUE(m_item.IsMetafile());
    // Cancelled: nothing changes.
    platform::test::OnNextFileDialog([](CShellFileDialog& d) { d.PressCancel(); });
    EXPECT_FALSE(window.ChoosePictureFile());
    EXPECT_EQ(m_item.GetFileName(), CStr(chosen.u16string()));
    window.DestroyWindow();
}

} // namespace
