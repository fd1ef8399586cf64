// Horvath-Kawazoe: one pass over a 200-point microporous isotherm with the
// cylinder model and the Cheng-Yang correction, plus the three model
// results (goal: under 10 ms), and one point driven to the 100,000-step cap
// (goal: under 200 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "reports/mesopore/HKCalc.h"
#include "reports/params/HKPhysicalParams.h"

namespace {

// A Langmuir-Freundlich micropore filling from 1e-7 to 0.18 (cm³ STP/g),
// with its Langmuir region over 0.02 to 0.2 for the correction.
double Quantity(double x) { return 250.0 * std::pow(2e4 * x, 0.5) / (1.0 + std::pow(2e4 * x, 0.5)); }

std::vector<CZVPoint> Isotherm(int n, double lo, double hi)
{
    std::vector<CZVPoint> points;
    for (int i = 0; i < n; ++i) {
        const double x = lo * std::pow(hi / lo, static_cast<double>(i) / (n - 1));
        points.emplace_back(x, Quantity(x));
    }
    return points;
}

void PassWithModels(benchmark::State& state)
{
    CHKPhysicalParams params;
    SHKSettings settings;
    settings.pParams = &params;
    settings.bChengYang = 1;
    const std::vector<CZVPoint> points = Isotherm(200, 1e-7, 0.18);
    const std::vector<CZVPoint> fit = Isotherm(20, 0.02, 0.2);
    for (auto _ : state) {
        HKCalcData calc;
        calc.Init(points, points, 77.35, 0.0015468, CStr(u"N2"), settings, fit);
        HKResultData result(static_cast<WORD>(calc.m_points.size()), &calc);
        NHKCalc::Calculate(calc, result, HK_MODEL_CYLINDER);
        for (WORD model : {HK_MODEL_SLIT, HK_MODEL_CYLINDER, HK_MODEL_SPHERE}) {
            HKResultData extra(static_cast<WORD>(calc.m_points.size()), &calc);
            NHKCalc::Calculate(calc, extra, model);
            benchmark::DoNotOptimize(extra.m_dMedianWidth);
        }
        benchmark::DoNotOptimize(result.m_dMedianWidth);
    }
}
BENCHMARK(PassWithModels)->Unit(benchmark::kMillisecond);

void StepCap(benchmark::State& state)
{
    CHKPhysicalParams params;
    SHKSettings settings;
    settings.pParams = &params;
    settings.nSource = HK_IP_ENTERED;
    settings.dEntered = 9.99e-40;
    const std::vector<CZVPoint> points{{0.99999, 1.0}, {0.999999, 2.0}};
    for (auto _ : state) {
        HKCalcData calc;
        calc.Init(points, points, 77.35, 0.0015468, CStr(u"N2"), settings, points);
        HKResultData result(2, &calc);
        NHKCalc::Calculate(calc, result, HK_MODEL_SLIT);
        benchmark::DoNotOptimize(result.m_nOk);
    }
}
BENCHMARK(StepCap)->Unit(benchmark::kMillisecond);

} // namespace
