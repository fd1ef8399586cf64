#pragma once
// Graph windows on which the user picks x values by dragging vertical
// lines. CReportGraphRangeWin shows a range as two blue limit lines and
// lets a Ctrl+click exclude a point of the first curve or take it back;
// while the pointer rests on a limit line or drags it, the line's value
// stands beside its top (to the digits a pixel tells apart) and is the
// window's accessible description. CReportGraphPointWin shows any number of single marker lines. Both keep
// all of CReportGraphWin's drawing, zoom and menus, widen the x axis so
// that their lines stay visible, and report every move to a listener
// synchronously from the mouse handlers. Both follow the pointer without a
// button held (for the sizing cursor over a line), and a press looks
// afresh at what lies under it, so a press on a line grabs that line even
// when no move came before it. No Qt here.
#include <cstdint>
#include <vector>

#include "core/Str.h"
#include "reportui/graph/ReportGraphWin.h"

// The listener of a range window.
class CReportGraphRangeWinNotify {
public:
    virtual ~CReportGraphRangeWinNotify() = default;
    // The range of the pane window nPane changed; low <= high; bFinal is
    // false while a line is dragged and true when it is dropped.
    virtual void RangeChanged(std::int32_t nPane, bool bFinal, double dLow, double dHigh);
    // The exclusions changed.
    virtual void PointsChanged(std::int32_t nId, const std::vector<std::uint16_t>& flags);
    // The range or the exclusions changed.
    virtual void SelectionChanged(std::int32_t nId, bool bFinal, double dLow, double dHigh,
                                  const std::vector<std::uint16_t>& flags);
};

// The listener of one marker line of a point window.
class CReportGraphPointWinNotify {
public:
    virtual ~CReportGraphPointWinNotify() = default;
    virtual void LineMoved(std::int32_t nLine, bool bFinal, double dPosition);
};

// The segment from (a, b) to (c, d) clipped against the rectangle (left,
// bottom, right, top) by the parameters of its two spans; false when
// nothing of it is left. A vertical segment outside the x span is dropped.
bool ClipSegment(int a, int b, int c, int d, const CRect& plot, CPoint& from, CPoint& to);

class CReportGraphRangeWin : public CReportGraphWin {
public:
    enum EState : int { kNone = 0, kOverLow = 1, kOverHigh = 2, kDragLow = 3, kDragHigh = 4 };

    void SetRange(double dLow, double dHigh);
    void SetRangeNotify(double dLow, double dHigh, CReportGraphRangeWinNotify* pNotify, std::int32_t nPane);
    void SetRangeAndPoints(double dLow, double dHigh, const std::vector<std::uint16_t>& flags,
                           CReportGraphRangeWinNotify* pNotify, std::int32_t nId);
    // The first bottom and the first left axis drawer; false unless both,
    // and while the window shows a message.
    bool FindPlotAxes(CGraphAxisDrawer*& pX, CGraphAxisDrawer*& pY) const;

    double GetLow() const { return m_dLow; }
    double GetHigh() const { return m_dHigh; }
    const std::vector<std::uint16_t>& GetPointFlags() const { return m_flags; }
    int GetState() const { return m_nState; }
    // The value shown beside the limit line under the pointer or being
    // dragged; empty when none is.
    const CStr& GetShownLimitText() const { return m_strLimit; }

    // Flips the exclusion of the point of the first curve nearest to
    // (x, y) when it lies within 5 pixels each way.
    void TogglePoint(int x, int y);
    bool GetExtraDataRange(CGraphAxisDrawer& axis, double& lo, double& hi) override;
    void DrawGraph(CDC& dc) override;

protected:
    int OnCreate() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    void NotifyRange(bool bFinal);
    void NotifyPoints();
    void TrackPointer(CPoint point);
    // The text of the value of the line under the pointer or being dragged
    // (empty for none), redrawn and described when it changes.
    void UpdateLimitText();
    void DrawLimitText(CDC& dc, CGraphAxisDrawer& x, const CGraphAxisDrawer& y);

    CStr m_strLimit;
    double m_dLow = 0;
    double m_dHigh = 0;
    std::vector<std::uint16_t> m_flags;
    CReportGraphRangeWinNotify* m_pRangeNotify = nullptr;
    std::int32_t m_nPane = 0;
    CReportGraphRangeWinNotify* m_pSelectNotify = nullptr;
    std::int32_t m_nSelectId = 0;
    int m_nState = kNone;
};

class CReportGraphPointWin : public CReportGraphWin {
public:
    enum EState : int { kNone = 0, kOver = 1, kDrag = 2 };

    explicit CReportGraphPointWin(std::int32_t nLines = 0);

    void SetLineCount(std::int32_t nLines);
    std::int32_t GetLineCount() const { return static_cast<std::int32_t>(m_positions.size()); }
    void SetLine(std::int32_t nIndex, double dPosition, CReportGraphPointWinNotify* pNotify);
    double GetLine(std::int32_t nIndex) const { return m_positions.at(static_cast<std::size_t>(nIndex)); }
    // As the range window's: none while the window shows a message.
    bool FindPlotAxes(CGraphAxisDrawer*& pX, CGraphAxisDrawer*& pY) const;
    int GetState() const { return m_nState; }
    std::int32_t GetActiveLine() const { return m_nLine; }
    // The pen colour of line i.
    static COLORREF LineColor(std::int32_t nIndex);

    bool GetExtraDataRange(CGraphAxisDrawer& axis, double& lo, double& hi) override;
    void DrawGraph(CDC& dc) override;

protected:
    int OnCreate() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    void NotifyLine(bool bFinal);
    void TrackPointer(CPoint point);

    std::vector<double> m_positions;
    std::vector<CReportGraphPointWinNotify*> m_notify;
    int m_nState = kNone;
    std::int32_t m_nLine = 0;
};
