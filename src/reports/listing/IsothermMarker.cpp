/*
 * Decides what a released marker does to a single-point summary result. NearestBranchPoint
 * supplies the candidate pressure, ChooseOnRelease picks between it and the resting place, and
 * ApplyRelease writes the choice to the summary.
 */
#include "reports/listing/IsothermMarker.h"

#include <cmath>

#include "reports/framework/GAD.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportKinds.h"
#include "reports/listing/SummaryReportType.h"

namespace isomarker {

std::optional<SMarkerChoice> ChooseOnRelease(double x, double dRest, std::optional<double> nearestPoint)
{
    if (!nearestPoint.has_value())
        return std::nullopt;
    // The comparison is strict, so a tie goes to the measured point: x 0.5, rest 0.25 and point
    // 0.75 give 0.75 with the item on.
    if (std::fabs(*nearestPoint - x) > std::fabs(dRest - x))
        return SMarkerChoice{dRest, false};
    return SMarkerChoice{*nearestPoint, true};
}

std::optional<double> NearestBranchPoint(const GAD& dataSet, ESummaryFilter filter, double x)
{
    const int nBranch = filter == FILTER_DES_VOLUME ? GAD::BRANCH_DESORPTION : GAD::BRANCH_ADSORPTION;
    double p = x;
    double q = 0.0;
    // A row that answers moves p onto itself (its quantity may be 0).
    const bool bAbove = dataSet.GetQuantityAtPressure(p, q, RC_ISOTHERM, CPressureRange(0.0, 1.0, 1), nBranch, false);
    // A changed p counts as an answer even when the call returns false.
    if (!bAbove && p == x)
        return std::nullopt;
    return p;
}

bool ApplyRelease(CSummaryReportType& summary, ESummaryFilter filter, double x, double dRest,
                  std::optional<double> nearestPoint, bool bWritable)
{
    if (!bWritable)
        return false;
    const std::optional<SMarkerChoice> choice = ChooseOnRelease(x, dRest, nearestPoint);
    if (!choice.has_value())
        return false;
    const int nItem = static_cast<int>(filter);
    // With an equal pressure the item's state is left alone too.
    if (choice->dPressure == summary.GetItemPressure(nItem))
        return false;
    summary.SetItemPressure(nItem, choice->dPressure);
    summary.SetPressureItem(nItem, choice->bItemOn ? 1 : 0);
    return true;
}

} // namespace isomarker
