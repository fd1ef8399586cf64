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

namespace fs = std::filesystem;

namespace {

constexpr int kFileCount = 10000;
constexpr int kStatusCount = 3;

// A log window that answers Yes to the scan's questions and shows nothing.
class CQuietLog : public CLogUIInterface {
public:
    explicit CQuietLog(const fs::path& file) : m_File(CStr::FromUtf8(file.string())) {}
    CFileSpec GetLogFileSpec() const override { return m_File; }
    DWORD GetSizeLimit() const override { return 200 * 1024; }
    void AddLine(const CStr&) override {}
    void Show(bool) override {}
    int Post(const CStr&, int, void*) override { return LOG_ANSWER_YES; }

private:
    CFileSpec m_File;
};

// A record of a sample file: a handful of bytes.
class CSmallRecord : public CFileZVI {
public:
    explicit CSmallRecord(Hub* hub) : CFileZVI(hub) {}
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1 + 16; }
    WORD ReadData(std::istream& is) override { return is.ignore(16) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return os.write("0123456789abcdef", 16) ? 1 : 0; }
    WORD GetCode() const override { return 300; }
};

class CSampleFolder {
public:
    CSampleFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "halden-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_Root = pattern;
        m_Folder = m_Root / "samples";
        fs::create_directories(m_Folder);
        GetLogger()->Attach(std::make_unique<CQuietLog>(m_Root / "bench.LOG"));

        // One file per status, copied to the file names of the folder.
        std::vector<fs::path> templates;
        for (int status = 0; status < kStatusCount; ++status) {
            const fs::path path = m_Root / ("template" + std::to_string(status) + ".smp");
            Hub hub;
            SEventSourceKey key;
            key.name = CStr::FromUtf8(path.string());
            CSubsetFile file(&hub, CFileSpec(key.name), key, NSubsetFile::ACCESS_READ_WRITE);
            CSmallRecord record(&hub);
            file.WriteSubset(record);
            file.SetAttribute(FATTR_MODEL, CStr(u"HALDEN-1"));
            file.SetAttribute(FATTR_KIND, CStr(u"Sample"));
            file.SetAttribute(FATTR_STATUS, CStr::FromUtf8(std::to_string(status)));
            file.SetAttribute(FATTR_DESCRIPTION, CStr(u"bench sample"));
            file.WriteAttributes();
            templates.push_back(path);
        }
        for (int i = 0; i < kFileCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof(name), "%06d%c%c.smp", i / 676, 'a' + (i % 676) / 26, 'a' + i % 26);
            fs::copy_file(templates[static_cast<std::size_t>(i % kStatusCount)], m_Folder / name);
        }
    }
    ~CSampleFolder()
    {
        GetLogger()->Detach();
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }

    CFileSpec FolderSpec() const { return CFileSpec(CStr::FromUtf8(m_Folder.string() + "/")); }
    const fs::path& FolderPath() const { return m_Folder; }
    void DropCache() const
    {
        fs::remove(m_Folder / "ZOVDIR.DB3");
        fs::remove(m_Folder / "ZOVDIR.DB3-journal");
    }

    std::unique_ptr<CFileManager> NewManager() const
    {
        auto manager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        manager->SetIncludeConditions({{FATTR_MODEL, CStr(u"HALDEN-1"), 2}});
        return manager;
    }

private:
    fs::path m_Root;
    fs::path m_Folder;
};

CSampleFolder& Folder()
{
    static CSampleFolder folder;
    return folder;
}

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

// The filtered listing from a file manager started for the call.
void BM_FirstFilteredListingOfANewManager(benchmark::State& state)
{
    CSampleFolder& folder = Folder();
    SettleFolder(folder);
    const CFAttrValueList exclude = {{FATTR_STATUS, CStr(u"2")}};
    std::size_t listed = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SFileListEntry> entries;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto manager = folder.NewManager();
        const int result = manager->GetFileLists(folder.FolderSpec(), entries, {}, exclude);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        listed = entries.size();
        manager.reset();
        state.ResumeTiming();
    }
    const double listing = total / static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(listed);
    state.counters["list_s"] = listing;
    if (g_bareSeconds > 0)
        state.counters["ratio_to_bare"] = listing / g_bareSeconds;
}
BENCHMARK(BM_FirstFilteredListingOfANewManager)->Unit(benchmark::kMillisecond);

// The same listing repeated on one file manager.
void BM_RepeatedFilteredListing(benchmark::State& state)
{
    CSampleFolder& folder = Folder();
    SettleFolder(folder);
    auto manager = folder.NewManager();
    std::vector<SFileListEntry> entries;
    const CFAttrValueList exclude = {{FATTR_STATUS, CStr(u"2")}};
    manager->GetFileLists(folder.FolderSpec(), entries, {}, exclude);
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
    if (g_bareSeconds > 0)
        state.counters["ratio_to_bare"] = listing / g_bareSeconds;
}
BENCHMARK(BM_RepeatedFilteredListing)->Unit(benchmark::kMillisecond);

} // namespace
