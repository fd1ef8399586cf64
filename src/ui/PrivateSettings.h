#pragma once
// The private settings file the user-interface parts read their options from.
#include "core/SettingsFile.h"

namespace NUiSettings {

// The private settings of the process's defaults, or the file found the
// same way when there are none.
CSettingsFile PrivateSettings();

} // namespace NUiSettings
