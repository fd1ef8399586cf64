/*
 * Runs a caller's calculation over the sample and its overlays, and sets up the columns, captions,
 * axes and curve points that reports print from the outcome. Run records failures in m_bFailed and
 * m_aFailed, which the inline sub-report methods and GetFailureMark read afterwards, so a pass
 * comes before printing. The callback keeps its own results; Run sees just its true or false. The
 * NFitPrint helpers hold no state and work on the page, graph, table or curve handed to them.
 */
#include "reports/surface/TemkinFitPass.h"

#include <algorithm>

#include "core/BaseUnits.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/PlotData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportTypeData.h"

namespace {

constexpr UINT IDS_FIT_PASS_USABLE_NOTE = 6610;
constexpr UINT IDS_FIT_PASS_OVERLAY_CAPTION = 6062;
constexpr UINT IDS_FIT_PASS_FAILED_PREFIX = 6611;
constexpr std::int32_t kFitPassTextLink = 6;

} // namespace

WORD CFitPassState::Run(CReportType& type, GADList& dataSets, int nCount,
                        const std::function<bool(const GAD&)>& calculate)
{
    // An emptied error list has lost its heads and notes, so the memory of what was already added
    // must go too; otherwise the next messages would stand without a head.
    if (m_bEveryPass || type.GetErrorList().GetErrors().empty()) {
        m_Heads.Forget();
        m_strNote.Empty();
    }
    // The smallest of the three keeps j inside the 26 entries of m_aFailed: nCount 30 with 28 data
    // sets gives 26. A negative nCount falls into the n <= 0 exit.
    const int n = std::min({nCount, static_cast<int>(dataSets.GetCount()), kDataSets});
    if (n <= 0 || dataSets.GetAt(0) == nullptr) {
        type.ReportNoData();
        return 0;
    }
    m_bFailed = 0;
    m_aFailed.fill(0);
    // An empty overlay slot is passed over with neither head nor mark. The head goes in before the
    // calculation, so that messages the calculation adds come below it.
    for (int j = 0; j < n; ++j) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
        if (pSet == nullptr)
            continue;
        m_Heads.Add(type, j, *pSet);
        if (calculate(*pSet)) {
            const CStr note(IDS_FIT_PASS_USABLE_NOTE);
            // The same note after several usable data sets is added once, because m_strNote holds
            // the last text added; every-pass mode skips this comparison.
            if (m_bEveryPass || note != m_strNote) {
                type.AddError(note);
                m_strNote = note;
            }
            continue;
        }
        m_bFailed = 1;
        m_aFailed[static_cast<std::size_t>(j)] = 1;
        // Without a usable sample the overlays are not calculated, and their marks stay 0.
        if (j == 0)
            return 0;
    }
    // The callback leaves the results of the last overlay behind, so the sample has to be run
    // again. The former reporting state is put back rather than switched on, since the caller may
    // have had it off. With n = 1 the sample was already the last one calculated.
    if (n > 1) {
        CReportErrorList& errors = type.GetErrorList();
        const bool bReporting = errors.IsErrorReporting();
        errors.SetErrorReporting(false);
        calculate(*dataSets.GetAt(0));
        errors.SetErrorReporting(bReporting);
    }
    return 1;
}

bool PlotLimitsWithin(const CPlotData& options, double dXLow, double dXHigh, double dYLow, double dYHigh)
{
    for (int i = 0; i < 2; ++i) {
        const CZVPoint& p = options.AxisLimits(i);
        // Written as a negated "inside" test so that a NaN coordinate, for which every comparison
        // is false, counts as outside.
        if (!(p.x >= dXLow && p.x <= dXHigh && p.y >= dYLow && p.y <= dYHigh))
            return false;
    }
    return true;
}

namespace NFitPrint {

void SetUpColumn(CReportColumnTable& table, int c, const CStr& heading, std::int32_t nWidth,
                 const SNumberFormat& format)
{
    table.AddCell(c, heading);
    // The column info is asked for after the heading cell is added, and a null result leaves the
    // column with its heading alone.
    if (STableColumnInfo* pInfo = table.GetColumnInfo(c)) {
        pInfo->m_nColumnWidth = nWidth;
        pInfo->SetJustifyRight();
        pInfo->SetNumberFormat(format);
    }
}

CStr PromptOf(const GAD& dataSet)
{
    const IReportSample* pSample = dataSet.GetSample();
    return pSample != nullptr ? pSample->GetPromptValue(1) : CStr();
}

CStr OverlayName(const GAD& dataSet, bool bFailed)
{
    const CStr name = dataSet.GetSampleFile().GetName();
    return bFailed ? CStr::Concat(CStr(IDS_FIT_PASS_FAILED_PREFIX), name) : name;
}

CStr OverlayCaption(const CStr& name, const CStr& prompt, bool bFailed)
{
    // The failure prefix is added here just for the prompt. In the other branch bFailed has no
    // effect: a failure shows there if the name already carries the prefix, as the result of
    // OverlayName does.
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        return bFailed ? CStr::Concat(CStr(IDS_FIT_PASS_FAILED_PREFIX), prompt) : prompt;
    return FormatToStr(MakeFormatFromId(IDS_FIT_PASS_OVERLAY_CAPTION) % name % prompt);
}

CReportGraphData& NewGraph(CReportTypeData& page, CReportDataItemBase* pAfter, const CStr& title,
                           const CStr& xCaption, const CStr& yCaption, CRSGraphAxisData*& pX, CRSGraphAxisData*& pY)
{
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{kLeft, 0, kRight, pAfter != nullptr ? 630 : 650}, true);
    if (pAfter != nullptr)
        graph.LinkTo(pAfter, kFitPassTextLink);
    else
        graph.ResetLinks();
    graph.SetTitle(title);
    pX = &graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, xCaption);
    pY = &graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, yCaption);
    return graph;
}

void ScaleAxes(CRSGraphAxisData& x, CRSGraphAxisData& y, const CPlotData& options, double dXMin, double dXMax,
               double dYMin, double dYMax)
{
    if (options.SelectFlag(2) != 0) {
        x.SetAutoScale(true, true);
    } else {
        x.SetAutoScale(false, false);
        // Limits entered as 3 and -2 become the range -2 to 3 with the fixed-range flag 1, so
        // SetRange gets the lower value first.
        if (dXMax < dXMin) {
            x.SetRange(dXMax, dXMin);
            x.SetFixedRangeFlag(1);
        } else {
            x.SetRange(dXMin, dXMax);
        }
    }
    if (options.SelectFlag(3) != 0) {
        y.SetAutoScale(true, true);
    } else {
        y.SetAutoScale(false, false);
        y.SetRange(dYMin, dYMax);
    }
    y.SetFixedRangeFlag(0);
    // When there are no defaults the axes keep the grid settings they had.
    if (const CDefaults* pDefaults = GetDefaults()) {
        const SAxisGridModes xModes = pDefaults->SetGridOptions(true);
        x.SetMajorGrid(static_cast<std::uint8_t>(xModes.nFirst));
        x.SetMinorGrid(static_cast<std::uint8_t>(xModes.nSecond));
        const SAxisGridModes yModes = pDefaults->SetGridOptionsAlt(true);
        y.SetMajorGrid(static_cast<std::uint8_t>(yModes.nFirst));
        y.SetMinorGrid(static_cast<std::uint8_t>(yModes.nSecond));
    }
}

void ClearCurvePoints(CRSGraphCurveData& curve)
{
    if (CDataSetColumn* pX = curve.GetXDataSet())
        pX->Clear();
    if (CDataSetColumn* pY = curve.GetYDataSet())
        pY->Clear();
}

void AppendCurvePoint(CRSGraphCurveData& curve, double x, double y)
{
    // Each column is tested by itself, so a curve with one column still takes its half of the
    // point.
    if (CDataSetColumn* pX = curve.GetXDataSet())
        pX->AppendDouble(x);
    if (CDataSetColumn* pY = curve.GetYDataSet())
        pY->AppendDouble(y);
}

} // namespace NFitPrint
