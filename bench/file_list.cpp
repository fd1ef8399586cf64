// The chooser's own form listing a folder of 3,000, 10,000 and 30,000 small
// sample files from its built attribute cache: FillFileList rebuilds the
// rows (status filter, mask, the name, date and status columns) and sorts
// them as it does after a change of the status filter or the mask. The
// window system runs headless.
//
// Goals: one fill of 30,000 files under half a second, and the time per
// row ("s_per_row") the same within 2x at every size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "platform/ui/App.h"
#include "platform/ui/Wnd.h"
#include "ui/FileSelector.h"
#include "ui/ZVListCtrlField.h"

#include "SampleFolder.h"

namespace {

void BM_FillFileListFromTheCache(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::EnsureWindowSystem();
    CSampleFolder& folder = Folder(static_cast<int>(state.range(0)));
    auto manager = folder.NewManager();
    std::vector<SFileListEntry> entries;
    manager->GetFileLists(folder.FolderSpec(), entries, {}, {});   // builds the cache

    CWnd top;
    top.CreateEx(0, u"BenchTop", u"Bench", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0);
    SFileSelectorPreset preset = *GetFileSelectorPreset(3);
    CFileSelector chooser(&preset, folder.FolderSpec(), nullptr, 0, CStr());
    if (!chooser.CreateModeless(&top)) {
        state.SkipWithError("the chooser's form could not be made");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        chooser.FillFileList();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["entries"] = static_cast<double>(chooser.GetFolderEntries().size());
    state.counters["rows"] = static_cast<double>(chooser.GetListField()->GetItemCount());
    state.counters["fill_s"] = total / static_cast<double>(state.iterations());
    const double rows = static_cast<double>(chooser.GetListField()->GetItemCount());
    if (rows > 0)
        state.counters["s_per_row"] = total / static_cast<double>(state.iterations()) / rows;
    chooser.DestroyWindow();
    top.DestroyWindow();
}
BENCHMARK(BM_FillFileListFromTheCache)->ArgName("files")->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
