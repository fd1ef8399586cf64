// Manual-control views: the layout from text, navigation, hit test, mouse,
// keys, context menus, the repaint list and the observer, on a headless
// window; and a picture of a schematic with every control kind.
#include "MCTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "manualcontrol/editors/MCCtrlServoValve.h"
#include "manualcontrol/editors/MCCtrlText.h"
#include "manualcontrol/editors/MCCtrlValve.h"
#include "manualcontrol/editors/ManualControlView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Message.h"
#include "platform/ui/MouseTrack.h"
#include "platform/ui/TestHooks.h"

using namespace mctest;
namespace fs = std::filesystem;

namespace {

// The view under test with its two outward steps replaced by records: a context menu is noted in
// menus instead of being shown, and leaving the schematic is noted in left. A test can therefore
// send input and read the outcome straight afterwards, with no popup waiting for an answer.
// Everything else is the behaviour of CManualControlViewGraph.
class CTestView : public CManualControlViewGraph {
public:
    using CManualControlViewGraph::CManualControlViewGraph;
    // What one menu request looked like: the command of its top item, which tells a valve's menu
    // from an elevator's, whether the valve close command was greyed, and the place in screen
    // coordinates. The grey flag has a meaning for valve menus; the elevator check reads
    // nFirstItem alone.
    struct SMenu {
        UINT nFirstItem;
        bool bCloseGrey;
        CPoint at;
    };
    std::vector<SMenu> menus;
    std::vector<bool> left; // LeaveSchematic: true forward

protected:
    void TrackContextMenu(CMenu* pPopup, CPoint screenPoint) override
    {
        // The menu is read here, during the call, and just plain values are kept, so a record does
        // not depend on how long pPopup lives.
        menus.push_back({pPopup->GetMenuItemID(0),
                         (pPopup->GetMenuState(kCmdValveClose, MF_BYCOMMAND) & MF_GRAYED) != 0, screenPoint});
    }
    void LeaveSchematic(bool bForward) override { left.push_back(bForward); }
};

// A valve that counts Pulse calls in an int owned by the test. The pointer is handed on to each
// copy, so the prototype and all valves laid out from it add to the same counter, which has to
// outlive them.
class CPulseCountingValve : public CMCCtrlValve {
public:
    CPulseCountingValve(short nOrientation, char chKey, int* pPulses) : CMCCtrlValve(nOrientation, 0, chKey), m_pPulses(pPulses) {}
    void Pulse() override { ++*m_pPulses; }
    // The view holds copies of the prototype, not the prototype itself. Without this override the
    // copies would not be of this class, and a pulse would miss the counter. The copy gets key 0,
    // since the key serves to find the prototype in the text; PlaceCopy then applies the position
    // and the suffix character.
    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override
    {
        auto p = std::make_unique<CPulseCountingValve>(m_nOrientation, 0, m_pPulses);
        PlaceCopy(position, chSuffix, p.get());
        return p;
    }

private:
    int* m_pPulses;
};

// Keeps every reported focus index in order, so a test can check the number of notifications as
// well as the last one.
class CRecordingObserver : public CManualControlObserver {
public:
    void OnFocusChanged(int nIndex) override { focus.push_back(nIndex); }
    std::vector<int> focus;
};

class CHost : public CWnd {
public:
    CHost() { CreateEx(0, nullptr, u"Manual control", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 300), nullptr, 0); }
};

// Fixture with a fresh host window and an empty view for each test. A test fills m_prototypes,
// calls Layout, then drives the view through its handlers directly, mostly without the message
// queue.
class ManualControlViewTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_pHost = std::make_unique<CHost>();
        // Room for 300 controls, more than any layout here needs. The view is a child of the host
        // and is not deleted by the fixture: it goes down with the host window, so m_pView must
        // not be used after that.
        m_pView = new CTestView(300, m_pHost.get(), CRect(0, 0, 400, 280));
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // A test may already have destroyed the host window itself, as the observer test does; the
        // handle is then null and the call is skipped.
        if (m_pHost->GetSafeHwnd())
            m_pHost->DestroyWindow();
        platform::PumpMessages();
        m_pHost.reset();
        // The prototypes are released last. They can look up their placed copies through
        // FindLinked, so they stay in existence for as long as the view does.
        m_prototypes.clear();
    }
    // Lays the rows out with the prototypes, then sizes every control by
    // drawing it once.
    void Layout(std::vector<const char*> rows)
    {
        // LayoutFromText receives bare pointers without a count, so a null entry ends the rows,
        // and another ends the prototypes. The rows come in by value, which keeps the added null
        // out of the caller's vector.
        rows.push_back(nullptr);
        std::vector<CMCControl*> prototypes;
        for (auto& p : m_prototypes)
            prototypes.push_back(p.get());
        prototypes.push_back(nullptr);
        m_pView->LayoutFromText(rows.data(), prototypes.data());
        CPicture picture(400, 280);
        m_pView->Draw(picture.DC());
    }
    // Gives null for a control that is not a bitmap control. An index outside the list does not
    // give null: GetControl falls back to the first control, so a wrong index here quietly yields
    // control 0.
    CMCCtrlBitmap* At(int i) { return dynamic_cast<CMCCtrlBitmap*>(m_pView->GetControl(i)); }
    void Key(UINT nKey) { m_pView->OnKeyDownCode(nKey); }

    std::unique_ptr<CHost> m_pHost;
    CTestView* m_pView = nullptr;
    std::vector<std::unique_ptr<CMCControl>> m_prototypes;
};

TEST_F(ManualControlViewTest, LayoutFromTextPlacesCopiesInReadingOrder)
{
    m_prototypes.push_back(CreatePipePiece(0, 'h'));
    m_prototypes.push_back(std::make_unique<CMCCtrlValve>(0, 0, 'v'));
    m_prototypes.push_back(CreatePipePiece(12, 'a'));
    m_prototypes.push_back(std::make_unique<CMCCtrlElevator>('e'));
    // A cell is 8 by 8 pixels, so column 2 of row 1 lies at (16, 8). A character without a
    // prototype, here the dash and the x, takes up its cell but places nothing. That leaves 3 + 2
    // + 3 = 8 controls.
    Layout({"h v1 a", "-xau v", "hhe2"});
    struct SWant {
        int x, y;
        WORD nBitmap;
        int nLink;
        short nState;
    };
    // Position, bitmap, link number and state in reading order. A digit after the key becomes the
    // link number, as in v1 and e2, and -1 stands for no digit. The letter u after a sets the
    // state to 2 instead, and the link stays -1.
    const SWant want[] = {
        {0, 0, 1030, -1, 0},  {16, 0, 1045, 1, 0},  {40, 0, 1036, -1, 0},  {16, 8, 1036, -1, 2},
        {40, 8, 1045, -1, 0}, {0, 16, 1030, -1, 0}, {8, 16, 1030, -1, 0}, {16, 16, 1047, 2, 0},
    };
    ASSERT_EQ(m_pView->GetControlCount(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        CMCCtrlBitmap* p = At(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetPosition().x, want[i].x);
        EXPECT_EQ(p->GetPosition().y, want[i].y);
        EXPECT_EQ(p->GetBitmapId(), want[i].nBitmap);
        EXPECT_EQ(p->GetLinkNumber(), want[i].nLink);
        EXPECT_EQ(p->GetState(), want[i].nState);
    }
    // The valve prototype finds its copies by number.
    auto* pValveProto = dynamic_cast<CMCCtrlBitmap*>(m_prototypes[1].get());
    EXPECT_EQ(pValveProto->FindLinked(1), At(1));
    EXPECT_EQ(pValveProto->FindLinked(-1), At(4));
    // An index outside the list gives the first control.
    EXPECT_EQ(m_pView->GetControl(99), At(0));
    EXPECT_EQ(m_pView->GetControl(-1), At(0));
}

TEST_F(ManualControlViewTest, FullListDropsFurtherControls)
{
    // The first argument is the capacity: of five pipes added, three are kept and the other two
    // are dropped without an error.
    auto* pSmall = new CTestView(3, m_pHost.get(), CRect(0, 0, 50, 50));
    for (int i = 0; i < 5; ++i)
        pSmall->AddControl(CreatePipePiece(0, 'h'));
    EXPECT_EQ(pSmall->GetControlCount(), 3);
    pSmall->DestroyWindow();
}

TEST_F(ManualControlViewTest, ArrowsWrapAndTabLeavesTheSchematic)
{
    m_prototypes.push_back(CreatePipePiece(0, 'h'));
    m_prototypes.push_back(std::make_unique<CMCCtrlValve>(0, 0, 'v'));
    Layout({"v1hv2hv3h"});
    // Valves at 0, 2, 4; pipes at 1, 3, 5.
    m_pView->SelectControl(1); // a pipe takes no focus
    EXPECT_EQ(m_pView->GetFocusedIndex(), -1);
    // The selectable indexes are 0, 2 and 4. Right from 4 wraps to 0 and Left from 0 wraps back to
    // 4; the pipes in between are stepped over, so Up from 4 gives 2.
    m_pView->SelectControl(4);
    EXPECT_EQ(m_pView->GetFocusedIndex(), 4);
    Key(VK_RIGHT);
    EXPECT_EQ(m_pView->GetFocusedIndex(), 0);
    Key(VK_LEFT);
    EXPECT_EQ(m_pView->GetFocusedIndex(), 4);
    Key(VK_UP);
    EXPECT_EQ(m_pView->GetFocusedIndex(), 2);
    Key(VK_DOWN);
    EXPECT_EQ(m_pView->GetFocusedIndex(), 4);
    // Tab does not wrap as the arrows do. Past the last valve it clears the focus and reports a
    // forward exit.
    Key(VK_TAB);
    EXPECT_EQ(m_pView->GetFocusedIndex(), -1);
    EXPECT_EQ(m_pView->left, std::vector<bool>{true});
    m_pView->SelectControl(2);
    Key(VK_TAB);
    EXPECT_EQ(m_pView->GetFocusedIndex(), 4);
    // The view remembers Shift from its key-down until OnKeyUpCode, so one press covers the three
    // Tabs that follow: 4 to 2, 2 to 0, then out of the schematic backwards, which adds false to
    // the record.
    Key(VK_SHIFT);
    Key(VK_TAB);
    EXPECT_EQ(m_pView->GetFocusedIndex(), 2);
    Key(VK_TAB);
    EXPECT_EQ(m_pView->GetFocusedIndex(), 0);
    Key(VK_TAB);
    EXPECT_EQ(m_pView->GetFocusedIndex(), -1);
    EXPECT_EQ(m_pView->left, (std::vector<bool>{true, false}));
    m_pView->OnKeyUpCode(VK_SHIFT);
    EXPECT_FALSE(m_pView->IsShiftHeld());
    // With no focused control every key is ignored.
    Key(VK_RIGHT);
    EXPECT_EQ(m_pView->GetFocusedIndex(), -1);
}

TEST_F(ManualControlViewTest, ASingleSelectableControlKeepsTheFocusOnArrows)
{
    m_prototypes.push_back(CreatePipePiece(0, 'h'));
    m_prototypes.push_back(std::make_unique<CMCCtrlValve>(0, 0, 'v'));
    Layout({"hhv1hh"});
    m_pView->SelectControl(2);
    for (UINT nKey : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
        Key(nKey);
        EXPECT_EQ(m_pView->GetFocusedIndex(), 2);
    }
    // With no other control to go to, the search gives -1 rather than the start index. The arrows
    // treat that as staying put, while Tab treats it as leaving.
    EXPECT_EQ(m_pView->NextControl(2), -1);
    EXPECT_EQ(m_pView->PrevControl(2), -1);
    Key(VK_TAB);
    EXPECT_EQ(m_pView->GetFocusedIndex(), -1);
    EXPECT_EQ(m_pView->left, std::vector<bool>{true});
}

TEST_F(ManualControlViewTest, HitTestOnASharedEdgeFindsTheControlPlacedLater)
{
    m_prototypes.push_back(std::make_unique<CMCCtrlValve>(0, 0, 'v'));
    m_prototypes.push_back(CreatePipePiece(0, 'h'));
    // The valves start at x = 0 and x = 32 and are 32 wide, and the pipe starts at 64. Hit
    // rectangles include their right and bottom edges, so x = 32 belongs to both valves and the
    // one with the higher index wins.
    Layout({"v1--v2--h"});
    ASSERT_EQ(At(0)->GetSize().cx, 32);
    ASSERT_EQ(At(0)->GetSize().cy, 24);
    EXPECT_EQ(m_pView->HitTest(CPoint(0, 0)), 0);
    EXPECT_EQ(m_pView->HitTest(CPoint(31, 24)), 0);
    EXPECT_EQ(m_pView->HitTest(CPoint(32, 8)), 1); // the shared edge
    EXPECT_EQ(m_pView->HitTest(CPoint(64, 24)), 1);
    EXPECT_EQ(m_pView->HitTest(CPoint(65, 4)), -1); // the pipe takes no focus
    // A hidden control drops out of the hit test. The shared edge then falls to the first valve,
    // and (40, 8), which was inside the second one alone, hits nothing.
    At(1)->SetVisible(false);
    EXPECT_EQ(m_pView->HitTest(CPoint(32, 8)), 0);
    EXPECT_EQ(m_pView->HitTest(CPoint(40, 8)), -1);
}

TEST_F(ManualControlViewTest, InactiveControlsIgnoreSpaceMenusAndKeysButAClickFocuses)
{
    int nPulses = 0;
    m_prototypes.push_back(std::make_unique<CPulseCountingValve>(0, 'v', &nPulses));
    // The valves lie at x = 0 and x = 32, so the click at (40, 4) hits index 1 and the one at (2,
    // 2) hits index 0.
    Layout({"v1  v2"});
    ASSERT_FALSE(m_pView->AreControlsActive());
    m_pView->OnLeftButtonDownAt(CPoint(40, 4));
    EXPECT_EQ(m_pView->GetFocusedIndex(), 1);
    Key(VK_SPACE);
    EXPECT_EQ(At(1)->GetState(), 0);
    Key('P');
    EXPECT_EQ(nPulses, 0);
    Key(VK_SHIFT);
    // Eight past F1 is F9, which with Shift held asks for the context menu.
    Key(VK_F1 + 8);
    m_pView->OnKeyUpCode(VK_SHIFT);
    // While inactive, a right click still moves the focus to the control under the pointer; just
    // the menu is withheld.
    m_pView->OnRightButtonUpAt(CPoint(2, 2));
    EXPECT_EQ(m_pView->GetFocusedIndex(), 0);
    EXPECT_TRUE(m_pView->menus.empty());
    m_pView->OnDoubleClickAt(CPoint(2, 2));
    EXPECT_EQ(At(0)->GetState(), 0);
    // Active: the same input acts.
    m_pView->SetControlsActive(true);
    EXPECT_TRUE(At(0)->IsTinted());
    EXPECT_TRUE(At(1)->IsTinted());
    // The focus is still on valve 0 from the right click above, so Space and P act on that one.
    // The double click at (34, 2) then both moves the focus to valve 1 and switches it.
    Key(VK_SPACE);
    EXPECT_EQ(At(0)->GetState(), 1);
    Key('P');
    EXPECT_EQ(nPulses, 1);
    m_pView->OnDoubleClickAt(CPoint(34, 2));
    EXPECT_EQ(m_pView->GetFocusedIndex(), 1);
    EXPECT_EQ(At(1)->GetState(), 1);
    m_pView->SetControlsActive(false);
    EXPECT_FALSE(At(0)->IsTinted());
}

TEST_F(ManualControlViewTest, ShiftF9OpensTheMenuAtTheFocusedControl)
{
    m_prototypes.push_back(std::make_unique<CMCCtrlValve>(0, 0, 'v'));
    m_prototypes.push_back(std::make_unique<CMCCtrlElevator>('e'));
    // The empty first row and the two leading spaces put the valve at (16, 8), away from the
    // origin, so a menu opened at the view's corner would fail the check. The elevator lies at
    // (48, 8).
    Layout({"", "  v1  e1"});
    m_pView->SetControlsActive(true);
    m_pView->SelectControl(0);
    Key(VK_SHIFT);
    Key(VK_F1 + 8);
    ASSERT_EQ(m_pView->menus.size(), 1u);
    EXPECT_EQ(m_pView->menus[0].nFirstItem, kCmdValveOpen);
    EXPECT_TRUE(m_pView->menus[0].bCloseGrey); // closed valve
    // The keyboard has no pointer position, so the menu opens at the control's top left corner,
    // converted to screen coordinates.
    CPoint expected(16, 8);
    m_pView->ClientToScreen(&expected);
    EXPECT_EQ(m_pView->menus[0].at.x, expected.x);
    EXPECT_EQ(m_pView->menus[0].at.y, expected.y);
    m_pView->OnKeyUpCode(VK_SHIFT);
    // A right click opens the elevator's menu at the pointer.
    m_pView->OnRightButtonUpAt(CPoint(50, 12));
    EXPECT_EQ(m_pView->GetFocusedIndex(), 1);
    ASSERT_EQ(m_pView->menus.size(), 2u);
    EXPECT_EQ(m_pView->menus[1].nFirstItem, kCmdElevatorRaise);
    // The chosen item reaches the focused control.
    m_pView->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdElevatorRaise, 0), 0);
    EXPECT_EQ(At(1)->GetState(), 3);
    m_pView->SelectControl(0);
    m_pView->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdValveOpen, 0), 0);
    EXPECT_EQ(At(0)->GetState(), 1);
    // A notification code other than 0 is not a menu command.
    m_pView->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdValveClose, 1), 0);
    EXPECT_EQ(At(0)->GetState(), 1);
}

TEST_F(ManualControlViewTest, CtrlUpRaisesTheFocusedElevatorFromTheKeyboard)
{
    m_prototypes.push_back(std::make_unique<CMCCtrlElevator>('e'));
    Layout({"e1"});
    m_pView->SetControlsActive(true);
    m_pView->SelectControl(0);
    // PressKey goes through the real keyboard path, unlike Key, which calls the handler directly.
    // The view therefore needs the window focus first, and the messages must be pumped before the
    // state is read.
    m_pView->SetFocus();
    platform::PumpMessages();
    ASSERT_TRUE(platform::test::PressKey(m_pView, VK_UP, platform::test::MK_CONTROL_KEY));
    platform::PumpMessages();
    EXPECT_EQ(At(0)->GetState(), 3);
    ASSERT_TRUE(platform::test::PressKey(m_pView, VK_DOWN, platform::test::MK_CONTROL_KEY));
    platform::PumpMessages();
    EXPECT_EQ(At(0)->GetState(), 4);
    // Without Ctrl the arrow moves the focus (here: stays on the one control).
    ASSERT_TRUE(platform::test::PressKey(m_pView, VK_UP));
    EXPECT_EQ(At(0)->GetState(), 4);
    EXPECT_EQ(m_pView->GetFocusedIndex(), 0);
}

TEST_F(ManualControlViewTest, MouseMoveShowsTheControlsCursorWhileActive)
{
    m_prototypes.push_back(std::make_unique<CMCCtrlValve>(0, 0, 'v'));
    Layout({"v1"});
    platform::SetCursor(platform::LoadCursor(IDC_ARROW));
    m_pView->OnMouseMoveAt(CPoint(4, 4));
    // SetCursor returns the cursor it replaces, so this one call reads what the mouse move left
    // behind and puts the arrow back for the next step.
    EXPECT_EQ(platform::CursorId(platform::SetCursor(platform::LoadCursor(IDC_ARROW))), IDC_ARROW);
    m_pView->SetControlsActive(true);
    m_pView->OnMouseMoveAt(CPoint(4, 4));
    EXPECT_EQ(platform::CursorId(platform::SetCursor(platform::LoadCursor(IDC_ARROW))), kCursorValve);
    m_pView->OnMouseMoveAt(CPoint(100, 100));
    EXPECT_EQ(platform::CursorId(platform::SetCursor(platform::LoadCursor(IDC_ARROW))), IDC_ARROW);
    EXPECT_NE(platform::LoadCursor(kCursorElevator), nullptr);
}

TEST_F(ManualControlViewTest, EnableViewFocusesTheFirstSelectableControlAndTheObserverFollows)
{
    m_prototypes.push_back(CreatePipePiece(0, 'h'));
    m_prototypes.push_back(std::make_unique<CMCCtrlValve>(0, 0, 'v'));
    Layout({"hhv1v2"});
    auto pObserver = std::make_unique<CRecordingObserver>();
    pObserver->Attach(m_pView);
    EXPECT_EQ(m_pView->GetObserver(), pObserver.get());
    m_pView->EnableView(true);
    EXPECT_TRUE(m_pView->IsViewEnabled());
    // Indexes 0 and 1 are pipes, so the first control that can take the focus is the valve at 2.
    // The observer hears of it once.
    EXPECT_EQ(m_pView->GetFocusedIndex(), 2);
    EXPECT_EQ(pObserver->focus, std::vector<int>{2});
    // The focus mark shows through the control's own focus row while the view
    // has the keyboard focus.
    m_pView->SetHasFocus(true);
    EXPECT_TRUE(At(2)->IsFocused());
    Key(VK_RIGHT);
    EXPECT_FALSE(At(2)->IsFocused());
    EXPECT_TRUE(At(3)->IsFocused());
    EXPECT_EQ(pObserver->focus, (std::vector<int>{2, 3}));
    m_pView->SetHasFocus(false);
    EXPECT_FALSE(At(3)->IsFocused());
    // An observer destroyed first detaches itself.
    pObserver.reset();
    EXPECT_EQ(m_pView->GetObserver(), nullptr);
    // A focus change after the observer is gone: the view must not call the pointer it held
    // before.
    Key(VK_LEFT);
    // A view destroyed first tells its observer.
    CRecordingObserver second;
    // The opposite order of destruction. Destroying the host takes the view with it, and the
    // observer's own pointer has to be null afterwards.
    second.Attach(m_pView);
    m_pHost->DestroyWindow();
    platform::PumpMessages();
    EXPECT_EQ(second.GetView(), nullptr);
}

TEST_F(ManualControlViewTest, TheHundredAndFirstDirtyControlShowsAtTheNextFullPaint)
{
    m_prototypes.push_back(std::make_unique<CMCCtrlValve>(0, 0, 'v'));
    // Eleven rows of ten valves, each followed by an empty row, make 110 controls. Valves stand 16
    // pixels apart both ways and so overlap, being 32 by 24.
    std::vector<std::string> rows;
    for (int r = 0; r < 11; ++r) {
        rows.push_back("v0v0v0v0v0v0v0v0v0v0");
        rows.push_back("");
    }
    // The pointers are taken after rows is complete. Growing the vector can move the strings, and
    // a pointer taken earlier could then be left dangling.
    std::vector<const char*> ptrs;
    for (auto& r : rows)
        ptrs.push_back(r.c_str());
    Layout(ptrs);
    ASSERT_EQ(m_pView->GetControlCount(), 110);
    m_pView->Invalidate();
    m_pView->UpdateWindow();
    platform::PumpMessages();
    CDC* pBuffer = m_pView->GetBufferDC();
    ASSERT_NE(pBuffer, nullptr);
    // A pixel inside the valve's shape that no state line crosses.
    auto inside = [&](int i) {
        const CPoint p = m_pView->GetControl(i)->GetPosition();
        return pBuffer->GetPixel(p.x + 10, p.y + 11) & 0xFFFFFF;
    };
    EXPECT_EQ(inside(100), kWhite);
    // This marks 101 controls for a list that holds 100. If the second MarkDirty added a
    // duplicate, the list would be full after 50 controls and valve 99 would stay white below.
    for (int i = 0; i <= 100; ++i) {
        At(i)->SetState(1);
        m_pView->MarkDirty(At(i));
        m_pView->MarkDirty(At(i)); // once only
    }
    EXPECT_EQ(m_pView->GetDirtyCount(), 100);
    m_pView->RepaintDirty();
    EXPECT_EQ(m_pView->GetDirtyCount(), 0);
    EXPECT_EQ(inside(0), COLORREF(0x00C000));
    EXPECT_EQ(inside(99), COLORREF(0x00C000));
    // Control 100 has state 1 but found no place in the list, so the buffer still shows its old
    // colour. Its state is not lost: the full paint draws from the states and brings it up to
    // date.
    EXPECT_EQ(inside(100), kWhite);
    m_pView->Invalidate();
    m_pView->UpdateWindow();
    platform::PumpMessages();
    EXPECT_EQ(inside(100), COLORREF(0x00C000));
}

TEST_F(ManualControlViewTest, ScreenshotOfASchematicWithEveryControlKind)
{
    // The order counts: the code below fetches the v, w and e prototypes by their positions 9, 10
    // and 11. A new prototype belongs at the end of the list.
    m_prototypes.push_back(CreatePipePiece(0, 'h'));
    m_prototypes.push_back(CreatePipePiece(1, 'i'));
    m_prototypes.push_back(CreatePipePiece(2, 'r'));
    m_prototypes.push_back(CreatePipePiece(3, 'n'));
    m_prototypes.push_back(CreatePipePiece(4, 'L'));
    m_prototypes.push_back(CreatePipePiece(5, 'J'));
    m_prototypes.push_back(CreatePipePiece(6, 'T'));
    m_prototypes.push_back(CreatePipePiece(12, 'a'));
    m_prototypes.push_back(CreatePipePiece(22, 'o'));
    m_prototypes.push_back(std::make_unique<CMCCtrlValve>(0, 0, 'v'));
    m_prototypes.push_back(std::make_unique<CMCCtrlValve>(1, 0, 'w'));
    m_prototypes.push_back(std::make_unique<CMCCtrlElevator>('e'));
    m_prototypes.push_back(std::make_unique<CMCCtrlStdServoValve>('s', 7, 0, false));
    m_prototypes.push_back(std::make_unique<CMCCtrlText>(CSize(80, 14), 't', DT_LEFT));
    m_prototypes.push_back(std::make_unique<CMCCtrlBorderText>(CSize(96, 20), CSize(1, 1), 2, DT_CENTER, 'b', DT_SINGLELINE));
    m_prototypes.push_back(std::make_unique<CMCRedWarningCtrl>(CSize(120, 24), CSize(1, 1), 1, DT_CENTER, 'x'));
    Layout({
        "",
        "",
        " rhhv1hhThhv2hhhhhn",
        " i      i        w3",
        " i      i        -",
        " i      v4       i",
        " i      -        i",
        " Lhhhhhhs1hhhhhhhJ",
        "",
        " ar al au ad  o",
        "",
        "",
        " e1   e2   e3",
        "",
        "",
        "",
        " t1          b1",
        "",
        "",
        " x1",
    });
    // The servo valve is a copy of the plain kind; the schematic's own servo
    // valve stands beside it.
    auto pServo = std::make_unique<CMCCtrlStdServoValve>('S', 3, 1, false);
    pServo->SetPosition(200, 40);
    pServo->SetTargetValue(760.0);
    pServo->ShowOpenMode1();
    CMCCtrlStdServoValve* pServoRaw = pServo.get();
    m_pView->AddControl(std::move(pServo));
    const int nCount = m_pView->GetControlCount();
    ASSERT_GT(nCount, 20);
    // States: valve 1 open, valve 3 open, elevators lowered, rising, raised.
    auto* pValveProto = dynamic_cast<CMCCtrlBitmap*>(m_prototypes[9].get());
    pValveProto->FindLinked(1)->SetState(1);
    dynamic_cast<CMCCtrlBitmap*>(m_prototypes[10].get())->FindLinked(3)->SetState(1);
    auto* pElevProto = dynamic_cast<CMCCtrlBitmap*>(m_prototypes[11].get());
    pElevProto->FindLinked(2)->SetState(3);
    pElevProto->FindLinked(3)->SetState(2);
    // The texts go to the placed controls, since those are what the view draws. The range includes
    // the servo valve, because nCount was taken after it was added.
    for (int i = 0; i < nCount; ++i) {
        if (auto* p = dynamic_cast<CMCCtrlText*>(m_pView->GetControl(i)))
            p->SetText(CStr(u"Manifold"));
        if (auto* p = dynamic_cast<CMCCtrlBorderText*>(m_pView->GetControl(i)))
            p->SetTextIfChanged(CStr(u"Ready"));
        if (auto* p = dynamic_cast<CMCRedWarningCtrl*>(m_pView->GetControl(i)))
            p->SetTextIfChanged(CStr(u"Dewar empty"));
    }
    m_pView->SetControlsActive(true);
    m_pView->EnableView(true);
    m_pView->SetHasFocus(true);
    // Forces a complete repaint before each picture, so that it shows the current states and not
    // an earlier buffer. The file is loaded again to prove it is readable. EXPECT is used because
    // a fatal ASSERT cannot return from a lambda that yields a value.
    auto save = [&](const char* name) {
        m_pView->Invalidate();
        m_pView->UpdateWindow();
        platform::PumpMessages();
        const fs::path local = halden::test::SaveShot(m_pView, name);
        CBitmap shot;
        EXPECT_TRUE(shot.LoadFromFile(local.u16string()));
        return local;
    };
    // SelectControl wants an index in the view, while FindLinked gives a pointer, so the list is
    // searched for that pointer.
    const int nValve1 = [&] {
        for (int i = 0; i < nCount; ++i)
            if (m_pView->GetControl(i) == pValveProto->FindLinked(1))
                return i;
        return -1;
    }();
    m_pView->SelectControl(nValve1);
    const fs::path focused = save("manualcontrol-schematic-focused.png");
    // The open valve's shape shows green on the picture of the window.
    {
        CBitmap shot;
        ASSERT_TRUE(shot.LoadFromFile(focused.u16string()));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&shot);
        const CPoint p = pValveProto->FindLinked(1)->GetPosition();
        // The mask drops the top byte, leaving 0x00BBGGRR: 0x00C000 is green. The open valve keeps
        // its green although the controls are active, while the closed one below shows the tint
        // 0x80FFFF, a light yellow.
        EXPECT_EQ(dc.GetPixel(p.x + 10, p.y + 11) & 0xFFFFFF, COLORREF(0x00C000));
        // A closed valve in the tint colour.
        const CPoint q = pValveProto->FindLinked(4)->GetPosition();
        EXPECT_EQ(dc.GetPixel(q.x + 10, q.y + 11) & 0xFFFFFF, COLORREF(0x80FFFF));
        // Its closed gate in black.
        EXPECT_EQ(dc.GetPixel(q.x + 15, q.y + 5) & 0xFFFFFF, kBlack);
        // The servo valve's label right of it.
        EXPECT_GT(pServoRaw->GetLabelRect().Width(), 0);
        EXPECT_EQ(pServoRaw->GetLabelRect().left, 200 + pServoRaw->GetSize().cx + 2);
        // The bitmap is taken out of the device context before both go out of scope at the end of
        // the block.
        dc.SelectObject(pOld);
    }
    m_pView->SetHasFocus(false);
    save("manualcontrol-schematic-unfocused.png");
    m_pView->SetControlsActive(false);
    save("manualcontrol-schematic-disabled.png");
}

TEST_F(ManualControlViewTest, FrameRequestsFocusTheFirstOrLastSelectableControlWhileEnabled)
{
    m_prototypes.push_back(CreatePipePiece(0, 'h'));
    m_prototypes.push_back(std::make_unique<CMCCtrlValve>(0, 0, 'v'));
    Layout({"hv1hv2hv3h"});
    EXPECT_FALSE(m_pView->CanTakeFocus());
    // While the view is disabled the request is ignored, and the focus index stays at -1.
    m_pView->FocusFirstField();
    EXPECT_EQ(m_pView->GetFocusedIndex(), -1);
    m_pView->EnableView(true);
    EXPECT_TRUE(m_pView->CanTakeFocus());
    // The valves have the indexes 1, 3 and 5, with a pipe at either end, so last means 5 and not
    // 6. The request also gives the view the keyboard focus, so the mark shows without a call to
    // SetHasFocus.
    m_pView->FocusLastField();
    EXPECT_EQ(m_pView->GetFocusedIndex(), 5);
    EXPECT_TRUE(m_pView->HasKeyboardFocus());
    EXPECT_TRUE(At(5)->IsFocused());
    m_pView->FocusFirstField();
    EXPECT_EQ(m_pView->GetFocusedIndex(), 1);
    EXPECT_TRUE(At(1)->IsFocused());
    EXPECT_FALSE(At(5)->IsFocused());
    // An invisible control is passed over.
    At(1)->SetVisible(false);
    m_pView->FocusFirstField();
    EXPECT_EQ(m_pView->GetFocusedIndex(), 3);
    // Disabling hides the focus mark; the index stays.
    m_pView->EnableView(false);
    EXPECT_FALSE(At(3)->IsFocused());
    EXPECT_EQ(m_pView->GetFocusedIndex(), 3);
}

} // namespace
