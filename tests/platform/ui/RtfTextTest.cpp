// The RTF reader and writer of the rich-text control: what the reader makes
// of the texts rich-edit controls write (font and colour tables, formats,
// alignment, escapes, skipped groups, damaged texts), the exact text the
// writer makes, and documents that survive writing and reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RtfText.h"
#include "support/TestSupport.h"

namespace {

// Feeds RTF texts to ReadRtf and compares the paragraphs and runs it fills in, then compares
// WriteRtf's output with exact text and sends documents through both. Read reports a refused text
// as a failure and offers every text it is given as a fuzz seed. Paragraphs drops the formats, so
// that a table of cases can compare text alone. Face sets the face and the size in half points and
// leaves the rest of the format at its defaults. The tests share no state; each builds its own
// documents.
SRtfCharFormat Face(std::u16string face, int halfPoints)
{
    SRtfCharFormat f;
    f.face = std::move(face);
    f.halfPoints = halfPoints;
    return f;
}

// A refused text is reported with EXPECT, because gtest's ASSERT macros cannot be used in a
// function that returns a value. The caller gets the document either way and goes on with its own
// checks.
SRtfDocument Read(const std::string& rtf)
{
    halden::test::OfferFuzzSeed("rtf", rtf);
    SRtfDocument doc;
    EXPECT_TRUE(ReadRtf(rtf, doc)) << rtf;
    return doc;
}

std::vector<std::u16string> Paragraphs(const SRtfDocument& doc)
{
    std::vector<std::u16string> texts;
    for (const SRtfParagraph& p : doc.paragraphs)
        texts.push_back(p.Text());
    return texts;
}

} // namespace

TEST(RtfTextTest, ReadsWhatARichEditControlWrites)
{
    const SRtfDocument doc = Read(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\qc\\f0\\fs20 Hello \\b bold\\b0  "
        "\\cf1\\i red\\cf0\\i0\\par\r\n"
        "\\pard\\qr\\f1\\fs28\\ul under\\ulnone\\strike gone\\strike0\\par\r\n}\r\n");
    // \par ends a paragraph and does not open one, so the line break and brace after the second
    // \par make no third, empty paragraph.
    ASSERT_EQ(doc.paragraphs.size(), 2u);
    const SRtfParagraph& first = doc.paragraphs[0];
    EXPECT_EQ(first.align, ERtfAlign::Center);
    ASSERT_EQ(first.runs.size(), 4u);
    EXPECT_EQ(first.runs[0].text, u"Hello ");
    EXPECT_EQ(first.runs[0].format, Face(u"Arial", 20));
    EXPECT_EQ(first.runs[1].text, u"bold");
    EXPECT_TRUE(first.runs[1].format.bold);
    // The source has two blanks after \b0: the first ends the control word and the second is text,
    // so it forms a plain run between the bold and the red one.
    EXPECT_EQ(first.runs[2].text, u" ");
    EXPECT_EQ(first.runs[2].format, Face(u"Arial", 20));
    EXPECT_EQ(first.runs[3].text, u"red");
    EXPECT_TRUE(first.runs[3].format.italic);
    EXPECT_TRUE(first.runs[3].format.hasColour);
    // \cf1 picks the red entry because the table starts with a bare ";", which takes index 0.
    EXPECT_EQ(first.runs[3].format.colour, RGB(255, 0, 0));
    const SRtfParagraph& second = doc.paragraphs[1];
    EXPECT_EQ(second.align, ERtfAlign::Right);
    ASSERT_EQ(second.runs.size(), 2u);
    EXPECT_EQ(second.runs[0].text, u"under");
    EXPECT_EQ(second.runs[0].format.face, u"Times New Roman");
    EXPECT_EQ(second.runs[0].format.halfPoints, 28);
    EXPECT_TRUE(second.runs[0].format.underline);
    EXPECT_EQ(second.runs[1].text, u"gone");
    EXPECT_FALSE(second.runs[1].format.underline);
    EXPECT_TRUE(second.runs[1].format.strikeOut);
}

TEST(RtfTextTest, TextOfEscapesSkippedGroupsAndDamagedTexts)
{
    const struct {
        // \bin3 skips three raw bytes, so the braces among them close no group; a count beyond the
        // end, as in \bin99, just ends the text. Raw line breaks vanish, but a backslash before
        // one acts as \par. What follows the brace that closes the outer group is ignored.
        std::string rtf;
        // One entry for each paragraph, empty ones included: "a\par" gives one, "a\par\par" gives
        // "a" and an empty one. A text without any content still gives one empty paragraph.
        std::vector<std::u16string> paragraphs;
    } cases[] = {
        {"{\\rtf1 Hello}", {u"Hello"}},
        {"  \r\n{\\rtf1 Hello}", {u"Hello"}},
        {"{\\rtf1 a\\'e9b\\'80\\u8364?c\\\\d\\{e\\}f\\~g\\tab h\\line i}",
         {u"a\u00e9b\u20ac\u20acc\\d{e}f\u00a0g\th\u2028i"}},
        {"{\\rtf1\\uc2 x\\u8364\\'80\\'80y}", {u"x\u20acy"}},
        {"{\\rtf1\\uc0 x\\u8364 y}", {u"x\u20acy"}},
        {"{\\rtf1 \\u-3913?}", {u"\uf0b7"}},
        {"{\\rtf1 \\u-32768?\\u65535?\\u70000?x}", {u"\x8000\xffffx"}},
        {"{\\rtf1 a{\\*\\unknown b{c}}c{\\info{\\title T}}d{\\pict ffff}e{\\stylesheet{\\s0 Normal;}}f{\\fldinst x}}",
         {u"acdef"}},
        {"{\\rtf1 a\\bin3 }}}b}", {u"ab"}},
        {"{\\rtf1 a\\bin99", {u"a"}},
        {"{\\rtf1 abc", {u"abc"}},
        {"{\\rtf1 abc}xyz", {u"abc"}},
        {"{\\rtf1 abc\\", {u"abc"}},
        {"{\\rtf1 ab\\'4", {u"ab"}},
        {"{\\rtf1 a\\'zzb\\'00c}", {u"abc"}},
        {"{\\rtf1 a\\par}", {u"a"}},
        {"{\\rtf1 a\\par\\par}", {u"a", u""}},
        {"{\\rtf1 a\\\r\nb}", {u"a", u"b"}},
        {"{\\rtf1 \\par}", {u""}},
        {"{\\rtf1 }", {u""}},
        {"{\\rtf1 a\r\nb\tc\x01}", {u"ab\tc"}},
        {"{\\rtf1 {\\b x}}}}}y}", {u"x"}},
        {"{\\rtf1 \\lquote\\rquote\\ldblquote\\rdblquote\\emdash\\endash\\bullet}",
         {u"\u2018\u2019\u201c\u201d\u2014\u2013\u2022"}},
        {"{\\rtf1 \\b99999999999999999999 x\\fs-5 y}", {u"xy"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Paragraphs(Read(c.rtf)), c.paragraphs) << c.rtf;
}

TEST(RtfTextTest, FontAndColourTablesInTheirOtherForms)
{
    // The fonts stand here without groups of their own, so ";" ends a name, and for \f2 the end of
    // the table does. The \panose group inside a name is skipped, and the blank before ";" is
    // trimmed. The first colour has no bare ";" before it, so here \cf0 is a real colour.
    const SRtfDocument doc = Read(
        "{\\rtf1{\\fonttbl\\f0\\fnil Courier New;\\f1 {\\*\\panose 0}Ar\\'e9al ;\\f2 Unended}"
        "{\\colortbl\\red1\\green2\\blue3;;\\red300\\green-4\\blue5;}"
        "\\f1 a\\f0\\cf0 b\\f2\\cf1 c\\cf2 d\\cf9 e\\f7 f}");
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    const auto& runs = doc.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].format.face, u"Ar\u00e9al");
    EXPECT_EQ(runs[1].format.face, u"Courier New");
    EXPECT_TRUE(runs[1].format.hasColour);
    EXPECT_EQ(runs[1].format.colour, RGB(1, 2, 3));
    EXPECT_EQ(runs[2].format.face, u"Unended");
    EXPECT_FALSE(runs[2].format.hasColour); // the empty entry: automatic
    // Components are held within 0 to 255: 300 becomes 255 and -4 becomes 0.
    EXPECT_EQ(runs[3].format.colour, RGB(255, 0, 5));
    EXPECT_FALSE(runs[4].format.hasColour); // no such entry
    EXPECT_EQ(runs[5].format.face, u"");    // no such font
}

TEST(RtfTextTest, DeepNestingKeepsItsText)
{
    // A reader that called itself for each group would go 5000 calls deep here. The blank before
    // "end" follows a brace, not a control word, so it counts as text.
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 5000; ++i)
        rtf += "{\\b ";
    rtf += "deep";
    for (int i = 0; i < 5000; ++i)
        rtf += "}";
    rtf += " end}";
    EXPECT_EQ(Paragraphs(Read(rtf)), std::vector<std::u16string>{u"deep end"});
}

TEST(RtfTextTest, RefusesTextsThatAreNotRtf)
{
    SRtfDocument doc;
    // A new document already has one paragraph. The old run is there to show that a refusal resets
    // the document instead of leaving earlier content in it.
    doc.paragraphs[0].runs.push_back({u"old", {}});
    EXPECT_FALSE(ReadRtf("plain text", doc));
    EXPECT_EQ(doc, SRtfDocument{});
    EXPECT_FALSE(ReadRtf("", doc));
    EXPECT_FALSE(ReadRtf("{\\rt", doc));
    EXPECT_TRUE(LooksLikeRtf("\r\n {\\rtf1}"));
    EXPECT_FALSE(LooksLikeRtf("x{\\rtf1}"));
}

TEST(RtfTextTest, WritesEachRunInAGroupOfItsOwn)
{
    SRtfDocument doc;
    doc.paragraphs.resize(2);
    doc.paragraphs[0].align = ERtfAlign::Center;
    SRtfCharFormat strong = Face(u"Arial", 24);
    strong.bold = true;
    strong.hasColour = true;
    strong.colour = RGB(255, 0, 0);
    doc.paragraphs[0].runs = {{u"Hi", strong}, {u" there\\", {}}};
    doc.paragraphs[1].runs = {{u"\u00e9\t\u2028{", {}}};
    EXPECT_EQ(WriteRtf(doc), "{\\rtf1\\ansi\\ansicpg1252\\uc1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                             "\\pard\\qc{\\f0\\fs24\\b\\cf1 Hi}{ there\\\\}\\par\r\n"
                             "\\pard{\\u233?\\tab \\line \\{}\\par\r\n}");
}

TEST(RtfTextTest, DocumentsSurviveWritingAndReading)
{
    // docs[0] stays as constructed, so the default document makes the trip too.
    std::vector<SRtfDocument> docs(6);
    docs[1].paragraphs[0].align = ERtfAlign::Right;
    docs[2].paragraphs.resize(3);
    docs[2].paragraphs[1].align = ERtfAlign::Justify;
    SRtfCharFormat all = Face(u"Times New Roman", 3276);
    all.bold = all.italic = all.underline = all.strikeOut = true;
    all.hasColour = true;
    // Explicit black has to come back with hasColour set, distinct from the automatic colour.
    all.colour = RGB(0, 0, 0);
    docs[3].paragraphs[0].runs = {{u"x", all}, {u"y", Face(u"Times New Roman", 1)}, {u" z ", {}}};
    // Font names with characters the font table escapes.
    docs[4].paragraphs[0].runs = {{u"a", Face(u"We{ird}\\ \u00fc\tFace", 0)}, {u"b", Face(u"\u4e2d\u6587", 22)}};
    // Text with characters below and above 7 bits, surrogates and "?" after
    // an escape.
    docs[5].paragraphs[0].runs = {{u"\u00e9?5\r\x01\U0001F600 ;", {}}};
    docs[5].paragraphs.push_back({ERtfAlign::Center, {{u"\u2028\u2028", Face(u"Arial", 0)}}});
    for (const SRtfDocument& doc : docs) {
        const std::string rtf = WriteRtf(doc);
        halden::test::OfferFuzzSeed("rtf_written", rtf);
        SRtfDocument back;
        ASSERT_TRUE(ReadRtf(rtf, back));
        EXPECT_EQ(back, doc) << rtf;
        // Writing what was read must give the same text again, so repeated saving does not alter a
        // document.
        EXPECT_EQ(WriteRtf(back), rtf);
    }
}

TEST(RtfTextTest, NormalizeMergesRunsAndCleansFaceNames)
{
    SRtfDocument doc;
    doc.paragraphs.clear();
    // A document without paragraphs gets one back, which is why paragraphs[0] can be used right
    // after.
    doc.Normalize();
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    doc.paragraphs[0].runs = {{u"a", Face(u" A;rial ", 0)}, {u"", {}}, {u"b", Face(u"Arial", 0)}, {u"c", {}}};
    doc.Normalize();
    // " A;rial " loses its semicolon and outer blanks and becomes "Arial", the empty run goes, and
    // "a" and "b" then have equal formats and merge. "c" has no face and stays a run of its own.
    ASSERT_EQ(doc.paragraphs[0].runs.size(), 2u);
    EXPECT_EQ(doc.paragraphs[0].runs[0].text, u"ab");
    EXPECT_EQ(doc.paragraphs[0].runs[0].format.face, u"Arial");
    EXPECT_EQ(doc.PlainText(), u"abc");
}
