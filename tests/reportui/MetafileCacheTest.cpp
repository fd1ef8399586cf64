// The picture file cache: the shipped header logo plays, PNG and JPEG
// pictures play, enhanced metafiles play as drawings and broken ones keep
// their reason and are noted once, counts
// and the swap-remove of entries, and files that are not regular files.
#include <sys/stat.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EmfTestFile.h"
#include "ReportUiTest.h"
#include "reportui/MetafileCache.h"

namespace {

// Pictures are played into a 300 by 200 memory bitmap that starts white, and the tests judge the
// result by its pixels. Each test puts its files in the working folder, takes a reference on a
// name with AddRef and then asks the cache for the handle, which is null when the file can't be
// used. GetError gives the reason for a broken file, and the messages from Posted show how often
// it was reported. A reference lasts until its Release, and an entry goes with its last one.
class MetafileCacheTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(&m_dc, 300, 200);
        // The bitmap has to be selected before the fill: the fill and all later GetPixel calls
        // work on the bitmap the context holds at that moment.
        m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, 300, 200, RGB(255, 255, 255));
    }
    // Pixels of the rectangle that are not white.
    int Inked(const CRect& rc)
    {
        int n = 0;
        // The right and bottom edges are left out, so neighbouring rectangles share no pixels: a
        // target ending at x = 260 and a check starting at 260 don't overlap.
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += m_dc.GetPixel(x, y) != RGB(255, 255, 255);
        return n;
    }
    static CStr Logo()
    {
        // HALDEN_TEST_SOURCE must be set, since a path can't be built from a null pointer.
        const std::filesystem::path source =
            std::filesystem::path(std::getenv("HALDEN_TEST_SOURCE")) / ".." / "src" / "app" / "install" / "zovlogo.emf";
        // Overwriting lets more than one test copy the logo into the same folder.
        std::filesystem::copy_file(source, "zovlogo.emf", std::filesystem::copy_options::overwrite_existing);
        return CStr(u"zovlogo.emf");
    }
    // Declared before m_dc so that it is destroyed after it: the context still holds the bitmap
    // when it goes.
    CBitmap m_bitmap;
    CDC m_dc;
};

void WriteBytes(const char* name, const std::string& bytes)
{
    // The stream closes on return, which flushes the bytes before the cache opens the file.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST_F(MetafileCacheTest, TheShippedLogoPlaysAsADrawing)
{
    CMetafileCache cache;
    const CStr name = Logo();
    cache.AddRef(name);
    const CReportPicture* logo = cache.GetHandle(name);
    ASSERT_NE(logo, nullptr);
    // The name ends in .emf, yet the content is reported as SVG: the kind comes from the bytes,
    // not from the extension.
    EXPECT_EQ(GetPictureContent(logo), EPictureContent::kSvg);
    const CRect target(20, 30, 260, 150);
    ASSERT_TRUE(PlayReportPicture(m_dc, logo, target));
    EXPECT_GT(Inked(target), 2000);
    EXPECT_EQ(Inked(CRect(0, 0, 300, 30)), 0);   // nothing outside the rectangle
    EXPECT_EQ(Inked(CRect(260, 0, 300, 200)), 0);
    // Two pixels inside the target's left edge at 20 and halfway between its top at 30 and its
    // bottom at 150, so the point lies on the vertical stroke.
    EXPECT_EQ(m_dc.GetPixel(22, 90), RGB(0x1f, 0x4e, 0x79));   // the frame's stroke
    cache.Release(name);
    EXPECT_EQ(cache.GetCount(), 0u);
}

TEST_F(MetafileCacheTest, PngAndJpegPlayByContent)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 0, 0));
    ASSERT_TRUE(image.save("red.png", "PNG"));
    ASSERT_TRUE(image.save("red.jpg", "JPEG"));
    // PNG bytes under a metafile name must still play as a PNG.
    std::filesystem::copy_file("red.png", "png-named.emf", std::filesystem::copy_options::overwrite_existing);
    CMetafileCache cache;
    for (const char16_t* name : {u"red.png", u"red.jpg", u"png-named.emf"}) {
        cache.AddRef(CStr(name));
        const CReportPicture* picture = cache.GetHandle(CStr(name));
        ASSERT_NE(picture, nullptr);
        // Without this the red left by the previous picture would satisfy the colour checks of the
        // next one.
        m_dc.FillSolidRect(0, 0, 300, 200, RGB(255, 255, 255));
        ASSERT_TRUE(PlayReportPicture(m_dc, picture, CRect(10, 10, 90, 50)));
        const COLORREF c = m_dc.GetPixel(50, 30);
        // JPEG is lossy, so the colour is compared with a tolerance instead of exactly.
        EXPECT_NEAR(GetRValue(c), 200, 8);
        EXPECT_LT(GetGValue(c), 10);
        EXPECT_EQ(Inked(CRect(90, 0, 300, 200)), 0);
    }
    EXPECT_EQ(GetPictureContent(cache.GetHandle(CStr(u"red.jpg"))), EPictureContent::kJpeg);
}

TEST_F(MetafileCacheTest, EnhancedMetafilesPlayAsDrawings)
{
    WriteBytes("small.emf", emftest::SmallEmf());
    CMetafileCache cache;
    cache.AddRef(CStr(u"small.emf"));
    const CReportPicture* picture = cache.GetHandle(CStr(u"small.emf"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(cache.GetError(CStr(u"small.emf")).IsEmpty());
    EXPECT_EQ(GetPictureContent(picture), EPictureContent::kEnhancedMetafile);
    // The 100 x 70 picture scaled into 200 x 140: the red rectangle fills
    // (20, 20) to (180, 120).
    const CRect target(0, 0, 200, 140);
    ASSERT_TRUE(PlayReportPicture(m_dc, picture, target));
    // The scaled rectangle covers 160 x 100 = 16000 pixels, which leaves room for scaling and edge
    // differences.
    EXPECT_GT(Inked(target), 10000);
    const COLORREF centre = m_dc.GetPixel(100, 70);
    EXPECT_GT(GetRValue(centre), 200);
    EXPECT_LT(GetGValue(centre), 40);
    EXPECT_LT(GetBValue(centre), 40);
    EXPECT_EQ(m_dc.GetPixel(8, 8), RGB(255, 255, 255));   // outside the rectangle
}

TEST_F(MetafileCacheTest, ABrokenMetafileKeepsItsReasonDrawsItInTheFrameAndIsNotedOnce)
{
    const std::string whole = emftest::SmallEmf();
    // The header alone, cut in a record, the end-of-file record missing,
    // and a header whose record count is wrong.
    std::string headerOnly(88, '\0');
    // Only the record type, the record size and the signature at offset 40 are filled in. The
    // total length at offset 48 stays 0 and disagrees with the 88 bytes present.
    headerOnly[0] = 1;
    headerOnly[4] = 88;
    headerOnly.replace(40, 4, " EMF");
    std::string wrongCount = whole;
    // Offset 52 is the low byte of the record count, which SmallEmf writes as 5.
    wrongCount[52] = 9;
    // The first record after the 88-byte header takes 24 bytes, so a cut at 100 ends 12 bytes into
    // it. The end-of-file record is 8 + 3 * 4 = 20 bytes, so dropping 20 removes exactly that
    // record.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"header.emf", headerOnly, "wrong length"},
        {"cut.emf", whole.substr(0, 100), "truncated"},
        {"noeof.emf", whole.substr(0, whole.size() - 20), "truncated"},
        {"count.emf", wrongCount, "number of records"},
    };
    CMetafileCache cache;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(c.name, c.bytes);
        cache.AddRef(CStr::FromUtf8(c.name));
        EXPECT_EQ(cache.GetHandle(CStr::FromUtf8(c.name)), nullptr);
        const std::string error = cache.GetError(CStr::FromUtf8(c.name)).ToUtf8();
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The frame in grey with the reason written inside it.
    m_dc.FillSolidRect(0, 0, 300, 200, RGB(255, 255, 255));
    ASSERT_TRUE(DrawPictureError(m_dc, CRect(10, 10, 290, 190), cache.GetError(CStr(u"cut.emf"))));
    // Column 289 is the last one inside, as the right edge 290 is excluded.
    EXPECT_EQ(m_dc.GetPixel(10, 100), RGB(128, 128, 128));
    EXPECT_EQ(m_dc.GetPixel(289, 100), RGB(128, 128, 128));
    // This area starts inside the frame lines, so ink found here belongs to the written reason.
    EXPECT_GT(Inked(CRect(14, 13, 286, 60)), 100);
    EXPECT_EQ(Inked(CRect(0, 0, 300, 10)), 0);
    // Loaded again, not noted again.
    cache.Release(CStr(u"cut.emf"));
    // The Release before dropped the only reference, so this loads the file a second time.
    cache.AddRef(CStr(u"cut.emf"));
    int noted = 0;
    // A message counts only if it has both the file name and the reason, which leaves out those of
    // the other broken files.
    for (const std::string& text : Posted())
        noted += text.find("cut.emf") != std::string::npos && text.find("truncated") != std::string::npos;
    EXPECT_EQ(noted, 1);
}

TEST_F(MetafileCacheTest, CountsSwapRemoveAndExactNames)
{
    const CStr logo = Logo();
    ::mkfifo("pipe.svg", 0600);
    WriteBytes("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    CMetafileCache cache;
    cache.AddRef(logo);
    cache.AddRef(CStr(u"./zovlogo.emf"));
    cache.AddRef(CStr(u"pipe.svg"));
    cache.AddRef(CStr(u"missing.svg"));
    cache.AddRef(CStr(u"broken.svg"));
    cache.AddRef(logo);
    // Six AddRef calls give five entries: the logo's two share one, while "./zovlogo.emf" counts
    // apart although it is the same file. Files that can't be loaded count too.
    EXPECT_EQ(cache.GetCount(), 5u);
    EXPECT_EQ(cache.GetRefCount(logo), 2);
    EXPECT_NE(cache.GetHandle(CStr(u"./zovlogo.emf")), nullptr);
    // Opening a pipe for reading can block until a writer appears, so the cache has to refuse it
    // without waiting.
    EXPECT_EQ(cache.GetHandle(CStr(u"pipe.svg")), nullptr);
    EXPECT_EQ(cache.GetHandle(CStr(u"missing.svg")), nullptr);
    EXPECT_EQ(cache.GetHandle(CStr(u"broken.svg")), nullptr);
    cache.Release(logo);
    EXPECT_EQ(cache.GetRefCount(logo), 1);
    cache.Release(logo);
    EXPECT_EQ(cache.GetCount(), 4u);
    // The order was logo, ./zovlogo.emf, pipe, missing, broken. Removing index 0 moves the entry
    // at 4 there, so an index isn't stable across a Release that drops an entry.
    EXPECT_EQ(cache.GetNameAt(0), CStr(u"broken.svg"));   // the last entry took the freed place
    // Releasing a name that was never added changes nothing.
    cache.Release(CStr(u"unknown"));
    EXPECT_EQ(cache.GetCount(), 4u);
}

} // namespace
