// Container file speed: 1,000 records of 1 KiB written into a new file, and
// the file reopened with every record read back. The counters report the
// time per record.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

#include "ContainerBench.h"

namespace {

// Measures the time per record of storing small blocks under consecutive codes and fetching them
// back. WriteRecords builds the file anew for all three benchmarks; two time it, with separate
// commits or one save, and the third calls it once as setup, then times opening and reading. A
// failed write or read aborts the process.
constexpr int kRecords = 1000;
constexpr std::size_t kRecordBytes = 1024;
constexpr WORD kFirstCode = 200;

const std::filesystem::path& BenchFolder()
{
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid and the benchmarks share one folder.
    static const SBenchFolder folder;
    return folder.path;
}

std::unique_ptr<CSubsetFile> OpenFile(Hub& hub, const std::filesystem::path& path, LONG access)
{
    SEventSourceKey key;
    key.name = CStr::FromUtf8(path.string());
    return std::make_unique<CSubsetFile>(&hub, CFileSpec(key.name), key, access);
}

// Each record a commit of its own, or (`oneSave`) all of them one save.
void WriteRecords(Hub& hub, const std::filesystem::path& path, bool oneSave = false)
{
    std::error_code ec;
    // The error_code form does not throw, and the result is ignored because on a first run there
    // is nothing to remove.
    std::filesystem::remove(path, ec);
    auto file = OpenFile(hub, path, NSubsetFile::ACCESS_READ_WRITE);
    // Declared after `file`, so it is destroyed first and the group ends while the file object
    // still exists.
    CSubsetFile::CCommitGroup save(oneSave ? file.get() : nullptr);
    const std::vector<unsigned char> bytes(kRecordBytes, 0xA5);
    for (int i = 0; i < kRecords; ++i) {
        CBlockPart part(&hub, WORD(kFirstCode + i), bytes);
        if (!file->WriteSubset(part))
            std::abort();
    }
}

void BM_WriteRecords(benchmark::State& state)
{
    Hub hub;
    const auto path = BenchFolder() / "write.smp";
    for (auto _ : state)
        WriteRecords(hub, path);
    // The rate is records x iterations / time, then inverted to seconds per record: 10 iterations
    // in 0.5 s give 20,000 per second, shown as 50 us. Removing, opening and closing the file are
    // included.
    state.counters["per_record"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);

void BM_SaveRecordsInOneCommit(benchmark::State& state)
{
    Hub hub;
    const auto path = BenchFolder() / "save.smp";
    for (auto _ : state)
        WriteRecords(hub, path, true);
    state.counters["per_record"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_SaveRecordsInOneCommit)->Unit(benchmark::kMillisecond);

void BM_ReopenAndReadRecords(benchmark::State& state)
{
    Hub hub;
    const auto path = BenchFolder() / "read.smp";
    WriteRecords(hub, path);
    for (auto _ : state) {
        // Opened inside the loop, so each iteration's time includes opening and closing the file.
        auto file = OpenFile(hub, path, NSubsetFile::ACCESS_READ);
        for (int i = 0; i < kRecords; ++i) {
            CBlockPart part(&hub, WORD(kFirstCode + i));
            if (!file->ReadSubset(part))
                std::abort();
            benchmark::DoNotOptimize(part);
        }
    }
    state.counters["per_record"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReopenAndReadRecords)->Unit(benchmark::kMillisecond);

} // namespace
