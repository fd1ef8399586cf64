// The report types' calculation passes (CalculateSets over the sample alone)
// on one synthetic N2 77 K isotherm of 60 to 30,000 points: BET, Langmuir,
// t-plot, Horvath-Kawazoe and Dubinin with Radushkevich alone and with
// Astakhov's exponent search. Each benchmark reports the data set's result
// values (r0, r1, ...) as counters, so that report_reductions_numpy.py can
// run numpy's same calculation on the same points beside it, compare the
// results and print the ratio of the times and how each grows with the
// points.
//
// The isotherm: relative pressures spaced evenly in log from 1e-6 to 0.95, a
// micropore filling plus a multilayer of BET form (cm³ STP/g, 1 g).
// When HALDEN_REDUCTION_DATA names a folder, the Horvath-Kawazoe constants
// of the pass are written there (hk_constants.txt, one number a line), for
// the numpy side's width search.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/TPlotReportType.h"

#include "BenchSmoke.h"

namespace {

constexpr double kPo = 760.0;
constexpr double kLowest = 1e-6;
constexpr double kHighest = 0.95;

double RelativePressure(int i, int n) { return kLowest * std::pow(kHighest / kLowest, static_cast<double>(i) / (n - 1)); }

double Quantity(double x)
{
    const double s = std::sqrt(2e4 * x);
    return 150.0 * s / (1.0 + s) + 30.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x));
}

// The sample's data set: n adsorption points, mass 1 g, σ 0.162 nm², the
// density conversion and the analysis temperature of N2 at 77 K.
void FillDataSet(GAD& dataSet, int n)
{
    for (int i = 0; i < n; ++i) {
        const double x = RelativePressure(i, n);
        dataSet.GetPoints().Append(CPressureData(x * kPo, x, Quantity(x), 0.0, 0));
    }
    dataSet.SetBranchCount(0, static_cast<WORD>(n));
    dataSet.SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    dataSet.SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
    dataSet.SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    dataSet.SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.35);
    dataSet.SetAdsorptive(CStr(u"N2"));
}

int Points(const benchmark::State& state) { return benchsmoke::Size(static_cast<int>(state.range(0)), 1000); }

// Runs the pass of `type` over the data set of the benchmark's size and
// reports its result values.
void Run(benchmark::State& state, CReportType& type)
{
    const int n = Points(state);
    GADList dataSets;
    auto* pSet = new GAD(nullptr);
    dataSets.Append(pSet);
    FillDataSet(*pSet, n);
    for (auto _ : state) {
        const WORD ok = type.CalculateSets(dataSets, 1);
        benchmark::DoNotOptimize(ok);
    }
    if (type.CalculateSets(dataSets, 1) == 0) {
        state.SkipWithError("the calculation failed");
        return;
    }
    std::vector<double> values;
    type.GetResults(values, 0);
    for (std::size_t i = 0; i < values.size(); ++i)
        state.counters["r" + std::to_string(i)] = values[i];
    state.counters["points"] = n;
}

template <class T>
std::unique_ptr<T> NewType(WORD code)
{
    return std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(code));
}

void BM_BET(benchmark::State& state)
{
    auto type = NewType<CBETReportType>(RC_BET);
    Run(state, *type);
}

void BM_Langmuir(benchmark::State& state)
{
    auto type = NewType<CLangmuir>(RC_LANGMUIR);
    Run(state, *type);
}

// Harkins-Jura thicknesses, fitted from 3.5 to 5 Å, the total area entered.
void BM_TPlot(benchmark::State& state)
{
    auto type = NewType<TPlot>(RC_TPLOT);
    type->AreaSource() = TPLOT_AREA_ENTERED;
    Run(state, *type);
}

// The slit model without the Cheng-Yang correction.
void BM_HK(benchmark::State& state)
{
    auto type = NewType<CHorvathKawazoe>(RC_HK);
    Run(state, *type);
    const char* folder = std::getenv("HALDEN_REDUCTION_DATA");
    const HKCalcData* pCalc = type->GetCalc(0);
    if (folder != nullptr && *folder != 0 && pCalc != nullptr) {
        std::ofstream out(std::string(folder) + "/hk_constants.txt", std::ios::trunc);
        out.precision(17);
        for (double c : pCalc->GetConstants())
            out << c << '\n';
    }
}

// The fit ranges of both methods are the defaults, 1e-4 to 0.05.
void BM_DubininRadushkevich(benchmark::State& state)
{
    auto type = NewType<CDubinin>(RC_DUBININ);
    type->m_wRadushkevich = 1;
    type->m_wAstakhov = 0;
    Run(state, *type);
}

void BM_DubininBoth(benchmark::State& state)
{
    auto type = NewType<CDubinin>(RC_DUBININ);
    type->m_wRadushkevich = 1;
    type->m_wAstakhov = 1;
    Run(state, *type);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {60, 1000, 3000, 10000, 30000})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_BET)->Apply(Sizes);
BENCHMARK(BM_Langmuir)->Apply(Sizes);
BENCHMARK(BM_TPlot)->Apply(Sizes);
BENCHMARK(BM_HK)->Apply(Sizes);
BENCHMARK(BM_DubininRadushkevich)->Apply(Sizes);
BENCHMARK(BM_DubininBoth)->Apply(Sizes);

} // namespace
