// The isotherm report as a user meets it: the MCM-41 N2 77 K isotherm with
// both branches through the isotherm report type into a report model (the
// point table and the five plots), shown in the program's report frame,
// written as PDF and as text through the program's own writers and read
// back by independent tools (poppler); the printed pages are kept as
// pictures.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "IsothermPrintTestUtil.h"
#include "platform/TextConv.h"
#include "platform/ui/Frame.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/ReportOutputTest.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "sample/SampleReports.h"
#include "storage/ReportDest.h"

namespace fs = std::filesystem;

namespace {

using halden::test::RunTool;

// Pixels near the sample's curve colour.
int CurvePixels(const QImage& image)
{
    const COLORREF colour = GetOverlayColor(0);
    const int r = static_cast<int>(colour & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>((colour >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 && std::abs(c.blue() - b) < 40;
        }
    return n;
}

class IsothermReportOutputTest : public ReportOutputTest {};

TEST_F(IsothermReportOutputTest, Mcm41IsothermGoesIntoPdfTextAndPictures)
{
    // The report as the generator makes it: one calculation, then one page
    // per sub-report with its title, each printed after the page header.
    auto type = halden::test::NewIsotherm();
    type->m_ColumnFlags = {1, 1, 1};
    halden::test::CTaggedSample sample(u"/samples/MCM-41 N2 77K.SMP");
    sample.m_strPrompt = CStr(u"MCM-41, N2 at 77 K");
    sample.m_aTags = {30, 1830};
    sample.m_aReadings = {761.25, 762.5};
    GADList list;
    ASSERT_TRUE(list.Append(halden::test::McmSet(&sample)));
    ASSERT_EQ(type->Calculate(list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 6);
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(CStr(u"MCM-41 N2 77K.SMP"));
    for (int s = 0; s < type->GetSubReportCount(); ++s) {
        CReportTypeData& page = model->AddPage(type->GetSubReportTitle(s));
        page.AddItem(CReportDataItemBase::kHeader);
        ASSERT_NE(type->PrintReport(s, *model, page, list, nullptr), nullptr) << s;
    }

    auto* pFrame = new CReportFrame;
    ASSERT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(model), REPORT_DEST_SCREEN));
    pFrame->MoveWindow(0, 0, 960, 900, TRUE);
    pFrame->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    CRSysView& view = *pFrame->GetReportView();

    // The last desorption point: p/p° 0.101..., 8.83 mmol/g.
    const std::vector<halden::test::SIsothermPoint> points = halden::test::ReadMeasuredIsotherm("MCM-41 N2 77K.json");
    char last[32];
    std::snprintf(last, sizeof last, "%.4f", points.back().q * 22.414);

    const fs::path text = m_folder / "isotherm.txt";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(text.u16string().c_str()))));
    const std::string written = ReadUtf16(text);
    EXPECT_NE(written.find(CStr(6679u).ToUtf8()), std::string::npos) << written;
    EXPECT_NE(written.find(last), std::string::npos) << last << "\n" << written;
    EXPECT_NE(written.find("762.5"), std::string::npos) << written;   // the second reading
    EXPECT_NE(written.find("30:30"), std::string::npos) << written;   // its elapsed time

    const fs::path pdf = m_folder / "isotherm.pdf";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
    const std::string pdfText = RunTool("pdftotext -layout '" + Str(pdf) + "' -");
    EXPECT_NE(pdfText.find(last), std::string::npos) << pdfText;
    for (UINT id : {6679u, 9555u, 9556u, 20710u, 20712u, 20711u})
        EXPECT_NE(pdfText.find(CStr(id).ToUtf8()), std::string::npos) << id;
    EXPECT_NE(pdfText.find("MCM-41, N2 at 77 K"), std::string::npos) << pdfText;

    // The printed pages as pictures: every plot draws the sample's curves.
    RunTool("pdftoppm -r 96 -png '" + Str(pdf) + "' '" + Str(m_folder / "isotherm-report") + "'");
    int nPlots = 0;
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("isotherm-report-", 0) != 0 || entry.path().extension() != ".png")
            continue;
        KeepPicture(entry.path());
        QImage image(QString::fromStdString(Str(entry.path())));
        ASSERT_FALSE(image.isNull()) << name;
        nPlots += CurvePixels(image) > 50;
    }
    EXPECT_GE(nPlots, 5);

    // The report window shows the linear plot.
    const std::size_t nPages = pFrame->GetModel()->GetPageCount();
    ASSERT_GE(nPages, 2u);
    view.ShowReport(pFrame->GetModel()->GetPage(nPages >= 6 ? nPages - 5 : 1));
    platform::PumpMessages();
    pFrame->UpdateWindow();
    Screenshot(pFrame, "isotherm-report-window.png");
    pFrame->DestroyWindow();
}

} // namespace
