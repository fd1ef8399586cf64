// The scaling half of the axis drawer: ranges, steps, tick walks and the
// value-pixel mapping. It draws nothing, so it is also built into the fuzz
// target of the graph records without the window system.
#include "reportui/graph/GraphAxisDrawer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "reportui/graph/AxisLabel.h"

namespace {

// Turns the range of the data into a displayed range with label and minor steps, and converts
// between values and pixels. ChooseSteps takes the range from EffectiveRange and tries ever finer
// 1-2-5 steps. Each trial goes through SetScale, which overwrites the range, steps, first tick and
// label flags, and counts labels with ForEachTick, the walk that drawing uses too. SetPlotRect
// supplies the pixel ends and a budget based on the measured overhangs, so measuring comes before
// it. On a logarithmic axis ranges and ticks are plain values, while the pixel mapping works on
// their logarithms.
constexpr double kLadder[3] = {1.0, 2.0, 5.0};
// Ends of a logarithmic axis are raised to this value so that their logarithm is finite.
constexpr double kLogFloorValue = 1e-30;
// Added before rounding down in ToPixel, which rounds to the nearest pixel with halves going up:
// 10.5 becomes 11.001 and then 11.
constexpr double kPixelRounding = 0.50112341232;
// The least room above the highest value of a self-scaling value axis, as
// a share of the axis's span.
constexpr double kHeadroom = 0.03;

// A pixel coordinate from a double, clamped into the int range (a
// degenerate range or an infinite value never gives undefined conversion).
int ClampPixel(double p)
{
    // Clamping lets a NaN through, and converting that to int is undefined.
    if (std::isnan(p))
        return 0;
    constexpr double kLimit = 1e9;
    return static_cast<int>(std::clamp(p, -kLimit, kLimit));
}

// A step as ladder index and power of ten: i = 1, e = -1 is 2 * 0.1 = 0.2. Keeping both as
// integers makes refining exact.
struct SStep {
    int i = 0;
    int e = 0;
    double Value() const { return kLadder[i] * Pow10(e); }
};

// Goes down the ladder 5, 2, 1 and then to 5 of the decade below, so 1 becomes 0.5. On a
// logarithmic axis steps above 10 shrink by whole decades instead: 1000, 100, 10, then 5.
SStep Finer(SStep s, bool bLog)
{
    if (bLog && s.e > 1)
        return {0, s.e - 1};
    if (s.i > 0)
        return {s.i - 1, s.e};
    return {2, s.e - 1};
}

// Two refinements down; on a linear axis the major step is then a whole multiple of the minor one:
// 1 gives 0.2, 2 gives 0.5 and 5 gives 1.
SStep MinorOf(SStep s, bool bLog) { return Finer(Finer(s, bLog), bLog); }

int DecimalExponent(double x)
{
    double m = 0;
    int e = 0;
    DecomposeDecimal(x, m, e);
    return e;
}

} // namespace

// The factor absorbs rounding errors. A quotient of 3.0000000001 is pulled just under 3 and rounds
// up to 3, not 4; for negative values the factor is turned round to the same end.
double CeilStep(double a, double s) { return s * std::ceil(a / s * (a > 0 ? 0.99999999 : 1.00000001)); }

double FloorStep(double a, double s) { return s * std::floor(a / s * (a > 0 ? 1.00000001 : 0.99999999)); }

double LogCeil(double a, double s)
{
    double m = 0;
    int e = 0;
    DecomposeDecimal(a, m, e);
    // A power of ten stays as it is; rounding its mantissa 1 up with step 2 would give 2.
    if (m == 1.0)
        return Pow10(e);
    return CeilStep(m, s) * Pow10(e);
}

double LogFloor(double a, double s)
{
    double m = 0;
    int e = 0;
    DecomposeDecimal(a, m, e);
    const double c = FloorStep(m, s);
    // A step larger than the mantissa rounds it down to 0, which has no logarithm, so the decade's
    // start is used: 230 with step 5 gives 100.
    return c < 1 ? Pow10(e) : c * Pow10(e);
}

CGraphAxisDrawer::CGraphAxisDrawer(CRSGraphAxisData& axis) : m_axis(axis) {}

bool CGraphAxisDrawer::AutoMin() const { return m_axis.IsAutoMinimum() || !std::isfinite(m_axis.GetMinimum()); }

bool CGraphAxisDrawer::AutoMax() const { return m_axis.IsAutoMaximum() || !std::isfinite(m_axis.GetMaximum()); }

bool CGraphAxisDrawer::FiniteRange(const double* pValues, std::size_t n, double& lo, double& hi)
{
    bool bAny = false;
    for (std::size_t k = 0; k < n; ++k) {
        const double v = pValues[k];
        if (!std::isfinite(v))
            continue;
        // The first finite value sets both ends, so lo and hi need no start value and stay
        // untouched when there is none.
        lo = bAny ? std::min(lo, v) : v;
        hi = bAny ? std::max(hi, v) : v;
        bAny = true;
    }
    return bAny;
}

void CGraphAxisDrawer::SetDataRange(double lo, double hi)
{
    if (!std::isfinite(lo) && !std::isfinite(hi))
        return;
    if (!std::isfinite(lo))
        lo = hi;
    if (!std::isfinite(hi))
        hi = lo;
    // Halving before adding keeps the sum of two huge ends from overflowing.
    const double m = lo / 2 + hi / 2;
    const double s = std::isfinite(m_axis.GetMinimumSpan()) ? m_axis.GetMinimumSpan() : 0.0;
    // Widens but does not narrow: data from 4 to 6 with a minimum span of 10 gives 0 to 10.
    lo = std::min(lo, m - s / 2);
    hi = std::max(hi, m + s / 2);
    m_axis.SetDataRange(lo, hi);
}

void CGraphAxisDrawer::EffectiveRange(double& lo, double& hi) const
{
    const bool bAutoMin = AutoMin();
    const bool bAutoMax = AutoMax();
    lo = bAutoMin ? m_axis.GetDataMinimum() : m_axis.GetMinimum();
    hi = bAutoMax ? m_axis.GetDataMaximum() : m_axis.GetMaximum();
    if (!std::isfinite(lo))
        lo = std::isfinite(hi) ? hi : 0.1;
    if (!std::isfinite(hi))
        hi = lo;
    const bool bLog = IsLogarithmic();
    if (bLog) {
        lo = std::max(lo, kLogFloorValue);
        hi = std::max(hi, kLogFloorValue);
    }
    if (lo > hi)
        hi = lo;
    if (lo == 0 && hi == 0)
        hi = 1;
    // A millionth of the mean magnitude: for both ends at 100 it is 0.0001. A narrower range is
    // widened below, since steps and mapping need a span.
    const double tol = (std::fabs(lo) + std::fabs(hi)) * 1e-6 / 2;
    if (hi - lo < tol) {
        // Only the automatic end moves when the other is fixed; otherwise both share the widening.
        if (bAutoMin && !bAutoMax) {
            if (!bLog || tol < lo)
                lo -= tol;
        } else if (bAutoMax && !bAutoMin) {
            hi += tol;
        } else {
            lo -= tol / 2;
            hi += tol / 2;
        }
    }
}

int CGraphAxisDrawer::ForEachTick(double start, double end, double step, const std::function<void(double)>& visit) const
{
    if (!(step > 0) || !std::isfinite(step) || std::isnan(start) || std::isnan(end))
        return 0;
    // The loops stop at ticks not below the limit, so for a positive end this slack is what lets a
    // tick on the end itself be visited.
    const double limit = end * 1.00000001;
    int n = 0;
    if (!IsLogarithmic()) {
        const double first = CeilStep(start, step);
        for (; n < kMaxTicks; ++n) {
            // Multiplying instead of adding step by step keeps rounding errors from piling up.
            const double t = first + n * step;
            if (!(limit > t))
                break;
            visit(t);
        }
        return n;
    }
    // SetScale has already settled the first tick; rounding it again could move it away.
    double t = start == m_dFirstTick ? start : LogCeil(start, step);
    if (!(t > 0) || !std::isfinite(t))
        return 0;
    double m = 0;
    int e = 0;
    DecomposeDecimal(t, m, e);
    const int stepExponent = DecimalExponent(step);
    for (; n < kMaxTicks && limit > t; ++n) {
        visit(t);
        if (step >= 10) {
            e += std::max(stepExponent, 1);
        } else {
            // From a decade's start the mantissa restarts at 0, so step 2 visits 1, 2, 4, 6, 8, 10
            // and not 1, 3, 5.
            if (step / 2 + 1 > m && step > 1.1)
                m = 0;
            m += step;
            if (m > 10 - step / 2) {
                m = 1;
                e += 1;
            }
        }
        t = m * Pow10(e);
    }
    return n;
}

int CGraphAxisDrawer::SetScale(double major, double minor, double lo, double hi)
{
    const bool bLog = IsLogarithmic();
    if (!(major > 0) || !std::isfinite(major)) {
        m_dMin = lo;
        m_dMax = hi;
        m_dFirstTick = lo;
        m_dLabelStep = 0;
        m_dMinorStep = 0;
    } else {
        if (!(minor > 0))
            minor = major;
        const bool bAutoMin = AutoMin();
        const bool bAutoMax = AutoMax();
        if (!bLog) {
            m_dMin = bAutoMin ? FloorStep(lo, minor) : lo;
            // The loop below then adds minor steps for headroom: from 0 to 9.9 with minor step
            // 0.5, the end 10 leaves 0.1, less than 3 percent, and becomes 10.5.
            m_dMax = bAutoMax ? CeilStep(hi, minor) : hi;
            // A peak drawn on the plot's top edge is cut flat by it, its
            // marker halved: a value axis that scales itself leaves a margin
            // above its highest value.
            for (int n = 0; n < 8 && bAutoMax && !IsHorizontal() && hi > lo &&
                            m_dMax - hi < kHeadroom * (m_dMax - m_dMin);
                 ++n)
                m_dMax += minor;
            m_dFirstTick = bAutoMin ? m_dMin : CeilStep(m_dMin, major);
        } else {
            m_dMin = bAutoMin ? LogFloor(lo, minor) : lo;
            m_dMax = bAutoMax ? LogCeil(hi, minor) : hi;
            // With steps above 10, rounding up can leap over decades: 50 at step 100 would become
            // 1000. An automatic minimum therefore serves as the first tick itself.
            if (major <= 10 || !bAutoMin)
                m_dFirstTick = LogCeil(m_dMin, major);
            else
                m_dFirstTick = m_dMin;
        }
        m_dLabelStep = major;
        m_dMinorStep = minor;
    }
    if (bLog) {
        m_dLogMin = std::log10(m_dMin);
        m_dLogMax = std::log10(m_dMax);
    }
    // Zero has no decimal exponent of its own, so the step's is used.
    auto endExponent = [&](double end) { return end == 0 ? DecimalExponent(major) : DecimalExponent(std::fabs(end)); };
    const int eMax = endExponent(m_dMax);
    const int eMin = endExponent(m_dMin);
    m_bScientific = eMax >= 9 || eMax <= -6 || eMin >= 9 || eMin <= -6;
    m_bMantissa = !bLog || major < 10;
    if (!(major > 0) || !std::isfinite(major))
        return kNoBudget;
    return ForEachTick(m_dFirstTick, m_dMax, m_dLabelStep, [](double) {});
}

void CGraphAxisDrawer::ChooseSteps(int nBudget)
{
    nBudget = std::min(nBudget, 15);
    double lo = 0;
    double hi = 0;
    EffectiveRange(lo, hi);
    const bool bLog = IsLogarithmic();
    SStep major;
    if (!bLog) {
        const double span = hi - lo;
        if (!(span > 0) || !std::isfinite(span)) {
            m_dSearchStart = 0;
            SetScale(0, 0, lo, hi);
            return;
        }
        double m = 0;
        DecomposeDecimal(span, m, major.e);
        major.i = m >= kLadder[2] ? 2 : (m >= kLadder[1] ? 1 : 0);
    } else {
        // Counts the decades touched: 3 to 4000 gives 4 - 0, so the search starts at 10000.
        const double decades = std::ceil(std::log10(hi)) - std::floor(std::log10(lo));
        if (!std::isfinite(decades)) {
            m_dSearchStart = 0;
            SetScale(0, 0, lo, hi);
            return;
        }
        major = {0, static_cast<int>(std::clamp(decades, -400.0, 400.0))};
    }
    m_dSearchStart = major.Value();
    int nCount = SetScale(major.Value(), MinorOf(major, bLog).Value(), lo, hi);
    // The exponent falls by one at least every third refinement, and a step
    // below the smallest double ends the search.
    for (int nRound = 0; major.Value() > 0 && nRound < 4000; ++nRound) {
        const SStep finer = Finer(major, bLog);
        const int nFiner = SetScale(finer.Value(), MinorOf(finer, bLog).Value(), lo, hi);
        // A finer step is taken while it fits the budget, or regardless of it while there are
        // fewer than two labels. From 0 to 37 with budget 5 the search goes from 20 to 10; step 5
        // would need 8 labels and is refused.
        if (nCount < 2 || nFiner <= nBudget) {
            major = finer;
            nCount = nFiner;
            continue;
        }
        // The refused trial has overwritten the scale, so the last accepted step is set again.
        SetScale(major.Value(), MinorOf(major, bLog).Value(), lo, hi);
        break;
    }
}

void CGraphAxisDrawer::Mapping(double& p0, double& p1, double& a, double& b) const
{
    if (IsHorizontal()) {
        p0 = m_nLeft;
        p1 = m_nRight;
    } else if (!IsDepth()) {
        // Pixel rows grow downwards, so the low value belongs to the bottom.
        p0 = m_nBottom;
        p1 = m_nTop;
    } else {
        p0 = 0;
        p1 = 0;
    }
    if (IsLogarithmic()) {
        a = m_dLogMin;
        b = m_dLogMax;
    } else {
        a = m_dMin;
        b = m_dMax;
    }
    // Swapping the values and not the pixels reverses both directions of the mapping at once.
    if (m_axis.IsReversed())
        std::swap(a, b);
}

int CGraphAxisDrawer::ToPixel(double v) const
{
    double p0 = 0, p1 = 0, a = 0, b = 0;
    Mapping(p0, p1, a, b);
    return ClampPixel(std::floor((v - a) * (p1 - p0) / (b - a) + p0 + kPixelRounding));
}

double CGraphAxisDrawer::FromPixel(int p) const
{
    double p0 = 0, p1 = 0, a = 0, b = 0;
    Mapping(p0, p1, a, b);
    // Without a pixel extent the start value is returned, which avoids dividing by zero.
    const double v = p1 == p0 ? a : a + (p - p0) * (b - a) / (p1 - p0);
    return IsLogarithmic() ? std::pow(10.0, v) : v;
}

int CGraphAxisDrawer::PixelIfInRange(double v, bool& bInRange) const
{
    // Takes a plain value, unlike ToPixel. Outside the range the result is 0, so callers must look
    // at the flag.
    bInRange = !(v < m_dMin || v > m_dMax || std::isnan(v) || (IsLogarithmic() && v <= 0));
    if (!bInRange)
        return 0;
    return ToPixel(TickCoord(v));
}

double CGraphAxisDrawer::TickCoord(double t) const { return IsLogarithmic() ? std::log10(t) : t; }

int CGraphAxisDrawer::DepthOffsetX(double v) const
{
    double p0 = 0, p1 = 0, a = 0, b = 0;
    Mapping(p0, p1, a, b);   // a and b already swapped on a reversed axis
    // The share of the range: with a depth of 100 pixels and a range of 0 to 4, the value 1 gives
    // 25.
    const double f = (v - a) / (b - a);
    return ClampPixel(std::trunc(m_nDepthX * f));
}

int CGraphAxisDrawer::DepthOffsetY(double v) const
{
    double p0 = 0, p1 = 0, a = 0, b = 0;
    Mapping(p0, p1, a, b);
    const double f = (v - a) / (b - a);
    return -ClampPixel(std::trunc(m_nDepthY * f));
}

void CGraphAxisDrawer::WalkMajor(const std::function<void(double)>& visit) const
{
    ForEachTick(m_dFirstTick, m_dMax, m_dLabelStep, visit);
}

void CGraphAxisDrawer::WalkMinor(double start, const std::function<void(double)>& visit) const
{
    ForEachTick(start, m_dMax, m_dMinorStep, visit);
}

void CGraphAxisDrawer::ForEachLabel(const std::function<void(double, const CStr&, const CStr&)>& visit) const
{
    const bool bLinear = !IsLogarithmic();
    WalkMajor([&](double t) {
        CStr mantissa;
        CStr exponent;
        FormatAxisLabel(t, m_dLabelStep, bLinear, m_bScientific, m_bMantissa, mantissa, exponent);
        visit(t, mantissa, exponent);
    });
}

void CGraphAxisDrawer::SetPlotRect(int nLeft, int nBottom, int nRight, int nTop, bool bKeepSteps)
{
    m_nLeft = nLeft;
    m_nBottom = nBottom;
    m_nRight = nRight;
    m_nTop = nTop;
    m_bPlaced = true;
    if (bKeepSteps)
        return;
    // At least 1, because the overhangs are 0 until Measure has run and are divisors below.
    const int nLarger = std::max(1, std::max(m_nOverhang[0], m_nOverhang[1]));
    const int nSum = std::max(1, m_nOverhang[0] + m_nOverhang[1]);
    int nBudget = 0;
    if (IsHorizontal())
        nBudget = (nRight - nLeft) / (4 * nLarger);
    else if (IsDepth())
        nBudget = m_nDepthY / (4 * nLarger);
    else
        nBudget = (nBottom - nTop) / nSum / 3;
    if (IsLogarithmic() && (IsHorizontal() || IsDepth()))
        nBudget /= 2;
    ChooseSteps(nBudget);
}
