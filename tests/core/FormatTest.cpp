/*
 * Checks formatting through MakeFormat and MakeFormatFromId, which give a boost format that takes
 * its arguments with % and then turns into a CStr. The conversion can happen by construction,
 * assignment, AppendFormat or FormatToStr, and the first three must yield the same text. Boost
 * formats throw on wrong arguments by default, so much of the code here proves that these don't.
 */
#include "core/Format.h"

#include <gtest/gtest.h>

TEST(Format, ComposesWithCStrArguments) {
    CStr s = MakeFormat(u"%1% of %2% in %3%") % 3 % 7 % CStr(u"caf\u00E9\U0001F600");
    EXPECT_EQ(s.ToU16String(), u"3 of 7 in caf\u00E9\U0001F600");
    CStr t(MakeFormat(u"%s-%d") % CStr(u"x") % 42);
    EXPECT_EQ(t.ToU16String(), u"x-42");
}

TEST(Format, NeverThrowsOnArgumentMismatchOrBadPlaceholders) {
    struct Case {
        const char16_t* text;
        int args;
    };
    const Case cases[] = {
        {u"%1% and %2%", 1},   // too few
        {u"%1%", 3},           // too many
        {u"plain", 2},
        {u"100% sure %", 1},   // malformed
        {u"%1", 1},
        {u"%|", 0},
        {u"%2$", 2},
        {u"%", 0},
        {u"", 1},
    };
    for (const auto& c : cases) {
        // Names the failing text in the report.
        SCOPED_TRACE(CStr(c.text).ToUtf8());
        EXPECT_NO_THROW({
            boost::wformat f = MakeFormat(c.text);
            for (int i = 0; i < c.args; ++i) {
                // Feeding a surplus argument is itself a point where a boost format may throw, so
                // the loop stays inside the checked block.
                f % i;
            }
            CStr s(f);
            CStr assigned(u"before");
            assigned = f;
            CStr appended(u"pre:");
            appended.AppendFormat(f);
            EXPECT_EQ(appended.ToU16String(), u"pre:" + s.ToU16String());
            EXPECT_EQ(assigned.ToU16String(), s.ToU16String());
            (void)FormatToStr(f);
        });
    }
    // Too few: the missing argument is left out, the rest stands.
    CStr few = MakeFormat(u"%1% and %2%") % 5;
    EXPECT_EQ(few.ToU16String(), u"5 and ");
    CStr many = MakeFormat(u"%1%") % 1 % 2 % 3;
    EXPECT_EQ(many.ToU16String(), u"1");
    CStr plain = MakeFormat(u"plain") % 1;
    EXPECT_EQ(plain.ToU16String(), u"plain");
}

TEST(Format, FromStringTable) {
    // The text with this id has no placeholders, so both arguments are dropped.
    CStr s = MakeFormatFromId(101) % 1 % 2;
    EXPECT_EQ(s.ToU16String(), u"Another copy of Halden is already running.");
    // An unknown id acts as an empty format.
    CStr missing = MakeFormatFromId(4000000000u) % 1;
    EXPECT_TRUE(missing.IsEmpty());
}
