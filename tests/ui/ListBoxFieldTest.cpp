// List, combo and check-list fields: items queued before the control exists,
// the stored selection, the selection, double-click and check events.
#include "ListFieldTest.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include "platform/ui/TestHooks.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVListBoxField.h"

using namespace fieldtest;
using namespace listtest;

namespace {

using ListBoxFieldTest = FieldsTest;

// Reads the texts in the order the control holds them, which for a sorted one differs from the
// order of adding. Taking the base class lets it serve lists and combos alike.
std::vector<std::u16string> Texts(CZVListBoxBase* pField)
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < pField->GetItemCount(); ++i)
        texts.push_back(pField->GetItemText(i).ToU16String());
    return texts;
}

TEST_F(ListBoxFieldTest, QueuedItemsKeepTheirOwnDataAndSelection)
{
    // "Ar" is queued after "Argon", whose text begins with it: its data and
    // selection still go to "Ar".
    struct SCase {
        const char* name;
        bool bCombo;
        UINT nID;
        // The texts expected once the control is attached: the order of adding for the plain
        // controls, alphabetical for the sorted ones.
        std::vector<std::u16string> order;
    };
    const SCase cases[] = {
        {"list", false, kListId, {u"Xenon", u"Argon", u"Ar"}},
        {"sorted list", false, kSortedListId, {u"Ar", u"Argon", u"Xenon"}},
        {"combo", true, kComboId, {u"Xenon", u"Argon", u"Ar"}},
        {"sorted combo", true, kSortedComboId, {u"Ar", u"Argon", u"Xenon"}},
    };
    // Data looked up by text and not by position, because sorting moves the items.
    const std::vector<std::pair<std::u16string, LONG>> data{{u"Xenon", 3}, {u"Argon", 1}, {u"Ar", 2}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so that every field starts with an empty queue and no
        // control.
        CListDialog dialog;
        // The casts give both branches of the conditional the same pointer type.
        CZVListBoxBase* pField = c.bCombo ? static_cast<CZVListBoxBase*>(dialog.Add(new CZVComboBoxField(c.nID)))
                                          : static_cast<CZVListBoxBase*>(dialog.Add(new CZVListBoxField(c.nID)));
        // While queued, an item's position is its place in the queue, so the answers are 0, 1, 2
        // even for the sorted controls. Only "Ar" asks to be selected.
        EXPECT_EQ(pField->AddItem(CStr(u"Xenon"), 3, false), 0);
        EXPECT_EQ(pField->AddItem(CStr(u"Argon"), 1, false), 1);
        EXPECT_EQ(pField->AddItem(CStr(u"Ar"), 2, true), 2);
        EXPECT_EQ(pField->GetItemDataKind(), CZVListBoxBase::DATA_INTEGER);
        ASSERT_TRUE(dialog.Open(Top()));
        // Opening the dialog attaches the field and hands the whole queue to the control.
        EXPECT_EQ(pField->GetPendingCount(), 0);
        ASSERT_EQ(Texts(pField), c.order);
        for (int i = 0; i < 3; ++i) {
            const auto it = std::find_if(data.begin(), data.end(),
                                         [&](const auto& d) { return d.first == c.order[static_cast<size_t>(i)]; });
            EXPECT_EQ(pField->GetItemData(i), it->second) << "item " << i;
        }
        // The selection follows the item and not its place in the queue: "Ar" was queued at 2 and
        // is expected at 2 in the plain controls, but at 0 in the sorted ones.
        const int nAr = static_cast<int>(std::find(c.order.begin(), c.order.end(), u"Ar") - c.order.begin());
        EXPECT_EQ(pField->GetStoredSelection(), nAr);
        EXPECT_EQ(pField->GetSelection(), nAr);
        EXPECT_TRUE(pField->IsSelected(nAr));
    }
}

TEST_F(ListBoxFieldTest, QueueAnswersPositionsAndTheFirstItemFixesTheDataKind)
{
    CListDialog dialog;
    auto* pList = dialog.Add(new CZVListBoxField(kListId));
    int nFirst = 11;
    int nSecond = 22;
    // "b" goes in at 0, then "a" is inserted before it and pushes it to 1.
    EXPECT_EQ(pList->AddItemPtr(CStr(u"b"), &nSecond, false), 0);
    EXPECT_EQ(pList->InsertItemPtr(0, CStr(u"a"), &nFirst, false), 0);
    EXPECT_EQ(pList->InsertItem(7, CStr(u"c")), 2);  // past the end: appended
    // The first item was added with a pointer, and that decides the kind for the whole field; "c",
    // added without one, does not change it.
    EXPECT_EQ(pList->GetItemDataKind(), CZVListBoxBase::DATA_POINTER);
    // Without the control: nothing to find or select.
    EXPECT_EQ(pList->FindString(CStr(u"a")), -1);
    EXPECT_EQ(pList->MarkItem(0, true), -1);
    ASSERT_TRUE(dialog.Open(Top()));
    EXPECT_EQ(Texts(pList), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(pList->GetItemDataPtr(0), &nFirst);
    // The pointer moved along with "b" when "a" was inserted in front of it.
    EXPECT_EQ(pList->GetItemDataPtr(1), &nSecond);
    // "c" was given no data, which reads as a null pointer in a field of pointers.
    EXPECT_EQ(pList->GetItemDataPtr(2), nullptr);
}

TEST_F(ListBoxFieldTest, ListSetSelectionRaisesEventThreeEvenWhenUnchangedComboRaisesNothing)
{
    CListDialog dialog;
    auto* pList = dialog.Add(new CZVListBoxField(kListId));
    auto* pCombo = dialog.Add(new CZVComboBoxField(kComboId));
    for (const char16_t* text : {u"Argon", u"Neon", u"Xenon"}) {
        pList->AddItem(CStr(text), 0, false);
        pCombo->AddItem(CStr(text), 0, false);
    }
    ASSERT_TRUE(dialog.Open(Top()));
    CRaisedLog listLog;
    CRaisedLog comboLog;
    // Listening starts after the items are in and the dialog is open, so the logs hold only what
    // the SetSelection calls raise.
    listLog.Listen(*pList, {EVT_SELCHANGE, EVT_COMMIT});
    comboLog.Listen(*pCombo, {EVT_SELCHANGE, EVT_COMMIT});
    // Clears any mark left by filling and opening, so that the check below can only see a change
    // made by SetSelection.
    dialog.SetModified(false);

    EXPECT_EQ(pList->SetSelection(1, true), 1);
    EXPECT_EQ(pList->SetSelection(1, true), 1);
    // Two calls with the same index give two events, so a handler cannot take the event as proof
    // that the selection moved. The log listens for EVT_COMMIT as well, and none arrives.
    EXPECT_EQ(listLog.Entries(), (std::vector<SRaised>{{EVT_SELCHANGE, kListId, 1}, {EVT_SELCHANGE, kListId, 1}}));
    EXPECT_EQ(pList->GetSelection(), 1);
    EXPECT_TRUE(dialog.IsModified());  // committed

    EXPECT_EQ(pCombo->SetSelection(2, true), 2);
    EXPECT_EQ(pCombo->SetSelection(2, true), 2);
    // The combo takes the same pair of calls and selects the item, but code that relies on the
    // event would not hear of it.
    EXPECT_TRUE(comboLog.Entries().empty());
    EXPECT_EQ(pCombo->GetSelection(), 2);
}

TEST_F(ListBoxFieldTest, ComboSelectStringWithoutMatchKeepsTheStoredIndex)
{
    CListDialog dialog;
    auto* pCombo = dialog.Add(new CZVComboBoxField(kComboId));
    for (const char16_t* text : {u"Argon", u"Neon", u"Xenon"})
        pCombo->AddItem(CStr(text));
    ASSERT_TRUE(dialog.Open(Top()));
    CRaisedLog log;
    log.Listen(*pCombo, {EVT_SELCHANGE});
    pCombo->SetSelection(1, true);
    // A miss answers -1 but neither clears the stored index nor the control's selection, so the
    // caller has to look at the result to tell a miss from a match.
    EXPECT_EQ(pCombo->SelectString(CStr(u"Krypton"), true), -1);
    EXPECT_EQ(pCombo->GetStoredSelection(), 1);
    EXPECT_EQ(pCombo->GetSelection(), 1);
    // A prefix without regard to case selects.
    EXPECT_EQ(pCombo->SelectString(CStr(u"xe"), true), 2);
    EXPECT_EQ(pCombo->GetStoredSelection(), 2);
    EXPECT_EQ(pCombo->GetSelection(), 2);
    // Covers the whole sequence: SetSelection, the miss and the match all leave the log empty.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ListBoxFieldTest, AddingToAnAttachedSingleSelectionListSelectsInTheControlOnly)
{
    CListDialog dialog;
    auto* pList = dialog.Add(new CZVListBoxField(kListId));
    auto* pMulti = dialog.Add(new CZVListBoxField(kMultiListId));
    // Opened before any item is added, so AddItem works on the control directly and nothing is
    // queued.
    ASSERT_TRUE(dialog.Open(Top()));
    for (const char16_t* text : {u"Argon", u"Neon", u"Xenon"}) {
        pList->AddItem(CStr(text), 5, false);
        pMulti->AddItem(CStr(text), 5, false);
    }
    // All three items were added without asking for selection, yet the control marks the last one.
    // The stored selection stays at -1, so IsSelected and GetSelection may disagree until a
    // selection is really made.
    EXPECT_TRUE(pList->IsSelected(2));
    EXPECT_EQ(pList->GetSelection(), -1);
    // A multiple-selection list marks only what is asked for.
    EXPECT_TRUE(pMulti->GetSelectedIndexes().empty());
    // Helium becomes item 3 and is stored as the selection. Marking item 0 afterwards adds it to
    // the marked items but leaves the stored selection at 3.
    pMulti->AddItem(CStr(u"Helium"), 5, true);
    pMulti->MarkItem(0, true);
    EXPECT_EQ(pMulti->GetSelectedIndexes(), (std::vector<int>{0, 3}));
    EXPECT_EQ(pMulti->GetSelection(), 3);
}

TEST_F(ListBoxFieldTest, UserChoiceStoresTheIndexAndRaisesEventThree)
{
    CListDialog dialog;
    auto* pList = dialog.Add(new CZVListBoxField(kListId));
    auto* pCombo = dialog.Add(new CZVComboBoxField(kComboId));
    for (const char16_t* text : {u"Argon", u"Neon", u"Xenon"}) {
        pList->AddItem(CStr(text));
        pCombo->AddItem(CStr(text));
    }
    ASSERT_TRUE(dialog.Open(Top()));
    CRaisedLog log;
    log.Listen(*pList, {EVT_SELCHANGE, EVT_DBLCLK});
    log.Listen(*pCombo, {EVT_SELCHANGE});
    // Chooses as the user would and not through the field's methods. Unlike SetSelection, this
    // raises the event for the combo too.
    ASSERT_TRUE(platform::test::ChooseListEntry(&dialog, kListId, 2));
    ASSERT_TRUE(platform::test::ChooseListEntry(&dialog, kComboId, 1));
    // Both fields write to one log, so the order of the two choices is checked as well. A single
    // choice raises no EVT_DBLCLK.
    EXPECT_EQ(log.Entries(), (std::vector<SRaised>{{EVT_SELCHANGE, kListId, 2}, {EVT_SELCHANGE, kComboId, 1}}));
    EXPECT_EQ(pList->GetSelection(), 2);
    halden::test::SaveShot(&dialog, "ListFields.png");
    EXPECT_EQ(pCombo->GetStoredSelection(), 1);
}

TEST_F(ListBoxFieldTest, ResetContentEmptiesQueueControlAndSelection)
{
    CListDialog dialog;
    auto* pList = dialog.Add(new CZVListBoxField(kListId));
    pList->AddItem(CStr(u"queued"), 1, true);
    // Reset before there is a control: the queued item and its wish to be selected are both
    // dropped, so the list opens empty.
    pList->ResetContent();
    EXPECT_EQ(pList->GetPendingCount(), 0);
    ASSERT_TRUE(dialog.Open(Top()));
    EXPECT_EQ(pList->GetItemCount(), 0);
    pList->AddItem(CStr(u"Argon"), 1, true);
    EXPECT_EQ(pList->GetSelection(), 0);
    pList->ResetContent();
    EXPECT_EQ(pList->GetItemCount(), 0);
    // The selection was 0 just before. Left at that, it would point to an item that no longer
    // exists.
    EXPECT_EQ(pList->GetSelection(), -1);
    // Emptying the list does not count as an edit.
    EXPECT_FALSE(pList->IsModified());
}

TEST_F(ListBoxFieldTest, CheckListMarksChecksSelectsSelectionsAndAttachesSilently)
{
    CListDialog dialog;
    auto* pCheck = dialog.Add(new CZVCheckListBoxField(kCheckListId));
    pCheck->AddItem(CStr(u"Argon"));
    // The third argument, which selects the item in the other lists, checks it here.
    pCheck->AddItem(CStr(u"Neon"), 0, true);  // checked when attached
    pCheck->AddItem(CStr(u"Xenon"));
    CRaisedLog log;
    // Listening begins before the dialog opens, unlike in the other tests, so an event raised
    // while the checked item is attached would show up.
    log.Listen(*pCheck, {EVT_SELCHANGE, EVT_CHECK});
    ASSERT_TRUE(dialog.Open(Top()));
    EXPECT_TRUE(log.Entries().empty());
    // The selection and the checks are separate: item 0 is selected without being checked, item 1
    // is checked.
    EXPECT_TRUE(pCheck->IsSelected(0));
    EXPECT_EQ(pCheck->GetCheckedIndexes(), (std::vector<int>{1}));

    // SelectString checks; the selection stays.
    EXPECT_EQ(pCheck->SelectString(CStr(u"xen"), true), 2);
    EXPECT_TRUE(pCheck->IsChecked(2));
    EXPECT_FALSE(pCheck->IsSelected(2));
    EXPECT_TRUE(log.Entries().empty());

    // SetSelection selects; the checks stay.
    EXPECT_EQ(pCheck->SetSelection(0, true), 0);
    EXPECT_FALSE(pCheck->IsChecked(0));
    // Item 0 was already seen selected after opening, and the event comes all the same, as with
    // the plain list.
    EXPECT_EQ(log.Entries(), (std::vector<SRaised>{{EVT_SELCHANGE, kCheckListId, 0}}));

    log.Clear();
    pCheck->CheckItem(0, true);
    EXPECT_EQ(log.Entries(), (std::vector<SRaised>{{EVT_CHECK, kCheckListId, 0}}));
    // Item 1 was checked when attached, item 2 by SelectString and item 0 just now.
    EXPECT_EQ(pCheck->GetCheckedIndexes(), (std::vector<int>{0, 1, 2}));
    pCheck->CheckItem(1, false);
    EXPECT_FALSE(pCheck->IsChecked(1));
}

TEST_F(ListBoxFieldTest, FieldsThatCreateTheirControlsUseTheDefaultStyles)
{
    CListDialog dialog;
    // The fields below create their controls as children of the dialog, so its window has to exist
    // first.
    ASSERT_TRUE(dialog.Open(Top()));
    // This constructor takes a parent, a rectangle and a style instead of only the id of an
    // existing control. A style of 0 asks for the default.
    auto* pCombo = dialog.Add(new CZVComboBoxField(&dialog, CRect(5, 5, 105, 100), 0, 1301));
    auto* pList = dialog.Add(new CZVListBoxField(&dialog, CRect(5, 30, 105, 80), 0, 1302));
    ASSERT_TRUE(pCombo->GetWindow());
    ASSERT_TRUE(pList->GetWindow());
    // The mask leaves bits 12 to 15 out of the comparison; a difference there does not fail the
    // test.
    EXPECT_EQ(pCombo->GetStyle() & 0xFFFF0FFFu, CZVComboBoxField::kDefaultStyle & 0xFFFF0FFFu);
    EXPECT_TRUE(pList->GetStyle() & LBS_SORT);
    // Created controls take items at once.
    pList->AddItem(CStr(u"Xenon"));
    pList->AddItem(CStr(u"Argon"));
    // Added as Xenon, Argon and read back in alphabetical order, so the sorting style is at work
    // and not merely set.
    EXPECT_EQ(Texts(pList), (std::vector<std::u16string>{u"Argon", u"Xenon"}));
    EXPECT_EQ(pCombo->AddItem(CStr(u"Neon")), 0);
}

TEST_F(ListBoxFieldTest, EditableComboAnswersItsEditText)
{
    CListDialog dialog;
    auto* pEdit = dialog.Add(new CZVComboBoxField(kEditComboId));
    auto* pList = dialog.Add(new CZVComboBoxField(kComboId));
    EXPECT_EQ(pEdit->GetEditText(), CStr());  // no window yet
    ASSERT_TRUE(dialog.Open(Top()));
    // The typed text matches no item, as the combo has none; GetEditText answers the text itself.
    ASSERT_TRUE(platform::test::TypeText(&dialog, kEditComboId, u"N2"));
    EXPECT_EQ(pEdit->GetEditText(), CStr(u"N2"));
    pList->AddItem(CStr(u"Argon"), 0, true);
    // Nothing was typed here: the text is that of the item selected when it was added.
    EXPECT_EQ(pList->GetEditText(), CStr(u"Argon"));
}

} // namespace
