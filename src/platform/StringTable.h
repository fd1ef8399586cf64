#pragma once
// Look-up of the program's string table (resources/strings.txt, compiled in).

namespace platform {

// The text of a string id, or nullptr when the table has no such id.
const char16_t* FindResourceString(unsigned id);

} // namespace platform
