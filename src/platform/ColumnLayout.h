#pragma once
// The column layout of the file dialog as the application profile keeps it:
// section "FileSelector", "ColumnCount" (at most kMaxLayoutColumns are read;
// 0 or missing means none), "ColumnUID<i>" (a braced GUID text) and
// "ColumnPID<i>" (an integer). The profile is outside input: a text that is
// no GUID reads as the zero GUID. No Qt here.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

// A column: a property key {format identifier as a braced GUID text,
// property identifier}.
struct SPropertyKey {
    std::u16string strFormatId;   // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    LONG nPropertyId = 0;
    bool operator==(const SPropertyKey& other) const;
};

constexpr int kMaxLayoutColumns = 20;

// Whether two GUID texts are equal ignoring the letter case.
bool SameGuidText(std::u16string_view left, std::u16string_view right);
// A braced GUID text in upper case, or the zero GUID text when the text is
// no GUID.
std::u16string NormaliseGuidText(std::u16string_view text);

std::vector<SPropertyKey> LoadColumnLayout(const std::u16string& profile);
void SaveColumnLayout(const std::u16string& profile, const std::vector<SPropertyKey>& columns);
