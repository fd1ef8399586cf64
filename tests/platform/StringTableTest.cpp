/*
 * Checks that the string table is non-empty and strictly ascending by id, and that lookup finds
 * each entry's text and answers null for absent ids.
 */
#include "platform/StringTable.h"
#include "platform/StringTableData.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(StringTable, SortedWithUniqueIds)
{
    ASSERT_GT(g_stringTableSize, 0u);
    for (unsigned i = 1; i < g_stringTableSize; ++i)
        EXPECT_LT(g_stringTable[i - 1].id, g_stringTable[i].id) << i;
}

TEST(StringTable, FindsEveryEntryAndNothingElse)
{
    ASSERT_NE(FindResourceString(101), nullptr);
    EXPECT_NE(std::u16string(FindResourceString(101)), u"");
    for (unsigned i = 0; i < g_stringTableSize; ++i)
        EXPECT_EQ(FindResourceString(g_stringTable[i].id), g_stringTable[i].text);
    EXPECT_EQ(FindResourceString(0), nullptr);
    EXPECT_EQ(FindResourceString(0xFFFFFFFFu), nullptr);
    // The last id is the largest, so one above it is absent.
    EXPECT_EQ(FindResourceString(g_stringTable[g_stringTableSize - 1].id + 1), nullptr);
}
