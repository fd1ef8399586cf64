#pragma once
// Pieces of the interactive report editors' context: the 2 x 2 layout of
// the panes beside the editor form's own controls, the selection column
// that marks the points a calculation uses, and the report codes that work
// on pore sizes. No Qt here.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Types.h"
#include "platform/ui/Wnd.h"

class CReportModel;
class CRSGraphCurveData;

// The layout of up to four panes in the quadrants of an editor form: the
// column split leaves the form's own controls a right column of at least
// kMinRightWidth pixels, and when the split moves, the form's other child
// windows move with it. The form's controls sit at the top of the right
// column: while a pane lies below them, the row split stays below the
// controls, and a form too short for that scrolls.
class CInteractivePaneLayout {
public:
    static constexpr double kColumnFraction = 0.64;
    static constexpr double kRowFraction = 0.5;
    static constexpr int kMinRightWidth = 450;

    struct SSplits {
        int width = 0;
        int height = 0;
        int column = 0;
        int row = 0;
    };

    // The smallest size the layout works with (the form template's size).
    void SetMinimumSize(int cx, int cy)
    {
        m_nMinWidth = cx;
        m_nMinHeight = cy;
    }
    // The height of the form's own controls (0: none).
    void SetFormHeight(int cy) { m_nFormHeight = cy; }
    int GetFormHeight() const { return m_nFormHeight; }
    // The splits for a form of w x h pixels (no windows touched); with
    // bPaneBelowForm, the top row holds the form's controls whole.
    SSplits Compute(int w, int h, bool bPaneBelowForm = false) const;
    // Places the quadrant windows (any may be null) and moves every other
    // child of the form by the change of the column split. The form's
    // horizontal scroll position shifts everything left. A scrolling form
    // (a form view) scrolls over at least the smallest size of the layout.
    SSplits Apply(CWnd& form, int w, int h, CWnd* const quadrants[4]);
    int GetLastColumn() const { return m_nLastColumn; }
    int GetLastRow() const { return m_nLastRow; }

private:
    int m_nMinWidth = 0;
    int m_nMinHeight = 0;
    int m_nFormHeight = 0;
    int m_nLastColumn = 0;
    int m_nLastRow = 0;
};

// Fills the curve's selection column (its work slot, bound to a new column
// of the model when it has none): 1.0 for each x value with
// low <= x <= high whose point is not excluded, else 0.0. The graph draws
// points with a non-zero work value filled and the others hollow. Nothing
// when the curve has no x values.
void FillSelectionColumn(CRSGraphCurveData& curve, CReportModel& model, double dLow, double dHigh,
                         const std::vector<std::uint16_t>& flags);
// The same with the points in force chosen by uses(i, x, y) instead of the
// range; an excluded point is never filled.
void FillSelectionColumn(CRSGraphCurveData& curve, CReportModel& model,
                         const std::function<bool(std::size_t, double, double)>& uses,
                         const std::vector<std::uint16_t>& flags);

// True for the report codes of the pore-size reports (106, 107, 108, 118,
// 120, 121 and 125).
bool IsPoreSizeType(WORD nCode);
