// Recalculate(-1) of collected data with 1,000 points and the signals of a
// five-gas mixture at ten masses: relative pressures, quantities adsorbed
// and a non-negative least-squares composition for every point. The
// analysis run calls it after each point it stores; the time per call is
// the benchmark's time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "collecteddata/CollectedDataSettings.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/MassSpecList.h"
#include "gas/MassSpecTable.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"

namespace {

constexpr WORD kPoints = 1000;
// Each point gives ten signals for five unknown amounts, so the fit has more equations than
// unknowns; keep kMasses at or above kGases.
constexpr DWORD kMasses = 10;
constexpr int kGases = 5;

class Owner : public CCoordSubset {
public:
    Owner() : CCoordSubset(static_cast<CFileManager*>(nullptr))
    {
        const CStr model(u"BenchCollected");
        RegisterModelCapabilities(model, CIdFlagMap{{1032, 1}});
        SetCapabilitiesFromText(model);
    }
    WORD GetCode() const override { return 300; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
};

void BM_RecalculateAllPoints(benchmark::State& state)
{
    NCollectedDataSettings::ResetForTests(CFileSpec(CStr(u"/nonexistent/halden-bench.ini")));
    Owner owner;
    CGasAdsAdsorptiveData adsorptive(&owner, 320, CStr(u"N2"));
    adsorptive.SetNonIdealityFactor(6.2e-5);
    CMassSpecTable gasTable(nullptr, CFileSpec(CStr(u"/nonexistent/MS-GAS.DAT")));
    CMassSpecList gases;
    for (int g = 0; g < kGases; ++g) {
        SMassSpecGas gas;
        gas.m_strName = CStr::FromUtf8("Gas" + std::to_string(g));
        DWORD peak = 0;
        for (DWORD m = 0; m < kMasses; ++m) {
            // Spreads the peaks over 1 to just under 101, never zero, with a different pattern per
            // gas: gas 0 at m = 0 gives fmod(111, 100) + 1 = 12, gas 1 gives 23.
            const double abundance = std::fmod(37.0 * (g + 1) * (m + 3), 100.0) + 1.0;
            gas.SetPeak(peak++, 2.0 + m, abundance);
        }
        gases.Append(gas);
        gasTable.Store(gas);
    }
    adsorptive.GetGasList() = gases;

    // Declared after the owner, adsorptive and gas table whose addresses it is given, so it is
    // destroyed before them.
    CGasAdsCollectedData data(&owner);
    data.SetAdsorptive(&adsorptive, nullptr);
    data.SetGasTable(&gasTable);
    CGasCollPoAndT& po = data.GetPoAndT();
    po.m_nPoOption = 0;
    po.m_Po = DPoPress(760.0);
    po.m_eTempMode = 0;
    po.m_BathTemp = DBathTemp(77.35);
    data.GetFreespace().SetConditions(2, 45.0, 16.0, 6.2e-5, DPortVolume(0.0));
    // Pressures run from 0.5 to 749.75, below the Po of 760 set above; more than 1,013 points
    // would pass it.
    for (WORD i = 0; i < kPoints; ++i)
        data.SetPoint(i, 0.5 + 0.75 * i, 20.0 + 0.01 * i, i, 1);
    DoubleMatrix signals(kPoints, kMasses);
    SDoubleArray masses(kMasses);
    // The same masses, 2 to 11, as the gases' peaks, which GetPeakFraction is asked for below.
    for (DWORD m = 0; m < kMasses; ++m)
        masses[m] = 2.0 + m;
    for (DWORD i = 0; i < kPoints; ++i) {
        for (DWORD m = 0; m < kMasses; ++m) {
            double b = 0.0;
            // The amount of gas g drifts with the point: gas 0 goes from 10 to 19.99, so
            // compositions differ along the run.
            for (int g = 0; g < kGases; ++g)
                b += gases.GetAt(g).GetPeakFraction(masses[m]) * (10.0 + g + 0.01 * i);
            // A ripple of at most 0.1 % keeps the signals from being an exact mixture of the
            // gases.
            signals(i, m) = b * (1.0 + 0.001 * std::sin(double(i * kMasses + m)));
        }
    }
    data.SetMassSignals(signals, masses);
    // One untimed call first, so that rejected input ends the benchmark with an error instead of
    // timing a failing call.
    if (!data.CheckMassSpecData().IsEmpty() || !data.Recalculate(-1, true)) {
        state.SkipWithError("the collected data could not be calculated");
        return;
    }
    for (auto _ : state) {
        const bool ok = data.Recalculate(-1, true);
        benchmark::DoNotOptimize(ok);
    }
    // Counts points, so the reported rate is points per second, while the time stays per call.
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_RecalculateAllPoints)->Unit(benchmark::kMillisecond);

} // namespace
