// The Temkin and Freundlich reports as a user meets them: the n-butane
// isotherm of an activated carbon at 298 K through both report types into
// one report model, shown in the program's report frame, written as PDF and
// text through the program's own writers and read back by poppler; the
// printed pages are kept as pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "reportui/ReportUiTest.h"
#include "platform/TextConv.h"
#include "platform/ui/Frame.h"
#include "platform/ui/PrintJob.h"
#include "reports/framework/GAD.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/SurfaceReportOutputTest.h"
#include "reports/surface/TemkinReportType.h"
#include "reportui/graph/ReportGraphWin.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "sample/SampleReports.h"
#include "storage/ReportDest.h"
#include "support/SurfaceAreaTestSupport.h"

using TemkinFreundlichOutputTest = SurfaceReportOutputTest;

// The pages have a fixed order: results, plot and isotherm plot of Temkin, then the same three of
// Freundlich. The checks below lean on it: printed pages 1 and 4 carry no plot, and page 1 of the
// model, counted from 0, is the Temkin plot.
TEST_F(TemkinFreundlichOutputTest, ButaneIsothermGivesItsConstantsInPdfTextAndPictures)
{
    auto temkin = std::make_unique<CTemkin>(nullptr, CFileSpec(), 3, *FindReportKind(RC_TEMKIN));
    auto freundlich = std::make_unique<CFreundlich>(nullptr, CFileSpec(), 3, *FindReportKind(RC_FREUNDLICH));
    temkin->m_wIsothermPlot = 1;
    freundlich->m_wIsothermPlot = 1;
    // Declared ahead of the list, whose data set is given its address, so that it is destroyed
    // after the list.
    halden::test::CPointSample sample(u"/samples/BAX 1500 C4H10 298K.SMP", u"BAX 1500, n-butane at 298 K");
    std::vector<double> p;
    std::vector<double> q;
    halden::test::ReadAbsoluteIsotherm("BAX 1500 C4H10 298K.json", 1000.0, p, q);
    GADList list;
    ASSERT_TRUE(list.Append(halden::test::NewAbsolutePointSet(p, q, 298.15, &sample)));
    ASSERT_EQ(temkin->Calculate(list), 1);
    ASSERT_EQ(freundlich->Calculate(list), 1);
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(CStr(u"BAX 1500 C4H10 298K.SMP"));
    for (int s = 0; s < temkin->GetSubReportCount(); ++s) {
        CReportTypeData& page = model->AddPage(temkin->GetSubReportTitle(s));
        // The header is added before PrintReport so that it comes first among the items of the
        // page.
        page.AddItem(CReportDataItemBase::kHeader);
        ASSERT_NE(temkin->PrintReport(s, *model, page, list, nullptr), nullptr);
    }
    for (int s = 0; s < freundlich->GetSubReportCount(); ++s) {
        CReportTypeData& page = model->AddPage(freundlich->GetSubReportTitle(s));
        page.AddItem(CReportDataItemBase::kHeader);
        ASSERT_NE(freundlich->PrintReport(s, *model, page, list, nullptr), nullptr);
    }
    ASSERT_EQ(model->GetPageCount(), 6u);

    auto* pFrame = new CReportFrame;
    // The model is moved into the frame and the local pointer is null from here on. That is why
    // the page count is checked before, and why later reads go through pFrame->GetModel().
    ASSERT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(model), REPORT_DEST_SCREEN));
    pFrame->MoveWindow(0, 0, 960, 900, TRUE);
    pFrame->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    CRSysView& view = *pFrame->GetReportView();

    // H = 0.0483327 kJ/mol per cm³/g STP, K = 0.1629 1/mmHg; n = 2.2854,
    // K = 15.2868 cm³/g STP.
    const fs::path text = m_folder / "temkin-freundlich.txt";
    // The same call writes both formats, and only the path differs. The text file is UTF-16 and is
    // converted before the search. The figures are the results as rounded for print: 0.0483327
    // shows as 0.048333 and 0.162895 as 0.1629.
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(text.u16string().c_str()))));
    const std::string written = ReadUtf16(text);
    for (const char* figure : {"0.048333", "0.1629", "2.2854", "15.2868"})
        EXPECT_NE(written.find(figure), std::string::npos) << figure << written;

    const fs::path pdf = m_folder / "temkin-freundlich.pdf";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
    const std::string pdfText = RunTool("pdftotext -layout '" + Str(pdf) + "' -");
    for (const char* figure : {"0.048333", "15.2868"})
        EXPECT_NE(pdfText.find(figure), std::string::npos) << figure << pdfText;
    for (UINT id : {9162u, 9163u, 9213u, 9132u, 9133u, 9156u})
        EXPECT_NE(pdfText.find(CStr(id).ToUtf8()), std::string::npos) << id << pdfText;

    // The printed plots draw the sample's red curve.
    RunTool("pdftoppm -r 96 -png '" + Str(pdf) + "' '" + Str(m_folder / "tf-report") + "'");
    int nPages = 0;
    for (int page = 1; page <= 6; ++page) {
        // pdftoppm counts from 1 and pads the number to the width of the last page number. Six
        // pages give tf-report-1.png; with ten or more it would be tf-report-01.png, and this name
        // would no longer match.
        const fs::path picture = m_folder / ("tf-report-" + std::to_string(page) + ".png");
        QImage image(QString::fromStdString(Str(picture)));
        // A picture that was not written loads as a null image. Going on keeps the other pictures
        // for inspection, and the count after the loop reports the loss.
        if (image.isNull())
            continue;
        ++nPages;
        KeepPicture(picture);
        if (page != 1 && page != 4)
            EXPECT_GT(RedPixels(image), 50) << "page " << page;
    }
    EXPECT_GE(nPages, 6);

    ASSERT_GE(pFrame->GetModel()->GetPageCount(), 2u);
    view.ShowReport(pFrame->GetModel()->GetPage(1));
    // Pending messages are handled and the window is repainted before the screenshot, which might
    // otherwise still show the page before.
    platform::PumpMessages();
    pFrame->UpdateWindow();
    Screenshot(pFrame, "temkin-report-window.png");
    QImage shown(QString::fromStdString(Str(m_folder / "temkin-report-window.png")));
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(RedPixels(shown), 20);
    pFrame->DestroyWindow();
}
