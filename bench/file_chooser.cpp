// The file chooser's listing of a folder of 10,000 small sample files whose
// attribute cache is built: every entry passes the item filter (type,
// status and model) and fills the file ID and status columns, as the file
// dialog does when it shows the folder.
//
// The whole folder must take under a second.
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
#include "ui/FileSelector.h"
#include "ui/FileSelectorShell.h"

#include "SampleFolder.h"

namespace {

void BM_FilterAndColumnsFromTheCache(benchmark::State& state)
{
    CSampleFolder& folder = Folder();
    auto manager = folder.NewManager();
    std::vector<SFileListEntry> entries;
    manager->GetFileLists(folder.FolderSpec(), entries, {}, {});   // builds the cache
    manager->SelectCache(folder.FolderSpec());
    std::vector<std::u16string> paths;
    for (const SFileListEntry& entry : entries)
        paths.push_back((folder.FolderSpec().GetDriveDirectory() + entry.m_strFileName).ToU16String());

    SFileSelectorPreset preset = *GetFileSelectorPreset(3);
    CFileSelector chooser(&preset, folder.FolderSpec(), nullptr, 0, CStr());
    CZVFileFilter filter;
    filter.SetStatusMask(1 | 2);
    filter.SetFileSelector(&chooser);
    CChooserColumnSource columns;

    std::size_t shown = 0;
    double total = 0;
    for (auto _ : state) {
        shown = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const std::u16string& path : paths) {
            if (!filter.IncludeItem(path, false))
                continue;
            ++shown;
            benchmark::DoNotOptimize(columns.GetAttributeText(path, 0));
            benchmark::DoNotOptimize(columns.GetAttributeText(path, 3));
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["files"] = static_cast<double>(paths.size());
    state.counters["shown"] = static_cast<double>(shown);
    state.counters["folder_s"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FilterAndColumnsFromTheCache)->Unit(benchmark::kMillisecond);

} // namespace
