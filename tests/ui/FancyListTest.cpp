// The fancy list: keys (Up and Down move the selection, Ctrl+Up and
// Ctrl+Down reach only the own control's MoveEntry), the answer -2 for
// every key, the colours of the items and their drawing.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FieldsTest.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "ui/ZVFancyList.h"
#include "ui/ZVFormDialog.h"

namespace {

constexpr UINT kFancyDialogId = DialogId(39060);

class CRecordingFancyList : public CZVFancyListCtrl {
public:
    using CZVFancyListCtrl::CZVFancyListCtrl;
    LRESULT MoveEntry(WPARAM nKey, LPARAM nIndex) override
    {
        moves.emplace_back(nKey, nIndex);
        return 1;
    }
    std::vector<std::pair<WPARAM, LPARAM>> moves;
};

class FancyListTest : public fieldtest::FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        m_pDialog = new CZVFormDialog(kFancyDialogId, Top());
        m_pSingle = new CRecordingFancyList(m_pDialog, 101);
        m_pMultiple = new CRecordingFancyList(m_pDialog, 102);
        for (CRecordingFancyList* pList : {m_pSingle, m_pMultiple})
            for (int i = 0; i < 5; ++i)
                pList->InsertItem(i, CStr::FromUtf8("Item " + std::to_string(i)), i, false, RGB(0, 0, 255));
        ASSERT_TRUE(m_pDialog->CreateModeless(Top()));
    }
    void TearDown() override
    {
        delete m_pDialog;   // deletes its sub-editors and fields
        FieldsTest::TearDown();
    }
    CZVFormDialog* m_pDialog = nullptr;
    CRecordingFancyList* m_pSingle = nullptr;
    CRecordingFancyList* m_pMultiple = nullptr;
};

TEST_F(FancyListTest, EveryControlHasAClassOfItsOwn)
{
    EXPECT_NE(m_pSingle->GetMessageClassName(), m_pMultiple->GetMessageClassName());
    EXPECT_EQ(CZVFancyListCtrl::FindByClassName(m_pSingle->GetMessageClassName()), m_pSingle);
    EXPECT_EQ(CZVFancyListCtrl::FindByClassName(m_pMultiple->GetMessageClassName()), m_pMultiple);
    EXPECT_EQ(m_pSingle->GetListField()->GetColours().size(), 5u);
    EXPECT_NE(GetMoveListBoxEntryMessage(), 0u);
}

TEST_F(FancyListTest, UpOnTheFirstAndDownOnTheLastDoNothing)
{
    CZVFancyListField* pList = m_pSingle->GetListField();
    struct SCase {
        UINT key;
        int caret;
        int selectedAfter;
    };
    const SCase cases[] = {
        {VK_UP, 0, 0}, {VK_DOWN, 4, 4}, {VK_DOWN, 2, 3}, {VK_UP, 2, 1}, {'A', 2, 2}, {VK_HOME, 2, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        pList->SetSelection(c.caret, true);
        fieldtest::CEventLog log;
        log.Listen(*pList, EVT_SELCHANGE);
        EXPECT_EQ(pList->VKeyToItem(c.key, static_cast<UINT>(c.caret)), -2);
        EXPECT_EQ(pList->GetSelection(), c.selectedAfter);
        // A move raises event 3 once, for the new item.
        EXPECT_EQ(log.Entries().size(), c.selectedAfter != c.caret ? 1u : 0u);
    }
    platform::PumpMessages();
    EXPECT_TRUE(m_pSingle->moves.empty());
}

TEST_F(FancyListTest, AMultipleSelectionListUnselectsEveryItemFirst)
{
    CZVFancyListField* pList = m_pMultiple->GetListField();
    pList->SetSelection(1, true);
    fieldtest::CEventLog log;
    log.Listen(*pList, EVT_SELCHANGE);
    EXPECT_EQ(pList->VKeyToItem(VK_DOWN, 1), -2);
    EXPECT_EQ(log.Entries().size(), 6u);   // five items unselected, the new one selected
    EXPECT_EQ(pList->GetSelectedIndexes(), std::vector<int>{2});
}

TEST_F(FancyListTest, CtrlUpReachesOnlyItsOwnControl)
{
    CZVFancyListField* pList = m_pMultiple->GetListField();
    // Nothing is selected after attaching.
    EXPECT_TRUE(pList->GetSelectedIndexes().empty());
    pList->SetSelection(3, true);
    pList->SetCaretIndex(3);
    ASSERT_TRUE(platform::test::PressKey(pList, VK_UP, platform::test::MK_CONTROL_KEY));
    platform::PumpMessages();
    ASSERT_EQ(m_pMultiple->moves.size(), 1u);
    EXPECT_EQ(m_pMultiple->moves[0], (std::pair<WPARAM, LPARAM>(38, 3)));
    EXPECT_TRUE(m_pSingle->moves.empty());
    // The list itself did not move its selection.
    EXPECT_EQ(pList->GetSelectedIndexes(), std::vector<int>{3});

    // Ctrl+Down on the last item and Ctrl+Up on the first post nothing.
    m_pMultiple->moves.clear();
    EXPECT_EQ(pList->VKeyToItem(VK_UP, 0), -2);
    EXPECT_EQ(pList->VKeyToItem(VK_DOWN, 4), -2);
    platform::PumpMessages();
    EXPECT_TRUE(m_pMultiple->moves.empty());
}

TEST_F(FancyListTest, ItemsAreDrawnInTheirColourWhiteWhenSelectedBlackBeyondTheColours)
{
    CZVFancyListField* pList = m_pSingle->GetListField();
    // An item the field inserts itself has no colour slot.
    pList->InsertItem(5, CStr(u"WWWWWWWW"), 5, false);
    CClientDC screen(pList);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 120, 20));
    dc.SelectObject(&bitmap);
    auto draw = [&](UINT item, UINT state, UINT action) {
        dc.FillSolidRect(CRect(0, 0, 120, 20), RGB(0, 255, 0));
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = item;
        dis.itemAction = action;
        dis.itemState = state;
        dis.hwndItem = pList->GetSafeHwnd();
        dis.hDC = &dc;
        dis.rcItem = CRect(0, 0, 120, 20);
        pList->DrawItem(&dis);
    };
    // Whether a pixel near the colour lies in the text's part (the text is
    // smoothed, so its edges blend into the background).
    auto has = [&](COLORREF colour) {
        auto near = [](int a, int b) { return a - b <= 48 && b - a <= 48; };
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x) {
                const COLORREF c = dc.GetPixel(x, y);
                if (near(GetRValue(c), GetRValue(colour)) && near(GetGValue(c), GetGValue(colour)) &&
                    near(GetBValue(c), GetBValue(colour)))
                    return true;
            }
        return false;
    };
    draw(0, 0, ODA_DRAWENTIRE);
    EXPECT_EQ(dc.GetPixel(118, 18), RGB(0, 255, 0));   // a full draw of an unselected item fills nothing
    EXPECT_TRUE(has(RGB(0, 0, 255)));
    EXPECT_FALSE(has(RGB(0, 0, 0)));
    draw(0, ODS_SELECTED, ODA_DRAWENTIRE);
    EXPECT_EQ(dc.GetPixel(118, 18), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_TRUE(has(RGB(255, 255, 255)));
    EXPECT_FALSE(has(RGB(0, 0, 255)));
    draw(5, 0, ODA_DRAWENTIRE);
    EXPECT_TRUE(has(RGB(0, 0, 0)));
    EXPECT_FALSE(has(RGB(0, 0, 255)));
    draw(0, 0, ODA_SELECT);
    EXPECT_EQ(dc.GetPixel(118, 18), GetSysColor(COLOR_WINDOW));
    // An empty list draws only the focus rectangle.
    draw(static_cast<UINT>(-1), 0, ODA_DRAWENTIRE);
    EXPECT_EQ(dc.GetPixel(60, 10), RGB(0, 255, 0));
}

TEST_F(FancyListTest, DeletingAndClearingKeepTheColoursInStep)
{
    CZVFancyListField* pList = m_pSingle->GetListField();
    m_pSingle->InsertItem(1, CStr(u"red"), 9, false, RGB(255, 0, 0));
    ASSERT_EQ(pList->GetColours().size(), 6u);
    EXPECT_EQ(pList->GetColours()[1], RGB(255, 0, 0));
    m_pSingle->DeleteItem(1);
    EXPECT_EQ(pList->GetColours().size(), 5u);
    EXPECT_EQ(pList->GetItemCount(), 5);
    EXPECT_EQ(pList->GetItemText(1), CStr(u"Item 1"));
    m_pSingle->ClearItems();
    EXPECT_TRUE(pList->GetColours().empty());
    EXPECT_EQ(pList->GetItemCount(), 0);
}

} // namespace
