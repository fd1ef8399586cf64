#pragma once
// Model files and kernels for the DFT tests, built here field by field.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "core/BinaryIO.h"
#include "reports/dft/DFTModel.h"

namespace dfttest {

struct ModelFields {
    CDFTModelID id{0, 0, 0, 77.35, u"N2", u"Synthetic", u"Pore Size", u"synthetic kernel"};
    double threshold = 0.0;
    std::vector<double> pressures;
    std::vector<double> widths;
    std::vector<double> kernel;   // row by row
    // Shape written before the kernel; -1 takes the vectors' counts.
    int64_t rows = -1;
    int64_t columns = -1;
};

inline std::string ModelBytes(ModelFields f)
{
    std::ostringstream os;
    f.id.Write(os);
    NBinaryIO::WriteDouble(os, f.threshold);
    NBinaryIO::WriteU32(os, static_cast<uint32_t>(f.pressures.size()));
    for (double p : f.pressures)
        NBinaryIO::WriteDouble(os, p);
    NBinaryIO::WriteU32(os, static_cast<uint32_t>(f.widths.size()));
    for (double w : f.widths)
        NBinaryIO::WriteDouble(os, w);
    NBinaryIO::WriteU32(os, static_cast<uint32_t>(f.rows >= 0 ? f.rows : static_cast<int64_t>(f.pressures.size())));
    NBinaryIO::WriteU32(os, static_cast<uint32_t>(f.columns >= 0 ? f.columns : static_cast<int64_t>(f.widths.size())));
    for (double k : f.kernel)
        NBinaryIO::WriteDouble(os, k);
    // Every model a test builds seeds the model-file fuzz target.
    static int seed = 0;
    halden::test::OfferFuzzSeed("dft_model_" + std::to_string(seed++), os.str());
    return os.str();
}

inline std::vector<double> Geometric(double first, double last, std::size_t n)
{
    std::vector<double> out(n);
    for (std::size_t k = 0; k < n; ++k)
        out[k] = first * std::pow(last / first, n == 1 ? 0.0 : static_cast<double>(k) / static_cast<double>(n - 1));
    return out;
}

// n pressures x m classes of Langmuir steps a factor 2 apart: class j is
// half full at 1e-5 x 2^j.
inline ModelFields LangmuirModel(std::size_t n, std::size_t m)
{
    ModelFields f;
    f.pressures = Geometric(1e-6, 0.99, n);
    f.widths = Geometric(4.0, 400.0, m);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j) {
            const double half = 1e-5 * std::pow(2.0, static_cast<double>(j));
            f.kernel.push_back(0.2 * f.pressures[i] / (f.pressures[i] + half));
        }
    return f;
}

inline void Load(CDFTModel& model, const ModelFields& f)
{
    std::istringstream is(ModelBytes(f));
    model.Read(is);
}

// n pressures x m classes of Langmuir steps; class j has width 4 + j / 2
// (a grid every model of these tests shares) and is half full at
// 1e-5 x 1.1^j.
inline ModelFields LinearModel(std::size_t n, std::size_t m, const char16_t* adsorptive, double temperature,
                                 const char16_t* name)
{
    ModelFields f;
    f.id = CDFTModelID(0, 0, 0, temperature, adsorptive, name, u"Pore Size", name);
    f.pressures = Geometric(1e-6, 0.99, n);
    for (std::size_t j = 0; j < m; ++j)
        f.widths.push_back(4.0 + 0.5 * static_cast<double>(j));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j) {
            const double half = 1e-5 * std::pow(1.1, static_cast<double>(j));
            f.kernel.push_back(0.2 * f.pressures[i] / (f.pressures[i] + half));
        }
    return f;
}

inline std::vector<double> Areas(std::size_t m)
{
    std::vector<double> areas(m);
    for (std::size_t j = 0; j < m; ++j) {
        const double t = (static_cast<double>(j) - 30.0) / 12.0;
        areas[j] = 40.0 * std::exp(-t * t);
    }
    return areas;
}

// The isotherm of the areas over the model's pressures, as (p, q).
inline std::vector<SDFTPoint> IsothermOf(const ModelFields& f, const std::vector<double>& areas)
{
    std::vector<SDFTPoint> points;
    const std::size_t m = f.widths.size();
    for (std::size_t i = 0; i < f.pressures.size(); ++i) {
        double q = 0.0;
        for (std::size_t j = 0; j < m && j < areas.size(); ++j)
            q += f.kernel[i * m + j] * areas[j];
        points.push_back({f.pressures[i], q});
    }
    return points;
}

} // namespace dfttest
