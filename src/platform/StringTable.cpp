// Look-up of the compiled-in string table by binary search (the generator
// writes it sorted by id).
#include "platform/StringTable.h"

#include "platform/StringTableData.h"

#include <algorithm>

namespace platform {

const char16_t* FindResourceString(unsigned id)
{
    const StringTableEntry* begin = g_stringTable;
    const StringTableEntry* end = g_stringTable + g_stringTableSize;
    const StringTableEntry* it = std::lower_bound(
        begin, end, id, [](const StringTableEntry& e, unsigned value) { return e.id < value; });
    if (it == end || it->id != id)
        return nullptr;
    return it->text;
}

} // namespace platform
