#pragma once
// The capability registry: which features each instrument model offers.
//
// A capability map (CIdFlagMap) tells, per 32-bit capability code, whether a
// feature is available; it never changes once built, so the registry, the
// current selection and every file part that uses a map share one copy. The
// registry keeps one map per model text (the model identifier stored in file
// attributes 0 and 8) and one current map, which applies to objects that are
// not tied to a file of a known model. The parts of container files test
// capability codes through the map of their root part.
//
// The registry is program-wide and used on the user-interface thread only.
#include <map>
#include <memory>
#include <string>

#include "core/Str.h"
#include "platform/Types.h"
#include "runlink/IdFlagMap.h"

// The name earlier code gives the capability map.
using CapabilityMap = CIdFlagMap;
using CapabilityMapPtr = std::shared_ptr<const CIdFlagMap>;

class CapabilityRegistry {
public:
    CapabilityRegistry() = default;
    CapabilityRegistry(const CapabilityRegistry&) = delete;
    CapabilityRegistry& operator=(const CapabilityRegistry&) = delete;

    // The program's registry.
    static CapabilityRegistry& Instance();

    // Enters, or replaces, the map of a model text. A current map selected
    // before stays the map it was.
    void RegisterModelCapabilities(const CStr& modelText, CapabilityMapPtr map);
    void RegisterModelCapabilities(const CStr& modelText, CIdFlagMap map);
    // Whether a map is registered for the text (exact, case-sensitive).
    bool IsRegistered(const CStr& modelText) const;
    // When the text is registered its map becomes the current map;
    // otherwise nothing changes.
    void SelectCurrentModel(const CStr& modelText);
    // The registered map of the text, or the current map when the text is
    // not registered.
    CapabilityMapPtr GetModelCapabilities(const CStr& modelText) const;
    // The current map; none before a model was selected.
    CapabilityMapPtr GetCurrentCapabilities() const { return m_current; }
    // Forgets every model and the current map.
    void Clear();

private:
    std::map<std::u16string, CapabilityMapPtr> m_models;   // by exact model text
    CapabilityMapPtr m_current;
};

// The same operations on the program's registry.
void RegisterModelCapabilities(const CStr& modelText, CapabilityMapPtr map);
void RegisterModelCapabilities(const CStr& modelText, CIdFlagMap map);
void SelectCurrentModel(const CStr& modelText);
CapabilityMapPtr GetModelCapabilities(const CStr& modelText);
CapabilityMapPtr GetCurrentCapabilities();
// Whether the code's flag is set; false when the code is absent.
bool LookUpCapability(const CIdFlagMap& map, LONG code);
