/*
 * Reads one key of the private section, from the program's loaded settings or, failing that, from
 * the private settings file.
 */
#include "sample/SampleSettings.h"

#include "core/Defaults.h"
#include "core/SettingsFile.h"

namespace NSampleSettings {

CStr ReadPrivateKey(const char16_t* pszKey, int size)
{
    CStr text;
    // Both the defaults object and its private settings must exist.
    if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr)
        ProfileGetString(*pDefaults->GetPrivateSettings(), SETTINGS_PRIVATE, CStr(pszKey), text, size, CStr());
    else
        ProfileGetString(CSettingsFile(MakePrivateSettingsFileSpec()), SETTINGS_PRIVATE, CStr(pszKey), text, size,
                         CStr());
    return text;
}

} // namespace NSampleSettings
