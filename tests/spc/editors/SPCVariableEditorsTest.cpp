// The variable chooser with its second page and the write-back question,
// driven headless, with pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/TestHooks.h"
#include "spc/SPCVarList.h"
#include "spc/editors/SPCEditors.h"
#include "spc/editors/SPCEditorsTestUtil.h"
#include "spc/editors/SPCVariableEditors.h"
#include "support/TestSupport.h"

namespace {

using spceditorstest::SaveShot;

// The control id comes from the variable's position in the chooser, not from its id, so 108 and
// 109 are looked up and never added to the base. Both pages share this one numbering, which is why
// the same helper finds 146 on the second page.
int Box(short id) { return static_cast<int>(kSPCChooserFirstControl) + SPCChooserPosition(id); }

} // namespace

TEST(SPCVariableEditorsTest, TickingOnBothPagesBuildsTheList)
{
    CRirOveSPCVarList list(nullptr);
    list.AddVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    // The hook has to be in place before EditList opens the dialog, because a modal call returns
    // only once the dialog has closed. The same holds for the second page: its hook is set inside
    // this one, before the click on IDC_MORE that opens it.
    platform::test::OnNextModalDialog([&](CDialog& shown) {
        EXPECT_EQ(static_cast<CButton*>(shown.GetDlgItem(Box(108)))->GetCheck(), BST_CHECKED);
        EXPECT_TRUE(platform::test::ClickControl(&shown, Box(108)));   // off again
        EXPECT_TRUE(platform::test::ClickControl(&shown, Box(134)));
        EXPECT_TRUE(platform::test::ClickControl(&shown, Box(135)));
        SaveShot(&shown, "SPCVariableChooser.png");
        platform::test::OnNextModalDialog([&](CDialog& page) {
            EXPECT_TRUE(platform::test::ClickControl(&page, Box(146)));
            SaveShot(&page, "SPCVariableChooserMore.png");
            EXPECT_TRUE(platform::test::ClickControl(&page, IDOK));
        });
        EXPECT_TRUE(platform::test::ClickControl(&shown, CGLSPCOptionsEditor::IDC_MORE));
        EXPECT_TRUE(platform::test::ClickControl(&shown, IDOK));
    });
    InstallSPCEditors();
    ASSERT_TRUE(list.EditList(nullptr));
    SetSPCVarListEditors({});
    // Unticking 108 removes it and three ticks add 134, 135 and 146. The fourth entry is the one
    // with id 0 at the head, which no tick put there. 135 stands before 134 although 134 was
    // clicked first, so the order of clicks does not decide the order in the list.
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetItem(0)->GetId(), 0);
    EXPECT_EQ(list.GetItem(1)->GetId(), 135);
    EXPECT_EQ(list.GetItem(2)->GetId(), 134);
    EXPECT_EQ(list.GetItem(3)->GetId(), 146);
    EXPECT_EQ(list.GetItem(3)->GetFirstParameter(), 760.0);
}

TEST(SPCVariableEditorsTest, CancelKeepsTheListAndAnOmittedParameterDrops)
{
    CRirOveSPCVarList list(nullptr);
    list.AddVariable(CRirOveSPCVariable(143, 760.0, 0.0));
    list.AddVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    platform::test::OnNextModalDialog([&](CDialog& shown) {
        EXPECT_TRUE(platform::test::ClickControl(&shown, Box(109)));
        platform::test::OnNextModalDialog([&](CDialog& page) {
            EXPECT_TRUE(platform::test::ClickControl(&page, Box(150)));
            EXPECT_TRUE(platform::test::ClickControl(&page, IDOK));
        });
        EXPECT_TRUE(platform::test::ClickControl(&shown, CGLSPCOptionsEditor::IDC_MORE));
        EXPECT_TRUE(platform::test::ClickControl(&shown, IDCANCEL));
    });
    // Cancel on the first page also discards the tick on 150, even though the second page was
    // closed with OK. The count of 3 is the head entry plus 143 and 108.
    EXPECT_FALSE(EditSPCVariableList(nullptr, list));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Find(109), -1);
    EXPECT_EQ(list.Find(150), -1);

    platform::test::OnNextModalDialog([&](CDialog& shown) {
        EXPECT_FALSE(shown.GetDlgItem(Box(143))->IsWindowVisible());
        EXPECT_TRUE(shown.GetDlgItem(Box(144))->IsWindowVisible());
        EXPECT_TRUE(platform::test::ClickControl(&shown, IDOK));
    });
    // Omitting index 0 hides the box of 143 and leaves its neighbour 144 visible. OK then drops
    // 143 without any click on it, and 108 moves up to index 1, right behind the head entry.
    EXPECT_TRUE(EditSPCVariableList(nullptr, list, [](int index) { return index == 0; }));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Find(143), -1);
    EXPECT_EQ(list.Find(108), 1);
}

TEST(SPCVariableEditorsTest, WriteBackQuestion)
{
    platform::test::OnNextModalDialog([&](CDialog& shown) {
        SaveShot(&shown, "SPCSaveMessageBox.png");
        EXPECT_TRUE(platform::test::ClickControl(&shown, CSPCSaveMessageBox::IDC_DO_NOT_ASK));
        EXPECT_TRUE(platform::test::ClickControl(&shown, IDOK));
    });
    // The flag is written by the call as well as passed to it. OK with the box ticked turns 0 into
    // 1; the later Cancel, entered with 1, returns false and leaves 0, so an earlier "do not ask"
    // does not outlive a cancelled question.
    WORD doNotAsk = 0;
    EXPECT_TRUE(AskSPCWriteBack(nullptr, doNotAsk));
    EXPECT_EQ(doNotAsk, 1);
    platform::test::OnNextModalDialog(
        [&](CDialog& shown) { EXPECT_TRUE(platform::test::ClickControl(&shown, IDCANCEL)); });
    EXPECT_FALSE(AskSPCWriteBack(nullptr, doNotAsk));
    EXPECT_EQ(doNotAsk, 0);
}
