#pragma once
// What the isotherm's interactive editor draws and imports, apart from its
// window: the pressure axis of its two graphs (relative or absolute x,
// linear or logarithmic), the branch curves filled from a data set, and the
// point import whose answer is whether the collected points were replaced.
// No Qt here.
#include <cstdint>
#include <iosfwd>
#include <optional>

#include "core/Str.h"
#include "platform/Types.h"

class CFileSpec;
class CGasAdsCollectedData;
class CRSGraphAxisData;
class CRSGraphCurveData;
class CReportGraphData;
class CReportModel;
class CReportType;
class GAD;
class GADList;

namespace isointeractive {

// The x quantity of the graphs (the isotherm's interactive x setting).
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

// Empties the curve and fills it with the branch of the data set that the
// isotherm report uses (no point excluded for it, the whole pressure
// range, per gram): x the relative or the absolute pressure, y the
// quantity, both in display units. A desorption branch of one point (the
// turning point alone) leaves the curve empty.
void FillIsothermCurve(CRSGraphCurveData& curve, const GAD& dataSet, bool bAdsorption, bool bAbsoluteX);

// Sets up the graph's x axis and fills curves 2i (adsorption) and 2i + 1
// (desorption) from data set i for the first nCount data sets; curves the
// graph lacks are skipped.
void FillInteractiveGraph(CReportGraphData& graph, const GADList& dataSets, int nCount, WORD nXType, bool bLinear);

// Sets up an empty graph of the editor: the isotherm title, the pressure
// x axis (id 1), the quantity y axis (id 2) from 0 to an automatic maximum,
// and an adsorption and a desorption curve (in that order) per data set
// the type's calculation covers, captioned with the sample's first prompt;
// the sample's desorption curve in its faded colour.
void SetUpInteractiveGraph(CReportType& type, CReportModel& model, CReportGraphData& graph, const GADList& dataSets,
                           WORD nXType, bool bLinear);

// The isotherm pane of an interactive range editor: the graph set up for
// relative or absolute pressure, two curves per data set (the overlays too
// with bAllDataSets), the branch named first first, drawn as lines, the
// sample's first curve with markers, and every curve filled.
void BuildIsothermPane(CReportType& type, CReportModel& model, CReportGraphData& graph, const GADList& dataSets,
                       bool bAdsorptionFirst, bool bRelativeX, bool bAllDataSets);

// Reads an isotherm text into the collected points (the file's, or the
// clipboard's with no file). Nothing is read while the points may not be
// written. True only when the collected points were replaced; a text whose
// header is valid but whose lines give no storable point leaves them as
// they were and answers false.
bool ImportPoints(CGasAdsCollectedData& data, std::istream& is, const CFileSpec* pFile, bool bWritable);

// The clipboard's text (none: the clipboard could not be opened or held
// no text) as a point import: false unless the points were replaced.
bool ImportClipboardPoints(CGasAdsCollectedData& data, const std::optional<CStr>& text, bool bWritable);

} // namespace isointeractive
