// The interactive DFT editor's idle-time sweep: the sample's result at the
// selected smoothing entry at once, then the other 14 entries and three
// overlays one per idle step, on a synthetic kernel of 400 pressures x 200
// classes. The whole sweep should take well under 2 s of step time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "DFTBenchKernel.h"
#include "core/ParallelQueue.h"
#include "reports/dft/DFTCalculationInterupt.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/dft/ModelIDChangeNotify.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"

namespace {

constexpr std::size_t kPressures = 400;
constexpr std::size_t kClasses = 200;
constexpr int kDataSets = 4;   // the sample and three overlays

class CountingSink : public CModelIDChangeNotify {
public:
    void Redraw() override { ++m_nRedraws; }
    int m_nRedraws = 0;
};

void BM_DFTInteractiveSweep(benchmark::State& state)
{
    const std::filesystem::path folder = dftbench::WriteModelFolder(kPressures, kClasses, "halden_dft_sweep");
    CreateDFTModelList(CStr::FromUtf8(folder.string()), nullptr);
    GADList sets;
    for (int s = 0; s < kDataSets; ++s) {
        auto* pSet = new GAD(nullptr);
        for (std::size_t k = 0; k < 80; ++k) {
            const double p = dftbench::Geometric(1e-5, 0.99, k, 80);
            double q = 0.0;
            for (std::size_t j = 0; j < kClasses; ++j) {
                const double t = (static_cast<double>(j) - 50.0 - 5.0 * s) / 20.0;
                q += dftbench::KernelValue(p, dftbench::ClassWidth(j, kClasses)) * 20.0 * std::exp(-t * t);
            }
            pSet->GetPoints().Append(CPressureData(p * 760.0, p, q, 0.0, 0));
        }
        pSet->SetBranchCount(0, 80);
        pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
        pSet->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.35);
        sets.Append(pSet);
    }
    auto type = std::make_unique<CDFTPoreSizeReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_DFT_PORE_SIZE));
    type->m_model = dftbench::BenchModel();
    type->m_regularization.SetIndex(6);
    type->SetInteractive(true);
    type->SetInteractiveOverlays(1);
    CParallelQueue queue(PARALLEL_PRIORITY_4);
    CountingSink sink;
    int computed = 0;
    for (auto _ : state) {
        CDFTInteractiveCalc calc(*type, sets, queue, sink);
        calc.ModelChanged();
        while (!queue.IsEmpty())
            queue.Idle();
        computed = type->CountComputed();
    }
    state.counters["slots"] = computed;
    state.counters["redraws"] = sink.m_nRedraws;
    DeleteDFTModelList(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DFTInteractiveSweep)->Unit(benchmark::kMillisecond);

} // namespace
