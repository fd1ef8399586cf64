// The root of the schematic controls: its neutral answers.
#include <gtest/gtest.h>

#include "manualcontrol/editors/MCControl.h"

// Pins down what the base class CMCControl answers by itself: values given to the constructors or
// setters come back unchanged, the focus mark follows GainFocus and LoseFocus, and the actions do
// nothing. The kinds of control built on it start from these answers.
TEST(MCControlTest, ShortConstructorHasNoPlaceOrSizeUntilSet)
{
    CMCControl control(1, 3530, 1046);
    EXPECT_EQ(control.GetPosition().x, 0);
    EXPECT_EQ(control.GetPosition().y, 0);
    EXPECT_EQ(control.GetSize().cx, 0);
    EXPECT_EQ(control.GetSize().cy, 0);
    control.SetPosition(16, 24);
    control.SetSize(32, 8);
    EXPECT_EQ(control.GetPosition().x, 16);
    EXPECT_EQ(control.GetPosition().y, 24);
    EXPECT_EQ(control.GetSize().cx, 32);
    EXPECT_EQ(control.GetSize().cy, 8);
}

TEST(MCControlTest, FullConstructorKeepsEveryValue)
{
    // The order is x, y, width, height, selectable flag, menu id, cursor id.
    CMCControl control(3, 4, 5, 6, 0, 7, 8);
    EXPECT_EQ(control.GetPosition().x, 3);
    EXPECT_EQ(control.GetPosition().y, 4);
    EXPECT_EQ(control.GetSize().cx, 5);
    EXPECT_EQ(control.GetSize().cy, 6);
    EXPECT_EQ(control.GetSelectableFlag(), 0);
    EXPECT_EQ(control.GetMenuId(), 7);
    EXPECT_EQ(control.GetCursorId(), 8);
}

TEST(MCControlTest, ConfigurationWordsComeBackUnchanged)
{
    const struct {
        // The flag is a signed short and comes back as given, -1 and 7 included; it is not reduced
        // to 0 or 1. The ids are unsigned and have to survive at 65535.
        short nSelectable;
        WORD nMenu, nCursor;
    } cases[] = {{0, 0, 0}, {1, 3530, 1046}, {-1, 65535, 65535}, {7, 3546, 1048}};
    for (const auto& c : cases) {
        CMCControl control(c.nSelectable, c.nMenu, c.nCursor);
        EXPECT_EQ(control.GetSelectableFlag(), c.nSelectable);
        EXPECT_EQ(control.GetMenuId(), c.nMenu);
        EXPECT_EQ(control.GetCursorId(), c.nCursor);
    }
}

TEST(MCControlTest, GainThenLoseFocusAnswersOneThenZeroAndLeavesTheMarkClear)
{
    CMCControl control(1, 0, 0);
    EXPECT_EQ(control.GetFocusedFlag(), 0);
    EXPECT_EQ(control.GainFocus(), 1);
    EXPECT_EQ(control.GetFocusedFlag(), 1);
    EXPECT_EQ(control.LoseFocus(), 0);
    EXPECT_EQ(control.GetFocusedFlag(), 0);
}

TEST(MCControlTest, NeutralAnswers)
{
    CMCControl control(1, 0, 0);
    EXPECT_FALSE(control.DrawsOwnFocus());
    EXPECT_EQ(control.GetKey(), 0);
    EXPECT_FALSE(control.TakesSuffix());
    // The base makes no copy of itself, so a caller has to expect null here.
    EXPECT_EQ(control.Copy(CPoint(8, 8), '1'), nullptr);
    EXPECT_FALSE(control.Reserved22());
    EXPECT_TRUE(control.IsVisible());
    EXPECT_FALSE(control.IsTinted());
    EXPECT_TRUE(control.IsSelectable());
    // Being selectable takes both the flag and visibility: the flag is still 1, but a hidden
    // control cannot be selected.
    control.SetVisible(false);
    EXPECT_FALSE(control.IsSelectable());
    // The actions do nothing and need no context.
    control.OnKey('P');
    control.Activate();
    // Null is passed wherever a context or menu is expected, so these base methods must not touch
    // their arguments.
    control.ActuateMenu(3540, nullptr);
    control.Draw(nullptr);
    control.DrawShape(nullptr);
    control.Erase(nullptr);
    control.DoSetupMenu(nullptr);
    control.Reserved20();
    control.Reserved21();
}
