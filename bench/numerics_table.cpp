// Speed of building an interpolation table from a large unsorted point set
// (sorting by x and merging equal x).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "numerics/InterpolationTable.h"

namespace {

void BM_InterpolationTable_SetData(benchmark::State& state)
{
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::vector<double> x(n);
    std::vector<double> y(n);
    std::uint64_t s = 42;
    for (std::size_t i = 0; i < n; ++i) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        x[i] = static_cast<double>(s >> 11) * 0x1.0p-53;
        y[i] = 2.0 * x[i];
    }
    for (auto _ : state) {
        InterpolationTable table(static_cast<DWORD>(n), x.data(), y.data(), InterpolationTable::Linear);
        benchmark::DoNotOptimize(table.GetX().GetData());
    }
}
BENCHMARK(BM_InterpolationTable_SetData)->Arg(60000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
