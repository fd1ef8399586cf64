/*
 * Runs the point selection of a data set four times and keeps the results as vectors and counts,
 * together with copies of the mass and the sample file. Later readers therefore need only the
 * cache.
 */
#include "reports/listing/IsoPlotCache.h"

#include <limits>

#include "reports/framework/GAD.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportKinds.h"

namespace {

// Every absolute pressure that is a number.
CPressureRange UnlimitedRange()
{
    // Infinite bounds keep the range from cutting off a point, however low or high its pressure.
    constexpr double inf = std::numeric_limits<double>::infinity();
    return CPressureRange(-inf, inf, 0);
}

std::vector<CZVPoint> Points(const GAD& dataSet, int nXIndex, int nBranch)
{
    GAD::PointTable table;
    dataSet.SelectPoints(table, nXIndex, RC_ISOTHERM, UnlimitedRange(), nBranch, false);
    std::vector<CZVPoint> points;
    points.reserve(table.GetCount());
    for (WORD i = 0; i < table.GetCount(); ++i)
        points.push_back(table.GetAt(i));
    return points;
}

} // namespace

CIsoPlotCache::CIsoPlotCache(const GAD& dataSet)
    : m_aRelative(Points(dataSet, 1, GAD::BRANCH_BOTH)),
      m_aAbsolute(Points(dataSet, 0, GAD::BRANCH_BOTH)),
      m_dMass(dataSet.GetProperty(GAD::PROP_SAMPLE_MASS)),
      m_nAdsorption(static_cast<WORD>(Points(dataSet, 1, GAD::BRANCH_ADSORPTION).size())),
      m_nDesorption(static_cast<WORD>(Points(dataSet, 1, GAD::BRANCH_DESORPTION).size())),
      m_SampleFile(dataSet.GetSampleFile())
{
    // Set in the body because the flag is declared before the members it reads, and members are
    // initialized in declaration order.
    m_bHasAdsorption = (!m_aRelative.empty() && m_nAdsorption > 0) ? 1 : 0;
}
