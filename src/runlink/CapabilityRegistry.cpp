/*
 * Keeps shared capability maps by model text, plus one current map, and offers the same operations
 * as free functions on a single program-wide instance. Lookups hand out shared pointers, so
 * replacing or clearing an entry never pulls a map away from a holder.
 */
#include "runlink/CapabilityRegistry.h"

CapabilityRegistry& CapabilityRegistry::Instance()
{
    static CapabilityRegistry registry;
    return registry;
}

void CapabilityRegistry::RegisterModelCapabilities(const CStr& modelText, CapabilityMapPtr map)
{
    // A null map is stored as an empty one, so a registered model yields a usable map in which
    // every code reads as off.
    m_models[modelText.ToU16String()] = map ? std::move(map) : std::make_shared<const CIdFlagMap>();
}

void CapabilityRegistry::RegisterModelCapabilities(const CStr& modelText, CIdFlagMap map)
{
    RegisterModelCapabilities(modelText, std::make_shared<const CIdFlagMap>(std::move(map)));
}

bool CapabilityRegistry::IsRegistered(const CStr& modelText) const
{
    return m_models.find(modelText.ToU16String()) != m_models.end();
}

void CapabilityRegistry::SelectCurrentModel(const CStr& modelText)
{
    const auto it = m_models.find(modelText.ToU16String());
    if (it != m_models.end())
        m_current = it->second;
}

CapabilityMapPtr CapabilityRegistry::GetModelCapabilities(const CStr& modelText) const
{
    const auto it = m_models.find(modelText.ToU16String());
    // Still null when the text is unknown and no model has been selected, so callers must test the
    // result.
    return it != m_models.end() ? it->second : m_current;
}

void CapabilityRegistry::Clear()
{
    m_models.clear();
    m_current.reset();
}

void RegisterModelCapabilities(const CStr& modelText, CapabilityMapPtr map)
{
    CapabilityRegistry::Instance().RegisterModelCapabilities(modelText, std::move(map));
}

void RegisterModelCapabilities(const CStr& modelText, CIdFlagMap map)
{
    CapabilityRegistry::Instance().RegisterModelCapabilities(modelText, std::move(map));
}

void SelectCurrentModel(const CStr& modelText) { CapabilityRegistry::Instance().SelectCurrentModel(modelText); }

CapabilityMapPtr GetModelCapabilities(const CStr& modelText)
{
    return CapabilityRegistry::Instance().GetModelCapabilities(modelText);
}

CapabilityMapPtr GetCurrentCapabilities() { return CapabilityRegistry::Instance().GetCurrentCapabilities(); }

// Any nonzero flag counts as set, not just 1.
bool LookUpCapability(const CIdFlagMap& map, LONG code) { return map.GetFlag(static_cast<std::int32_t>(code)) != 0; }
