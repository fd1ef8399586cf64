// The interactive editors' pane layout, the selection column and the
// pore-size report codes.
#include <gtest/gtest.h>

#include "../ReportUiTest.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportModel.h"
#include "reportui/graph/InteractivePanes.h"

TEST(InteractivePaneLayout, DefaultFractionsSplitAndKeepTheRightColumn)
{
    CInteractivePaneLayout layout;
    layout.SetMinimumSize(600, 400);
    struct SCase {
        int w, h;
        int column, row;
    };
    // The column split is 64 percent of the width, moved left if the right side would get less
    // than 450. So 1500 gives 960, while 1000 gives 1000 - 450 = 550. The last case becomes 600
    // wide and gives 150. The row split is half the height, rounded down: 701 gives 350.
    const SCase cases[] = {
        {1500, 800, 960, 400},
        {1000, 701, 550, 350},   // 640 would leave 360 on the right
        {1250, 700, 800, 350},   // exactly 450 on the right
        {300, 200, 150, 200},    // the minimum size first: 600 x 400
    };
    for (const SCase& c : cases) {
        const auto s = layout.Compute(c.w, c.h);
        EXPECT_EQ(s.column, c.column) << c.w;
        EXPECT_EQ(s.row, c.row) << c.h;
    }
}

TEST(InteractivePaneLayout, APaneBelowTheFormKeepsTheRowSplitBelowTheFormsControls)
{
    CInteractivePaneLayout layout;
    layout.SetMinimumSize(600, 400);
    layout.SetFormHeight(330);
    struct SCase {
        int w, h;
        bool bPaneBelow;
        int height, row;
    };
    // With a pane below the form the upper half must hold 330, so the height grows to at least
    // 660. The minimum size alone would give 300 x 200 a height of 400, which is still too low.
    const SCase cases[] = {
        {1000, 800, true, 800, 400},   // room enough: the split as always
        {1000, 660, true, 660, 330},   // exactly the controls above the split
        {1000, 500, true, 660, 330},   // grows (the form scrolls), the halves kept
        {300, 200, true, 660, 330},
        {1000, 500, false, 500, 250},  // nothing below the controls: as always
    };
    for (const SCase& c : cases) {
        const auto s = layout.Compute(c.w, c.h, c.bPaneBelow);
        EXPECT_EQ(s.height, c.height) << c.h << " " << c.bPaneBelow;
        EXPECT_EQ(s.row, c.row) << c.h << " " << c.bPaneBelow;
        // Without a pane below, the bound is 0 and the check has no effect.
        EXPECT_GE(s.row, c.bPaneBelow ? 330 : 0) << c.h;
    }
    // An odd height still leaves the controls above the split.
    layout.SetFormHeight(331);
    // The height is grown to twice the form height, 662, so halving it loses no pixel.
    EXPECT_EQ(layout.Compute(1000, 500, true).row, 331);
    EXPECT_EQ(layout.Compute(1000, 500, true).height, 662);
}

TEST_F(ReportUiTest, GrowingTheFormMovesItsControlsWithTheSplitAndPanesToTheirQuadrants)
{
    CWnd form;
    ASSERT_TRUE(form.CreateEx(0, u"TestFrame", u"Editor", WS_OVERLAPPED, CRect(0, 0, 1600, 900), nullptr, 0));
    form.ShowWindow(SW_SHOW);
    CWnd panes[4];
    CWnd control;
    CWnd empty;
    for (auto& pane : panes)
        ASSERT_TRUE(pane.CreateEx(0, u"TestFrame", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &form, 0));
    ASSERT_TRUE(control.CreateEx(0, u"TestFrame", u"", WS_CHILD | WS_VISIBLE, CRect(20, 30, 120, 60), &form, 0));
    // A child of zero size, which the layout is expected to leave where it is.
    ASSERT_TRUE(empty.CreateEx(0, u"TestFrame", u"", WS_CHILD, CRect(5, 5, 5, 5), &form, 0));
    // The order is top left, top right, bottom left, bottom right. The null entry leaves the
    // bottom left quadrant without a pane.
    CWnd* quadrants[4] = {&panes[0], &panes[1], nullptr, &panes[3]};
    CInteractivePaneLayout layout;
    auto s = layout.Apply(form, 1000, 701, quadrants);
    EXPECT_EQ(s.column, 550);
    // Window rectangles come in screen coordinates and are turned into the form's own, in which
    // the layout places its children.
    auto rectOf = [&form](CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        form.ScreenToClient(&r);
        return r;
    };
    // The form's controls keep their place relative to the column split, so this one moves right
    // by 550.
    EXPECT_EQ(rectOf(control).left, 20 + 550);
    EXPECT_EQ(rectOf(panes[0]), CRect(0, 0, 550, 350));
    EXPECT_EQ(rectOf(panes[1]), CRect(550, 0, 1000, 350));
    // The lower pane runs down to 701, so the odd pixel goes to the lower half.
    EXPECT_EQ(rectOf(panes[3]), CRect(550, 350, 1000, 701));
    // A child that is no candidate counts as one of the form's controls.
    EXPECT_EQ(rectOf(panes[2]), CRect(550, 0, 560, 10));
    s = layout.Apply(form, 1500, 800, quadrants);
    EXPECT_EQ(s.column, 960);
    // The move is by the change of the split, 960 - 550 = 410, from 570 to 980. Adding the full
    // split again would give 1530.
    EXPECT_EQ(rectOf(control).left, 20 + 960);
    EXPECT_EQ(rectOf(control).Width(), 100);
    EXPECT_EQ(rectOf(panes[0]), CRect(0, 0, 960, 400));
    EXPECT_EQ(rectOf(panes[3]), CRect(960, 400, 1500, 800));
    EXPECT_EQ(rectOf(empty).left, 5);
    // The same size again moves nothing.
    layout.Apply(form, 1500, 800, quadrants);
    EXPECT_EQ(rectOf(control).left, 20 + 960);
}

TEST(SelectionColumn, MarksThePointsInsideTheRangeThatAreNotExcluded)
{
    CReportModel model;
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    const double xs[] = {0.01, 0.05, 0.1, 0.2, 0.3, 0.35};
    const double ys[] = {1, 2, 3, 4, 5, 6};
    x.SetDoubles(xs, 6);
    y.SetDoubles(ys, 6);
    CRSGraphCurveData curve;
    curve.SetXData(&x);
    curve.SetYData(&y);
    // Both range ends count as inside. The flags go by point index, so the third point, 0.1, is
    // excluded, and points beyond the end of the shorter list count as not excluded. That leaves
    // 0.05, 0.2 and 0.3.
    FillSelectionColumn(curve, model, 0.05, 0.3, {0, 0, 1});
    const CDataSetColumn* pWork = curve.GetSlot(CRSGraphCurveData::kWorkSlot).pColumn;
    ASSERT_NE(pWork, nullptr);
    const std::vector<double> expected = {0, 1, 0, 1, 1, 0};
    // The sizes must agree before the loop indexes both by the same counter.
    ASSERT_EQ(pWork->GetCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(pWork->GetValue(i), expected[i]) << i;
    EXPECT_EQ(curve.GetSlot(CRSGraphCurveData::kWorkSlot).present, 1);
    // Again: the same column is refilled, no new one.
    const std::size_t nColumns = model.GetColumns().GetCount();
    // The wider range and the empty list mark all six points, so zeros left from the first call
    // would show.
    FillSelectionColumn(curve, model, 0, 1, {});
    EXPECT_EQ(model.GetColumns().GetCount(), nColumns);
    EXPECT_EQ(curve.GetSlot(CRSGraphCurveData::kWorkSlot).pColumn, pWork);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(pWork->GetValue(i), 1.0);
    // A curve without x values gets nothing.
    CRSGraphCurveData bare;
    FillSelectionColumn(bare, model, 0, 1, {});
    // The slot stays unset, so a curve without data is not given a work column.
    EXPECT_EQ(bare.GetSlot(CRSGraphCurveData::kWorkSlot).present, 0);
}

TEST(PoreSizeTypes, AreTheSevenPoreSizeCodes)
{
    // The neighbouring codes are tested too, so a check written as one continuous range, such as
    // 106 to 125, would fail.
    for (WORD code = 100; code <= 130; ++code) {
        const bool bExpected = code == 106 || code == 107 || code == 108 || code == 118 || code == 120 ||
                               code == 121 || code == 125;
        EXPECT_EQ(IsPoreSizeType(code), bExpected) << code;
    }
}
