#pragma once
// The isotherm graph that the interactive editors share: the isotherm
// editor's two graphs and the isotherm pane of every interactive range
// editor are built from these pieces and filled by
// CReportType::FillIsothermCurve, so that they always show the same points
// for the same sample. The pane itself is CReportType::BuildIsothermPane.
// No Qt here.
#include <utility>

#include "core/Str.h"
#include "platform/Types.h"

class CRSGraphAxisData;
class CRSGraphCurveData;
class CReportGraphData;
class CReportModel;
class CReportType;
class GAD;

namespace isopane {

// The x quantity of an isotherm graph.
enum EXType : WORD { X_RELATIVE = 0, X_ABSOLUTE = 1 };

inline constexpr UINT IDS_AXIS_RELATIVE = 6700;
inline constexpr UINT IDS_AXIS_ABSOLUTE = 20701;
inline constexpr UINT IDS_TITLE = 6678;
inline constexpr UINT IDS_AXIS_QUANTITY = 6703;
inline constexpr UINT IDS_ADSORPTION = 6706;
inline constexpr UINT IDS_DESORPTION = 6707;

// The x axis caption of the type: relative pressure or absolute pressure
// with the active unit's label; empty for another type.
CStr PressureAxisCaption(WORD nXType);

// Sets the axis up for the x type and scale unless it already carries that
// type's caption, so a range the user changed on the graph stays as long
// as the type does. Linear: minimum 0 and, for relative pressure, maximum
// 1, for absolute pressure automatic maximum; logarithmic: both automatic.
// True when the axis was set up.
bool SetUpPressureAxis(CRSGraphAxisData& axis, WORD nXType, bool bLinear);

// Adds the quantity axis (id 2): from 0 up to an automatic maximum, linear,
// with the vertical axes' grid.
CRSGraphAxisData& AddQuantityAxis(CReportGraphData& graph);

// "<sample's first prompt> : <branch name>".
CStr CurveCaption(const GAD& dataSet, bool bAdsorption);

// Adds the two curves of data set i (overlay i), the branch named first
// first; the sample's second curve gets the sample's faded colour.
std::pair<CRSGraphCurveData*, CRSGraphCurveData*> AddBranchCurves(CReportType& type, CReportModel& model,
                                                                  CReportGraphData& graph, const GAD& dataSet,
                                                                  WORD i, bool bAdsorptionFirst);

} // namespace isopane
