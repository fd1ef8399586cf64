#pragma once
// Pictures of the SPC dialogs in the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "support/TestSupport.h"

namespace spceditorstest {

// Saves the window as pszName in the home folder (the picture must not be
// empty), and in HALDEN_SCREENSHOT_DIR when that is set.
inline void SaveShot(CWnd* pWnd, const char* pszName)
{
    const std::filesystem::path local = halden::test::HomeFolder() / pszName;
    EXPECT_TRUE(platform::test::SaveScreenshot(pWnd, local.u16string()));
    EXPECT_GT(std::filesystem::file_size(local), 0U);
    if (const char* pszDir = std::getenv("HALDEN_SCREENSHOT_DIR"); pszDir && *pszDir) {
        EXPECT_TRUE(platform::test::SaveScreenshot(pWnd, (std::filesystem::path(pszDir) / pszName).u16string()));
    }
}

} // namespace spceditorstest
