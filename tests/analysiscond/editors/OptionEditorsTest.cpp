// The pressure-options, dosing and free-space editors on their forms, and
// the dosing entry dialog, driven headless with a picture of each.
#include <gtest/gtest.h>

#include <vector>

#include "support/WindowTest.h"
#include "analysiscond/AnlTestUtil.h"
#include "analysiscond/GasAdsDoseOpt.h"
#include "analysiscond/GasAdsFreespace.h"
#include "analysiscond/GasAdsPressureOpt.h"
#include "analysiscond/editors/OptionEditors.h"
#include "core/OptionKeys.h"
#include "platform/ui/Dialog.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVListBoxField.h"

using namespace anltest;
using namespace wintest;

namespace {

// Drives one editor at a time on a data block the fixture owns. A test fills the block, passes a
// new editor to Show, clicks or types into controls by id, and then reads the block back, because
// the editors write their changes into it. m_pView remembers the open editor so that Close can
// destroy it, at the latest in TearDown.
class OptionEditorsTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // Option key 1 is set for the length of one test. TearDown clears it again so that it does
        // not carry over to tests that run later in the same process.
        SetOptionKey(1);
    }
    void TearDown() override
    {
        // The view goes first: it was given raw pointers to the block members and a parent window
        // that comes from the base fixture.
        Close();
        ClearOptionKey(1);
        EditorWindowTest::TearDown();
    }
    void Close()
    {
        // The null check lets a test close its editor midway and TearDown call Close again without
        // effect.
        if (m_pView) {
            m_pView->DestroyWindow();   // the view deletes itself
            m_pView = nullptr;
            // Handles what the destruction left in the message queue before another editor is
            // shown or the base is torn down.
            platform::PumpMessages();
        }
    }
    // Returns the editor with its own type, so that a test can call methods CZVFormView lacks,
    // while m_pView keeps it for Close and Text. An editor that is already open is not closed
    // here, so call Close before a second Show or the first view is lost.
    template <class TEditor>
    TEditor* Show(TEditor* pEditor)
    {
        m_pView = pEditor;
        pEditor->MoveWindow(0, 0, 700, 520, TRUE);
        // The messages caused by the resize are handled here, before a test looks at the controls.
        platform::PumpMessages();
        return pEditor;
    }
    // Needs an open view that has the control; neither is checked. The text is trimmed, so padding
    // does not affect a comparison.
    std::string Text(UINT nID) { return Trimmed(m_pView->GetDlgItem(static_cast<int>(nID))->GetWindowText()); }

    // Members, so that they outlive the editors closed in TearDown.
    TestOwner m_Owner;
    CGasAdsPressureOpt m_Pressure;
    CGasAdsDoseOpt m_Dose;
    CGasAdsFreespace m_Freespace;
    // Not owned, since the view deletes itself when its window is destroyed. Null means that no
    // editor is open.
    CZVFormView* m_pView = nullptr;
};

// A dosing block with entries of the pressures.
void SetEntries(CGasAdsDoseOpt& block, const std::vector<double>& pressures)
{
    // Starts from an empty block, so that afterwards it holds exactly the given pressures.
    block.RemoveAllEntries();
    for (double p : pressures) {
        auto* pEntry = new CGasAdsDoseOptEntry();
        pEntry->m_RelativePressure = DPressureRel(p);
        // A position equal to the count appends, which keeps the order of the list: {0.1, 0.5} is
        // inserted at 0 and then at 1. The entry is not deleted here; from this call on it is left
        // to the block.
        block.InsertEntry(pEntry, block.GetCount());
    }
}

// Lists the pressures in block order, so that one comparison checks both the values and their
// positions.
std::vector<double> Pressures(const CGasAdsDoseOpt& block)
{
    std::vector<double> values;
    for (WORD i = 0; i < block.GetCount(); ++i)
        values.push_back(block.GetEntry(i)->GetRelativePressure().GetValue());
    return values;
}

TEST_F(OptionEditorsTest, PressureOptionsChecksExcludeEachOther)
{
    TestOwner& owner = m_Owner;
    CGasAdsPressureOpt& block = m_Pressure;
    // Starting with the second flag on and the first off means the first click has to change both.
    block.m_bSecondLowPressDose = 1;
    block.m_bLowPressDose = 0;
    auto* pEditor = Show(new CGasAdsPressureOptEditor(IDD_PRESSURE_OPT, &owner, &block, m_pTop, nullptr, false));
    EXPECT_TRUE(m_pView->GetDlgItem(11604)->IsWindowVisible());
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 11621));
    EXPECT_EQ(block.m_bLowPressDose, 1);
    EXPECT_EQ(block.m_bSecondLowPressDose, 0);
    // The way back through the other box: the pair (1, 0) has to become (0, 1) again.
    EXPECT_TRUE(platform::test::ClickControl(pEditor, 11635));
    EXPECT_EQ(block.m_bSecondLowPressDose, 1);
    EXPECT_EQ(block.m_bLowPressDose, 0);
    SaveShot(pEditor, "PressureOptEditor.png");
    // Show would overwrite m_pView, so the first editor is destroyed before the second one opens
    // on the same block.
    Close();

    // With the last argument true the fields 11604 to 11606 are hidden, while 11627 stays visible
    // on the same form.
    Show(new CGasAdsPressureOptEditor(IDD_PRESSURE_OPT, &owner, &block, m_pTop, nullptr, true));
    for (UINT nID : {11604U, 11605U, 11606U})
        EXPECT_FALSE(m_pView->GetDlgItem(static_cast<int>(nID))->IsWindowVisible()) << nID;
    EXPECT_TRUE(m_pView->GetDlgItem(11627)->IsWindowVisible());
}

TEST_F(OptionEditorsTest, DosingInsertPositions)
{
    // The capability is set before the editor is created, as in the other tests that open
    // IDD_DOSE_OPT_LIST.
    m_Owner.SetCapabilities({1049});
    TestOwner& owner = m_Owner;
    CGasAdsDoseOpt& block = m_Dose;
    SetEntries(block, {0.1, 0.5, 0.9, 0.4});
    auto* pEditor = Show(new CGasAdsDoseOptEditor(IDD_DOSE_OPT_LIST, &owner, &block, m_pTop, nullptr, false));
    // An assertion that ends the test, because the next lines go through the pointer.
    ASSERT_NE(pEditor->GetList(), nullptr);
    EXPECT_EQ(pEditor->GetList()->GetCount(), 5);   // four entries and the blank line
    // The entries take positions 0 to 3, so 4 is the blank line.
    EXPECT_EQ(pEditor->GetPosition(), 4);
    SaveShot(pEditor, "DoseOptEditorList.png");

    struct SCase {
        WORD nPosition;
        double dPressure;
        bool bAllowed;
        // Compared for refused pressures too: 0.5 equals entry 1 and is refused, yet position 1 is
        // reported.
        WORD nExpected;
    };
    // The pressures rise to 0.9 and fall to 0.4. From position 0, 0.3 fits between 0.1 and 0.5 and
    // gets 1. From 3 or 4, 0.95 lies above the peak and gets 3, right behind 0.9, as the new peak.
    // 0.2 lies below the closing 0.4 and goes to the end, at 4.
    const SCase cases[] = {
        {0, 0.3, true, 1}, {1, 0.5, false, 1}, {3, 0.95, true, 3},
        {4, 0.95, true, 3}, {3, 0.2, true, 4}, {4, 0.2, true, 4},
    };
    for (const SCase& c : cases) {
        pEditor->SetPosition(c.nPosition);
        // No case expects 99, so a call that leaves the position unset fails the comparison.
        WORD nPosition = 99;
        EXPECT_EQ(pEditor->FindInsertPosition(c.dPressure, nPosition), c.bAllowed) << c.dPressure;
        EXPECT_EQ(nPosition, c.nExpected) << c.dPressure << " from " << c.nPosition;
    }

    // Insert through the dialog: 0.3 from the rising part goes to 1.
    pEditor->SetPosition(0);
    // The handler has to be in place before OnInsert, because the modal dialog keeps that call
    // from returning until the handler has pressed OK.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(dlg.GetDlgItem(IDC_ENTRY_BY_VALUE)->IsWindowEnabled());
        EXPECT_TRUE(platform::test::TypeText(&dlg, IDC_ENTRY_PRESSURE, u"0.3"));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    pEditor->OnInsert(nullptr);
    EXPECT_EQ(Pressures(block), (std::vector<double>{0.1, 0.3, 0.5, 0.9, 0.4}));
    EXPECT_EQ(pEditor->GetList()->GetCount(), 6);
    // The new entry sits at 1 and the position moves one past it, to the 0.5 that was pushed down.
    EXPECT_EQ(pEditor->GetPosition(), 2);
    EXPECT_TRUE(pEditor->IsModified());
}

TEST_F(OptionEditorsTest, DosingEditThatBreaksTheOrderIsRefused)
{
    m_Owner.SetCapabilities({1049});
    TestOwner& owner = m_Owner;
    CGasAdsDoseOpt& block = m_Dose;
    SetEntries(block, {0.1, 0.5, 0.9, 0.4});
    auto* pEditor = Show(new CGasAdsDoseOptEditor(IDD_DOSE_OPT_LIST, &owner, &block, m_pTop, nullptr, false));
    // Recording starts before the edit, so that the message of the refusal is caught.
    auto pLog = RecordLog();
    // Entry 2 is the peak, 0.9. With 0.3 in its place the pressures would run 0.1, 0.5, 0.3, 0.4,
    // falling and then rising again, which the order rule forbids.
    pEditor->SetPosition(2);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::TypeText(&dlg, IDC_ENTRY_PRESSURE, u"0.3"));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    pEditor->OnEdit(nullptr);
    EXPECT_TRUE(Posted(*pLog, IDS_DOSE_ORDER_BROKEN));
    EXPECT_EQ(Pressures(block), (std::vector<double>{0.1, 0.5, 0.9, 0.4}));

    // A kept order is taken, and no saved state is left behind.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        // 0.8 still lies above both neighbours, 0.5 and 0.4, so it remains the peak.
        EXPECT_TRUE(platform::test::TypeText(&dlg, IDC_ENTRY_PRESSURE, u"0.8"));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    // The position was not set again: the refused edit has left it on entry 2.
    pEditor->OnEdit(nullptr);
    EXPECT_EQ(Pressures(block), (std::vector<double>{0.1, 0.5, 0.8, 0.4}));
    // Both edits have run by now, so a snapshot left by either of them would raise the count above
    // one.
    EXPECT_EQ(block.GetSnapshotCount(), 1U);   // only the editor's own
}

TEST_F(OptionEditorsTest, DosingDeleteTakesTheEqualNeighbour)
{
    m_Owner.SetCapabilities({1049});
    TestOwner& owner = m_Owner;
    CGasAdsDoseOpt& block = m_Dose;
    SetEntries(block, {0.1, 0.5, 0.9, 0.5});
    auto* pEditor = Show(new CGasAdsDoseOptEditor(IDD_DOSE_OPT_LIST, &owner, &block, m_pTop, nullptr, false));
    pEditor->SetPosition(2);
    // Without 0.9 the two entries of 0.5 would stand side by side. Equal neighbours are not
    // allowed, so one delete removes two entries and leaves 0.1 and 0.5.
    pEditor->OnDelete(nullptr);
    EXPECT_EQ(Pressures(block), (std::vector<double>{0.1, 0.5}));
    EXPECT_EQ(pEditor->GetList()->GetCount(), 3);
    // The last entry: the position moves up.
    pEditor->SetPosition(1);
    pEditor->OnDelete(nullptr);
    EXPECT_EQ(Pressures(block), (std::vector<double>{0.1}));
    // Position 1 would now be the blank line, so the editor steps back to the entry that is left.
    EXPECT_EQ(pEditor->GetPosition(), 0);
    // The only entry stays.
    auto pLog = RecordLog();
    // One entry is the lower limit: the command posts its message and leaves the block as it is.
    pEditor->OnDelete(nullptr);
    EXPECT_TRUE(Posted(*pLog, IDS_DOSE_ONLY_ENTRY));
    EXPECT_EQ(block.GetCount(), 1);
}

TEST_F(OptionEditorsTest, EntryDialogOfTheFirstEntryAndInAbsoluteMode)
{
    m_Owner.SetCapabilities({1049});
    TestOwner& owner = m_Owner;
    CGasAdsDoseOpt& block = m_Dose;
    SetEntries(block, {0.25, 0.5});
    // The last argument selects absolute mode. The dialog then works in thousandfold numbers while
    // the block stays relative: 0.25 is shown as 250.000000, and a typed 300 is stored as 0.3.
    auto* pEditor = Show(new CGasAdsDoseOptEditor(IDD_DOSE_OPT_LIST, &owner, &block, m_pTop, nullptr, true));
    pEditor->SetPosition(0);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        // Disabled for the first entry, while the insert in DosingInsertPositions finds the same
        // control enabled.
        EXPECT_FALSE(dlg.GetDlgItem(IDC_ENTRY_BY_VALUE)->IsWindowEnabled());
        EXPECT_EQ(Trimmed(dlg.GetDlgItem(IDC_ENTRY_PRESSURE)->GetWindowText()), "250.000000");
        // The picture is taken inside the handler, as the dialog exists only until OK.
        SaveShot(&dlg, "DoseOptEntryDlg.png");
        EXPECT_TRUE(platform::test::TypeText(&dlg, IDC_ENTRY_PRESSURE, u"300"));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    pEditor->OnEdit(nullptr);
    EXPECT_DOUBLE_EQ(block.GetEntry(0)->GetRelativePressure().GetValue(), 0.3);
}

TEST_F(OptionEditorsTest, WithoutTheListTheWorkingValuesAreShownDisabled)
{
    TestOwner& owner = m_Owner;
    CGasAdsDoseOpt& block = m_Dose;
    // The same editor class on the pressure form, which gives it no list: GetList returns null
    // there, so callers have to check it.
    auto* pEditor = Show(new CGasAdsDoseOptEditor(IDD_PRESSURE_OPT, &owner, &block, m_pTop, nullptr, false));
    EXPECT_EQ(pEditor->GetList(), nullptr);
    for (UINT nID : {11621U, 11622U, 11624U, 11625U, 11627U, 11632U})
        EXPECT_FALSE(m_pView->GetDlgItem(static_cast<int>(nID))->IsWindowEnabled()) << nID;
    EXPECT_TRUE(m_pView->GetDlgItem(11635)->IsWindowEnabled());
}

TEST_F(OptionEditorsTest, FreeSpaceColdFieldIsResetWithCapability1032)
{
    m_Owner.SetCapabilities({1032});
    TestOwner& owner = m_Owner;
    CGasAdsFreespace& block = m_Freespace;
    block.m_eType = FREESPACE_ENTERED;
    block.SetColdFreeSpace(45.0);
    auto* pEditor = Show(new CGasAdsFreespaceEditor(IDD_FREESPACE_1032, &owner, &block, m_pTop, nullptr));
    // Opening the editor is enough to write to the block: the 45 set above is gone before any
    // control is touched.
    EXPECT_EQ(block.m_ColdFreeSpace.GetValue(), 0.0);
    EXPECT_EQ(Text(11534), "0.0000");
    EXPECT_TRUE(m_pView->GetDlgItem(11531)->IsWindowEnabled());
    EXPECT_FALSE(m_pView->GetDlgItem(11536)->IsWindowEnabled());   // only for measured free space
    SaveShot(pEditor, "FreespaceEditor.png");
}

TEST_F(OptionEditorsTest, SeparateFreeSpaceFieldsFollowTheirType)
{
    m_Owner.SetCapabilities({1052, 1034});
    CGasAdsFreespace& block = m_Freespace;
    block.m_eType = FREESPACE_MEASURED_SEPARATE;
    // The same 45 as in the capability 1032 test, to show that the reset depends on that
    // capability.
    block.SetColdFreeSpace(45.0);
    Show(new CGasAdsFreespaceEditor(IDD_FREESPACE_1052, &m_Owner, &block, m_pTop, nullptr));
    EXPECT_EQ(block.m_ColdFreeSpace.GetValue(), 45.0);   // kept without capability 1032
    for (UINT nID : {12517U, 12520U, 12523U})
        EXPECT_TRUE(m_pView->GetDlgItem(static_cast<int>(nID))->IsWindowEnabled()) << nID;
    EXPECT_FALSE(m_pView->GetDlgItem(11531)->IsWindowEnabled());
    // The high-pressure families name the entered values differently.
    EXPECT_EQ(Text(11532), CStr(24034U).ToUtf8());
    EXPECT_EQ(Text(11535), CStr(24035U).ToUtf8());
    // One click stores the new type in the block and swaps the groups: 12517 goes from enabled to
    // disabled, and 11531 the other way.
    EXPECT_TRUE(platform::test::ClickControl(m_pView, 11523));
    EXPECT_EQ(block.m_eType, FREESPACE_ENTERED);
    EXPECT_TRUE(m_pView->GetDlgItem(11531)->IsWindowEnabled());
    EXPECT_FALSE(m_pView->GetDlgItem(12517)->IsWindowEnabled());
    SaveShot(m_pView, "FreespaceEditorSeparate.png");
}

TEST_F(OptionEditorsTest, SecondDoseGroupFollowsItsCheckBox)
{
    m_Owner.SetCapabilities({1059});
    CGasAdsPressureOpt& block = m_Pressure;
    // Cleared before the editor opens, so that the group starts disabled and the click on 11635
    // has to enable it.
    block.m_bSecondLowPressDose = 0;
    Show(new CGasAdsPressureOptEditor(IDD_PRESSURE_OPT_1059, &m_Owner, &block, m_pTop, nullptr, false));
    for (UINT nID : {11636U, 11641U, 11644U})
        EXPECT_FALSE(m_pView->GetDlgItem(static_cast<int>(nID))->IsWindowEnabled()) << nID;
    EXPECT_TRUE(platform::test::ClickControl(m_pView, 11635));
    for (UINT nID : {11636U, 11641U, 11644U})
        EXPECT_TRUE(m_pView->GetDlgItem(static_cast<int>(nID))->IsWindowEnabled()) << nID;
    EXPECT_NE(m_pView->GetDlgItem(12651), nullptr);
}

} // namespace
