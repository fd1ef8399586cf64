#pragma once
// The capability registry: which features each instrument model offers.
//
// A capability map tells, per 32-bit capability code, whether a feature is
// available. The registry keeps one map per model text (the model identifier
// stored in file attributes 0 and 8) and one current map, which applies to
// objects that are not tied to a file of a known model. The parts of
// container files test capability codes through the map of their root part.
//
// The registry is program-wide and used on the user-interface thread only.
#include <cstdint>
#include <map>
#include <memory>

#include "core/Str.h"
#include "platform/Types.h"

// Capability code -> available.
using CapabilityMap = std::map<LONG, bool>;

class CapabilityRegistry {
public:
    CapabilityRegistry() = default;
    CapabilityRegistry(const CapabilityRegistry&) = delete;
    CapabilityRegistry& operator=(const CapabilityRegistry&) = delete;

    // The program's registry.
    static CapabilityRegistry& Instance();

    // Stores, or replaces, the map of a model text.
    void RegisterModelCapabilities(const CStr& modelText, const CapabilityMap& map);
    // Whether a map is registered for the text (exact, case-sensitive).
    bool IsRegistered(const CStr& modelText) const;
    // When the text is registered the current map becomes a copy of its map;
    // otherwise nothing changes.
    void SelectCurrentModel(const CStr& modelText);
    // A new copy of the registered map of the text, or of the current map
    // when the text is not registered.
    std::shared_ptr<CapabilityMap> GetModelCapabilities(const CStr& modelText) const;
    // A new copy of the current map.
    std::shared_ptr<CapabilityMap> GetCurrentCapabilities() const;
    // Forgets every model and empties the current map.
    void Clear();

private:
    std::map<std::u16string, CapabilityMap> m_models;   // by exact model text
    CapabilityMap m_current;
};

// The same operations on the program's registry.
void RegisterModelCapabilities(const CStr& modelText, const CapabilityMap& map);
void SelectCurrentModel(const CStr& modelText);
std::shared_ptr<CapabilityMap> GetModelCapabilities(const CStr& modelText);
std::shared_ptr<CapabilityMap> GetCurrentCapabilities();
// The stored flag of the code; false when the code is absent.
bool LookUpCapability(const CapabilityMap& map, LONG code);
