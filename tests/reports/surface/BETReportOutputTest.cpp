// The BET report's own printed forms beside the table of report outputs:
// the plot's legend and the points table's headings (the printed pages'
// text, read back by poppler), and the report as a workbook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/SheetCells.h"
#include "reports/surface/BETReportType.h"
#include "reportui/ReportOutputTest.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "storage/ReportDest.h"
#include "support/SurfaceAreaTestSupport.h"

namespace fs = std::filesystem;

namespace {

using halden::test::RunTool;

using BETReportOutputTest = ReportOutputTest;

// The BET plot's legend names the points outside the fit range only when
// there are such points, and the points table's headings keep their units
// whole: the printed pages' text, read back by poppler.
TEST_F(BETReportOutputTest, ThePlotLegendNamesPointsOutsideTheFitRangeOnlyWhenThereAreSome)
{
    const std::string outside = CStr(6065u).ToUtf8();
    for (const bool bOutside : {false, true}) {
        SCOPED_TRACE(bOutside ? "points outside the fit range" : "every point in the fit range");
        // A BET isotherm (qm 100 cm³/g STP, C 80), inside the fit range 0.05
        // to 0.20 and, in the second case, two points above it (still in the
        // report's pressure range, 0.05 to 0.30).
        std::vector<double> x{0.06, 0.09, 0.12, 0.15, 0.18};
        if (bOutside) {
            x.push_back(0.24);
            x.push_back(0.28);
        }
        std::vector<double> q;
        for (double p : x)
            q.push_back(100.0 * 80.0 * p / ((1.0 - p) * (1.0 - p + 80.0 * p)));
        auto type = std::make_unique<CBETReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET));
        type->SetFitRange(0.05, 0.20);
        halden::test::CPointSample sample(u"/samples/BET.SMP", u"BET sample");
        GADList list;
        ASSERT_TRUE(list.Append(halden::test::NewPointSet(x, q, 0.162, &sample)));
        ASSERT_EQ(type->Calculate(list), 1);
        auto model = std::make_unique<CReportModel>();
        model->SetTitle(CStr(u"BET.SMP"));
        for (int s = 0; s < type->GetSubReportCount(); ++s) {
            CReportTypeData& page = model->AddPage(type->GetSubReportTitle(s));
            page.AddItem(CReportDataItemBase::kHeader);
            ASSERT_NE(type->PrintReport(s, *model, page, list, nullptr), nullptr);
        }
        auto* pFrame = new CReportFrame;
        ASSERT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(model), REPORT_DEST_SCREEN));
        platform::PumpMessages();
        const fs::path pdf = m_folder / (bOutside ? "bet-outside.pdf" : "bet-inside.pdf");
        ASSERT_TRUE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
        const std::string pdfText = RunTool("pdftotext -layout '" + Str(pdf) + "' -");
        EXPECT_NE(pdfText.find(CStr(6252u).ToUtf8()), std::string::npos) << pdfText; // the BET plot is there
        EXPECT_NE(pdfText.find("BET sample"), std::string::npos) << pdfText;       // with the sample's entry
        EXPECT_EQ(pdfText.find(outside) != std::string::npos, bOutside) << pdfText;
        // The points table's narrow columns break their headings between
        // words: each unit stands whole on a line of its own.
        // The transform's column and axis show the unit of the transform's
        // values, 1/[Q(p°/p - 1)] in g/cm³ STP.
        for (const char16_t* unit : {u"(cm\u00B3/g STP)", u"(p/p\u00B0)", u"(g/cm\u00B3 STP)"})
            EXPECT_NE(pdfText.find(CStr(unit).ToUtf8()), std::string::npos) << CStr(unit).ToUtf8() << "\n" << pdfText;
        pFrame->DestroyWindow();
        platform::PumpMessages();
    }
}

// The cells of a workbook as xlrd reads them (tests/support/xls_cells.py):
// row, column, kind ("n" or "s"), value, and for numbers the format code
// and the cell as that format shows it.
std::vector<std::vector<std::string>> ReadWorkbook(const fs::path& file)
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script = std::string(source != nullptr ? source : "tests") + "/support/xls_cells.py";
    int status = -1;
    const std::string text = halden::test::RunPythonScript({script, file.string()}, &status);
    EXPECT_EQ(status, 0) << text;
    std::vector<std::vector<std::string>> cells;
    std::istringstream is(text);
    for (std::string line; std::getline(is, line);) {
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        f.push_back(line.substr(start));
        if (f.size() >= 4)
            cells.push_back(std::move(f));
    }
    return cells;
}

// The BET report as a workbook: every value the report prints is a number
// cell that shows the printed digits (the same texts the text export
// holds), the BET surface area among them beside its label; labels and
// headings are text cells.
TEST_F(BETReportOutputTest, TheWorkbookHoldsThePrintedValuesAsNumbers)
{
    auto type = std::make_unique<CBETReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET));
    type->SetFitRange(0.05, 0.20);
    halden::test::CPointSample sample(u"/samples/MCM-41 N2 77K.SMP", u"MCM-41, N2 at 77 K");
    GADList list;
    ASSERT_TRUE(list.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &sample)));
    ASSERT_EQ(type->Calculate(list), 1);
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(CStr(u"MCM-41 N2 77K.SMP"));
    for (int s = 0; s < type->GetSubReportCount(); ++s) {
        CReportTypeData& page = model->AddPage(type->GetSubReportTitle(s));
        page.AddItem(CReportDataItemBase::kHeader);
        ASSERT_NE(type->PrintReport(s, *model, page, list, nullptr), nullptr);
    }
    auto* pFrame = new CReportFrame;
    ASSERT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(model), REPORT_DEST_SCREEN));
    platform::PumpMessages();
    CRSysView& view = *pFrame->GetReportView();
    const fs::path text = m_folder / "bet.txt";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(text.u16string().c_str()))));
    const std::string printed = ReadUtf16(text);
    const fs::path xls = m_folder / "bet.xls";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(xls.u16string().c_str()))));
    pFrame->DestroyWindow();
    KeepPicture(text); // the files go with the pictures, for a look by eye
    KeepPicture(xls);

    const auto cells = ReadWorkbook(xls);
    // The label takes the unit printed beside the value.
    const std::string areaLabel = CStr(6221u).ToUtf8() + " (m\u00B2/g)";
    int nNumbers = 0;
    bool bArea = false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto& cell = cells[i];
        if (cell[2] == "n") {
            ASSERT_EQ(cell.size(), 6u);
            ++nNumbers;
            // The graphs' data columns are the curves' numbers ("General");
            // every other number shows as the report prints it.
            if (cell[4] != "General") {
                EXPECT_NE(printed.find(cell[5]), std::string::npos) << "row " << cell[0] << " column " << cell[1]
                                                                  << " shows " << cell[5];
            }
            continue;
        }
        ASSERT_EQ(cell[2], "s") << cell[0] << " " << cell[1];
        // A text cell never holds a number the report prints alone.
        double value = 0;
        std::u16string format;
        EXPECT_FALSE(NSheetCells::ParsePrintedNumber(CStr::FromUtf8(cell[3]).ToU16String(), value, format))
            << "row " << cell[0] << " column " << cell[1] << ": " << cell[3];
        if (cell[3] == areaLabel && i + 1 < cells.size()) {
            const auto& value = cells[i + 1];
            EXPECT_EQ(value[0], cell[0]);
            EXPECT_EQ(std::stoi(value[1]), std::stoi(cell[1]) + 1);
            ASSERT_EQ(value[2], "n");
            EXPECT_EQ(value[5].substr(0, 7), "361.731") << value[5];
            EXPECT_NEAR(std::stod(value[3]), 361.731, 5e-4);
            EXPECT_NE(printed.find(value[5]), std::string::npos) << value[5];
            // Its error in the cell beside it: a number shown "± error" as
            // the report prints it.
            ASSERT_LT(i + 2, cells.size());
            const auto& error = cells[i + 2];
            EXPECT_EQ(error[0], cell[0]);
            EXPECT_EQ(std::stoi(error[1]), std::stoi(cell[1]) + 2);
            ASSERT_EQ(error[2], "n");
            EXPECT_EQ(error[5].rfind("\u00B1 ", 0), 0u) << error[5];
            EXPECT_GT(std::stod(error[3]), 0.0);
            EXPECT_NE(printed.find(value[5] + " " + error[5]), std::string::npos) << value[5] << " " << error[5];
            bArea = true;
        }
    }
    EXPECT_TRUE(bArea);
    EXPECT_GT(nNumbers, 30);
}

} // namespace
