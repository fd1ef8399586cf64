// The list-view field: sorting by a column click with the owner's compare
// function, the heading marks, column widths and selection clearing.
#include "ListFieldTest.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/ui/WinImpl.h"
#include "ui/ZVListCtrlField.h"

using namespace fieldtest;
using namespace listtest;

namespace {

// Heading clicks are emitted straight from the Qt header, the field sorts its rows through the
// compare function, and the tests read back row order, heading marks and sort parameters. Each
// row's item data is its sort key. The compare function is a plain function and can reach no
// fixture member, so it logs the parameters in this global, which SetUp empties before each test.
// The parameter packs column and direction into one number: column index plus one, negative for
// descending.
std::vector<LPARAM> g_sortParams;

// Orders by the item data: ascending for a positive parameter.
int CompareRows(LPARAM a, LPARAM b, LPARAM param)
{
    // One sort calls this function many times, so a parameter is logged just when it differs from
    // the last one. Two sorts in a row with the same parameter therefore leave a single entry.
    if (g_sortParams.empty() || g_sortParams.back() != param)
        g_sortParams.push_back(param);
    // Compared rather than subtracted, because the difference of two LPARAM values may not fit an
    // int. For 1 and 3 this gives -1; with parameter -2 the result becomes 1 and row 3 goes first.
    const int nOrder = a < b ? -1 : (a > b ? 1 : 0);
    return param > 0 ? nOrder : -nOrder;
}

class ListCtrlFieldTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        g_sortParams.clear();
        m_pField = m_dialog.Add(new CZVListCtrlField(kListViewId, false, &CompareRows));
        ASSERT_TRUE(m_dialog.Open(Top()));
        m_pField->InsertColumn(0, CStr(u"Name"), 10);
        m_pField->InsertColumn(1, CStr(u"Size"), 6);
        // Keys 3, 1, 2 are in neither order, so both an ascending and a descending result prove
        // that a sort ran. Three rows are also the fewest for which a click sorts.
        const std::pair<const char16_t*, LPARAM> rows[] = {{u"c", 3}, {u"a", 1}, {u"b", 2}};
        for (int i = 0; i < 3; ++i)
            m_pField->CListCtrl::InsertItem(i, rows[i].first, rows[i].second);
    }
    void ClickHeading(int nColumn)
    {
        auto* pTree = qobject_cast<QTreeWidget*>(m_pField->GetSafeHwnd()->widget.data());
        // A fatal assertion leaves this helper but not the test that called it; the checks there
        // still run.
        ASSERT_NE(pTree, nullptr);
        emit pTree->header()->sectionClicked(nColumn);
    }
    std::vector<LPARAM> Order()
    {
        std::vector<LPARAM> order;
        for (int i = 0; i < m_pField->GetItemCount(); ++i)
            order.push_back(static_cast<LPARAM>(m_pField->GetItemData(i)));
        return order;
    }

    CListDialog m_dialog;
    CZVListCtrlField* m_pField = nullptr;
};

TEST_F(ListCtrlFieldTest, ColumnClicksSortWithTheColumnAndTheDirectionInTheParameter)
{
    // -1 stands for no sorted column; 0 would be the first column.
    EXPECT_EQ(m_pField->GetSortColumn(), -1);
    ClickHeading(1);
    EXPECT_EQ(g_sortParams, (std::vector<LPARAM>{2}));
    EXPECT_EQ(Order(), (std::vector<LPARAM>{1, 2, 3}));
    EXPECT_EQ(m_pField->GetSortColumn(), 1);
    EXPECT_TRUE(m_pField->GetSortFlag());
    EXPECT_EQ(m_pField->GetHeaderMark(1), CZVListCtrlField::HEADER_SORT_DOWN);

    ClickHeading(1);
    // A second click on the same column flips the sign: 2 becomes -2, and the rows turn from 1, 2,
    // 3 to 3, 2, 1.
    EXPECT_EQ(g_sortParams, (std::vector<LPARAM>{2, -2}));
    EXPECT_EQ(Order(), (std::vector<LPARAM>{3, 2, 1}));
    EXPECT_EQ(m_pField->GetHeaderMark(1), CZVListCtrlField::HEADER_SORT_UP);

    // Another column starts with the flag set again.
    ClickHeading(0);
    EXPECT_EQ(g_sortParams.back(), 1);
    EXPECT_EQ(m_pField->GetHeaderMark(0), CZVListCtrlField::HEADER_SORT_DOWN);
    EXPECT_EQ(m_pField->GetHeaderMark(1), 0);

    // Refilled rows are sorted again on request.
    m_pField->CListCtrl::InsertItem(0, u"d", 0);
    // The new key 0 already stands at its sorted place. A Sort() that flipped the direction, as a
    // click does, would give 3, 2, 1, 0.
    m_pField->Sort();
    EXPECT_EQ(Order(), (std::vector<LPARAM>{0, 1, 2, 3}));
}

TEST_F(ListCtrlFieldTest, FewerThanThreeRowsOnlyClearTheOldMark)
{
    ClickHeading(0);
    ASSERT_EQ(m_pField->GetHeaderMark(0), CZVListCtrlField::HEADER_SORT_DOWN);
    m_pField->DeleteItem(0);
    ClickHeading(1);
    // Two rows are left, so the second click never reaches the compare function and the log still
    // holds just the 1 of the first click. The sort column stays 0 although its mark is gone.
    EXPECT_EQ(g_sortParams.size(), 1u);
    EXPECT_EQ(m_pField->GetHeaderMark(0), 0);
    EXPECT_EQ(m_pField->GetHeaderMark(1), 0);
    EXPECT_EQ(m_pField->GetSortColumn(), 0);
}

TEST_F(ListCtrlFieldTest, WithoutCompareFunctionNothingIsSorted)
{
    CListDialog dialog;
    auto* pField = dialog.Add(new CZVListCtrlField(kListViewId, true, nullptr));
    ASSERT_TRUE(dialog.Open(Top()));
    pField->InsertColumn(0, CStr(u"Name"), 10);
    for (int i = 0; i < 3; ++i)
        pField->CListCtrl::InsertItem(i, u"x", 3 - i);
    auto* pTree = qobject_cast<QTreeWidget*>(pField->GetSafeHwnd()->widget.data());
    // Emitted by hand because ClickHeading works on the fixture's field, not on this one.
    emit pTree->header()->sectionClicked(0);
    EXPECT_EQ(pField->GetSortColumn(), -1);
    EXPECT_EQ(pField->GetHeaderMark(0), 0);
    EXPECT_TRUE(g_sortParams.empty());
    // Multiple selection was asked for.
    EXPECT_FALSE(pField->GetStyle() & LVS_SINGLESEL);
}

TEST_F(ListCtrlFieldTest, ColumnsAreSizedInCharactersAndRowsSelectedWhole)
{
    CClientDC dc(m_pField);
    CFont* pOld = dc.SelectObject(m_pField->GetFont());
    const int nH = dc.GetTextExtent(u"H").cx;
    dc.SelectObject(pOld);
    // Without this check a failed measurement of 0 would let the width comparisons below pass as 0
    // = 0.
    ASSERT_GT(nH, 0);
    EXPECT_EQ(m_pField->GetColumnWidth(0), 10 * nH);
    EXPECT_EQ(m_pField->GetColumnWidth(1), 6 * nH);
    EXPECT_TRUE(m_pField->GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(m_pField->GetStyle() & LVS_SINGLESEL);

    m_pField->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(m_pField->GetSelectedCount(), 1u);
    m_pField->ClearSelection(-1);
    EXPECT_EQ(m_pField->GetSelectedCount(), 0u);
}

} // namespace
