#pragma once
// Pictures of windows in the tests: where they go and how they are named.
// A picture is saved as the PNG file the test names (a plain file name
// ending in ".png") into the test's folder, where the test can read it back
// (support/ShotImage.h), and, when HALDEN_SCREENSHOT_DIR names a folder,
// under the same name there too, so that one run collects the pictures of
// every window in one place. The folder is made when it is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include "platform/ui/TestHooks.h"
#include "support/TestSupport.h"

namespace halden::test {

// The size of a saved picture in bytes; 0 when there is none.
inline std::uintmax_t ShotFileSize(const std::filesystem::path& picture)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(picture, ec);
    return ec ? 0 : size;
}

// Saves a picture that `save` writes to the path it is given (answering
// false when it could not), and answers its path in the test's folder. For
// pictures of what is not a window of ours: a Qt widget, a menu, a memory
// bitmap. A failed save fails the test.
inline std::filesystem::path SaveShot(const std::function<bool(const std::filesystem::path&)>& save,
                                      std::string_view name)
{
    namespace fs = std::filesystem;
    const fs::path file(name);
    EXPECT_TRUE(file.has_filename() && file == file.filename() && file.extension() == ".png")
        << "a picture's name is a plain file name ending in .png: " << name;
    const fs::path local = HomeFolder() / file;
    EXPECT_TRUE(save(local)) << name;
    EXPECT_GT(ShotFileSize(local), 0U) << name;
    if (const char* pszDir = std::getenv("HALDEN_SCREENSHOT_DIR"); pszDir && *pszDir) {
        std::error_code ec;
        fs::create_directories(pszDir, ec);
        EXPECT_TRUE(save(fs::path(pszDir) / file)) << name;
    }
    return local;
}

// Saves the picture of the window (with its children) and answers its path
// in the test's folder.
inline std::filesystem::path SaveShot(CWnd* pWnd, std::string_view name)
{
    return SaveShot([pWnd](const std::filesystem::path& path) {
        return platform::test::SaveScreenshot(pWnd, path.u16string());
    }, name);
}

} // namespace halden::test
