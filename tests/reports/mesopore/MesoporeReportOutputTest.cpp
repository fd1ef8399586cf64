// The pore-size reports as a user meets them, one row per report kind:
// measured isotherms through the report type into a report model, shown in
// the program's report frame, written as PDF and text by the program's own
// writers and read back by poppler; the printed pages are kept as pictures.
//
//   BJH and Dollimore-Heal, adsorption and desorption: the MCM-41 N2 77 K
//   isotherm, both branches, gives its cumulative pore volume.
//   Horvath-Kawazoe and the MP method: the NaY zeolite's N2 77 K isotherm.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/mesopore/MPMethodReportType.h"
#include "reports/model/ReportModel.h"
#include "reportui/ReportOutputTest.h"
#include "support/SurfaceAreaTestSupport.h"

namespace {

// What a row keeps alive while its report is shown: the sample, its data
// set and the report type (destroyed in the reverse order).
template <class T>
struct SPoreRun {
    explicit SPoreRun(const char16_t* path = u"/samples/MCM-41 N2 77K.SMP",
                      const char16_t* prompt = u"MCM-41, N2 at 77 K")
        : sample(path, prompt)
    {
    }
    std::unique_ptr<halden::test::CSmallLengthUnit> unit;   // the unit lengths are shown in
    halden::test::CPointSample sample;
    GADList list;
    std::unique_ptr<T> type;
};

// The MCM-41 isotherm with both branches (p° 760 mmHg, cm³/g STP).
GAD* BothBranches(IReportSample* pSample)
{
    auto* pSet = new GAD(pSample);
    WORD nAds = 0;
    WORD nDes = 0;
    for (const halden::test::SIsothermPoint& point : halden::test::ReadMeasuredIsotherm("MCM-41 N2 77K.json")) {
        pSet->GetPoints().Append(CPressureData(point.p * 760.0, point.p, point.q * 22.414, 0.0, 0));
        ++(point.bDes ? nDes : nAds);
    }
    pSet->SetBranchCount(0, nAds);
    pSet->SetBranchCount(1, nDes);
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    pSet->SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    return pSet;
}

// A BJH or Dollimore-Heal type of the kind on the MCM-41 isotherm, with
// its dV/dlogD plot and lengths in Å: the cumulative pore volume in both files, the plots
// drawing the sample's red curve, the window showing the last of them.
template <class T>
void PrintBJHKind(SReportOutputRun& run, WORD code, bool bBothBranches)
{
    auto data = std::make_shared<SPoreRun<T>>();
    run.keep = data;
    data->unit = std::make_unique<halden::test::CSmallLengthUnit>(1);   // Å
    data->type = std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(code));
    T& type = *data->type;
    type.SetEnable(3, 1);   // plot 3: dV/dlogD
    if (bBothBranches) {
        ASSERT_TRUE(data->list.Append(BothBranches(&data->sample)));
    } else {
        ASSERT_TRUE(data->list.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &data->sample)));
        data->list.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    }
    ASSERT_EQ(type.Calculate(data->list), 1);
    ASSERT_EQ(type.GetSubReportCount(), 4);
    run.model = std::make_unique<CReportModel>();
    run.model->SetTitle(CStr(u"MCM-41 N2 77K.SMP"));
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(type, *run.model, data->list));
    char volume[32];
    std::snprintf(volume, sizeof volume, "%.6f", type.GetCumulativeVolumeValue());
    run.inText = {volume};
    run.inPdf = {"dV/dlog", "MCM-41, N2 at 77 K"};
    run.nMinCurvePages = 3;
    run.nWindowPage = 3;
    run.bWindowCurve = true;
}

void PrintBJHAdsorption(SReportOutputRun& run)
{
    ASSERT_NO_FATAL_FAILURE(PrintBJHKind<CBJHAdReportType>(run, RC_BJH_ADS, false));
    run.stem = "bjh";
    run.inText.push_back("Film geometry correction");
    run.inText.push_back("17.000 \u00c5 to 3000.000 \u00c5");
    run.inPdf.push_back("BJH Adsorption Tabular Report");
}

void PrintBJHDesorption(SReportOutputRun& run)
{
    ASSERT_NO_FATAL_FAILURE(PrintBJHKind<CBJHDesReportType>(run, RC_BJH_DES, true));
    run.stem = "bjh-desorption";
    run.inPdf.push_back("BJH Desorption Tabular Report");
}

void PrintDHAdsorption(SReportOutputRun& run)
{
    ASSERT_NO_FATAL_FAILURE(PrintBJHKind<CDHAdReportType>(run, RC_DH_ADS, false));
    run.stem = "dh-adsorption";
    run.inPdf.push_back("D-H Adsorption Tabular Report");
}

void PrintDHDesorption(SReportOutputRun& run)
{
    ASSERT_NO_FATAL_FAILURE(PrintBJHKind<CDHDesReportType>(run, RC_DH_DES, true));
    run.stem = "dh-desorption";
    run.inPdf.push_back("D-H Desorption Tabular Report");
}

// The NaY zeolite's isotherm (absolute pressures in bar) at 77.355 K.
GAD* NaYSet(IReportSample* pSample)
{
    GAD* pSet = halden::test::NewMeasuredSet("NaY N2 77K.json", true, pSample);
    pSet->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    return pSet;
}

void PrintHK(SReportOutputRun& run)
{
    auto data = std::make_shared<SPoreRun<CHorvathKawazoe>>(u"/samples/NaY N2 77K.SMP", u"NaY, N2 at 77 K");
    run.keep = data;
    data->type = std::make_unique<CHorvathKawazoe>(nullptr, CFileSpec(), 3, *FindReportKind(RC_HK));
    ASSERT_TRUE(data->list.Append(NaYSet(&data->sample)));
    ASSERT_EQ(data->type->Calculate(data->list), 1);
    ASSERT_NE(data->type->GetResult(0), nullptr);
    const int nSubReports = data->type->GetSubReportCount();
    ASSERT_GE(nSubReports, 2);
    run.model = std::make_unique<CReportModel>();
    run.model->SetTitle(CStr(u"NaY N2 77K.SMP"));
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(*data->type, *run.model, data->list));
    run.stem = "hk";
    // The median pore width as the results table prints it (nm).
    char median[32];
    std::snprintf(median, sizeof median, "%.3f nm", data->type->GetResult(0)->m_dMedianWidth / 10.0);
    run.inText = {"Horvath-Kawazoe Report", median};
    run.inPdf = {"Horvath-Kawazoe Differential Pore Volume Plot", "Horvath-Kawazoe Cumulative Pore Volume Plot",
                 "NaY, N2 at 77 K"};
    run.nPages = nSubReports;
    run.nMinCurvePages = 1;
    run.nWindowPage = nSubReports - 1;
}

void PrintMP(SReportOutputRun& run)
{
    auto data = std::make_shared<SPoreRun<CMPMethod>>(u"/samples/NaY N2 77K.SMP", u"NaY, N2 at 77 K");
    run.keep = data;
    data->type = std::make_unique<CMPMethod>(nullptr, CFileSpec(), 3, *FindReportKind(RC_MP));
    data->type->GetPressureRange().Set(0.0, 1.0, 1);
    data->type->m_aEnable.fill(1);
    ASSERT_TRUE(data->list.Append(NaYSet(&data->sample)));
    ASSERT_EQ(data->type->Calculate(data->list), 1);
    ASSERT_FALSE(data->type->HasErrorPage());
    const SMPResult* pResult = data->type->GetResult(0);
    ASSERT_NE(pResult, nullptr);
    const int nSubReports = data->type->GetSubReportCount();
    ASSERT_GE(nSubReports, 2);
    run.model = std::make_unique<CReportModel>();
    run.model->SetTitle(CStr(u"NaY N2 77K.SMP"));
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(*data->type, *run.model, data->list));
    run.stem = "mp";
    // The area of the first slope and the total pore volume (the last
    // cumulative volume) as the tables print them.
    char area[32];
    std::snprintf(area, sizeof area, "%.4f", pResult->dS0);
    char volume[32];
    std::snprintf(volume, sizeof volume, "%.4f", pResult->dTotalVolume);
    run.inText = {ResourceText(FindReportKind(RC_MP)->nTitleId),
                  "Surface area from the first slope:    " + std::string(area) + " m²/g", volume};
    run.inPdf = {"NaY, N2 at 77 K"};
    run.nMinPages = nSubReports;   // the points table runs over two pages
    run.nMinCurvePages = 1;
    run.nWindowPage = nSubReports - 1;
}

const std::vector<SReportOutputCase> kMesoporeRows = {
    {"BJHAdsorption", {RC_BJH_ADS}, PrintBJHAdsorption},
    {"BJHDesorption", {RC_BJH_DES}, PrintBJHDesorption},
    {"DollimoreHealAdsorption", {RC_DH_ADS}, PrintDHAdsorption},
    {"DollimoreHealDesorption", {RC_DH_DES}, PrintDHDesorption},
    {"HorvathKawazoe", {RC_HK}, PrintHK},
    {"MPMethod", {RC_MP}, PrintMP},
};

TEST_P(ReportOutputTable, IsWrittenAsTheUserMeetsIt) { RunReportOutput(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Mesopore, ReportOutputTable, ::testing::ValuesIn(kMesoporeRows), ReportOutputName);

TEST(ReportOutputTables, MesoporeHoldsItsKinds) { ExpectReportOutputTableCovers("Mesopore", kMesoporeRows); }

} // namespace
