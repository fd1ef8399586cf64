/*
 * Sets up and fills the graph of adsorbed quantity against pressure, with two curves for each data
 * set drawn, one per branch. BuildIsothermPane prepares the axes first, then looks up the pair of
 * curves for a data set, adds them when they are missing and fills them anew. Filling goes through
 * FillBranchCurve, which asks the data set for the points of one branch and appends them in
 * display units. The pane can therefore be built repeatedly over the same graph: the x axis
 * caption tells whether that axis is already set up, and the curve index tells which data set a
 * curve belongs to.
 */
#include "reports/framework/IsothermPane.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "core/Defaults.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/framework/ReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"

using reportprint::Display;
using reportprint::Formatted;
using reportprint::UnitLabel;
using reportprint::UnitText;

namespace isopane {

CStr PressureAxisCaption(WORD nXType)
{
    if (nXType == X_RELATIVE)
        return Formatted(IDS_AXIS_RELATIVE, UnitLabel(GasRelativePressure_T::Instance()));
    if (nXType == X_ABSOLUTE)
        return Formatted(IDS_AXIS_ABSOLUTE, UnitLabel(GasPressure_T::Instance()));
    // An unknown type gives an empty caption, so SetUpPressureAxis leaves an axis that has no
    // caption yet untouched.
    return CStr();
}

bool SetUpPressureAxis(CRSGraphAxisData& axis, WORD nXType, bool bLinear)
{
    // The caption doubles as the record of what the axis was last set up for. It contains the unit
    // label, so a change of pressure unit also counts as a new set-up and resets the range, while
    // a plain refill returns early and keeps it.
    const CStr caption = PressureAxisCaption(nXType);
    if (axis.GetCaption() == caption)
        return false;
    axis.SetCaption(caption);
    if (bLinear)
        axis.EnableScaleOption();
    else
        axis.DisableScaleOption();
    axis.SetReversed(false);
    // Without defaults the axis keeps the grid it has.
    if (const CDefaults* pDefaults = GetDefaults()) {
        const SAxisGridModes modes = pDefaults->SetGridOptions(true);
        axis.SetMajorGrid(static_cast<std::uint8_t>(modes.nFirst));
        axis.SetMinorGrid(static_cast<std::uint8_t>(modes.nSecond));
    }
    // The logarithmic case must leave before the minimum of 0 is set below, since zero has no
    // place on a logarithmic scale.
    if (!bLinear) {
        axis.SetAutoScale(true, true);
        return true;
    }
    axis.SetMinimum(0.0);
    // Relative pressure gets the fixed range 0 to 1; absolute pressure has no such natural end, so
    // only its minimum is fixed and the maximum follows the data.
    if (nXType == X_RELATIVE) {
        axis.SetAutoScale(false, false);
        axis.SetMaximum(1.0);
    } else {
        axis.SetAutoScale(false, true);
    }
    return true;
}

// Unlike SetUpPressureAxis this does not look for an existing axis, so the caller has to check
// that the graph has no left axis yet.
CRSGraphAxisData& AddQuantityAxis(CReportGraphData& graph)
{
    CRSGraphAxisData& y = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis,
                                        Formatted(IDS_AXIS_QUANTITY, UnitText<DVolumeAds>(), CStr()));
    y.EnableScaleOption();
    y.SetReversed(false);
    if (const CDefaults* pDefaults = GetDefaults()) {
        const SAxisGridModes modes = pDefaults->SetGridOptionsAlt(true);
        y.SetMajorGrid(static_cast<std::uint8_t>(modes.nFirst));
        y.SetMinorGrid(static_cast<std::uint8_t>(modes.nSecond));
    }
    y.SetAutoScale(false, true);
    y.SetMinimum(0.0);
    return y;
}

CStr CurveCaption(const GAD& dataSet, bool bAdsorption)
{
    // A data set without a sample still gets a caption, which then starts at the separator.
    CStr caption = dataSet.GetSample() != nullptr ? dataSet.GetSample()->GetPromptValue(1) : CStr();
    caption += u" : ";
    caption.Append(CStr(bAdsorption ? IDS_ADSORPTION : IDS_DESORPTION));
    return caption;
}

// The order of the two calls matters: BuildIsothermPane later finds the curves by index, the first
// at 2i and the second at 2i + 1.
std::pair<CRSGraphCurveData*, CRSGraphCurveData*> AddBranchCurves(CReportType& type, CReportModel& model,
                                                                  CReportGraphData& graph, const GAD& dataSet,
                                                                  WORD i, bool bAdsorptionFirst)
{
    CRSGraphCurveData& first = type.AddOverlayCurve(graph, model, CurveCaption(dataSet, bAdsorptionFirst),
                                                    CReportGraphData::kXAxis, CReportGraphData::kLeftAxis, i, 0, 0, 0);
    CRSGraphCurveData& second = type.AddOverlayCurve(graph, model, CurveCaption(dataSet, !bAdsorptionFirst),
                                                     CReportGraphData::kXAxis, CReportGraphData::kLeftAxis, i, 0, 0, 1);
    // Only data set 0 gets the faded second curve; the curves of the other data sets keep the
    // colours that AddOverlayCurve gave them.
    if (i == 0)
        second.SetColor(static_cast<std::int32_t>(FadeColor(GetOverlayColor(0), kOverlayFillFade)));
    return {&first, &second};
}

} // namespace isopane

// ---- the members of the report types' base -----------------------------------------------------------

namespace {

// The branch curve: the rows of the branch that the exclusions of the
// type code leave (code 0: every row with a quantity).
void FillBranchCurve(CRSGraphCurveData& curve, const GAD& dataSet, bool bAdsorption, bool bAbsoluteX, WORD nCode)
{
    // Either column may be absent and is then skipped. Clearing comes before the early return
    // below, so a refilled curve whose branch has nothing to draw ends up empty instead of showing
    // its old points.
    CDataSetColumn* pX = curve.GetXDataSet();
    CDataSetColumn* pY = curve.GetYDataSet();
    if (pX != nullptr)
        pX->Clear();
    if (pY != nullptr)
        pY->Clear();
    // The branch as the isotherm report takes it, over every pressure.
    constexpr double inf = std::numeric_limits<double>::infinity();
    GAD::PointTable points;
    // The infinite limits keep the pressure range from excluding a point, so only the branch and
    // nCode decide. The second argument picks absolute (0) or relative (1) pressure and must agree
    // with the unit conversion in the loop.
    dataSet.SelectPoints(points, bAbsoluteX ? 0 : 1, nCode, CPressureRange(-inf, inf, 0),
                         bAdsorption ? GAD::BRANCH_ADSORPTION : GAD::BRANCH_DESORPTION, false);
    // A desorption branch of its turning point alone draws nothing.
    if (!bAdsorption && points.GetCount() <= 1)
        return;
    // Each point adds one value to each column present, so row i of x and row i of y belong to the
    // same point.
    for (WORD i = 0; i < points.GetCount(); ++i) {
        const CZVPoint& point = points.GetAt(i);
        const double x = bAbsoluteX ? Display<DPressureAbs>(point.x) : Display<DPressureRel>(point.x);
        if (pX != nullptr)
            pX->AppendDouble(x);
        if (pY != nullptr)
            pY->AppendDouble(Display<DVolumeAds>(point.y));
    }
}

} // namespace

void CReportType::FillIsothermCurve(CRSGraphCurveData& curve, const GAD& dataSet, bool bAdsorption, bool bAbsoluteX)
{
    FillBranchCurve(curve, dataSet, bAdsorption, bAbsoluteX, RC_ISOTHERM);
}

void CReportType::BuildIsothermPane(CReportModel& model, CReportGraphData& graph, const GADList& dataSets,
                                    bool bAdsorptionFirst, bool bRelativeX, bool bAllDataSets)
{
    using namespace isopane;
    graph.SetTitle(CStr(IDS_TITLE));
    CRSGraphAxisData* pX = graph.GetAxis(CReportGraphData::kXAxis);
    if (pX == nullptr)
        pX = &graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, CStr());
    // An axis just added has an empty caption, which differs from the pressure caption, so it is
    // set up here; one from an earlier build with the same type and unit is left alone.
    SetUpPressureAxis(*pX, bRelativeX ? X_RELATIVE : X_ABSOLUTE, true);
    // The quantity axis is added once, so a range changed on the graph survives later builds.
    if (graph.GetAxis(CReportGraphData::kLeftAxis) == nullptr)
        AddQuantityAxis(graph);
    // With three data sets this gives 3 when all are wanted and 1 otherwise; an empty list gives 0
    // and the loop does not run.
    const WORD nSets = bAllDataSets ? static_cast<WORD>(dataSets.GetCount())
                                    : static_cast<WORD>(std::min<std::size_t>(dataSets.GetCount(), 1));
    for (WORD i = 0; i < nSets; ++i) {
        const GAD* pSet = dataSets.GetAt(i);
        if (pSet == nullptr)
            continue;
        // A pane built before keeps its curves and is filled again.
        CRSGraphCurveData* pFirst = graph.GetCurve(2u * i);
        // Two curves per data set: set 0 owns curves 0 and 1, set 2 owns curves 4 and 5.
        CRSGraphCurveData* pSecond = graph.GetCurve(2u * i + 1u);
        if (pFirst == nullptr || pSecond == nullptr) {
            std::tie(pFirst, pSecond) = AddBranchCurves(*this, model, graph, *pSet, i, bAdsorptionFirst);
            // Draw modes and the marker are set only when the curves are created, so a refill does
            // not reset them.
            pFirst->SetDrawMode(CRSGraphCurveData::kLine);
            pSecond->SetDrawMode(CRSGraphCurveData::kLine);
            // Markers go only to the first curve of data set 0, the same curve whose points match
            // the branch rows one to one.
            if (i == 0) {
                pFirst->SetMarker(1);
                pFirst->SetDrawMode(CRSGraphCurveData::kLineAndMarkers);
            }
        }
        // The range editors exclude points of the first curve by their
        // place in the branch: it keeps the points the isotherm report
        // leaves out, so that point i is row i of the branch.
        FillBranchCurve(*pFirst, *pSet, bAdsorptionFirst, !bRelativeX, i == 0 ? WORD(0) : WORD(RC_ISOTHERM));
        // The second curve shows the opposite branch with the isotherm report's exclusions for
        // every data set, so its point numbers need not match branch rows. The flag is inverted
        // because the callee asks for absolute pressure.
        FillIsothermCurve(*pSecond, *pSet, !bAdsorptionFirst, !bRelativeX);
    }
}
