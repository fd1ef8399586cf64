// Report fonts on device contexts: the logical font for the device's
// resolution, following a default with an own angle, and the colour that
// SelectInto sets whatever the automatic-colour bit says.
#include "reportui/ReportFontGdi.h"

#include "ReportUiTest.h"

// Report fonts are turned into GDI logical fonts and selected into device contexts here. ToLogFont
// takes its values from the font itself or from the numbered default it follows, scaled to the
// device. CSelectedReportFont puts the font and its colour into a context until Restore brings
// back the earlier ones.
class ReportFontGdiTest : public ReportUiTest {};

TEST_F(ReportFontGdiTest, LogicalFontOfANewFontAtScreenResolution)
{
    CDC screen;
    screen.CreateIC();
    ASSERT_EQ(screen.GetDeviceCaps(LOGPIXELSY), 96);
    ReportFont font;
    font.SetUseDefault(false);
    const LOGFONT lf = ToLogFont(font, &screen);
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfCharSet, 0);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Arial");
    EXPECT_TRUE(IsFontDefaultsLoaded()) << "the first conversion reads the default fonts";
}

TEST_F(ReportFontGdiTest, FollowingDefaultSixWithItsOwnAngle)
{
    SReportFontEntry six = GetFontDefault(6);
    six.face = CStr(u"Times New Roman");
    six.height = 25;
    six.style = RF_BOLD | RF_ITALIC | RF_UNDERLINE | RF_STRIKEOUT | RF_AUTOCOLOR;
    SetFontDefault(6, six);
    ReportFont font;
    // The font's own face, height and style all differ from those of default 6, so each check
    // below shows which side a value came from.
    font.SetFont(CStr(u"Courier New"), 50, 0);
    font.SetDefaultIndex(6);
    // The angle stays the font's own, in tenths of a degree: 900 is a quarter turn.
    font.SetAngle(900);
    const LOGFONT lf = ToLogFont(font, nullptr);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Times New Roman");
    // 25 becomes 24, a ratio of 96 to 100, with no device given. The minus sign asks GDI for the
    // character height instead of the cell height.
    EXPECT_EQ(lf.lfHeight, -24);
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfOrientation, 900);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
}

TEST_F(ReportFontGdiTest, SelectIntoSetsTheStoredColourAndRestorePutsItBack)
{
    ReportFont font;
    font.SetUseDefault(false);
    font.SetRGB(10, 20, 40); // automatic colour stays set
    ASSERT_TRUE(font.GetOwn().style & RF_AUTOCOLOR);
    EXPECT_TRUE(font.ToCharFormat().dwEffects & SReportCharFormat::CFE_AUTOCOLOR);
    // The character format carries no colour while the bit is set, but SelectInto below still
    // applies the stored one.
    EXPECT_FALSE(font.ToCharFormat().dwMask & SReportCharFormat::CFM_COLOR);

    CBitmap bitmap;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, 50, 20);
    dc.SelectObject(&bitmap);
    dc.SetTextColor(RGB(1, 2, 3));
    // Kept to check by identity that the very same font object is selected again.
    CFont* before = dc.GetCurrentFont();
    {
        CSelectedReportFont selected;
        selected.SelectInto(font, &dc);
        EXPECT_EQ(dc.GetTextColor(), RGB(10, 20, 40));
        LOGFONT lf;
        dc.GetCurrentFont()->GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, -12);
        selected.Restore(&dc);
        EXPECT_FALSE(selected.IsSelected());
    }
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetCurrentFont(), before);
}
