// Fuzz target: arbitrary bytes read as a DFT kernel model file, as a model
// identifier record and as a smoothing record.
//
// A record that reads is written again: its size must be what GetSize
// says and the written record must read back to the same bytes. A small
// model that reads is prepared for an isotherm through its own pressures
// and fitted, with and without smoothing.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "reports/dft/DFTFit.h"
#include "reports/dft/DFTModel.h"
#include "reports/dft/DFTModelID.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <class Record>
void RoundTrip(const std::string& bytes)
{
    std::istringstream is(bytes);
    Record record;
    if (record.Read(is) == 0)
        return;
    std::ostringstream os;
    Check(record.Write(os) != 0);
    const std::string written = os.str();
    Check(written.size() == record.GetSize());
    std::istringstream again(written);
    Record back;
    Check(back.Read(again) != 0);
    std::ostringstream os2;
    back.Write(os2);
    Check(os2.str() == written);
}

void Model(const std::string& bytes)
{
    std::istringstream is(bytes);
    auto model = std::make_shared<CDFTModel>();
    if (!model->Read(is))
        return;
    Check(model->m_kernel.size() == model->m_pressures.size() * model->m_widths.size());
    if (model->m_kernel.size() > 4096)
        return;
    std::vector<SDFTPoint> points;
    double last = -INFINITY;
    for (std::size_t i = 0; i < model->m_pressures.size(); ++i) {
        const double p = model->m_pressures[i];
        if (!(p > last) || !std::isfinite(p))
            continue;
        last = p;
        points.push_back({p, static_cast<double>(points.size())});
    }
    if (!model->PrepareForSample(points).IsOK())
        return;
    for (double weight : {0.0, 0.0316}) {
        CDFTResult result;
        CDFTFit fit(result, model, weight);
        if (fit.IsOK())
            Check(result.m_incArea.size() == result.m_width.size() &&
                  result.m_cumVolume.size() == result.m_width.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Model(bytes);
    RoundTrip<CDFTModelID>(bytes);
    RoundTrip<CDFTRegularization>(bytes);
    return 0;
}
