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

#include "core/BinaryIO.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"

namespace {

constexpr std::size_t kPressures = 100;
constexpr std::size_t kClasses = 150;

double Geometric(double first, double last, std::size_t k, std::size_t n)
{
    return first * std::pow(last / first, static_cast<double>(k) / static_cast<double>(n - 1));
}

// Class j of width W_j fills around p = exp(-40 / W_j); the kernel is the
// quantity in the class per m² of its walls.
double KernelValue(double p, double w)
{
    const double full = w * 1e-4 / 2.0 * 647.0;
    const double filled = 1.0 / (1.0 + std::pow(std::exp(-40.0 / w) / p, 6.0));
    const double mono = 0.231 * (p / 1e-4) / (1.0 + p / 1e-4);
    return std::min(full, mono) * (1.0 - filled) + full * filled;
}

CDFTModelID BenchModel()
{
    return CDFTModelID(0, 0, 0, 77.35, u"N2", u"bench", u"Pore Size", u"bench kernel");
}

std::filesystem::path WriteModelFolder()
{
    const auto folder = std::filesystem::temp_directory_path() / ("halden_dft_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "models");
    std::ostringstream os;
    CDFTModelID id = BenchModel();
    id.Write(os);
    NBinaryIO::WriteDouble(os, 0.5 * 647.0 / 22414.0);
    NBinaryIO::WriteU32(os, kPressures);
    for (std::size_t i = 0; i < kPressures; ++i)
        NBinaryIO::WriteDouble(os, Geometric(1e-6, 0.995, i, kPressures));
    NBinaryIO::WriteU32(os, kClasses);
    for (std::size_t j = 0; j < kClasses; ++j)
        NBinaryIO::WriteDouble(os, Geometric(3.5, 1000.0, j, kClasses));
    NBinaryIO::WriteU32(os, kPressures);
    NBinaryIO::WriteU32(os, kClasses);
    for (std::size_t i = 0; i < kPressures; ++i)
        for (std::size_t j = 0; j < kClasses; ++j)
            NBinaryIO::WriteDouble(os, KernelValue(Geometric(1e-6, 0.995, i, kPressures),
                                                   Geometric(3.5, 1000.0, j, kClasses)));
    std::ofstream(folder / "models" / "bench.df3", std::ios::binary) << os.str();
    return folder;
}

void BM_DFTPassWithOverlays(benchmark::State& state)
{
    const std::filesystem::path folder = WriteModelFolder();
    CreateDFTModelList(CStr::FromUtf8(folder.string()), nullptr);
    GADList sets;
    for (int s = 0; s < 26; ++s) {
        auto* pSet = new GAD(nullptr);
        for (std::size_t k = 0; k < 80; ++k) {
            const double p = Geometric(1e-5, 0.99, k, 80);
            double q = 0.0;
            for (std::size_t j = 0; j < kClasses; ++j) {
                const double t = (static_cast<double>(j) - 40.0 - s) / 15.0;
                q += KernelValue(p, Geometric(3.5, 1000.0, j, kClasses)) * 20.0 * std::exp(-t * t);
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
