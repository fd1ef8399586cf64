#pragma once
// Helpers of the tests that need the program's settings file and want to
// see what was posted to the error log.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "core/Str.h"
#include "support/TestSupport.h"

namespace settingstest {

// The public (and, outside the secured mode, private) settings file.
inline std::filesystem::path SettingsPath()
{
    return std::filesystem::path(MakePublicSettingsFileSpec().GetPath().ToUtf8());
}

// Replaces the settings file with the text.
inline void WriteSettings(const std::string& text)
{
    halden::test::WriteFileText(SettingsPath(), text);
}

inline void RemoveSettings()
{
    std::error_code ec;
    std::filesystem::remove(SettingsPath(), ec);
}

inline std::string ReadSettings()
{
    return halden::test::ReadFileText(SettingsPath());
}

// The texts posted to the process's error log (which has no window in these
// tests, so they stay queued), from a mark on.
class CPostWatch {
public:
    CPostWatch() : m_nMark(GetLogger()->GetQueue().size()) {}
    std::vector<CStr> Posted() const
    {
        const auto& queue = GetLogger()->GetQueue();
        return std::vector<CStr>(queue.begin() + static_cast<std::ptrdiff_t>(m_nMark), queue.end());
    }
    bool Nothing() const { return Posted().empty(); }

private:
    std::size_t m_nMark;
};

} // namespace settingstest
