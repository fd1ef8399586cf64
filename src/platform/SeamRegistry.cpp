/*
 * Keeps one process-wide list of pointers to the living CSeam objects and answers which of them
 * are installed. The constructors add the object and the destructor removes it; the list owns
 * nothing. No installed state is stored: ListSeams asks each seam's callback anew, and
 * SeamsLeftWithDefault filters and words its result. One mutex guards the list.
 */
#include "platform/SeamRegistry.h"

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

void Register(const CSeam* pSeam)
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.seams.push_back(pSeam);
}

} // namespace

CSeam::CSeam(const char* name, const char* library, FInstalled isInstalled)
    : m_pName(name)
    , m_pLibrary(library)
    , m_IsInstalled(std::move(isInstalled))
{
    // Comes last, so that a listing on another thread finds the callbacks set. Name and library
    // are kept as bare pointers and must outlive the object.
    Register(this);
}

CSeam::CSeam(const char* name, const char* library, FMissingParts missingParts)
    : m_pName(name)
    , m_pLibrary(library)
    , m_MissingParts(std::move(missingParts))
{
    Register(this);
}

CSeam::~CSeam()
{
    // A library unloaded takes its seams with it.
    SRegistry& registry = Registry();
    // Waits for a running ListSeams to finish before the callbacks are destroyed.
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::erase(registry.seams, this);
}

bool CSeam::IsInstalled() const
{
    if (m_MissingParts)
        return m_MissingParts().empty();
    // An empty callback counts as not installed; calling it would throw.
    return m_IsInstalled && m_IsInstalled();
}

std::vector<std::string> CSeam::GetMissingParts() const
{
    return m_MissingParts ? m_MissingParts() : std::vector<std::string>();
}

std::vector<std::string> MissingSeamParts(std::initializer_list<std::pair<const char*, bool>> parts)
{
    std::vector<std::string> missing;
    for (const auto& [pName, bSet] : parts)
        if (!bSet)
            missing.emplace_back(pName);
    return missing;
}

std::vector<SSeamState> ListSeams()
{
    std::vector<SSeamState> states;
    {
        SRegistry& registry = Registry();
        // Held while the callbacks run, and not recursive: a callback must not make or destroy a
        // CSeam or call ListSeams.
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (const CSeam* pSeam : registry.seams) {
            SSeamState state{pSeam->GetName(), pSeam->GetLibrary(), false, pSeam->GetMissingParts()};
            state.bInstalled = pSeam->IsInstalled();
            states.push_back(std::move(state));
        }
    }
    std::sort(states.begin(), states.end(),
              [](const SSeamState& a, const SSeamState& b) { return a.name < b.name; });
    return states;
}

std::vector<std::string> SeamsLeftWithDefault()
{
    std::vector<std::string> names;
    for (const SSeamState& state : ListSeams()) {
        if (state.bInstalled)
            continue;
        std::string text = state.name;
        // A seam "x" missing "a" and "b" gives "x: a, b"; one without parts gives its bare name.
        for (std::size_t i = 0; i < state.missing.size(); ++i)
            text += (i == 0 ? ": " : ", ") + state.missing[i];
        names.push_back(std::move(text));
    }
    return names;
}
