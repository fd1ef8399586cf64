// The Dubinin report in the table of report outputs: the Takeda 5A carbon
// molecular sieve's N2 77 K isotherm through the Dubinin report type
// (Astakhov and Radushkevich, with their plots) into a report model, shown in the program's
// report frame, written as PDF and text by the program's own writers and
// read back by poppler; the printed pages are kept as pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "reports/framework/GAD.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/model/ReportModel.h"
#include "reportui/ReportOutputTest.h"
#include "support/SurfaceAreaTestSupport.h"

namespace {

void PrintDubininReport(SReportOutputRun& run)
{
    struct SData {
        halden::test::CPointSample sample{u"/samples/Takeda 5A N2 77K.SMP", u"Takeda 5A, N2 at 77 K"};
        GADList list;
        std::unique_ptr<CDubinin> type =
            std::make_unique<CDubinin>(nullptr, CFileSpec(), 3, *FindReportKind(RC_DUBININ));
    };
    auto data = std::make_shared<SData>();
    run.keep = data;
    CDubinin& type = *data->type;
    type.m_wRadushkevich = 1;
    type.m_wTransformPlots = 1;
    type.m_wDistributionPlot = 1;
    GAD* pSet = halden::test::NewMeasuredSet("Takeda 5A N2 77K.json", true, &data->sample);
    pSet->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    pSet->SetAdsorptive(CStr(u"N2"));
    ASSERT_TRUE(data->list.Append(pSet));
    ASSERT_EQ(type.Calculate(data->list), 1);
    ASSERT_NE(type.GetResult(0), nullptr);
    const SDubininResults& result = *type.GetResult(0);
    const int nSubReports = type.GetSubReportCount();
    ASSERT_GE(nSubReports, 2);
    run.model = std::make_unique<CReportModel>();
    run.model->SetTitle(CStr(u"Takeda 5A N2 77K.SMP"));
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(type, *run.model, data->list));
    run.stem = "dubinin";
    // The Astakhov exponent and the Radushkevich energy as the results
    // tables print them, and the density conversion factor.
    const std::string exponent = FormatToStr(MakeFormat(CStr(u"%0.4f")) % result.m_dDaExponent).ToUtf8();
    const std::string energy = FormatToStr(MakeFormat(CStr(u"%0.6f")) % result.m_dDrEnergy).ToUtf8();
    run.inText = {ResourceText(7150), exponent, ResourceText(7132), energy, "0.0015468"};
    run.inPdf = {exponent, energy, "Dubinin-Astakhov Report", "Dubinin-Radushkevich Report",
                 "Dubinin-Astakhov Plot", "Dubinin-Radushkevich Plot"};
    run.nMinPages = nSubReports;
    run.nMinCurvePages = 1;
    run.nWindowPage = nSubReports - 1;
}

const std::vector<SReportOutputCase> kMicroporeRows = {
    {"Dubinin", {RC_DUBININ}, PrintDubininReport},
};

TEST_P(ReportOutputTable, IsWrittenAsTheUserMeetsIt) { RunReportOutput(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Micropore, ReportOutputTable, ::testing::ValuesIn(kMicroporeRows), ReportOutputName);

TEST(ReportOutputTables, MicroporeHoldsItsKinds) { ExpectReportOutputTableCovers("Micropore", kMicroporeRows); }

} // namespace
