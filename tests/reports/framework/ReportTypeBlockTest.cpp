// The settings block at the head of every report type's record: both text
// forms, the skipped reserved word and code, and failures that change
// nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "reports/framework/ReportTypeBlock.h"
#include "support/TestSupport.h"

namespace {

// Builds the expected bytes by hand, apart from the code under test. The methods that append
// return the object itself, so a record is written as one chain in field order.
class BlockBytes {
public:
    BlockBytes& U8(int v) { m_s.push_back(static_cast<char>(v)); return *this; }
    // Low byte first: 103 gives 67 00 in hex. U32 builds on this and puts its low half first.
    BlockBytes& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    BlockBytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    // The CStr record: E0, u16 1, u32 byte count with the terminating zero
    // (0 for an empty text), the UTF-16LE text and its zero.
    BlockBytes& Str(const std::u16string& text)
    {
        U8(0xE0).U16(1);
        // An empty text ends after its count, with no terminating zero, so it takes 1 + 2 + 4 = 7
        // bytes.
        if (text.empty())
            return U32(0);
        // The count is in bytes, not characters: "BET" gives 2 * 3 + 2 = 8, and the whole record
        // is 7 + 8 = 15 bytes.
        U32(static_cast<std::uint32_t>(2 * text.size() + 2));
        for (char16_t c : text)
            U16(c);
        return U16(0);
    }
    // A fixed narrow field: the text, then zeros (or `fill`) up to `width`.
    BlockBytes& Narrow(const std::string& text, std::size_t width, char fill = '\0')
    {
        m_s += text;
        // "BET" in a field of 80 becomes 3 characters, one zero and 76 fill bytes. A text of
        // exactly `width` characters gets no zero at all, and a longer one would run past the
        // field, so callers must keep within it.
        if (text.size() < width) {
            m_s.push_back('\0');
            m_s.append(width - text.size() - 1, fill);
        }
        return *this;
    }
    const std::string& str() const { return m_s; }

private:
    std::string m_s;
};

std::string WrittenBlock(const SReportTypeBlock& block)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_TRUE(block.WriteData(os));
    return os.str();
}

SReportTypeBlock Block(const char16_t* title, const char16_t* name, WORD code, WORD flag)
{
    SReportTypeBlock b;
    b.strTitle = CStr(title);
    b.strName = CStr(name);
    b.nCode = code;
    b.nStoredFlag = flag;
    return b;
}

} // namespace

TEST(ReportTypeBlock, WrittenLayout)
{
    const SReportTypeBlock b = Block(u"BET Reports", u"BET", 103, 1);
    // The title takes 7 + 24 bytes, the name 7 + 8 and the fixed tail 4 + 2 + 2, 54 in all.
    // GetDataSize must agree with what is really written.
    const std::string expected = BlockBytes().Str(u"BET Reports").Str(u"BET").U32(0).U16(103).U16(1).str();
    EXPECT_EQ(halden::test::HexBytes(WrittenBlock(b)), halden::test::HexBytes(expected));
    EXPECT_EQ(b.GetDataSize(), expected.size());
    EXPECT_EQ(Block(u"", u"", 100, 0).GetDataSize(), 7u + 7u + 8u);
}

TEST(ReportTypeBlock, ReadKeepsTheOwnCode)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string title;
        std::u16string name;
        WORD flag;
    };
    // The codes 117, 5 and 0 differ from the 103 of the object that reads them, so a code taken
    // from the stream would show. In the narrow form, bytes after the first zero do not belong to
    // the text, a full field has no zero to stop at, and the byte E9 becomes U+00E9.
    const Case cases[] = {
        {"current form", BlockBytes().Str(u"My BET").Str(u"Nm").U32(0).U16(103).U16(0).str(), u"My BET", u"Nm", 0},
        {"other code and reserved bytes", BlockBytes().Str(u"T").Str(u"").U32(0xDEADBEEF).U16(117).U16(1).str(), u"T",
         u"", 1},
        {"narrow form",
         BlockBytes().Narrow("BET Reports", 80).Narrow("BET", 80).U32(0).U16(103).U16(1).str(), u"BET Reports", u"BET",
         1},
        {"narrow form with bytes after the zero",
         BlockBytes().Narrow("Isotherm", 80, 'x').Narrow("", 80, 'y').U32(0).U16(5).U16(7).str(), u"Isotherm", u"", 7},
        {"narrow form filling the field",
         BlockBytes().Narrow(std::string(80, 'A'), 80).Narrow("\xE9t\xE9", 80).U32(0).U16(0).U16(2).str(),
         std::u16string(80, u'A'), u"\u00E9t\u00E9", 2},
    };
    int seed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        halden::test::OfferFuzzSeed("report_type_block_" + std::to_string(++seed), c.bytes);
        // No case holds the text "old" or the flag 9, so a field that the read leaves alone cannot
        // pass for one that was read.
        SReportTypeBlock b = Block(u"old", u"old", 103, 9);
        std::istringstream is(c.bytes, std::ios::in | std::ios::binary);
        EXPECT_TRUE(b.ReadData(is));
        EXPECT_EQ(b.strTitle.ToU16String(), c.title);
        EXPECT_EQ(b.strName.ToU16String(), c.name);
        EXPECT_EQ(b.nCode, 103);
        EXPECT_EQ(b.nStoredFlag, c.flag);
        // The read must use up the record exactly, or whatever follows it in a stream would be
        // read from the wrong place.
        EXPECT_EQ(is.peek(), std::istream::traits_type::eof());
    }
}

TEST(ReportTypeBlock, WriteAndReadBack)
{
    SReportTypeBlock out = Block(u"Isotherm Reports \u00B5", u"Isotherm", 102, 0);
    const std::string bytes = WrittenBlock(out);
    // The flag starts at 1 so that the 0 must come from the stream. The code is 102 on both sides
    // because reading keeps the object's own, and the final byte comparison includes it.
    SReportTypeBlock in = Block(u"", u"", 102, 1);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    ASSERT_TRUE(in.ReadData(is));
    EXPECT_EQ(in.strTitle, out.strTitle);
    EXPECT_EQ(in.strName, out.strName);
    EXPECT_EQ(in.nStoredFlag, 0);
    EXPECT_EQ(WrittenBlock(in), bytes);
}

TEST(ReportTypeBlock, ShortRecordChangesNothing)
{
    const std::string whole = BlockBytes().Str(u"Title").Str(u"Name").U32(0).U16(103).U16(1).str();
    const std::string narrow = BlockBytes().Narrow("Title", 80).Narrow("Name", 80).U32(0).U16(103).U16(1).str();
    for (const std::string* record : {&whole, &narrow}) {
        // The wide record is 44 bytes long and the narrow one 168, so the cuts at 80 and 100 apply
        // to the narrow one alone: at 80 the title is complete and the name missing. The last cut
        // drops just the final byte of the flag. By then both texts could be read, yet the object
        // must still hold its old values, so nothing may be stored before the whole record is in.
        for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{9}, std::size_t{80}, std::size_t{100},
                                record->size() - 1}) {
            if (cut >= record->size())
                continue;
            SCOPED_TRACE(cut);
            SReportTypeBlock b = Block(u"keep", u"me", 104, 5);
            std::istringstream is(record->substr(0, cut), std::ios::in | std::ios::binary);
            EXPECT_FALSE(b.ReadData(is));
            EXPECT_EQ(b.strTitle.ToU16String(), u"keep");
            EXPECT_EQ(b.strName.ToU16String(), u"me");
            EXPECT_EQ(b.nCode, 104);
            EXPECT_EQ(b.nStoredFlag, 5);
        }
    }
}
