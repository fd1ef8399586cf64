/*
 * Checks a table of points, each with an amount, a pressure and a tag: its stored record, the
 * lookup by tag, the reset to defaults and the report table. Most tests start from one three-row
 * table whose tags 1, 3 and 5 leave gaps, so that a lookup can fall between rows. Records are
 * compared byte by byte with hand-built ones, and report cells with the value classes' own
 * formatting. The last test covers the dose amount class that formats the table's amounts.
 */
#include "collecteddata/QuasiCorvaleTable.h"

#include <gtest/gtest.h>

#include <string>

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/AnlTestUtil.h"
#include "collecteddata/CollectedDataValues.h"

using namespace anltest;

namespace {

// In each row the pressure is (amount - 0.5) * 10, so a test can derive one from the other and
// notice a mix of two rows.
CQuasiCorvaleTable Table135()
{
    CQuasiCorvaleTable t;
    t.Append(CQuasiCorvalePoint(1.5, 10.0, 1));
    t.Append(CQuasiCorvalePoint(3.5, 30.0, 3));
    t.Append(CQuasiCorvalePoint(5.5, 50.0, 5));
    return t;
}

TEST(QuasiCorvaleTable, RecordLayout)
{
    CQuasiCorvaleTable empty;
    const std::string none = Written(empty);
    // The version byte, the count, the reserved word and the default point.
    EXPECT_EQ(none, Bytes().U8(1).U16(0).U16(0).F64(0).F64(760).U16(0).str());
    // The 22 bytes after the version are the count (2), the reserved word (2) and the default
    // point (8 + 8 + 2). Each row adds 18 more.
    EXPECT_EQ(none.size(), 1u + 22u);
    EXPECT_EQ(empty.GetSize(), none.size());

    CQuasiCorvaleTable t = Table135();
    const std::string bytes = Written(t);
    Bytes expected;
    expected.U8(1).U16(3).U16(0).F64(0).F64(760).U16(0);
    expected.F64(1.5).F64(10).U16(1).F64(3.5).F64(30).U16(3).F64(5.5).F64(50).U16(5);
    EXPECT_EQ(bytes, expected.str());
    EXPECT_EQ(t.GetSize(), bytes.size());

    // Reading resizes to the stored count (new rows copy the stored default
    // point) and takes the rows; the reserved word is ignored.
    CQuasiCorvaleTable r;
    r.Append(CQuasiCorvalePoint(9, 9, 9));
    std::string other = bytes;
    // Byte 3 is the low byte of the reserved word, after the version byte and the two bytes of the
    // count. Writing the table again gives zero there.
    other[3] = 7;
    ASSERT_EQ(ReadFrom(r, other), 1u);
    EXPECT_EQ(Written(r), bytes);

    // A row that ends early fails the read; a newer version is refused.
    EXPECT_EQ(ReadFrom(r, bytes.substr(0, bytes.size() - 1)), 0u);
    std::string newer = bytes;
    newer[0] = 2;
    EXPECT_EQ(ReadFrom(r, newer), 0u);
}

TEST(QuasiCorvaleTable, TagRule)
{
    const CQuasiCorvaleTable t = Table135();
    const struct {
        WORD tag;
        double amount;
    } cases[] = {{0, 1.5}, {1, 1.5}, {2, 3.5}, {3, 3.5}, {4, 5.5}, {5, 5.5}, {9, 5.5}, {0xFFFF, 5.5}};
    // The lookup takes the first row whose tag is not below the given one, and the last row when
    // there is none: tag 2 gives 3.5, tag 9 gives 5.5. The second argument, 123.0, does not show
    // in any result.
    for (const auto& k : cases) {
        EXPECT_EQ(t.GetQuasiAmount(k.tag, 123.0), k.amount) << k.tag;
        EXPECT_EQ(t.GetQuasiPressure(k.tag, 123.0), (k.amount - 0.5) * 10.0)
            << k.tag;
    }
    const CQuasiCorvaleTable empty;
    // Without rows the result is 0 and not the default point's pressure of 760.
    EXPECT_EQ(empty.GetQuasiAmount(3, 1.0), 0.0);
    EXPECT_EQ(empty.GetQuasiPressure(3, 1.0), 0.0);
}

TEST(QuasiCorvaleTable, SetDefaultsKeepsTheRows)
{
    CQuasiCorvaleTable t = Table135();
    t.SetDefaults();
    ASSERT_EQ(t.GetCount(), 3);
    for (WORD i = 0; i < 3; ++i) {
        EXPECT_EQ(t.GetAt(i).m_dAmount, 0.0);
        EXPECT_EQ(t.GetAt(i).m_dPressure, 760.0);
        EXPECT_EQ(t.GetAt(i).m_nTag, 0);
    }
}

TEST(QuasiCorvaleTable, ReportTable)
{
    SummaryPage page;
    const CQuasiCorvaleTable empty;
    // An empty table adds nothing to the page and returns null, so a caller must not count on
    // getting an item.
    EXPECT_EQ(empty.AddReportTable(page.report, page.page, nullptr, true), nullptr);
    EXPECT_TRUE(page.tables().empty());

    const CQuasiCorvaleTable t = Table135();
    CReportDataItemBase* pItem = t.AddReportTable(page.report, page.page, nullptr, true);
    const auto& tables = page.tables();
    ASSERT_EQ(tables.size(), 1u);
    const auto& table = *tables[0];
    EXPECT_EQ(table.pSelf, pItem);
    EXPECT_EQ(table.title, L(9040));
    EXPECT_EQ(table.nColumns, 4);
    EXPECT_EQ(table.left, 75);
    EXPECT_EQ(table.right, 775);
    ASSERT_EQ(table.headings.size(), 4u);
    EXPECT_EQ(table.headings[0], " ");
    EXPECT_EQ(table.headings[1], L(9041));
    EXPECT_EQ(table.headings[3], L(9043));
    // Cells are addressed by column first and then row: cells[2][1] is the pressure of the second
    // point, and column 3 holds the amounts.
    ASSERT_EQ(table.cells[2].size(), 3u);
    CStr text;
    DPressureAbs(30.0).FormatForDisplay(text);
    EXPECT_EQ(table.cells[2][1], U(text));
    DDoseAmount(5.5).FormatForDisplay(text);
    EXPECT_EQ(table.cells[3][2], U(text));
}

TEST(DoseAmount, Formatter)
{
    EXPECT_EQ(DDoseAmount().GetValue(), 0.001);
    EXPECT_EQ(DDoseAmount::Formatter().GetLowerLimit(), 0.001);
    EXPECT_EQ(DDoseAmount::Formatter().GetUpperLimit(), 10.0);
    CStr text;
    // Three decimals in a width of six, so 1.23456 is rounded and padded with one blank.
    DDoseAmount(1.23456).FormatForDisplay(text);
    EXPECT_EQ(U(text), " 1.235");
}

} // namespace
