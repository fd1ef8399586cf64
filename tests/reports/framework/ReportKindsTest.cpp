// The table of report kinds: registration order with and without option
// key 16, look-ups by code, and the default sub-report titles.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "reports/framework/ReportKinds.h"

namespace {

// Reduces the kinds to their codes, so that a whole registration order is compared as one vector.
std::vector<WORD> Codes(const std::vector<const SReportKindInfo*>& kinds)
{
    std::vector<WORD> codes;
    for (const SReportKindInfo* kind : kinds)
        codes.push_back(kind->nCode);
    return codes;
}

// Returns the position of the code, or -1 when it is absent, which is how the tests check that a
// kind is left out.
int IndexOf(const std::vector<WORD>& codes, WORD code)
{
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

TEST(ReportKinds, RegistrationOrder)
{
    // With the key on, codes 124 and 125 are left out, which makes 22 of the 24 kinds.
    const std::vector<WORD> on = Codes(GetRegisteredReportKinds(true));
    EXPECT_EQ(on, (std::vector<WORD>{100, 102, 103, 104, 113, 114, 105, 116, 117, 106, 107, 120, 121, 108, 118, 119,
                                     109, 110, 101, 112, 122, 111}));
    EXPECT_EQ(on.size(), 22u);
    EXPECT_EQ(on.front(), 100);
    EXPECT_EQ(on[21], 111);
    EXPECT_EQ(IndexOf(on, 124), -1);
    EXPECT_EQ(IndexOf(on, 125), -1);

    const std::vector<WORD> off = Codes(GetRegisteredReportKinds(false));
    EXPECT_EQ(off.size(), 24u);
    // Both late kinds sit inside the order, not at its end: 125 takes index 14, where 118 stands
    // with the key on, and 124 takes index 19.
    EXPECT_EQ(IndexOf(off, 125), 14);
    EXPECT_EQ(IndexOf(off, 124), 19);
    EXPECT_EQ(GetReportKinds().size(), 24u);
}

TEST(ReportKinds, RowsOfTheCodes)
{
    std::set<WORD> codes;
    for (const SReportKindInfo& kind : GetReportKinds()) {
        // insert reports false in second for a repeated code, so this catches duplicates in the
        // table.
        EXPECT_TRUE(codes.insert(kind.nCode).second) << kind.nCode;
        // Compares addresses: the look-up must return the row of the table itself, not a copy.
        EXPECT_EQ(FindReportKind(kind.nCode), &kind);
        EXPECT_GE(kind.nCode, kFirstReportCode);
        EXPECT_LE(kind.nCode, kLastReportCode);
    }
    // 115 and 123 are gaps inside the range of codes, so a look-up may not assume that the codes
    // are contiguous. The others lie outside the range.
    for (WORD code : {0, 99, 115, 123, 126, 0xFFFF})
        EXPECT_EQ(FindReportKind(code), nullptr) << code;

    struct Case {
        WORD code;
        const char16_t* key;
        UINT name;
        UINT title;
        int optionKey;
        WORD flag;
    };
    const Case cases[] = {
        {100, u"SummaryReportType", 7630, 7631, 0, 1},       {102, u"IsothermReportType", 6677, 6678, 0, 0},
        {103, u"CBETReportType", 6250, 6251, 0, 1},          {108, u"HKReportType", 7220, 7221, 1, 1},
        {111, u"ManuIsotherm", 8140, 8141, 6, 0},            {118, u"CDFTPoreSizeReportType", 9330, 9332, 0, 1},
        {124, u"RirOveUserDefReportType", 10301, 10302, 0, 1}, {122, u"CValidationReportType", 9951, 9952, 0, 0},
    };
    for (const Case& c : cases) {
        const SReportKindInfo* kind = FindReportKind(c.code);
        // Stops the test before a missing row would be dereferenced below.
        ASSERT_NE(kind, nullptr) << c.code;
        // Wrapping one side in a string compares the characters; two plain pointers would compare
        // addresses.
        EXPECT_EQ(std::u16string(kind->pszKey), c.key);
        EXPECT_EQ(kind->nNameId, c.name);
        EXPECT_EQ(kind->nTitleId, c.title);
        EXPECT_EQ(kind->nOptionKey, c.optionKey);
        EXPECT_EQ(kind->nStoredFlag, c.flag);
    }
    EXPECT_EQ(FindReportKind(100)->nFailureTitleId, 7662u);
}

TEST(ReportKinds, DefaultSubReportTitles)
{
    // The index counts from zero and the printed number from one: index 0 gives the bare title,
    // index 1 adds " - 2" and index 2 adds " - 3".
    EXPECT_EQ(GetDefaultSubReportTitle(100, 0).ToUtf8(), "Summary Report");
    EXPECT_EQ(GetDefaultSubReportTitle(100, 1).ToUtf8(), "Summary Report - 2");
    EXPECT_EQ(GetDefaultSubReportTitle(112, 2).ToUtf8(), "Sample Log Report - 3");
    EXPECT_EQ(GetDefaultSubReportTitle(122, 0).ToUtf8(), "Validation Report");
    // No sub-report title: the user-defined kind, codes without a kind.
    for (WORD code : {124, 115, 99, 126})
        EXPECT_TRUE(GetDefaultSubReportTitle(code, 1).IsEmpty()) << code;
    // Every kind with a sub-report title string has its text.
    for (const SReportKindInfo& kind : GetReportKinds()) {
        // A title id of 0 marks a kind without a sub-report title, for which an empty result is
        // right.
        if (kind.nSubReportTitleId != 0) {
            EXPECT_FALSE(GetDefaultSubReportTitle(kind.nCode, 0).IsEmpty()) << kind.nCode;
        }
    }
}
