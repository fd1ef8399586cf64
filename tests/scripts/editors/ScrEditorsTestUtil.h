#pragma once
// Helpers of the script editor tests: screenshots, and clicks, checks and
// enabled states of the controls of a dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "support/TestSupport.h"

namespace screditorstest {

// Saves the window as `name` in the home folder, and in
// HALDEN_SCREENSHOT_DIR when that is set.
inline void Shot(CWnd* pWnd, const char* name)
{
    const auto local = halden::test::HomeFolder() / name;
    EXPECT_TRUE(platform::test::SaveScreenshot(pWnd, local.u16string()));
    if (const char* pszDir = std::getenv("HALDEN_SCREENSHOT_DIR"); pszDir && *pszDir) {
        EXPECT_TRUE(platform::test::SaveScreenshot(pWnd, (std::filesystem::path(pszDir) / name).u16string()));
    }
}

// The control must exist.
inline bool Enabled(CDialog& dlg, UINT nID)
{
    CWnd* pControl = dlg.GetDlgItem(int(nID));
    EXPECT_NE(pControl, nullptr) << nID;
    return pControl != nullptr && pControl->IsWindowEnabled();
}

inline bool Checked(CDialog& dlg, UINT nID) { return dlg.IsDlgButtonChecked(int(nID)) != 0; }

inline bool Click(CDialog& dlg, UINT nID) { return platform::test::ClickControl(&dlg, int(nID)); }

} // namespace screditorstest
