// Bitmap controls: the shared cache and drawing context, link numbers and
// rings, state keys, the pipe pieces, colours, menus and actions of the
// valve and the elevator, the two-pass drawing checked pixel by pixel, and
// the text kinds.
#include "MCTestSupport.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "manualcontrol/editors/MCCtrlBitmap.h"
#include "manualcontrol/editors/MCCtrlText.h"
#include "manualcontrol/editors/MCCtrlValve.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

using namespace mctest;

namespace {

// Checks how bitmap controls are copied, linked, drawn and operated, largely by comparing drawn
// pixels with the ink of the strip they come from. A prototype hands out placed copies through
// Copy; the copies join its ring, where FindLinked looks up their numbers. Controls register their
// bitmap id in CMCBitmapCache and give it back when they are destroyed or change bitmap. That
// cache and the drawing context are shared by all controls, so a test has to destroy its own
// before it ends. The counting subclasses show which action a click, key or menu command leads to.
class CCountingValve : public CMCCtrlValve {
public:
    using CMCCtrlValve::CMCCtrlValve;
    void Open() override
    {
        ++nOpen;
        CMCCtrlValve::Open();
    }
    void Close() override
    {
        ++nClose;
        CMCCtrlValve::Close();
    }
    void Pulse() override { ++nPulse; }
    int nOpen = 0, nClose = 0, nPulse = 0;
};

// Writes one letter per action in the order of the calls. The base is not called, so the state
// stays as the test set it.
class CCountingElevator : public CMCCtrlElevator {
public:
    using CMCCtrlElevator::CMCCtrlElevator;
    void Raise() override { calls.push_back('R'); }
    void Lower() override { calls.push_back('L'); }
    void Stop() override { calls.push_back('S'); }
    void MenuAction() override { calls.push_back('M'); }
    std::vector<char> calls;
};

// Null when the control is not a bitmap control. The pointer is borrowed and ends with the
// unique_ptr.
CMCCtrlBitmap* AsBitmap(const std::unique_ptr<CMCControl>& p)
{
    return dynamic_cast<CMCCtrlBitmap*>(p.get());
}

// The colour that the two-pass copy gives a pixel of a control drawn on
// white: the shape column (or the state frame) copied with ink in the
// control's colour and paper white, then the state frame's ink combined by
// exclusive or in the control's colour.
COLORREF ExpectedPixel(const CStrip& strip, int nFrames, bool bMask, int nState, bool bFocused, int cx, int cy,
                       int x, int y, COLORREF color)
{
    // A strip has its unfocused frames in the upper half and the focused ones below, so focus
    // moves the row down by one control height.
    const int row = (bFocused ? 1 : 0) * cy;
    // With a mask the shape is the column after the last state frame: for the valve's two states
    // that is column 2. Without one the state frame serves as its own shape.
    const bool bShapeInk = strip.Ink((bMask ? nFrames : nState) * cx + x, row + y);
    const bool bStateInk = strip.Ink(nState * cx + x, row + y);
    COLORREF c = bShapeInk ? color : kWhite;
    // Ink over the filled shape gives color ^ color, which is black; ink over paper gives white ^
    // color. For 0x00C000 on white that is 0xFF3FFF.
    if (bStateInk)
        c ^= color;
    return c & 0xFFFFFF;
}

} // namespace

using MCCtrlBitmapTest = WindowTest;

TEST_F(MCCtrlBitmapTest, LinkDigitsAreBase36)
{
    // Besides digits and letters in both cases, the list has the characters right next to each
    // range, such as '/' and ':' around the digits, to catch a bound that is off by one.
    const std::pair<char, int> cases[] = {{'0', 0},  {'7', 7},  {'9', 9},   {'a', 10}, {'A', 10}, {'k', 20},
                                          {'z', 35}, {'Z', 35}, {'-', -1},  {' ', -1}, {'#', -1}, {'\0', -1},
                                          {'/', -1}, {':', -1}, {'@', -1}, {'[', -1}, {'`', -1}, {'{', -1}};
    for (const auto& [ch, value] : cases)
        EXPECT_EQ(CMCCtrlBitmap::LinkDigitValue(ch), value) << "'" << ch << "'";
}

TEST_F(MCCtrlBitmapTest, ValveWithoutLabelShowsItsLinkNumber)
{
    CMCCtrlValve prototype(0, 0, 'v');
    EXPECT_TRUE(prototype.TakesSuffix());
    // The suffix 'A' is base 36 for 10, and the label shows it in decimal as long as no text is
    // set.
    auto pCopy = prototype.Copy(CPoint(16, 8), 'A');
    auto* pValve = dynamic_cast<CMCCtrlValve*>(pCopy.get());
    ASSERT_NE(pValve, nullptr);
    EXPECT_EQ(pValve->GetLinkNumber(), 10);
    EXPECT_EQ(pValve->GetLabelText().ToU16String(), u"10");
    pValve->SetLabel(CStr(u"V3"));
    EXPECT_EQ(pValve->GetLabelText().ToU16String(), u"V3");
    EXPECT_EQ(pValve->GetPosition().x, 16);
    EXPECT_EQ(pValve->GetPosition().y, 8);
    // A suffix that is no digit links the copy as -1.
    auto pOther = prototype.Copy(CPoint(0, 0), '*');
    EXPECT_EQ(AsBitmap(pOther)->GetLinkNumber(), -1);
    // The number -1 can be looked up like the others, so a copy without a valid digit is still
    // found by it.
    EXPECT_EQ(prototype.FindLinked(-1), AsBitmap(pOther));
}

TEST_F(MCCtrlBitmapTest, FindLinkedAnswersThePrototypeWhenNoCopyHasTheNumber)
{
    CMCCtrlValve prototype(0, 0, 'v');
    // A missing number is answered with the prototype and not with null, so a caller has to
    // compare with the prototype to learn that nothing was found.
    EXPECT_EQ(prototype.FindLinked(7), &prototype);
    auto p1 = prototype.Copy(CPoint(0, 0), '1');
    auto p2 = prototype.Copy(CPoint(16, 0), '2');
    EXPECT_EQ(prototype.FindLinked(7), &prototype);
    EXPECT_EQ(prototype.FindLinked(2), AsBitmap(p2));
    EXPECT_EQ(prototype.FindLinked(1), AsBitmap(p1));
}

TEST_F(MCCtrlBitmapTest, TwoCopiesWithOneNumberFindTheFirstPlaced)
{
    CMCCtrlValve prototype(1, 0, 'v');
    auto pFirst = prototype.Copy(CPoint(0, 0), '3');
    auto pSecond = prototype.Copy(CPoint(16, 0), '3');
    EXPECT_EQ(prototype.FindLinked(3), AsBitmap(pFirst));
    // Destroying the first copy takes it out of the ring, and the next one with the same number
    // takes over.
    pFirst.reset();
    EXPECT_EQ(prototype.FindLinked(3), AsBitmap(pSecond));
}

TEST_F(MCCtrlBitmapTest, RingRunsPrototypeThenCopiesInPlacingOrder)
{
    CMCCtrlValve prototype(0, 0, 'v');
    // A prototype without copies is a ring of one, its own neighbour on both sides, so walking the
    // ring never meets a null.
    EXPECT_EQ(prototype.GetNextLinked(), &prototype);
    EXPECT_EQ(prototype.GetPrevLinked(), &prototype);
    // The numbers are placed as 5 and then 1, so a ring sorted by number would show the two the
    // other way round.
    auto p1 = prototype.Copy(CPoint(0, 0), '5');
    auto p2 = prototype.Copy(CPoint(0, 0), '1');
    EXPECT_EQ(prototype.GetNextLinked(), AsBitmap(p1));
    EXPECT_EQ(AsBitmap(p1)->GetNextLinked(), AsBitmap(p2));
    EXPECT_EQ(AsBitmap(p2)->GetNextLinked(), &prototype);
    EXPECT_EQ(prototype.GetPrevLinked(), AsBitmap(p2));
    EXPECT_EQ(AsBitmap(p2)->GetPrevLinked(), AsBitmap(p1));
    EXPECT_EQ(AsBitmap(p1)->GetPrevLinked(), &prototype);
    EXPECT_TRUE(AsBitmap(p1)->IsNumbered());
}

TEST_F(MCCtrlBitmapTest, PrototypesAndCopiesDestroyedInAnyOrderLeaveNothingBehind)
{
    // Taken as the baseline, so the test depends only on its own registrations.
    const int nBefore = CMCBitmapCache::GetUseCount(1045);
    // Has to start sorted: next_permutation stops at the last order, and from any other start it
    // would visit fewer than all 24.
    std::array<int, 4> order = {0, 1, 2, 3};
    int nOrders = 0;
    do {
        std::array<std::unique_ptr<CMCControl>, 4> members;
        auto pPrototype = std::make_unique<CMCCtrlValve>(0, 0, 'v');
        CMCCtrlValve* pProto = pPrototype.get();
        members[1] = pProto->Copy(CPoint(0, 0), '1');
        members[2] = pProto->Copy(CPoint(0, 0), '2');
        members[3] = pProto->Copy(CPoint(0, 0), '1');
        // The prototype goes into the array last, because the copies are made through it first.
        // The orders that begin with 0 destroy it while all three copies are alive.
        members[0] = std::move(pPrototype);
        // The prototype and each of its three copies count as one use of the same bitmap.
        EXPECT_EQ(CMCBitmapCache::GetUseCount(1045), nBefore + 4);
        for (int i : order) {
            // Every member left still finds its ring closed.
            members[static_cast<size_t>(i)].reset();
            for (auto& m : members)
                if (auto* b = dynamic_cast<CMCCtrlBitmap*>(m.get())) {
                    // Going one step forward and back again must return to the same control, in
                    // both directions. This fails if a destroyed member leaves a neighbour
                    // pointing at it.
                    EXPECT_EQ(b->GetNextLinked()->GetPrevLinked(), b);
                    EXPECT_EQ(b->GetPrevLinked()->GetNextLinked(), b);
                }
        }
        EXPECT_EQ(CMCBitmapCache::GetUseCount(1045), nBefore);
        ++nOrders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(nOrders, 24);
}

TEST_F(MCCtrlBitmapTest, StateKeysChooseTheCopysState)
{
    auto pArrow = CreatePipePiece(12, 'a'); // the four-way arrow, "rlud"
    ASSERT_NE(pArrow, nullptr);
    EXPECT_TRUE(pArrow->TakesSuffix());
    // The state is the position of the suffix in the key string "rlud", so 'u' gives 2. A
    // character not in it gives 0, and case matters: 'R' is not 'r'.
    const std::pair<char, int> cases[] = {{'r', 0}, {'l', 1}, {'u', 2}, {'d', 3}, {'x', 0}, {'\0', 0}, {'R', 0}};
    for (const auto& [ch, state] : cases) {
        auto pCopy = pArrow->Copy(CPoint(0, 0), ch);
        EXPECT_EQ(AsBitmap(pCopy)->GetState(), state) << "'" << ch << "'";
        // The suffix was used up as a state key, so it does not become a link number as well,
        // although 'r' would be a base 36 digit.
        EXPECT_EQ(AsBitmap(pCopy)->GetLinkNumber(), -1);
    }
    // A piece with one frame has no state to choose, so it takes no suffix.
    auto pPlain = CreatePipePiece(0, 'h');
    EXPECT_FALSE(pPlain->TakesSuffix());
}

TEST_F(MCCtrlBitmapTest, PipePieceFamilyInFactoryOrder)
{
    // The row is the index given to CreatePipePiece, so the order counts as much as the values:
    // row 12 is the four-way arrow and rows 13 and 14 have two frames.
    const struct {
        WORD nId;
        short nFrames;
        bool bMask;
    } table[kPipePieceCount] = {
        {1030, 1, false}, {1031, 1, false}, {1032, 1, false}, {1033, 1, false}, {1051, 1, false},
        {1052, 1, false}, {1034, 1, false}, {1035, 1, false}, {1054, 1, false}, {1055, 1, false},
        {1056, 1, false}, {1057, 1, false}, {1036, 4, false}, {1020, 2, false}, {1021, 2, false},
        {1037, 1, false}, {1038, 1, false}, {1022, 1, false}, {1050, 1, false}, {1039, 1, false},
        {1053, 1, false}, {1023, 1, false}, {1040, 1, true},  {1041, 1, true},  {1058, 1, true},
    };
    for (int i = 0; i < kPipePieceCount; ++i) {
        SCOPED_TRACE(i);
        auto p = CreatePipePiece(i, 'k');
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetBitmapId(), table[i].nId);
        EXPECT_EQ(p->GetFrameCount(), table[i].nFrames);
        EXPECT_EQ(p->HasMask(), table[i].bMask);
        EXPECT_EQ(p->GetSelectableFlag(), 0);
        EXPECT_EQ(p->GetMenuId(), 0);
        EXPECT_EQ(p->GetCursorId(), 0);
        EXPECT_EQ(p->GetKey(), 'k');
        EXPECT_TRUE(HasBitmapResource(table[i].nId));
        // Every strip divides into its columns.
        CStrip strip(table[i].nId);
        ASSERT_TRUE(strip.Ok());
        // A mask adds a column to the state frames, and a width that does not divide evenly would
        // put the later columns out of place.
        EXPECT_EQ(strip.Size().cx % (table[i].nFrames + (table[i].bMask ? 1 : 0)), 0);
    }
    // The first index past the end and a negative one both give null, so a caller can count up
    // until nothing comes back.
    EXPECT_EQ(CreatePipePiece(kPipePieceCount, 'k'), nullptr);
    EXPECT_EQ(CreatePipePiece(-1, 'k'), nullptr);
    for (UINT id : {1044u, 1045u, 1047u, 1068u, 1069u, 1070u, 1071u, 1025u, 2018u, 3059u})
        EXPECT_TRUE(HasBitmapResource(id)) << id;
}

TEST_F(MCCtrlBitmapTest, ColoursOfTheKinds)
{
    struct SCase {
        const char* kind;
        short nState;
        bool bTint;
        COLORREF expected;
    };
    // The valve is green when open and the elevator when it moves, in states 3 and 4; green wins
    // over the tint. In the remaining states the tint turns white into 0x80FFFF, a light yellow,
    // since a COLORREF keeps red in its lowest byte.
    const SCase cases[] = {
        {"valve", 0, false, 0xFFFFFF},    {"valve", 0, true, 0x80FFFF},    {"valve", 1, false, 0x00C000},
        {"valve", 1, true, 0x00C000},     {"elevator", 0, false, 0xFFFFFF}, {"elevator", 0, true, 0x80FFFF},
        {"elevator", 1, true, 0x80FFFF},  {"elevator", 2, true, 0x80FFFF},  {"elevator", 2, false, 0xFFFFFF},
        {"elevator", 3, false, 0x00C000}, {"elevator", 4, false, 0x00C000}, {"elevator", 3, true, 0x00C000},
        {"elevator", 4, true, 0x00C000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " state " << c.nState << " tint " << c.bTint);
        std::unique_ptr<CMCCtrlBitmap> p;
        if (std::string(c.kind) == "valve")
            p = std::make_unique<CMCCtrlValve>(0, 0, 'v');
        else
            p = std::make_unique<CMCCtrlElevator>('e');
        p->SetState(c.nState);
        p->SetTint(c.bTint);
        EXPECT_EQ(p->GetColor(), c.expected);
    }
    // Plain pieces and texts keep their own colour whatever their state and tint.
    std::vector<std::unique_ptr<CMCCtrlBitmap>> plain;
    plain.push_back(CreatePipePiece(13, 'f'));
    plain.push_back(std::make_unique<CMCCtrlText>(CSize(40, 12), 't', 0));
    plain.push_back(std::make_unique<CMCCtrlBorderText>(CSize(40, 12), CSize(1, 1), 1, 0, 'b', 0));
    plain.push_back(std::make_unique<CMCRedWarningCtrl>(CSize(40, 12), CSize(1, 1), 1, 0, 'w'));
    for (auto& p : plain) {
        EXPECT_EQ(p->GetColor(), 0xFFFFFFu);
        // A colour unlike the ones used for states and tint, so that a plain control taking one of
        // those would be noticed.
        p->SetColor(0x123456);
        for (bool bTint : {false, true})
            for (short nState : {0, 1, 3}) {
                p->SetTint(bTint);
                p->SetState(nState);
                EXPECT_EQ(p->GetColor(), 0x123456u);
            }
    }
}

TEST_F(MCCtrlBitmapTest, ValveMenuGreysWhatDoesNotApply)
{
    for (WORD nMenu : {kMenuValve, kMenuValveAlt}) {
        for (short nState : {0, 1}) {
            // The second argument chooses between the two menus: 1 takes the alternative one, 0
            // the usual one.
            CMCCtrlValve valve(0, nMenu == kMenuValveAlt ? 1 : 0, 'v');
            EXPECT_EQ(valve.GetMenuId(), nMenu);
            valve.SetState(nState);
            CMenu menu;
            ASSERT_TRUE(menu.LoadMenu(nMenu));
            CMenu* pPopup = menu.GetSubMenu(0);
            ASSERT_NE(pPopup, nullptr);
            valve.DoSetupMenu(pPopup);
            // State 0 is closed, so Close is grey and Open is not; in state 1 it is the other way
            // round. Pulse stays available in both.
            EXPECT_EQ((pPopup->GetMenuState(kCmdValveClose, MF_BYCOMMAND) & MF_GRAYED) != 0, nState == 0);
            EXPECT_EQ((pPopup->GetMenuState(kCmdValveOpen, MF_BYCOMMAND) & MF_GRAYED) != 0, nState != 0);
            EXPECT_EQ(pPopup->GetMenuState(kCmdValvePulse, MF_BYCOMMAND) & MF_GRAYED, 0u);
        }
    }
}

TEST_F(MCCtrlBitmapTest, ElevatorMenuGreysRaiseAtTheTopAndLowerAtTheBottom)
{
    const struct {
        short nState;
        // State 0 is the bottom, 1 between the ends, 2 the top, 3 rising and 4 lowering. A
        // direction is grey at its end and also while the elevator already moves that way; the
        // opposite one stays open for reversing.
        bool bRaiseGrey, bLowerGrey;
    } cases[] = {{0, false, true}, {1, false, false}, {2, true, false}, {3, true, false}, {4, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nState);
        CMCCtrlElevator elevator('e');
        elevator.SetState(c.nState);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(kMenuElevator));
        CMenu* pPopup = menu.GetSubMenu(0);
        ASSERT_NE(pPopup, nullptr);
        elevator.DoSetupMenu(pPopup);
        EXPECT_EQ((pPopup->GetMenuState(kCmdElevatorRaise, MF_BYCOMMAND) & MF_GRAYED) != 0, c.bRaiseGrey);
        EXPECT_EQ((pPopup->GetMenuState(kCmdElevatorLower, MF_BYCOMMAND) & MF_GRAYED) != 0, c.bLowerGrey);
        // Stop is not grey in any of the five states, including those at rest.
        EXPECT_EQ(pPopup->GetMenuState(kCmdElevatorStop, MF_BYCOMMAND) & MF_GRAYED, 0u);
    }
}

TEST_F(MCCtrlBitmapTest, ValveActions)
{
    CCountingValve valve(0, 0, 'v');
    // Activate decides by the state, and the counting Open and Close pass on to the base, so the
    // second click finds the valve open.
    valve.Activate(); // closed: opens
    EXPECT_EQ(valve.GetState(), 1);
    valve.Activate(); // open: closes
    EXPECT_EQ(valve.GetState(), 0);
    EXPECT_EQ(valve.nOpen, 1);
    EXPECT_EQ(valve.nClose, 1);
    valve.ActuateMenu(kCmdValveOpen, nullptr);
    EXPECT_EQ(valve.nOpen, 2);
    valve.ActuateMenu(kCmdValveClose, nullptr);
    EXPECT_EQ(valve.nClose, 2);
    valve.ActuateMenu(kCmdValvePulse, nullptr);
    EXPECT_EQ(valve.nPulse, 1);
    valve.ActuateMenu(9999, nullptr);
    valve.ActuateMenu(kCmdElevatorRaise, nullptr);
    // Two opens, two closes and one pulse make 5: neither the unknown id nor the elevator's
    // command was taken for an action.
    EXPECT_EQ(valve.nOpen + valve.nClose + valve.nPulse, 5);
    valve.OnKey('P');
    EXPECT_EQ(valve.nPulse, 2);
    valve.OnKey('O');
    // Of the keys tried only 'P' does something. The space bar is not handled by the control's own
    // OnKey.
    valve.OnKey(VK_SPACE);
    EXPECT_EQ(valve.nPulse, 2);
    EXPECT_EQ(valve.nOpen, 2);
}

TEST_F(MCCtrlBitmapTest, ElevatorActions)
{
    const struct {
        short nState;
        // One letter at most per click: up from the bottom, down from the top, stop while moving,
        // and nothing in state 1, where neither direction suggests itself.
        char call; // 0: nothing
    } activate[] = {{0, 'R'}, {1, 0}, {2, 'L'}, {3, 'S'}, {4, 'S'}};
    for (const auto& c : activate) {
        CCountingElevator elevator('e');
        elevator.SetState(c.nState);
        elevator.Activate();
        EXPECT_EQ(elevator.calls, c.call ? std::vector<char>{c.call} : std::vector<char>{}) << c.nState;
    }
    CCountingElevator elevator('e');
    // The last two ids are not elevator commands and must add nothing, so six calls leave four
    // letters.
    for (UINT id : {kCmdElevatorRaise, kCmdElevatorLower, kCmdElevatorStop, kCmdElevatorAction, 3540u, 1u})
        elevator.ActuateMenu(id, nullptr);
    EXPECT_EQ(elevator.calls, (std::vector<char>{'R', 'L', 'S', 'M'}));
    // Without Ctrl the arrows do nothing.
    elevator.OnKey(VK_UP);
    elevator.OnKey(VK_DOWN);
    EXPECT_EQ(elevator.calls.size(), 4u);
    // The base moves its own state.
    CMCCtrlElevator plain('e');
    plain.Raise();
    // Raise and Lower lead only to the moving states 3 and 4; the base does not reach the top or
    // bottom by itself. Stop leads to 1 from either.
    EXPECT_EQ(plain.GetState(), 3);
    plain.Lower();
    EXPECT_EQ(plain.GetState(), 4);
    plain.Stop();
    EXPECT_EQ(plain.GetState(), 1);
    EXPECT_EQ(plain.GetBitmapId(), 1047);
    EXPECT_EQ(plain.GetMenuId(), 3546);
    EXPECT_EQ(plain.GetCursorId(), 1048);
    CMCCtrlElevator own('e', 1045, 3530, 1046);
    EXPECT_EQ(own.GetBitmapId(), 1045);
    // A copy takes the defaults.
    auto pCopy = own.Copy(CPoint(0, 0), '4');
    // The ids given to the prototype's constructor are not handed on: the copy is back at the
    // elevator's own bitmap and menu. Only the link number comes from the Copy call.
    EXPECT_EQ(AsBitmap(pCopy)->GetBitmapId(), 1047);
    EXPECT_EQ(pCopy->GetMenuId(), 3546);
    EXPECT_EQ(AsBitmap(pCopy)->GetLinkNumber(), 4);
}

TEST_F(MCCtrlBitmapTest, TwoPassCopyWithAMaskFillsTheShapeAndInvertsTheStateOverIt)
{
    CStrip strip(1045);
    ASSERT_TRUE(strip.Ok());
    for (short nState : {0, 1})
        for (bool bFocused : {false, true})
            for (bool bTint : {false, true}) {
                SCOPED_TRACE(testing::Message() << "state " << nState << " focused " << bFocused << " tint " << bTint);
                CMCCtrlValve prototype(0, 0, 'v');
                auto pCopy = prototype.Copy(CPoint(5, 7), '1');
                auto* pValve = AsBitmap(pCopy);
                // Placing a valve does not give it a size; it is worked out from the strip during
                // the drawing below, so the size can only be read after that.
                EXPECT_EQ(pValve->GetSize().cx, 0);
                pValve->SetState(nState);
                pValve->SetTint(bTint);
                if (bFocused)
                    pValve->GainFocus();
                CPicture picture(40, 40);
                // The qualified call runs the bitmap drawing alone, without anything a valve may
                // draw on top, so each pixel can be predicted from the strip.
                pValve->CMCCtrlBitmap::Draw(picture.DC());
                // A selectable control with a mask and no size: width /
                // (frames + 1), height / 2.
                ASSERT_EQ(pValve->GetSize().cx, strip.Size().cx / 3);
                // Half the height, because a selectable control has a second row of frames for the
                // focused look.
                ASSERT_EQ(pValve->GetSize().cy, strip.Size().cy / 2);
                const int cx = pValve->GetSize().cx;
                const int cy = pValve->GetSize().cy;
                const COLORREF color = pValve->GetColor();
                // Counts pixels in the control's colour, so that a blank strip, for which every
                // comparison could hold, does not pass.
                int nColoured = 0;
                for (int y = 0; y < cy; ++y)
                    for (int x = 0; x < cx; ++x) {
                        const COLORREF want = ExpectedPixel(strip, 2, true, nState, bFocused, cx, cy, x, y, color);
                        ASSERT_EQ(picture.Pixel(5 + x, 7 + y), want) << x << "," << y;
                        nColoured += want == color ? 1 : 0;
                    }
                EXPECT_GT(nColoured, 0);
                // Nothing outside the control.
                EXPECT_EQ(picture.Pixel(4, 7), kWhite);
                // The first pixel diagonally past the lower right corner, at position plus size,
                // must still be background.
                EXPECT_EQ(picture.Pixel(5 + cx, 7 + cy), kWhite);
            }
}

TEST_F(MCCtrlBitmapTest, TwoPassCopyWithoutAMaskShowsTheStateInBlackAndWhite)
{
    CStrip strip(1036);
    ASSERT_TRUE(strip.Ok());
    auto pPrototype = CreatePipePiece(12, 'a');
    for (char key : {'r', 'l', 'u', 'd'})
        for (COLORREF own : {kWhite, COLORREF(0x00C000), COLORREF(0x123456)}) {
            SCOPED_TRACE(testing::Message() << key << " colour " << own);
            auto pCopy = pPrototype->Copy(CPoint(2, 3), key);
            auto* pPiece = AsBitmap(pCopy);
            pPiece->SetColor(own);
            CPicture picture(20, 20);
            pPiece->Draw(picture.DC());
            // Four frames and no mask column, so a quarter of the width. The piece is not
            // selectable and has no focused row, hence the full height below.
            ASSERT_EQ(pPiece->GetSize().cx, strip.Size().cx / 4);
            ASSERT_EQ(pPiece->GetSize().cy, strip.Size().cy);
            const int cx = pPiece->GetSize().cx;
            // The state picks the column: 'u' is state 2, so its ink is read from 2 * cx onwards.
            for (int y = 0; y < pPiece->GetSize().cy; ++y)
                for (int x = 0; x < cx; ++x)
                    ASSERT_EQ(picture.Pixel(2 + x, 3 + y),
                              strip.Ink(pPiece->GetState() * cx + x, y) ? kBlack : kWhite)
                        << x << "," << y;
        }
}

TEST_F(MCCtrlBitmapTest, DrawShapeIsTheFirstPassOnly)
{
    CStrip strip(1045);
    CMCCtrlValve prototype(0, 0, 'v');
    auto pCopy = prototype.Copy(CPoint(0, 0), '1');
    auto* pValve = AsBitmap(pCopy);
    // State 1 affects only the colour here. The shape comes from the mask column, index 2, so the
    // ink is read from 2 * cx and the open frame at cx is not involved.
    pValve->SetState(1);
    CPicture picture(40, 30);
    pValve->DrawShape(picture.DC());
    // Read after DrawShape, since this pass alone already gives the control its size.
    const int cx = pValve->GetSize().cx;
    for (int y = 0; y < pValve->GetSize().cy; ++y)
        for (int x = 0; x < cx; ++x)
            ASSERT_EQ(picture.Pixel(x, y), strip.Ink(2 * cx + x, y) ? COLORREF(0x00C000) : kWhite);
}

TEST_F(MCCtrlBitmapTest, SharedDrawingContextComesBackAfterEveryControlIsGone)
{
    CPicture picture(20, 20);
    {
        auto pPiece = CreatePipePiece(0, 'h');
        pPiece->Draw(picture.DC());
        EXPECT_TRUE(CMCCtrlBitmap::HasSharedDC());
    }
    // The last control to go releases the context, so nothing of it may be kept across controls.
    EXPECT_FALSE(CMCCtrlBitmap::HasSharedDC());
    const int nCreations = CMCCtrlBitmap::SharedDCCreations();
    auto pPiece = CreatePipePiece(1, 'v');
    // A new control does not bring the context back; its first drawing does, and the counter rises
    // by exactly one for it.
    EXPECT_FALSE(CMCCtrlBitmap::HasSharedDC());
    pPiece->Draw(picture.DC());
    EXPECT_TRUE(CMCCtrlBitmap::HasSharedDC());
    EXPECT_EQ(CMCCtrlBitmap::SharedDCCreations(), nCreations + 1);
    // The drawing shows the vertical pipe (through columns 7 and 8).
    EXPECT_EQ(picture.Pixel(7, 0), kBlack);
    EXPECT_EQ(picture.Pixel(0, 0), kWhite);
}

TEST_F(MCCtrlBitmapTest, CacheHoldsFiftyIdsAndAControlWhoseIdFoundItFullDrawsNothing)
{
    const int nBefore = CMCBitmapCache::GetEntryCount();
    // The table is filled to its limit below, so one entry left by another test would make the
    // counts wrong. Stopping here names the cause.
    ASSERT_EQ(nBefore, 0) << "controls left over from another test";
    std::vector<std::unique_ptr<CMCCtrlBitmap>> fill;
    // Forty-nine ids of no picture and one real strip.
    for (WORD id = 5000; id < 5049; ++id)
        fill.push_back(CreatePipePiece(id, 1, false, 'x'));
    fill.push_back(CreatePipePiece(0, 'h')); // 1030
    // 49 made-up ids and 1030 make 50. An id takes its place in the table even if there is no
    // bitmap behind it.
    EXPECT_EQ(CMCBitmapCache::GetEntryCount(), 50);
    // One more user of a registered id is fine.
    auto pSameId = CreatePipePiece(0, 'h');
    // A second control with the same id shares the entry and raises only its use count, so this
    // works with a full table too.
    EXPECT_EQ(CMCBitmapCache::GetUseCount(1030), 2);
    // A new id finds the table full: no bitmap, nothing drawn.
    auto pLate = CreatePipePiece(1, 'v'); // 1031
    EXPECT_EQ(CMCBitmapCache::GetEntryCount(), 50);
    EXPECT_EQ(CMCBitmapCache::GetUseCount(1031), 0);
    CPicture picture(20, 20);
    // Drawing a control without a bitmap has to be harmless and leave each pixel as it was.
    pLate->Draw(picture.DC());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(picture.Pixel(x, y), kWhite);
    // A place frees up and another control takes 1031; the late control's
    // end must not take that registration away.
    fill.front().reset();
    auto pLater = CreatePipePiece(1, 'v');
    EXPECT_EQ(CMCBitmapCache::GetUseCount(1031), 1);
    pLate.reset();
    // Going by the id alone, the end of the late control would lower this count to 0 and take the
    // strip from the control that did register. It must give back only what it took itself.
    EXPECT_EQ(CMCBitmapCache::GetUseCount(1031), 1);
    pLater->Draw(picture.DC());
    // Column 7 is part of the vertical pipe, so the registration is shown to be usable and not
    // merely counted.
    EXPECT_EQ(picture.Pixel(7, 0), kBlack);
    pLater.reset();
    pSameId.reset();
    // The first element is already null after the reset above; clearing releases the other ids,
    // and the table ends as empty as it began.
    fill.clear();
    EXPECT_EQ(CMCBitmapCache::GetEntryCount(), 0);
}

TEST_F(MCCtrlBitmapTest, ChangeBitmapMovesTheRegistration)
{
    auto pPiece = CreatePipePiece(0, 'h');
    EXPECT_EQ(CMCBitmapCache::GetUseCount(1030), 1);
    // The old id has to be released as well as the new one taken, or the table would slowly fill
    // with ids that no control uses.
    pPiece->ChangeBitmap(1031);
    EXPECT_EQ(CMCBitmapCache::GetUseCount(1030), 0);
    EXPECT_EQ(CMCBitmapCache::GetUseCount(1031), 1);
    EXPECT_EQ(pPiece->GetBitmapId(), 1031);
}

TEST_F(MCCtrlBitmapTest, TextFillsOnePixelWiderThanItErases)
{
    constexpr COLORREF kGrey = RGB(100, 100, 100);
    constexpr COLORREF kBk = RGB(10, 200, 30);
    CMCCtrlText prototype(CSize(40, 12), 't', 0);
    auto pCopy = prototype.Copy(CPoint(8, 16), '2');
    // Unlike a valve, a text has no strip to measure: the copy takes its size from the prototype
    // before anything is drawn.
    ASSERT_EQ(pCopy->GetSize().cx, 40);
    ASSERT_EQ(pCopy->GetSize().cy, 12);
    EXPECT_EQ(AsBitmap(pCopy)->GetLinkNumber(), 2);
    {
        CPicture picture(80, 40, kGrey);
        // Text is filled and erased in the background colour of the context it is given, so that
        // has to be set before the call.
        picture.DC()->SetBkColor(kBk);
        pCopy->Draw(picture.DC());
        EXPECT_EQ(picture.Pixel(8, 16), kBk);
        // Drawing fills x from 8 to 48, which is 41 columns, and y from 16 to 27, which is 12
        // rows. Column 49 and row 28 are untouched.
        EXPECT_EQ(picture.Pixel(48, 27), kBk); // x + width is filled
        EXPECT_EQ(picture.Pixel(49, 20), kGrey);
        EXPECT_EQ(picture.Pixel(20, 28), kGrey);
        EXPECT_EQ(picture.Pixel(7, 20), kGrey);
    }
    {
        CPicture picture(80, 40, kGrey);
        picture.DC()->SetBkColor(kBk);
        pCopy->Erase(picture.DC());
        EXPECT_EQ(picture.Pixel(8, 16), kBk);
        // Erasing stops at column 47, exactly the width of 40; the extra column that drawing fills
        // is left alone.
        EXPECT_EQ(picture.Pixel(47, 27), kBk);
        EXPECT_EQ(picture.Pixel(48, 20), kGrey);
        EXPECT_EQ(picture.Pixel(20, 28), kGrey);
    }
}

TEST_F(MCCtrlBitmapTest, FramedTextDrawsNestedOutlinesAndTheWarningIsRed)
{
    // A size of 60 by 20, an inset of 2 across and 1 down, and a frame 2 pixels thick.
    CMCCtrlBorderText prototype(CSize(60, 20), CSize(2, 1), 2, DT_CENTER, 'b', DT_SINGLELINE);
    auto pCopy = prototype.Copy(CPoint(10, 10), '0');
    auto* pText = dynamic_cast<CMCCtrlBorderText*>(pCopy.get());
    ASSERT_NE(pText, nullptr);
    // True means that the text differed and was taken over; the same text again answers false,
    // which tells a caller that there is nothing new to show.
    EXPECT_TRUE(pText->SetTextIfChanged(CStr(u"Ready")));
    EXPECT_FALSE(pText->SetTextIfChanged(CStr(u"Ready")));
    CPicture picture(100, 50, RGB(1, 2, 3));
    picture.DC()->SetBkColor(kWhite);
    pText->Draw(picture.DC());
    // left 12, right 10 + 60 - 2 - 1 = 67, top 11, bottom 29.
    for (int i = 0; i < 2; ++i) {
        // Each round checks one outline, the second one pixel inside the first: columns 12 and 67,
        // then 13 and 66, and rows 11 and 29, then 12 and 28.
        EXPECT_EQ(picture.Pixel(12 + i, 20), kBlack) << i;
        EXPECT_EQ(picture.Pixel(67 - i, 20), kBlack) << i;
        EXPECT_EQ(picture.Pixel(20, 11 + i), kBlack) << i;
        EXPECT_EQ(picture.Pixel(20, 29 - i), kBlack) << i;
    }
    // One column left of the frame lies in the inset, which keeps what was on the picture before.
    EXPECT_EQ(picture.Pixel(11, 20), RGB(1, 2, 3));
    EXPECT_EQ(picture.Pixel(15, 14), kWhite); // the inner fill
    CMCRedWarningCtrl warning(CSize(60, 20), CSize(2, 1), 1, DT_CENTER, 'w');
    auto pWarning = warning.Copy(CPoint(0, 0), '1');
    dynamic_cast<CMCRedWarningCtrl*>(pWarning.get())->SetTextIfChanged(CStr(u"Leak"));
    CPicture red(80, 30);
    pWarning->Draw(red.DC());
    // With a frame of one pixel at left 2 and top 1, the fill begins at (3, 2). The right side is
    // 0 + 60 - 2 - 1 = 57 and the bottom 19, so (56, 18) is its last corner.
    EXPECT_EQ(red.Pixel(3, 2), RGB(255, 0, 0));
    EXPECT_EQ(red.Pixel(56, 18), RGB(255, 0, 0));
    EXPECT_EQ(red.Pixel(2, 1), kWhite);
    // Where the letters fall depends on the font, so the test accepts a single pixel in the text
    // colour anywhere inside the control.
    bool bYellow = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            bYellow = bYellow || red.Pixel(x, y) == RGB(255, 255, 0x80);
    EXPECT_TRUE(bYellow);
}

TEST_F(MCCtrlBitmapTest, ScaledFontHeight)
{
    const struct {
        // The result is nHeight * 100 / nDpi rounded up: 1300 / 96 is 13.54 and gives 14, 1300 /
        // 600 is 2.17 and gives 3, 1100 / 120 is 9.17 and gives 10. An exact 8 stays 8, and 0
        // stays 0.
        int nHeight, nDpi, expected;
    } cases[] = {{13, 96, 14}, {13, 600, 3}, {8, 100, 8}, {11, 120, 10}, {0, 300, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CMCCtrlBorderText::ScaleFontHeight(c.nHeight, 100, c.nDpi), c.expected)
            << c.nHeight << " at " << c.nDpi;
}
