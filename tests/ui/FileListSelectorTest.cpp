// The ordered multi-file chooser: Add up to the maximum in list order,
// chosen files hidden from the folder list, Remove, moves, the use-all
// check, insertion before the selected chosen rows, Cancel, and a headless
// run with a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ChooserFormSupport.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "ui/FileListSelector.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVListCtrlField.h"

using namespace choosertest;

namespace {

// Each test lends the selector a vector of chosen paths and a use-all word by pointer. The
// selector edits both in place, so a test can act through a button or handler and check the vector
// at once, next to the rows shown. Both variables are declared before the selector and so outlive
// it. Most tests open the form modeless and call it directly; the Cancel and OK test runs it
// modal, driven by a callback queued beforehand. The helpers read and select rows in the folder
// list and the chosen list, which are different controls.
class FileListSelectorTest : public ChooserTest {
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        for (int i = 0; i < 10; ++i)
            Sample(m_Folder / ("S0" + std::to_string(i) + ".SMP"), 4);
    }
    // The two parts are joined as they are, so the folder text has to end with its own separator.
    CStr Path(const char* name) const { return FolderText() + CStr::FromUtf8(name); }
    static std::vector<std::u16string> Rows(CFileSelector& chooser)
    {
        std::vector<std::u16string> rows;
        // Rows come in the order shown, so the tests look up names by row index and do not assume
        // an order of the files.
        for (int i = 0; i < chooser.GetListField()->GetItemCount(); ++i)
            rows.push_back(chooser.GetListField()->GetItemText(i, 0));
        return rows;
    }
    static void SelectFolderRows(CFileSelector& chooser, const std::vector<int>& rows)
    {
        CZVListCtrlField* pList = chooser.GetListField();
        pList->ClearSelection(-1);
        // The state is also the mask, so only the selected bit of the row changes.
        for (int row : rows)
            pList->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    static void SelectChosenRows(CFileListSelector& selector, const std::vector<int>& rows)
    {
        CZVFancyListField* pList = selector.GetChosenControl()->GetListField();
        // Every row is unmarked first, because the control can open with a row already selected,
        // as the first test relies on.
        for (int i = 0; i < pList->GetItemCount(); ++i)
            pList->MarkItem(i, false);
        for (int row : rows)
            pList->MarkItem(row, true);
    }
    static std::vector<std::u16string> ChosenRows(CFileListSelector& selector)
    {
        std::vector<std::u16string> rows;
        CZVFancyListField* pList = selector.GetChosenControl()->GetListField();
        for (int i = 0; i < pList->GetItemCount(); ++i)
            rows.push_back(pList->GetItemText(i).ToU16String());
        return rows;
    }
};

TEST_F(FileListSelectorTest, AddTakesTheFirstSelectedFilesUpToTheMaximum)
{
    std::vector<CStr> chosen;
    // Twenty paths from another folder fill the list without hiding any of the ten samples; with a
    // maximum of 25, five places are free.
    for (int i = 0; i < 20; ++i)
        chosen.push_back(CStr::FromUtf8("/elsewhere/E" + std::to_string(i) + ".SMP"));
    WORD useAll = 0;
    SFileSelectorPreset preset = Preset(12);
    CFileListSelector selector(&preset, &chosen, &useAll, 15, Start(), nullptr, 25);
    ASSERT_TRUE(selector.CreateModeless(Top()));
    // OK stays off until something changes, even though the list already holds files.
    EXPECT_FALSE(selector.GetOKField()->IsEnabled());
    EXPECT_FALSE(selector.GetUseAllField()->IsVisible());   // a maximum: no "use all"
    const std::vector<std::u16string> rows = Rows(selector);
    ASSERT_EQ(rows.size(), 10u);
    // Eight rows are selected, without 0 and 4, for five places. Rows 1, 2, 3, 5 and 6 are taken,
    // which is why the index below is i + 1 up to i = 2 and i + 2 after it.
    SelectFolderRows(selector, {1, 2, 3, 5, 6, 7, 8, 9});
    EXPECT_EQ(selector.OnAdd(nullptr), 1);
    ASSERT_EQ(chosen.size(), 25u);
    // The first chosen row was selected: the files go before it, in list order.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(chosen[static_cast<std::size_t>(i)], FolderText() + rows[static_cast<std::size_t>(i < 3 ? i + 1 : i + 2)]);
    // The old first entry has moved from 0 to 5, behind the five new ones.
    EXPECT_EQ(chosen[5], CStr(u"/elsewhere/E0.SMP"));
    EXPECT_FALSE(selector.GetAddButton()->IsEnabled());
    EXPECT_TRUE(selector.GetRemoveButton()->IsEnabled());
    EXPECT_TRUE(selector.GetOKField()->IsEnabled());
    EXPECT_EQ(Rows(selector).size(), 5u);   // the added files left the folder list
    EXPECT_EQ(selector.GetChosenControl()->GetListField()->GetSelectedIndexes(), (std::vector<int>{0, 1, 2, 3, 4}));
    selector.DestroyWindow();
}

TEST_F(FileListSelectorTest, AChosenFileIsHiddenAndReappearsWhenRemoved)
{
    std::vector<CStr> chosen = {Path("S03.SMP"), CStr(u"/elsewhere/X.SMP")};
    WORD useAll = 0;
    SFileSelectorPreset preset = Preset(12);
    CFileListSelector selector(&preset, &chosen, &useAll, 15, Start(), nullptr, 25);
    ASSERT_TRUE(selector.CreateModeless(Top()));
    std::vector<std::u16string> rows = Rows(selector);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), u"S03.SMP"), 0);
    // Nine of the ten samples remain: the path from elsewhere hides nothing here.
    EXPECT_EQ(rows.size(), 9u);
    SelectChosenRows(selector, {0});
    EXPECT_EQ(selector.OnRemove(nullptr), 1);
    EXPECT_EQ(chosen, std::vector<CStr>{CStr(u"/elsewhere/X.SMP")});
    rows = Rows(selector);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), u"S03.SMP"), 1);
    EXPECT_EQ(ChosenRows(selector), std::vector<std::u16string>{u"/elsewhere/X.SMP"});
    selector.DestroyWindow();
}

TEST_F(FileListSelectorTest, MovesStopAtTheEndsAndSwapNeighbours)
{
    std::vector<CStr> chosen = {CStr(u"/a/1.SMP"), CStr(u"/a/2.SMP"), CStr(u"/a/3.SMP")};
    const std::vector<CStr> original = chosen;
    WORD useAll = 0;
    SFileSelectorPreset preset = Preset(12);
    CFileListSelector selector(&preset, &chosen, &useAll, 15, Start(), nullptr, 25);
    ASSERT_TRUE(selector.CreateModeless(Top()));
    CSelectedFilesCtrl* pChosen = selector.GetChosenControl();
    // A move past either end counts as handled and returns 1 but changes nothing. An index outside
    // the list, or a key other than up and down, returns 0.
    EXPECT_EQ(pChosen->MoveEntry(VK_UP, 0), 1);
    EXPECT_EQ(pChosen->MoveEntry(VK_DOWN, 2), 1);
    EXPECT_EQ(chosen, original);
    EXPECT_EQ(pChosen->MoveEntry(VK_DOWN, 3), 0);   // beyond the list
    EXPECT_EQ(pChosen->MoveEntry('A', 1), 0);
    EXPECT_EQ(pChosen->MoveEntry(VK_DOWN, 0), 1);
    EXPECT_EQ(chosen, (std::vector<CStr>{CStr(u"/a/2.SMP"), CStr(u"/a/1.SMP"), CStr(u"/a/3.SMP")}));
    EXPECT_EQ(ChosenRows(selector), (std::vector<std::u16string>{u"/a/2.SMP", u"/a/1.SMP", u"/a/3.SMP"}));
    // The selection follows the moved entry from row 0 to row 1, so a repeated key press would go
    // on moving the same file.
    EXPECT_EQ(pChosen->GetListField()->GetSelectedIndexes(), std::vector<int>{1});
    EXPECT_TRUE(selector.IsModified());
    selector.DestroyWindow();
}

TEST_F(FileListSelectorTest, UseAllDisablesBothListsAndButtonsAndEnablesOK)
{
    std::vector<CStr> chosen = {CStr(u"/a/1.SMP")};
    WORD useAll = 0;
    SFileSelectorPreset preset = Preset(11);
    // A maximum of -1 means no limit, and then the use-all check is shown.
    CFileListSelector selector(&preset, &chosen, &useAll, 0, Start(), nullptr, -1);
    ASSERT_TRUE(selector.CreateModeless(Top()));
    EXPECT_TRUE(selector.GetUseAllField()->IsVisible());
    EXPECT_TRUE(selector.GetAddButton()->IsEnabled());
    EXPECT_FALSE(selector.GetOKField()->IsEnabled());
    // The click writes through the lent pointer at once, without waiting for OK.
    ASSERT_TRUE(platform::test::ClickControl(&selector, CFileListSelector::IDC_USE_ALL));
    EXPECT_EQ(useAll, 1);
    EXPECT_FALSE(selector.GetListField()->IsEnabled());
    EXPECT_FALSE(selector.GetChosenControl()->GetListField()->IsEnabled());
    EXPECT_FALSE(selector.GetAddButton()->IsEnabled());
    EXPECT_FALSE(selector.GetRemoveButton()->IsEnabled());
    EXPECT_TRUE(selector.GetOKField()->IsEnabled());
    // Clearing the check gives the folder list and Add back.
    ASSERT_TRUE(platform::test::ClickControl(&selector, CFileListSelector::IDC_USE_ALL));
    EXPECT_TRUE(selector.GetListField()->IsEnabled());
    EXPECT_TRUE(selector.GetAddButton()->IsEnabled());
    selector.DestroyWindow();
}

TEST_F(FileListSelectorTest, AddInsertsBeforeTheFirstSelectedChosenRowAndSelectsTheNewRows)
{
    std::vector<CStr> chosen = {CStr(u"/a/1.SMP"), CStr(u"/a/2.SMP"), CStr(u"/a/3.SMP"), CStr(u"/a/4.SMP")};
    WORD useAll = 0;
    SFileSelectorPreset preset = Preset(11);
    CFileListSelector selector(&preset, &chosen, &useAll, 0, Start(), nullptr, -1);
    ASSERT_TRUE(selector.CreateModeless(Top()));
    // Of the two marked rows the first, 2, sets the place: the new files take 2 and 3, and 3.SMP
    // moves from 2 to 4.
    SelectChosenRows(selector, {2, 3});
    const std::vector<std::u16string> rows = Rows(selector);
    SelectFolderRows(selector, {0, 4});
    EXPECT_EQ(selector.OnAdd(nullptr), 1);
    ASSERT_EQ(chosen.size(), 6u);
    EXPECT_EQ(chosen[2], FolderText() + rows[0]);
    EXPECT_EQ(chosen[3], FolderText() + rows[4]);
    EXPECT_EQ(chosen[4], CStr(u"/a/3.SMP"));
    // These are the same numbers as were marked before, but they now mean the new files; the rows
    // marked earlier have moved to 4 and 5.
    EXPECT_EQ(selector.GetChosenControl()->GetListField()->GetSelectedIndexes(), (std::vector<int>{2, 3}));
    // No row selected in the folder list: nothing happens.
    SelectFolderRows(selector, {});
    EXPECT_EQ(selector.OnAdd(nullptr), 0);
    EXPECT_EQ(chosen.size(), 6u);
    selector.DestroyWindow();
}

TEST_F(FileListSelectorTest, CancelLeavesTheListAsItWasAndOKKeepsTheChanges)
{
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        std::vector<CStr> chosen = {CStr(u"/a/1.SMP")};
        WORD useAll = 0;
        SFileSelectorPreset preset = Preset(12);
        CFileListSelector selector(&preset, &chosen, &useAll, 15, Start(), nullptr, 25);
        // The callback must be queued before DoModal, which does not return until one of the
        // buttons is pressed.
        platform::test::OnNextModalDialog([&](CDialog&) {
            SelectFolderRows(selector, {0, 1});
            EXPECT_TRUE(platform::test::ClickControl(&selector, CFileListSelector::IDC_ADD));
            // The lent list already holds the two added files while the dialog is open, so Cancel
            // has to put the old content back and not merely skip a copy.
            EXPECT_EQ(chosen.size(), 3u);
            if (confirm) {
                halden::test::SaveShot(&selector, "file-list-selector.png");
            }
            EXPECT_TRUE(platform::test::ClickControl(&selector, confirm ? CZVFormDialog::kOKButtonId : IDCANCEL));
        });
        // The two results run opposite ways: OK gives 1 from DoModal and 0 from GetResult, Cancel
        // gives 0 and 1.
        EXPECT_EQ(selector.DoModal(), confirm ? 1 : 0);
        EXPECT_EQ(selector.GetResult(), confirm ? 0 : 1);
        EXPECT_EQ(chosen.size(), confirm ? 3u : 1u);
        EXPECT_TRUE(selector.GetSelectedFiles().empty());   // the lent list is the result
    }
}

} // namespace
