// A collected-data record of about 105 MB (mass signals of 12,500 points at
// 1,050 masses) written to a file and read back through the record's own
// Write and Read. Goals: each under 0.5 s, and the memory the read claims
// at its peak ("peak_x_record", over the process's size before the read)
// under 3 times the record.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "collecteddata/GasAdsCollectedData.h"
#include "numerics/DoubleArray.h"

#include "BenchSmoke.h"

namespace {

// Times a collected-data record on its way out to a temporary file and back. Both benchmarks fill
// the record through MakeRecord and use the same RecordPath, so each removes the file after its
// loop. The read run stores the file once, untimed, then loads it into a fresh record per
// iteration, with StatusBytes and ResetPeak showing how far memory grew. At 12,500 rows the
// signals take 12,500 x 1,050 x 8 = 105,000,000 bytes.
const DWORD kRows = static_cast<DWORD>(benchsmoke::Size(12500, 50));
constexpr DWORD kColumns = 1050;

std::unique_ptr<CGasAdsCollectedData> MakeRecord()
{
    auto data = std::make_unique<CGasAdsCollectedData>(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    DoubleMatrix signals(kRows, kColumns);
    for (DWORD i = 0; i < kRows; ++i)
        for (DWORD j = 0; j < kColumns; ++j)
            signals(i, j) = 1e-9 * (i + 1) * (j + 3);
    SDoubleArray masses(kColumns);
    for (DWORD j = 0; j < kColumns; ++j)
        masses[j] = 2.0 + j;
    data->SetPoint(0, 7.6, 12.0, 1, 1);
    data->SetMassSignals(signals, masses);
    return data;
}

std::filesystem::path RecordPath()
{
    return std::filesystem::temp_directory_path() / ("halden-bench-record-" + std::to_string(getpid()) + ".bin");
}

// The process's resident size now, or at its peak since the last reset, in
// bytes (from /proc/self/status).
double StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    // The key ends in a colon and must start the line, so a longer field name cannot match. stod
    // skips the padding and stops at the unit: "VmRSS: 2048 kB" gives 2048 x 1024 = 2,097,152. A
    // field that is not found gives 0.
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) * 1024.0;
    return 0.0;
}

void ResetPeak()
{
    // Writing 5 makes Linux lower VmHWM to the current resident size. The temporary stream closes
    // at the end of the statement, so the reset is done on return.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_WriteRecord(benchmark::State& state)
{
    auto data = MakeRecord();
    const auto path = RecordPath();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        const WORD ok = data->Write(os);
        // Closed inside the timed span, so that flushing the stream's buffer counts as writing.
        os.close();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok)
            state.SkipWithError("the record was not written");
    }
    state.counters["record_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["write_s"] = total / static_cast<double>(state.iterations());
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadRecord(benchmark::State& state)
{
    const auto path = RecordPath();
    {
        // The block destroys the source record and closes the stream before file_size and the
        // first memory reading.
        auto data = MakeRecord();
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        data->Write(os);
    }
    const double size = static_cast<double>(std::filesystem::file_size(path));
    double total = 0;
    double peak = 0;
    for (auto _ : state) {
        auto back = std::make_unique<CGasAdsCollectedData>(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
        // Taken once the empty record exists and before the peak is reset, so only growth during
        // the read counts.
        const double before = StatusBytes("VmRSS");
        ResetPeak();
        const auto start = std::chrono::steady_clock::now();
        std::ifstream is(path, std::ios::binary);
        const WORD ok = back->Read(is);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The largest growth of the iterations is kept: 50 MB before and a 260 MB peak give 210
        // MB, or 2.0 times a 105 MB file.
        peak = std::max(peak, StatusBytes("VmHWM") - before);
        if (!ok || back->GetMassSignals().GetRows() != kRows)
            state.SkipWithError("the record was not read back");
    }
    state.counters["record_MB"] = size / 1e6;
    state.counters["read_s"] = total / static_cast<double>(state.iterations());
    state.counters["peak_x_record"] = peak / size;
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
