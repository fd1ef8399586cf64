// The DFT reports in the table of report outputs: the isotherm a synthetic
// N2 kernel gives for a known distribution through the pore-size, surface-
// energy and dual-model report types into a report model, shown in the
// program's report frame, written as PDF and text by the program's own
// writers and read back by poppler; the printed pages are kept as pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "DFTTestUtil.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/framework/GAD.h"
#include "reports/model/ReportModel.h"
#include "reportui/ReportOutputTest.h"
#include "support/SurfaceAreaTestSupport.h"

namespace {

// A model library of one synthetic N2 model (of pore sizes, or of surface
// energies) in a program folder of its own, the model's isotherm of the
// distribution dfttest::Areas as the sample's data set, and the report
// type on that model; the library is taken back with it.
template <class T>
struct SDFTRun {
    SDFTRun(const std::filesystem::path& program, WORD nCode, int nKind)
        : type(std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(nCode)))
    {
        std::filesystem::create_directories(program / "models");
        model = dfttest::LinearModel(80, 100, u"N2", 77.35, u"N2 slit");
        model.id.SetKind(nKind);
        std::ofstream(program / "models" / "n2.df3", std::ios::binary) << dfttest::ModelBytes(model);
        DeleteDFTModelList(nullptr);
        CreateDFTModelList(CStr::FromUtf8(program.string()), nullptr);
        std::vector<double> p;
        std::vector<double> q;
        for (const SDFTPoint& point : dfttest::IsothermOf(model, dfttest::Areas(100))) {
            p.push_back(point.p * 760.0);
            q.push_back(point.q);
        }
        GAD* pSet = halden::test::NewAbsolutePointSet(p, q, 77.35, &sample);
        pSet->SetAdsorptive(CStr(u"N2"));
        list.Append(pSet);
        type->m_model = model.id;
        type->m_regularization.SetIndex(4);
    }
    ~SDFTRun() { DeleteDFTModelList(nullptr); }
    dfttest::ModelFields model;
    halden::test::CPointSample sample{u"/samples/carbon.SMP", u"Synthetic carbon"};
    GADList list;
    std::unique_ptr<T> type;
};

// Every sub-report of the type printed; the pages, the curves on the
// plots and the window's last page.
template <class T>
void PrintDFTKind(SReportOutputRun& run, WORD nCode, int nKind, const char* stem)
{
    auto data = std::make_shared<SDFTRun<T>>(run.folder / stem, nCode, nKind);
    run.keep = data;
    T& type = *data->type;
    ASSERT_EQ(type.Calculate(data->list), 1);
    ASSERT_FALSE(type.HasErrors());
    ASSERT_TRUE(type.HasPrimaryResult());
    const int nSubReports = type.GetSubReportCount();
    ASSERT_GE(nSubReports, 2);
    run.model = std::make_unique<CReportModel>();
    run.model->SetTitle(CStr(u"carbon.SMP"));
    ASSERT_NO_FATAL_FAILURE(PrintEverySubReport(type, *run.model, data->list));
    run.stem = stem;
    run.inText = {"Name: N2 slit", "Regularization:"};
    run.inPdf = {"N2 slit"};
    run.nMinPages = nSubReports;
    run.nMinCurvePages = 1;
    run.nWindowPage = nSubReports - 1;
    run.bWindowCurve = true;
}

// The total surface area the pore-size fit gives is that of the
// distribution the isotherm was made of, as the results table prints it.
template <class T>
void ExpectTheDistributionsArea(SReportOutputRun& run)
{
    const T& type = *std::static_pointer_cast<SDFTRun<T>>(run.keep)->type;
    const std::vector<double> areas = dfttest::Areas(100);
    const double total = std::accumulate(areas.begin(), areas.end(), 0.0);
    EXPECT_NEAR(type.GetTotalArea(), total, 1e-3 * total);
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.3f m²/g", type.GetTotalArea());
    run.inText.push_back("Total surface area in pores");
    run.inText.push_back(printed);
}

void PrintDFTPoreSize(SReportOutputRun& run)
{
    ASSERT_NO_FATAL_FAILURE(PrintDFTKind<CDFTPoreSizeReportType>(run, RC_DFT_PORE_SIZE, 0, "dft-pore-size"));
    ExpectTheDistributionsArea<CDFTPoreSizeReportType>(run);
}

void PrintDFTSurfaceEnergy(SReportOutputRun& run)
{
    ASSERT_NO_FATAL_FAILURE(PrintDFTKind<CDFTSurfaceEnergyReportType>(run, RC_DFT_SURFACE_ENERGY, 1, "dft-surface-energy"));
}

// The dual-model type naming no second sample fits the first alone.
void PrintDFTDualModel(SReportOutputRun& run)
{
    ASSERT_NO_FATAL_FAILURE(PrintDFTKind<CDFTDualModelReportType>(run, RC_DFT_DUAL_MODEL, 0, "dft-dual-model"));
    ExpectTheDistributionsArea<CDFTDualModelReportType>(run);
}

const std::vector<SReportOutputCase> kDFTRows = {
    {"DFTPoreSize", {RC_DFT_PORE_SIZE}, PrintDFTPoreSize},
    {"DFTSurfaceEnergy", {RC_DFT_SURFACE_ENERGY}, PrintDFTSurfaceEnergy},
    {"DFTDualModel", {RC_DFT_DUAL_MODEL}, PrintDFTDualModel},
};

TEST_P(ReportOutputTable, IsWrittenAsTheUserMeetsIt) { RunReportOutput(GetParam()); }

INSTANTIATE_TEST_SUITE_P(DFT, ReportOutputTable, ::testing::ValuesIn(kDFTRows), ReportOutputName);

TEST(ReportOutputTables, DFTHoldsItsKinds) { ExpectReportOutputTableCovers("DFT", kDFTRows); }

} // namespace
