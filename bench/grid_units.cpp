// A units change over a table of 1,000 rows and four numeric columns: every
// cell is re-formatted in the new pressure unit and every heading rewritten,
// with the grid's drawing off meanwhile and the window shown.
//
// Target: well under 200 ms per change.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/BaseUnits.h"
#include "core/FormattedNumeric.h"
#include "core/UnitTables.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "ui/ZVGridField.h"

namespace {

constexpr int kRows = 1000;
constexpr int kColumns = 4;

void GridUnitsChange(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::EnsureWindowSystem();
    CBaseUnits::Instance().ResetToDefaults();
    CWnd top;
    top.CreateEx(0, nullptr, u"Grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    CZVGridField grid(0, nullptr);
    grid.Create(CRect(0, 0, 780, 580), &top, 1400);
    grid.SetColumnCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    for (int c = 0; c < kColumns; ++c)
        AddDoubleColumn(c, CStr(u"Pressure (%Unit)"), CStr(u"%min to %max %Unit"), DPoPress::Formatter(), &grid);
    grid.SetRedraw(FALSE);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            SetDoubleCell(r, c, &grid, 0.5 + r * 7.25 + c, false);
    grid.SetRedraw(TRUE);
    platform::PumpMessages();

    const short units[] = {UNIT_KPA, UNIT_MMHG};
    int n = 0;
    for (auto _ : state) {
        CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), units[n++ % 2]);
        benchmark::DoNotOptimize(grid.GetItemText(kRows, kColumns));
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
    CBaseUnits::Instance().ResetToDefaults();
    grid.DestroyWindow();
    top.DestroyWindow();
    platform::PumpMessages();
}
BENCHMARK(GridUnitsChange)->Unit(benchmark::kMillisecond);

} // namespace
