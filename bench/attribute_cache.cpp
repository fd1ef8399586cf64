// The attribute cache of a folder of 10,000 small container files: the first
// scan reads every file and writes its attributes to the folder's database;
// later listings come from the cache, reading no file. Both times are
// reported, and the listing benchmark reports their ratio.
//
// Listing 10,000 files from the cache must take well under a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Logger.h"
#include "storage/FAttrDirectory.h"
#include "storage/FileManager.h"
#include "storage/SubsetFile.h"

#include "SampleFolder.h"

namespace fs = std::filesystem;

namespace {

double g_firstScanSeconds = 0;

void BM_FirstScanIntoCache(benchmark::State& state)
{
    CSampleFolder& folder = Folder();
    std::size_t listed = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        folder.DropCache();
        auto manager = folder.NewManager();
        std::vector<SFileListEntry> entries;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const int result = manager->GetFileLists(folder.FolderSpec(), entries, {}, {});
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result);

        state.PauseTiming();
        listed = entries.size();
        manager.reset();
        state.ResumeTiming();
    }
    g_firstScanSeconds = total / static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(listed);
    state.counters["scan_s"] = g_firstScanSeconds;
}
BENCHMARK(BM_FirstScanIntoCache)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_ListFromCacheWithStatusFilter(benchmark::State& state)
{
    CSampleFolder& folder = Folder();
    auto manager = folder.NewManager();
    std::vector<SFileListEntry> entries;
    manager->GetFileLists(folder.FolderSpec(), entries, {}, {});   // fills the cache when needed
    const CFAttrValueList exclude = {{FATTR_STATUS, CStr(u"2")}};

    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int result = manager->GetFileLists(folder.FolderSpec(), entries, {}, exclude);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result);
    }
    const double listing = total / static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(entries.size());
    state.counters["list_s"] = listing;
    if (g_firstScanSeconds > 0 && listing > 0)
        state.counters["scan_to_list_ratio"] = g_firstScanSeconds / listing;
}
BENCHMARK(BM_ListFromCacheWithStatusFilter)->Unit(benchmark::kMillisecond);

} // namespace
