// The workbook writer: the compound file and the BIFF8 records are read back
// by an independent reader (python3-xlrd through tests/platform/xls_dump.py):
// every cell with its type and exact value, through the mini stream (a small
// sheet), the shared strings continued over CONTINUE records (3,000 texts)
// and the DIFAT (a sheet of about 10 MB).
#include "platform/CompoundFile.h"
#include "platform/XlsWorkbook.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>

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

std::string Bits(double v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
    return buf;
}

using CellMap = std::map<std::pair<unsigned, unsigned>, std::string>;

// The cells as xlrd reads them: (row, column) -> "n <bits>" or "s <hex>".
struct Readback {
    int status = -1;
    std::string header;
    CellMap cells;
};

Readback ReadWithXlrd(const fs::path& file)
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script = std::string(source ? source : "tests") + "/platform/xls_dump.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + file.string() + "' 2>&1";
    Readback r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return r;
    std::string text;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        text.append(buf, n);
    r.status = ::pclose(pipe);
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, r.header);
    if (r.status != 0)
        r.header = text;
    while (std::getline(lines, line)) {
        const std::size_t t1 = line.find('\t');
        const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        const std::size_t t3 = t2 == std::string::npos ? t2 : line.find('\t', t2 + 1);
        if (t3 == std::string::npos) {
            r.cells[{~0u, ~0u}] = line;
            continue;
        }
        const unsigned row = static_cast<unsigned>(std::stoul(line.substr(0, t1)));
        const unsigned col = static_cast<unsigned>(std::stoul(line.substr(t1 + 1, t2 - t1 - 1)));
        r.cells[{row, col}] = line.substr(t2 + 1, t3 - t2 - 1) + " " + line.substr(t3 + 1);
    }
    return r;
}

// Expected cells, kept beside the workbook.
struct Sheet {
    CXlsWorkbook book;
    CellMap expected;
    void Text(unsigned r, unsigned c, std::u16string_view t)
    {
        ASSERT_TRUE(book.SetText(r, c, t));
        expected[{r, c}] = "s " + Hex16(t);
    }
    void Number(unsigned r, unsigned c, double v)
    {
        ASSERT_TRUE(book.SetNumber(r, c, v));
        expected[{r, c}] = "n " + Bits(v);
    }
};

void ExpectReadsBack(const Sheet& sheet, const fs::path& file)
{
    ASSERT_EQ(sheet.book.Save(file.string()), 0);
    const Readback r = ReadWithXlrd(file);
    ASSERT_EQ(r.status, 0) << r.header;
    EXPECT_EQ(r.cells.size(), sheet.expected.size());
    std::size_t shown = 0;
    for (const auto& [place, value] : sheet.expected) {
        auto it = r.cells.find(place);
        if (it == r.cells.end() || it->second != value) {
            ADD_FAILURE() << "cell (" << place.first << ", " << place.second << "): expected " << value.substr(0, 80)
                          << ", read " << (it == r.cells.end() ? std::string("nothing") : it->second.substr(0, 80));
            if (++shown == 10)
                break;
        }
    }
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
    sheet.expected[{10, 0}] = "s " + Hex16(std::u16string(CXlsWorkbook::kMaxTextLength, u'y'));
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
    for (unsigned r = 0; r <= CXlsWorkbook::kMaxRow; ++r) {
        for (unsigned c = 0; c < 9; ++c)
            sheet.Number(r, c, r * 0.001 + c * 1e-7 - 3.0);
    }
    sheet.Text(0, 9, u"Quantity adsorbed");
    const std::string file = sheet.book.BuildFile();
    EXPECT_GT(file.size(), 10u << 20);
    EXPECT_GT(U32At(file, 44), 109u) << "FAT sectors";
    EXPECT_GE(U32At(file, 72), 1u) << "DIFAT sectors";
    EXPECT_EQ(U32At(file, 60), platform::kCfbEndOfChain) << "no mini stream";
    ExpectReadsBack(sheet, FreshFolder() / "large.xls");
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
