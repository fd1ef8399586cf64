/*
 * Reads the settings of the collected-data calculations once and serves them from memory. The
 * first Get fills the kept values through ReadValues, and the other accessors go through Get, so a
 * settings file changed later has no effect until ResetForTests empties them.
 */
#include "collecteddata/CollectedDataSettings.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "core/Defaults.h"
#include "core/SettingsFile.h"
#include "core/Str.h"

namespace NCollectedDataSettings {

namespace {

std::optional<SValues> s_Values;
CFileSpec s_TestFile;

double ToNumber(const CStr& text)
{
    const std::string narrow = text.ToUtf8();
    char* end = nullptr;
    const double value = std::strtod(narrow.c_str(), &end);
    // strtod leaves end at the start when it converts nothing. Text after a number is ignored, so
    // "0.003x" gives 0.003.
    return end == narrow.c_str() ? 0.0 : value;
}

SValues ReadValues()
{
    SValues values;
    std::optional<CSettingsFile> own;
    const CSettingsFile* pFile = nullptr;
    // A test file comes first, then the file the defaults already hold, and only then is one
    // opened here. own keeps a file opened here alive while pFile points into it.
    if (!s_TestFile.GetPath().IsEmpty()) {
        own.emplace(s_TestFile);
        pFile = &*own;
    } else if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPrivateSettings()) {
        pFile = pDefaults->GetPrivateSettings();
    } else {
        own.emplace(MakePrivateSettingsFileSpec());
        pFile = &*own;
    }
    const CStr testing(u"Testing");
    const CStr privateSection = GetSettingsSectionName(SETTINGS_PRIVATE);
    constexpr int kTextSize = 64;
    ProfileGetIntNamed(*pFile, testing, CStr(u"DisableFSFactor"), values.nDisableFactor, 0);
    ProfileGetIntNamed(*pFile, testing, CStr(u"OverrideFSFactor"), values.nOverrideFactor, 0);
    CStr text;
    ProfileGetStringNamed(*pFile, privateSection, CStr(u"FSFactor"), text, kTextSize, CStr(u"0.003"));
    values.dFreeSpaceFactor = ToNumber(text);
    ProfileGetStringNamed(*pFile, privateSection, CStr(u"NonidealityCorrection"), text, kTextSize, CStr(u"0.0"));
    values.dNonIdealityCorrection = ToNumber(text);
    return values;
}

} // namespace

const SValues& Get()
{
    if (!s_Values)
        s_Values = ReadValues();
    return *s_Values;
}

double DefaultFreeSpaceFactor()
{
    return Get().nDisableFactor != 0 ? 0.0 : Get().dFreeSpaceFactor;
}

double DefaultNonIdealityCorrection()
{
    return Get().nDisableFactor != 0 ? 0.0 : Get().dNonIdealityCorrection;
}

bool OverridesStoredFactors()
{
    return Get().nOverrideFactor != 0;
}

void ResetForTests(const CFileSpec& settingsFile)
{
    // Emptying the kept values makes the next Get read again. A reference obtained from Get before
    // this call must not be used after it.
    s_Values.reset();
    s_TestFile = settingsFile;
}

} // namespace NCollectedDataSettings
