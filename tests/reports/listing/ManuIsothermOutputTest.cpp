// The manufacturing isotherm as a technician meets it: a sample and an
// overlay through the report type into a report model (all four graphs),
// shown in the program's report frame, written as PDF through the
// program's own writer and read back by poppler; the printed pages are
// kept as pictures and each graph draws its limit curves.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "analysiscond/PressureTable.h"
#include "platform/ui/Frame.h"
#include "reports/framework/GAD.h"
#include "reports/listing/ManuIsothermReport.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/ReportOutputTest.h"
#include "reportui/reportout/RSysView.h"
#include "reportui/reportout/ReportFrame.h"
#include "storage/ReportDest.h"

namespace fs = std::filesystem;

namespace {

using halden::test::RunTool;

// Pixels near the limit curves' blue.
int BluePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    return n;
}

// A near-empty tube: the quantity stays within a few thousandths of a
// cm³ per gram, the apparent volume near 400 cm³.
GAD* TubeSet(double dOffset)
{
    auto* pSet = new GAD(nullptr);
    const double rel[] = {0.05, 0.1, 0.2, 0.3, 0.5, 0.7, 0.9, 0.99, 0.8, 0.6, 0.4, 0.2};
    for (int r = 0; r < 12; ++r) {
        const double p = rel[r];
        pSet->GetPoints().Append(CPressureData(760.0 * p, p, 400.0 * p + dOffset * p, 0.0, 0));
    }
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    pSet->SetBranchCount(0, 8);
    pSet->SetBranchCount(1, 4);
    return pSet;
}

class ManuIsothermOutputTest : public ReportOutputTest {};

TEST_F(ManuIsothermOutputTest, FourGraphsGoIntoPdfAndPictures)
{
    auto type = std::make_unique<CManuIsotherm>(nullptr, CFileSpec(), 3, *FindReportKind(RC_MANU_ISOTHERM));
    type->m_aGraphs = {1, 1, 1, 1};
    GADList list;
    ASSERT_TRUE(list.Append(TubeSet(0.0)));
    ASSERT_TRUE(list.Append(TubeSet(0.4)));
    ASSERT_EQ(type->Calculate(list), 1);
    ASSERT_EQ(type->GetSubReportCount(), 4);
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(CStr(u"tube.SMP"));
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

    const fs::path pdf = m_folder / "manu.pdf";
    ASSERT_TRUE(view.SaveReports(CFileSpec(CStr(pdf.u16string().c_str()))));
    const std::string pdfText = RunTool("pdftotext -layout '" + Str(pdf) + "' -");
    EXPECT_NE(pdfText.find("Calibration Volume : 400.000"), std::string::npos) << pdfText;
    for (UINT id : {8145u, 8146u, 8147u, 8148u})
        EXPECT_NE(pdfText.find(CStr(id).ToUtf8()), std::string::npos) << id;

    RunTool("pdftoppm -r 96 -png '" + Str(pdf) + "' '" + Str(m_folder / "manu-report") + "'");
    int nPages = 0;
    int nWithLimits = 0;
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("manu-report-", 0) != 0 || entry.path().extension() != ".png")
            continue;
        KeepPicture(entry.path());
        QImage image(QString::fromStdString(Str(entry.path())));
        ASSERT_FALSE(image.isNull()) << name;
        ++nPages;
        nWithLimits += BluePixels(image) > 50;
    }
    EXPECT_EQ(nPages, 4);
    // Graphs 0, 1 and 3 draw blue limits; graph 2 has none, but the
    // overlay's palette colour there is blue too only from data set 2 on.
    EXPECT_GE(nWithLimits, 3);
    pFrame->DestroyWindow();
}

} // namespace
