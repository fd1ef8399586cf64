/*
 * Runs the overlay chooser with a hook that reads the dialog's chosen list and cancels, then
 * compares that list with the preselected paths and the caller's vector with its old content.
 */
#include "app/OverlayChooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "ui/FileListSelector.h"
#include "ui/ZVFancyList.h"

namespace {

TEST(OverlayChooser, ShowsTheOverlaysInOrderAndACancelChangesNothing)
{
    platform::EnsureWindowSystem();
    const std::vector<CStr> preselected = {CStr(u"/data/one.SMP"), CStr(u"/data/two.SMP")};
    std::vector<CStr> chosen = {CStr(u"/old.SMP")};
    std::vector<std::u16string> shown;
    // Set before the chooser is called, because the hook has to act while that call waits in its
    // modal dialog.
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        if (auto* pSelector = dynamic_cast<CFileListSelector*>(&dialog)) {
            CZVFancyListField* pList = pSelector->GetChosenControl()->GetListField();
            for (int i = 0; i < pList->GetItemCount(); ++i)
                shown.push_back(pList->GetItemText(i).ToU16String());
        }
        const bool bClicked = platform::test::ClickControl(&dialog, IDCANCEL);
        EXPECT_TRUE(bClicked);
        // If the cancel click fails, the dialog is ended directly, so the call returns and the
        // test fails instead of hanging.
        if (!bClicked)
            dialog.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(ChooseOverlaySampleFiles(preselected, chosen));
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"/data/one.SMP", u"/data/two.SMP"}));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].ToU16String(), u"/old.SMP");
}

} // namespace
