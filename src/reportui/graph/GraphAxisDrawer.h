#pragma once
// CGraphAxisDrawer: the drawer of one axis of a report graph. It turns the
// axis record and the extent of the data drawn against it into a displayed
// range, a label step and a minor step, converts between values and device
// pixels, and draws the axis line, ticks, labels, grid, caption and the
// cursor read-outs. Axes are linear or logarithmic (base 10), may run
// reversed, and have automatic or fixed ends.
//
// Values that are not finite never reach the scaling: a fixed end that is
// not finite counts as automatic, data ends that are not finite are left
// out, and a tick walk visits at most kMaxTicks ticks. No Qt here.
#include <array>
#include <cstdint>
#include <functional>

#include "core/Str.h"
#include "platform/ui/Gdi.h"
#include "reports/model/RSGraphAxisData.h"

class CModalDlgManager;
class CWnd;

class CGraphAxisDrawer {
public:
    static constexpr int kMaxTicks = 1000;
    static constexpr int kNoBudget = 30000;

    explicit CGraphAxisDrawer(CRSGraphAxisData& axis);

    CRSGraphAxisData& GetAxis() { return m_axis; }
    std::uint8_t GetKind() const { return m_axis.GetKind(); }
    bool IsLogarithmic() const { return !m_axis.IsLinear(); }
    bool IsHorizontal() const { return GetKind() == CRSGraphAxisData::kBottom || GetKind() == CRSGraphAxisData::kTop; }
    bool IsDepth() const { return GetKind() >= CRSGraphAxisData::kDepth4; }

    // The smallest and largest value drawn against the axis, widened to the
    // record's minimum span around their middle, into the record. Ends that
    // are not finite are left out.
    void SetDataRange(double lo, double hi);
    // The range of the finite values of a table (false when none is).
    static bool FiniteRange(const double* pValues, std::size_t n, double& lo, double& hi);

    // Label metrics for a device context; before placement the steps are
    // picked first with a budget of 25.
    void Measure(CDC& dc, int nWidth, int nHeight, bool& bLabelsChanged, bool& bOverhangsChanged);
    // Places the axis; unless bKeepSteps picks the steps for the label
    // budget of the rectangle.
    void SetPlotRect(int nLeft, int nBottom, int nRight, int nTop, bool bKeepSteps);
    void SetAxisOffset(int nOffset) { m_nOffset = nOffset; }
    int GetAxisOffset() const { return m_nOffset; }

    // Pixel of v (a logarithm on a logarithmic axis), and back (a plain
    // value).
    int ToPixel(double v) const;
    double FromPixel(int p) const;
    int PixelIfInRange(double v, bool& bInRange) const;
    int DepthOffsetX(double v) const;
    int DepthOffsetY(double v) const;
    // The depth projection: a quarter of the width and of the height given
    // at measuring (depth axes only; 0 otherwise).
    int GetDepthProjectionX() const { return m_nDepthX; }
    int GetDepthProjectionY() const { return m_nDepthY; }

    double GetMinimum() const { return m_dMin; }
    double GetMaximum() const { return m_dMax; }

    void DrawGrid(CDC& dc);
    void DrawAxis(CDC& dc);
    // Shows or hides read-out 0 or 1 for the cursor at (x, y) of the
    // window (measured on the window's device context; without a window on
    // a screen context and nothing invalidated).
    void ShowReadout(CWnd* pWnd, int nIndex, bool bShow, int x, int y);
    void DrawReadouts(CDC& dc);
    // The option dialog on the record; on OK the record takes the values.
    // The dialog's result (3 when the owner went while it ran: the drawer
    // is then gone too).
    int Edit(CModalDlgManager* pManager);

    // ---- the scaling, open for the graph window and tests --------------
    // The range the step search works on (automatic ends from the data).
    void EffectiveRange(double& lo, double& hi) const;
    // Displays (lo, hi) for the steps; the number of labels.
    int SetScale(double major, double minor, double lo, double hi);
    // The 1-2-5 step search for at most min(budget, 15) labels.
    void ChooseSteps(int nBudget);
    // Calls visit for each tick from start to end by step (at most
    // kMaxTicks); returns the number of ticks visited.
    int ForEachTick(double start, double end, double step, const std::function<void(double)>& visit) const;

    double GetFirstTick() const { return m_dFirstTick; }
    double GetLabelStep() const { return m_dLabelStep; }
    double GetMinorStep() const { return m_dMinorStep; }
    double GetSearchStart() const { return m_dSearchStart; }
    bool IsScientific() const { return m_bScientific; }
    bool IsMantissaMode() const { return m_bMantissa; }
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    int GetLabelDepth() const { return m_nLabelDepth; }
    int GetTickLength() const { return m_nTickLength; }
    int GetOverhang(int i) const { return m_nOverhang[i & 1]; }
    bool IsPlaced() const { return m_bPlaced; }
    // The labels of the ticks (value, mantissa text, exponent text).
    void ForEachLabel(const std::function<void(double, const CStr&, const CStr&)>& visit) const;

    struct SReadout {
        CStr mantissa;
        CStr exponent;
        CRect box;
        bool bShown = false;
        bool bDrawn = false;
    };
    const SReadout& GetReadout(int i) const { return m_readout[i & 1]; }

private:
    bool AutoMin() const;
    bool AutoMax() const;
    // (p0, p1) and (a, b) of the value-to-pixel mapping.
    void Mapping(double& p0, double& p1, double& a, double& b) const;
    double TickCoord(double t) const;
    void WalkMajor(const std::function<void(double)>& visit) const;
    void WalkMinor(double start, const std::function<void(double)>& visit) const;

    CRSGraphAxisData& m_axis;
    double m_dMin = 0.1;
    double m_dMax = 1.0;
    double m_dLogMin = -1.0;
    double m_dLogMax = 0.0;
    bool m_bScientific = false;
    bool m_bMantissa = true;
    double m_dFirstTick = 0.1;
    double m_dLabelStep = 0;
    double m_dMinorStep = 0;
    double m_dSearchStart = 0;
    int m_nCaptionHeight = 0;
    int m_nLabelDepth = 0;
    int m_nTickLength = 0;
    std::array<int, 2> m_nOverhang{};
    bool m_bPlaced = false;
    int m_nLeft = 0;
    int m_nBottom = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    int m_nOffset = 0;
    int m_nDepthX = 0;
    int m_nDepthY = 0;
    std::array<SReadout, 2> m_readout;
};

// Step rounding of the scaling.
double CeilStep(double a, double s);
double FloorStep(double a, double s);
double LogCeil(double a, double s);
double LogFloor(double a, double s);
