#pragma once
// The compiled-in string table (generated from resources/strings.txt).

namespace platform {

struct StringTableEntry {
    unsigned id;
    const char16_t* text;
};

// Sorted by id, ascending, each id once.
extern const StringTableEntry g_stringTable[];
extern const unsigned g_stringTableSize;

} // namespace platform
