/*
 * Holds the points of one data set and the limit curves drawn beside them. The point set builds
 * two tables once, in its constructor, and its accessors answer 0 for a row past the end. The
 * limit set is a fixed array with a count: AddCurve takes the next slot, and the colour and text
 * setters then adjust a curve in use, so they must follow the AddCurve they belong to.
 */
#include "reports/framework/ManuIsothermSets.h"

#include "analysiscond/PressureTable.h"
#include "reports/framework/GAD.h"

// ---- point set ---------------------------------------------------------------------------------------

SManuIsothermPointSet::SManuIsothermPointSet(const GAD& dataSet)
    : m_nAdsorptionCount(dataSet.GetBranchCount(0))
{
    const double dMass = dataSet.GetProperty(GAD::PROP_SAMPLE_MASS);
    // Both tables come from the same source with the same mass, because GetYPerAtmosphere combines
    // row n of one with row n of the other.
    dataSet.GetPoints().BuildPointTable(m_absolute, 0, dMass);
    dataSet.GetPoints().BuildPointTable(m_relative, 1, dMass);
    m_bHasPoints = m_relative.GetCount() > 0 ? 1 : 0;
}

double SManuIsothermPointSet::GetX(WORD n) const
{
    return n < m_relative.GetCount() ? m_relative.GetAt(n).x : 0.0;
}

double SManuIsothermPointSet::GetY(WORD n) const
{
    return n < m_relative.GetCount() ? m_relative.GetAt(n).y : 0.0;
}

double SManuIsothermPointSet::GetYPerAtmosphere(WORD n) const
{
    if (n >= m_absolute.GetCount())
        return 0.0;
    const double p = m_absolute.GetAt(n).x;
    // A pressure of exactly 0 would divide by zero.
    if (p == 0.0)
        return 0.0;
    // For example, 10 cm³/g at 380 mmHg gives 10 x 760 / 380 = 20.
    return GetY(n) * kStandardAtmosphere / p;
}

// ---- limit set ---------------------------------------------------------------------------------------

SManuIsothermLimitSet::SManuIsothermLimitSet(std::int32_t nTitleId, WORD nNumber, BYTE bScaled,
                                             const CStr& subtitleFormat)
    : m_nTitleId(nTitleId), m_subtitleFormat(subtitleFormat), m_nNumber(nNumber), m_bScaled(bScaled)
{
}

void SManuIsothermLimitSet::SetAxisRanges(double dXMin, double dYMin, double dXMax, double dYMax)
{
    m_dXMin = dXMin;
    m_dXMax = dXMax;
    m_dYMin = dYMin;
    m_dYMax = dYMax;
}

bool SManuIsothermLimitSet::AddCurve(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                     double y4, double x5, double y5)
{
    // Checked before a slot is touched, so a refused curve leaves the set as it was.
    if (m_nCurves >= kMaxCurves)
        return false;
    SManuIsothermLimitCurve& curve = m_aCurves[m_nCurves++];
    // ClearCurves resets only the count, so a reused slot still holds its former colour, text and
    // points until they are overwritten here.
    curve.m_colour = kBlue;
    curve.m_text = CStr();
    curve.m_aPoints.fill(0.0);
    const double a[2 * SManuIsothermLimitCurve::kMaxPoints] = {x1, y1, x2, y2, x3, y3, x4, y4, x5, y5};
    curve.m_aPoints[0] = x1;
    curve.m_aPoints[1] = y1;
    curve.m_nPoints = 1;
    // The first pair is stored without a check, so a curve has at least one point. With kEndMark
    // as x3 the curve has two points, and the pairs after it are ignored whatever they hold.
    for (int k = 1; k < SManuIsothermLimitCurve::kMaxPoints; ++k) {
        if (a[2 * k] == kEndMark)
            break;
        curve.m_aPoints[static_cast<std::size_t>(2 * k)] = a[2 * k];
        curve.m_aPoints[static_cast<std::size_t>(2 * k + 1)] = a[2 * k + 1];
        ++curve.m_nPoints;
    }
    return true;
}

SManuIsothermLimitCurve* SManuIsothermLimitSet::CurveAt(int nIndex)
{
    // Must come before the -1 case, which would otherwise index before the start of the array.
    if (m_nCurves == 0)
        return nullptr;
    if (nIndex == -1)
        return &m_aCurves[m_nCurves - 1u];
    // No caller passes another index; one outside the curves in use changes nothing.
    if (nIndex < 0 || nIndex >= m_nCurves)
        return nullptr;
    return &m_aCurves[static_cast<std::size_t>(nIndex)];
}

bool SManuIsothermLimitSet::SetCurveColor(DWORD colour, int nIndex)
{
    SManuIsothermLimitCurve* pCurve = CurveAt(nIndex);
    if (pCurve == nullptr)
        return false;
    pCurve->m_colour = colour;
    return true;
}

bool SManuIsothermLimitSet::SetCurveText(const CStr& text, int nIndex)
{
    SManuIsothermLimitCurve* pCurve = CurveAt(nIndex);
    if (pCurve == nullptr)
        return false;
    pCurve->m_text.Assign(text);
    return true;
}
