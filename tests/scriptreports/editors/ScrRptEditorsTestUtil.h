#pragma once
// Helpers of the script report editor tests: screenshots, and clicks,
// typing and enabled states of the controls of a dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "support/TestSupport.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVEditField.h"

namespace scrrpteditorstest {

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

inline bool Click(CDialog& dlg, UINT nID) { return platform::test::ClickControl(&dlg, int(nID)); }

// The control must exist.
inline bool Enabled(CDialog& dlg, UINT nID)
{
    CWnd* pControl = dlg.GetDlgItem(int(nID));
    EXPECT_NE(pControl, nullptr) << nID;
    return pControl != nullptr && pControl->IsWindowEnabled();
}

// Types into an edit field of a message form dialog and leaves it, so
// that the field takes the text.
inline bool Type(CDialog& dlg, UINT nID, const char16_t* text)
{
    if (!platform::test::TypeText(&dlg, int(nID), text))
        return false;
    auto* pField = dynamic_cast<CZVEditField*>(static_cast<CMessageFormDlg&>(dlg).FindField(nID));
    if (pField == nullptr)
        return false;
    pField->OnKillFocus(nullptr);
    return true;
}

} // namespace scrrpteditorstest
