// The BJH report as a user meets it: the MCM-41 N2 77 K adsorption branch
// through the BJH adsorption type into a report model, shown in the
// program's report frame, written as PDF and text by the program's own
// writers and read back by independent tools (poppler); the printed pages
// are kept as pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "reports/framework/GAD.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/SurfaceReportOutputTest.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "storage/ReportDest.h"

using BJHReportOutputTest = SurfaceReportOutputTest;

// Carries one measured data set from calculation to finished output and checks it at each stage.
// Calculate must run first, because the sub-report count and the cumulative volume are read from
// its result; PrintReport then fills one model page for each sub-report. The model moves into the
// frame, whose view writes both files and later shows a single page. The volume formatted before
// that move is the value searched for in the text file, which ties the output to the calculation.
TEST_F(BJHReportOutputTest, MeasuredIsothermGivesItsDistributionInPdfTextAndPictures)
{
    // Held in a named object so that it lives to the end of the test; the pore range expected in
    // the text file is given in Å.
    const halden::test::CSmallLengthUnit angstrom(1);
    auto type = std::make_unique<CBJHAdReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BJH_ADS));
    type->SetEnable(3, 1);   // plot 3: dV/dlogD
    halden::test::CPointSample sample(u"/samples/MCM-41 N2 77K.SMP", u"MCM-41, N2 at 77 K");
    GADList list;
    ASSERT_TRUE(list.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &sample)));
    list.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    ASSERT_EQ(type->Calculate(list), 1);
    // Enable words 0 to 2 are on by default and word 3 was switched on above, so the table and
    // three plots make four sub-reports.
    ASSERT_EQ(type->GetSubReportCount(), 4);
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(CStr(u"MCM-41 N2 77K.SMP"));
    for (int s = 0; s < type->GetSubReportCount(); ++s) {
        CReportTypeData& page = model->AddPage(type->GetSubReportTitle(s));
        page.AddItem(CReportDataItemBase::kHeader);
        ASSERT_NE(type->PrintReport(s, *model, page, list, nullptr), nullptr);
    }
    char volume[32];
    // The text file is searched for exactly these digits, so a change in the report's number of
    // decimals can fail the test even when the volume is right.
    std::snprintf(volume, sizeof volume, "%.6f", type->GetCumulativeVolumeValue());

    auto* pFrame = new CReportFrame;
    ASSERT_TRUE(pFrame->CreateReportWindow(m_pMain, std::move(model), REPORT_DEST_SCREEN));
    pFrame->MoveWindow(0, 0, 960, 900, TRUE);
    pFrame->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    CRSysView& view = *pFrame->GetReportView();

    const fs::path text = m_folder / "bjh.txt";
    // The same call writes text here and PDF below; only the extension of the file name differs.
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(text.u16string().c_str()))));
    const std::string written = ReadUtf16(text);
    EXPECT_NE(written.find(volume), std::string::npos) << volume << "\n" << written;
    EXPECT_NE(written.find("Film geometry correction"), std::string::npos) << written;
    EXPECT_NE(written.find("17.000 \u00c5 to 3000.000 \u00c5"), std::string::npos) << written;

    const fs::path pdf = m_folder / "bjh.pdf";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
    const std::string pdfText = RunTool("pdftotext -layout '" + Str(pdf) + "' -");
    EXPECT_NE(pdfText.find("BJH Adsorption Tabular Report"), std::string::npos) << pdfText;
    EXPECT_NE(pdfText.find("dV/dlog"), std::string::npos) << pdfText;

    // The plots draw the sample's red curve.
    RunTool("pdftoppm -r 96 -png '" + Str(pdf) + "' '" + Str(m_folder / "bjh-report") + "'");
    int nPlots = 0;
    for (int p = 1; p <= 8; ++p) {
        // pdftoppm pads page numbers to the width of the highest one: page 1 is "-1" in a report
        // of up to 9 pages and "-01" in one of 10 to 99. The name that does not exist loads as a
        // null image and is skipped.
        for (const std::string& name : {"bjh-report-" + std::to_string(p) + ".png",
                                        "bjh-report-0" + std::to_string(p) + ".png"}) {
            const fs::path picture = m_folder / name;
            QImage image(QString::fromStdString(Str(picture)));
            if (image.isNull())
                continue;
            KeepPicture(picture);
            if (RedPixels(image) > 50)
                ++nPlots;
        }
    }
    EXPECT_GE(nPlots, 3);

    // Page index 3 is used next, so fewer than four pages must stop the test here.
    ASSERT_GE(pFrame->GetModel()->GetPageCount(), 4u);
    view.ShowReport(pFrame->GetModel()->GetPage(3));
    platform::PumpMessages();
    pFrame->UpdateWindow();
    Screenshot(pFrame, "bjh-report-window.png");
    QImage shown(QString::fromStdString(Str(m_folder / "bjh-report-window.png")));
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(RedPixels(shown), 20);
    pFrame->DestroyWindow();
}
