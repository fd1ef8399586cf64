// Report fonts: a new font, its 51-byte stream form, following a default,
// the rich-text format, the height search of the font dialogs, and the
// default font file with its refused forms.
#include "reports/model/ReportFont.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ModelTestUtil.h"
#include "support/TestSupport.h"

using namespace modeltest;
using halden::test::HexBytes;
namespace fs = std::filesystem;

namespace {

// The font defaults live outside any single ReportFont and font.dta lies at a fixed path, so both
// are cleared before and after each test. remove_all also takes away a directory of that name,
// which the failed-save test leaves behind, and the error code keeps a missing file from throwing.
class ReportFontTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        std::error_code ec;
        fs::remove_all(ProgramFile("font.dta"), ec);
        ResetFontDefaults();
    }
};

// A failed Write is reported but does not stop the test; the bytes written so far are still
// returned for comparison.
std::string StreamOf(const ReportFont& font)
{
    std::ostringstream os;
    EXPECT_TRUE(font.Write(os));
    return os.str();
}

TEST_F(ReportFontTest, NewFontAndItsFiftyOneBytes)
{
    const ReportFont font;
    const SReportFontEntry& own = font.GetOwn();
    EXPECT_EQ(own.face, CStr(u"Arial"));
    EXPECT_EQ(own.height, 13);
    EXPECT_EQ(own.secondValue, 0);
    EXPECT_EQ(own.angle, 0);
    EXPECT_EQ(own.GetColorRef(), 0u);
    EXPECT_EQ(own.style, 0x20);
    EXPECT_TRUE(font.GetUseDefault());
    EXPECT_EQ(font.GetDefaultIndex(), 0);

    std::string expected = "Arial";
    expected.resize(32, '\0');
    // After the 32 face bytes follow height, second value and angle with four bytes each, three
    // colour bytes, the style, the use-default flag and a two-byte index: 32 + 12 + 3 + 1 + 1 + 2
    // = 51.
    expected += Bytes({13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 1, 0, 0});
    EXPECT_EQ(HexBytes(StreamOf(font)), HexBytes(expected));
    EXPECT_EQ(StreamOf(font).size(), kReportFontStreamSize);
}

TEST_F(ReportFontTest, StreamRoundTripsEveryField)
{
    ReportFont font;
    // The face ends in a character outside ASCII and the second value is negative. That checks the
    // one-byte encoding, with Ä at offset 17, and the signed form, where -5 becomes FB FF FF FF.
    font.SetFont(CStr(u"Liberation Serif Ä"), 27, -5);
    font.SetRGB(10, 200, 30);
    font.SetAngle(2700);
    font.SetStyle(0xFF);
    font.SetUseDefault(false);
    font.SetDefaultIndex(7);
    const std::string bytes = StreamOf(font);
    ASSERT_EQ(bytes.size(), 51u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[17]), 0xC4) << "Windows-1252 face";
    EXPECT_EQ(HexBytes(bytes.substr(32)),
              HexBytes(Bytes({27, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF, 0x8C, 0x0A, 0, 0, 10, 200, 30, 0xFF, 0, 7, 0})));
    std::istringstream is(bytes);
    ReportFont back;
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back, font);

    // A short stream reads nothing.
    std::istringstream shortStream(bytes.substr(0, 50));
    ReportFont untouched;
    EXPECT_FALSE(untouched.Read(shortStream));
    EXPECT_EQ(untouched, ReportFont());
}

TEST_F(ReportFontTest, FaceIsCutTo31CharactersBothWays)
{
    ReportFont font;
    font.SetFont(CStr(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"), 13, 0); // 40 characters
    const std::string bytes = StreamOf(font);
    ASSERT_EQ(bytes.size(), 51u);
    // 26 capitals and the letters a to e are the 31 characters kept; the last of the 32 bytes is
    // the closing zero.
    EXPECT_EQ(bytes.substr(0, 32), std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde") + '\0');

    // A block of 32 face bytes without a zero reads as 31 characters.
    std::string block = EncodeReportFontBlock(font.GetOwn());
    // The X in the last place must vanish: decoding stops after 31 characters even when no zero
    // ends the face.
    block.replace(0, 32, "0123456789012345678901234567890X");
    SReportFontEntry entry;
    ASSERT_TRUE(DecodeReportFontBlock(block, entry));
    EXPECT_EQ(entry.face, CStr(u"0123456789012345678901234567890"));
}

TEST_F(ReportFontTest, FollowingADefaultTakesItsFaceHeightColourAndStyleButItsOwnAngle)
{
    // Entry 6 is changed as a copy and put back, and the font's own face and height differ from
    // it, so each check below shows which of the two sources was used.
    SReportFontEntry six = GetFontDefault(6);
    six.face = CStr(u"Courier New");
    six.height = 21;
    six.red = 200;
    six.style = RF_ITALIC;
    SetFontDefault(6, six);

    ReportFont font;
    font.SetFont(CStr(u"Times New Roman"), 40, 0);
    font.SetDefaultIndex(6);
    font.SetAngle(900);
    const SReportFontEntry e = font.GetEffective();
    EXPECT_EQ(e.face, CStr(u"Courier New"));
    EXPECT_EQ(e.height, 21);
    EXPECT_EQ(e.angle, 900);
    // Red sits in the low byte of the colour value, so red 200 with green and blue at 0 reads as
    // 200.
    EXPECT_EQ(font.GetColor(), 200u);
    // 21 * 96 / 100 is 20.16 and becomes -20. With the font's own height of 40 it is 38.4, hence
    // the -38 further down.
    EXPECT_EQ(font.GetLogHeight(96), -20);

    font.SetUseDefault(false);
    EXPECT_EQ(font.GetEffective().face, CStr(u"Times New Roman"));
    EXPECT_EQ(font.GetLogHeight(96), -38);

    // A damaged index uses the record's own fields.
    font.SetUseDefault(true);
    // The table has ten entries, 0 to 9, so 10 is the first index beyond it.
    font.SetDefaultIndex(10);
    EXPECT_EQ(font.GetEffective().face, CStr(u"Times New Roman"));
}

TEST_F(ReportFontTest, LogHeightAtScreenAndPrinterResolutions)
{
    struct Case {
        LONG height;
        int dpi;
        LONG expected;
    };
    // The result is the negated height * dpi / 100, cut toward zero: 13 at 96 gives 12.48 and so
    // -12, 1 gives 0.96 and so 0. A negative height turns into a positive result by the same rule.
    const Case cases[] = {{13, 96, -12}, {12, 96, -11}, {13, 600, -78}, {100, 96, -96}, {1, 96, 0}, {-13, 96, 12}};
    for (const Case& c : cases) {
        ReportFont font;
        font.SetUseDefault(false);
        font.SetFont(CStr(u"Arial"), c.height, 0);
        EXPECT_EQ(font.GetLogHeight(c.dpi), c.expected) << c.height << " at " << c.dpi;
    }
}

TEST_F(ReportFontTest, CharFormatOfAutomaticAndStoredColours)
{
    ReportFont font;
    font.SetUseDefault(false);
    font.SetFont(CStr(u"Arial"), 13, 0);
    font.SetRGB(10, 20, 40);
    font.SetStyle(RF_AUTOCOLOR | RF_BOLD | RF_PROTECTED);
    SReportCharFormat cf = font.ToCharFormat();
    EXPECT_EQ(cf.cbSize, 92u);
    // Automatic colour leaves the colour bit 0x40000000 out of the mask, so the stored RGB is not
    // applied. The second format below has no automatic colour, and its mask 0xE000001F contains
    // that bit.
    EXPECT_EQ(cf.dwMask, 0xA000001Fu);
    EXPECT_EQ(cf.dwEffects, SReportCharFormat::CFE_AUTOCOLOR | 0x11u);
    EXPECT_EQ(cf.yHeight, 187); // 13 x 1440 / 100
    EXPECT_EQ(cf.szFaceName, CStr(u"Arial"));

    font.SetStyle(RF_ITALIC | RF_UNDERLINE | RF_STRIKEOUT);
    cf = font.ToCharFormat();
    EXPECT_EQ(cf.dwMask, 0xE000001Fu);
    // Italic 2, underline 4 and strikeout 8 add up to 0x0E. The bold and protected bits from the
    // first style must be gone.
    EXPECT_EQ(cf.dwEffects, 0x0Eu);
    EXPECT_EQ(cf.crTextColor, 0x28140Au);
}

TEST_F(ReportFontTest, HeightSearchFromPixels)
{
    struct Case {
        LONG pixels;
        int dpi;
        LONG stored;
    };
    // The search runs on negative values; the height stored is -h.
    const Case cases[] = {{-16, 96, 17}, {-12, 96, 13}, {-13, 96, 14}, {-11, 96, 12},
                          {-1, 96, 2},   {-78, 600, 13}, {-100, 72, 139}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReportFontHeightFromPixels(c.pixels, c.dpi), c.stored) << c.pixels << " at " << c.dpi;
        // Integer division cuts the fraction just as the conversion to pixels does, which makes
        // this the return path of the search.
        EXPECT_EQ(c.stored * c.dpi / 100, -c.pixels) << "the stored height meets the pixels";
    }
}

TEST_F(ReportFontTest, BuiltInDefaultTable)
{
    const ReportFontTable& t = BuiltInFontDefaults();
    // Entry 0 stands apart, with no face and no height. The others are Arial 13, except for height
    // 12 in entry 7 and the extra style bit 0x01 in entries 2 and 5.
    EXPECT_EQ(t[0].face, CStr());
    EXPECT_EQ(t[0].height, 0);
    EXPECT_EQ(t[0].style, RF_AUTOCOLOR);
    for (int i = 1; i < 10; ++i) {
        SCOPED_TRACE(i);
        const SReportFontEntry& e = t[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.face, CStr(u"Arial"));
        EXPECT_EQ(e.height, i == 7 ? 12 : 13);
        EXPECT_EQ(e.style, (i == 2 || i == 5) ? 0x21 : 0x20);
        EXPECT_EQ(e.GetColorRef(), 0u);
        EXPECT_EQ(e.angle, 0);
        EXPECT_EQ(e.secondValue, 0);
    }
}

TEST_F(ReportFontTest, FontFileIs496BytesAndColourRoundTrips)
{
    SReportFontEntry three = GetFontDefault(3);
    three.red = 10;
    three.green = 20;
    three.blue = 40;
    three.face = CStr(u"Liberation Mono");
    SetFontDefault(3, three);
    ASSERT_TRUE(SaveFontDefaults());
    const std::string bytes = halden::test::ReadFileText(ProgramFile("font.dta"));
    ASSERT_EQ(bytes.size(), 496u);
    // Bytes 2 and 3 hold the entry count 10, bytes 4 to 7 the data size 0x1E0 = 480, ten entries
    // of 48 bytes. With this header of 16 bytes the file comes to 496.
    EXPECT_EQ(HexBytes(bytes.substr(0, 16)), HexBytes(Bytes({0x27, 0x36, 0x0A, 0, 0xE0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    // Entry 3 starts at 16 + 3 * 48 = 160. Its colour follows 32 face bytes and three four-byte
    // numbers, so it is found at offset 44 within the entry.
    EXPECT_EQ(bytes.substr(16 + 3 * 48 + 44, 3), Bytes({10, 20, 40}));
    KeepSeed("font-saved.dta", bytes);

    // The table in memory is reset first, so the values compared after loading can come only from
    // the file.
    ResetFontDefaults();
    EXPECT_EQ(GetFontDefault(3).GetColorRef(), 0u);
    ASSERT_TRUE(LoadFontDefaults());
    EXPECT_TRUE(IsFontDefaultsLoaded());
    EXPECT_EQ(GetFontDefault(3), three);
    EXPECT_EQ(GetFontDefault(3).GetColorRef(), 0x28140Au);
}

TEST_F(ReportFontTest, RefusedFontFilesLeaveTheTableAsItWas)
{
    // The good image is made from the built-in table, which lacks this face. If a refused file
    // were copied in even partly, or the table reset, entry 1 would read Arial again.
    SReportFontEntry changed = GetFontDefault(1);
    changed.face = CStr(u"Changed");
    SetFontDefault(1, changed);
    const std::string good = EncodeFontDefaults(BuiltInFontDefaults());
    // Patches a single byte in a fresh copy, so each of these cases has exactly one fault. Setting
    // byte 4 to 0xE1 turns the size from 480 into 481.
    auto with = [&](std::size_t at, int value) {
        std::string s = good;
        s[at] = static_cast<char>(value);
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"data size 481", with(4, 0xE1)},
        {"wrong magic", with(0, 0x28)},
        {"count 9", with(2, 9)},
        {"short by one byte", good.substr(0, 495)},
        {"header only", good.substr(0, 16)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        halden::test::WriteFileText(ProgramFile("font.dta"), c.bytes);
        EXPECT_FALSE(LoadFontDefaults());
        EXPECT_EQ(GetFontDefault(1).face, CStr(u"Changed"));
        KeepSeed(std::string("font-") + c.name + ".dta", c.bytes);
    }
    EXPECT_FALSE(IsFontDefaultsLoaded());
}

TEST_F(ReportFontTest, FirstConversionReadsTheFileOnce)
{
    ReportFontTable table = BuiltInFontDefaults();
    table[4].height = 30;
    halden::test::WriteFileText(ProgramFile("font.dta"), EncodeFontDefaults(table));
    // Nothing loads the file explicitly: the first GetEffective does it. The height of 31 written
    // afterwards goes unseen, because later conversions use the table already in memory.
    ReportFont font;
    font.SetDefaultIndex(4);
    EXPECT_EQ(font.GetEffective().height, 30);
    table[4].height = 31;
    halden::test::WriteFileText(ProgramFile("font.dta"), EncodeFontDefaults(table));
    EXPECT_EQ(font.GetEffective().height, 30);
}

TEST_F(ReportFontTest, FailedSaveReportsFalseAndKeepsTheOldFile)
{
    // A directory in the place of the file makes the save fail, and the check after it shows that
    // the failed save did not remove what was there.
    fs::create_directory(ProgramFile("font.dta"));
    EXPECT_FALSE(SaveFontDefaults());
    EXPECT_TRUE(fs::is_directory(ProgramFile("font.dta")));
}

} // namespace
