#include "core/Seams.h"

#include <algorithm>
#include <mutex>

namespace {

struct SRegistry {
    std::mutex mutex;
    std::vector<const CSeam*> seams;
};

// Made by the first registration, so that it outlives every registration
// object (static objects end in the reverse order of their making).
SRegistry& Registry()
{
    static SRegistry s_registry;
    return s_registry;
}

} // namespace

CSeam::CSeam(const char* name, const char* library, FInstalled isInstalled)
    : m_pName(name)
    , m_pLibrary(library)
    , m_IsInstalled(std::move(isInstalled))
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.seams.push_back(this);
}

CSeam::~CSeam()
{
    // A library unloaded takes its seams with it.
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::erase(registry.seams, this);
}

std::vector<SSeamState> ListSeams()
{
    std::vector<SSeamState> states;
    {
        SRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (const CSeam* pSeam : registry.seams)
            states.push_back({pSeam->GetName(), pSeam->GetLibrary(), pSeam->IsInstalled()});
    }
    std::sort(states.begin(), states.end(),
              [](const SSeamState& a, const SSeamState& b) { return a.name < b.name; });
    return states;
}

std::vector<std::string> SeamsLeftWithDefault()
{
    std::vector<std::string> names;
    for (const SSeamState& state : ListSeams())
        if (!state.bInstalled)
            names.push_back(state.name);
    return names;
}
