#pragma once
// The synthetic pore-size kernel of the DFT benchmarks, written into a model
// library folder of its own: class j of width W_j fills around
// p = exp(-40 / W_j) over a monolayer of Langmuir form.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/BinaryIO.h"
#include "reports/dft/DFTModel.h"
#include "reports/dft/DFTModelID.h"

namespace dftbench {

inline double Geometric(double first, double last, std::size_t k, std::size_t n)
{
    return first * std::pow(last / first, static_cast<double>(k) / static_cast<double>(n - 1));
}

// The quantity in a class of width w per m² of its walls at pressure p.
inline double KernelValue(double p, double w)
{
    const double full = w * 1e-4 / 2.0 * 647.0;
    const double filled = 1.0 / (1.0 + std::pow(std::exp(-40.0 / w) / p, 6.0));
    const double mono = 0.231 * (p / 1e-4) / (1.0 + p / 1e-4);
    return std::min(full, mono) * (1.0 - filled) + full * filled;
}

inline double ClassWidth(std::size_t j, std::size_t nClasses) { return Geometric(3.5, 1000.0, j, nClasses); }

inline CDFTModelID BenchModel()
{
    return CDFTModelID(0, 0, 0, 77.35, u"N2", u"bench", u"Pore Size", u"bench kernel");
}

// The kernel at nPressures x nClasses as a model in memory, with the
// isotherm of a sample whose distribution is broad around 20 Å, measured
// at every pressure of the kernel.
inline std::shared_ptr<CDFTModel> MakeModel(std::size_t nPressures, std::size_t nClasses,
                                            std::vector<SDFTPoint>& isotherm)
{
    auto model = std::make_shared<CDFTModel>();
    model->m_id = CDFTModelID(0, 0, 0, 77.35, u"N2", u"bench", u"Pore Size", u"bench");
    model->m_dFillThreshold = 0.5 * 647.0 / 22414.0;
    for (std::size_t i = 0; i < nPressures; ++i)
        model->m_pressures.push_back(Geometric(1e-6, 0.995, i, nPressures));
    for (std::size_t j = 0; j < nClasses; ++j)
        model->m_widths.push_back(ClassWidth(j, nClasses));
    for (double p : model->m_pressures)
        for (double w : model->m_widths)
            model->m_kernel.push_back(KernelValue(p, w));
    model->m_measured.assign(nPressures, 0.0);
    isotherm.clear();
    for (std::size_t i = 0; i < nPressures; ++i) {
        double q = 0.0;
        for (std::size_t j = 0; j < nClasses; ++j) {
            const double t = std::log(model->m_widths[j] / 20.0);
            q += model->Kernel(i, j) * 30.0 * std::exp(-t * t);
        }
        isotherm.push_back({model->m_pressures[i], q});
    }
    return model;
}

// A folder holding models/bench.df3 with the kernel at nPressures x nClasses.
inline std::filesystem::path WriteModelFolder(std::size_t nPressures, std::size_t nClasses, const char* tag)
{
    const auto folder =
        std::filesystem::temp_directory_path() / (std::string(tag) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "models");
    std::ostringstream os;
    CDFTModelID id = BenchModel();
    id.Write(os);
    NBinaryIO::WriteDouble(os, 0.5 * 647.0 / 22414.0);
    NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(nPressures));
    for (std::size_t i = 0; i < nPressures; ++i)
        NBinaryIO::WriteDouble(os, Geometric(1e-6, 0.995, i, nPressures));
    NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(nClasses));
    for (std::size_t j = 0; j < nClasses; ++j)
        NBinaryIO::WriteDouble(os, ClassWidth(j, nClasses));
    NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(nPressures));
    NBinaryIO::WriteU32(os, static_cast<std::uint32_t>(nClasses));
    for (std::size_t i = 0; i < nPressures; ++i)
        for (std::size_t j = 0; j < nClasses; ++j)
            NBinaryIO::WriteDouble(os, KernelValue(Geometric(1e-6, 0.995, i, nPressures), ClassWidth(j, nClasses)));
    std::ofstream(folder / "models" / "bench.df3", std::ios::binary) << os.str();
    return folder;
}

} // namespace dftbench
