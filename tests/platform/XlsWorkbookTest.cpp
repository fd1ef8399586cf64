// The workbook writer: the compound file and the BIFF8 records are read back
// by an independent reader (python3-xlrd through tests/platform/xls_dump.py):
// every cell with its type and exact value, through the mini stream (a small
// sheet), the shared strings continued over CONTINUE records (3,000 texts)
// and the DIFAT (a sheet of about 10 MB).
#include "platform/CompoundFile.h"
#include "platform/XlsWorkbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/TestSupport.h"

using platform::CXlsWorkbook;
using namespace halden::test;
namespace fs = std::filesystem;

namespace {

std::string Hex16(std::u16string_view text)
{
    std::string out;
    char buf[8];
    for (char16_t c : text) {
        std::snprintf(buf, sizeof buf, "%02x%02x", unsigned(c & 0xFF), unsigned(c >> 8));
        out += buf;
    }
    return out;
}

// A cell's place as (row << 8) | column: places order cells by row, then
// column.
using Place = std::uint32_t;
Place PlaceOf(unsigned row, unsigned column) { return (row << 8) | column; }

// The 16 hex digits of a number's bits, as xls_dump.py prints them.
void Hex64(std::uint64_t v, char (&out)[16])
{
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i)
        out[i] = digits[(v >> (60 - 4 * i)) & 0xF];
}

// A cell expected to read back: a number's bits, or a text (by its index in
// the sheet's texts).
struct ExpectedCell {
    Place place = 0;
    bool isText = false;
    std::uint64_t bits = 0;
    std::size_t text = 0;
};

// Expected cells, kept beside the workbook in place order, the last write of
// each place (cells come mostly in order: appending is the usual case).
struct Sheet {
    CXlsWorkbook book;
    std::vector<ExpectedCell> expected;
    std::vector<std::string> texts; // the hex of their UTF-16LE code units

    void Expect(unsigned r, unsigned c, ExpectedCell e)
    {
        e.place = PlaceOf(r, c);
        if (expected.empty() || expected.back().place < e.place) {
            expected.push_back(e);
            return;
        }
        auto it = std::lower_bound(expected.begin(), expected.end(), e.place,
                                   [](const ExpectedCell& x, Place p) { return x.place < p; });
        if (it != expected.end() && it->place == e.place)
            *it = e;
        else
            expected.insert(it, e);
    }
    void ExpectText(unsigned r, unsigned c, std::u16string_view t)
    {
        ExpectedCell e;
        e.isText = true;
        e.text = texts.size();
        texts.push_back(Hex16(t));
        Expect(r, c, e);
    }
    void Text(unsigned r, unsigned c, std::u16string_view t)
    {
        ASSERT_TRUE(book.SetText(r, c, t));
        ExpectText(r, c, t);
    }
    void Number(unsigned r, unsigned c, double v)
    {
        ASSERT_TRUE(book.SetNumber(r, c, v));
        ExpectedCell e;
        e.bits = std::bit_cast<std::uint64_t>(v);
        Expect(r, c, e);
    }

    // Whether xls_dump.py's kind and value of a cell are the expected ones.
    bool Matches(const ExpectedCell& e, std::string_view kind, std::string_view value) const
    {
        if (kind != (e.isText ? "s" : "n"))
            return false;
        if (e.isText)
            return value == texts[e.text];
        char digits[16];
        Hex64(e.bits, digits);
        return value == std::string_view(digits, sizeof digits);
    }
    std::string Show(const ExpectedCell& e) const
    {
        if (e.isText)
            return "s " + texts[e.text];
        char digits[16];
        Hex64(e.bits, digits);
        return "n " + std::string(digits, sizeof digits);
    }
};

// Runs xls_dump.py on the file; its status and everything it wrote.
std::string DumpWithXlrd(const fs::path& file, int* status)
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script = std::string(source ? source : "tests") + "/platform/xls_dump.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + file.string() + "' 2>&1";
    *status = -1;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string text;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        text.append(buf, n);
    *status = ::pclose(pipe);
    return text;
}

// One cell line of xls_dump.py: row, column, kind and value.
bool ParseCellLine(std::string_view line, Place* place, std::string_view* kind, std::string_view* value)
{
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    const std::size_t t3 = t2 == std::string_view::npos ? t2 : line.find('\t', t2 + 1);
    if (t3 == std::string_view::npos)
        return false;
    unsigned row = 0, column = 0;
    const char* rowEnd = line.data() + t1;
    const char* columnEnd = line.data() + t2;
    if (std::from_chars(line.data(), rowEnd, row).ptr != rowEnd || t1 == 0 || row > CXlsWorkbook::kMaxRow)
        return false;
    if (std::from_chars(rowEnd + 1, columnEnd, column).ptr != columnEnd || t2 == t1 + 1 ||
        column > CXlsWorkbook::kMaxColumn)
        return false;
    *place = PlaceOf(row, column);
    *kind = line.substr(t2 + 1, t3 - t2 - 1);
    *value = line.substr(t3 + 1);
    return true;
}

// Saves the workbook and has xlrd read it: every expected cell with its type
// and exact value, and no other cell. The dump lists cells in row and
// column order, so it is walked beside the expected cells.
void ExpectReadsBack(const Sheet& sheet, const fs::path& file)
{
    ASSERT_EQ(sheet.book.Save(file.string()), 0);
    int status = -1;
    const std::string text = DumpWithXlrd(file, &status);
    ASSERT_EQ(status, 0) << text;
    std::string_view rest = text;
    auto nextLine = [&](std::string_view* line) {
        if (rest.empty())
            return false;
        const std::size_t end = rest.find('\n');
        *line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        return true;
    };
    std::string_view line;
    nextLine(&line); // the sheet's row and column counts
    std::size_t read = 0;
    std::size_t failures = 0;
    auto fail = [&](const std::string& what) {
        if (failures++ < 10)
            ADD_FAILURE() << what;
    };
    auto where = [](Place p) { return "cell (" + std::to_string(p >> 8) + ", " + std::to_string(p & 0xFF) + "): "; };
    auto e = sheet.expected.begin();
    while (nextLine(&line)) {
        ++read;
        Place place = 0;
        std::string_view kind, value;
        if (!ParseCellLine(line, &place, &kind, &value)) {
            fail("unreadable line: " + std::string(line.substr(0, 80)));
            continue;
        }
        for (; e != sheet.expected.end() && e->place < place; ++e)
            fail(where(e->place) + "expected " + sheet.Show(*e).substr(0, 80) + ", read nothing");
        auto shown = [&] { return (std::string(kind) + " " + std::string(value)).substr(0, 80); };
        if (e == sheet.expected.end() || e->place != place) {
            fail(where(place) + "expected nothing, read " + shown());
            continue;
        }
        if (!sheet.Matches(*e, kind, value))
            fail(where(place) + "expected " + sheet.Show(*e).substr(0, 80) + ", read " + shown());
        ++e;
    }
    for (; e != sheet.expected.end(); ++e)
        fail(where(e->place) + "expected " + sheet.Show(*e).substr(0, 80) + ", read nothing");
    EXPECT_EQ(read, sheet.expected.size());
}

std::uint32_t U32At(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// The record types of a BIFF stream in order.
std::vector<std::uint16_t> RecordTypes(const std::string& stream, std::size_t* largest = nullptr)
{
    std::vector<std::uint16_t> types;
    std::size_t at = 0;
    while (at + 4 <= stream.size()) {
        const auto type = static_cast<std::uint16_t>(static_cast<unsigned char>(stream[at]) | (static_cast<unsigned char>(stream[at + 1]) << 8));
        const std::size_t len = static_cast<unsigned char>(stream[at + 2]) | (static_cast<unsigned char>(stream[at + 3]) << 8);
        if (largest)
            *largest = std::max(*largest, len);
        types.push_back(type);
        at += 4 + len;
    }
    EXPECT_EQ(at, stream.size());
    return types;
}

} // namespace

TEST(XlsWorkbook, TextsAndNumbersReadBackWithTheirTypesAndExactValues)
{
    Sheet sheet;
    sheet.Text(0, 0, u"µ");
    sheet.Text(0, 1, u"Å");
    sheet.Text(0, 2, u"p/p°");
    sheet.Text(0, 3, u"");
    sheet.Text(0, 4, u"cm³/g STP \U0001F600");
    const double numbers[] = {0.1, -0.0, 1e-300, 12345.678, 0.0, -1.5e300, std::numeric_limits<double>::denorm_min()};
    for (unsigned i = 0; i < std::size(numbers); ++i)
        sheet.Number(1, i, numbers[i]);
    // 3,000 distinct texts: the shared strings run over several records.
    for (unsigned i = 0; i < 3000; ++i) {
        std::u16string t = u"Relative pressure p/p° row ";
        for (char ch : std::to_string(i))
            t += static_cast<char16_t>(ch);
        sheet.Text(2 + i, 255 - (i % 3), t);
    }
    // The same text twice is stored once and read twice.
    sheet.Text(3100, 0, u"µ");
    // The last of two writes to a place stands.
    ASSERT_TRUE(sheet.book.SetNumber(3101, 1, 99.0));
    sheet.Text(3101, 1, u"replaced");

    std::size_t largest = 0;
    const std::vector<std::uint16_t> types = RecordTypes(sheet.book.BuildWorkbookStream(), &largest);
    EXPECT_GE(std::count(types.begin(), types.end(), 0x003C), 5) << "CONTINUE records of the shared strings";
    EXPECT_LE(largest, 8224u);
    ExpectReadsBack(sheet, FreshFolder() / "texts.xls");
}

TEST(XlsWorkbook, LongTextsAreSplitBetweenCodePointsAndCutAtTheCellLimit)
{
    Sheet sheet;
    // Texts whose characters cross record boundaries at every parity, with
    // surrogate pairs on the boundaries.
    for (unsigned i = 0; i < 6; ++i) {
        std::u16string t(static_cast<std::size_t>(4000 + 997 * i), u'x');
        for (std::size_t k = i; k + 1 < t.size(); k += 7) {
            t[k] = 0xD83D;
            t[k + 1] = 0xDE00;
        }
        sheet.Text(i, 0, t);
    }
    std::u16string longText(40000, u'y');
    ASSERT_TRUE(sheet.book.SetText(10, 0, longText));
    sheet.ExpectText(10, 0, std::u16string(CXlsWorkbook::kMaxTextLength, u'y'));
    ExpectReadsBack(sheet, FreshFolder() / "long.xls");
}

TEST(XlsWorkbook, CellsOutsideTheSheetAndNonFiniteNumbersAreRefused)
{
    CXlsWorkbook book;
    EXPECT_FALSE(book.SetText(65536, 0, u"a"));
    EXPECT_FALSE(book.SetText(0, 256, u"a"));
    EXPECT_FALSE(book.SetNumber(65536, 0, 1.0));
    EXPECT_FALSE(book.SetNumber(0, 256, 1.0));
    EXPECT_FALSE(book.SetNumber(0, 0, std::nan("")));
    EXPECT_FALSE(book.SetNumber(0, 0, std::numeric_limits<double>::infinity()));
    EXPECT_EQ(book.GetCellWrites(), 0u);
    EXPECT_EQ(book.FindCell(0, 0), nullptr);
}

// Number cells carry their number formats: one FORMAT record and one cell
// XF per distinct format, read back by xlrd (tests/support/xls_cells.py)
// with the format each cell's XF names; texts keep "General".
TEST(XlsWorkbook, NumberFormatsReadBackPerCell)
{
    CXlsWorkbook book;
    ASSERT_TRUE(book.SetNumber(0, 0, 88.96143, u"0.0000"));
    ASSERT_TRUE(book.SetNumber(0, 1, 1234567.0, u"0.000e+00"));
    ASSERT_TRUE(book.SetNumber(1, 0, 99.87516, u"0.0000"));
    ASSERT_TRUE(book.SetNumber(1, 1, 100.0, u"0.0000\" cm\u00B3/g STP\""));
    ASSERT_TRUE(book.SetNumber(2, 0, 2.5));
    ASSERT_TRUE(book.SetNumber(2, 1, 3.5, u"General"));
    ASSERT_TRUE(book.SetText(2, 2, u"text"));
    EXPECT_FALSE(book.SetNumber(3, 0, 1.0, std::u16string(256, u'0')));
    EXPECT_EQ(book.GetFormats().size(), 3u);
    EXPECT_EQ(book.GetFormat(*book.FindCell(2, 1)), u"");

    const std::vector<std::uint16_t> types = RecordTypes(book.BuildWorkbookStream());
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x041E), 3);
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x00E0), 16 + 3);
    // FONT, FORMAT, XF: the order BIFF8 readers expect.
    const auto lastFont = std::find(types.rbegin(), types.rend(), 0x0031).base() - types.begin();
    const auto firstFormat = std::find(types.begin(), types.end(), 0x041E) - types.begin();
    const auto firstXf = std::find(types.begin(), types.end(), 0x00E0) - types.begin();
    EXPECT_LT(lastFont, firstFormat + 1);
    EXPECT_LT(firstFormat, firstXf);

    const fs::path file = FreshFolder() / "formats.xls";
    ASSERT_EQ(book.Save(file.string()), 0);
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script = std::string(source ? source : "tests") + "/support/xls_cells.py";
    int status = -1;
    const std::string dump = halden::test::RunPythonScript({script, file.string()}, &status);
    ASSERT_EQ(status, 0) << dump;
    const std::string expected = "0\t0\tn\t88.96143\t0.0000\t88.9614\n"
                                 "0\t1\tn\t1234567.0\t0.000e+00\t1.235e+06\n"
                                 "1\t0\tn\t99.87516\t0.0000\t99.8752\n"
                                 "1\t1\tn\t100.0\t0.0000\" cm\u00B3/g STP\"\t100.0000 cm\u00B3/g STP\n"
                                 "2\t0\tn\t2.5\tGeneral\t2.5\n"
                                 "2\t1\tn\t3.5\tGeneral\t3.5\n"
                                 "2\t2\ts\ttext\n";
    EXPECT_EQ(dump, expected);
}

TEST(XlsWorkbook, SmallSheetLivesInTheMiniStream)
{
    Sheet sheet;
    sheet.Text(0, 0, u"BET surface area");
    sheet.Number(0, 1, 123.456);
    const std::string stream = sheet.book.BuildWorkbookStream();
    ASSERT_LT(stream.size(), 4096u);
    const std::string file = sheet.book.BuildFile();
    EXPECT_EQ(file.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_EQ(U32At(file, 64), 1u) << "one mini FAT sector";
    EXPECT_NE(U32At(file, 60), platform::kCfbEndOfChain);
    EXPECT_EQ(U32At(file, 72), 0u) << "no DIFAT sector";
    ExpectReadsBack(sheet, FreshFolder() / "small.xls");
}

TEST(XlsWorkbook, EmptySheetReadsBack)
{
    Sheet sheet;
    ExpectReadsBack(sheet, FreshFolder() / "empty.xls");
}

TEST(XlsWorkbook, TenMegabyteSheetUsesTheDifat)
{
    Sheet sheet;
    sheet.expected.reserve((CXlsWorkbook::kMaxRow + 1) * 9 + 1);
    for (unsigned r = 0; r <= CXlsWorkbook::kMaxRow; ++r) {
        for (unsigned c = 0; c < 9; ++c)
            sheet.Number(r, c, r * 0.001 + c * 1e-7 - 3.0);
    }
    sheet.Text(0, 9, u"Quantity adsorbed");
    const fs::path path = FreshFolder() / "large.xls";
    ExpectReadsBack(sheet, path);
    // The header of the file saved (the bytes BuildFile answers), read from
    // disk rather than built a second time.
    const std::string file = ReadFileText(path);
    ASSERT_GT(file.size(), 10u << 20);
    EXPECT_GT(U32At(file, 44), 109u) << "FAT sectors";
    EXPECT_GE(U32At(file, 72), 1u) << "DIFAT sectors";
    EXPECT_EQ(U32At(file, 60), platform::kCfbEndOfChain) << "no mini stream";
}

TEST(XlsWorkbook, FailedSaveLeavesTheOldFile)
{
    const fs::path folder = FreshFolder();
    WriteFileText(folder / "old.xls", "old workbook");
    CXlsWorkbook book;
    book.SetNumber(0, 0, 1.0);
    EXPECT_NE(book.Save((folder / "missing" / "new.xls").string()), 0);
    // A file in the way of the folder: the save fails, the old file stays.
    EXPECT_NE(book.Save((folder / "old.xls" / "new.xls").string()), 0);
    EXPECT_EQ(ReadFileText(folder / "old.xls"), "old workbook");
}
