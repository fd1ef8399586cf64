// Servo valves: bitmaps, colours, labels, the set-point dialogs and the
// value classes with the formatter copies made at construction.
#include "MCTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "manualcontrol/editors/MCCtrlServoValve.h"
#include "manualcontrol/editors/MCCtrlValve.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

using namespace mctest;
namespace fs = std::filesystem;

namespace {

// Overrides the three virtual actions, so a menu command, Activate or a dialog ends in a record
// instead of a real command. The overrides do not touch the valve's state: after a recorded Close
// the valve still counts as open, and a test has to call SetState itself.
class CRecordingServo : public CMCCtrlStdServoValve {
public:
    using CMCCtrlStdServoValve::CMCCtrlStdServoValve;
    void SetTarget(int nMode, double dValue) override { targets.push_back({nMode, dValue}); }
    void Close() override { ++nClose; }
    void ServoToZero() override { ++nZero; }
    struct STarget {
        int nMode;
        double dValue;
    };
    std::vector<STarget> targets;
    int nClose = 0, nZero = 0;
};

// EditTarget is overridden as well, so activating a closed valve counts one edit and opens no
// modal dialog that would wait for an answer.
class CRecordingExtServo : public CMCCtrlHExtServoValve {
public:
    using CMCCtrlHExtServoValve::CMCCtrlHExtServoValve;
    void EditTarget() override { ++nEdit; }
    void Close() override { ++nClose; }
    int nEdit = 0, nClose = 0;
};

// Replaces the text of an edit control key by key, as the user types.
void Retype(CDialog& dlg, int nId, std::u16string_view text)
{
    // A failed ASSERT returns from this helper only; the dialog callback that called it goes on
    // and still has to close the dialog.
    CWnd* pEdit = dlg.GetDlgItem(nId);
    ASSERT_NE(pEdit, nullptr);
    // The focus messages are handled before the first key. Ctrl+A then selects the old text and
    // Delete empties the field, so the new text replaces the old one instead of being inserted
    // into it.
    pEdit->SetFocus();
    platform::PumpMessages();
    EXPECT_TRUE(platform::test::PressKey(pEdit, 'A', platform::test::MK_CONTROL_KEY));
    EXPECT_TRUE(platform::test::PressKey(pEdit, VK_DELETE));
    EXPECT_TRUE(platform::test::TypeKeys(pEdit, text));
}

void SaveDialog(CDialog& dlg, const char* name)
{
    halden::test::SaveShot(&dlg, name);
}

} // namespace

using MCCtrlServoValveTest = WindowTest;

TEST_F(MCCtrlServoValveTest, OrientationChoosesTheBitmap)
{
    // Orientations 0 to 3 give 1068 plus the number. Values outside that range, here 7 and -1,
    // fall back to 1069, the bitmap of orientation 1.
    const std::pair<int, WORD> cases[] = {{0, 1068}, {1, 1069}, {2, 1070}, {3, 1071}, {7, 1069}, {-1, 1069}};
    for (const auto& [nOrientation, nId] : cases) {
        CMCCtrlStdServoValve servo('s', 0, nOrientation, false);
        EXPECT_EQ(servo.GetBitmapId(), nId) << nOrientation;
        EXPECT_EQ(servo.GetFrameCount(), 3);
        EXPECT_TRUE(servo.HasMask());
        EXPECT_EQ(servo.GetMenuId(), kMenuServo);
        EXPECT_EQ(servo.GetCursorId(), kCursorValve);
        EXPECT_TRUE(servo.TakesSuffix());
        EXPECT_EQ(servo.GetModeFlag(), 1);
    }
}

TEST_F(MCCtrlServoValveTest, ColoursMenuAndActions)
{
    CRecordingServo servo('s', 0, 0, false);
    // The tint counts only in state 0. A COLORREF holds blue in its high byte, so 0x80FFFF is pale
    // yellow and 0x00C000 is green. States 1 and 2 share the green, and the tint set together with
    // state 2 does not change it.
    const struct {
        short nState;
        bool bTint;
        COLORREF color;
    } colours[] = {{0, false, 0xFFFFFF}, {0, true, 0x80FFFF}, {1, false, 0x00C000}, {2, true, 0x00C000}};
    for (const auto& c : colours) {
        servo.SetState(c.nState);
        servo.SetTint(c.bTint);
        EXPECT_EQ(servo.GetColor(), c.color);
    }
    // The menu is loaded anew for each state, so an item greyed in one pass cannot carry over into
    // the next. Only state 0 greys Close, since there is nothing to close; the set point stays
    // available in all three states.
    for (short nState : {0, 1, 2}) {
        servo.SetState(nState);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(kMenuServo));
        CMenu* pPopup = menu.GetSubMenu(0);
        servo.DoSetupMenu(pPopup);
        EXPECT_EQ((pPopup->GetMenuState(kCmdServoClose, MF_BYCOMMAND) & MF_GRAYED) != 0, nState == 0);
        EXPECT_EQ(pPopup->GetMenuState(kCmdServoSetPoint, MF_BYCOMMAND) & MF_GRAYED, 0u);
    }
    // On an open valve the default action is Close. The recorder leaves state 1 in place, so the
    // menu's Close below arrives as the second count.
    servo.SetState(1);
    servo.Activate();
    EXPECT_EQ(servo.nClose, 1);
    servo.ActuateMenu(kCmdServoToZero, nullptr);
    EXPECT_EQ(servo.nZero, 1);
    servo.ActuateMenu(kCmdServoClose, nullptr);
    EXPECT_EQ(servo.nClose, 2);
    // ShowOpen and ShowOpenMode1 set state and mode flag together: state 1 goes with flag 0, state
    // 2 with flag 1.
    servo.ShowOpen();
    EXPECT_EQ(servo.GetState(), 1);
    EXPECT_EQ(servo.GetModeFlag(), 0);
    servo.ShowOpenMode1();
    EXPECT_EQ(servo.GetState(), 2);
    EXPECT_EQ(servo.GetModeFlag(), 1);
    // A copy of a servo valve is a plain bitmap control.
    auto pCopy = servo.Copy(CPoint(0, 0), '1');
    EXPECT_EQ(dynamic_cast<CMCCtrlStdServoValve*>(pCopy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CMCCtrlBitmap*>(pCopy.get())->GetBitmapId(), 1068);
}

TEST_F(MCCtrlServoValveTest, ValueClassesAndFormatterCopies)
{
    // These limits belong to the value classes themselves and are read before this test builds a
    // valve. DTargetPress0 and DTargetPress1 differ only in their precision, 0 against 1 decimal.
    const struct {
        TFormatter<double>* pFormatter;
        double lower, upper, def;
        int precision;
    } cases[] = {
        {&DTargetPress0::Formatter(), 0, 1050, 925, 0},  {&DTargetPress1::Formatter(), 0, 1050, 925, 1},
        {&DMCServoTarget::Formatter(), 0, 925, 760, 1},  {&DMCServoTarget0::Formatter(), 0, 925, 760, 1},
        {&DMCServoPercentOpen::Formatter(), -300, 300, 10, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.pFormatter->GetLowerLimit(), c.lower);
        EXPECT_EQ(c.pFormatter->GetUpperLimit(), c.upper);
        EXPECT_EQ(c.pFormatter->GetDefault(), c.def);
        EXPECT_EQ(c.pFormatter->GetRawEditFormat().m_nPrecision, c.precision);
    }
    CStr units;
    DMCServoPercentOpen().GetUnitsText(units);
    EXPECT_TRUE(units.IsEmpty());
    {
        // The valve's constructor fills the formatter of DDispServoTarget, which is reached
        // through the class and not through an object. The valve therefore has to exist before the
        // limits are read.
        CMCCtrlStdServoValve servo('s', 0, 0, false);
        EXPECT_EQ(CMCCtrlStdServoValve::DDispServoTarget::Formatter().GetUpperLimit(), 1050.0);
        EXPECT_EQ(CMCCtrlStdServoValve::DDispServoTarget::Formatter().GetRawEditFormat().m_nPrecision, 1);
    }
    {
        // The second argument sets two things at once: true puts the label above the valve and
        // gives the target no decimals. The formatter is shared by the class, so the valve built
        // next, with false, turns the precision back to 1.
        CMCCtrlHExtServoValve ext('x', true);
        EXPECT_EQ(CMCCtrlHExtServoValve::DDispServoTarget::Formatter().GetRawEditFormat().m_nPrecision, 0);
        EXPECT_EQ(CMCCtrlHExtServoValve::DDispServoPctOpen::Formatter().GetLowerLimit(), -300.0);
        EXPECT_FALSE(ext.IsLabelBelow());
    }
    {
        CMCCtrlHExtServoValve ext('x', false);
        EXPECT_EQ(CMCCtrlHExtServoValve::DDispServoTarget::Formatter().GetRawEditFormat().m_nPrecision, 1);
        EXPECT_TRUE(ext.IsLabelBelow());
    }
}

TEST_F(MCCtrlServoValveTest, LabelIsEmptyWhenClosedAndItsOldAreaIsCleared)
{
    CMCCtrlStdServoValve servo('s', 1, 0, false);
    servo.SetPosition(40, 20);
    // A target alone gives no label: in state 0 the text stays empty, and ShowOpen makes it
    // appear. Only the first six characters are compared, which leaves the units after "760.0 "
    // open.
    servo.SetTargetValue(760.0);
    EXPECT_TRUE(servo.GetLabelText().IsEmpty());
    servo.ShowOpen();
    EXPECT_EQ(servo.GetLabelText().ToU16String().substr(0, 6), u"760.0 ");
    CPicture picture(160, 80);
    servo.Draw(picture.DC());
    const CRect label = servo.GetLabelRect();
    ASSERT_GT(label.Width(), 0);
    // Below the valve, centred.
    EXPECT_EQ(label.top, 20 + servo.GetSize().cy + 2);
    // The tolerance of one pixel allows for the rounding when an odd difference of widths is
    // halved.
    EXPECT_NEAR((label.left + label.right) / 2.0, 40 + servo.GetSize().cx / 2.0, 1.0);
    int nDark = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
            nDark += GetRValue(picture.Pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(nDark, 0);
    // The second Draw goes to the same picture and must wipe the old label, although the label's
    // rectangle is now empty. The old place is known only from the copy in label, taken before
    // closing.
    servo.SetState(0);
    servo.Draw(picture.DC());
    EXPECT_EQ(servo.GetLabelRect().Width(), 0);
    // Both loops include the end value, so one row and one column beyond the old rectangle are
    // checked for leftovers too.
    for (int y = label.top; y <= label.bottom; ++y)
        for (int x = label.left; x <= label.right; ++x)
            ASSERT_EQ(picture.Pixel(x, y), kWhite) << x << "," << y;
}

TEST_F(MCCtrlServoValveTest, LabelPositions)
{
    // Position 0 is above, 1 below, 2 left and 3 right, each with a gap of 2 pixels; 7 stands for
    // an unknown value and is placed like 3. The valve is opened first, because a closed one has
    // no label to measure.
    for (int nPosition : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(nPosition);
        CMCCtrlStdServoValve servo('s', nPosition, 0, false);
        servo.SetPosition(60, 30);
        servo.SetTargetValue(500.0);
        servo.ShowOpenMode1();
        CPicture picture(200, 100);
        servo.Draw(picture.DC());
        const CRect r = servo.GetLabelRect();
        const CSize s = servo.GetSize();
        ASSERT_GT(r.Width(), 0);
        switch (nPosition) {
        case 0: EXPECT_EQ(r.bottom, 30 - 2); break;
        case 1: EXPECT_EQ(r.top, 30 + s.cy + 2); break;
        case 2: EXPECT_EQ(r.right, 60 - 2); break;
        default: EXPECT_EQ(r.left, 60 + s.cx + 2); break;
        }
        // Labels at the side are centred on the valve's height: half the difference of the two
        // heights is added to the valve's top at 30.
        if (nPosition >= 2) {
            EXPECT_EQ(r.top, 30 + (s.cy - r.Height()) / 2);
        }
        if (nPosition == 7) {
            // Left-aligned: the text starts at the rectangle's left edge.
            int nFirst = 1000;
            // The start value 1000 lies outside the picture, which is 200 pixels wide, so a label
            // without any dark pixel fails the check below.
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (GetRValue(picture.Pixel(x, y)) < 128)
                        nFirst = std::min(nFirst, x);
            EXPECT_LE(nFirst, r.left + 2);
        }
    }
}

TEST_F(MCCtrlServoValveTest, TargetAboveTheLimitOpensTheDialogAtTheLimitAndCancelSendsNothing)
{
    for (bool bEditMode : {false, true}) {
        SCOPED_TRACE(bEditMode);
        CRecordingServo servo('s', 0, 0, bEditMode);
        // 1200 is above the set point's upper limit of 925, so the dialog has to open with
        // "925.0".
        servo.SetTargetValue(1200.0);
        servo.ShowOpen(); // mode flag 0
        std::u16string shown;
        bool bHasMode = false;
        // The action is registered before the command, because ActuateMenu does not return until
        // the modal dialog closes. The lambda runs inside that call and fills shown and bHasMode
        // by reference.
        platform::test::OnNextModalDialog([&](CDialog& dlg) {
            shown = dlg.GetDlgItemText(kIdcServoTarget);
            bHasMode = dlg.GetDlgItem(kIdcServoMode0) != nullptr;
            SaveDialog(dlg, bEditMode ? "manualcontrol-setpoint-1134.png" : "manualcontrol-setpoint-1133.png");
            EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
        });
        servo.ActuateMenu(kCmdServoSetPoint, nullptr);
        // A count of 0 proves that the dialog did open; otherwise the action would still be
        // waiting and its checks would not have run.
        EXPECT_EQ(platform::test::PendingModalActions(), 0);
        EXPECT_EQ(shown, u"925.0");
        EXPECT_EQ(bHasMode, !bEditMode);
        EXPECT_TRUE(servo.targets.empty());
        // A new valve starts with flag 1 and ShowOpen made it 0, so a 0 here shows that Cancel
        // stored nothing.
        EXPECT_EQ(servo.GetModeFlag(), 0);
    }
}

TEST_F(MCCtrlServoValveTest, OKSendsTheSetPointAndStoresTheMode)
{
    CRecordingServo servo('s', 0, 0, false);
    servo.SetTargetValue(300.0);
    EXPECT_EQ(servo.GetModeFlag(), 1);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_EQ(dlg.GetDlgItemText(kIdcServoTarget), u"300.0");
        // The radio button follows the valve's mode flag, which is 1 on a new valve. Choosing the
        // other mode lets the test see OK change the flag to 0.
        EXPECT_EQ(dlg.GetCheckedRadioButton(kIdcServoMode0, kIdcServoMode1), kIdcServoMode1);
        EXPECT_TRUE(platform::test::ClickControl(&dlg, kIdcServoMode0));
        Retype(dlg, kIdcServoTarget, u"450.5");
        EXPECT_EQ(dlg.GetDlgItemText(kIdcServoTarget), u"450.5");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    servo.Activate(); // closed: the set-point dialog
    ASSERT_EQ(servo.targets.size(), 1u);
    EXPECT_EQ(servo.targets[0].nMode, 0);
    EXPECT_DOUBLE_EQ(servo.targets[0].dValue, 450.5);
    EXPECT_EQ(servo.GetModeFlag(), 0);
    // The single-mode dialog keeps the mode flag and sends it along.
    CRecordingServo single('s', 0, 0, true);
    // This valve is built with true, the variant whose dialog has no mode buttons. Its flag stays
    // at the initial 1 and goes out with the value; "700" typed without decimals arrives as 700.0.
    single.SetTargetValue(100.0);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        Retype(dlg, kIdcServoTarget, u"700");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    single.EditTarget();
    ASSERT_EQ(single.targets.size(), 1u);
    EXPECT_EQ(single.targets[0].nMode, 1);
    EXPECT_DOUBLE_EQ(single.targets[0].dValue, 700.0);
    EXPECT_EQ(single.GetModeFlag(), 1);
}

TEST_F(MCCtrlServoValveTest, ExtendedVariantSwitchesItsBitmapAndLabel)
{
    CRecordingExtServo ext('x', false);
    EXPECT_EQ(ext.GetBitmapId(), 2018);
    EXPECT_TRUE(ext.GetShowTarget());
    // The count for 2018 is compared with its earlier value, as other valves may share the bitmap.
    // For 1025 the test expects exactly 1 and later 0, so nothing else may hold that bitmap
    // meanwhile.
    const int nUses2018 = CMCBitmapCache::GetUseCount(2018);
    // GetShowTarget is already true here while the bitmap is still 2018. SetShowTarget must
    // therefore switch the bitmap even when the flag keeps its value; an early return on an equal
    // value would fail the next line.
    ext.SetShowTarget(true);
    EXPECT_EQ(ext.GetBitmapId(), 1025);
    EXPECT_EQ(CMCBitmapCache::GetUseCount(2018), nUses2018 - 1);
    EXPECT_EQ(CMCBitmapCache::GetUseCount(1025), 1);
    ext.SetTargetValue(123.4);
    EXPECT_TRUE(ext.GetLabelText().IsEmpty());
    ext.SetState(1);
    EXPECT_EQ(ext.GetLabelText().ToU16String().substr(0, 6), u"123.4 ");
    ext.SetShowTarget(false);
    EXPECT_EQ(ext.GetBitmapId(), 2018);
    EXPECT_EQ(CMCBitmapCache::GetUseCount(1025), 0);
    // With the target hidden the label shows the opening instead, at first the default of 10.0.
    // Negative openings are valid down to -300, so -25.0 is shown with its sign.
    EXPECT_EQ(ext.GetLabelText().ToU16String(), u"10.0 %");
    ext.SetPercentOpen(-25.0);
    EXPECT_EQ(ext.GetLabelText().ToU16String(), u"-25.0 %");
    ext.SetPosition(30, 30);
    CPicture picture(120, 80);
    ext.Draw(picture.DC());
    // The extended valve's label touches the valve, without the 2 pixels the standard valve
    // leaves; the one built with true below ends exactly at the valve's top, 40.
    EXPECT_EQ(ext.GetLabelRect().top, 30 + ext.GetSize().cy);
    EXPECT_NEAR((ext.GetLabelRect().left + ext.GetLabelRect().right) / 2.0, 30 + ext.GetSize().cx / 2.0, 1.0);
    ext.SetState(0);
    ext.Activate();
    EXPECT_EQ(ext.nEdit, 1);
    ext.SetState(2);
    ext.Activate();
    EXPECT_EQ(ext.nClose, 1);
    CRecordingExtServo above('y', true);
    above.SetPosition(30, 40);
    above.SetState(1);
    CPicture other(120, 80);
    above.Draw(other.DC());
    EXPECT_EQ(above.GetLabelRect().bottom, 40);
}
