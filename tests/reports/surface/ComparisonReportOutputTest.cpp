// The alpha-s and f-ratio reports as a user meets them: measured isotherms
// compared with themselves (the SiO2 isotherm as its own standard curve,
// the MCM-41 isotherm as its own reference sample) go through the report
// frame into PDF, read back by poppler; the printed pages are kept as
// pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/Frame.h"
#include "reports/framework/GAD.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/AlphaSReportType.h"
#include "reports/surface/FPlotReportType.h"
#include "reportui/ReportUiTest.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "storage/ReportDest.h"
#include "support/SurfaceAreaTestSupport.h"

namespace fs = std::filesystem;

namespace {

using halden::test::RunTool;

// Gives each test a main window and the report output set up, so that a report frame can be
// opened, saved and closed as in the program. The order in SetUp is undone in TearDown, with
// messages pumped after each change of windows.
class ComparisonReportOutputTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        // Registered before a report frame is opened, since the plots' pages show graph windows.
        RegisterReportGraphWindow();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760),
                                    nullptr, 0));
        m_App.m_pMainWnd = m_pMain;
        InstallReportOutput([](CWnd*, CWnd*) {}, [](CWnd*, CWnd*) {});
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // Cleared first, so the application does not point at a window that is being destroyed.
        m_App.m_pMainWnd = nullptr;
        // TearDown also runs when Create failed and the assertion left SetUp early; then there is
        // no window to destroy.
        if (::IsWindow(m_pMain->GetSafeHwnd()))
            m_pMain->DestroyWindow();
        platform::PumpMessages();
        ReportUiTest::TearDown();
    }

    // Every sub-report of the calculated type on a page of its own, shown
    // in a report frame and written as PDF; answers the PDF's text and
    // keeps its pages as pictures named after the stem.
    std::string PrintToPdf(CReportType& type, GADList& list, const std::string& stem, int nPages)
    {
        // The model is moved into the frame further down, so all pages must be filled before that.
        auto model = std::make_unique<CReportModel>();
        model->SetTitle(CStr::FromUtf8(stem));
        for (int s = 0; s < type.GetSubReportCount(); ++s) {
            CReportTypeData& page = model->AddPage(type.GetSubReportTitle(s));
            page.AddItem(CReportDataItemBase::kHeader);
            // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and
            // cannot be used in a method that answers a string.
            EXPECT_NE(type.PrintReport(s, *model, page, list, nullptr), nullptr);
        }
        auto* pFrame = new CReportFrame;
        EXPECT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(model), REPORT_DEST_SCREEN));
        pFrame->MoveWindow(0, 0, 960, 900, TRUE);
        pFrame->ShowWindow(SW_SHOW);
        // Lets the frame handle its pending size and paint messages before the report is saved.
        platform::PumpMessages();
        const fs::path folder = halden::test::HomeFolder();
        const fs::path pdf = folder / (stem + ".pdf");
        EXPECT_TRUE(pFrame->GetReportView()->SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
        pFrame->DestroyWindow();
        platform::PumpMessages();
        // The tool names its pictures stem-1.png, stem-2.png and so on. It pads the number with
        // zeros once a document has ten pages or more, so the names looked for below fit reports
        // of up to nine.
        RunTool("pdftoppm -r 96 -png '" + pdf.string() + "' '" + (folder / stem).string() + "'");
        for (int p = 1; p <= nPages; ++p) {
            const fs::path picture = folder / (stem + "-" + std::to_string(p) + ".png");
            EXPECT_FALSE(QImage(QString::fromStdString(picture.string())).isNull()) << picture;
            // Copies are made only when the variable is set and not empty. The check for the file
            // keeps copy_file from throwing when a picture is missing, which the line above has
            // already reported.
            if (const char* dir = std::getenv("HALDEN_SCREENSHOT_DIR"); dir && *dir && fs::exists(picture)) {
                fs::create_directories(dir);
                fs::copy_file(picture, fs::path(dir) / picture.filename(), fs::copy_options::overwrite_existing);
            }
        }
        // The layout option keeps the cells of a table row on one text line, which lets a test cut
        // out a single row; the dash sends the text to standard output.
        return RunTool("pdftotext -layout '" + pdf.string() + "' -");
    }

    CWinApp m_App;
    CMDIFrameWnd* m_pMain = nullptr;
};

TEST_F(ComparisonReportOutputTest, SiO2AsItsOwnStandardGivesItsArea)
{
    halden::test::CPointSample sample(u"/samples/SiO2 N2 77K.SMP", u"SiO2, N2 at 77 K");
    GADList list;
    ASSERT_TRUE(list.Append(halden::test::NewMeasuredSet("SiO2 N2 77K.json", true, &sample)));
    const CPressureTable& rows = list.GetAt(0)->GetPoints();
    WORD k = 0;
    // Stops at the first row whose relative pressure, column 1, is 0.4 or more; column 3 is the
    // quantity.
    while (k < rows.GetCount() && rows.GetRow(k).GetValue(1) < 0.4)
        ++k;
    // The row before k is read next, so k may not be 0, and the isotherm has to reach 0.4.
    ASSERT_TRUE(k > 0 && k < rows.GetCount());
    const double p0 = rows.GetRow(k - 1).GetValue(1);
    const double q0 = rows.GetRow(k - 1).GetValue(3);
    // Straight-line interpolation to pressure 0.4. Between rows at 0.38 and 0.42, for example, the
    // fraction is 0.02 / 0.04 = 0.5 and the result is halfway between the two quantities.
    const double q04 = q0 + (0.4 - p0) / (rows.GetRow(k).GetValue(1) - p0) * (rows.GetRow(k).GetValue(3) - q0);
    CAlphaSReportType type(nullptr, CFileSpec(), 3, *FindReportKind(RC_ALPHA_S));
    type.ReferenceCurve().RemoveAll();
    // Dividing by the quantity at 0.4 makes the curve 1 there, as alpha-s is defined. Compared
    // with itself, the sample's quantity is then q04 times alpha-s, a line through the origin, so
    // the calculated area should equal the reference area of 216.56.
    for (WORD i = 0; i < rows.GetCount(); ++i)
        type.ReferenceCurve().Append(CZVPoint(rows.GetRow(i).GetValue(1), rows.GetRow(i).GetValue(3) / q04));
    type.ReferenceName() = CStr(u"SiO2 standard");
    type.ReferenceArea().SetStoredValue(216.56);
    type.SetFitRange(0.2, 1.2);
    ASSERT_EQ(type.Calculate(list), 1);
    ASSERT_EQ(type.GetSubReportCount(), 2);
    const std::string text = PrintToPdf(type, list, "alpha-s-report", 2);
    EXPECT_NE(text.find("216.56"), std::string::npos) << text;
    EXPECT_NE(text.find("SiO2 standard"), std::string::npos) << text;
    EXPECT_NE(text.find(CStr(9220u).ToUtf8()), std::string::npos) << text;
    EXPECT_NE(text.find("SiO2, N2 at 77 K"), std::string::npos) << text;
    // The micropore volume is a liquid volume per gram.
    const std::size_t micropore = text.find(CStr(23245u).ToUtf8());
    ASSERT_NE(micropore, std::string::npos) << text;
    // Cuts the text from the label to the end of its line, so units in other rows cannot satisfy
    // or spoil the checks below.
    const std::string row = text.substr(micropore, text.find('\n', micropore) - micropore);
    EXPECT_NE(row.find("cm³/g"), std::string::npos) << row;
    EXPECT_EQ(row.find("STP"), std::string::npos) << row;
}

TEST_F(ComparisonReportOutputTest, MCM41AgainstItselfHasRatioOne)
{
    halden::test::CPointSample sample(u"/samples/MCM-41 N2 77K.SMP", u"MCM-41, N2 at 77 K");
    GADList list;
    ASSERT_TRUE(list.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &sample)));
    CFPlot type(nullptr, CFileSpec(), 3, *FindReportKind(RC_FRATIO));
    const CPressureTable& rows = list.GetAt(0)->GetPoints();
    // The reference gets the sample's own pressures and quantities, so each ratio is a quantity
    // over itself.
    type.GetReferenceTable().RemoveAll();
    for (WORD i = 0; i < rows.GetCount(); ++i)
        type.GetReferenceTable().Append(CZVPoint(rows.GetRow(i).GetValue(1), rows.GetRow(i).GetValue(3)));
    // The calculation refuses to run while the reference file is empty, even with rows in the
    // table. The path is also looked for in the printed text.
    type.SetReferenceFile(CFileSpec(u"/samples/MCM-41 reference.SMP"));
    ASSERT_EQ(type.Calculate(list), 1);
    ASSERT_EQ(type.GetSubReportCount(), 2);
    const std::string text = PrintToPdf(type, list, "f-ratio-report", 2);
    EXPECT_NE(text.find("1.0000"), std::string::npos) << text;
    EXPECT_NE(text.find("/samples/MCM-41 reference.SMP"), std::string::npos) << text;
    EXPECT_NE(text.find(CStr(9254u).ToUtf8()), std::string::npos) << text;
}

} // namespace
