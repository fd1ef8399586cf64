#pragma once
// Keys of section "private" of the program's settings file that the sample
// parts read in the secured mode.
#include "core/Str.h"

namespace NSampleSettings {

// The key's value as read into a buffer of `size` characters; empty when the
// key is missing.
CStr ReadPrivateKey(const char16_t* pszKey, int size);

} // namespace NSampleSettings
