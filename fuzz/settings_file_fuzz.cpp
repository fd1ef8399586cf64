// Fuzz target: arbitrary bytes read as a settings (private-profile) file.
//
// Every section and key of the file is read; then one key is written and
// every other key of the file must read as it did before, and the written
// key as written.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "platform/PrivateProfile.h"
#include "platform/TextConv.h"

namespace fs = std::filesystem;

namespace {

fs::path g_file;

using Values = std::map<std::pair<std::u16string, std::u16string>, std::u16string>;

// The value of every key that is the first of its name in the first section
// of its name (later copies read as the first).
Values ReadAll(const std::u16string& file)
{
    Values values;
    for (const std::u16string& section : platform::ReadProfileSectionNames(file)) {
        for (const std::u16string& key : platform::ReadProfileKeyNames(file, section))
            values.emplace(std::make_pair(section, key), platform::ReadProfileString(file, section, key));
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const fs::path folder = fs::temp_directory_path() / ("halden_fuzz_settings_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    g_file = folder / "settings.ini";
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(g_file.parent_path(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (g_file.empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::u16string file = platform::Utf8ToUtf16(g_file.string());
    const Values before = ReadAll(file);
    if (!platform::WriteProfileString(file, u"Fuzz Section", u"FuzzKey", u"written"))
        return 0;
    if (platform::ReadProfileString(file, u"Fuzz Section", u"FuzzKey") != u"written")
        std::abort();
    // A key that reads as the written one is the written key under another
    // spelling of its names (letter case, blanks).
    for (const auto& [name, value] : before) {
        const std::u16string now = platform::ReadProfileString(file, name.first, name.second);
        if (now != value && now != u"written")
            std::abort();
    }
    return 0;
}
