// The event-log file of a unit: one append (the purge already done today),
// a query over a file of 10,000 entries, and the purge of 20,000 entries
// down to the newest 10,000.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/SettingsFile.h"
#include "logs/InstConfigBase.h"
#include "logs/InstLogFile.h"
#include "platform/PrivateProfile.h"

namespace {

// Times appending to, querying and purging a unit's event log on a real file. Each benchmark makes
// its own SUnit, which sets up a temporary home folder, the settings entry and the linked log
// objects, and deletes the folder at the end. The query and the purge first fill the log through
// WriteOldEntries, which bypasses the store's Write.
constexpr __time64_t kOld = 946684800;

struct SUnit {
    SUnit()
    {
        // The process ID keeps benchmark processes running at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("halden-bench-instlog-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Hardware");
        ::setenv("HALDEN_HOME", folder.c_str(), 1);
        platform::WriteProfileString(MakePublicSettingsFileSpec().GetPath().ToU16String(), u"Unit 1", u"Serial", u"B1");
        owner = std::make_shared<CInstConfigBase>(1, CStr(), CStr(u"Unit %d"));
        config = std::make_shared<CInstLogConfig>(owner);
        store = std::make_shared<CInstLogFile>(config);
        // The store is built from the config, so the config can only be given its store
        // afterwards.
        config->SetData(store);
    }
    ~SUnit()
    {
        // With an error code remove_all reports a failure instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Entries are one second apart from kOld and cycle through codes 0 to 4: entry 7 gets code 2
    // and time kOld + 7.
    void WriteOldEntries(int nCount) const
    {
        std::string bytes;
        for (int i = 0; i < nCount; ++i)
            bytes += NInstLogFile::EncodeRecord(CStr::FromUtf8("Analysis of sample " + std::to_string(i) + " finished"),
                                                static_cast<std::uint16_t>(i % 5), CDateTime(kOld + i));
        // Opening truncates, so a repeated call replaces the log; the temporary stream closes at
        // the end of the statement, before the store is used.
        std::ofstream(store->GetFileSpec().GetPath().ToUtf8(), std::ios::binary) << bytes;
    }

    std::filesystem::path folder;
    std::shared_ptr<CInstConfigBase> owner;
    std::shared_ptr<CInstLogConfig> config;
    std::shared_ptr<CInstLogFile> store;
};

void BM_Append(benchmark::State& state)
{
    SUnit unit;
    CDateTime now;
    now.SetNow();
    // Stamps today as the day of the last purge, so that the loop times the append alone.
    unit.owner->WriteString(CStr(u"LogFileUpdate"), CInstLogFile::TodayText(now));
    const NInstLog::SEventEntry entry(unit.config->GetDesc(2, -1), CStr(u"Unit started"), now);
    for (auto _ : state)
        unit.store->Write(entry);
}
BENCHMARK(BM_Append);

void BM_Query10000(benchmark::State& state)
{
    SUnit unit;
    unit.WriteOldEntries(10000);
    NInstLog::SEventFilter filter = NInstLog::GetDefaultFilter();
    // Includes 0 to 4, all the codes WriteOldEntries produces.
    filter.m_Selection = {0, 1, 2, 3, 4, 7};
    for (auto _ : state) {
        auto iterator = unit.store->CreateIterator(0, filter);
        benchmark::DoNotOptimize(iterator->AtEnd());
    }
}
BENCHMARK(BM_Query10000)->Unit(benchmark::kMillisecond);

void BM_Purge20000(benchmark::State& state)
{
    SUnit unit;
    for (auto _ : state) {
        // A purge shortens the file, so every pass needs all 20,000 entries again; writing them is
        // kept out of the time.
        state.PauseTiming();
        unit.WriteOldEntries(20000);
        // Clears the day stamp that BM_Append sets, before each timed purge.
        unit.owner->WriteString(CStr(u"LogFileUpdate"), CStr());
        state.ResumeTiming();
        unit.store->Purge();
    }
}
BENCHMARK(BM_Purge20000)->Unit(benchmark::kMillisecond);

} // namespace
