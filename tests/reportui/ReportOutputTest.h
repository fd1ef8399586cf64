#pragma once
// A report as a user meets it: the fixture of the tests that print a report
// type into a report model, show it in the program's report frame and write
// it as PDF and text through the program's own writers. It gives a main
// frame, the report output installed, the test's folder, the text file
// read back, and the printed pages kept as pictures.
//
// The tables of report outputs: one row per report kind (or per report run
// outside a sample's list, as the heat-of-adsorption and process-control
// reports), each test executable a table of the kinds its libraries build.
// A row prints its report (SReportOutputRun) and names what the files must
// show; RunReportOutput writes and reads them back the same way for every
// row. ReportOutputTables names the table of every registered kind, so
// that a kind without a row fails the table that should hold it.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/TextConv.h"
#include "platform/ui/Frame.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/ReportUiTest.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "storage/ReportDest.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"

class ReportOutputTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        InstallReportGraphWindow();
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        m_folder = halden::test::HomeFolder();
        InstallReportFrameList([](CWnd*, CWnd*) {}, [](CWnd*, CWnd*) {});
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_Main.Close();
        ReportUiTest::TearDown();
    }
    // Keeps a picture of the test's folder in HALDEN_SCREENSHOT_DIR too.
    static void KeepPicture(const std::filesystem::path& picture)
    {
        if (const char* dir = std::getenv("HALDEN_SCREENSHOT_DIR"); dir && *dir) {
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(picture, std::filesystem::path(dir) / picture.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    // The UTF-16LE text file (with its byte-order mark) as UTF-8.
    static std::string ReadUtf16(const std::filesystem::path& path)
    {
        const std::string bytes = halden::test::ReadFileText(path);
        std::u16string text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return platform::Utf16ToUtf8(text);
    }
    static std::string Str(const std::filesystem::path& p) { return p.string(); }

    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    std::filesystem::path m_folder;
};

// Pixels of the sample's curve colour (red).
inline int RedPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return red;
}

// A text of the program's resources as UTF-8.
inline std::string ResourceText(UINT id) { return CStr(id).ToUtf8(); }

// ---- the tables -------------------------------------------------------------------------

// The table that prints each registered report kind (the name its test
// executable instantiates the table under).
inline const std::map<WORD, std::string>& ReportOutputTables()
{
    static const std::map<WORD, std::string> tables = {
        {RC_SUMMARY, "Listing"},          {RC_ISOTHERM, "Listing"},
        {RC_MANU_ISOTHERM, "Listing"},    {RC_OPTIONS, "Listing"},
        {RC_SAMPLE_LOG, "Listing"},       {RC_VALIDATION, "Listing"},
        {RC_BET, "Surface"},              {RC_LANGMUIR, "Surface"},
        {RC_FREUNDLICH, "Surface"},       {RC_TEMKIN, "Surface"},
        {RC_TPLOT, "Surface"},            {RC_ALPHA_S, "Surface"},
        {RC_FRATIO, "Surface"},           {RC_BJH_ADS, "Mesopore"},
        {RC_BJH_DES, "Mesopore"},         {RC_DH_ADS, "Mesopore"},
        {RC_DH_DES, "Mesopore"},          {RC_HK, "Mesopore"},
        {RC_MP, "Mesopore"},              {RC_DUBININ, "Micropore"},
        {RC_DFT_PORE_SIZE, "DFT"},        {RC_DFT_SURFACE_ENERGY, "DFT"},
        {RC_DFT_DUAL_MODEL, "DFT"},       {RC_USER_DEFINED, "UserDefined"},
    };
    return tables;
}

// What a row's report run gives the table: the report model to show and
// write (or the files the report wrote itself), and what those must show.
struct SReportOutputRun {
    CMDIFrameWnd* pMain = nullptr;
    std::filesystem::path folder;   // the test's folder

    // The row's own objects (report types, data sets, samples), kept
    // until the run's end.
    std::shared_ptr<void> keep;
    // Shown in the report frame and written as <stem>.txt and <stem>.pdf;
    // null when the report wrote its files itself (pdf, text).
    std::unique_ptr<CReportModel> model;
    bool bText = true;                // the model is written as text too
    std::filesystem::path pdf;
    std::filesystem::path text;

    std::string stem;                 // the files' names: <stem>.pdf, <stem>-report-<page>.png ...
    std::vector<std::string> inText;  // texts the text file holds
    std::vector<std::string> inPdf;   // texts the PDF's pages hold (pdftotext)

    // The printed pages as pictures (pdftoppm at this resolution).
    int nDpi = 96;
    int nPages = 0;                   // exactly this many pages (0: any)
    int nMinPages = 0;                // pages 1 to n at least
    std::function<int(const QImage&)> curvePixels = RedPixels;
    std::vector<int> curvePages;      // pages that draw the curve (more than 50 pixels)
    int nMinCurvePages = 0;           // at least this many pages draw it

    // The report window shows this page (-1: no picture of the window);
    // bWindowCurve: it draws the sample's curve.
    int nWindowPage = -1;
    bool bWindowCurve = false;

    // The row's own checks of the window and the files read back.
    std::function<void(CRSysView* pView, const std::string& text, const std::string& pdfText)> check;
};

struct SReportOutputCase {
    std::string name;                 // the test's name
    std::vector<WORD> kinds;          // the registered kinds it prints
    std::function<void(SReportOutputRun&)> print;
};

inline std::ostream& operator<<(std::ostream& os, const SReportOutputCase& c) { return os << c.name; }

class ReportOutputTable : public ReportOutputTest, public ::testing::WithParamInterface<SReportOutputCase> {
protected:
    // Prints the row's report, writes it and reads the files back.
    void RunReportOutput(const SReportOutputCase& row)
    {
        namespace fs = std::filesystem;
        SReportOutputRun run;
        run.pMain = m_pMain;
        run.folder = m_folder;
        run.stem = row.name;
        ASSERT_NO_FATAL_FAILURE(row.print(run));
        ASSERT_FALSE(run.stem.empty());

        CReportFrame* pFrame = nullptr;
        CRSysView* pView = nullptr;
        if (run.model) {
            pFrame = new CReportFrame;
            ASSERT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(run.model), REPORT_DEST_SCREEN));
            pFrame->MoveWindow(0, 0, 960, 900, TRUE);
            pFrame->ShowWindow(SW_SHOW);
            platform::PumpMessages();
            pView = pFrame->GetReportView();
            if (run.bText) {
                run.text = m_folder / (run.stem + ".txt");
                ASSERT_TRUE(pView->SaveReports(CFileSpec(CStr(run.text.u16string().c_str()))));
            }
            run.pdf = m_folder / (run.stem + ".pdf");
            ASSERT_TRUE(pView->SaveReports(CFileSpec(CStr(run.pdf.u16string().c_str()))));
        }

        std::string written;
        if (!run.text.empty()) {
            ASSERT_TRUE(fs::exists(run.text)) << run.text;
            written = ReadUtf16(run.text);
        }
        for (const std::string& expected : run.inText)
            EXPECT_NE(written.find(expected), std::string::npos) << expected << "\n" << written;
        ASSERT_TRUE(fs::exists(run.pdf)) << run.pdf;
        const std::string pdfText = halden::test::RunTool("pdftotext -layout '" + Str(run.pdf) + "' -");
        for (const std::string& expected : run.inPdf)
            EXPECT_NE(pdfText.find(expected), std::string::npos) << expected << "\n" << pdfText;

        // The printed pages as pictures, by their page numbers (pdftoppm
        // pads them to the width of the last one).
        const std::string prefix = run.stem + "-report-";
        halden::test::RunTool("pdftoppm -r " + std::to_string(run.nDpi) + " -png '" + Str(run.pdf) + "' '" +
                              Str(m_folder / (run.stem + "-report")) + "'");
        std::set<int> pages;
        std::set<int> withCurve;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".png")
                continue;
            const std::string number = entry.path().stem().string().substr(prefix.size());
            if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            const QImage image(QString::fromStdString(Str(entry.path())));
            ASSERT_FALSE(image.isNull()) << name;
            KeepPicture(entry.path());
            const int page = std::stoi(number);
            pages.insert(page);
            if (run.curvePixels(image) > 50)
                withCurve.insert(page);
        }
        if (run.nPages > 0) {
            EXPECT_EQ(pages.size(), static_cast<std::size_t>(run.nPages));
        }
        for (int page = 1; page <= std::max(run.nPages, run.nMinPages); ++page)
            EXPECT_EQ(pages.count(page), 1u) << "page " << page;
        for (int page : run.curvePages)
            EXPECT_EQ(withCurve.count(page), 1u) << "page " << page << " draws no curve";
        EXPECT_GE(withCurve.size(), static_cast<std::size_t>(run.nMinCurvePages));

        if (pFrame != nullptr && run.nWindowPage >= 0) {
            ASSERT_GT(pFrame->GetModel()->GetPageCount(), static_cast<std::size_t>(run.nWindowPage));
            pView->ShowReport(pFrame->GetModel()->GetPage(static_cast<std::size_t>(run.nWindowPage)));
            platform::PumpMessages();
            pFrame->UpdateWindow();
            const std::string picture = run.stem + "-report-window.png";
            Screenshot(pFrame, picture.c_str());
            if (run.bWindowCurve) {
                const QImage shown(QString::fromStdString(Str(m_folder / picture)));
                ASSERT_FALSE(shown.isNull());
                EXPECT_GT(RedPixels(shown), 20);
            }
        }
        if (run.check)
            run.check(pView, written, pdfText);
        if (pFrame != nullptr)
            pFrame->DestroyWindow();
        platform::PumpMessages();
    }
};

// The table's rows print exactly the kinds ReportOutputTables gives it,
// and that names a table for every kind the program registers.
inline void ExpectReportOutputTableCovers(const std::string& table, const std::vector<SReportOutputCase>& rows)
{
    std::set<WORD> expected;
    for (const SReportKindInfo& kind : GetReportKinds()) {
        const auto at = ReportOutputTables().find(kind.nCode);
        ASSERT_NE(at, ReportOutputTables().end()) << "no table prints report kind " << kind.nCode;
        if (at->second == table)
            expected.insert(kind.nCode);
    }
    std::set<WORD> printed;
    for (const SReportOutputCase& row : rows)
        printed.insert(row.kinds.begin(), row.kinds.end());
    EXPECT_EQ(printed, expected);
}

// Every sub-report of the calculated type on a page of its own after the
// page header, as the report generator prints them.
template <class T>
void PrintEverySubReport(T& type, CReportModel& model, GADList& list)
{
    for (int s = 0; s < type.GetSubReportCount(); ++s) {
        CReportTypeData& page = model.AddPage(type.GetSubReportTitle(s));
        page.AddItem(CReportDataItemBase::kHeader);
        ASSERT_NE(type.PrintReport(s, model, page, list, nullptr), nullptr) << s;
    }
}

// The row names of a table (gtest's parameter names).
inline std::string ReportOutputName(const ::testing::TestParamInfo<SReportOutputCase>& info)
{
    return info.param.name;
}
