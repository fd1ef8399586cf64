// A report run over a sample with 25 overlay samples of 1,000 points each
// and 22 selected report types: opening the overlays, preparing the 26
// data sets, one calculation per type over all of them (each type walks
// every data set's points) and the printed pages with their headers.
//
// Each benchmark run makes its folder and program objects and removes them
// when it ends, before the program exits: nothing of it is left for the
// destruction of static objects, whose order the program does not choose.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "collecteddata/GasAdsCollectedData.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/MassSpecTable.h"
#include "reports/framework/ReportList.h"
#include "reports/model/ReportModel.h"
#include "sample/GasAdsReportGen.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/CoordSubset.h"
#include "support/TestReportType.h"

namespace fs = std::filesystem;

namespace {

// Times a full report run: opening a sample file, reading the 25 overlays it names and passing the
// 26 data sets through 22 report types. SRunFolder first sets up the process-wide state, registers
// the report types, and saves the overlays and then the main sample into a temporary folder. The
// timed loop only reopens that sample and constructs CGasAdsReportGen, whose constructor does the
// run and fills the model. The codes 100 to 121 tie the registered types to the reports selected
// in the sample.
constexpr int kOverlays = 25;
constexpr int kPoints = 1000;
constexpr int kTypes = 22;

// A report type that walks every data set's points as a calculation does.
class CWalkingType : public halden::test::CTestReportType {
public:
    explicit CWalkingType(halden::test::STestReportTypeConfig config) : CTestReportType(std::move(config)) {}
    CWalkingType(const CWalkingType& other, CCoordSubset* pOwner) : CTestReportType(other, pOwner) {}
    // Copies as a CWalkingType, so that the point walk survives when a clone does the calculation.
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override
    {
        return std::make_unique<CWalkingType>(*this, pOwner);
    }
    bool WantsAllDataSets() const override { return true; }
    // Reads the points of the first nCount data sets, then leaves the report itself to the base
    // class.
    WORD DoPlotReport(GADList& dataSets, int nCount) override
    {
        GAD::PointTable points;
        double sum = 0.0;
        for (int i = 0; i < nCount; ++i) {
            dataSets.GetAt(static_cast<WORD>(i))->GetPoints(points, 1, *this);
            for (const CZVPoint& point : points)
                sum += point.y;
        }
        benchmark::DoNotOptimize(sum);
        return CTestReportType::DoPlotReport(dataSets, nCount);
    }
};

// Gives the sample a smooth isotherm raised by offset, so overlay 3 lies 3 above the main sample
// at each pressure.
void FillSample(CGasAdsSample& sample, int offset)
{
    sample.GetGasAdsSmpInfo()->m_MassBlock.m_Mass = DSampleMass(0.25);
    CGasAdsAdsorptiveData* pGas = sample.GetAdsorptiveData();
    pGas->SetFormula(CStr(u"N2"));
    pGas->SetDensityConversionFactor(0.0015468);
    CGasAdsCollectedData& data = *sample.GetGasAdsCollectedData();
    data.GetPoAndT().m_nPoOption = 0;
    data.GetPoAndT().m_Po = DPoPress(760.0);
    data.GetPoAndT().m_BathTemp = DBathTemp(77.35);
    for (int i = 0; i < kPoints; ++i) {
        // Runs from 0.001 to 0.98002 over the 1,000 points; the 760 below must match the m_Po set
        // above for these to be the relative pressures.
        const double relative = 0.001 + 0.98 * i / kPoints;
        const double absolute = relative * 760.0;
        const double quantity = 100.0 * relative / (1.0 + relative) + offset;
        data.SetPoint(static_cast<WORD>(i), absolute, data.QuantityToAmount(quantity, absolute), 0, 1);
    }
    sample.SetStatus(CSampleBase::STATUS_COMPLETE);
}

struct SRunFolder {
    SRunFolder()
    {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/halden-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        setenv("HALDEN_HOME", folder.c_str(), 1);
        CapabilityRegistry::Instance().Clear();
        RegisterModelCapabilities(CStr(u"BENCH"), CIdFlagMap::WithCodesOn({1037, 1041, 1045, 1056}));
        SelectCurrentModel(CStr(u"BENCH"));
        pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), true);
        // The library may call a benchmark function more than once, so earlier registrations are
        // cleared before new ones are made.
        ClearObjectFactory();
        RegisterSampleFactories();
        pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        auto* pList = new ReportList();
        pList->SetOwning(1);
        for (int t = 0; t < kTypes; ++t) {
            halden::test::STestReportTypeConfig config;
            config.nCode = static_cast<WORD>(100 + t);
            config.nDataId = static_cast<WORD>(400 + t);
            config.nSubReports = 1;
            pList->Add(new CWalkingType(config));
        }
        pFiles->RegisterFileTypeData(CCoordSubset::CODE_SAMPLE, pList);

        for (int n = 0; n < kOverlays; ++n) {
            CGasAdsSample overlay(pManager.get(), Spec("ov" + std::to_string(n) + ".SMP"), 4);
            FillSample(overlay, n);
            overlay.SaveToFile(CFileSpec());
        }
        CGasAdsSample sample(pManager.get(), Spec("run.SMP"), 4);
        FillSample(sample, 0);
        for (int t = 0; t < kTypes; ++t)
            sample.GetReportOptions()->SelectReport(static_cast<WORD>(100 + t));
        // Overlays are named by bare file name, which must match the names saved above.
        for (int n = 0; n < kOverlays; ++n)
            sample.GetReportOptions()->GetOverlays().SetFile(n, CStr::FromUtf8("ov" + std::to_string(n) + ".SMP"));
        sample.SaveToFile(CFileSpec());
    }
    ~SRunFolder()
    {
        // This body runs before the members are destroyed: the program objects go first, the file
        // subsystem before the manager, and the folder last.
        CMassSpecTable::ReleaseTable();
        pFiles.reset();
        pManager.reset();
        std::error_code ec;
        // The error_code form reports a failed removal instead of throwing, which in a destructor
        // would end the program.
        fs::remove_all(folder, ec);
    }
    CFileSpec Spec(const std::string& name) const { return CFileSpec(CStr::FromUtf8((folder / name).string())); }

    fs::path folder;
    std::unique_ptr<CFileManager> pManager;
    std::unique_ptr<CFileSubsystem> pFiles;
};

void BM_ReportRunWith25Overlays(benchmark::State& state)
{
    SRunFolder folder;
    std::size_t pages = 0;
    for (auto _ : state) {
        CGasAdsSample sample(folder.pManager.get(), folder.Spec("run.SMP"), 3);
        CReportModel model;
        CGasAdsReportGen run(&sample, &model);
        // The main sample counts as one, so 26 is expected; a missing overlay would make the run
        // look faster. SkipWithError does not leave the loop body, hence the break.
        if (run.GetCount() != kOverlays + 1) {
            state.SkipWithError("an overlay was not read");
            break;
        }
        pages = model.GetPageCount();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["points"] = static_cast<double>((kOverlays + 1) * kPoints);
}
BENCHMARK(BM_ReportRunWith25Overlays)->Unit(benchmark::kMillisecond);

} // namespace
