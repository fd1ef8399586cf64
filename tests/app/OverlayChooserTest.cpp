#include "app/OverlayChooser.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "ui/ZVFormDialog.h"

namespace {

std::vector<std::u16string> Texts(const std::vector<CStr>& list)
{
    std::vector<std::u16string> texts;
    for (const CStr& s : list)
        texts.push_back(s.ToU16String());
    return texts;
}

TEST(OverlayChooser, ConfirmedGivesTheChosenFilesCancelledChangesNothing)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        const std::vector<CStr> preselected = {CStr(u"/data/one.SMP"), CStr(u"/data/two.SMP")};
        std::vector<CStr> chosen = {CStr(u"/old.SMP")};
        bool bShown = false;
        platform::test::OnNextModalDialog([&](CDialog& dialog) {
            bShown = true;
            EXPECT_TRUE(platform::test::ClickControl(&dialog, confirm ? CZVFormDialog::kOKButtonId : IDCANCEL));
        });
        EXPECT_EQ(ChooseOverlaySampleFiles(preselected, chosen), confirm);
        EXPECT_TRUE(bShown);
        EXPECT_EQ(Texts(chosen), confirm ? Texts(preselected) : std::vector<std::u16string>{u"/old.SMP"});
    }
}

} // namespace
