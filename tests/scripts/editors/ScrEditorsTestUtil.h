#pragma once
// Helpers of the script editor tests: screenshots (support/Screenshot.h), and clicks, checks and
// enabled states of the controls of a dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

namespace screditorstest {

using halden::test::SaveShot;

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
