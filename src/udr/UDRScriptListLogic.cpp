/*
 * Keeps a slot's enabled flag and script id in step with the script list while either is edited.
 * An index picked from the choices must be applied against that same vector, since positions shift
 * once scripts are added or removed. Replacing and removing a script also walk the slots, skipping
 * null ones, so that none of them stays on the id that has gone.
 */
#include "udr/UDRScriptListLogic.h"

namespace {

constexpr UINT kNoScriptId = 5351;

} // namespace

void ApplyUDRSlotConsistency(SUDRConfig& config, const CUDRScripts& scripts)
{
    const bool bHas = scripts.Has(config.scriptId);
    if ((config.enabled != 0) != bHas) {
        config.enabled = 0;
        config.scriptId = 0;
    }
}

std::vector<SUDRScriptChoice> GetUDRScriptChoices(SUDRConfig& config, const CUDRScripts& scripts, int& selected)
{
    ApplyUDRSlotConsistency(config, scripts);
    std::vector<SUDRScriptChoice> choices;
    choices.push_back({CStr(kNoScriptId), 0});
    selected = 0;
    for (const auto& entry : scripts.GetEntries()) {
        // The size before the push is the index this entry is about to get: 1 for the first
        // script, after "no script" at 0.
        if (entry.id == config.scriptId)
            selected = static_cast<int>(choices.size());
        choices.push_back({entry.name, entry.id});
    }
    return choices;
}

bool ApplyUDRScriptChoice(SUDRConfig& config, const std::vector<SUDRScriptChoice>& choices, int index)
{
    if (index < 0 || index >= static_cast<int>(choices.size()))
        index = 0;
    // Index 0 is no valid position in an empty vector, hence the separate test.
    const std::int32_t id = choices.empty() ? 0 : choices[static_cast<std::size_t>(index)].id;
    const bool bChanged = id != config.scriptId;
    config.enabled = index != 0 ? 1 : 0;
    config.scriptId = id;
    return bChanged;
}

std::int32_t AddUDRScript(CUDRScripts& scripts, const CStr& name, const CStr& text)
{
    return scripts.Add(name, text);
}

std::int32_t ReplaceUDRScript(CUDRScripts& scripts, UDRConfigs& configs, std::int32_t oldId, const CStr& text)
{
    if (!scripts.Has(oldId))
        return 0;
    // Copied first because Remove erases the entry that holds it. Removing before adding frees a
    // place, so a list at its maximum can still take the replacement.
    const CStr name = scripts.GetName(oldId);
    scripts.Remove(oldId);
    const std::int32_t newId = scripts.Add(name, text);
    for (auto& config : configs)
        if (config && config->scriptId == oldId)
            config->scriptId = newId;
    return newId;
}

bool RemoveUDRScript(CUDRScripts& scripts, UDRConfigs& configs, std::int32_t id)
{
    if (!scripts.Remove(id))
        return false;
    for (auto& config : configs) {
        if (config && config->scriptId == id) {
            config->enabled = 0;
            config->scriptId = 0;
        }
    }
    return true;
}
