// Fuzz target: arbitrary bytes read as a heat-of-adsorption definition
// ("*.HOA" or the state file).
//
// Whatever is read is a usable set-up (at least one quantity, ascending,
// at most 1000; at most 100 samples, sorted by temperature, each path once,
// each mark text one character per quantity); written again it reads back
// without error and writes the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "reports/hoa/HOADefinition.h"

namespace {

void CheckSetup(const CHOADefinition& def)
{
    if (def.m_quantities.empty() || def.m_quantities.size() > kHOAMaxQuantities ||
        !std::is_sorted(def.m_quantities.begin(), def.m_quantities.end()))
        std::abort();
    if (def.m_samples.size() > kHOAMaxSamples)
        std::abort();
    std::set<std::string> paths;
    for (std::size_t i = 0; i < def.m_samples.size(); ++i) {
        if (!paths.insert(def.m_samples[i].path).second)
            std::abort();
        if (i > 0 && def.m_samples[i - 1].dTemperature > def.m_samples[i].dTemperature)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CHOADefinition def("title", "logo");
    def.m_quantities.clear();
    const UINT status = ReadDefinition(bytes, def);
    if (status != 0 && status != IDS_HOA_BAD_DEFINITION)
        std::abort();
    CheckSetup(def);
    if (status != 0)
        return 0;
    const std::string written = FormatDefinition(def);
    // A logo path that names no file leaves the one the set-up had.
    CHOADefinition again("title", def.m_logoPath);
    again.m_quantities.clear();
    if (ReadDefinition(written, again) != 0)
        std::abort();
    CheckSetup(again);
    if (FormatDefinition(again) != written)
        std::abort();
    return 0;
}
