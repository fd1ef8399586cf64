#pragma once
// What the report-options editor does to a report's script list and its
// slots, without its windows: the slot's script choice (the combo box's
// entries and their application), and adding, replacing and removing
// scripts with the slots that use them.
#include <cstdint>
#include <vector>

#include "udr/UDRConfig.h"

// One entry of a slot's script choice: the text and the script id (0 for
// the first entry, "no script", string 5351).
struct SUDRScriptChoice {
    CStr text;
    std::int32_t id = 0;
};

// A slot whose enabled flag and script disagree (enabled without a script
// of the list, or disabled with one) becomes disabled with script id 0.
void ApplyUDRSlotConsistency(SUDRConfig& config, const CUDRScripts& scripts);
// The choices of a slot: "no script", then every script in list order; the
// selected index is the slot's script (0 when it names none). Applies the
// consistency rule first.
std::vector<SUDRScriptChoice> GetUDRScriptChoices(SUDRConfig& config, const CUDRScripts& scripts, int& selected);
// Applies choice index to the slot (an index outside the choices counts as
// 0): enabled when not 0, the script id of the choice. True when the script
// id changed.
bool ApplyUDRScriptChoice(SUDRConfig& config, const std::vector<SUDRScriptChoice>& choices, int index);

// Adds a script read from a file; its id, 0 when the list is full.
std::int32_t AddUDRScript(CUDRScripts& scripts, const CStr& name, const CStr& text);
// Replaces the script of oldId by the text: the old entry goes, the new one
// keeps the old name, takes a new id at the end of the list, and every slot
// that used the old id uses the new one. The new id; 0 (nothing changed)
// when oldId names no script.
std::int32_t ReplaceUDRScript(CUDRScripts& scripts, UDRConfigs& configs, std::int32_t oldId, const CStr& text);
// Removes the script; every slot that used it becomes disabled with id 0.
bool RemoveUDRScript(CUDRScripts& scripts, UDRConfigs& configs, std::int32_t id);
