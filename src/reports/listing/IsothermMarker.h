#pragma once
// The single-point marker of the isotherm's interactive editor: a marker
// on the isotherm graphs that sets the relative pressure of one of the
// summary report's single-point results (the adsorption or desorption total
// pore volume, or the single-point surface area).
//
// The marker's resting place is a fixed fraction of the first measured
// relative pressure. A released marker snaps to the nearest point of the
// chosen branch unless the resting place lies nearer: then the result goes
// back to that place and the summary item is switched off. No Qt here.
#include <optional>

class CSummaryReportType;
class GAD;

namespace isomarker {

// The fraction of the first row's relative pressure at which the marker
// rests (the stored constant, a little above 2/pi).
inline constexpr double kRestFactor = 0.6366197730950255;

// Which summary result the marker moves (the editor's filter).
enum ESummaryFilter : unsigned short {
    FILTER_ADS_VOLUME = 0,
    FILTER_DES_VOLUME = 1,
    FILTER_SINGLE_POINT_AREA = 2,
};

struct SMarkerChoice {
    double dPressure = 0.0;
    bool bItemOn = false;
};

inline double RestingPlace(double dFirstRelativePressure) { return kRestFactor * dFirstRelativePressure; }

// Where the marker starts: the summary's pressure, or the resting place
// when that is not above 0.
inline double MarkerStart(double dSummaryPressure, double dRest)
{
    return dSummaryPressure > 0.0 ? dSummaryPressure : dRest;
}

// The pressure and item state of a marker released at x, with the
// relative pressure of the branch point nearest x (none: no choice).
std::optional<SMarkerChoice> ChooseOnRelease(double x, double dRest, std::optional<double> nearestPoint);

// The relative pressure of data set 0's point nearest x on the filter's
// branch (the desorption branch for the desorption volume, else the
// adsorption branch), over the whole relative range; none when no point
// answers.
std::optional<double> NearestBranchPoint(const GAD& dataSet, ESummaryFilter filter, double x);

// Applies a release to the summary: stores the choice and the item's state
// when the pressure differs from the summary's and the summary may be
// changed. True when something was stored (the editor is then modified).
bool ApplyRelease(CSummaryReportType& summary, ESummaryFilter filter, double x, double dRest,
                  std::optional<double> nearestPoint, bool bWritable);

} // namespace isomarker
