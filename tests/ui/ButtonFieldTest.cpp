// Button, check and radio fields: click events, enable rules, radio groups
// over consecutive ids, icon buttons with tooltips.
#include "FieldsTest.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/ui/Resources.h"
#include "platform/ui/TestHooks.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVTextEditField.h"

using namespace fieldtest;

namespace {

// Each test here builds a form view, binds fields to local variables, hands the fields to the view
// with AddField and then calls AttachFields, after which the template's controls can be used.
// Clicks and keys are then sent to controls by id, and the test compares the bound variable, the
// enabled state of other fields, the view's modified mark and the logged events. Fields given to a
// view are not deleted by the tests.
class ButtonFieldTest : public FieldsTest {
protected:
    CTestFormView* MakeView()
    {
        m_pView = new CTestFormView(Top());
        return m_pView;
    }
    CTestFormView* m_pView = nullptr;
};

// The 16-bit underlying type makes this one of the storage forms a radio group can bind, and the
// values 0 to 2 match the indices of the three buttons 1201 to 1203.
enum class EMode : unsigned short { First, Second, Third };

TEST_F(ButtonFieldTest, ClickRaisesTheClickEvent)
{
    MakeView();
    auto* pApply = new CZVButtonField(1300);
    m_pView->AddField(pApply);
    ASSERT_TRUE(m_pView->AttachFields());
    CEventLog log;
    log.Listen(*pApply, EVT_CLICK);
    ASSERT_TRUE(platform::test::ClickControl(m_pView, 1300));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].nId, 1300u);
    EXPECT_EQ(log.Entries()[0].pSender, static_cast<CWnd*>(pApply));
    // Return on the focused button clicks it too.
    PressKey(pApply, Qt::Key_Return, 0, u"\r");
    // One entry came from the mouse click, so two or more prove that the key raised another. The
    // check is a lower bound and does not fix how many events one key press gives.
    EXPECT_GE(log.Entries().size(), 2u);
}

TEST_F(ButtonFieldTest, CheckFieldCommitsAndAppliesItsRules)
{
    MakeView();
    WORD nUseCount = 0;
    CStr strCount(u"5");
    auto* pCheck = new CZVCheckField(1130, &nUseCount);
    auto* pCount = new CZVTextEditField(1121, &strCount, 10);
    auto* pName = new CZVTextEditField(1101, kNoText, 10);
    // Rules may name fields that are not in the view yet. With the flag at 0, attaching then
    // leaves pCount disabled and pName enabled.
    pCheck->EnableWhenChecked(pCount);
    pCheck->EnableWhenUnchecked(pName);
    m_pView->AddField(pCheck);
    m_pView->AddField(pCount);
    m_pView->AddField(pName);
    ASSERT_TRUE(m_pView->AttachFields());
    EXPECT_FALSE(pCheck->IsChecked());
    EXPECT_FALSE(pCount->IsEnabled());
    EXPECT_TRUE(pName->IsEnabled());

    CEventLog log;
    log.Listen(*pCheck, EVT_CLICK);
    ASSERT_TRUE(platform::test::ClickControl(m_pView, 1130));
    // No Commit call is made here: the click itself stores the new state in the bound variable,
    // and the rules swap the two targets in the same step.
    EXPECT_EQ(nUseCount, 1);
    EXPECT_TRUE(pCount->IsEnabled());
    EXPECT_FALSE(pName->IsEnabled());
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(m_pView->IsModified());
}

TEST_F(ButtonFieldTest, CheckFieldWithoutAutoCommitKeepsItsFlag)
{
    MakeView();
    WORD nFlag = 0;
    auto* pCheck = new CZVCheckField(1130, &nFlag);
    auto* pCount = new CZVTextEditField(1121, kNoText, 10);
    pCheck->EnableWhenUnchecked(pCount);
    m_pView->AddField(pCheck);
    m_pView->AddField(pCount);
    ASSERT_TRUE(m_pView->AttachFields());
    pCheck->SetAutoCommit(false);
    // Set against the rule on purpose. The flag is 0, so the rule wants pCount enabled, and
    // finding it enabled after the click shows that the click applied the rules again.
    pCount->Disable();
    CEventLog log;
    log.Listen(*pCheck, EVT_CLICK);
    ASSERT_TRUE(platform::test::ClickControl(m_pView, 1130));
    // Without auto-commit the box and its variable part ways: the box shows checked while the flag
    // stays 0.
    EXPECT_EQ(nFlag, 0);
    EXPECT_TRUE(pCheck->IsChecked());
    // The rules follow the flag, which still says clear.
    EXPECT_TRUE(pCount->IsEnabled());
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(ButtonFieldTest, DisablingCascadesOnlyToCascadeTargets)
{
    MakeView();
    WORD nFlag = 1;
    auto* pCheck = new CZVCheckField(1130, &nFlag);
    auto* pCount = new CZVTextEditField(1121, kNoText, 10);
    auto* pName = new CZVTextEditField(1101, kNoText, 10);
    // The second argument decides whether disabling the check field itself also disables the
    // target. Both targets start enabled because the flag is 1.
    pCheck->EnableWhenChecked(pCount, true);
    pCheck->EnableWhenChecked(pName, false);
    m_pView->AddField(pCheck);
    m_pView->AddField(pCount);
    m_pView->AddField(pName);
    ASSERT_TRUE(m_pView->AttachFields());
    ASSERT_TRUE(pCount->IsEnabled());
    ASSERT_TRUE(pName->IsEnabled());
    pCheck->Disable();
    EXPECT_FALSE(pCount->IsEnabled());
    EXPECT_TRUE(pName->IsEnabled());
    // Disabled by hand because the cascade left it enabled. Only then does the check after Enable
    // show that enabling the check field applies the rules to every target, including the one
    // outside the cascade.
    pName->Disable();
    pCheck->Enable(true);
    EXPECT_TRUE(pCount->IsEnabled());
    EXPECT_TRUE(pName->IsEnabled());
}

TEST_F(ButtonFieldTest, RadioGroupStoresTheClickedIndexAndRaisesTwoEvents)
{
    MakeView();
    // Outside the valid indices 0 to 2, so the constructor resets the variable to 0, before any
    // view or button is involved.
    int nMode = 7;
    auto* pRadio = new CZVRadioField(1201, 1203, &nMode);
    EXPECT_EQ(nMode, 0);
    m_pView->AddField(pRadio);
    ASSERT_TRUE(m_pView->AttachFields());
    ASSERT_EQ(pRadio->GetButtons().size(), 3u);
    EXPECT_EQ(m_pView->GetCheckedRadioButton(1201, 1203), 1201);

    CEventLog groupLog;
    groupLog.Listen(*pRadio, EVT_CLICK);
    CEventLog buttonLog;
    // A click is reported twice. The group's event carries the first id, 1201, and the first
    // button as sender whichever button was clicked, while the button's own event carries its own
    // id, 1202.
    buttonLog.Listen(*pRadio->GetButton(1202), EVT_CLICK);
    ASSERT_TRUE(platform::test::ClickControl(m_pView, 1202));
    // The stored value is the offset from the first id: 1202 - 1201 = 1.
    EXPECT_EQ(nMode, 1);
    ASSERT_EQ(groupLog.Entries().size(), 1u);
    EXPECT_EQ(groupLog.Entries()[0].nId, 1201u);
    EXPECT_EQ(groupLog.Entries()[0].pSender, static_cast<CWnd*>(pRadio->GetButton(1201)));
    ASSERT_EQ(buttonLog.Entries().size(), 1u);
    EXPECT_EQ(buttonLog.Entries()[0].nId, 1202u);
    EXPECT_EQ(m_pView->GetCheckedRadioButton(1201, 1203), 1202);
}

// Keys on a check box and a radio group: a key that changes no value
// changes nothing (no click, no modified view); one that changes the value
// stores it and marks the view.
TEST_F(ButtonFieldTest, AKeyThatChangesNoValueMarksNothing)
{
    struct Case {
        const char* what;
        UINT nFocus;
        int nKey;
        const char16_t* text;
        WORD nFlag;        // the check box's flag afterwards
        int nMode;         // the radio group's index afterwards
        bool bModified;
    };
    // Every row starts with the flag at 1 and the index at 1, so button 1202 is the chosen one.
    // Space on 1203 therefore moves the index to 2, and space on the check box turns the flag to
    // 0; the other rows keep both values.
    const Case cases[] = {
        {"Return on a check box", 1130, Qt::Key_Return, u"\r", 1, 1, false},
        {"Return on the chosen radio button", 1202, Qt::Key_Return, u"\r", 1, 1, false},
        {"the space bar on the chosen radio button", 1202, Qt::Key_Space, u" ", 1, 1, false},
        {"the space bar on another radio button", 1203, Qt::Key_Space, u" ", 1, 2, true},
        {"the space bar on a check box", 1130, Qt::Key_Space, u" ", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeView();
        WORD nFlag = 1;
        int nMode = 1;
        auto* pCheck = new CZVCheckField(1130, &nFlag);
        auto* pRadio = new CZVRadioField(1201, 1203, &nMode);
        m_pView->AddField(pCheck);
        m_pView->AddField(pRadio);
        ASSERT_TRUE(m_pView->AttachFields());
        // The view must start unmarked, or the mark checked after the key could not be put down to
        // that key.
        ASSERT_FALSE(m_pView->IsModified());
        CEventLog log;
        log.Listen(*pCheck, EVT_CLICK);
        CWnd* pFocus = m_pView->GetDlgItem(static_cast<int>(c.nFocus));
        ASSERT_NE(pFocus, nullptr);
        PressKey(pFocus, c.nKey, 0, c.text);
        EXPECT_EQ(nFlag, c.nFlag);
        EXPECT_EQ(nMode, c.nMode);
        EXPECT_EQ(pCheck->IsChecked(), c.nFlag != 0);
        EXPECT_EQ(m_pView->GetCheckedRadioButton(1201, 1203), 1201 + c.nMode);
        EXPECT_EQ(m_pView->IsModified(), c.bModified);
        // The log listens to the check box alone, so it is checked just for the row that sends
        // Return there.
        if (c.nFocus == 1130 && c.nKey == Qt::Key_Return) {
            EXPECT_TRUE(log.Entries().empty());
        }
        // The row's view is destroyed while nFlag and nMode, whose addresses its fields were
        // given, are still in scope.
        m_pView->DestroyWindow();
        m_pView = nullptr;
    }
}

TEST_F(ButtonFieldTest, RadioGroupBindsEveryStorageForm)
{
    unsigned short nUnsigned = 2;
    short nSigned = -1;
    EMode eMode = EMode::Third;
    int nWide = 3;
    // These groups are never added to a view: reading, correcting and storing the index need no
    // windows. The value 2 fits and stays, while 3 is one past the last index and becomes 0.
    CZVRadioField unsignedGroup(1201, 1203, &nUnsigned);
    CZVRadioField signedGroup(1201, 1203, &nSigned);
    CZVRadioField enumGroup(1201, 1203, &eMode);
    CZVRadioField wideGroup(1201, 1203, &nWide);
    EXPECT_EQ(unsignedGroup.GetIndex(), 2);
    // A negative 16-bit value is read sign-extended and does not fit.
    EXPECT_EQ(nSigned, 0);
    EXPECT_EQ(eMode, EMode::Third);
    EXPECT_EQ(nWide, 0);
    // SetIndex writes through to the bound variable at once, with no Commit.
    enumGroup.SetIndex(1);
    EXPECT_EQ(eMode, EMode::Second);
    CZVRadioField* pCreated = CZVRadioField::Create(1201, 1203, &nUnsigned);
    ASSERT_NE(pCreated, nullptr);
    // This group was never handed to a view, so the test deletes it.
    delete pCreated;
}

TEST_F(ButtonFieldTest, RadioGroupSkipsMissingControls)
{
    MakeView();
    // The control must be gone before the group is attached, since attaching is what looks for the
    // buttons.
    m_pView->GetDlgItem(1202)->DestroyWindow();
    unsigned short nMode = 2;
    auto* pRadio = new CZVRadioField(1201, 1203, &nMode);
    pRadio->EnableButton(1203, false);
    m_pView->AddField(pRadio);
    ASSERT_TRUE(m_pView->AttachFields());
    ASSERT_EQ(pRadio->GetButtons().size(), 2u);
    EXPECT_NE(pRadio->GetButton(1201), nullptr);
    EXPECT_EQ(pRadio->GetButton(1202), nullptr);
    // The state asked for before the buttons existed applies.
    EXPECT_FALSE(pRadio->GetButton(1203)->IsEnabled());
    // The only enabled, checked button decides; with none, nothing is stored.
    EXPECT_FALSE(pRadio->Commit());
    // The index 2 stands for 1203, which is disabled, so Commit finds no button to take a value
    // from. The value also survives attaching with just two buttons present, so it is not cut down
    // to the number of buttons found.
    EXPECT_EQ(nMode, 2);
}

TEST_F(ButtonFieldTest, RadioTargetEnabledWhenAnyEnablingRuleHolds)
{
    MakeView();
    unsigned short nMode = 1;
    auto* pRadio = new CZVRadioField(1201, 1203, &nMode);
    CStr strName(u"kept");
    auto* pName = new CZVTextEditField(1101, &strName, 10);
    auto* pCount = new CZVTextEditField(1121, kNoText, 10);
    // Two rules on one target are joined by "or". With 1202 chosen the rule for 1201 fails, yet
    // pName stays enabled; choosing 1203 fails both and disables it.
    pRadio->EnableWhenChecked(pName, 1201);
    pRadio->EnableWhenChecked(pName, 1202);
    pRadio->EnableWhenChecked(pCount, 1203);
    m_pView->AddField(pRadio);
    m_pView->AddField(pName);
    m_pView->AddField(pCount);
    ASSERT_TRUE(m_pView->AttachFields());
    EXPECT_TRUE(pName->IsEnabled());
    EXPECT_FALSE(pCount->IsEnabled());
    // A disabled target first shows its stored value again.
    pName->SetText(CStr(u"typed"));
    ASSERT_TRUE(platform::test::ClickControl(m_pView, 1203));
    EXPECT_EQ(nMode, 2);
    EXPECT_FALSE(pName->IsEnabled());
    EXPECT_EQ(pName->GetText(), CStr(u"kept"));
    EXPECT_TRUE(pCount->IsEnabled());
}

TEST_F(ButtonFieldTest, MovingWithinTheGroupDoesNotCheckTheGroup)
{
    if (!FocusWorks())
        GTEST_SKIP() << "no keyboard focus in this window system";
    MakeView();
    unsigned short nMode = 0;
    auto* pRadio = new CZVRadioField(1201, 1203, &nMode);
    auto* pName = new CZVTextEditField(1101, kNoText, 10);
    m_pView->AddField(pRadio);
    m_pView->AddField(pName);
    ASSERT_TRUE(m_pView->AttachFields());
    pRadio->GetButton(1201)->SetFocus();
    platform::PumpMessages();
    EXPECT_EQ(m_pView->GetActiveField(), pRadio);
    // The mark serves as a probe: checking the group on leaving it clears the mark. It must
    // survive the move from 1201 to 1202 and be gone once the focus reaches pName.
    pRadio->SetModified(true);
    pRadio->GetButton(1202)->SetFocus();
    platform::PumpMessages();
    EXPECT_TRUE(pRadio->IsModified());
    // The group counts as focused when any of its buttons has the focus, here 1202.
    EXPECT_TRUE(pRadio->HasFocus());
    pName->SetFocus();
    platform::PumpMessages();
    EXPECT_FALSE(pRadio->IsModified());
}

TEST_F(ButtonFieldTest, IconButtonOffersItsCaptionAsTooltip)
{
    ASSERT_TRUE(HasIconResource(IconId(128)));
    MakeView();
    // This button has no control in the template. It is created from the given rectangle, text and
    // id, and its window exists after AddField without a call to AttachFields.
    SZVFieldCreate create;
    create.pView = m_pView;
    create.rect = CRect(10, 10, 42, 42);
    create.strText = u"&Print";
    create.nID = 1400;
    create.nIconId = IconId(128);
    auto* pIcon = new CZVButtonField(create);
    m_pView->AddField(pIcon);
    ASSERT_NE(pIcon->GetWindow(), nullptr);
    EXPECT_TRUE(pIcon->GetStyle() & BS_ICON);
    ASSERT_NE(pIcon->GetToolTip(), nullptr);
    // The tooltip drops the mnemonic mark: "&Print" becomes "Print".
    EXPECT_EQ(pIcon->GetToolTip()->GetText(pIcon), u"Print");

    // Replacing a template button keeps its text, place and id.
    CRect before;
    // Measured before the new field is constructed, because afterwards id 1301 belongs to the
    // replacement. Both rectangles come from GetWindowRect, so they compare directly.
    m_pView->GetDlgItem(1301)->GetWindowRect(&before);
    auto* pReplaced = new CZVButtonField(m_pView, 1301, IconId(128));
    m_pView->AddField(pReplaced);
    ASSERT_EQ(m_pView->GetDlgItem(1301), pReplaced);
    CRect after;
    pReplaced->GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(pReplaced->GetToolTip()->GetText(pReplaced), u"Reset");
}

} // namespace
