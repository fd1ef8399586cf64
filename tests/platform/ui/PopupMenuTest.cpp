// Popup menus answered by a test: the owner prepares the popup first, the
// chosen command reaches it as WM_COMMAND or as the return value, and a
// command the user could not choose (greyed, inside a greyed popup, or
// missing) counts as none.
#include "platform/ui/Menu.h"
#include "UiTest.h"

namespace {

// Tracks one popup with answers queued by the test and compares what the owner receives. The owner
// greys item 11 in WM_INITMENUPOPUP, before the queued answer runs, and records command ids in
// OnCommand. Each case tracks the popup twice, once for the WM_COMMAND and once for the return
// value, and needs a fresh answer queued before each.
class COwner : public CWnd {
public:
    std::vector<UINT> commands;
    int prepared = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITMENUPOPUP) {
            ++prepared;
            CMenu::FromHandle(reinterpret_cast<HMENU>(wParam))->EnableMenuItem(11, MF_BYCOMMAND | MF_GRAYED);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class PopupMenuTest : public UiTest {};

TEST_F(PopupMenuTest, AnsweredPopupsChooseOnlyWhatTheUserCould)
{
    COwner owner;
    ASSERT_TRUE(owner.CreateEx(0, u"TestFrame", u"Owner", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 10, u"Ten");
    popup.AppendMenu(MF_STRING, 11, u"Eleven");
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, 20, u"Twenty");
    // Detach gives up the handle, so sub's destructor does not destroy the menu that popup now
    // holds.
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), u"More");

    struct SCase {
        UINT answer;
        bool greyMore;
        UINT chosen;
    };
    // In turn: an enabled item, the one the owner greys, an item in the submenu, the same item
    // with its submenu greyed, and an id that is in no menu.
    for (const SCase& c : {SCase{10, false, 10}, SCase{11, false, 0}, SCase{20, false, 20}, SCase{20, true, 0},
                           SCase{99, false, 0}}) {
        SCOPED_TRACE(c.answer);
        // The submenu entry is addressed by position: Ten is 0, Eleven is 1, More is 2.
        popup.EnableMenuItem(2, MF_BYPOSITION | (c.greyMore ? MF_GRAYED : MF_ENABLED));
        owner.commands.clear();
        bool bGreyedWhenAsked = false;
        platform::test::OnNextPopupMenu([&](CMenu& shown) {
            bGreyedWhenAsked = (shown.GetMenuState(11, MF_BYCOMMAND) & MF_GRAYED) != 0;
            return c.answer;
        });
        // Without TPM_RETURNCMD the result is true even when nothing was chosen; the choice shows
        // only in the owner's commands.
        EXPECT_TRUE(popup.TrackPopupMenu(TPM_LEFTBUTTON, 0, 0, &owner));
        platform::PumpMessages();
        EXPECT_TRUE(bGreyedWhenAsked) << "the owner prepares the popup before the answer";
        EXPECT_EQ(owner.commands, c.chosen ? std::vector<UINT>{c.chosen} : std::vector<UINT>{});
        platform::test::OnNextPopupMenu([&](CMenu&) { return c.answer; });
        EXPECT_EQ(static_cast<UINT>(popup.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner)), c.chosen);
    }
    // Five cases tracked twice each give 10, so choosing 20 in the submenu sends no further
    // WM_INITMENUPOPUP.
    EXPECT_EQ(owner.prepared, 10);
    EXPECT_EQ(platform::test::PendingPopupMenuAnswers(), 0);
}

} // namespace
