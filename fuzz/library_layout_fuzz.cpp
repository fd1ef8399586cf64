// Fuzz target: the readers of the file chooser's outside input.
//
// The first byte chooses the reader; the rest is the file's bytes.
//   even: a library file ("<name>.library-ms"). A text that reads must
//         list at most the allowed number of non-empty folders and write
//         back into a text that reads to the same folders.
//   odd:  the application profile with the column layout of section
//         "FileSelector". At most 20 columns come back, each with a braced
//         GUID text of 38 characters.
#include <cstdint>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "storage/LibraryFile.h"
#include "platform/ColumnLayout.h"

namespace {

std::filesystem::path ProfilePath()
{
    static const std::filesystem::path path = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("halden-fuzz-layout-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        return folder / "profile.ini";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        std::vector<CStr> folders;
        if (!ParseLibraryText(bytes, folders))
            return 0;
        if (folders.size() > kMaxLibraryFolders)
            std::abort();
        for (const CStr& folder : folders)
            if (folder.IsEmpty() || folder.GetLength() > kMaxFolderPath)
                std::abort();
        std::vector<CStr> again;
        if (!ParseLibraryText(FormatLibraryText(folders), again) || again != folders)
            std::abort();
        return 0;
    }
    {
        std::ofstream out(ProfilePath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::vector<SPropertyKey> columns = LoadColumnLayout(ProfilePath().u16string());
    if (columns.size() > static_cast<std::size_t>(kMaxLayoutColumns))
        std::abort();
    for (const SPropertyKey& key : columns)
        if (key.strFormatId.size() != 38 || key.strFormatId.front() != u'{' || key.strFormatId.back() != u'}')
            std::abort();
    return 0;
}
