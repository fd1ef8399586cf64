// The printed f-ratio report: the error page, the reference and point
// tables, the plot of the f-ratio against relative pressure and the
// settings listing.
#include <limits>

#include "analysiscond/AnalysisCondValues.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/surface/FPlotReportType.h"
#include "reports/surface/SurfacePrintSupport.h"

namespace {

constexpr std::int32_t kFPlotGraphLink = 6;
constexpr std::uint8_t kFPlotLegendPlacement = 2;

constexpr UINT IDS_TITLE_BASE = 9251;
constexpr UINT IDS_FPLOT_TABLE = 9253;
constexpr UINT IDS_FPLOT_PLOT = 9254;
constexpr UINT IDS_FPLOT_P_AXIS = 9255;
constexpr UINT IDS_F_AXIS = 9256;
constexpr UINT IDS_FPLOT_P_HEADER = 9260;
constexpr UINT IDS_FPLOT_Q_HEADER = 9261;
constexpr UINT IDS_REF_HEADER = 9270;
constexpr UINT IDS_F_HEADER = 9271;
// Serves in three places: the reference row above the point table, the curve captions and the
// settings listing. A change of this string shows in all of them.
constexpr UINT IDS_REFERENCE = 9300;
constexpr UINT IDS_FPLOT_FAILED_PREFIX = 6611;
constexpr UINT IDS_FPLOT_OPT_AUTO_X = 8026;
constexpr UINT IDS_FPLOT_OPT_AUTO_Y = 8027;
constexpr UINT IDS_FPLOT_OPT_OVERLAYS = 8030;
constexpr UINT IDS_FPLOT_OPT_X_RANGE = 8031;
constexpr UINT IDS_FPLOT_OPT_Y_RANGE = 8032;

} // namespace

int CFPlotReportType::GetSubReportCount() const { return m_run.GetSubReportCount(m_wTable, m_wPlot); }

CStr CFPlotReportType::GetSubReportTitle(int nIndex) const
{
    return m_run.GetSubReportTitle(IDS_TITLE_BASE, m_wTable, m_wPlot, nIndex);
}

// The index counts only the sub-reports that are switched on, in the order m_run counts and titles
// them, so it is reduced step by step. With a failure and both outputs on, 0 is the error page, 1
// becomes 0 and prints the table, and 2 becomes 1 and prints the plot. With the table off, 1
// becomes 0 and falls through to the plot.
CReportDataItemBase* CFPlotReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                   GADList& dataSets, CReportDataItemBase* pAfter)
{
    const bool bFailed = m_run.GetFailureFlag() != 0;
    // The error page is handled before the data sets are looked at, so it needs no sample.
    if (bFailed && nSubReport == 0)
        return DoError(page, model, pAfter);
    // Data set 0 is dereferenced below and again for the sample's caption in PrintPlot, so a
    // missing sample has to end here. Returning pAfter leaves the caller's chain of page items as
    // it was.
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return pAfter;
    }
    if (bFailed)
        --nSubReport;
    // The sample is calculated again for each table or plot, because the result tables are shared
    // by all data sets and may still hold an overlay's points from the calculation pass or from an
    // earlier plot. A failure empties both tables, which gives headings without rows or a curve
    // without points.
    CalculateFRatio(*dataSets.GetAt(0), m_reference);
    if (m_wTable != 0 && nSubReport == 0)
        return PrintTable(page, model, pAfter);
    return PrintPlot(page, model, dataSets, pAfter);
}

// Prints what CalculateFRatio left in the result tables, so PrintReport must have calculated the
// sample first. The point table is placed after the reference table, and the later of the two is
// returned so that the next item follows both.
CReportDataItemBase* CFPlotReportType::PrintTable(CReportTypeData& page, CReportModel& model,
                                                  CReportDataItemBase* pAfter)
{
    CReportParamTable reference(&page, pAfter, CStr(IDS_FPLOT_TABLE), NSurfacePrint::kLeft, NSurfacePrint::kRight,
                                model);
    reference.AddTextRow(IDS_REFERENCE, ReferenceText());

    CReportColumnTable table(&page, &reference.GetTableData(), CStr(u" "), 4, NSurfacePrint::kLeft,
                             NSurfacePrint::kRight, model);
    const CStr quantityUnit = NSurfacePrint::UnitText<DVolumeAds>();
    const CStr headings[4] = {
        NSurfacePrint::Formatted(IDS_FPLOT_P_HEADER, NSurfacePrint::UnitText<DPressureRel>()),
        NSurfacePrint::Formatted(IDS_FPLOT_Q_HEADER, quantityUnit),
        NSurfacePrint::Formatted(IDS_REF_HEADER, quantityUnit),
        CStr(IDS_F_HEADER),
    };
    // Entry c belongs to headings[c]. The ratio has no unit class to ask for a format, so it gets
    // a fixed one here.
    const SNumberFormat formats[4] = {DPressureRel().GetDisplayFormat(), DVolumeAds().GetDisplayFormat(),
                                      DVolumeAds().GetDisplayFormat(), SNumberFormat(0, 4, SNumberFormat::FIXED)};
    for (int c = 0; c < 4; ++c) {
        table.AddCell(c, headings[c]);
        if (STableColumnInfo* pInfo = table.GetColumnInfo(c)) {
            pInfo->SetJustifyRight();
            pInfo->SetNumberFormat(formats[c]);
        }
    }
    // Index i stands for the same pressure in both tables, since CalculateFRatio deletes the
    // sample points that get no reference value. The smaller count keeps both lookups in range.
    const WORD n = std::min(m_samplePoints.GetCount(), m_referenceValues.GetCount());
    for (WORD i = 0; i < n; ++i) {
        const CZVPoint& point = m_samplePoints.GetAt(i);
        const double ref = m_referenceValues.GetAt(i).y;
        table.AppendDouble(0, NSurfacePrint::Display<DPressureRel>(point.x));
        table.AppendDouble(1, NSurfacePrint::Display<DVolumeAds>(point.y));
        table.AppendDouble(2, NSurfacePrint::Display<DVolumeAds>(ref));
        // The ratio is taken from the stored quantities, not the converted ones, because the unit
        // cancels: 12.0 over 10.0 is 1.2 whatever unit the columns show. A reference quantity that
        // displays as 0 gives NaN instead of a division by zero or a meaninglessly large ratio.
        table.AppendDouble(3, DVolumeAds(ref).DisplaysDifferent(0.0) ? point.y / ref
                                                                     : std::numeric_limits<double>::quiet_NaN());
    }
    return &table.GetTableData();
}

CReportDataItemBase* CFPlotReportType::PrintPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                                 CReportDataItemBase* pAfter)
{
    CRSGraphAxisData* pX = nullptr;
    CRSGraphAxisData* pY = nullptr;
    CReportGraphData& graph = NSurfacePrint::NewGraph(
        page, pAfter, kFPlotGraphLink, CStr(IDS_FPLOT_PLOT),
        NSurfacePrint::Formatted(IDS_FPLOT_P_AXIS, NSurfacePrint::UnitText<DPressureRel>()), CStr(IDS_F_AXIS), pX, pY);
    NSurfacePrint::ScaleX(*pX, m_plot);
    NSurfacePrint::ScaleY(*pY, m_plot, m_plot.AxisLimits(0).y, m_plot.AxisLimits(1).y);
    NSurfacePrint::ApplyGrids(*pX, *pY);
    graph.SetItemPlacement(kFPlotLegendPlacement);

    const CStr label(IDS_REFERENCE);
    // Draws the sample's points that PrintReport calculated, so it must stay ahead of the overlay
    // loop, which overwrites the result tables. The values are copied into new columns, so the
    // later calculations do not change this curve.
    CRSGraphCurveData& curve = AddFRatioCurve(model, graph, 0, 1, 2);
    curve.SetCaption(FormatToStr(MakeFormat(CStr(u"%s %s %s")) % NSurfacePrint::PromptOf(*dataSets.GetAt(0)) % label %
                                 ReferenceText()));
    if (m_plot.SelectFlag(4) == 0)
        return &graph;
    const bool bSecured = IsOptionKeyOn(kOptionKeySecuredMode);
    // The limit of 26 is the sample and 25 overlays, the same range the failure marks cover;
    // beyond it GetFailureMark answers 0.
    const int n = std::min(static_cast<int>(dataSets.GetCount()), kDataSetCount);
    for (int j = 1; j < n; ++j) {
        // A gap in the list is skipped without renumbering: with data set 2 missing, data set 3
        // still gets its own color, marker and failure mark.
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(j));
        if (pSet == nullptr)
            continue;
        // The overlay is compared with its own sample's reference.
        const auto* pOwn = dynamic_cast<const CFPlotReportType*>(pSet->GetReportType(RC_FRATIO));
        // The cast gives null when the overlay has no f-ratio settings of its own; this report's
        // reference then stands in, for the caption as well as the calculation.
        if (pOwn == nullptr)
            pOwn = this;
        const CStr name = pSet->GetSampleFile().GetName();
        CStr caption;
        if (GetFailureMark(j) != 0)
            caption = CStr::Concat(CStr(IDS_FPLOT_FAILED_PREFIX), name);
        else if (bSecured)
            caption = FormatToStr(MakeFormat(CStr(u"%s %s")) % label % pOwn->ReferenceText());
        else
            caption = FormatToStr(MakeFormat(CStr(u"%s %s %s")) % name % label % pOwn->ReferenceText());
        // Called on this report and not on pOwn, so the overlay's settings stay unchanged and the
        // results land where AddFRatioCurve reads them. After a failure both tables are empty and
        // the curve has a caption but no points.
        CalculateFRatio(*pSet, pOwn->GetReferenceTable());
        AddFRatioCurve(model, graph, j, 1, 2).SetCaption(caption);
    }
    return &graph;
}

// Plots the result tables as the last CalculateFRatio left them. nDataSet only picks the color and
// marker, so the caller must have calculated that same data set just before.
CRSGraphCurveData& CFPlotReportType::AddFRatioCurve(CReportModel& model, CReportGraphData& graph, int nDataSet,
                                                    int nXAxis, int nYAxis)
{
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    x.SetCaption(CStr(IDS_FPLOT_P_AXIS));
    y.SetCaption(CStr(IDS_F_AXIS));
    const WORD n = std::min(m_samplePoints.GetCount(), m_referenceValues.GetCount());
    for (WORD i = 0; i < n; ++i) {
        const double ref = m_referenceValues.GetAt(i).y;
        // A reference quantity of 0 has no ratio. The test stands before both appends so that the
        // x and y columns keep equal length: five pairs with one zero give four points.
        if (ref == 0.0)
            continue;
        x.AppendDouble(m_samplePoints.GetAt(i).x);
        y.AppendDouble(m_samplePoints.GetAt(i).y / ref);
    }
    CRSGraphCurveData& curve = graph.AddCurve(CStr(), &x, nXAxis, &y, nYAxis);
    curve.SetDrawMode(CRSGraphCurveData::kLineAndMarkers);
    curve.SetColor(static_cast<std::int32_t>(GetOverlayColor(static_cast<WORD>(nDataSet))));
    curve.SetLineStyle(0);
    curve.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(static_cast<WORD>(nDataSet))));
    curve.Show();
    return curve;
}

// Rows that have no effect are left out: the overlay and axis rows need the plot switched on, and
// a range is listed only while its axis is not automatic. Limits of 0.05 and 0.3 on the x axis
// print as 0.050000000 to 0.300000000 and the unit.
CReportDataItemBase* CFPlot::PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                          bool bShow)
{
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), NSurfacePrint::kLeft, NSurfacePrint::kRight, model);
    table.AddTextRow(IDS_REFERENCE, GetReferenceFile().GetPath());
    table.AddYesNoRow(IDS_FPLOT_TABLE, GetTableFlag() != 0);
    table.AddYesNoRow(IDS_FPLOT_PLOT, GetPlotFlag() != 0);
    if (GetPlotFlag() != 0) {
        const FPlotPlotOptions& plot = PlotOptions();
        table.AddYesNoRow(IDS_FPLOT_OPT_OVERLAYS, plot.SelectFlag(4) != 0);
        table.AddYesNoRow(IDS_FPLOT_OPT_AUTO_X, plot.SelectFlag(2) != 0);
        if (plot.SelectFlag(2) == 0) {
            const CStr unit = CBaseUnits::Instance().GetUnitLabel(DPressureRel().GetUnitList(), 1);
            table.AddTextRow(IDS_FPLOT_OPT_X_RANGE, FormatToStr(MakeFormat(CStr(u"%11.9f to %11.9f %s")) %
                                                                plot.AxisLimits(0).x % plot.AxisLimits(1).x % unit));
        }
        table.AddYesNoRow(IDS_FPLOT_OPT_AUTO_Y, plot.SelectFlag(3) != 0);
        if (plot.SelectFlag(3) == 0)
            table.AddTextRow(IDS_FPLOT_OPT_Y_RANGE, FormatToStr(MakeFormat(CStr(u"%9.4f to %9.4f")) %
                                                                plot.AxisLimits(0).y % plot.AxisLimits(1).y));
    }
    return &table.GetTableData();
}
