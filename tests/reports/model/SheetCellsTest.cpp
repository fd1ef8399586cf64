// Report values on a worksheet: printed numbers become number cells that
// show the report's digits, texts stay texts; the workbook read back by
// python3-xlrd (tests/support/xls_cells.py).
#include "reports/model/SheetCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TextConv.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/XlsSheetWriter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct SReadCell {
    std::string kind;   // "n" number, "s" text
    std::string value;  // repr of the number, or the text
    std::string format; // numbers: the format code
    std::string shown;  // numbers: the cell as its format shows it
};

// Every cell of the workbook as xlrd reads it, by (row, column).
std::map<std::pair<int, int>, SReadCell> ReadBack(const fs::path& file)
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script = std::string(source != nullptr ? source : "tests") + "/support/xls_cells.py";
    int status = -1;
    const std::string text = halden::test::RunPythonScript({script, file.string()}, &status);
    EXPECT_EQ(status, 0) << text;
    std::map<std::pair<int, int>, SReadCell> cells;
    std::istringstream is(text);
    for (std::string line; std::getline(is, line);) {
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        f.push_back(line.substr(start));
        if (f.size() < 4)
            continue;
        SReadCell cell{f[2], f[3], f.size() > 4 ? f[4] : "", f.size() > 5 ? f[5] : ""};
        cells[{std::stoi(f[0]), std::stoi(f[1])}] = cell;
    }
    return cells;
}

std::string Trimmed(const CStr& text)
{
    std::string t = text.ToUtf8();
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

} // namespace

TEST(SheetCells, PrintedNumbersAndTheirFormats)
{
    const struct {
        std::u16string text;
        bool bNumber;
        double value;
        std::u16string format;
    } cases[] = {
        {u"88.9614", true, 88.9614, u"0.0000"},
        {u"   0.060000000", true, 0.06, u"0.000000000"},
        {u"-12", true, -12, u"0"},
        {u"1.235e+05", true, 1.235e5, u"0.000e+00"},
        {u"4.2E-105", true, 4.2e-105, u"0.0E+000"},
        {u"100.0000 cm\u00B3/g STP", true, 100.0, u"0.0000\" cm\u00B3/g STP\""},
        {u"435.2578 \u00B1 0.0412 m\u00B2/g", true, 435.2578, u"0.0000\" \u00B1 0.0412 m\u00B2/g\""},
        {u"0.009875 \u00B1 0.000012", true, 0.009875, u"0.000000\" \u00B1 0.000012\""},
        {u"5 points", true, 5, u"0\" points\""},
        {u"0.05 to 0.30", false, 0, u""},
        {u"007", false, 0, u""},
        {u"0.0000123456789012", false, 0, u""},
        {u"1234567890123456", false, 0, u""},
        {u"0", true, 0, u"0"},
        {u"123456789012345", true, 123456789012345.0, u"0"},
        {u"12 of 20", false, 0, u""},
        {u"435.2578 \u00B1 wide", false, 0, u""},
        {u"12/15/2026", false, 0, u""},
        {u"03:31:18", false, 0, u""},
        {u"45.2%", false, 0, u""},
        {u"2nd", false, 0, u""},
        {u"1/[Q(Po/P - 1)]", false, 0, u""},
        {u"BET surface area", false, 0, u""},
        {u"Page 1", false, 0, u""},
        {u"-", false, 0, u""},
        {u".5", false, 0, u""},
        {u"nan", false, 0, u""},
        {u"inf", false, 0, u""},
        {u"12 \"quoted\"", false, 0, u""},
        {u"", false, 0, u""},
    };
    for (const auto& c : cases) {
        double value = -1;
        std::u16string format = u"unchanged";
        const bool bNumber = NSheetCells::ParsePrintedNumber(c.text, value, format);
        EXPECT_EQ(bNumber, c.bNumber) << platform::Utf16ToUtf8(c.text);
        if (c.bNumber) {
            EXPECT_EQ(value, c.value) << platform::Utf16ToUtf8(c.text);
            EXPECT_EQ(format, c.format) << platform::Utf16ToUtf8(c.text);
        } else {
            EXPECT_EQ(value, -1);
            EXPECT_EQ(format, u"unchanged");
        }
    }
}

// A table as the reports build them: a label column, a value column of
// printed texts, and numeric columns in the fixed, exponent, general and
// automatic formats. Read back, every number is a number cell whose format
// shows exactly the digits the report prints; labels and other texts are
// text cells.
// The parts of a printed value as a table's cells take them: the value's
// digits, the error shown after "±", the unit for the row's label.
TEST(SheetCells, PrintedValuesSplitIntoValueErrorAndUnit)
{
    const struct {
        std::u16string text;
        bool bNumber;
        double value;
        std::u16string format;
        bool bError;
        double error;
        std::u16string errorFormat;
        std::u16string unit;
    } cases[] = {
        {u"435.2578 \u00B1 0.0412 m\u00B2/g", true, 435.2578, u"0.0000", true, 0.0412, u"\"\u00B1 \"0.0000",
         u"m\u00B2/g"},
        {u"0.009875 \u00B1 0.000012", true, 0.009875, u"0.000000", true, 0.000012, u"\"\u00B1 \"0.000000", u""},
        {u" 1.2e-03 \u00B1 4.0e-05 cm\u00B3/g STP ", true, 1.2e-3, u"0.0e+00", true, 4.0e-5, u"\"\u00B1 \"0.0e+00",
         u"cm\u00B3/g STP"},
        {u"100.0000 cm\u00B3/g STP", true, 100.0, u"0.0000", false, 0, u"", u"cm\u00B3/g STP"},
        {u"-12", true, -12, u"0", false, 0, u"", u""},
        {u"435.2578 \u00B1 wide", false, 0, u"", false, 0, u"", u""},
        {u"0.05 to 0.30", false, 0, u"", false, 0, u"", u""},
        {u"12 \"quoted\"", false, 0, u"", false, 0, u"", u""},
    };
    for (const auto& c : cases) {
        NSheetCells::SPrintedNumber parts;
        parts.unit = u"unchanged";
        const bool bNumber = NSheetCells::SplitPrintedNumber(c.text, parts);
        const std::string what = platform::Utf16ToUtf8(c.text);
        EXPECT_EQ(bNumber, c.bNumber) << what;
        if (!c.bNumber) {
            EXPECT_EQ(parts.unit, u"unchanged") << what;
            continue;
        }
        EXPECT_EQ(parts.value, c.value) << what;
        EXPECT_EQ(parts.format, c.format) << what;
        EXPECT_EQ(parts.bError, c.bError) << what;
        EXPECT_EQ(parts.error, c.error) << what;
        EXPECT_EQ(parts.errorFormat, c.errorFormat) << what;
        EXPECT_EQ(parts.unit, c.unit) << what;
    }
    EXPECT_EQ(NSheetCells::LabelWithUnit(u"BET surface area", u"m\u00B2/g"), u"BET surface area (m\u00B2/g)");
    EXPECT_EQ(NSheetCells::LabelWithUnit(u"Total pore volume: ", u"cm\u00B3/g"), u"Total pore volume (cm\u00B3/g):");
    EXPECT_EQ(NSheetCells::LabelWithUnit(u"C", u""), u"C");
}

TEST(SheetCells, ATableReadsBackWithNumbersAsTheReportPrintsThem)
{
    CReportModel model;
    CDataSetColumn& labels = model.NewColumn();
    CDataSetColumn& values = model.NewColumn();
    const std::vector<std::pair<std::u16string, std::u16string>> rows = {
        {u"BET surface area", u"435.2578 \u00B1 0.0412 m\u00B2/g"},
        {u"C", u"80.000000"},
        {u"Qm", u"100.0000 cm\u00B3/g STP"},
        {u"Fit range", u"0.05 to 0.30"},
        {u"Analysis date", u"12/15/2026"},
        {u"Validation", u"Passed"},
    };
    for (const auto& [label, value] : rows) {
        labels.AppendString(CStr(label));
        values.AppendString(CStr(value));
    }
    const double x[] = {0.06, 0.1234567891, 0.18, 0.000012345};
    const double q[] = {88.96143, 99.87516, 115.380912, 1234567.0};
    CDataSetColumn& fixed = model.NewColumn();
    fixed.SetDouble(x, 4);
    CDataSetColumn& exponent = model.NewColumn();
    exponent.SetDouble(q, 4);
    CDataSetColumn& general = model.NewColumn();
    general.SetDouble(q, 4);
    CDataSetColumn& automatic = model.NewColumn();
    automatic.SetDouble(x, 4);

    CReportTableData table;
    table.SetTitleText(CStr(u"BET Results"));
    table.InsertColumnInfo(0, CStr(u"Label"), &labels);
    table.InsertColumnInfo(1, CStr(u"Value"), &values);
    table.InsertColumnInfo(2, CStr(u"Relative Pressure (p/p\u00B0)"), &fixed).SetDecimals(9);
    STableColumnInfo& e = table.InsertColumnInfo(3, CStr(u"Quantity"), &exponent);
    e.m_nFormatKind = STableColumnInfo::kExponent;
    e.m_nDigits = 3;
    STableColumnInfo& g = table.InsertColumnInfo(4, CStr(u"General"), &general);
    g.m_nFormatKind = STableColumnInfo::kGeneral;
    g.m_nDigits = 5;
    table.InsertColumnInfo(5, CStr(u"Automatic"), &automatic).SetAutoFormat(4, 1000.0, 0.001, 2);

    const fs::path file = halden::test::HomeFolder() / "table.xls";
    {
        CXlsSheetWriter sheet(CStr(file.u16string()));
        int nRows = 0;
        int nColumns = 0;
        table.ExportToSheet(sheet, 0, 0, nRows, nColumns);
        ASSERT_EQ(sheet.Save(), 0);
    }
    const auto cells = ReadBack(file);
    // Title row 0, headings row 2, values from row 3. The value column holds
    // errors: their own sheet column follows it, and the numeric columns
    // start at sheet column 3.
    EXPECT_EQ(cells.at({0, 0}).kind, "s");
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(cells.at({2, c}).kind, "s") << "heading " << c;
    EXPECT_EQ(cells.at({2, 2}).value, "\u00B1");
    // The label takes the unit of the value printed beside it; the value
    // and its error are numbers showing the printed digits.
    const struct {
        std::string label;
        std::string kind;
        std::string shown; // numbers as shown, texts as they are
    } expected[] = {
        {"BET surface area (m\u00B2/g)", "n", "435.2578"},
        {"C", "n", "80.000000"},
        {"Qm (cm\u00B3/g STP)", "n", "100.0000"},
        {"Fit range", "s", "0.05 to 0.30"},
        {"Analysis date", "s", "12/15/2026"},
        {"Validation", "s", "Passed"},
    };
    for (std::size_t r = 0; r < std::size(expected); ++r) {
        const int row = 3 + static_cast<int>(r);
        const SReadCell& label = cells.at({row, 0});
        EXPECT_EQ(label.kind, "s");
        EXPECT_EQ(label.value, expected[r].label);
        const SReadCell& value = cells.at({row, 1});
        EXPECT_EQ(value.kind, expected[r].kind) << expected[r].shown;
        EXPECT_EQ(value.kind == "n" ? value.shown : value.value, expected[r].shown);
        EXPECT_EQ(cells.count({row, 2}), r == 0 ? 1u : 0u) << "error cell of row " << r;
    }
    EXPECT_EQ(std::stod(cells.at({3, 1}).value), 435.2578);
    EXPECT_EQ(cells.at({3, 2}).kind, "n");
    EXPECT_EQ(std::stod(cells.at({3, 2}).value), 0.0412);
    EXPECT_EQ(cells.at({3, 2}).shown, "\u00B1 0.0412");
    EXPECT_EQ(std::stod(cells.at({5, 1}).value), 100.0);
    // The numeric columns: the full value, shown with the printed digits.
    for (int c = 2; c < 6; ++c) {
        STableColumnInfo& info = *table.GetInfo(static_cast<std::size_t>(c));
        for (std::size_t r = 0; r < 4; ++r) {
            const SReadCell& cell = cells.at({3 + static_cast<int>(r), c + 1});
            ASSERT_EQ(cell.kind, "n") << "column " << c << " row " << r;
            EXPECT_EQ(std::stod(cell.value), info.m_pColumn->GetValue(r)) << "column " << c << " row " << r;
            EXPECT_EQ(cell.shown, Trimmed(info.GetCellText(r))) << "column " << c << " row " << r << ", format "
                                                                 << cell.format;
        }
    }
    EXPECT_EQ(cells.at({3, 3}).format, "0.000000000");
    EXPECT_EQ(cells.at({3, 4}).format, "0.000e+00");
}
