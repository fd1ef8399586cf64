// Text and table items: number formatting, column infos, records with their
// version gates, worksheet export, line heights.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "ReportModelTestUtil.h"
#include "core/BinaryIO.h"
#include "core/Formatter.h"
#include "reports/model/NumberText.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"

using rmtest::RecordingSheet;
using rmtest::RecordingView;
using rmtest::U;

namespace {

STableColumnInfo Info(std::int32_t kind, std::int32_t width, std::int32_t digits)
{
    STableColumnInfo info;
    info.m_nFormatKind = kind;
    info.m_nFieldWidth = width;
    info.m_nDigits = digits;
    return info;
}

} // namespace

// The digit count means decimals for kinds 0 and 1 but significant digits for kind 2, so 123456
// with 3 digits gives 1.235e+05 in one and 1.23e+05 in the other. The width of 5 is a minimum;
// longer texts aren't cut.
TEST(TableFormat, KindsOfTheColumnInfo)
{
    EXPECT_EQ(U(Info(0, 5, 3).Format(123456.0)), "1.235e+05");
    EXPECT_EQ(U(Info(1, 5, 2).Format(123456.0)), "123456.00");
    EXPECT_EQ(U(Info(2, 5, 3).Format(123456.0)), "1.23e+05");
    // An unknown kind falls back to six decimals and ignores the digit count of 3.
    EXPECT_EQ(U(Info(7, 5, 3).Format(1.5)), "1.500000");
    EXPECT_EQ(U(Info(0, 5, 3).Format(1e150)), "1.000e+150");
    EXPECT_EQ(U(Info(1, 5, 2).Format(std::numeric_limits<double>::quiet_NaN())), "");
    EXPECT_EQ(U(Info(0, 5, 2).Format(std::numeric_limits<double>::quiet_NaN())), "");
}

// Both limits belong to the exponent side: 1000 and 0.01 already switch, while 999.994 stays fixed
// and is rounded to 999.99. The magnitude is compared, so -12346 switches as 12346 does. Zero is
// an exception, since it lies below the lower limit but keeps the fixed form.
TEST(TableFormat, AutomaticKindSwitchesOutsideTheLimits)
{
    STableColumnInfo info;
    info.m_nFieldWidth = 5;
    info.SetAutoFormat(2, 1000.0, 0.01, 3);
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.0, " 0.00"}, {5.0, " 5.00"}, {12346.0, "1.235e+04"}, {0.001, "1.000e-03"},
        {-12346.0, "-1.235e+04"}, {1000.0, "1.000e+03"}, {0.01, "1.000e-02"}, {999.994, "999.99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(info.Format(c.x)), c.text) << c.x;
    EXPECT_FALSE(info.ExponentTest(0.0));
    EXPECT_TRUE(info.ExponentTest(-5000.0));
}

// printf's own texts for these formats (Python's % operator, which follows C).
TEST(TableFormat, PrintfKindsMatchTheCLibrary)
{
    // The general format has the most rules here. Zero digits count as one, so 0.5 stays 0.5. At 5
    // significant digits 99999.5 rounds to 100000, whose exponent 5 reaches the precision and
    // gives 1e+05. Small values switch below 1e-04, so 0.0001234 stays fixed and 1e-05 doesn't. A
    // negative width pads on the right.
    const struct {
        double x;
        char kind;
        int width;
        int digits;
        const char* text;
    } cases[] = {
        {123456.0, 'e', 5, 3, "1.235e+05"},
        {123456.0, 'f', 5, 2, "123456.00"},
        {123456.0, 'g', 5, 3, "1.23e+05"},
        {1e+150, 'e', 5, 3, "1.000e+150"},
        {-1e-150, 'e', 12, 2, "  -1.00e-150"},
        {0.5, 'g', 8, 0, "     0.5"},
        {1234567.0, 'g', 1, 10, "1234567"},
        {0.0001234, 'g', 5, 3, "0.000123"},
        {-2.5, 'f', 8, 1, "    -2.5"},
        {0.0, 'e', 0, 0, "0e+00"},
        {99999.5, 'g', 0, 5, "1e+05"},
        {1e-05, 'g', 0, 6, "1e-05"},
        {123.456, 'f', -10, 1, "123.5     "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NReportNumber::Printf(c.x, c.kind, c.width, c.digits), c.text) << c.x << " " << c.kind;
    // Damaged widths and digit counts from a file stay bounded.
    EXPECT_LE(NReportNumber::Printf(1.0, 'f', std::numeric_limits<int>::max(), std::numeric_limits<int>::max()).size(), 210u);
    // The smallest int has no positive counterpart in an int, so the width must be bounded before
    // its sign is dropped. It ends as 200 characters, left aligned: 8 for the number and 192
    // blanks. A negative digit count acts as if none were given, which means six decimals.
    EXPECT_EQ(NReportNumber::Printf(1.0, 'f', std::numeric_limits<int>::min(), -1), std::string("1.000000") + std::string(192, ' '));
}

TEST(TableFormat, NumbersIgnoreTheUsersDecimalComma)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The pointer from setlocale refers to storage that a later setlocale call may change, so the
    // name is copied before the switch.
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        std::setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(U(Info(1, 5, 2).Format(3.5)), " 3.50");
    // The locale belongs to the whole process and would carry over into later tests. The check
    // above is non-fatal, so this line is reached even when it fails.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TableFormat, NumberFormatOfAFormatter)
{
    // The automatic format takes the upper limit, the exponent digits and then the lower limit,
    // which isn't the order of SetAutoFormat. The last row is used again below as cases[3] to
    // check these fields.
    const struct {
        SNumberFormat format;
        std::int32_t kind;
    } cases[] = {
        {SNumberFormat(8, 3, SNumberFormat::FIXED), STableColumnInfo::kFixed},
        {SNumberFormat(8, 3, SNumberFormat::SCIENTIFIC), STableColumnInfo::kExponent},
        {SNumberFormat(8, 3, SNumberFormat::SIGNIFICANT), STableColumnInfo::kGeneral},
        {SNumberFormat(8, 3, SNumberFormat::AUTOMATIC, 1e4, 2, 1e-3), STableColumnInfo::kAutomatic},
    };
    for (const auto& c : cases) {
        STableColumnInfo info;
        info.SetNumberFormat(c.format);
        EXPECT_EQ(info.m_nFieldWidth, 8);
        EXPECT_EQ(info.m_nFormatKind, c.kind);
        EXPECT_EQ(info.m_nDigits, 3);
    }
    STableColumnInfo info;
    info.SetNumberFormat(cases[3].format);
    EXPECT_EQ(info.m_dUpperLimit, 1e4);
    EXPECT_EQ(info.m_dLowerLimit, 1e-3);
    EXPECT_EQ(info.m_nExponentDigits, 2);
}

// A bound info works on the column itself and keeps no copy: SetText on the info changes what
// texts returns. Unbound, it has no rows and gives empty texts. The width isn't set, so the five
// characters of the first cell come from the default.
TEST(TableColumnInfo, CellTextsOfBoundColumns)
{
    CDataSetColumn numbers(0);
    const double v[] = {1.0, 2e6};
    numbers.SetDouble(v, 2);
    CDataSetColumn texts(1);
    texts.AppendString(CStr(u"a"));
    STableColumnInfo info;
    EXPECT_EQ(info.GetRowCount(), 0u);
    EXPECT_TRUE(info.GetCellText(0).IsEmpty());
    info.Bind(&numbers);
    info.SetAutoFormat(1, 1e5, 1e-5, 2);
    EXPECT_EQ(info.GetRowCount(), 2u);
    EXPECT_EQ(U(info.GetCellText(0)), "  1.0");
    EXPECT_EQ(U(info.GetCellText(1)), "2.00e+06");
    EXPECT_FALSE(info.UsesExponent(0));
    EXPECT_TRUE(info.UsesExponent(1));
    info.Bind(&texts);
    EXPECT_EQ(U(info.GetCellText(0)), "a");
    info.SetText(0, CStr(u"b"));
    EXPECT_EQ(U(texts.GetText(0)), "b");
    // The info is still of the automatic kind, but a text cell has no number to compare with the
    // limits.
    EXPECT_FALSE(info.UsesExponent(0));
}

// ---- text items ---------------------------------------------------------------------------------------

TEST(ReportText, FitHeightToLines)
{
    // The height is the line count times LineHeight, made whole: at font height 13 two lines need
    // 2 * 26.213 = 52.426, which gives 52. The width must stay at 701, since 75 to 775 includes
    // both edges. The view is attached after the setup, so it records just the size code 2.
    const struct {
        LONG height;
        int lines;
        std::int32_t expected;
    } cases[] = {{13, 2, 52}, {20, 1, 33}, {16, 1, 28}, {13, 0, 0}};
    for (const auto& c : cases) {
        CReportTextData text;
        text.SetRect(SReportRect{75, 100, 775, 100}, false);
        ReportFont font;
        font.SetFont(CStr(u"Arial"), c.height, 0);
        text.SetFontRecord(font);
        RecordingView<CReportDataItemBase> view;
        text.Attach(&view);
        text.FitHeightToLines(c.lines);
        EXPECT_EQ(text.GetHeight(), c.expected) << c.height;
        EXPECT_EQ(text.GetWidth(), 701);
        EXPECT_EQ(view.codes, (std::vector<std::int32_t>{2}));
    }
    EXPECT_NEAR(CReportTextData::LineHeight(13), 26.2130, 1e-4);
    // A damaged (negative) height gives a bounded height, not an overflow.
    CReportTextData text;
    ReportFont font;
    font.SetFont(CStr(u"Arial"), -1, 0);
    text.SetFontRecord(font);
    text.FitHeightToLines(1000);
    EXPECT_EQ(text.GetHeight(), std::numeric_limits<std::int32_t>::max());
}

// The alignment sits in the low bits of the text flags: starting from 0x0C, right alignment adds
// 0x02 and flag 5 adds 0x20, which makes 0x2E. The four setters send four different codes, so a
// view can tell them apart.
TEST(ReportText, SettersSendTheirCodes)
{
    CReportTextData text;
    RecordingView<CReportDataItemBase> view;
    text.Attach(&view);
    text.SetCaptionText(CStr(u"x"));
    text.SetFontRecord(ReportFont());
    text.SetAlignRight();
    text.SetTextFlag5(true);
    EXPECT_EQ(view.codes, (std::vector<std::int32_t>{6, 7, 8, 9}));
    EXPECT_EQ(text.GetAlignment(), 2);
    EXPECT_EQ(text.GetTextFlags(), 0x2E);
    EXPECT_TRUE(text.GetFont().GetUseDefault());
    CReportTextData fresh;
    EXPECT_EQ(fresh.GetFont().GetDefaultIndex(), 1);
    EXPECT_EQ(fresh.GetTextFlags(), 0x0C);
}

TEST(ReportText, RecordAndSheet)
{
    CReportTextData text;
    text.SetCaptionText(CStr(u"Hello"));
    const std::string record = rmtest::WrittenRecord(text);
    // The text part is measured from the end, because the common part before it holds the item
    // name, whose length varies. It consists of a 4-byte mark, 1 byte of flags, 4 more bytes, the
    // text and the 51-byte font block.
    const std::size_t common = record.size() - (4 + 1 + 4 + CStr(u"Hello").GetStreamSize() + 51);
    EXPECT_EQ(rmtest::Hex(record.substr(common, 9)), "03 1D 10 00 0C 01 00 00 00");
    std::istringstream is(record, std::ios::in | std::ios::binary);
    CReportTextData back;
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(U(back.GetText()), "Hello");
    EXPECT_EQ(back.GetItemId(), text.GetItemId());

    RecordingSheet sheet;
    int rows = 0;
    int columns = 0;
    back.ExportToSheet(sheet, 4, 2, rows, columns);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(sheet.Cells().at({4, 2}).text, "Hello");
}

// ---- table items --------------------------------------------------------------------------------------

namespace {

// Checks on the way that each info's stored position equals its index, so comparing headings also
// checks the numbering. It has to use EXPECT, because the ASSERT macros leave with a plain return
// and need a void function.
std::vector<std::string> Headings(const CReportTableData& table)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < table.GetInfoCount(); ++i) {
        EXPECT_EQ(table.GetInfo(i)->m_nPosition, static_cast<std::int32_t>(i));
        out.push_back(U(table.GetInfo(i)->m_strHeading));
    }
    return out;
}

} // namespace

// Inserting at 0 pushes the earlier infos back and renumbers them; index 5 is past the end and
// appends. The references are read after later insertions, so the infos must keep their addresses
// when the list grows.
TEST(ReportTable, InsertedInfosTakeTheirPlaces)
{
    CReportTableData table;
    RecordingView<CReportDataItemBase> view;
    table.Attach(&view);
    STableColumnInfo& first = table.InsertColumnInfo(0, CStr(u"first"), nullptr);
    STableColumnInfo& second = table.InsertColumnInfo(0, CStr(u"second"), nullptr);
    STableColumnInfo& third = table.InsertColumnInfo(5, CStr(u"third"), nullptr);
    EXPECT_EQ(first.m_nPosition, 1);
    EXPECT_EQ(second.m_nPosition, 0);
    EXPECT_EQ(third.m_nPosition, 2);
    EXPECT_EQ(Headings(table), (std::vector<std::string>{"second", "first", "third"}));
    EXPECT_EQ(view.codes, (std::vector<std::int32_t>{8, 8, 8}));
    EXPECT_EQ(table.GetUpdates(CReportTableData::kUpdateAdded).size(), 3u);
}

// The target is the index after the move: 0 to 2 turns 0 1 2 into 1 2 0. A target past the end
// means the last place, and a source past the end changes nothing. Moves send no code, so a caller
// that wants the views to follow must see to it.
TEST(ReportTable, MovingInfos)
{
    const struct {
        std::uint32_t from;
        std::uint32_t to;
        std::vector<std::string> order;
    } cases[] = {
        {0, 2, {"1", "2", "0"}},
        {2, 0, {"2", "0", "1"}},
        {0, 9, {"1", "2", "0"}},
        {1, 1, {"0", "1", "2"}},
        {7, 0, {"0", "1", "2"}},
    };
    for (const auto& c : cases) {
        CReportTableData table;
        for (int i = 0; i < 3; ++i)
            table.InsertColumnInfo(static_cast<std::uint32_t>(i), CStr::FromUtf8(std::to_string(i)), nullptr);
        RecordingView<CReportDataItemBase> view;
        table.Attach(&view);
        table.MoveColumnInfo(c.from, c.to);
        EXPECT_EQ(Headings(table), c.order);
        EXPECT_TRUE(view.codes.empty());
    }
}

TEST(ReportTable, BindColumnsAndWidths)
{
    CReportModel model;
    CDataSetColumn& a = model.NewColumn();
    a.SetCaption(CStr(u"A"));
    CDataSetColumn& b = model.NewColumn();
    b.SetCaption(CStr(u"B"));
    CReportTableData table;
    table.InsertColumnInfo(0, CStr(u"old"), nullptr);
    RecordingView<CReportDataItemBase> view;
    table.Attach(&view);
    table.BindColumns(model.GetColumns());
    EXPECT_EQ(Headings(table), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(table.GetInfo(1)->m_pColumn, &b);
    EXPECT_EQ(table.FindInfoByColumnId(1), table.GetInfo(1));
    EXPECT_EQ(table.FindInfoByColumnId(5), nullptr);
    EXPECT_EQ(view.codes.back(), 8);

    view.codes.clear();
    table.SetColumnWidth(0, 250);
    EXPECT_EQ(table.GetInfo(0)->m_nColumnWidth, 250);
    // Bit 0x08 of the info's flags allows its width to change. With it cleared the width stays at
    // 100, and neither this info nor the index 9 sends a code, so a single 9 is recorded.
    table.GetInfo(1)->m_nFlags &= static_cast<std::uint8_t>(~0x08u);
    table.SetColumnWidth(1, 250);
    table.SetColumnWidth(9, 250);
    EXPECT_EQ(table.GetInfo(1)->m_nColumnWidth, 100);
    EXPECT_EQ(view.codes, (std::vector<std::int32_t>{9}));

    table.ClearColumns();
    EXPECT_EQ(table.GetInfoCount(), 0u);
    EXPECT_TRUE(table.GetUpdates(CReportTableData::kUpdateAdded).empty());
}

// The display flag and the data font send 10, width and block layout 11, and a flag set to the
// value it already has is silent. Clearing bit 0 turns 0x0B into 0x0A, and the block layout adds
// bit 4, which gives 0x1A.
TEST(ReportTable, FlagsFontsAndLayout)
{
    CReportTableData table;
    EXPECT_EQ(table.GetTableFlags(), 0x0B);
    EXPECT_EQ(table.GetTableWidth(), 700);
    EXPECT_EQ(table.GetDataFont().GetDefaultIndex(), 4);
    EXPECT_EQ(table.GetHeadingFont().GetDefaultIndex(), 3);
    EXPECT_EQ(table.GetTitleFont().GetDefaultIndex(), 2);
    EXPECT_EQ(table.GetTitleFont().GetOwn().style & 1, 1);
    RecordingView<CReportDataItemBase> view;
    table.Attach(&view);
    table.SetDisplayFlag0(true);   // unchanged: no code
    table.SetDisplayFlag0(false);
    table.SetDataFontFace(CStr(u"Courier"), 10, 0);
    table.SetTableWidth(350);
    table.SetBlockLayout(true);
    table.SetBlockLayout(true);
    EXPECT_EQ(view.codes, (std::vector<std::int32_t>{10, 10, 11, 11}));
    EXPECT_EQ(table.GetTableFlags(), 0x1A);
    EXPECT_FALSE(table.GetDataFont().GetUseDefault());
    EXPECT_EQ(table.GetDataFont().GetOwn().height, 10);
}

namespace {

// A table record written by this version, then turned into an older one:
// the version field is changed and (for 16) has-title and title removed.
std::string OlderRecord(const CReportTableData& table, std::uint16_t version)
{
    std::string record = rmtest::WrittenRecord(table);
    // The mark is the tag 0x1D04 and version 18, both little-endian. Its length is passed because
    // the zero at its end would otherwise be lost. The versions used here fit into the low byte,
    // so changing that one byte is enough.
    const std::size_t at = record.find(std::string("\x04\x1D\x12\x00", 4));
    EXPECT_NE(at, std::string::npos);
    record[at + 2] = static_cast<char>(version);
    if (version <= 16) {
        // Behind the 4-byte mark stand 4 + 1 bytes and three font blocks of 51 bytes, so the title
        // part starts 162 bytes after the start of the mark. A new field before the title would
        // have to be added to this sum.
        const std::size_t titleAt = at + 4 + 4 + 1 + 3 * 51;
        const std::size_t titleSize = 1 + table.GetTitle().GetStreamSize();
        record.erase(titleAt, titleSize);
    }
    return record;
}

} // namespace

TEST(ReportTable, VersionGatesOfTheRecord)
{
    CReportTableData table;
    table.SetDisplayFlag3(false);
    struct Case {
        const char16_t* title;
        std::uint16_t version;
        std::string expectTitle;
        bool bHasTitle;
    };
    // A version 16 record stores no title and takes the item's name; version 17 does so when the
    // stored title is empty. The word name in the table stands for that, because the real name is
    // made from the item's id and is known only at run time.
    const Case cases[] = {
        {u"Stored", 18, "Stored", true},
        {u"Stored", 17, "Stored", true},
        {u"", 17, "name", true},
        {u"Stored", 16, "name", true},
    };
    for (const Case& c : cases) {
        CReportTableData source;
        if (c.title[0] != 0)
            source.SetTitleText(CStr(c.title));
        const std::string record = OlderRecord(source, c.version);
        std::istringstream is(record, std::ios::in | std::ios::binary);
        CReportTableData back;
        ASSERT_TRUE(back.Read(is)) << c.version;
        EXPECT_EQ(back.GetReadVersion(), c.version);
        const std::string expected = c.expectTitle == "name" ? U(source.GetName()) : c.expectTitle;
        EXPECT_EQ(U(back.GetTitle()), expected);
        EXPECT_EQ(back.HasTitle(), c.bHasTitle);
    }
}

TEST(ReportTable, InfoRecordsWithOlderAutomaticKind)
{
    STableColumnInfo info;
    info.m_strHeading = CStr(u"h");
    info.m_nColumnId = 3;
    info.m_nFormatKind = STableColumnInfo::kOlderAuto;
    info.m_dUpperLimit = 500.0;
    info.m_nExponentDigits = 2;
    // Kind 3 is written by older programs: limits are the upper limit and
    // the exponent digits only.
    std::ostringstream os(std::ios::out | std::ios::binary);
    info.m_strHeading.WriteBinary(os);
    info.m_strColumnName.WriteBinary(os);
    NBinaryIO::WriteI32(os, 3);
    NBinaryIO::WriteU8(os, 9);
    NBinaryIO::WriteI32(os, 3);
    NBinaryIO::WriteI32(os, 1);
    NBinaryIO::WriteDouble(os, 500.0);
    NBinaryIO::WriteI32(os, 2);
    NBinaryIO::WriteI32(os, 7);
    NBinaryIO::WriteI32(os, 120);
    std::istringstream is(os.str(), std::ios::in | std::ios::binary);
    STableColumnInfo back;
    // A lower limit of 4 is put in first, so the 0.0 expected below shows that the reader resets
    // the limit which a kind 3 record lacks.
    back.m_dLowerLimit = 4.0;
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.m_nFormatKind, STableColumnInfo::kAutomatic);
    EXPECT_EQ(back.m_dUpperLimit, 500.0);
    EXPECT_EQ(back.m_dLowerLimit, 0.0);
    EXPECT_EQ(back.m_nExponentDigits, 2);
    EXPECT_EQ(back.m_nFieldWidth, 7);
    EXPECT_EQ(back.m_nColumnWidth, 120);
    // Written again it is a kind 4 record with both limits.
    EXPECT_EQ(rmtest::WrittenRecord(back).size(), os.str().size() + 8);
}

// The id alone doesn't decide when two columns share it. An info without a column name takes the
// first column with its id; one with a name needs the caption to match too, so "second" finds c1
// and "third" stays unbound. Both hits together send a single code 7.
TEST(ReportTable, ResolveMatchesIdAndCaption)
{
    CReportModel model;
    CDataSetColumn& c0 = model.AddColumn(2);
    c0.SetCaption(CStr(u"first"));
    CDataSetColumn& c1 = model.AddColumn(2);
    c1.SetCaption(CStr(u"second"));
    CReportTableData table;
    table.InsertColumnInfo(0, CStr(u"any"), nullptr).m_nColumnId = 2;
    STableColumnInfo& named = table.InsertColumnInfo(1, CStr(u"named"), nullptr);
    named.m_nColumnId = 2;
    named.m_strColumnName = CStr(u"second");
    STableColumnInfo& missing = table.InsertColumnInfo(2, CStr(u"missing"), nullptr);
    missing.m_nColumnId = 2;
    missing.m_strColumnName = CStr(u"third");
    RecordingView<CReportDataItemBase> view;
    table.Attach(&view);
    table.ResolveColumns(model.GetColumns());
    EXPECT_EQ(table.GetInfo(0)->m_pColumn, &c0);
    EXPECT_EQ(table.GetInfo(1)->m_pColumn, &c1);
    EXPECT_EQ(table.GetInfo(2)->m_pColumn, nullptr);
    EXPECT_EQ(table.GetUpdates(CReportTableData::kUpdateResolved).size(), 2u);
    EXPECT_EQ(view.codes, (std::vector<std::int32_t>{7}));
}

// From row 10 on come the title, a blank row, the headings, two data rows and two empty rows: 7 in
// all. A hidden info takes no sheet column, so the text info moves up to column 2, while an
// unbound one keeps its column with a heading and no data.
TEST(ReportTable, SheetExportWithTitleHeadingsAndTwoRows)
{
    CReportModel model;
    CDataSetColumn& numbers = model.NewColumn();
    const double v[] = {1.5, std::numeric_limits<double>::quiet_NaN()};
    numbers.SetDouble(v, 2);
    CDataSetColumn& texts = model.NewColumn();
    texts.AppendString(CStr(u"one"));
    CDataSetColumn& hidden = model.NewColumn();
    hidden.AppendString(CStr(u"never"));
    CReportTableData table;
    table.SetTitleText(CStr(u"Title"));
    table.InsertColumnInfo(0, CStr(u"p\bq"), &numbers);
    table.InsertColumnInfo(1, CStr(u"hidden"), &hidden).SetVisible(false);
    table.InsertColumnInfo(2, CStr(u"text"), &texts);
    table.InsertColumnInfo(3, CStr(u"unbound"), nullptr);
    RecordingSheet sheet;
    int rows = 0;
    int columns = 0;
    table.ExportToSheet(sheet, 10, 1, rows, columns);
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(sheet.Cells().at({10, 1}).text, "Title");
    EXPECT_EQ(sheet.Cells().at({12, 1}).text, "p q");
    EXPECT_EQ(sheet.Cells().at({12, 2}).text, "text");
    EXPECT_EQ(sheet.Cells().at({12, 3}).text, "unbound");
    EXPECT_TRUE(sheet.Cells().at({13, 1}).bNumber);
    EXPECT_EQ(sheet.Cells().at({13, 1}).value, 1.5);
    EXPECT_EQ(sheet.Cells().at({13, 2}).text, "one");
    EXPECT_EQ(sheet.Cells().count({14, 1}), 0u);   // NaN: an empty cell
    // The title, three headings, 1.5 and "one" make six writes.
    EXPECT_EQ(sheet.Writes(), 6u);

    // Without title and headings only the data and two empty rows remain.
    table.SetDisplayFlag3(false);
    table.SetDisplayFlag0(false);
    RecordingSheet plain;
    // rows and columns still hold 7 and 3 from the first export; the result of 4 shows that rows
    // is set anew and not added to.
    table.ExportToSheet(plain, 0, 0, rows, columns);
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(plain.Cells().at({0, 0}).value, 1.5);
}

// Exporting sorts the items by their top edge, and the new order stays in the page: added as
// table, lower, upper with tops 100, 200 and 20, they are found afterwards as upper, table, lower.
// The references must stay valid, so sorting may not move the items in memory.
TEST(ReportTable, PageExportStacksItemsInTheirOrderOnThePage)
{
    CReportTypeData page(CStr(u"P"));
    CReportTableData& table = page.AddTableItem();
    table.SetRect(SReportRect{0, 100, 10, 110}, false);
    table.SetDisplayFlag0(false);
    table.SetTitleText(CStr(u"T"));
    CReportTextData& lower = page.AddTextItem();
    lower.SetRect(SReportRect{0, 200, 10, 210}, false);
    lower.SetCaptionText(CStr(u"lower"));
    CReportTextData& upper = page.AddTextItem();
    upper.SetRect(SReportRect{0, 20, 10, 30}, false);
    upper.SetCaptionText(CStr(u"upper"));
    RecordingSheet sheet;
    int rows = 0;
    int columns = 0;
    page.ExportToSheet(sheet, rows, columns);
    EXPECT_EQ(page.GetItem(0), &upper);
    EXPECT_EQ(page.GetItem(1), &table);
    EXPECT_EQ(page.GetItem(2), &lower);
    // upper: 1 row; the table: title (2), one empty pass and the closing row (4); lower: 1.
    EXPECT_EQ(sheet.Cells().at({0, 0}).text, "upper");
    EXPECT_EQ(sheet.Cells().at({1, 0}).text, "T");
    EXPECT_EQ(sheet.Cells().at({5, 0}).text, "lower");
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(columns, 1);
}
