// Worksheet writer speed: 500,000 number cells (2,000 rows of 250 columns)
// written through the sheet writer and the workbook saved as a file. The
// goal is under one second for the whole export.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "reports/model/XlsSheetWriter.h"

namespace {

constexpr int kRows = 2000;
constexpr int kColumns = 250;

void BM_WriteAndSave500kNumbers(benchmark::State& state)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("halden-bench-" + std::to_string(::getpid()) + ".xls");
    for (auto _ : state) {
        CXlsSheetWriter writer(CStr::FromUtf8(file.string()));
        writer.SetOrigin(1, 0);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c)
                writer.WriteNumber(static_cast<WORD>(r), static_cast<WORD>(c), r * 0.001 + c * 1.5e-6);
        }
        if (writer.Save() != 0)
            state.SkipWithError("the workbook could not be saved");
    }
    state.counters["cells"] = kRows * kColumns;
    state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
BENCHMARK(BM_WriteAndSave500kNumbers)->Unit(benchmark::kMillisecond);

} // namespace
