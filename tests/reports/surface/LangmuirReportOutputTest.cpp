// The Langmuir report as a user meets it: a 27-point N2 77 K isotherm of
// the shape of UiO-66(Zr) through the Langmuir report type into a report
// model, shown in the program's report frame, written as PDF and as text
// through the program's own writers and read back by independent tools
// (poppler); the printed pages are kept as pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/Frame.h"
#include "reports/framework/GAD.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/SurfaceReportOutputTest.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "storage/ReportDest.h"
#include "support/SurfaceAreaTestSupport.h"
#include "LangmuirTestData.h"

using LangmuirReportOutputTest = SurfaceReportOutputTest;

TEST_F(LangmuirReportOutputTest, MeasuredShapeGivesItsAreaInPdfTextAndPictures)
{
    auto type = std::make_unique<CLangmuir>(nullptr, CFileSpec(), 3, *FindReportKind(RC_LANGMUIR));
    type->SetFitRange(38.0, 228.0);
    type->m_wIsothermPlot = 1;
    halden::test::CPointSample sample(u"/samples/UiO-66 N2 77K.SMP", u"UiO-66(Zr), N2 at 77 K");
    std::vector<double> p;
    std::vector<double> q;
    for (const auto& [pressure, quantity] : halden::test::kUiO66) {
        p.push_back(pressure);
        q.push_back(quantity);
    }
    GADList list;
    GAD* pSet = halden::test::NewAbsolutePointSet(p, q, 77.35, &sample);
    pSet->SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
    ASSERT_TRUE(list.Append(pSet));
    ASSERT_EQ(type->Calculate(list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 3);
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(CStr(u"UiO-66 N2 77K.SMP"));
    for (int s = 0; s < type->GetSubReportCount(); ++s) {
        CReportTypeData& page = model->AddPage(type->GetSubReportTitle(s));
        page.AddItem(CReportDataItemBase::kHeader);
        ASSERT_NE(type->PrintReport(s, *model, page, list, nullptr), nullptr);
    }

    auto* pFrame = new CReportFrame;
    ASSERT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(model), REPORT_DEST_SCREEN));
    pFrame->MoveWindow(0, 0, 960, 900, TRUE);
    pFrame->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    CRSysView& view = *pFrame->GetReportView();

    // Area, K, Vm and r as the results table prints them.
    const char* const values[] = {"1367.2", "0.558983", "314.11", "0.999998"};
    const fs::path text = m_folder / "langmuir.txt";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(text.u16string().c_str()))));
    const std::string written = ReadUtf16(text);
    for (const char* value : values)
        EXPECT_NE(written.find(value), std::string::npos) << value << "\n" << written;
    EXPECT_NE(written.find(CStr(6100u).ToUtf8()), std::string::npos) << written;

    const fs::path pdf = m_folder / "langmuir.pdf";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
    const std::string pdfText = RunTool("pdftotext -layout '" + Str(pdf) + "' -");
    EXPECT_NE(pdfText.find("1367.2"), std::string::npos) << pdfText;
    EXPECT_NE(pdfText.find(CStr(6132u).ToUtf8()), std::string::npos) << pdfText;
    EXPECT_NE(pdfText.find(CStr(6133u).ToUtf8()), std::string::npos) << pdfText;
    EXPECT_NE(pdfText.find("UiO-66(Zr), N2 at 77 K"), std::string::npos) << pdfText;

    // The printed pages as pictures: both plots draw the sample's red curve.
    RunTool("pdftoppm -r 96 -png '" + Str(pdf) + "' '" + Str(m_folder / "langmuir-report") + "'");
    int nPages = 0;
    for (int page = 1; page <= 3; ++page) {
        const fs::path picture = m_folder / ("langmuir-report-" + std::to_string(page) + ".png");
        QImage image(QString::fromStdString(Str(picture)));
        if (image.isNull())
            continue;
        ++nPages;
        KeepPicture(picture);
        if (page > 1)
            EXPECT_GT(RedPixels(image), 50) << "page " << page;
    }
    EXPECT_EQ(nPages, 3);

    ASSERT_GE(pFrame->GetModel()->GetPageCount(), 2u);
    view.ShowReport(pFrame->GetModel()->GetPage(1));
    platform::PumpMessages();
    pFrame->UpdateWindow();
    Screenshot(pFrame, "langmuir-report-window.png");
    pFrame->DestroyWindow();
}
