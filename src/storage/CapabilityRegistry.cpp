/*
 * Keeps one capability map per model text and one current map, and hands out copies, so changes
 * made by a caller do not reach the registry. Selecting a registered model copies its map into the
 * current one, which then also serves as the answer for unknown texts. The free functions forward
 * to the single shared instance.
 */
#include "storage/CapabilityRegistry.h"

CapabilityRegistry& CapabilityRegistry::Instance()
{
    static CapabilityRegistry registry;
    return registry;
}

void CapabilityRegistry::RegisterModelCapabilities(const CStr& modelText, const CapabilityMap& map)
{
    m_models[modelText.ToU16String()] = map;
}

bool CapabilityRegistry::IsRegistered(const CStr& modelText) const
{
    return m_models.find(modelText.ToU16String()) != m_models.end();
}

void CapabilityRegistry::SelectCurrentModel(const CStr& modelText)
{
    const auto it = m_models.find(modelText.ToU16String());
    // The copy is independent: registering the model again later leaves the current map as it is
    // until the model is selected once more.
    if (it != m_models.end())
        m_current = it->second;
}

std::shared_ptr<CapabilityMap> CapabilityRegistry::GetModelCapabilities(const CStr& modelText) const
{
    const auto it = m_models.find(modelText.ToU16String());
    if (it != m_models.end())
        return std::make_shared<CapabilityMap>(it->second);
    return std::make_shared<CapabilityMap>(m_current);
}

std::shared_ptr<CapabilityMap> CapabilityRegistry::GetCurrentCapabilities() const
{
    return std::make_shared<CapabilityMap>(m_current);
}

void CapabilityRegistry::Clear()
{
    m_models.clear();
    m_current.clear();
}

void RegisterModelCapabilities(const CStr& modelText, const CapabilityMap& map)
{
    CapabilityRegistry::Instance().RegisterModelCapabilities(modelText, map);
}

void SelectCurrentModel(const CStr& modelText)
{
    CapabilityRegistry::Instance().SelectCurrentModel(modelText);
}

std::shared_ptr<CapabilityMap> GetModelCapabilities(const CStr& modelText)
{
    return CapabilityRegistry::Instance().GetModelCapabilities(modelText);
}

std::shared_ptr<CapabilityMap> GetCurrentCapabilities()
{
    return CapabilityRegistry::Instance().GetCurrentCapabilities();
}

bool LookUpCapability(const CapabilityMap& map, LONG code)
{
    // A code stored as false and an absent code give the same answer.
    const auto it = map.find(code);
    return it != map.end() && it->second;
}
