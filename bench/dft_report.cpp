// The DFT report's normal calculation pass over a sample and 25 overlays
// (each sample's isotherm at 80 relative pressures) with a synthetic
// pore-size kernel of 100 pressures x 150 classes read from the model
// library: every data set loads, prepares and fits the model. The goal is
// well under a second per pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "DFTBenchKernel.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"

namespace {

constexpr std::size_t kPressures = 100;
constexpr std::size_t kClasses = 150;

using dftbench::BenchModel;
using dftbench::Geometric;
using dftbench::KernelValue;

void BM_DFTPassWithOverlays(benchmark::State& state)
{
    const std::filesystem::path folder = dftbench::WriteModelFolder(kPressures, kClasses, "halden_dft_bench");
    CreateDFTModelList(CStr::FromUtf8(folder.string()), nullptr);
    GADList sets;
    for (int s = 0; s < 26; ++s) {
        auto* pSet = new GAD(nullptr);
        for (std::size_t k = 0; k < 80; ++k) {
            const double p = Geometric(1e-5, 0.99, k, 80);
            double q = 0.0;
            for (std::size_t j = 0; j < kClasses; ++j) {
                const double t = (static_cast<double>(j) - 40.0 - s) / 15.0;
                q += KernelValue(p, dftbench::ClassWidth(j, kClasses)) * 20.0 * std::exp(-t * t);
            }
            pSet->GetPoints().Append(CPressureData(p * 760.0, p, q, 0.0, 0));
        }
        pSet->SetBranchCount(0, 80);
        pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
        pSet->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.35);
        sets.Append(pSet);
    }
    auto type = std::make_unique<CDFTPoreSizeReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_DFT_PORE_SIZE));
    type->m_model = BenchModel();
    type->m_regularization.SetIndex(6);
    int fitted = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(type->CalculateSets(sets, 26));
        fitted = 0;
        for (std::size_t i = 0; i < type->GetSlotCount(); ++i)
            fitted += type->GetResult(i) != nullptr ? 1 : 0;
    }
    state.counters["fitted"] = fitted;
    DeleteDFTModelList(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DFTPassWithOverlays)->Unit(benchmark::kMillisecond);

} // namespace
