// ComputeAmountAdsorbed over the 1000 points of an isotherm, by the
// non-ideality factor, by a fluid-property model of 250 pressures and 150
// temperatures (the largest the analyzer takes), and by quasi-equilibrium
// points of an empty tube.
#include <benchmark/benchmark.h>

#include "collecteddata/GasCollFreespace.h"
#include "gas/FluidPropertyModel.h"

namespace {

// Times one amount calculation along three paths. Each benchmark sets up a CGasCollFreespace and a
// CFluidPropertyModel, then hands both to Run, which makes the same kPoints calls for each of
// them. Differences between the timings therefore come from the mode flags, the model and the
// table, not from the points.
constexpr int kPoints = 1000;

CFluidPropertyModel LargeModel()
{
    CFluidPropertyModel model;
    const std::uint32_t nP = 250;
    const std::uint32_t nT = 150;
    model.m_Pressures.ResizeKeep(nP);
    model.m_Temperatures.ResizeKeep(nT);
    model.m_Values.Resize(nP, nT);
    for (std::uint32_t i = 0; i < nP; ++i)
        model.m_Pressures[i] = 4.0 * i;
    for (std::uint32_t j = 0; j < nT; ++j)
        model.m_Temperatures[j] = 50.0 + 2.5 * j;
    // Values fall with pressure and rise towards 1 with temperature: at 400 and 50 the entry is 1
    // - 0.04 * 1.54 = 0.9384.
    for (std::uint32_t i = 0; i < nP; ++i)
        for (std::uint32_t j = 0; j < nT; ++j)
            model.m_Values.GetRow(i)[j] = 1.0 - 1e-4 * model.m_Pressures[i] / (model.m_Temperatures[j] / 77.0);
    model.ZeroPerTemperatureTables();
    return model;
}

void Run(benchmark::State& state, CGasCollFreespace& fs, const CFluidPropertyModel& model)
{
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            // Runs from 0.5 to 749.75, inside LargeModel's pressure axis of 0 to 996; 77.35 and
            // 295 also lie within its 50 to 422.5 temperatures.
            const double P = 0.5 + 0.75 * i;
            sum += fs.ComputeAmountAdsorbed(20.0 + 0.01 * i, P, static_cast<WORD>(i), 6.2e-5, 295.0, 77.35, 0.5,
                                            2.0, 0.003, 0.5, false, model, 34.7);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts points rather than passes, so the reported rate is points per second.
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_NonIdealityFactor(benchmark::State& state)
{
    CGasCollFreespace fs;
    fs.m_bUseNonIdealityFactor = 1;
    const CFluidPropertyModel empty;
    Run(state, fs, empty);
}
BENCHMARK(BM_NonIdealityFactor);

void BM_FluidPropertyModel(benchmark::State& state)
{
    CGasCollFreespace fs;
    fs.m_bUseNonIdealityFactor = 0;
    const CFluidPropertyModel model = LargeModel();
    Run(state, fs, model);
}
BENCHMARK(BM_FluidPropertyModel);

void BM_QuasiEquilibrium(benchmark::State& state)
{
    CGasCollFreespace fs;
    CSampleTubeData tube;
    fs.LinkSampleTube(&tube);
    fs.m_eMode = FREESPACE_QUASI_EQUILIBRIUM;
    fs.m_QuasiTable.SetSize(kPoints);
    // One entry for every index Run passes, its second value 0.5 above Run's pressure: 8.5 against
    // 8.0 at i = 10.
    for (int i = 0; i < kPoints; ++i)
        fs.m_QuasiTable.GetAt(static_cast<WORD>(i)) = CQuasiCorvalePoint(1.0 + i, 1.0 + 0.75 * i, static_cast<WORD>(i));
    const CFluidPropertyModel empty;
    Run(state, fs, empty);
}
BENCHMARK(BM_QuasiEquilibrium);

} // namespace
