// The attribute cache of a folder of 10,000 small container files: the first
// scan reads every file and writes its attributes to the folder's database;
// later listings come from the cache, reading no file. Both times are
// reported, and the listing benchmark reports their ratio.
//
// The filtered listing (status 2 excluded) is measured against a bare
// sqlite3 SELECT of the same rows, in one run: from a newly started file
// manager (first call) and repeated on the same one. Each prints its ratio
// to the bare query ("ratio_to_bare"); the goal is at most 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sqlite3.h>
#include <sys/stat.h>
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

// A folder whose cache is filled and whose last complete scan is on record:
// the state a file manager starts from on a folder nobody changed.
void SettleFolder(CSampleFolder& folder)
{
    auto manager = folder.NewManager();
    std::vector<SFileListEntry> entries;
    manager->GetFileLists(folder.FolderSpec(), entries, {}, {});
    // The folder's time a minute back: old enough to vouch for its contents.
    const fs::path path = folder.FolderPath();
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::minutes(1));
    manager->GetFileLists(folder.FolderSpec(), entries, {}, {});
}

// The bare query: open the database, one SELECT of the attribute rows of the
// files the listing shows (model HALDEN-1, status not 2) with their times,
// every column read, close.
double g_bareSeconds = 0;

std::size_t BareQuery(const fs::path& database, bool filtered)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_stmt* statement = nullptr;
    const char* sql = filtered ?
        "SELECT Attributes.FileName, Attributes.AttributeID, Attributes.Value, LastModified.TimeStamp "
        "FROM Attributes, LastModified WHERE Attributes.FileName = LastModified.FileName "
        "AND Attributes.FileName IN (SELECT FileName FROM Attributes WHERE AttributeID = 0 AND Value = ?1) "
        "AND Attributes.FileName NOT IN (SELECT FileName FROM Attributes WHERE AttributeID = 3 AND Value = ?2)" :
        "SELECT Attributes.FileName, Attributes.AttributeID, Attributes.Value, LastModified.TimeStamp "
        "FROM Attributes, LastModified WHERE Attributes.FileName = LastModified.FileName";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        std::abort();
    if (filtered) {
        sqlite3_bind_text(statement, 1, "HALDEN-1", -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, "2", -1, SQLITE_STATIC);
    }
    std::size_t rows = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const void* name = sqlite3_column_text16(statement, 0);
        bytes += static_cast<std::size_t>(sqlite3_column_bytes16(statement, 0));
        bytes += static_cast<std::size_t>(sqlite3_column_int(statement, 1));
        const void* value = sqlite3_column_text16(statement, 2);
        bytes += static_cast<std::size_t>(sqlite3_column_bytes16(statement, 2));
        bytes += static_cast<std::size_t>(sqlite3_column_int64(statement, 3) & 1);
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(value);
        ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// The listed rows selected in SQL, and (cheaper still) every row of the
// join; the listing's ratio is taken to the faster of the two.
void BM_BareSelect(benchmark::State& state)
{
    CSampleFolder& folder = Folder();
    SettleFolder(folder);
    const bool filtered = state.range(0) != 0;
    const fs::path database = folder.FolderPath() / "ZOVDIR.DB3";
    std::size_t rows = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rows = BareQuery(database, filtered);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double seconds = total / static_cast<double>(state.iterations());
    if (g_bareSeconds == 0 || seconds < g_bareSeconds)
        g_bareSeconds = seconds;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["bare_s"] = seconds;
}
BENCHMARK(BM_BareSelect)->ArgName("filtered")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The counters of a timed listing: the files it listed, its mean time and
// its ratio to the bare query.
void ReportListing(benchmark::State& state, double total, std::size_t files)
{
    const double listing = total / static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(files);
    state.counters["list_s"] = listing;
    if (g_bareSeconds > 0)
        state.counters["ratio_to_bare"] = listing / g_bareSeconds;
}

// The listings leave out status 2.
const CFAttrValueList& StatusExclusion()
{
    static const CFAttrValueList exclude = {{FATTR_STATUS, CStr(u"2")}};
    return exclude;
}

// The filtered listing from a file manager started for the call.
void BM_FirstFilteredListingOfANewManager(benchmark::State& state)
{
    CSampleFolder& folder = Folder();
    SettleFolder(folder);
    std::size_t listed = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SFileListEntry> entries;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto manager = folder.NewManager();
        const int result = manager->GetFileLists(folder.FolderSpec(), entries, {}, StatusExclusion());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        listed = entries.size();
        manager.reset();
        state.ResumeTiming();
    }
    ReportListing(state, total, listed);
}
BENCHMARK(BM_FirstFilteredListingOfANewManager)->Unit(benchmark::kMillisecond);

// A manager that has listed the settled folder once.
std::unique_ptr<CFileManager> ManagerHoldingTheFolder(CSampleFolder& folder, std::vector<SFileListEntry>& entries)
{
    SettleFolder(folder);
    auto manager = folder.NewManager();
    manager->GetFileLists(folder.FolderSpec(), entries, {}, StatusExclusion());
    return manager;
}

// The same listing repeated on one file manager.
void BM_RepeatedFilteredListing(benchmark::State& state)
{
    CSampleFolder& folder = Folder();
    std::vector<SFileListEntry> entries;
    auto manager = ManagerHoldingTheFolder(folder, entries);
    const CFAttrValueList& exclude = StatusExclusion();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int result = manager->GetFileLists(folder.FolderSpec(), entries, {}, exclude);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result);
    }
    ReportListing(state, total, entries.size());
}
BENCHMARK(BM_RepeatedFilteredListing)->Unit(benchmark::kMillisecond);

// A folder that changed a moment ago (a file added or removed), listed by a
// manager that holds its files: the first listing walks the folder; the
// second, timed, lists it from the cache without a walk. Its ratio to the
// bare query ("ratio_to_bare") is to stay at most 1. The walks of the timed
// listings are counted ("walks", to stay 0); one that walked is reported as
// the benchmark's error.
void BM_SecondListingOfAFolderJustChanged(benchmark::State& state)
{
    CSampleFolder& folder = Folder();
    std::vector<SFileListEntry> entries;
    auto manager = ManagerHoldingTheFolder(folder, entries);
    const CFAttrValueList& exclude = StatusExclusion();
    const CFAttrDirectory* pCache = manager->GetDirectoryCache(folder.FolderSpec());
    if (pCache == nullptr) {
        state.SkipWithError("no cache for the folder");
        return;
    }
    const fs::path extra = folder.FolderPath() / "note.txt";
    unsigned timedWalks = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        if (fs::exists(extra, ec))
            fs::remove(extra, ec);
        else
            std::ofstream(extra) << "not a sample file";
        manager->GetFileLists(folder.FolderSpec(), entries, {}, exclude);
        const unsigned walks = pCache->GetWalkCount();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const int result = manager->GetFileLists(folder.FolderSpec(), entries, {}, exclude);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result);

        state.PauseTiming();
        timedWalks += pCache->GetWalkCount() - walks;
        state.ResumeTiming();
    }
    std::error_code ec;
    fs::remove(extra, ec);
    if (timedWalks != 0)
        state.SkipWithError("the second listing walked the folder");
    ReportListing(state, total, entries.size());
    state.counters["walks"] = static_cast<double>(timedWalks);
}
BENCHMARK(BM_SecondListingOfAFolderJustChanged)->Unit(benchmark::kMillisecond);

} // namespace
