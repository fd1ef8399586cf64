/*
 * Pins down how CStr stores, converts, compares, searches and edits UTF-16 text, including its
 * answers to null pointers, indexes out of range and damaged input. The record tests pass bytes
 * through in-memory streams: Record() writes one string, InStream() feeds bytes to the reader, and
 * Consumed() tells how far the reader got, since other data may follow a record. Results are
 * mostly compared through ToU16String(), so a mismatch is one of UTF-16 units and not of a
 * converted form. The comparison test depends on the process still being in the "C" locale.
 */
#include "core/Str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "CoreTestUtil.h"
#include "support/TestSupport.h"

using coretest::Consumed;
using coretest::InStream;
using coretest::OutStream;
using coretest::ToString;
using halden::test::HexBytes;

namespace {

std::string Record(const CStr& s) {
    auto os = OutStream();
    EXPECT_TRUE(s.WriteBinary(os));
    return os.str();
}

} // namespace

// ---- records ------------------------------------------------------------------

TEST(StrRecord, WritesExactBytes) {
    // After the three lead bytes E0 01 00 comes a four-byte little-endian count of bytes, not
    // characters: "abc" needs (3 + 1) * 2 = 8 with its closing zero unit. An empty text has count
    // 0 and no closing zero, so its record is 7 bytes long against 7 + 8 = 15.
    EXPECT_EQ(HexBytes(Record(u"abc")), "E0 01 00 08 00 00 00 61 00 62 00 63 00 00 00");
    EXPECT_EQ(HexBytes(Record(CStr())), "E0 01 00 00 00 00 00");
    EXPECT_EQ(CStr().GetStreamSize(), 7u);
    EXPECT_EQ(CStr(u"abc").GetStreamSize(), 15u);
}

TEST(StrRecord, RoundTripsTextOutsideTheBasicPlane) {
    const CStr text(u"A\U0001F600\u00E9\u4E2D\U00010348z");
    EXPECT_EQ(text.GetLength(), 8);   // two surrogate pairs count two units each
    auto is = InStream(Record(text));
    // The old text makes sure that the read replaces the content and does not append to it.
    CStr back(u"old");
    EXPECT_TRUE(back.ReadBinary(is));
    EXPECT_EQ(back.ToU16String(), text.ToU16String());
    // Through wchar_t and back.
    EXPECT_EQ(CStr(text.ToWide().c_str()).ToU16String(), text.ToU16String());
    // wchar_t holds a whole code point here, so each surrogate pair becomes one element and the 8
    // units shrink to 6.
    EXPECT_EQ(text.ToWide().size(), 6u);
    EXPECT_EQ(CStr::FromUtf8(text.ToUtf8()).ToU16String(), text.ToU16String());
}

// Two layouts are read: E0, a two-byte form number, a four-byte byte count and UTF-16 units; or a
// four-byte tag, a four-byte character count, Windows-1252 characters and one zero byte. The
// second gives 4 + 4 + 3 + 1 = 12 bytes for "abc". Four bytes that match neither are consumed and
// give an empty text, which still counts as success.
TEST(StrRecord, ReadsRecordForms) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
        // Bytes taken from the stream, which may be more than the text needs: the row that ends at
        // a zero unit yields only "a" but takes 7 + 8 = 15 bytes, so that the next record starts
        // at the right place.
        std::streamoff consumed;
        bool ok;
    };
    // Extra bytes such as 0x41 or 0x5A at the end of a row must stay unread. When the stream ends
    // early, the text that did arrive is kept, also under a count of 0xFFFFFFFF, but the read
    // fails. A lone last byte becomes a unit with a zero high byte: 61 00 62 gives "ab".
    const Case cases[] = {
        {"empty, any form number", ToString({0xE0, 0x07, 0x00, 0, 0, 0, 0, 0x41}), u"", 7, true},
        {"current form", ToString({0xE0, 1, 0, 4, 0, 0, 0, 0x68, 0, 0x69, 0, 0x5A}), u"hi", 11, true},
        {"text ends at the first zero unit",
         ToString({0xE0, 1, 0, 8, 0, 0, 0, 0x61, 0, 0, 0, 0x62, 0, 0, 0}), u"a", 15, true},
        {"narrow form", ToString({0x68, 0x57, 0x76, 0x05, 3, 0, 0, 0, 'a', 'b', 'c', 0, 0x55}), u"abc", 12, true},
        {"narrow form in Windows-1252", ToString({0x68, 0x57, 0x76, 0x05, 2, 0, 0, 0, 0xE9, 0x80, 0}),
         u"\u00E9\u20AC", 11, true},
        {"unknown form", ToString({0x01, 0x02, 0x03, 0x04, 0x05}), u"", 4, true},
        {"unknown form, short", ToString({0x01, 0x02}), u"", 2, false},
        {"empty stream", std::string(), u"", 0, false},
        {"truncated text", ToString({0xE0, 1, 0, 8, 0, 0, 0, 0x61, 0, 0x62}), u"ab", 10, false},
        {"truncated header", ToString({0xE0, 1, 0, 8}), u"", 4, false},
        {"huge count", ToString({0xE0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x61, 0}), u"a", 9, false},
        {"narrow form with huge count", ToString({0x68, 0x57, 0x76, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}), u"x", 9,
         false},
        {"odd byte count", ToString({0xE0, 1, 0, 3, 0, 0, 0, 0x61, 0, 0x62}), u"ab", 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto is = InStream(c.bytes);
        // Failed reads must replace this text too, so "previous" may not survive in any row.
        CStr s(u"previous");
        EXPECT_EQ(s.ReadBinary(is), c.ok);
        EXPECT_EQ(s.ToU16String(), c.text);
        // The stream's fail state has to agree with the returned value, as a caller may check
        // either one.
        EXPECT_EQ(is.fail(), !c.ok);
        EXPECT_EQ(Consumed(is), c.consumed);
    }
}

TEST(StrRecord, PeekLegacyFormKeepsThePosition) {
    auto is = InStream(ToString({0x68, 0x57, 0x76, 0x05, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(CStr::PeekLegacyForm(is));
    EXPECT_EQ(Consumed(is), 0);
    auto other = InStream(ToString({0xE0, 1, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(CStr::PeekLegacyForm(other));
    EXPECT_EQ(Consumed(other), 0);
    // Too few bytes for the tag count as "not the legacy form". The fail state that a short read
    // leaves must be gone again, or the real read after the peek could not start.
    auto shortOne = InStream(ToString({0x68, 0x57}));
    EXPECT_FALSE(CStr::PeekLegacyForm(shortOne));
    EXPECT_FALSE(shortOne.fail());
    EXPECT_EQ(Consumed(shortOne), 0);
}

TEST(StrRecord, AssignFromBufferStopsAtZero) {
    // The explicit length 5 keeps the zero and "cd" in the input; without it the literal would end
    // after "ab". All five bytes are consumed although the text stops at the zero, and "rest"
    // remains in the stream.
    auto is = InStream(std::string("ab\0cd", 5) + "rest");
    CStr s(u"x");
    EXPECT_TRUE(s.AssignFromBuffer(is, 5));
    EXPECT_EQ(s.ToU16String(), u"ab");
    EXPECT_EQ(Consumed(is), 5);
    EXPECT_TRUE(s.AssignFromBuffer(is, 0));
    EXPECT_TRUE(s.IsEmpty());
}

// ---- construction, access -----------------------------------------------------

TEST(Str, Construction) {
    // The casts choose the overload, since a bare nullptr would fit several pointer types.
    EXPECT_TRUE(CStr(static_cast<const char16_t*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CStr(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    EXPECT_EQ(CStr(L"w\u00FCrde").ToU16String(), u"w\u00FCrde");
    // The second argument is a largest number of units: 10 on a text of two takes both, and -1
    // takes none.
    EXPECT_EQ(CStr(CStr(u"abcdef"), 3).ToU16String(), u"abc");
    EXPECT_EQ(CStr(CStr(u"ab"), 10).ToU16String(), u"ab");
    EXPECT_EQ(CStr(CStr(u"ab"), -1).ToU16String(), u"");
    // UINT selects the constructor that loads a string resource by its number; an unknown number
    // gives an empty text and no error.
    EXPECT_EQ(CStr(UINT(101)).ToU16String(), u"Another copy of Halden is already running.");
    EXPECT_TRUE(CStr(UINT(4000000000u)).IsEmpty());
    CStr s(u"keep");
    // LoadResString changes the object and also returns the text, so an unknown number wipes what
    // the object held before.
    const CStr loaded = s.LoadResString(101);
    EXPECT_EQ(loaded.ToU16String(), s.ToU16String());
    EXPECT_FALSE(s.IsEmpty());
    EXPECT_TRUE(s.LoadResString(4000000000u).IsEmpty());
    EXPECT_TRUE(s.IsEmpty());
    s.AssignNarrow("caf\xE9");
    EXPECT_EQ(s.ToU16String(), u"caf\u00E9");
    s.AssignNarrow("abcdef", 2);
    EXPECT_EQ(s.ToU16String(), u"ab");
    s.AssignNarrow(static_cast<const char*>(nullptr));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(Str, CopiesTakeTheTextOnly) {
    CStr a(u"caf\u00E9");
    // The narrow text is asked for before the copy is made. If it were carried over to b, the
    // change of the first letter would not show in b.GetNarrow().
    EXPECT_STREQ(a.GetNarrow(), "caf\xE9");
    CStr b(a);
    b.SetAt(0, u'C');
    EXPECT_EQ(a.ToU16String(), u"caf\u00E9");
    EXPECT_STREQ(b.GetNarrow(), "Caf\xE9");
    CStr c;
    c = b;
    EXPECT_EQ(c.ToU16String(), u"Caf\u00E9");
}

TEST(Str, GetAtAndSetAtCheckTheirIndex) {
    CStr s(u"ab");
    EXPECT_EQ(s.GetAt(1), u'b');
    // Index 2 equals the length: reading there gives the closing zero, but writing there throws,
    // because it would overwrite the end of the text.
    EXPECT_EQ(s.GetAt(2), u'\0');
    EXPECT_THROW(s.GetAt(3), std::invalid_argument);
    EXPECT_THROW(s.GetAt(-1), std::invalid_argument);
    EXPECT_THROW(s.SetAt(2, u'x'), std::invalid_argument);
    EXPECT_THROW(s.SetAt(-1, u'x'), std::invalid_argument);
    s.SetAt(0, u'z');
    EXPECT_EQ(s.ToU16String(), u"zb");
}

TEST(Str, CopyTo) {
    const CStr s(u"abcd");
    char16_t buf[8];
    // The filler exposes a missing closing zero: the comparison would then run on into the #
    // characters.
    std::fill(std::begin(buf), std::end(buf), u'#');
    // A count of 0 means the whole text, not nothing. A count above the length, like 9 below, is
    // cut to the 4 units there are.
    EXPECT_EQ(s.CopyTo(buf, 0), 4);
    EXPECT_EQ(std::u16string(buf), u"abcd");
    EXPECT_EQ(s.CopyTo(buf, 2), 2);
    EXPECT_EQ(std::u16string(buf), u"ab");
    EXPECT_EQ(s.CopyTo(buf, 9), 4);
    EXPECT_EQ(s.CopyTo(nullptr, 2), 0);
}

TEST(Str, Appending) {
    CStr s;
    s.Append(CStr(u"ab"));
    // A null end pointer means up to the closing zero, whereas a null start pointer, as used
    // further down, appends nothing.
    s.Append(u"cdef", nullptr);
    const char16_t* t = u"ghij";
    s.Append(t, t + 2);
    s.Append(static_cast<const char16_t*>(nullptr), t);
    const wchar_t* w = L"klm";
    s.Append(w, w + 1);
    s.AppendCount(u"xyz", 2);
    // The text ends before the count does, so one character is added and nothing behind its zero
    // is read.
    s.AppendCount(L"\u00E9", 5);
    s.AppendChar(u'!');
    s.AppendRepeated(u'-', 3);
    s.AppendRepeated(u'-', -1);
    EXPECT_EQ(s.ToU16String(), u"abcdefghkxy\u00E9!---");

    CStr list;
    list.AppendWithSeparator(u"a", u", ");
    // An empty item adds neither itself nor a separator, otherwise the list would read "a, , b".
    list.AppendWithSeparator(CStr(), u", ");
    list.AppendWithSeparator(u"b", u", ");
    EXPECT_EQ(list.ToU16String(), u"a, b");

    EXPECT_EQ((CStr(u"a") + u"b").ToU16String(), u"ab");
    EXPECT_EQ((u"x" + CStr(u"y")).ToU16String(), u"xy");
    // A null operand makes the whole result empty; the other operand is not kept.
    EXPECT_TRUE(CStr::Concat(static_cast<const char16_t*>(nullptr), CStr(u"y")).IsEmpty());
    EXPECT_TRUE(CStr::Concat(CStr(u"y"), static_cast<const char16_t*>(nullptr)).IsEmpty());
}

// ---- comparison ------------------------------------------------------------------

TEST(Str, ComparisonInTheDefaultLocale) {
    // A null second argument only asks for the current locale. The order tested here is that of
    // "C", where B (0x42) comes before a (0x61); a language locale could sort them the other way.
    ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    EXPECT_LT(CStr(u"B"), CStr(u"a"));
    EXPECT_LT(CStr(u"B").Compare(u"a"), 0);
    EXPECT_GT(CStr(u"b").Compare(u"B"), 0);
    EXPECT_EQ(CStr(u"ABC").CompareNoCase(u"abc"), 0);
    EXPECT_LT(CStr(u"a").CompareNoCase(u"B"), 0);
    EXPECT_EQ(CStr(u"x").Collate(static_cast<const char16_t*>(nullptr)), -1);
    EXPECT_EQ(CStr(u"x").CollateNoCase(static_cast<const wchar_t*>(nullptr)), -1);
    EXPECT_EQ(CStr(u"x").Collate(L"x"), 0);
    EXPECT_EQ(CStr(u"Xy").CollateNoCase(u"xY"), 0);
    EXPECT_TRUE(CStr(u"abc") == CStr(u"abc"));
    EXPECT_TRUE(CStr(u"abc") != CStr(u"abd"));
    EXPECT_TRUE(CStr(u"a") <= CStr(u"a"));
    EXPECT_TRUE(CStr(u"b") >= CStr(u"a"));
    EXPECT_TRUE(CStr(u"b") > CStr(u"a"));

    // EqualsText and NotEqualsText are not opposites for null: both answer false. Even an empty
    // string does not equal null, so code must not derive one answer from the other.
    EXPECT_FALSE(CStr(u"x").EqualsText(nullptr));
    EXPECT_FALSE(CStr(u"x").NotEqualsText(nullptr));
    EXPECT_FALSE(CStr().EqualsText(static_cast<const char16_t*>(nullptr)));
    EXPECT_TRUE(CStr(u"x").EqualsText(u"x"));
    EXPECT_TRUE(CStr(u"x").NotEqualsText(u"y"));
    EXPECT_TRUE(u"x" == CStr(u"x"));
    EXPECT_FALSE(static_cast<const char16_t*>(nullptr) == CStr());
    EXPECT_TRUE(CStr(u"x") != u"y");

    // The map orders its keys with operator<, so "B" comes first, before "a" and "b". The set
    // below needs equal texts to have equal hashes, or the second "a" would stay as a third
    // element.
    std::map<CStr, int> sorted{{u"b", 1}, {u"B", 2}, {u"a", 3}};
    EXPECT_EQ(sorted.begin()->first.ToU16String(), u"B");
    std::unordered_set<CStr> set{CStr(u"a"), CStr(u"a"), CStr(u"b")};
    EXPECT_EQ(set.size(), 2u);
}

// ---- search ------------------------------------------------------------------------

TEST(Str, Search) {
    const CStr s(u"abxab");
    EXPECT_EQ(s.Find(u"ab"), 0);
    EXPECT_EQ(s.Find(u"ab", 1), 3);
    // A start past the end finds nothing, while a negative one counts as 0.
    EXPECT_EQ(s.Find(u"ab", 99), -1);
    EXPECT_EQ(s.Find(u"ab", -5), 0);
    EXPECT_EQ(s.Find(static_cast<const char16_t*>(nullptr)), -1);
    EXPECT_EQ(s.Find(CStr(u"xa")), 2);
    EXPECT_EQ(s.Find(u'b', 2), 4);
    EXPECT_EQ(s.Find(u'q'), -1);

    // The start is the lowest position allowed for a match, not the point to search back from:
    // from 1 the last "ab" is at 3, and from 4 only "b" is left.
    EXPECT_EQ(s.FindLast(u"ab", 1), 3);
    EXPECT_EQ(s.FindLast(u"ab", 4), -1);
    EXPECT_EQ(s.FindLast(u"ab", 5), -1);
    EXPECT_EQ(s.FindLast(static_cast<const char16_t*>(nullptr), 0), -1);
    EXPECT_EQ(s.FindLast(CStr(u"ab"), 0), 3);

    // Here too the start bounds the search from below: the slash at 1 lies before 2 and is not
    // found.
    EXPECT_EQ(CStr(u"a/b").ReverseFindFrom(u'/', 2), -1);
    EXPECT_EQ(CStr(u"a/b").ReverseFindFrom(u'/', 1), 1);
    EXPECT_EQ(CStr(u"a/b/").ReverseFindFrom(u'/', 4), -1);   // start at the length
    EXPECT_EQ(CStr(u"a/b/").ReverseFind(u'/'), 3);
}

// ---- editing ------------------------------------------------------------------------

TEST(Str, ReplaceRepeats) {
    struct Case {
        std::u16string text, oldText, newText, result;
        int returned;
    };
    // Replacing repeats until the old text is gone: a****b becomes a**b with two replacements,
    // then a*b with a third, yet 2 is returned, the count of the first pass. An empty old or new
    // text is refused with -1, so Replace cannot delete.
    const Case cases[] = {
        {u"a****b", u"**", u"*", u"a*b", 2},
        {u"***", u"**", u"*", u"*", 1},
        {u"abc", u"**", u"*", u"abc", -1},
        {u"", u"a", u"b", u"", -1},
        {u"abc", u"", u"x", u"abc", -1},
        {u"abc", u"b", u"", u"abc", -1},
        {u"aXbXc", u"X", u"--", u"a--b--c", 2},
        {u"aa", u"a", u"aa", u"aaaa", 2},   // new holds old: one pass only
    };
    for (const auto& c : cases) {
        CStr s(c.text);
        EXPECT_EQ(s.Replace(c.oldText, c.newText), c.returned) << CStr(c.text).ToUtf8();
        EXPECT_EQ(s.ToU16String(), c.result);
    }
}

TEST(Str, ReplaceFromKeepsThePrefix) {
    CStr s(u"aXbXcX");
    EXPECT_EQ(s.ReplaceFrom(u"X", u"Y", 2), 4);   // two replaced plus start 2
    EXPECT_EQ(s.ToU16String(), u"aXbYcY");
    CStr t(u"Xab");
    EXPECT_EQ(t.ReplaceFrom(u"X", u"Y", 1), 1);   // only in the prefix: nothing replaced
    EXPECT_EQ(t.ToU16String(), u"Xab");
    CStr c(u"a.b.c");
    // One dot replaced plus start 2 gives 3. ReplaceChar without a start reports nothing found as
    // -1.
    EXPECT_EQ(c.ReplaceCharFrom(u'.', u'/', 2), 3);
    EXPECT_EQ(c.ToU16String(), u"a.b/c");
    EXPECT_EQ(c.ReplaceChar(u'.', u'/'), 1);
    EXPECT_EQ(c.ToU16String(), u"a/b/c");
    EXPECT_EQ(c.ReplaceChar(u'.', u'/'), -1);
}

TEST(Str, InsertDelete) {
    CStr s(u"ace");
    // Insert and Delete return the new length. Positions outside the text are moved to its nearer
    // end, so 99 appends and -3 puts the text in front; a null text gives -1 and changes nothing.
    EXPECT_EQ(s.Insert(1, u'b'), 4);
    EXPECT_EQ(s.Insert(3, u"d"), 5);
    EXPECT_EQ(s.Insert(99, CStr(u"f")), 6);
    EXPECT_EQ(s.Insert(-3, u"_"), 7);
    EXPECT_EQ(s.Insert(0, static_cast<const char16_t*>(nullptr)), -1);
    EXPECT_EQ(s.ToU16String(), u"_abcdef");
    EXPECT_EQ(s.Delete(0), 6);
    EXPECT_EQ(s.Delete(4, 99), 4);
    EXPECT_EQ(s.Delete(99, 1), 4);
    EXPECT_EQ(s.ToU16String(), u"abcd");

    CStr d(u"xabyab");
    // Start 2 passes over the match at 1 and removes the one at 4.
    EXPECT_EQ(d.DeleteFirst(u"ab", 2), 4);
    EXPECT_EQ(d.ToU16String(), u"xaby");
    // Nothing found is 0 here but -1 from DeleteAll.
    EXPECT_EQ(d.DeleteFirst(u"zz"), 0);
    EXPECT_EQ(d.DeleteFirst(CStr()), 0);
    CStr all(u"xaabbz");
    // The first removal turns xaabbz into xabz, the second leaves xz.
    EXPECT_EQ(all.DeleteAll(u"ab"), 2);   // removing "ab" forms "ab" again
    EXPECT_EQ(all.ToU16String(), u"xz");
    EXPECT_EQ(all.DeleteAll(u"ab"), -1);
    EXPECT_EQ(all.DeleteAll(CStr()), -1);
}

TEST(Str, Substrings) {
    const CStr s(u"abcdef");
    // When start and count reach past the end, the start moves back and the count is kept: with 6
    // units, Mid(4, 5) begins at 6 - 5 = 1 and Mid(10, 2) at 4. Callers that expect a shorter
    // piece would get other text.
    EXPECT_EQ(s.Mid(4, 5).ToU16String(), u"bcdef");
    EXPECT_EQ(s.Mid(1, 2).ToU16String(), u"bc");
    EXPECT_EQ(s.Mid(10, 2).ToU16String(), u"ef");
    EXPECT_EQ(s.Mid(0, 0).ToU16String(), u"");
    EXPECT_EQ(s.Mid(-2, 3).ToU16String(), u"abc");
    EXPECT_EQ(s.Left(2).ToU16String(), u"ab");
    EXPECT_EQ(s.Left(99).ToU16String(), u"abcdef");
    EXPECT_EQ(s.Left(0).ToU16String(), u"");
    EXPECT_EQ(s.Right(2).ToU16String(), u"ef");
    EXPECT_EQ(s.Right(99).ToU16String(), u"abcdef");
    EXPECT_EQ(s.Right(-1).ToU16String(), u"");
}

TEST(Str, CaseAndTrim) {
    // Tabs and line ends are trimmed as well as blanks, and the blank between the words stays.
    CStr s(u" \t Hello World \n");
    s.Trim();
    EXPECT_EQ(s.ToU16String(), u"Hello World");
    s.MakeUpper();
    EXPECT_EQ(s.ToU16String(), u"HELLO WORLD");
    s.MakeLower();
    EXPECT_EQ(s.ToU16String(), u"hello world");
    CStr blank(u"   ");
    blank.Trim();
    EXPECT_TRUE(blank.IsEmpty());
}

TEST(Str, WideStreamOutput) {
    std::wostringstream os;
    os << CStr(u"x\u00E9\U0001F600") << L"|";
    // The surrogate pair has to be joined into a single wide character on output.
    EXPECT_EQ(os.str(), L"x\u00E9\U0001F600|");
}

TEST(Str, PrintsAsUtf8ForTestMessages) {
    EXPECT_EQ(::testing::PrintToString(CStr(u"caf\u00E9")), "\"caf\xC3\xA9\"");
}
