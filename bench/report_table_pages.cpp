// A report table of 65,000 rows measured and broken into printed pages on
// a 600-dpi context: a three-column table of fixed-format numbers (one
// height per row, each cell measured) and the same with an automatic
// format (one shared row height).
//
// Target: under 200 ms per pass.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/ImageDC.h"
#include "reports/model/ReportTableData.h"
#include "reportui/ReportTableWin.h"

namespace {

constexpr int kRows = 65000;

void PaginateTable(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::EnsureWindowSystem();
    const bool bAutomatic = state.range(0) != 0;
    std::vector<std::unique_ptr<CDataSetColumn>> columns;
    CReportTableData table;
    table.SetRect({25, 100, 774, 1099}, false);
    table.SetTitleText(CStr(u"Isotherm Tabular Report"));
    for (int c = 0; c < 3; ++c) {
        std::vector<double> values(kRows);
        for (int r = 0; r < kRows; ++r)
            values[static_cast<std::size_t>(r)] = 0.001 * r * (c + 1) + 0.5;
        columns.push_back(std::make_unique<CDataSetColumn>(c + 1));
        columns.back()->SetDoubles(values.data(), values.size());
        STableColumnInfo& info =
            table.InsertColumnInfo(static_cast<std::uint32_t>(c), CStr(u"Quantity Adsorbed"), columns.back().get());
        info.SetJustifyRight();
        if (bAutomatic)
            info.SetAutoFormat(4, 1e4, 1e-3, 3);
        else
            info.SetDecimals(4);
    }
    CImageDC printer;
    printer.Create(5100, 6600, 600, false);
    const CRect page(0, 0, 5100, 6600);
    CRect area = page;
    area.top = 900;
    CReportTableWin window;
    window.Link(&table);
    std::int32_t nLast = 0;
    for (auto _ : state) {
        nLast = window.Paginate(&printer, page, area);
        benchmark::DoNotOptimize(nLast);
    }
    state.counters["pages"] = nLast + 1;
}

} // namespace

BENCHMARK(PaginateTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
