#pragma once
// What the isotherm's interactive editor draws and imports, apart from its
// window: its two graphs (relative or absolute x, linear or logarithmic)
// with the branch curves of every data set, and the point import whose
// answer is whether the collected points were replaced.
// No Qt here.
#include <cstdint>
#include <iosfwd>
#include <optional>

#include "core/Str.h"
#include "platform/Types.h"
#include "reports/framework/IsothermPane.h"

class CFileSpec;
class CGasAdsCollectedData;
class CReportGraphData;
class CReportModel;
class CReportType;
class GAD;
class GADList;

namespace isointeractive {

// The pressure axis and the branch curves are the ones every interactive
// editor's isotherm pane is built from (reports/framework/IsothermPane.h).
using isopane::EXType;
using isopane::IDS_ADSORPTION;
using isopane::IDS_AXIS_ABSOLUTE;
using isopane::IDS_AXIS_QUANTITY;
using isopane::IDS_AXIS_RELATIVE;
using isopane::IDS_DESORPTION;
using isopane::IDS_TITLE;
using isopane::PressureAxisCaption;
using isopane::SetUpPressureAxis;
using isopane::X_ABSOLUTE;
using isopane::X_RELATIVE;

// Sets up the graph's x axis and fills curves 2i (adsorption) and 2i + 1
// (desorption) from data set i for the first nCount data sets with
// CReportType::FillIsothermCurve; curves the graph lacks are skipped.
void FillInteractiveGraph(CReportGraphData& graph, const GADList& dataSets, int nCount, WORD nXType, bool bLinear);

// Sets up an empty graph of the editor: the isotherm title, the pressure
// x axis (id 1), the quantity y axis (id 2) from 0 to an automatic maximum,
// and an adsorption and a desorption curve (in that order) per data set
// the type's calculation covers, captioned with the sample's first prompt;
// the sample's desorption curve in its faded colour.
void SetUpInteractiveGraph(CReportType& type, CReportModel& model, CReportGraphData& graph, const GADList& dataSets,
                           WORD nXType, bool bLinear);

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
