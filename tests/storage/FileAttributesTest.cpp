// File attributes: the group's operations, its record and the older forms.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "storage/FileAttributes.h"
#include "storage/SubsetFileTestUtil.h"

using namespace halden::test;
using namespace halden::test::container;

namespace {

// Each use also checks GetSize against the bytes really written, since a size that disagrees with
// the output would misplace whatever is stored after the record.
std::string Written(CBaseDataContainer& container)
{
    std::ostringstream os;
    EXPECT_TRUE(container.Write(os));
    EXPECT_EQ(os.str().size(), container.GetSize());
    return os.str();
}

// The older 204-byte block after the first number: entries, narrow pool,
// two unused bytes and the count.
Bytes OldBlock(const std::vector<std::tuple<short, unsigned, unsigned>>& entries, const std::string& pool,
               unsigned count)
{
    // Twelve entries of 6 bytes, the pool of 128 and two 16-bit numbers give 72 + 128 + 4 = 204
    // bytes. An entry holds the attribute's number, the length of its text and the start of the
    // text in the pool. Entries not given are zeros and so have length 0.
    CByteWriter w;
    for (std::size_t i = 0; i < 12; ++i) {
        if (i < entries.size())
            w.U16(static_cast<std::uint16_t>(std::get<0>(entries[i]))).U16(std::get<1>(entries[i])).U16(std::get<2>(entries[i]));
        else
            w.Zeros(6);
    }
    std::string p = pool;
    p.resize(128, '\0');
    w.Text(p).U16(0).U16(count);
    return w.Get();
}

// Hands the group back even when reading failed, so that a test can check what a failed read
// leaves in it.
CFAttrGroup ReadGroup(const Bytes& bytes, bool* ok = nullptr)
{
    std::istringstream is(std::string(bytes.begin(), bytes.end()));
    CFAttrGroup group;
    const WORD result = group.Read(is);
    if (ok != nullptr)
        *ok = result != 0;
    return group;
}

} // namespace

TEST(FileAttributes, SettingTwiceKeepsOneRowInItsPlace)
{
    CFAttrGroup group;
    group.SetText(2, u"Sample");
    group.SetText(4, u"first");
    group.SetText(7, "Dirty");
    group.SetText(4, u"second");
    ASSERT_EQ(group.GetCount(), 3);
    // The second text for number 4 replaced the first in row 1 instead of adding a row at the end.
    EXPECT_EQ(group.GetNumberAt(1), 4);
    EXPECT_EQ(group.GetTextAt(1), CStr(u"second"));
    EXPECT_EQ(group.GetText(7), CStr(u"Dirty"));
    // Find reports a missing number with the highest WORD value, not with a negative one, whereas
    // Remove returns -1. Row 0 is a valid result of Find.
    EXPECT_EQ(group.Find(99), 65535);
    EXPECT_TRUE(group.GetText(99).IsEmpty());
    EXPECT_EQ(group.Remove(99), -1);
    EXPECT_EQ(group.Remove(2), 0);
    CFAttrValueList values;
    group.GetValues(values);
    ASSERT_EQ(values.size(), 2u);
    // Removing number 2 moved the later rows up, so number 4 is now in row 0. Row indexes do not
    // stay good across a removal.
    EXPECT_EQ(values[0].nNumber, 4);
    EXPECT_EQ(values[1].strText, CStr(u"Dirty"));
    EXPECT_EQ(values[1].nValue, 0);

    CFAttrGroup copy(group);
    CFAttrGroup assigned;
    assigned = group;
    const auto& self = assigned;
    // Assigning a group to itself must leave its rows alone; clearing the target first would lose
    // them. The reference takes the place of a plain self-assignment, which some compilers warn
    // about.
    assigned = self;
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(assigned.GetText(4), CStr(u"second"));
}

TEST(FileAttributes, MatchRules)
{
    CFAttrGroup group;
    group.SetText(2, u"Sample");
    group.SetText(3, u"5");
    group.SetText(4, u"");
    // With presenceOnly the given text is ignored and the row's own text has to be non-empty.
    // Number 4 with its empty text therefore passes an exact match against "" but not the presence
    // test.
    struct Case {
        CFAttrValue value;
        bool presenceOnly;
        bool expected;
    } cases[] = {
        {{2, u"Sample"}, false, true},
        {{2, u"sample"}, false, false},   // case-sensitive
        {{2, u""}, false, true},          // empty value matches any text
        {{4, u""}, false, true},          // ... even an empty one
        {{9, u""}, false, false},         // but not a missing number
        {{4, u""}, true, false},          // presence: the row's text must not be empty
        {{2, u"x"}, true, true},
        {{9, u"x"}, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(group.Match(c.value, c.presenceOnly), c.expected) << c.value.nNumber << " " << c.value.strText.ToUtf8();

    // The flag of MatchAll and MatchNone is not the presenceOnly of Match: it takes number 3 out
    // of the comparison. The wrong 7 then no longer spoils MatchAll, and the equal 5 no longer
    // spoils MatchNone. A presence test would have found number 2 in the second list and made
    // MatchNone false.
    const CFAttrValueList wrongStatus = {{2, u"Sample"}, {3, u"7"}};
    EXPECT_FALSE(group.MatchAll(wrongStatus, false));
    EXPECT_TRUE(group.MatchAll(wrongStatus, true));
    const CFAttrValueList others = {{2, u"Method"}, {3, u"5"}};
    EXPECT_FALSE(group.MatchNone(others, false));
    EXPECT_TRUE(group.MatchNone(others, true));
    EXPECT_TRUE(group.HasText({2, u""}));
}

TEST(FileAttributes, RecordBytes)
{
    CFAttrGroup empty;
    // The bytes are compared in full because this is the stored form. One attribute raises the
    // count to 1 and appends 15 bytes to these 16; the rest stays the same.
    EXPECT_EQ(HexBytes(Written(empty)), "FF FF 01 00 00 00 00 FF 7F E0 01 00 00 00 00 00");

    CFAttrGroup group;
    group.SetText(4, u"ab");
    EXPECT_EQ(HexBytes(Written(group)),
              "FF FF 01 01 00 00 00 FF 7F E0 01 00 00 00 00 00 "
              "04 00 E0 01 00 06 00 00 00 61 00 62 00 00 00");
    const std::string bytes = Written(group);
    std::istringstream is(bytes);
    CFAttrGroup back;
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.GetText(4), CStr(u"ab"));
}

TEST(FileAttributes, OlderBlockKeepsTheFirstOfTwoNumbers)
{
    // The first number (2) is read as the marker's place.
    const Bytes block = OldBlock({{2, 6, 0}, {4, 3, 6}, {2, 5, 9}}, "SampleabcOther", 3);
    ASSERT_EQ(block.size(), 204u);
    bool ok = false;
    const CFAttrGroup group = ReadGroup(block, &ok);
    ASSERT_TRUE(ok);
    // The count says 3, but the third entry repeats number 2. Its text "Other" at offset 9 is
    // dropped and "Sample" stays.
    ASSERT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.GetText(2), CStr(u"Sample"));
    EXPECT_EQ(group.GetText(4), CStr(u"abc"));
}

TEST(FileAttributes, OlderBlockEdges)
{
    // The cases differ in what ends the reading. A length of 0 stops it, so the good entry 4 after
    // it is lost, while a start beyond the pool skips just that entry. A start of 125 with length
    // 10 leaves 128 - 125 = 3 characters. The count 500 is no error: reading ends at the first
    // unused entry. Narrow bytes become the characters of the same value, such as 0xB5 to U+00B5.
    struct Case {
        const char* name;
        Bytes block;
        std::vector<std::pair<short, std::u16string>> expected;
    } cases[] = {
        {"count limits the entries", OldBlock({{2, 1, 0}, {3, 1, 1}}, "ab", 1), {{2, u"a"}}},
        {"stops at the first length 0", OldBlock({{2, 1, 0}, {3, 0, 1}, {4, 1, 1}}, "ab", 3), {{2, u"a"}}},
        {"text cut at the pool's end", OldBlock({{2, 10, 125}}, std::string(125, 'x') + "xyz", 1), {{2, u"xyz"}}},
        {"start past the pool", OldBlock({{2, 3, 200}, {4, 1, 0}}, "q", 2), {{4, u"q"}}},
        {"count above 12", OldBlock({{2, 1, 0}}, "a", 500), {{2, u"a"}}},
        {"narrow text widened", OldBlock({{4, 4, 0}}, "\xB5m\xB2 ", 1), {{4, u"\u00B5m\u00B2 "}}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const CFAttrGroup group = ReadGroup(c.block, &ok);
        ASSERT_TRUE(ok) << c.name;
        ASSERT_EQ(group.GetCount(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(group.GetNumberAt(WORD(i)), c.expected[i].first) << c.name;
            EXPECT_EQ(group.GetTextAt(WORD(i)).ToU16String(), c.expected[i].second) << c.name;
        }
    }
    bool ok = true;
    // The first two bytes are not the marker, so the 204-byte form is expected and 100 bytes are
    // too few. The group must then be empty, not partly filled.
    const Bytes shortBlock(100, 0x01);
    const CFAttrGroup group = ReadGroup(shortBlock, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(group.GetCount(), 0);
}

TEST(FileAttributes, VersionOneRecord)
{
    // This form is a version byte, twelve entries of 6 bytes and a pool of 32 UTF-16 units, 1 + 72
    // + 64 = 137 bytes in all. It has no count, so an entry of length 0 marks the end. In the
    // third case the text starts at 30 and wants 9 units where 2 are left; the entry still counts.
    struct Case {
        const char* name;
        std::vector<std::tuple<short, unsigned, unsigned>> entries;
        std::u16string pool;
        std::size_t count;
    } cases[] = {
        {"third entry empty: two attributes, whatever follows", {{0, 2, 0}, {2, 3, 2}, {3, 0, 0}, {4, 1, 0}}, u"M1abc", 2},
        {"twelve entries", {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 1, 4}, {5, 1, 5},
                             {6, 1, 6}, {7, 1, 7}, {8, 1, 8}, {9, 1, 9}, {10, 1, 10}, {11, 1, 11}},
         u"abcdefghijkl", 12},
        {"text past the pool is cut", {{4, 9, 30}}, std::u16string(30, u'x') + u"yz", 1},
        {"repeated number keeps the first", {{4, 1, 0}, {4, 1, 1}}, u"ab", 1},
    };
    for (const Case& c : cases) {
        CByteWriter w;
        w.U8(1);
        for (std::size_t i = 0; i < 12; ++i) {
            if (i < c.entries.size())
                w.U16(static_cast<std::uint16_t>(std::get<0>(c.entries[i]))).U16(std::get<1>(c.entries[i])).U16(std::get<2>(c.entries[i]));
            else
                w.Zeros(6);
        }
        for (std::size_t i = 0; i < 32; ++i)
            w.U16(i < c.pool.size() ? c.pool[i] : 0);
        std::istringstream is(std::string(w.Get().begin(), w.Get().end()));
        CFAttrSubset subset(nullptr, nullptr);
        ASSERT_TRUE(subset.Read(is)) << c.name;
        EXPECT_EQ(subset.GetGroup().GetCount(), c.count) << c.name;
    }
}

TEST(FileAttributes, UnreadableRecordLeavesTheGroupEmpty)
{
    CFAttrSubset subset(nullptr, nullptr);
    // Set before the read to show that old rows do not survive a failed one.
    subset.SetText(4, u"kept?");
    // The leading 2 belongs to the subset's record; the group's own form begins with the marker
    // after it. The length is given because the text holds zero bytes.
    const std::string damaged("\x02\xFF\xFF\x01\x05\x00\x00\x00", 8);   // five rows promised, none there
    std::istringstream is(damaged);
    EXPECT_EQ(subset.Read(is), 0);
    EXPECT_EQ(subset.GetGroup().GetCount(), 0);
}

namespace {

// A stored group of the current form with the given rows, duplicates and
// all: marker, table version 1, count, reserved 0, prototype row, rows.
std::string CraftedGroup(const std::vector<std::pair<short, std::u16string>>& rows)
{
    // SetText cannot produce such data, because it replaces the row of a number already there. The
    // bytes are therefore put together by hand.
    std::ostringstream os;
    CByteWriter head;
    // The count field has 16 bits, so 65535 rows are the most that can be described. The number
    // 0x7FFF at the end belongs to the prototype row, which the empty text below completes.
    head.U16(0xFFFF).U8(1).U16(static_cast<std::uint16_t>(rows.size())).U16(0).U16(0x7FFF);
    const Bytes headBytes = head.Get();
    os.write(reinterpret_cast<const char*>(headBytes.data()), static_cast<std::streamsize>(headBytes.size()));
    CStr().WriteBinary(os);
    for (const auto& [number, text] : rows) {
        // The unsigned copy gives both bytes cleanly for negative numbers too: -32768 is 0x8000
        // and is stored as 00 80.
        const auto raw = static_cast<std::uint16_t>(number);
        const char bytes[2] = {static_cast<char>(raw & 0xFF), static_cast<char>(raw >> 8)};
        os.write(bytes, 2);
        CStr(text).WriteBinary(os);
    }
    return os.str();
}

// The rule as it always stood: a row is dropped when any earlier row that
// is still kept has its number (one comparison per pair).
std::vector<std::pair<short, std::u16string>> FirstOccurrencesByPairs(
    std::vector<std::pair<short, std::u16string>> rows)
{
    // After an erase the next row moves to index i, so i stays where it is. With the numbers 4, 2,
    // 4, 7 the row at index 2 goes, and 7 is looked at there next.
    std::size_t i = 0;
    while (i < rows.size()) {
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j)
            seen = rows[j].first == rows[i].first;
        if (seen)
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    return rows;
}

std::vector<std::pair<short, std::u16string>> RowsOf(const CFAttrGroup& group)
{
    std::vector<std::pair<short, std::u16string>> rows;
    for (WORD i = 0; i < group.GetCount(); ++i)
        rows.emplace_back(group.GetNumberAt(i), group.GetTextAt(i).ToU16String());
    return rows;
}

// Rows with numbers drawn from `span` values around 0 (and the extremes),
// each text naming its row.
std::vector<std::pair<short, std::u16string>> DrawnRows(std::size_t count, int span, std::uint32_t seed)
{
    std::vector<std::pair<short, std::u16string>> rows;
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < count; ++i) {
        // The unsigned product wraps at 32 bits, which the language defines, so a seed gives the
        // same rows on each platform.
        state = state * 1664525u + 1013904223u;
        // The shift leaves at most 24 bits, so the int is not negative and the remainder lies in 0
        // to span - 1. A span of 50 gives -25 to 24, and 65536 gives -32768 to 32767, just the
        // range of a short; a larger span would not fit.
        short number = static_cast<short>(static_cast<int>(state >> 8) % span - span / 2);
        // Rows 5, 1002 and so on get the lowest number, rows 7, 998 and so on the highest. In a
        // long table both ends of the range thus occur repeatedly, whatever the span.
        if (i % 997 == 5)
            number = -32768;
        else if (i % 991 == 7)
            number = 32767;
        std::u16string text;
        // The text is the row's index, so a comparison shows not only that one duplicate was kept
        // but which one.
        for (char c : std::to_string(i))
            text.push_back(static_cast<char16_t>(c));
        rows.emplace_back(number, text);
    }
    return rows;
}

} // namespace

TEST(FileAttributes, DuplicateNumbersKeepTheirFirstRowInOrder)
{
    struct SCase {
        std::size_t count;
        int span;
    };
    // Few distinct numbers, about as many as rows, every number once.
    const SCase cases[] = {{1, 3}, {40, 3}, {3000, 50}, {3000, 4000}, {3000, 65536}};
    std::uint32_t seed = 7;
    for (const SCase& c : cases) {
        // The seed moves on with each case, so that the cases do not share one sequence of
        // numbers.
        const auto rows = DrawnRows(c.count, c.span, seed++);
        bool ok = false;
        const std::string bytes = CraftedGroup(rows);
        const CFAttrGroup group = ReadGroup(Bytes(bytes.begin(), bytes.end()), &ok);
        ASSERT_TRUE(ok) << c.count << " rows over " << c.span;
        EXPECT_EQ(RowsOf(group), FirstOccurrencesByPairs(rows)) << c.count << " rows over " << c.span;
    }
}

TEST(FileAttributes, AFullTableOfDuplicatesReadsLikeTheOldRule)
{
    // The largest table a 16-bit count allows, about 600 KB stored: first
    // with every number repeated many times, then with numbers mostly once.
    for (const int span : {600, 65536}) {
        const auto rows = DrawnRows(65535, span, 11);
        const std::string bytes = CraftedGroup(rows);
        // Makes sure that the table is really large, so that the test keeps its point if the
        // stored form or the drawn texts ever shrink.
        EXPECT_GT(bytes.size(), 500000u);
        bool ok = false;
        const CFAttrGroup group = ReadGroup(Bytes(bytes.begin(), bytes.end()), &ok);
        ASSERT_TRUE(ok);
        // The old rule, with the earlier numbers kept in a set: same result
        // as the pairwise rule, in a time a test can afford.
        std::vector<std::pair<short, std::u16string>> expected;
        std::set<short> seen;
        for (const auto& row : rows) {
            // The insert succeeds just for the first row of a number, and that row is the one
            // kept.
            if (seen.insert(row.first).second)
                expected.push_back(row);
        }
        EXPECT_EQ(RowsOf(group), expected) << span;
        // Row 5 is the first one given -32768 on purpose, and row 7 the first given 32767. Over
        // 600 values the draw cannot produce either number; over 65536 it could in an earlier row,
        // so another seed may change these two texts.
        EXPECT_EQ(group.GetText(-32768), CStr(u"5"));
        EXPECT_EQ(group.GetText(32767), CStr(u"7"));
    }
}
