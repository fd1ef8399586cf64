// The process-control value table over 200 sample files that keep clean
// values, read as they are and with every file's values recomputed (time
// per file: items processed are files); and over 20 measured samples whose
// values are computed from their own BET, Langmuir and summary results.
//
// Each benchmark run makes its files and program objects and removes them
// when it ends, before the program exits: nothing of it is left for the
// destruction of static objects, whose order the program does not choose.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/ParallelQueue.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/MassSpecTable.h"
#include "reports/framework/ReportList.h"
#include "reports/listing/ListingReportTypes.h"
#include "reports/surface/SurfaceReportTypes.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "spc/SPCSampleResults.h"
#include "storage/FileSubsystem.h"
#include "spc/SPCData.h"
#include "spc/SPCRecalculate.h"
#include "spc/SPCSampleList.h"
#include "spc/SPCVarList.h"
#include "storage/FileManager.h"

#include "BenchSmoke.h"

namespace fs = std::filesystem;

namespace {

const int kFiles = benchsmoke::Size(200, 20);
const short kIds[] = {108, 119, 121, 146};

// Results of a sample whose reports give every listed value at once.
class CFixedResults : public ISPCSampleResults {
public:
    int GetStatus() const override { return 2; }
    __time64_t GetAnalysisEnd() const override { return 1700000000; }
    void Mark(short) override {}
    void Calculate() override {}
    bool GetValue(short id, double& value) override
    {
        value = id * 1.5;
        return true;
    }
};

std::unique_ptr<ISPCSampleResults> MakeFixed(CFileManager*, const CFileSpec&) { return std::make_unique<CFixedResults>(); }

struct SFolder {
    SFolder()
    {
        folder = fs::temp_directory_path() / ("halden_spc_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        for (int i = 0; i < kFiles; ++i) {
            const CFileSpec spec(CStr::FromUtf8((folder / ("s" + std::to_string(i) + ".SMP")).string()));
            CBaseSPCData data(&manager, spec);
            data.SetDate(1700000000 + 60 * i);
            for (short id : kIds)
                data.AddItem(CRirOveSPCVariable(id, 760.0, 0.0), id + i);
            data.MarkClean();
            files.push_back(spec);
        }
        for (short id : kIds)
            list.AddVariable(CRirOveSPCVariable(id, 760.0, 0.0));
    }
    ~SFolder() { fs::remove_all(folder); }

    CFileManager manager{CStr(u"HALDEN-1"), false};
    fs::path folder;
    std::vector<CFileSpec> files;
    CRirOveSPCVarList list{nullptr};
};

// One build of the table over the files, every value recomputed when forced.
void BuildTableOnce(const std::vector<CFileSpec>& files, CRirOveSPCVarList& list, CFileManager& manager, bool force)
{
    CSPCSampleList table;
    table.SetFiles(files);
    auto variables = std::make_unique<CRirOveSPCVarTable>();
    for (short id : kIds)
        variables->Append(std::make_unique<CRirOveSPCVariable>(id, 760.0, 0.0));
    CParallelQueue queue(PARALLEL_PRIORITY_4);
    queue.AddFunction(table.BuildTable(std::move(variables), kSPCXSampleNumber, force, false, &list, &manager));
    while (!queue.IsEmpty())
        queue.Idle();
    benchmark::DoNotOptimize(table.NumRows());
}

void BM_SPCTableClean(benchmark::State& state)
{
    SFolder folder;
    CRirOveMakeSPCData maker;
    for (auto _ : state)
        BuildTableOnce(folder.files, folder.list, folder.manager, false);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_SPCTableClean)->Unit(benchmark::kMillisecond);

// Builds the table with every sample's values recalculated by `make`.
template <class Make>
void BuildRecomputed(benchmark::State& state, Make make, const std::vector<CFileSpec>& files,
                     CRirOveSPCVarList& list, CFileManager& manager, int nFiles)
{
    CRirOveMakeSPCData maker;
    SetSPCSampleResultsMaker(make);
    for (auto _ : state)
        BuildTableOnce(files, list, manager, true);
    SetSPCSampleResultsMaker(nullptr);
    state.SetItemsProcessed(state.iterations() * nFiles);
}

void BM_SPCTableRecomputed(benchmark::State& state)
{
    SFolder folder;
    BuildRecomputed(state, &MakeFixed, folder.files, folder.list, folder.manager, kFiles);
}
BENCHMARK(BM_SPCTableRecomputed)->Unit(benchmark::kMillisecond);

// Measured nitrogen samples (a BET-shaped isotherm of twelve points each)
// under the program's report list.
struct SMeasured {
    static constexpr int kSamples = 20;
    SMeasured()
    {
        folder = fs::temp_directory_path() / ("halden_spc_bench_measured_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ClearObjectFactory();
        RegisterSampleFactories();
        RegisterSurfaceReportTypes();
        RegisterListingReportTypes();
        CFileSpec templates;
        templates.SetDirectoryPath(CStr::FromUtf8(folder.string() + "/"));
        RegisterReportTypes(files, &manager, templates);
        const double xs[] = {0.02, 0.06, 0.09, 0.13, 0.17, 0.21, 0.25, 0.29, 0.35, 0.45, 0.55, 0.65};
        for (int i = 0; i < kSamples; ++i) {
            const CFileSpec spec(CStr::FromUtf8((folder / ("m" + std::to_string(i) + ".SMP")).string()));
            CGasAdsSample sample(&manager, spec, CSampleBase::MODE_EDIT);
            sample.GetGasAdsSmpInfo()->m_MassBlock.m_Mass = DSampleMass(0.5);
            sample.GetAdsorptiveData()->SetFormula(CStr(u"N2"));
            sample.GetAdsorptiveData()->SetCrossSectionalArea(0.162);
            CGasAdsCollectedData& data = *sample.GetGasAdsCollectedData();
            data.GetPoAndT().m_nPoOption = 0;
            data.GetPoAndT().m_Po = DPoPress(760.0);
            data.GetPoAndT().m_BathTemp = DBathTemp(77.35);
            WORD k = 0;
            for (double x : xs) {
                const double q = (40.0 + i) * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x));
                data.SetPoint(k++, x * 760.0, data.QuantityToAmount(q, x * 760.0), 0, 1);
            }
            data.GetPressTable().SetAdsorptionCount(k);
            data.SetEndTime(1700000000 + 60 * i);
            sample.SetStatus(CSampleBase::STATUS_COMPLETE);
            sample.SaveToFile(CFileSpec());
            paths.push_back(spec);
        }
        for (short id : kIds)
            list.AddVariable(CRirOveSPCVariable(id, 760.0, 0.0));
    }
    ~SMeasured()
    {
        CMassSpecTable::ReleaseTable();
        fs::remove_all(folder);
    }

    CFileManager manager{CStr(u"HALDEN-1"), true};
    CFileSubsystem files{CStr(u"HALDEN-1")};
    fs::path folder;
    std::vector<CFileSpec> paths;
    CRirOveSPCVarList list{nullptr};
};

void BM_SPCTableFromReports(benchmark::State& state)
{
    SMeasured measured;
    BuildRecomputed(state, &MakeSPCSampleResults, measured.paths, measured.list, measured.manager,
                    SMeasured::kSamples);
}
BENCHMARK(BM_SPCTableFromReports)->Unit(benchmark::kMillisecond);

} // namespace
