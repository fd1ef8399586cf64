#pragma once
// The message texts of a networked degas unit: its two message ranges and
// its placeholders. The unit's set-up calls it each time it builds a unit's
// link (repeated registrations are harmless: the first one wins).
//
//   messages 2000 .. 2020 -> strings 11180 .. 11200
//   messages 2100 .. 2123 -> strings 11208 .. 11231
//   "[0]" DGeneric0, "[PR0]" "[PR2]" "[PR4]" pressures, "[TEMPC0]" a
//   temperature, "[PR-U]" and "[TEMPC-U]" their unit texts
void RegisterDegasMessageTexts();
