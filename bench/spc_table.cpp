// The process-control value table over 200 sample files that keep clean
// values, read as they are and with every file's values recomputed (time
// per file: items processed are files).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/ParallelQueue.h"
#include "spc/SPCData.h"
#include "spc/SPCRecalculate.h"
#include "spc/SPCSampleList.h"
#include "spc/SPCVarList.h"
#include "storage/FileManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 200;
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

std::unique_ptr<ISPCSampleResults> MakeFixed(const CFileSpec&) { return std::make_unique<CFixedResults>(); }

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

void BuildOnce(SFolder& f, bool force)
{
    CSPCSampleList table;
    table.SetFiles(f.files);
    auto variables = std::make_unique<CRirOveSPCVarTable>();
    for (short id : kIds)
        variables->Append(std::make_unique<CRirOveSPCVariable>(id, 760.0, 0.0));
    CParallelQueue queue(PARALLEL_PRIORITY_4);
    queue.AddFunction(table.BuildTable(std::move(variables), kSPCXSampleNumber, force, false, &f.list, &f.manager));
    while (!queue.IsEmpty())
        queue.Idle();
    benchmark::DoNotOptimize(table.NumRows());
}

void BM_SPCTableClean(benchmark::State& state)
{
    static SFolder folder;
    static CRirOveMakeSPCData maker;
    for (auto _ : state)
        BuildOnce(folder, false);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_SPCTableClean)->Unit(benchmark::kMillisecond);

void BM_SPCTableRecomputed(benchmark::State& state)
{
    static SFolder folder;
    static CRirOveMakeSPCData maker;
    SetSPCSampleResultsMaker(&MakeFixed);
    for (auto _ : state)
        BuildOnce(folder, true);
    SetSPCSampleResultsMaker(nullptr);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_SPCTableRecomputed)->Unit(benchmark::kMillisecond);

} // namespace
