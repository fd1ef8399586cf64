// BJH (corrections 0, 1, 2) and Dollimore-Heal over one adsorption branch
// of 1,000, 10,000 and 30,000 points, and the calculation pass over a sample
// and 25 overlays of 200 points each (goal: under 50 ms). Each size reports
// its time per point ("s_per_point"): the goal is the same figure, within
// 2x, at every size, and 30,000 points under 5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/BJHReportType.h"

namespace {

// A smooth mesoporous isotherm: a BET-like film, bounded smoothly, with a
// condensation step near p/p0 0.4 and a final rise (cm³ STP/g). It rises
// throughout, so every point of the branch is kept.
double Quantity(double x)
{
    const double film = 120.0 * 20.0 * x / ((1.0 - x) * (1.0 + 19.0 * x));
    const double step = 250.0 / (1.0 + std::exp(-(x - 0.4) / 0.01));
    return 400.0 * film / (400.0 + film) + step;
}

std::vector<CZVPoint> Branch(int n)
{
    std::vector<CZVPoint> points;
    for (int i = 0; i < n; ++i) {
        const double x = 0.1 + 0.89 * i / (n - 1);
        points.emplace_back(x, Quantity(x));
    }
    return points;
}

template <class T>
std::unique_ptr<T> NewType(WORD code)
{
    return std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(code));
}

void Calculate(benchmark::State& state, CBJHBaseReportType& type, int n)
{
    std::vector<CZVPoint> points = Branch(n);
    type.PreparePoints(points);
    SBJHInput input;
    input.dDensity = 0.0015468;
    input.strAdsorptive = CStr(u"N2");
    input.points = points;
    for (auto _ : state) {
        SBJHResult result(static_cast<WORD>(points.size()));
        benchmark::DoNotOptimize(type.CalcPoreDistribution(input, result));
        type.GetErrorList().Clear();
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["s_per_point"] = benchmark::Counter(static_cast<double>(points.size()),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void BM_BJHCorrection(benchmark::State& state)
{
    auto type = NewType<CBJHAdReportType>(RC_BJH_ADS);
    type->SetCorrection(static_cast<WORD>(state.range(0)));
    Calculate(state, *type, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_BJHCorrection)
    ->ArgNames({"correction", "points"})
    ->ArgsProduct({{0, 1, 2}, {1000, 10000, 30000}})
    ->Unit(benchmark::kMillisecond);

void BM_DollimoreHeal(benchmark::State& state)
{
    auto type = NewType<CDHAdReportType>(RC_DH_ADS);
    Calculate(state, *type, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DollimoreHeal)->ArgName("points")->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_PassWithOverlays(benchmark::State& state)
{
    GADList sets;
    const std::vector<CZVPoint> branch = Branch(200);
    for (int s = 0; s < 26; ++s) {
        auto* pSet = new GAD(nullptr);
        for (const CZVPoint& p : branch)
            pSet->GetPoints().Append(CPressureData(p.x * 760.0, p.x, p.y * (1.0 + 0.01 * s), 0.0, 0));
        pSet->SetBranchCount(0, static_cast<WORD>(branch.size()));
        pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
        pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
        sets.Append(pSet);
    }
    auto type = NewType<CBJHAdReportType>(RC_BJH_ADS);
    type->GetPlot(0).m_nOverlay = BJH_PLOT_OVERLAYS;
    for (auto _ : state)
        benchmark::DoNotOptimize(type->Calculate(sets));
}
BENCHMARK(BM_PassWithOverlays)->Unit(benchmark::kMillisecond);

} // namespace
