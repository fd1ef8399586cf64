// Fuzz target: arbitrary bytes read as the user menu file "menu.txt".
//
// Each input is parsed; every entry must keep the parser's promises (an
// item's text holds no comma, its path components are neither empty nor
// "." nor ".." and hold no separator, a submenu has a text), and every item
// is resolved below a folder that holds a few files and a symbolic link out
// of it: a resolved path always lies below that folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/UserMenuFile.h"
#include "platform/TextConv.h"

namespace fs = std::filesystem;

namespace {

fs::path g_folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = fs::temp_directory_path() / ("halden_fuzz_menu_" + std::to_string(::getpid()));
    fs::create_directories(g_folder / "tools" / "calc");
    std::ofstream(g_folder / "tools" / "calc" / "run.exe") << "x";
    std::ofstream(g_folder / "notes.txt") << "x";
    std::error_code ec;
    fs::create_directory_symlink(fs::temp_directory_path(), g_folder / "out", ec);
    g_folder = fs::canonical(g_folder);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(g_folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string folder = platform::Utf8ToUtf16(g_folder.string());
    for (const SUserMenuEntry& entry : ParseUserMenu(bytes)) {
        switch (entry.eKind) {
        case SUserMenuEntry::kSubmenu:
            if (entry.strText.IsEmpty())
                std::abort();
            break;
        case SUserMenuEntry::kEndSubmenu:
            break;
        case SUserMenuEntry::kItem: {
            if (entry.strText.ToU16String().find(u',') != std::u16string::npos)
                std::abort();
            for (const std::u16string& part : entry.Components) {
                if (part.empty() || part == u"." || part == u".." ||
                    part.find_first_of(u"\\/") != std::u16string::npos)
                    std::abort();
            }
            const std::u16string path = ResolveUserMenuFile(folder, entry);
            if (!path.empty() && path.rfind(folder + u"/", 0) != 0)
                std::abort();
            break;
        }
        }
    }
    return 0;
}
