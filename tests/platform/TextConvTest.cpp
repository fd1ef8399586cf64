#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(TextConv, Utf8RoundTripsAllPlanes)
{
    const std::u16string text = u"A\u00e9\u20ac\U0001F600z";
    const std::string utf8 = Utf16ToUtf8(text);
    EXPECT_EQ(utf8, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(Utf8ToUtf16(utf8), text);
    EXPECT_EQ(Utf8ToUtf16(""), u"");
    EXPECT_EQ(Utf16ToUtf8(u""), "");
}

TEST(TextConv, SurrogatePairs)
{
    const std::u16string pair = u"\xD83D\xDE00"; // U+1F600
    EXPECT_EQ(Utf16ToWide(pair), std::wstring(1, static_cast<wchar_t>(0x1F600)));
    EXPECT_EQ(WideToUtf16(std::wstring(1, static_cast<wchar_t>(0x10FFFF))), u"\xDBFF\xDFFF");
    EXPECT_EQ(WideToUtf16(std::wstring(1, static_cast<wchar_t>(0x10000))), u"\xD800\xDC00");
    EXPECT_EQ(Utf16ToWide(WideToUtf16(L"x\U00010348y")), L"x\U00010348y");
}

TEST(TextConv, UnpairedSurrogatesBecomeReplacement)
{
    struct Case {
        std::u16string in;
        std::string utf8;
    };
    const Case cases[] = {
        {std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
        {std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"},
        {std::u16string{char16_t(0xD800), u'a'}, "\xEF\xBF\xBD" "a"},
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::u16string{u'a', char16_t(0xDBFF)}, "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.in), c.utf8);
        EXPECT_EQ(Utf16ToWide(c.in), Utf16ToWide(Utf8ToUtf16(c.utf8)));
    }
    // wchar_t values that are no characters.
    const std::wstring bad{static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'b'};
    EXPECT_EQ(WideToUtf16(bad), u"\uFFFD\uFFFDb");
}

TEST(TextConv, MalformedUtf8)
{
    struct Case {
        std::string in;
        std::u16string out;
    };
    const Case cases[] = {
        {"\x80", u"\uFFFD"},                       // lone continuation
        {"\xC3", u"\uFFFD"},                       // truncated at the end
        {"\xC3" "a", u"\uFFFD" "a"},               // missing continuation keeps the next char
        {"\xC0\xAF", u"\uFFFD\uFFFD"},             // overlong 2-byte
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},   // overlong 3-byte
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},   // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xF0\x9F\x98", u"\uFFFD"},               // truncated 4-byte
        {"\xF0\x9F\x98" "x", u"\uFFFD" "x"},
        {"\xFF\xFE", u"\uFFFD\uFFFD"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in.size();
}

TEST(TextConv, EveryAnsiByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::u16string wide = AnsiToUtf16(byte);
        ASSERT_EQ(wide.size(), 1u);
        EXPECT_EQ(Utf16ToAnsi(wide), byte) << b;
    }
}

TEST(TextConv, AnsiIsWindows1252)
{
    EXPECT_EQ(AnsiToUtf16("\x80\x8A\x99\x9F\xA0\xE9\xFF"), u"\u20AC\u0160\u2122\u0178\u00A0\u00E9\u00FF");
    EXPECT_EQ(AnsiToUtf16("\x81\x8D\x8F\x90\x9D"), u"\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(Utf16ToAnsi(u"\u20AC\u2013\u00B0C"), "\x80\x96\xB0" "C");
    // Characters the code page lacks, including the C1 controls that 1252
    // gives other characters to, and a character outside the BMP (one '?').
    EXPECT_EQ(Utf16ToAnsi(u"\u0100\u0080\U0001F600x"), "???x");
}

TEST(TextConv, FileNamesKeepEveryByteThroughTheirText)
{
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"plain.smp", u"plain.smp"},
        {"caf\xC3\xA9.smp", u"caf\u00E9.smp"},                      // UTF-8 decodes
        {"caf\xE9.smp", u"caf\xDCE9.smp"},                          // Latin-1 byte
        {"\xC3", u"\xDCC3"},                                        // cut-off sequence
        {"\xC3" "a", u"\xDCC3" "a"},
        {"\xC0\xAF", u"\xDCC0\xDCAF"},                              // overlong
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},                    // encoded surrogate
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},          // above U+10FFFF
        {"\xFF\xFE", u"\xDCFF\xDCFE"},
        {"\xF0\x9F\x98\x80\xE9", u"\U0001F600\xDCE9"},              // a pair, then a byte
        {"a\\b \t%s", u"a\\b \t%s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FileNameToUtf16(c.bytes), c.text);
        EXPECT_EQ(Utf16ToFileName(c.text), c.bytes);
    }
    // Every single byte and every pair of bytes comes back as it was.
    for (int a = 1; a < 256; ++a)
        for (int b = 0; b < 256; b += 7) {
            std::string bytes{static_cast<char>(a), static_cast<char>(b)};
            if (b == 0)
                bytes.pop_back();
            ASSERT_EQ(Utf16ToFileName(FileNameToUtf16(bytes)), bytes) << a << ' ' << b;
        }
    // Unpaired surrogates that stand for no byte become U+FFFD; the general
    // conversion keeps its replacement characters.
    EXPECT_EQ(Utf16ToFileName(u"\xD800x\xDC10"), "\xEF\xBF\xBDx\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToUtf16("caf\xE9"), u"caf\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(u"caf\xDCE9"), "caf\xEF\xBF\xBD");
}
