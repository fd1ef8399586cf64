// Native report file speed: a model of 40 pages, each with 10 tables of
// 1,000 numeric rows in two columns, written to a file and read back, as
// saving and reopening a report do. The counters report the file size; the
// two benchmarks give both times.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"

namespace {

constexpr int kPages = 40;
constexpr int kTables = 10;
constexpr int kRows = 1000;

void BuildModel(CReportModel& model)
{
    for (int p = 0; p < kPages; ++p) {
        CReportTypeData& page = model.AddPage(CStr::FromUtf8("Page " + std::to_string(p)));
        CReportDataItemBase* pAfter = nullptr;
        for (int t = 0; t < kTables; ++t) {
            CReportColumnTable table(&page, pAfter, CStr(u"Points"), 2, 75, 775, model);
            table.AddCell(0, CStr(u"Relative pressure"));
            table.AddCell(1, CStr(u"Quantity adsorbed"));
            for (int r = 0; r < kRows; ++r) {
                table.AppendDouble(0, r / static_cast<double>(kRows));
                table.AppendDouble(1, 12.5 + r * 0.01);
            }
            pAfter = &table.GetTableData();
        }
    }
}

std::filesystem::path FilePath()
{
    return std::filesystem::temp_directory_path() / ("bench_report_" + std::to_string(::getpid()) + ".rep");
}

// Writes the model to the file; its size, 0 on failure.
std::uintmax_t WriteFile(const CReportModel& model, const std::filesystem::path& path)
{
    {
        std::ofstream os(path, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!model.Write(os))
            return 0;
    }
    return std::filesystem::file_size(path);
}

void BM_WriteReportFile(benchmark::State& state)
{
    CReportModel model;
    BuildModel(model);
    const std::filesystem::path path = FilePath();
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        bytes = WriteFile(model, path);
        if (bytes == 0)
            state.SkipWithError("the report file could not be written");
    }
    std::filesystem::remove(path);
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteReportFile)->Unit(benchmark::kMillisecond);

void BM_ReadReportFile(benchmark::State& state)
{
    CReportModel source;
    BuildModel(source);
    const std::filesystem::path path = FilePath();
    const std::uintmax_t bytes = WriteFile(source, path);
    for (auto _ : state) {
        CReportModel model;
        std::ifstream is(path, std::ios::in | std::ios::binary);
        if (!model.Read(is) || model.GetPageCount() != kPages)
            state.SkipWithError("the report file did not read back");
        benchmark::DoNotOptimize(model.GetPageCount());
    }
    std::filesystem::remove(path);
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReadReportFile)->Unit(benchmark::kMillisecond);

} // namespace
