// The printed isotherm report: the point table with the saturation-pressure
// readings, and the five plots of the sample's isotherm with its overlays.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/ReportListLink.h"
#include "core/BaseUnits.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/listing/IsothermChecks.h"
#include "reports/listing/IsothermReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleInformationBase.h"

namespace {

// Page layout (hundredths of an inch) and links.
constexpr std::int32_t kLeft = 75;
// Together with kLeft this makes tables and graphs 700 units wide, seven inches.
constexpr std::int32_t kRight = 775;
constexpr std::int32_t kLinkedGraphBottom = 630;
constexpr std::int32_t kGraphBottom = 650;
constexpr std::int32_t kLinkKind = 6;
constexpr std::uint8_t kLegendPlacement = 2;
constexpr float kDesorptionFade = 0.5f;
// Compared directly with the x values AddCycleCurves scans, so it is in the unit of the relative
// or the absolute list, whichever the plot uses.
constexpr double kCycleTolerance = 4e-05;
constexpr int kOptionKeyCycles = 3;

// String ids.
constexpr UINT IDS_OVERLAY_CAPTION = 6062;
constexpr UINT IDS_REPORT_TITLE = 6678;
constexpr UINT IDS_TABLE_TITLE = 6679;
constexpr UINT IDS_COL_RELATIVE = 6680;
constexpr UINT IDS_AXIS_RELATIVE = 6700;
constexpr UINT IDS_AXIS_QUANTITY = 6703;
constexpr UINT IDS_ADSORPTION_CAPTION = 6706;
constexpr UINT IDS_DESORPTION_CAPTION = 6707;
constexpr UINT IDS_AXIS_PRESSURE_Y = 6715;
constexpr UINT IDS_AXIS_WEIGHT_PERCENT = 6716;
constexpr UINT IDS_COL_ABSOLUTE = 9550;
constexpr UINT IDS_COL_QUANTITY = 9551;
constexpr UINT IDS_COL_ELAPSED = 9552;
constexpr UINT IDS_COL_INTERVAL = 9553;
constexpr UINT IDS_COL_PO = 9554;
constexpr UINT IDS_AXIS_PRESSURE_X = 20701;
constexpr UINT IDS_COL_WEIGHT_PERCENT = 20714;

constexpr const char16_t* kPerAreaSuffix = u"/(m²/g)";

// Fills numeric cells that have no value, which keeps the columns of a table or curve equally
// long.
double QuietNaN() { return std::numeric_limits<double>::quiet_NaN(); }

using reportprint::Display;
using reportprint::Formatted;
using reportprint::UnitLabel;
using reportprint::UnitText;

void LinkAfter(CReportDataItemBase& item, CReportDataItemBase* pAfter)
{
    reportprint::LinkAfter(item, pAfter, kLinkKind);
}

CStr QuantitySuffix(WORD eVolAds) { return eVolAds != VOLADS_PER_GRAM ? CStr(kPerAreaSuffix) : CStr(); }

// The collected-data type of the data set's sample: 0 measured, 1 entered.
WORD CollectedDataType(const GAD& dataSet)
{
    // The interface is tried first, then the concrete sample class. A missing sample or one of
    // neither kind ends as 0 and is therefore printed like measured data.
    const IReportSample* pSample = dataSet.GetSample();
    if (const auto* pInfo = dynamic_cast<const ICollectedSampleInfo*>(pSample))
        return pInfo->GetCollectedModeWord();
    if (const auto* pGasAds = dynamic_cast<const CGasAdsSample*>(pSample))
        if (const CSampleInformationBase* pInfo = pGasAds->GetSampleInfo())
            return pInfo->m_SampleType;
    return 0;
}

template <class V>
CStr EditTextOf(const V& value)
{
    CStr text;
    value.FormatForEdit(text);
    return text;
}

CStr IntervalText(int nInterval)
{
    // Pads to four characters, so 7 becomes 0007. The buffer holds any int, sign included.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", nInterval);
    return CStr::FromUtf8(buffer);
}

// PLOT_PRESS_COMP belongs to neither this group nor the next, so callers that need its axes must
// test for it separately.
bool IsLogarithmicX(int nKind) { return nKind == CIsothermReportType::PLOT_LOG || nKind == CIsothermReportType::PLOT_LOG_ABS; }
bool UsesRelativeX(int nKind) { return nKind == CIsothermReportType::PLOT_LOG || nKind == CIsothermReportType::PLOT_LINEAR; }

// The default case serves PLOT_PRESS_COMP, the one kind not listed.
UINT PlotTitle(int nKind)
{
    switch (nKind) {
    case CIsothermReportType::PLOT_LOG: return 9556;
    case CIsothermReportType::PLOT_LINEAR: return 9555;
    case CIsothermReportType::PLOT_LOG_ABS: return 20712;
    case CIsothermReportType::PLOT_LINEAR_ABS: return 20710;
    default: return 20711;
    }
}

} // namespace

// ---- the point table -----------------------------------------------------------------------------

CStr CIsothermReportType::FormatElapsedTime(WORD nTag)
{
    // Tag 0 stands for no time and prints as an empty text. Other tags are split by 60, so 125
    // gives 02:05.
    if (nTag == 0)
        return CStr();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", nTag / 60, nTag % 60);
    return CStr::FromUtf8(buffer);
}

CReportDataItemBase* CIsothermReportType::PrintTabular(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                                       CReportDataItemBase* pAfter)
{
    // The parameters may add items of their own; the item returned here is the one the table must
    // be linked after.
    pAfter = PrintParameters(dataSets, page, pAfter);
    CReportTableData& table = page.AddTableItem();
    table.SetTitleText(CStr(IDS_TABLE_TITLE));
    table.SetRect(SReportRect{kLeft, 0, kRight, 0}, true);
    LinkAfter(table, pAfter);
    table.SetDisplayFlag0(true);
    table.SetDisplayFlag1(false);
    table.SetDisplayFlag2(false);
    const GAD* pSet = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;
    // The table is already on the page, so it is returned without columns and the caller still has
    // an item to link after.
    if (pSet == nullptr)
        return &table;
    const GAD& sample = *pSet;

    // The negated test also catches NaN. With a mass of 1 the division below leaves the stored
    // quantity undivided instead of producing an infinity.
    double mass = sample.GetProperty(GAD::PROP_SAMPLE_MASS);
    if (!(mass > 0.0))
        mass = 1.0;
    // Without a basis (a per-area basis and no area) the quantities stay
    // empty rather than printing zeros; the pass reported why.
    double factor = 0.0;
    const bool hasBasis = GetQuantityFactor(dataSets, 0, factor);
    const double molWeight = GetMolWeight(dataSets, 0);
    const CPressureTable& points = sample.GetPoints();
    // A negative index means the list has no isotherm assignment, and then no row is left out
    // below.
    const int bit = FindReportIndexByCode(points.GetAssignmentList(), RC_ISOTHERM);
    const WORD dataType = CollectedDataType(sample);
    // Passed along so that it can own the object pReadings points to; it has to live until the
    // last reading has been printed.
    std::unique_ptr<IIsothermSampleData> holder;
    const IIsothermSampleData* pReadings = FindIsothermSampleData(sample, holder);
    const WORD nReadings = pReadings != nullptr ? pReadings->GetPoReadingCount() : 0;

    enum { REL, ABS, QTY, WT, TIME, INTERVAL, PO, COLUMNS };
    // All seven columns are created and filled even when some are not shown. The layout further
    // down picks the visible ones, so the row loop needs no tests for hidden columns.
    CDataSetColumn* columns[COLUMNS];
    for (auto& pColumn : columns)
        pColumn = &model.NewColumn();

    // Tag of the last row written, point or reading; intervals are measured from it. j is the next
    // unprinted reading and only moves forward, so no reading is printed twice.
    WORD previousTag = 0;
    WORD j = 0;
    // Adds a row for a reading that has no point of its own: time, interval and saturation
    // pressure only. Every column must get exactly one entry, or later rows would shift against
    // each other. pReadings may be null, but then nReadings is 0 and this is not called.
    const auto addReading = [&](WORD tag) {
        columns[REL]->AppendDouble(QuietNaN());
        columns[ABS]->AppendDouble(QuietNaN());
        columns[QTY]->AppendDouble(QuietNaN());
        columns[WT]->AppendDouble(QuietNaN());
        columns[TIME]->AppendString(FormatElapsedTime(tag));
        // Before any earlier tag exists the interval stays blank, whereas a point in the first row
        // shows its whole tag as the interval.
        columns[INTERVAL]->AppendString(previousTag != 0 ? IntervalText(tag - previousTag) : CStr());
        columns[PO]->AppendDouble(Display<DPressureAbs>(pReadings->GetPoAtTag(tag)));
        previousTag = tag;
    };
    for (WORD r = 0; r < points.GetRowCount(); ++r) {
        const CPressureData& row = points.GetRow(r);
        // Rows whose isotherm bit is set are left out. They are skipped before the merge, so they
        // neither pull in readings nor move previousTag.
        if (bit >= 0 && row.IsAssigned(bit))
            continue;
        const WORD t = row.GetPoTag();
        // Merges the readings into the points by tag, which needs both in rising order. With
        // readings at 10, 50 and 60 and points at 40 and 60 the rows come out as 10, 40, 50, 60,
        // and the last row holds both a point and a reading.
        while (j < nReadings) {
            const WORD tj = pReadings->GetPoReadingTag(j);
            // For entered data (type 1) the tags are not compared: all readings are listed ahead
            // of the first printed point.
            if (tj >= t && dataType != 1)
                break;
            addReading(tj);
            ++j;
        }
        // The stored quantity belongs to the whole sample; dividing by the mass and applying the
        // factor brings it to the chosen basis. The weight percentage is computed from this same
        // value.
        const double quantity = row.GetValue(3) * factor / mass;
        columns[REL]->AppendDouble(Display<DPressureRel>(row.GetValue(1)));
        columns[ABS]->AppendDouble(Display<DPressureAbs>(row.GetValue(0)));
        columns[QTY]->AppendDouble(hasBasis ? Display<DVolumeAds>(quantity) : QuietNaN());
        columns[WT]->AppendDouble(hasBasis ? WeightPercent(quantity, molWeight) : QuietNaN());
        columns[TIME]->AppendString(FormatElapsedTime(t));
        // The subtraction is done in int, so a tag below the previous one shows as a negative
        // interval and does not wrap around.
        columns[INTERVAL]->AppendString(IntervalText(t - previousTag));
        // A reading with the point's own tag shares its row. Moving j on keeps the merge from
        // listing it again before the next point.
        if (j < nReadings && pReadings->GetPoReadingTag(j) == t) {
            columns[PO]->AppendDouble(Display<DPressureAbs>(pReadings->GetPoAtTag(t)));
            ++j;
        } else {
            columns[PO]->AppendDouble(QuietNaN());
        }
        previousTag = t;
    }

    const CStr absUnit = UnitText<DPressureAbs>();
    // The entries must stay in the order of the enum above, since layout and columns share the
    // index c. The indexes of m_ColumnFlags follow a different order: 0 is the time, 1 the
    // interval, 2 the weight percentage. Any data type other than 0 shows just the relative
    // pressure, the quantity and the saturation pressure.
    const struct {
        bool bShown;
        CStr heading;
        SNumberFormat format;
        bool bNumeric;
    } layout[COLUMNS] = {
        {true, Formatted(IDS_COL_RELATIVE, UnitText<DPressureRel>()), DPressureRel().GetDisplayFormat(), true},
        {dataType == 0, Formatted(IDS_COL_ABSOLUTE, absUnit), DPressureAbs().GetDisplayFormat(), true},
        {true, Formatted(IDS_COL_QUANTITY, UnitText<DVolumeAds>(), QuantitySuffix(m_eVolAds)),
         DVolumeAds().GetDisplayFormat(), true},
        {dataType == 0 && m_ColumnFlags[2] != 0,
         Formatted(IDS_COL_WEIGHT_PERCENT, EditTextOf(DAdsorbateMolWeight(molWeight))), SNumberFormat{}, true},
        {dataType == 0 && m_ColumnFlags[0] != 0, CStr(IDS_COL_ELAPSED), SNumberFormat{}, false},
        {dataType == 0 && m_ColumnFlags[1] != 0, CStr(IDS_COL_INTERVAL), SNumberFormat{}, false},
        {true, Formatted(IDS_COL_PO, absUnit), DPressureAbs().GetDisplayFormat(), true},
    };
    // Counts shown columns only, so hidden ones leave no gap: entered data get positions 0, 1 and
    // 2.
    std::uint32_t position = 0;
    for (int c = 0; c < COLUMNS; ++c) {
        if (!layout[c].bShown)
            continue;
        STableColumnInfo& info = table.InsertColumnInfo(position++, layout[c].heading, columns[c]);
        // The weight percentage has just a placeholder format in the layout and takes three
        // decimals instead. The two text columns get no number format.
        if (c == WT)
            info.SetDecimals(3);
        else if (layout[c].bNumeric)
            info.SetNumberFormat(layout[c].format);
        info.SetJustifyRight();
    }
    return &table;
}

// ---- plots ---------------------------------------------------------------------------------------------

CReportGraphData* CIsothermReportType::PrintPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                                 CReportDataItemBase* pAfter, const CIsoPlotData& options, int nKind)
{
    // Has to be read before PrintParameters replaces pAfter. It records whether the caller placed
    // something ahead of the plot, in which case the graph ends 20 units higher.
    const bool bLinked = pAfter != nullptr;
    pAfter = PrintParameters(dataSets, page, pAfter);
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{kLeft, 0, kRight, bLinked ? kLinkedGraphBottom : kGraphBottom}, true);
    LinkAfter(graph, pAfter);
    graph.SetTitle(CStr(PlotTitle(nKind)));
    graph.SetItemPlacement(kLegendPlacement);
    const GAD* pSample = dataSets.GetCount() > 0 ? dataSets.GetAt(0) : nullptr;

    // The x axis.
    CStr xCaption;
    if (UsesRelativeX(nKind))
        xCaption = Formatted(IDS_AXIS_RELATIVE, UnitLabel(GasRelativePressure_T::Instance()));
    else if (nKind == PLOT_PRESS_COMP)
        xCaption = Formatted(IDS_AXIS_WEIGHT_PERCENT, pSample != nullptr ? pSample->GetAdsorptive() : CStr());
    else
        xCaption = Formatted(IDS_AXIS_PRESSURE_X, UnitLabel(GasPressure_T::Instance()));
    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, xCaption);
    // Only the two logarithmic kinds turn the option off; the pressure-composition plot keeps a
    // linear x axis.
    if (IsLogarithmicX(nKind))
        x.DisableScaleOption();
    else
        x.EnableScaleOption();
    x.SetReversed(false);
    // Each limit is a point whose x serves the x axis and whose y serves the y axis, so one pair
    // covers both.
    const CZVPoint& lower = options.AxisLimits(0);
    const CZVPoint& upper = options.AxisLimits(1);
    if (options.SelectFlag(2) != 0) {
        // Linear pressure axes start at 0. A logarithmic axis cannot show 0, so it finds its own
        // minimum, as does the weight percentage.
        if (nKind == PLOT_LINEAR || nKind == PLOT_LINEAR_ABS) {
            x.SetAutoMinimum(false);
            x.SetMinimum(0.0);
        } else {
            x.SetAutoMinimum(true);
        }
        x.SetAutoMaximum(true);
    } else {
        x.SetAutoScale(false, false);
        // Limits entered the wrong way round ask for a reversed axis: lower 1 and upper 0 become
        // the range 0 to 1 drawn backwards, with the smaller value still passed first.
        if (upper.x < lower.x) {
            x.SetRange(upper.x, lower.x);
            x.SetReversed(true);
        } else {
            x.SetRange(lower.x, upper.x);
        }
    }

    // The y axis.
    const CStr yCaption = nKind == PLOT_PRESS_COMP
                              ? Formatted(IDS_AXIS_PRESSURE_Y, UnitText<DPressureAbs>())
                              : Formatted(IDS_AXIS_QUANTITY, UnitText<DVolumeAds>(), QuantitySuffix(m_eVolAds));
    CRSGraphAxisData& y = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, yCaption);
    if (nKind == PLOT_PRESS_COMP)
        y.DisableScaleOption();
    else
        y.EnableScaleOption();
    y.SetReversed(false);
    reportprint::ApplyGrids(x, y);
    // Flag 3 does for y what flag 2 does for x. A quantity axis is pinned to 0 with an automatic
    // maximum, while the pressure axis of the pressure-composition plot is automatic at both ends.
    if (options.SelectFlag(3) != 0) {
        if (nKind == PLOT_PRESS_COMP) {
            y.SetAutoScale(true, true);
        } else {
            y.SetAutoScale(false, true);
            y.SetMinimum(0.0);
        }
    } else {
        y.SetAutoScale(false, false);
        // The curve values are converted to display units, so the limits must be too. The same
        // stored y is read as a pressure or as a quantity, depending on the kind.
        if (nKind == PLOT_PRESS_COMP)
            y.SetRange(Display<DPressureAbs>(lower.y), Display<DPressureAbs>(upper.y));
        else
            y.SetRange(Display<DVolumeAds>(lower.y), Display<DVolumeAds>(upper.y));
    }

    const std::uint8_t mode = DrawMode(options);
    // The calculation count may exceed the list, so the smaller one holds. With one data set or
    // none the plot shows the sample alone, its branches captioned by name; with more, it becomes
    // an overlay plot with one caption per sample.
    const int n = std::min(GetCalcCount(dataSets), static_cast<int>(dataSets.GetCount()));
    if (n <= 1) {
        const CIsoPlotCache* pCache = GetPlotCache(0);
        // The graph is returned with axes but no curves, so the page keeps its layout even when
        // there is nothing to draw.
        if (pSample == nullptr || pCache == nullptr)
            return &graph;
        double factor = 0.0;
        if (!GetQuantityFactor(dataSets, 0, factor))
            return &graph;   // no basis: no quantities to draw
        const double molWeight = GetMolWeight(dataSets, 0);
        // With this option on, the curves are split at the pressure turning points and the branch
        // flags are not consulted.
        if (IsOptionKeyOn(kOptionKeyCycles)) {
            AddCycleCurves(graph, model, *pSample, *pCache, mode, factor, molWeight, nKind);
        } else {
            if (m_BranchFlags[0] != 0)
                AddBranchCurve(graph, nullptr, true, true, model, *pSample, *pCache, 0, 0, mode, factor, molWeight,
                               nKind, 0, 0, 0);
            // Index 1 gives desorption its own marker; AddBranchCurve steps the colour back to
            // index 0 and fades it, so both branches share one hue. The zeros ask for the
            // automatic span and the left axis.
            if (m_BranchFlags[1] != 0)
                AddBranchCurve(graph, nullptr, false, true, model, *pSample, *pCache, 1, 1, mode, factor, molWeight,
                               nKind, 0, 0, 0);
        }
        return &graph;
    }
    for (int i = 0; i < n && i < kDataSetCount; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        const CIsoPlotCache* pCache = GetPlotCache(i);
        if (pSet == nullptr || pCache == nullptr || IsExcluded(i) != 0)
            continue;
        double factor = 0.0;
        if (!GetQuantityFactor(dataSets, i, factor))
            continue;
        const double molWeight = GetMolWeight(dataSets, i);
        const WORD index = static_cast<WORD>(i);
        // Starts as null for every data set. With the adsorption branch switched off, desorption
        // then has no parent and becomes a curve of its own.
        CRSGraphCurveData* pAdsorption = nullptr;
        if (m_BranchFlags[0] != 0)
            pAdsorption = AddBranchCurve(graph, nullptr, true, false, model, *pSet, *pCache, index, index, mode, factor,
                                         molWeight, nKind, 0, 0, 0);
        if (m_BranchFlags[1] != 0)
            AddBranchCurve(graph, pAdsorption, false, false, model, *pSet, *pCache, index, index, mode, factor,
                           molWeight, nKind, 0, 0, 0);
        // Replaces the file path AddBranchCurve set as caption. Only the adsorption curve is
        // renamed; the desorption curve keeps the path.
        if (pAdsorption != nullptr) {
            const IReportSample* pOwn = pSet->GetSample();
            const CStr description = pOwn != nullptr ? pOwn->GetPromptValue(1) : CStr();
            // In secured mode the caption is the sample's description alone, without its file
            // name.
            pAdsorption->SetCaption(IsOptionKeyOn(kOptionKeySecuredMode)
                                        ? description
                                        : Formatted(IDS_OVERLAY_CAPTION, pSet->GetSampleFile().GetName(), description));
        }
    }
    return &graph;
}

std::uint8_t CIsothermReportType::DrawMode(const CPlotData& options)
{
    const bool bLines = options.SelectFlag(0) != 0;
    const bool bMarkers = options.SelectFlag(1) != 0;
    // Both flags on and both flags off give the same mode, so a plot with neither chosen still
    // shows its curves.
    if (bLines == bMarkers)
        return CRSGraphCurveData::kLineAndMarkers;
    return bLines ? CRSGraphCurveData::kLine : CRSGraphCurveData::kMarkers;
}

// Copies a span of cached points into two new columns, converted for the plot kind, and hangs a
// curve on them: below pParent when given, else directly in the graph. nFirst and nLast both 0
// select the whole branch; otherwise they are an inclusive range of point indexes. Returns null,
// with nothing added, when an automatic desorption branch has fewer than two points. bSingle
// chooses the caption and the colour rule.
CRSGraphCurveData* CIsothermReportType::AddBranchCurve(CReportGraphData& graph, CRSGraphCurveData* pParent,
                                                       bool bAdsorption, bool bSingle, CReportModel& model,
                                                       const GAD& sample, const CIsoPlotCache& cache, WORD nColor,
                                                       WORD nMarker, std::uint8_t nDrawMode, double factor,
                                                       double molWeight, int nKind, WORD nFirst, WORD nLast,
                                                       std::int32_t nYAxis) const
{
    if (nYAxis == 0)
        nYAxis = CReportGraphData::kLeftAxis;
    const std::size_t count = cache.GetRelativePoints().size();
    std::size_t first = nFirst;
    std::size_t last = nLast;
    if (nFirst == 0 && nLast == 0) {
        if (bAdsorption) {
            // Adsorption takes its points from the front of the list, desorption from the back.
            // The count is capped so that the loop stays inside the list.
            first = 0;
            last = std::min<std::size_t>(cache.GetAdsorptionCount(), count);
        } else {
            if (cache.GetDesorptionCount() < 2)
                return nullptr;
            last = count;
            // With 30 points of which 12 are desorption, the span is 18 up to but not including
            // 30. The test keeps the unsigned subtraction from wrapping when the branch count
            // exceeds the list.
            first = count >= cache.GetDesorptionCount() ? count - cache.GetDesorptionCount() : 0;
        }
        // Both ends of an automatic span are exclusive of `last`.
    } else {
        // Turns the inclusive end into an exclusive one and caps it: 5 to 9 in a list of 8 points
        // gives 5, 6 and 7.
        last = std::min(last + 1, count);
    }
    // Created after the early return above, so a branch that is not drawn leaves no empty columns
    // in the model.
    CDataSetColumn& xColumn = model.NewColumn();
    CDataSetColumn& yColumn = model.NewColumn();
    const std::vector<CZVPoint>& relative = cache.GetRelativePoints();
    const std::vector<CZVPoint>& absolute = cache.GetAbsolutePoints();
    for (std::size_t i = first; i < last; ++i) {
        // The loop runs over the relative list; where the absolute list is shorter, the pressure
        // becomes NaN rather than a read past its end.
        const double p = i < absolute.size() ? absolute[i].x : QuietNaN();
        // Only the factor is applied here, while the table also divides its row values by the
        // sample mass.
        const double q = relative[i].y * factor;
        switch (nKind) {
        case PLOT_LOG:
        case PLOT_LINEAR:
            xColumn.AppendDouble(Display<DPressureRel>(relative[i].x));
            yColumn.AppendDouble(Display<DVolumeAds>(q));
            break;
        case PLOT_LOG_ABS:
        case PLOT_LINEAR_ABS:
            xColumn.AppendDouble(Display<DPressureAbs>(p));
            yColumn.AppendDouble(Display<DVolumeAds>(q));
            break;
        default:
            // The pressure-composition plot swaps the roles: the quantity, as weight percent, goes
            // on x and the absolute pressure on y.
            xColumn.AppendDouble(WeightPercent(q, molWeight));
            yColumn.AppendDouble(Display<DPressureAbs>(p));
            break;
        }
    }

    CStr caption;
    if (bSingle) {
        const IReportSample* pOwn = sample.GetSample();
        caption = FormatToStr(MakeFormat(CStr(u"%1% - %2%")) % (pOwn != nullptr ? pOwn->GetPromptValue(1) : CStr()) %
                              CStr(bAdsorption ? IDS_ADSORPTION_CAPTION : IDS_DESORPTION_CAPTION));
    } else {
        caption = cache.GetSampleFile().GetCompactPath(kHeadPathChars);
    }
    CRSGraphCurveData* pCurve = nullptr;
    if (pParent != nullptr) {
        // The parent takes ownership, so pCurve must be taken from what AddSubCurve returns; owned
        // is empty after the move. Only a curve added directly to the graph is told to show itself
        // here.
        auto owned = std::make_unique<CRSGraphCurveData>();
        owned->SetCaption(caption);
        owned->SetXData(&xColumn, CReportGraphData::kXAxis);
        owned->SetYData(&yColumn, nYAxis);
        pCurve = &pParent->AddSubCurve(std::move(owned));
    } else {
        pCurve = &graph.AddCurve(caption, &xColumn, CReportGraphData::kXAxis, &yColumn, nYAxis);
        pCurve->Show();
    }
    pCurve->SetBoolStyle(nKind == PLOT_PRESS_COMP ? 0 : 1);
    pCurve->SetDrawMode(nDrawMode);
    pCurve->SetLineStyle(0);
    // In a single-sample plot desorption arrives with index 1 and uses colour 0, the adsorption
    // colour, before fading. Overlays keep their own index for both branches. The test for nColor
    // above 0 stops the WORD from wrapping.
    const WORD colourIndex = bSingle && !bAdsorption && nColor > 0 ? static_cast<WORD>(nColor - 1) : nColor;
    COLORREF colour = GetOverlayColor(colourIndex);
    if (!bAdsorption)
        colour = FadeColor(colour, kDesorptionFade);
    pCurve->SetColor(static_cast<std::int32_t>(colour));
    pCurve->SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(nMarker)));
    return pCurve;
}

// Splits the points wherever the pressure turns and draws each rising or falling run as a curve.
// The first run is taken as rising. The first curve becomes the parent of all later ones. Returns
// the number of falling runs: pressures 0.1, 0.9, 0.2, 0.8 give three curves and the answer 1.
int CIsothermReportType::AddCycleCurves(CReportGraphData& graph, CReportModel& model, const GAD& sample,
                                        const CIsoPlotCache& cache, std::uint8_t nDrawMode, double factor,
                                        double molWeight, int nKind) const
{
    // Turning points are sought in the list the plot shows, but AddBranchCurve applies the indexes
    // to both lists, so the two must run parallel.
    const std::vector<CZVPoint>& points = UsesRelativeX(nKind) ? cache.GetRelativePoints() : cache.GetAbsolutePoints();
    const std::size_t count = points.size();
    int cycles = 0;
    if (count == 0)
        return cycles;
    bool bRising = true;
    std::size_t start = 0;
    std::size_t i = 0;
    CRSGraphCurveData* pParent = nullptr;
    for (;;) {
        // Tracks the run's highest or lowest pressure so far. i moves ahead of extremeIndex,
        // because a turn is noticed only after the extreme has been passed.
        double extreme = points[i].x;
        std::size_t extremeIndex = i;
        ++i;
        while (i < count) {
            const double value = points[i].x;
            if (bRising) {
                if (value > extreme) {
                    extreme = value;
                    extremeIndex = i;
                } else if (value < extreme - kCycleTolerance) {
                    // Only a fall of more than the tolerance ends a rising run. After 0.95 a value
                    // of 0.94997 is passed over, while 0.94 makes 0.95 the turning point.
                    break;
                }
            } else {
                // The same test mirrored for a falling run: it ends once the pressure climbs past
                // its lowest value by more than the tolerance.
                if (value < extreme) {
                    extreme = value;
                    extremeIndex = i;
                } else if (value > extreme + kCycleTolerance) {
                    break;
                }
            }
            ++i;
        }
        const WORD index = bRising ? 0 : 1;
        // The curve ends at the extreme itself, not at the point that revealed the turn.
        CRSGraphCurveData* pCurve =
            AddBranchCurve(graph, pParent, bRising, true, model, sample, cache, index, index, nDrawMode, factor,
                           molWeight, nKind, static_cast<WORD>(start), static_cast<WORD>(extremeIndex), 0);
        if (pParent == nullptr)
            pParent = pCurve;
        if (!bRising)
            ++cycles;
        if (i >= count)
            break;
        // The next run is drawn from the turning point, so neighbouring curves share it and join
        // up. The search itself goes on from i.
        start = extremeIndex;
        bRising = !bRising;
    }
    return cycles;
}

// Draws one branch, adsorption or desorption, of the sample and on request of its overlays into a
// graph the caller owns. Axes already present are kept with their captions and ranges; only
// missing ones are added. The plot kind is always a linear one.
void CIsothermReportType::PrintRangeGraph(CReportModel& model, CReportGraphData& graph, GADList& dataSets,
                                          bool bAdsorption, bool bRelative, bool bOverlays)
{
    graph.SetTitle(CStr(IDS_REPORT_TITLE));
    const int nKind = bRelative ? PLOT_LINEAR : PLOT_LINEAR_ABS;
    if (graph.GetAxis(CReportGraphData::kXAxis) == nullptr)
        graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis,
                      bRelative ? Formatted(IDS_AXIS_RELATIVE, UnitLabel(GasRelativePressure_T::Instance()))
                                : Formatted(IDS_AXIS_PRESSURE_X, UnitLabel(GasPressure_T::Instance())));
    if (graph.GetAxis(CReportGraphData::kLeftAxis) == nullptr)
        graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis,
                      Formatted(IDS_AXIS_QUANTITY, UnitText<DVolumeAds>(), QuantitySuffix(m_eVolAds)));
    // The lines and markers follow the options of the linear isotherm plot, also when x is
    // absolute.
    const std::uint8_t mode = DrawMode(m_LinearIsoPlot);
    // Without overlays n is 1 even for an empty list; the size test inside the loop covers that
    // case.
    const int n = bOverlays ? std::min(static_cast<int>(dataSets.GetCount()), kDataSetCount) : 1;
    for (int i = 0; i < n; ++i) {
        const GAD* pSet = dataSets.GetCount() > i ? dataSets.GetAt(static_cast<WORD>(i)) : nullptr;
        const CIsoPlotCache* pCache = GetPlotCache(i);
        // The exclusion flag applies to overlays only; data set 0 is drawn regardless of it.
        if (pSet == nullptr || pCache == nullptr || (i > 0 && IsExcluded(i) != 0))
            continue;
        double factor = 0.0;
        if (!GetQuantityFactor(dataSets, i, factor))
            continue;
        const WORD index = static_cast<WORD>(i);
        // Desorption of data set 0 passes index 1, matching PrintPlot's single-sample curves:
        // second marker, first colour faded. Every other curve uses its data set's index.
        AddBranchCurve(graph, nullptr, bAdsorption, i == 0, model, *pSet, *pCache, bAdsorption || i > 0 ? index : 1,
                       bAdsorption || i > 0 ? index : 1, mode, factor, GetMolWeight(dataSets, i), nKind, 0, 0, 0);
    }
}
