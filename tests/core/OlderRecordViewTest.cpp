/*
 * Checks that COlderRecordView reads numbers, counts, sub-views and texts from a byte block
 * without going past its end. Each test lays a view over a small vector and compares reads inside,
 * across and beyond the last byte.
 */
#include "core/OlderRecordView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(OlderRecordView, FieldsAreLittleEndianAndZeroPastTheEnd)
{
    // 1.5f is 0x3FC00000.
    const std::vector<unsigned char> bytes = {0x34, 0x12, 0x00, 0x00, 0xC0, 0x3F, 'a', 'b', 0, 'c', 0xFE, 0xFF};
    const COlderRecordView view(bytes);
    EXPECT_EQ(view.size(), bytes.size());
    EXPECT_EQ(view.Byte(0), 0x34);
    EXPECT_EQ(view.Word(0), 0x1234);
    EXPECT_EQ(view.Float(2), 1.5);
    EXPECT_EQ(view.Text(6, 10), "ab");
    EXPECT_EQ(view.Text(6, 1), "a");
    EXPECT_EQ(view.SignedWord(10), -2);
    // A field that reaches past the end reads as 0; a text stops there.
    EXPECT_EQ(view.Byte(12), 0);
    EXPECT_EQ(view.Word(11), 0);
    EXPECT_EQ(view.Float(9), 0.0);
    EXPECT_EQ(view.Text(9, 100), "c\xFE\xFF");
    // Such an offset wraps round when the field width is added: -1 plus 2 gives 1, which would
    // look like a place inside the block.
    EXPECT_EQ(view.Word(static_cast<std::size_t>(-1)), 0);
    EXPECT_EQ(view.Float(static_cast<std::size_t>(-2)), 0.0);
    EXPECT_EQ(COlderRecordView().Word(0), 0);
}

TEST(OlderRecordView, CountsStayWithinTheirRoom)
{
    std::vector<unsigned char> bytes = {0x30, 0x75, 0xFF, 0xFF, 3, 0};   // 30000, -1, 3
    const COlderRecordView view(bytes);
    EXPECT_EQ(view.Count(0, 200), 200);
    // 0xFFFF counts as -1 and gives 0; read as 65535 it would have been cut to 200.
    EXPECT_EQ(view.Count(2, 200), 0);
    EXPECT_EQ(view.Count(4, 200), 3);
    EXPECT_EQ(view.Count(4, 2), 2);
    EXPECT_EQ(view.Count(5, 200), 0);   // one byte left: no count
}

TEST(OlderRecordView, SubViewsAndTexts)
{
    const std::vector<unsigned char> bytes = {'X', 'N', 0, '2', 0, 0, 0, 0xE9, 'a'};
    const COlderRecordView view(bytes);
    EXPECT_EQ(view.From(1).Byte(0), 'N');
    EXPECT_EQ(view.From(9).size(), 0u);
    EXPECT_EQ(view.From(100).size(), 0u);
    EXPECT_EQ(view.CopyFrom(7), (std::vector<unsigned char>{0xE9, 'a'}));
    EXPECT_TRUE(view.CopyFrom(20).empty());
    // Characters may start at an odd offset: 'N' 0, '2' 0, then the pair 0 0 ends the text before
    // the limit of 16.
    EXPECT_EQ(view.Utf16Text(1, 16).ToUtf8(), "N2");
    EXPECT_EQ(view.Utf16Text(1, 1).ToUtf8(), "N");
    // Windows-1252 narrow text.
    EXPECT_EQ(view.NarrowText(7, 2).ToUtf8(), "\xC3\xA9" "a");
    // A UTF-16 character cut by the end is not read.
    EXPECT_EQ(view.Utf16Text(7, 16).ToU16String(), std::u16string(1, char16_t(0x61E9)));
    EXPECT_TRUE(view.Utf16Text(8, 16).IsEmpty());
}

} // namespace
