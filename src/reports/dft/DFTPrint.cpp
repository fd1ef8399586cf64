// Printing of the DFT reports: the curves of a result, the tables, the
// distribution and fit-quality graphs, the report type's pages, settings and
// summary block, and the interactive editor's graphs.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Formatter.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/dft/DFTReportType.h"
#include "reports/dft/DFTValues.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ImportedPoreData.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"

using reportprint::ApplyGrids;
using reportprint::Formatted;
using reportprint::LinkAfter;
using reportprint::UnitText;

namespace {

// Tables and graphs share these side edges, so items placed below each other line up. The usable
// width is 775 - 75 = 700, which is also the column width of the one-column summary table.
constexpr std::int32_t kLeft = 75;
constexpr std::int32_t kRight = 775;
constexpr std::int32_t kGraphBottom = 650;
// Bottom edge of a graph that follows another item, 20 less than that of a graph with nothing
// before it.
constexpr std::int32_t kGraphBottomAfter = 630;
constexpr std::int32_t kLinkBelow = 6;

enum : UINT {
    IDS_MODEL_LINE = 9344,
    IDS_MODEL_KIND_LINE = 9348,
    IDS_NAME_LINE = 9345,
    IDS_SMOOTHING_LINE = 9346,
    IDS_FIT_LINE = 9347,
    IDS_SECOND_MODEL = 9353,
    IDS_SECOND_SAMPLE = 9354,
    IDS_ISOTHERM_TITLE = 9360,
    IDS_STD_DEV = 9404,
    IDS_GRAPH_TITLE = 9410,
    IDS_KIND_PORE = 9411,
    IDS_KIND_ENERGY = 9412,
    IDS_WIDTH_AXIS = 9413,
    IDS_ENERGY_AXIS = 9414,
    IDS_TOTAL_AREA = 9421,
    IDS_AREA_FORMAT = 9434,
    IDS_VOLUME_FORMAT = 9435,
    IDS_ADSORPTION = 6706,
    IDS_COMPLETE = 6073,
};

// The formatter for quantities per unit of pore width. It is static because FillDistributionCurve
// hands its address to each value it converts, and one instance keeps a single display unit for
// all of them.
TFormatter<double>& InverseLengthFormatter()
{
    static TFormatter<double> s_formatter(0.0, 1e300, 0.0, SNumberFormat(10, 5, SNumberFormat::FIXED),
                                          SNumberFormat(10, 5, SNumberFormat::FIXED),
                                          CUnitList(SmallLength_Inv_T::Instance()));
    return s_formatter;
}

// The column's values, emptied first.
void FillColumns(CRSGraphCurveData& curve, const std::vector<double>& x, const std::vector<double>& y)
{
    // Both columns are emptied before the test for a missing one, so a curve with only one column
    // does not keep old values.
    CDataSetColumn* pX = curve.GetXDataSet();
    CDataSetColumn* pY = curve.GetYDataSet();
    if (pX != nullptr)
        pX->Clear();
    if (pY != nullptr)
        pY->Clear();
    if (pX == nullptr || pY == nullptr)
        return;
    // Stops at the shorter vector to keep the columns paired: 5 x values and 3 y values give 3
    // points. Two empty vectors simply leave the curve empty, which callers use to blank it.
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        pX->AppendDouble(x[i]);
        pY->AppendDouble(y[i]);
    }
}

// Formats a stored value as V shows it in an edit field and trims the padding, so that the text
// can be set into a sentence. Where a unit is wanted the caller adds it, as StdDevText does.
template <class V>
CStr EditText(double value)
{
    CStr text;
    V(value).FormatForEdit(text);
    text.Trim();
    return text;
}

CStr StdDevText(const CDFTResult& result)
{
    return Formatted(IDS_STD_DEV, EditText<DVolumeAdsErr>(result.GetFitStdDev()), UnitText<DVolumeAdsErr>());
}

} // namespace

// The type is named only when it adds something to the kind. After trimming, a blank type or one
// that equals the kind in all but case gives the short line, so a kind "Slit" with a type " slit "
// prints the word once.
CStr DFTModelLine(const CDFTModelID& model)
{
    const CStr kind = model.GetKindText();
    CStr type = model.GetTypeText();
    type.Trim();
    if (type.IsEmpty() || type.CompareNoCase(kind) == 0)
        return Formatted(IDS_MODEL_KIND_LINE, kind);
    return Formatted(IDS_MODEL_LINE, kind, type);
}

namespace {

// The model block of both tables; the standard deviation row last unless
// the isotherm table puts it in a table of its own.
CReportDataItemBase* AddModelBlock(const CDFTResult& result, CReportTypeData& page, CReportModel& model,
                                   CReportDataItemBase* pAfter, bool bStdDevOwnTable)
{
    // The rows have no prompt, only a value: the first cell is the empty string and the text comes
    // ready made from the string table.
    CReportParamTable block(&page, pAfter, CStr(), kLeft, kRight, model);
    block.SetNarrowLayout();
    block.SetCenterValues();
    const CStr empty;
    block.AddRow(empty, DFTModelLine(result.m_model));
    block.AddRow(empty, Formatted(IDS_NAME_LINE, result.m_model.GetName()));
    if (result.HasSecondIsotherm()) {
        block.AddRow(empty, CStr::Concat(CStr(IDS_SECOND_SAMPLE), result.m_strSecondSample));
        block.AddRow(empty, CStr::Concat(CStr(IDS_SECOND_MODEL), result.m_secondModel.GetName()));
    }
    block.AddRow(empty, Formatted(IDS_SMOOTHING_LINE, result.GetValueText()));
    if (!bStdDevOwnTable) {
        block.AddRow(empty, StdDevText(result));
        return &block.GetTableData();
    }
    // The second table is linked after the first, and its data is what the caller gets back, since
    // the next item on the page has to follow the last one added.
    CReportParamTable second(&page, &block.GetTableData(), CStr(), kLeft, kRight, model);
    second.SetNarrowLayout();
    second.SetCenterValues();
    second.AddRow(empty, StdDevText(result));
    return &second.GetTableData();
}

// Adds the heading and then sets up the column's numbers. The cell is added before the column's
// information is asked for, and a column without such information just keeps its default format.
void SetColumn(CReportColumnTable& table, int nColumn, const CStr& heading, const SNumberFormat& format)
{
    table.AddCell(nColumn, heading);
    if (STableColumnInfo* pInfo = table.GetColumnInfo(nColumn)) {
        pInfo->SetJustifyRight();
        pInfo->SetNumberFormat(format);
    }
}

// Takes the number format from the value type's own formatter, so a column shows its figures in
// the format set for that quantity.
template <class V>
SNumberFormat FormatOf()
{
    return V::Formatter().GetRawDisplayFormat();
}

// Converts a stored value to the unit in which V is displayed. Curves and table columns hold
// converted numbers, so anything compared with them, such as an axis range, must be converted too.
template <class V>
double Shown(double value)
{
    return V(value).GetDisplayValue();
}

// Kind 1 is the surface energy, whose caption is a fixed string; the caption of a pore width
// carries the current unit and has to be formatted on each use.
CStr WidthAxisCaption(WORD nKind)
{
    return nKind == 1 ? CStr(IDS_ENERGY_AXIS) : Formatted(IDS_WIDTH_AXIS, UnitText<DPoreWidth>());
}

// Applies the user's choice for one axis. Fixed limits are converted to display values because the
// curve columns hold display values; stored limits would be off by the unit factor whenever
// another unit is selected.
void ApplyAxisOptions(CRSGraphAxisData& axis, const CGraphAxisOptions& options)
{
    if (options.IsAutomatic()) {
        axis.SetAutoScale(true, true);
        return;
    }
    axis.SetAutoScale(false, false);
    axis.SetRange(options.GetMinimum().GetDisplayValue(), options.GetMaximum().GetDisplayValue());
}

// The axis's scale option is off for a logarithmic axis and on for a linear one. Going through
// this function lets callers state the scale they want and not the flag behind it.
void SetLogarithmic(CRSGraphAxisData& axis, bool bLog)
{
    if (bLog)
        axis.DisableScaleOption();
    else
        axis.EnableScaleOption();
}

// Adds an empty graph to the page and links it below the item before it, if there is one. Axes,
// titles and curves are left to the caller.
CReportGraphData& NewGraph(CReportTypeData& page, CReportDataItemBase* pAfter)
{
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{kLeft, 0, kRight, pAfter != nullptr ? kGraphBottomAfter : kGraphBottom}, true);
    LinkAfter(graph, pAfter, kLinkBelow);
    return graph;
}

// Creates a visible curve on two new, still empty columns of the model. The curve refers to these
// columns, and the Fill functions later write the points into them, so a curve can be built once
// and filled again and again.
CRSGraphCurveData& NewCurve(CReportModel& model, CReportGraphData& graph, const CStr& caption, const CStr& xCaption,
                            const CStr& yCaption, std::int32_t nYAxis)
{
    CDataSetColumn& cx = model.NewColumn();
    CDataSetColumn& cy = model.NewColumn();
    cx.SetCaption(xCaption);
    cy.SetCaption(yCaption);
    CRSGraphCurveData& curve = graph.AddCurve(caption, &cx, CReportGraphData::kXAxis, &cy, nYAxis);
    curve.SetLineStyle(0);
    curve.Show();
    return curve;
}

// Tolerates a missing data set and a data set without a sample; both give an empty prompt.
CStr PromptOf(const GAD* pSet)
{
    const IReportSample* pSample = pSet != nullptr ? pSet->GetSample() : nullptr;
    return pSample != nullptr ? pSample->GetPromptValue(1) : CStr();
}

// Finds the imported distributions in the report options of the data set's sample. A missing set,
// a missing sample and options of another class all end as null, because dynamic_cast passes a
// null pointer through. The result points into the options, so it must not be kept longer than
// they live.
const CImportedPoreDataSetList* ImportedOf(const GAD* pSet)
{
    IReportSample* pSample = pSet != nullptr ? pSet->GetSample() : nullptr;
    auto* pOptions = dynamic_cast<CReportOptionsSubset*>(pSample != nullptr ? pSample->GetReportOptions() : nullptr);
    return pOptions != nullptr ? &pOptions->GetImportedPoreData() : nullptr;
}

} // namespace

// ---- curves of a result -----------------------------------------------------------------

void CDFTResult::FillDistributionCurve(CRSGraphCurveData& curve, int type) const
{
    // The vectors stay empty for a quantity that is not handled below, and FillColumns then clears
    // the curve instead of leaving the previous distribution in it.
    std::vector<double> x;
    std::vector<double> y;
    const bool energy = m_model.GetKind() == 1;
    // The quantity numbers fall into groups: 2 to 4 are areas, 5 to 7 are volumes, and 9 and 10
    // are values per unit of the x axis. The number 8 has no curve.
    if (type >= 2 && type <= 10 && type != 8) {
        for (std::size_t i = 0; i < m_width.size(); ++i) {
            // The same array holds energies or pore widths, depending on the model's kind, and
            // each needs its own unit conversion.
            x.push_back(energy ? Shown<DSurfaceEnergy>(m_width[i]) : Shown<DPoreWidth>(m_width[i]));
            const double value = GetQuantity(type, i);
            // Picks the conversion by group. Quantity 3 goes through the area unit and 6 through
            // the volume unit; 10 uses the inverse length. Quantity 9 uses the inverse length for
            // pore widths only, and for an energy model it stays as computed, since its x axis is
            // not a length.
            double shown = value;
            if (type <= 4)
                shown = Shown<DDFTSurfaceArea>(value);
            else if (type <= 7)
                shown = Shown<DDFTPoreVolume>(value);
            else if (type == 10 || !energy)
                shown = TFormattedNumeric<double>(&InverseLengthFormatter(), value).GetDisplayValue();
            y.push_back(shown);
        }
    }
    FillColumns(curve, x, y);
}

// Writes the measured points from first up to but not including end. The end may lie beyond the
// arrays, as the loop also stops at the shorter of them, and a first at or after end empties the
// curve.
void CDFTResult::FillIsothermCurve(CRSGraphCurveData& curve, std::size_t first, std::size_t end) const
{
    std::vector<double> x;
    std::vector<double> y;
    for (std::size_t i = first; i < end && i < m_isoPressure.size() && i < m_isoQuantity.size(); ++i) {
        x.push_back(Shown<DPressureRel>(m_isoPressure[i]));
        y.push_back(Shown<DVolumeAds>(m_isoQuantity[i]));
    }
    FillColumns(curve, x, y);
}

// Works like FillIsothermCurve, but on the points of the fit with the quantities the model gives.
// The fit has its own pressures, so its indexes and its split differ from those of the measured
// isotherm.
void CDFTResult::FillFitCurve(CRSGraphCurveData& curve, std::size_t first, std::size_t end) const
{
    std::vector<double> x;
    std::vector<double> y;
    for (std::size_t i = first; i < end && i < m_fitPressure.size() && i < m_fitModel.size(); ++i) {
        x.push_back(Shown<DPressureRel>(m_fitPressure[i]));
        y.push_back(Shown<DVolumeAds>(m_fitModel[i]));
    }
    FillColumns(curve, x, y);
}

// ---- tables ---------------------------------------------------------------------------------

CReportDataItemBase* CDFTIsothermTable::DoReport(int /*nSets*/, GAD* const* /*ppSets*/, CReportTypeData* pPage,
                                                 void* pContext, CReportDataItemBase* pAfter)
{
    // The context arrives untyped and is cast without a check, so every caller must pass the
    // SDFTPrintContext that PrintReport builds, or null.
    const auto* pPrint = static_cast<const SDFTPrintContext*>(pContext);
    const CDFTResult* pResult = pPrint != nullptr ? pPrint->Result(0) : nullptr;
    // Returning the item that was passed in keeps the page's chain whole: whatever is printed next
    // is linked where this table would have been.
    if (pPage == nullptr || pPrint == nullptr || pPrint->pModel == nullptr || pResult == nullptr)
        return pAfter;
    CReportModel& model = *pPrint->pModel;
    // The standard deviation gets a table of its own here, directly above the isotherm table.
    CReportDataItemBase* pBlock = AddModelBlock(*pResult, *pPage, model, pAfter, true);
    CReportColumnTable table(pPage, pBlock, CStr(IDS_ISOTHERM_TITLE), 5, kLeft, kRight, model);
    const CStr units = UnitText<DVolumeAds>();
    SetColumn(table, 0, Formatted(9361, UnitText<DPressureRel>()), FormatOf<DPressureRel>());
    SetColumn(table, 1, Formatted(9362, units), FormatOf<DVolumeAds>());
    SetColumn(table, 2, Formatted(9363, units), FormatOf<DVolumeAds>());
    SetColumn(table, 3, Formatted(9364, units), FormatOf<DVolumeAds>());
    SetColumn(table, 4, CStr(9365), FormatOf<DDFTVolRelError>());
    const CDFTResult& r = *pResult;
    // Ends at the shortest of the three counts, so a result with incomplete arrays prints fewer
    // rows and reads nothing past their ends.
    for (std::size_t k = 0; k < r.GetFitCount() && k < r.m_fitMeasured.size() && k < r.m_fitModel.size(); ++k) {
        table.AppendDouble(0, Shown<DPressureRel>(r.m_fitPressure[k]));
        table.AppendDouble(1, Shown<DVolumeAds>(r.m_fitMeasured[k]));
        table.AppendDouble(2, Shown<DVolumeAds>(r.m_fitModel[k]));
        table.AppendDouble(3, Shown<DVolumeAds>(r.GetResidual(k)));
        // The relative error goes in as computed, without the unit conversion that the other four
        // columns need.
        table.AppendDouble(4, r.GetRelativeError(k));
    }
    return &table.GetTableData();
}

// Gives the summary as rows of text, which the result table and the report type's summary block
// both print. An energy result has one row with a single cell; a pore size result has two to four
// rows of five cells: label, relation, width, colon and value.
std::vector<std::vector<CStr>> DFTSummaryRows(const CDFTResult& r, bool bPoreSize)
{
    std::vector<std::vector<CStr>> rows;
    // The code below takes the first or last element of these three arrays, which is undefined on
    // an empty vector, so an incomplete result has no summary at all.
    if (r.m_width.empty() || r.m_cumArea.empty() || r.m_cumVolume.empty())
        return rows;
    const double lastArea = r.m_cumArea.back();
    if (!bPoreSize) {
        rows.push_back({Formatted(IDS_TOTAL_AREA, EditText<DDFTSurfaceArea>(lastArea))});
        return rows;
    }
    CStr wmin;
    CStr wmax;
    // The first and last widths serve as the smallest and the largest, which relies on the widths
    // being in ascending order.
    DPoreWidth(r.m_width.front()).FormatWithUnits(wmin, 0);
    DPoreWidth(r.m_width.back()).FormatWithUnits(wmax, 0);
    wmin.Trim();
    wmax.Trim();
    // An area above the largest width that is not known counts as 0, so the total in the last row
    // can still be formed.
    const double areaAbove = r.m_bAreaAbove ? r.m_dAreaAbove : 0.0;
    const auto volume = [](double v) { return Formatted(IDS_VOLUME_FORMAT, EditText<DDFTPoreVolume>(v)); };
    const auto area = [](double a) { return Formatted(IDS_AREA_FORMAT, EditText<DDFTSurfaceArea>(a)); };
    // The rows for what lies outside the model's range of widths appear only when the result holds
    // such a value.
    if (r.m_bVolumeBelow)
        rows.push_back({CStr(9430), CStr(u"<"), wmin, CStr(u":"), volume(r.m_dVolumeBelow)});
    rows.push_back({CStr(9431), CStr(u"<="), wmax, CStr(u":"), volume(r.m_cumVolume.back())});
    if (r.m_bAreaAbove)
        rows.push_back({CStr(9432), CStr(u">"), wmax, CStr(u":"), area(r.m_dAreaAbove)});
    // The total area is the last cumulative area plus the area above the range. With 120 up to the
    // largest width and 15 above it, this row shows 135.
    rows.push_back({CStr(9433), CStr(u">="), wmin, CStr(u":"), area(lastArea + areaAbove)});
    return rows;
}

namespace {

CReportDataItemBase* AddSummaryTable(const std::vector<std::vector<CStr>>& rows, CReportTypeData& page,
                                     CReportModel& model, CReportDataItemBase* pAfter, const CStr& title)
{
    // The widths add up to 550 of the 700 available. There must be one for each of the five
    // columns, as the loop below indexes the array by column.
    static constexpr std::int32_t kWidths[] = {225, 50, 100, 50, 125};
    CReportColumnTable table(&page, pAfter, title, 5, kLeft, kRight, model);
    table.SetItemBit3(false);
    for (int c = 0; c < 5; ++c) {
        // The headings are empty, but each cell is still added before its column's information is
        // used.
        table.AddCell(c, CStr());
        if (STableColumnInfo* pInfo = table.GetColumnInfo(c)) {
            pInfo->SetJustifyCenter();
            pInfo->m_nColumnWidth = kWidths[c];
        }
    }
    // A row with fewer than five cells fills only the first columns, and cells beyond the fifth
    // are dropped.
    for (const std::vector<CStr>& row : rows)
        for (int c = 0; c < 5 && c < static_cast<int>(row.size()); ++c)
            table.AppendValue(c, row[static_cast<std::size_t>(c)]);
    return &table.GetTableData();
}

} // namespace

CReportDataItemBase* CDFTResultTable::DoReport(int /*nSets*/, GAD* const* /*ppSets*/, CReportTypeData* pPage,
                                               void* pContext, CReportDataItemBase* pAfter)
{
    const auto* pPrint = static_cast<const SDFTPrintContext*>(pContext);
    const CDFTResult* pResult = pPrint != nullptr ? pPrint->Result(0) : nullptr;
    if (pPage == nullptr || pPrint == nullptr || pPrint->pModel == nullptr || pResult == nullptr)
        return pAfter;
    CReportModel& model = *pPrint->pModel;
    const CDFTResult& r = *pResult;
    // Here the standard deviation is the last row of the model block, so no separate table is
    // made.
    CReportDataItemBase* pLast = AddModelBlock(r, *pPage, model, pAfter, false);
    // The smallest of the five sizes is the number of rows, so each index below n is valid in all
    // of the arrays.
    const std::size_t n = std::min({r.m_width.size(), r.m_cumArea.size(), r.m_incArea.size(),
                                    r.m_cumVolume.size(), r.m_incVolume.size()});
    // Only the model block is printed for a result without a distribution. Leaving here also keeps
    // the index n - 1 below from wrapping round.
    if (n == 0)
        return pLast;
    if (m_nKind == 1) {
        CReportParamTable total(pPage, pLast, CStr(), kLeft, kRight, model);
        total.SetNarrowLayout();
        total.SetCenterValues();
        // The total is taken from the last row that is printed, so it agrees with the end of the
        // table below it.
        total.AddRow(CStr(), Formatted(IDS_TOTAL_AREA, EditText<DDFTSurfaceArea>(r.m_cumArea[n - 1])));
        CReportColumnTable table(pPage, &total.GetTableData(), CStr(9370), 3, kLeft, kRight, model);
        SetColumn(table, 0, CStr(9372), FormatOf<DSurfaceEnergy>());
        SetColumn(table, 1, CStr(9374), FormatOf<DDFTSurfaceArea>());
        SetColumn(table, 2, CStr(9375), FormatOf<DDFTSurfaceArea>());
        for (std::size_t i = 0; i < n; ++i) {
            table.AppendDouble(0, Shown<DSurfaceEnergy>(r.m_width[i]));
            table.AppendDouble(1, Shown<DDFTSurfaceArea>(r.m_cumArea[i]));
            table.AppendDouble(2, Shown<DDFTSurfaceArea>(r.m_incArea[i]));
        }
        return &table.GetTableData();
    }
    // The summary cannot be empty here, because n above 0 means that the widths and both
    // cumulative arrays have values.
    pLast = AddSummaryTable(DFTSummaryRows(r, true), *pPage, model, pLast, CStr());
    CReportColumnTable table(pPage, pLast, CStr(9371), 5, kLeft, kRight, model);
    // Only the width heading is formatted with its unit here; the other headings are taken as they
    // stand in the string table.
    SetColumn(table, 0, Formatted(9373, UnitText<DPoreWidth>()), FormatOf<DPoreWidth>());
    SetColumn(table, 1, CStr(9376), FormatOf<DDFTPoreVolume>());
    SetColumn(table, 2, CStr(9377), FormatOf<DDFTPoreVolume>());
    SetColumn(table, 3, CStr(9374), FormatOf<DDFTSurfaceArea>());
    SetColumn(table, 4, CStr(9375), FormatOf<DDFTSurfaceArea>());
    for (std::size_t i = 0; i < n; ++i) {
        table.AppendDouble(0, Shown<DPoreWidth>(r.m_width[i]));
        table.AppendDouble(1, Shown<DDFTPoreVolume>(r.m_cumVolume[i]));
        table.AppendDouble(2, Shown<DDFTPoreVolume>(r.m_incVolume[i]));
        table.AppendDouble(3, Shown<DDFTSurfaceArea>(r.m_cumArea[i]));
        table.AppendDouble(4, Shown<DDFTSurfaceArea>(r.m_incArea[i]));
    }
    return &table.GetTableData();
}

// ---- distribution graphs -------------------------------------------------------------------

CRSGraphCurveData& CDFTResultGraph::MakeCurve(CReportModel& model, CReportGraphData& graph, const CDFTResult* pResult,
                                              int nIndex, WORD eQuantity, int nYAxis) const
{
    // In an overlay, the curves after the first show the same quantity for other data sets, so the
    // file name tells them apart. Otherwise the curves differ by quantity and are named after it.
    const CStr caption = nIndex != 0 && m_nSecond == Overlay && pResult != nullptr ? pResult->m_strFile
                                                                                      : GetQuantityName(eQuantity);
    CRSGraphCurveData& curve =
        NewCurve(model, graph, caption, WidthAxisCaption(m_nKind), GetAxisCaption(eQuantity), nYAxis);
    // Bars are used for the first curve only. Any other curve is a line with markers, so it does
    // not cover the first one with bars of its own.
    curve.SetDrawMode(nIndex == 0 && m_nPlotType == Bars ? CRSGraphCurveData::kBars
                                                          : CRSGraphCurveData::kLineAndMarkers);
    // The index selects both colour and marker, so curves with different indexes follow the
    // report's usual overlay sequence.
    const auto index = static_cast<WORD>(nIndex);
    curve.SetColor(static_cast<std::int32_t>(GetOverlayColor(index)));
    curve.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(index)));
    return curve;
}

CReportDataItemBase* CDFTResultGraph::DoReport(int nSets, GAD* const* ppSets, CReportTypeData* pPage,
                                               void* pContext, CReportDataItemBase* pAfter)
{
    const auto* pPrint = static_cast<const SDFTPrintContext*>(pContext);
    // Nothing is drawn for a first data set without result.
    if (pPage == nullptr || pPrint == nullptr || pPrint->pModel == nullptr || pPrint->Result(0) == nullptr)
        return pAfter;
    CReportModel& model = *pPrint->pModel;
    CReportGraphData& graph = NewGraph(*pPage, pAfter);
    graph.SetTitle(Formatted(IDS_GRAPH_TITLE, GetQuantityName(m_eQuantity),
                             CStr(IsSurfaceEnergy() ? IDS_KIND_ENERGY : IDS_KIND_PORE)));
    CRSGraphAxisData& xAxis =
        graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, WidthAxisCaption(m_nKind));
    // Pore widths are drawn on a logarithmic axis and energies on a linear one.
    SetLogarithmic(xAxis, !IsSurfaceEnergy());
    ApplyAxisOptions(xAxis, m_xAxis);
    CRSGraphAxisData& yAxis =
        graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, GetAxisCaption(m_eQuantity));
    SetLogarithmic(yAxis, false);
    ApplyAxisOptions(yAxis, m_yAxis);
    ApplyGrids(xAxis, yAxis);
    graph.SetItemPlacement(2);

    const CDFTResult* pFirst = pPrint->Result(0);
    // MakeCurve adds the curve with empty columns and returns it, and the result then fills it in
    // the same statement.
    pFirst->FillDistributionCurve(MakeCurve(model, graph, pFirst, 0, m_eQuantity, CReportGraphData::kLeftAxis),
                                  m_eQuantity);
    if (m_nSecond == Overlay) {
        // Data set 0 is already drawn. A set without a result is skipped but keeps its number, so
        // with results for sets 0 and 2 the second curve still has the colour and marker of index
        // 2.
        for (int i = 1; i < nSets; ++i)
            if (const CDFTResult* p = pPrint->Result(static_cast<std::size_t>(i)))
                p->FillDistributionCurve(MakeCurve(model, graph, p, i, m_eQuantity, CReportGraphData::kLeftAxis),
                                         m_eQuantity);
    } else if (m_nSecond == Imported) {
        // A copy without its report type draws no imported distributions.
        const CImportedPoreDataSetList* pList =
            m_pType != nullptr && IsVolumeQuantity(m_eQuantity) && nSets > 0 && ppSets != nullptr
                ? ImportedOf(ppSets[0])
                : nullptr;
        // The list is null when the quantity is not a volume or the first data set has no imported
        // data, and the loop then does nothing. Overlay numbers start at 1 because 0 belongs to
        // the calculated curve.
        for (std::size_t j = 0; pList != nullptr && j < pList->GetCount(); ++j) {
            const CImportedPoreDataSet& set = pList->GetAt(j);
            CRSGraphCurveData& curve =
                m_pType->AddOverlayCurve(graph, model, set.GetName(), CReportGraphData::kXAxis,
                                         CReportGraphData::kLeftAxis, static_cast<WORD>(j + 1), 0, 0, 0);
            // The DFT quantity is translated to the matching kind of imported distribution, so
            // both curves on the axis show the same thing.
            set.FillCurve(curve, CDistributionKind::FromDFT(m_eQuantity), false, false);
        }
    } else if (m_nSecond != None && m_nSecond <= VolumePerWidth) {
        // The overlay and imported choices were dealt with above, so the value left is itself a
        // quantity number. That quantity comes from the same first result and gets an axis on the
        // right.
        CRSGraphAxisData& second =
            graph.AddAxis(CRSGraphAxisData::kRight, CReportGraphData::kRightAxis, GetAxisCaption(m_nSecond));
        SetLogarithmic(second, false);
        // The stored axis options cover the x axis and the left axis only, so this one always
        // scales itself.
        second.SetAutoScale(true, true);
        ApplyGrids(xAxis, second);
        pFirst->FillDistributionCurve(MakeCurve(model, graph, pFirst, 1, m_nSecond, CReportGraphData::kRightAxis),
                                      m_nSecond);
    }
    return &graph;
}

void CDFTResultGraph::BuildInteractiveGraph(CReportGraphData& graph, CReportModel& model, CDFTReportType& type,
                                            int nDataSets) const
{
    // The interactive graph ignores the quantity chosen for the printed graph. It shows the
    // cumulative quantity on the left and the quantity per unit of width on the right.
    // FillInteractiveGraph must choose the same pair.
    const WORD left = IsSurfaceEnergy() ? CumulativeArea : CumulativeVolume;
    const WORD right = IsSurfaceEnergy() ? AreaPerWidth : VolumePerWidth;
    graph.SetTitle(Formatted(IDS_GRAPH_TITLE, GetQuantityName(left),
                             CStr(IsSurfaceEnergy() ? IDS_KIND_ENERGY : IDS_KIND_PORE)));
    CRSGraphAxisData& xAxis =
        graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, WidthAxisCaption(m_nKind));
    SetLogarithmic(xAxis, !IsSurfaceEnergy());
    xAxis.SetAutoScale(true, true);
    CRSGraphAxisData& yLeft = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, GetAxisCaption(left));
    CRSGraphAxisData& yRight =
        graph.AddAxis(CRSGraphAxisData::kRight, CReportGraphData::kRightAxis, GetAxisCaption(right));
    // Both y axes are linear, scale themselves and share the grid settings of the x axis.
    for (CRSGraphAxisData* pAxis : {&yLeft, &yRight}) {
        SetLogarithmic(*pAxis, false);
        pAxis->SetAutoScale(true, true);
        ApplyGrids(xAxis, *pAxis);
    }
    yLeft.SetAxisColor(GetOverlayColor(0));
    yLeft.SetCaptionColor(GetOverlayColor(0));
    yRight.SetAxisColor(GetOverlayColor(1));
    yRight.SetCaptionColor(GetOverlayColor(1));
    // Each data set gets two curves, first the left one and then the right one, so set i owns
    // curves 2i and 2i + 1. FillInteractiveGraph finds the curves by this order alone. They are
    // created without points here.
    for (int i = 0; i < nDataSets; ++i) {
        // The prompt is read from the data sets that the report type remembers, so
        // SetupInteractiveGraph has to store them before it calls this function.
        const CStr prefix = CStr::Concat(type.GetDataSetPrompt(i), CStr(u" : "));
        type.AddOverlayCurve(graph, model, CStr::Concat(prefix, CStr(9508)), CReportGraphData::kXAxis,
                             CReportGraphData::kLeftAxis, static_cast<WORD>(i), 0, 0, 0);
        type.AddOverlayCurve(graph, model, CStr::Concat(prefix, CStr(9517)), CReportGraphData::kXAxis,
                             CReportGraphData::kRightAxis, static_cast<WORD>(i), 0, 0, 0);
    }
}

void CDFTResultGraph::FillInteractiveGraph(CReportGraphData& graph, const std::vector<const CDFTResult*>* pResults,
                                           int nSelected, int nFirstExtra, int nCount) const
{
    if (pResults == nullptr)
        return;
    // The same pair of quantities as in BuildInteractiveGraph, in the same order.
    const WORD left = IsSurfaceEnergy() ? CumulativeArea : CumulativeVolume;
    const WORD right = IsSurfaceEnergy() ? AreaPerWidth : VolumePerWidth;
    // An index outside the results gives null, which the code below treats like a slot that has
    // not been calculated.
    const auto result = [pResults](int i) -> const CDFTResult* {
        return i >= 0 && static_cast<std::size_t>(i) < pResults->size() ? (*pResults)[static_cast<std::size_t>(i)]
                                                                        : nullptr;
    };
    // A slot without a result shows no curve, never an earlier one.
    const auto fill = [&graph, left, right](std::size_t m, const CDFTResult* p) {
        // Slot m covers curves 2m and 2m + 1; slot 3, for example, fills curves 6 and 7. A curve
        // that the graph does not have is passed over.
        for (std::size_t k = 0; k < 2; ++k)
            if (CRSGraphCurveData* pCurve = graph.GetCurve(2 * m + k)) {
                if (p != nullptr)
                    p->FillDistributionCurve(*pCurve, k == 0 ? left : right);
                else
                    FillColumns(*pCurve, {}, {});
            }
    };
    // The first data set has one result for each smoothing value, and its slot shows the selected
    // one.
    fill(0, result(nSelected));
    std::size_t m = 1;
    // The results from nFirstExtra on belong to the further data sets. The first of them goes to
    // slot 1 and the next to slot 2, whatever number nFirstExtra itself has.
    for (int i = nFirstExtra; i < nCount; ++i, ++m)
        fill(m, result(i));
}

// ---- fit-quality graphs -----------------------------------------------------------------------

CReportDataItemBase* CDFTGoodnessOfFitGraph::DoReport(int /*nSets*/, GAD* const* /*ppSets*/, CReportTypeData* pPage,
                                                      void* pContext, CReportDataItemBase* pAfter)
{
    const auto* pPrint = static_cast<const SDFTPrintContext*>(pContext);
    const CDFTResult* pResult = pPrint != nullptr ? pPrint->Result(0) : nullptr;
    if (pPage == nullptr || pPrint == nullptr || pPrint->pModel == nullptr || pResult == nullptr)
        return pAfter;
    CReportModel& model = *pPrint->pModel;
    CReportGraphData& graph = NewGraph(*pPage, pAfter);
    graph.SetTitle(CStr(9400));
    // Gives the standard deviation of the fit with its unit, in the same text as the tables.
    graph.SetSubTitle(StdDevText(*pResult));
    const CStr xCaption = Formatted(9401, reportprint::UnitLabel(GasRelativePressure_T::Instance()));
    const CStr yCaption = Formatted(9403, UnitText<DVolumeAds>());
    CRSGraphAxisData& xAxis = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, xCaption);
    // The x axis follows the graph's own setting here, unlike the distribution graphs, where the
    // kind of model decides.
    SetLogarithmic(xAxis, IsLogarithmic());
    xAxis.SetAutoScale(true, true);
    CRSGraphAxisData& yAxis = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, yCaption);
    SetLogarithmic(yAxis, false);
    yAxis.SetAutoScale(true, true);
    ApplyGrids(xAxis, yAxis);
    graph.SetItemPlacement(0);
    const CDFTResult& r = *pResult;
    // Adds a curve named after its sample and its role and sets its look, but leaves it empty. The
    // reference it returns goes straight to the function that fills in the points.
    const auto add = [&](const CStr& label, UINT nText, std::uint32_t rgb, std::uint8_t mode, std::uint8_t marker)
        -> CRSGraphCurveData& {
        CRSGraphCurveData& curve = NewCurve(model, graph, CStr::Concat(CStr::Concat(label, CStr(u" : ")), CStr(nText)),
                                            xCaption, yCaption, CReportGraphData::kLeftAxis);
        curve.SetColor(static_cast<std::int32_t>(rgb));
        curve.SetDrawMode(mode);
        curve.SetMarker(marker);
        return curve;
    };
    // The colours hold red in the lowest byte and green in the next, so 0x0000FF is red and not
    // blue.
    constexpr std::uint32_t kRed = 0x0000FF;
    constexpr std::uint32_t kGreen = 0x00FF00;
    constexpr std::uint32_t kBlack = 0;
    // When there are two isotherms, their points lie one after the other in the same arrays, and
    // the split is the index where the second begins. With a split of 40 in 65 points, the first
    // has 0 to 39 and the second 40 to 64. Clamping to the array size keeps both ranges valid.
    const std::size_t isoSplit = std::min<std::size_t>(r.m_nIsothermSplit, r.m_isoPressure.size());
    const std::size_t fitSplit = std::min<std::size_t>(r.m_nFitSplit, r.m_fitPressure.size());
    // Measured points are drawn as markers and the fit as a line, so the two can be compared where
    // they lie on each other.
    r.FillIsothermCurve(add(r.m_strSample, IDS_ADSORPTION, kRed, CRSGraphCurveData::kMarkers, 0), 0, isoSplit);
    r.FillFitCurve(add(r.m_strSample, IDS_FIT_LINE, kBlack, CRSGraphCurveData::kLine, 0), 0, fitSplit);
    // The points after the split are drawn only when the result has a second isotherm. Its
    // measured points differ from the first in colour and marker, while both fits are black.
    if (r.HasSecondIsotherm()) {
        r.FillIsothermCurve(add(r.m_strSecondSample, IDS_ADSORPTION, kGreen, CRSGraphCurveData::kMarkers, 1), isoSplit,
                            r.m_isoPressure.size());
        r.FillFitCurve(add(r.m_strSecondSample, IDS_FIT_LINE, kBlack, CRSGraphCurveData::kLine, 1), fitSplit,
                       r.m_fitPressure.size());
    }
    return &graph;
}

void CDFTGoodnessVsSmoothing::BuildGraph(CReportGraphData& graph, CReportModel& model) const
{
    graph.SetTitle(CStr(IDS_TITLE));
    CRSGraphAxisData& xAxis = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, CStr(9381));
    SetLogarithmic(xAxis, true);
    xAxis.SetAutoScale(false, false);
    // The smoothing axis is fixed and spans seven decades, so it does not move while results are
    // still being added.
    xAxis.SetRange(1e-6, 10.0);
    const CStr errorCaption = Formatted(9382, UnitText<DVolumeAds>());
    CRSGraphAxisData& yError = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, errorCaption);
    CRSGraphAxisData& yRough = graph.AddAxis(CRSGraphAxisData::kRight, CReportGraphData::kRightAxis, CStr(9383));
    for (CRSGraphAxisData* pAxis : {&yError, &yRough}) {
        SetLogarithmic(*pAxis, false);
        pAxis->SetAutoScale(true, true);
        ApplyGrids(xAxis, *pAxis);
    }
    yError.SetAxisColor(GetOverlayColor(0));
    yError.SetCaptionColor(GetOverlayColor(0));
    yRough.SetAxisColor(GetOverlayColor(1));
    yRough.SetCaptionColor(GetOverlayColor(1));
    // Adds one curve that uses its y axis caption as its name. The colour number is the one given
    // to that axis above, which ties each curve to its scale.
    const auto add = [&](const CStr& caption, std::int32_t nAxis, WORD nColour) {
        CRSGraphCurveData& curve = NewCurve(model, graph, caption, CStr(9381), caption, nAxis);
        curve.SetDrawMode(CRSGraphCurveData::kLineAndMarkers);
        curve.SetColor(static_cast<std::int32_t>(GetOverlayColor(nColour)));
        curve.SetMarker(1);
    };
    // The order matters: FillGraph takes curve 0 as the error and curve 1 as the quantity on the
    // right axis.
    add(errorCaption, CReportGraphData::kLeftAxis, 0);
    add(CStr(9383), CReportGraphData::kRightAxis, 1);
}

void CDFTGoodnessVsSmoothing::FillGraph(CReportGraphData& graph, const std::vector<const CDFTResult*>* pResults) const
{
    // The subtitle stays empty until the first smoothing value has a result, and setting it also
    // clears the count of an earlier run.
    CStr subtitle;
    if (pResults != nullptr && !pResults->empty() && (*pResults)[0] != nullptr) {
        // Counts the slots that hold a result, up to the number of smoothing values. With results
        // in 3 slots the text is formatted with 3 and that total.
        int complete = 0;
        for (std::size_t i = 0; i < pResults->size() && i < CDFTRegularization::kValueCount; ++i)
            complete += (*pResults)[i] != nullptr ? 1 : 0;
        subtitle = FormatToStr(MakeFormatFromId(IDS_COMPLETE) % complete % CDFTRegularization::kValueCount);
    }
    graph.SetSubTitle(subtitle);
    // Without a report type a default smoothing setting is used, so the graph can still be filled.
    const CDFTRegularization smoothing =
        m_pType != nullptr ? m_pType->m_regularization : CDFTRegularization();
    for (int which = 0; which < 2; ++which) {
        CRSGraphCurveData* pCurve = graph.GetCurve(static_cast<std::size_t>(which));
        if (pCurve == nullptr)
            continue;
        std::vector<double> x;
        std::vector<double> y;
        // Without results both vectors stay empty, and the curves are cleared below.
        if (pResults != nullptr)
            CurvePoints(smoothing, *pResults, which == 1, x, y);
        // Only the error on the left axis has a unit to convert; the values for the right axis are
        // drawn as CurvePoints gives them.
        if (which == 0)
            for (double& v : y)
                v = Shown<DVolumeAdsErr>(v);
        FillColumns(*pCurve, x, y);
    }
}

// ---- the report type's pages ----------------------------------------------------------------

CReportDataItemBase* CDFTReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                 GADList& dataSets, CReportDataItemBase* pAfter)
{
    // The parameters come first on each page, and everything else is linked after them.
    CReportDataItemBase* pLast = PrintParameters(dataSets, page, pAfter);
    // When there are errors, sub-report 0 is the error page and the enabled reports move up by
    // one, so sub-report 2 then prints enabled report 1.
    if (m_bErrors && nSubReport == 0)
        return DoError(page, model, pLast);
    CBaseReport* pReport = GetEnabledSubReport(nSubReport - (m_bErrors ? 1 : 0));
    // Without a result for the primary data the page holds the parameters only.
    if (pReport == nullptr || !m_bPrimaryOK)
        return pLast;
    std::vector<GAD*> sets;
    for (WORD i = 0; i < dataSets.GetCount(); ++i)
        sets.push_back(dataSets.GetAt(i));
    // The context lives on the stack, so a report may use it during DoReport but must not keep a
    // pointer to it.
    SDFTPrintContext context{&model, this, &m_results};
    // Taking the smaller count makes each index that a report sees valid for both the data sets
    // and the results.
    const int count = static_cast<int>(std::min(sets.size(), m_results.size()));
    return pReport->DoReport(count, sets.data(), &page, &context, pLast);
}

CReportDataItemBase* CDFTReportType::GetSettingsTable(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pAfter)
{
    CReportParamTable table(&page, pAfter, GetTitle(), kLeft, kRight, model);
    // Both rows turn a stored choice into one of two texts: 0 gives the first and any other value
    // the second.
    table.AddResRow(9351, m_model.GetChoice1() == 0 ? 9460 : 9462);
    table.AddResRow(9352, m_model.GetChoice2() == 0 ? 9470 : 9472);
    table.AddTextRow(9350, m_model.GetName());
    // The second sample and its model matter only when two isotherms are fitted together. The
    // sample's path is shortened to fit the row.
    if (IsDualModel()) {
        table.AddTextRow(9354, CFileSpec(m_strSecondSample).GetCompactPath(static_cast<int>(kCompactPathLength)));
        table.AddTextRow(9353, m_secondModel.GetName());
    }
    table.AddTextRow(9349, m_regularization.GetValueText());
    // The options of the sub-reports are linked after this table, and the last item of that chain
    // is returned.
    return m_pReports->AddOptionsTable(true, &page, &table.GetTableData(), model);
}

std::vector<std::vector<CStr>> CDFTReportType::GetSummaryRows() const
{
    // A failed primary calculation is treated like a missing result, so no figures are shown for
    // it.
    const CDFTResult* pResult = m_bPrimaryOK ? GetResult(0) : nullptr;
    if (pResult == nullptr)
        return {};
    return DFTSummaryRows(*pResult, IsPoreSize());
}

CReportDataItemBase* CDFTReportType::AddSummaryBlock(CReportTypeData& page, CReportModel& model,
                                                     CReportDataItemBase* pAfter)
{
    const std::vector<std::vector<CStr>> rows = GetSummaryRows();
    // Nothing is added without rows, so no title is left standing above an empty table.
    if (rows.empty())
        return pAfter;
    if (IsPoreSize())
        return AddSummaryTable(rows, page, model, pAfter, GetTitleTextOfType());
    // An energy result has a single text per row, so one centred column across the full width
    // takes the place of the five-column table.
    CReportColumnTable table(&page, pAfter, GetTitleTextOfType(), 1, kLeft, kRight, model);
    table.AddCell(0, CStr());
    if (STableColumnInfo* pInfo = table.GetColumnInfo(0)) {
        pInfo->SetJustifyCenter();
        pInfo->m_nColumnWidth = 700;
    }
    // Taking the front of a row is valid because each row of an energy summary has exactly one
    // cell.
    for (const std::vector<CStr>& row : rows)
        table.AppendValue(0, row.front());
    return &table.GetTableData();
}

// Depends on the data sets stored by SetupInteractiveGraph. Before that call, or for an index out
// of range, the prompt is empty.
CStr CDFTReportType::GetDataSetPrompt(int i) const
{
    return m_pRunSets != nullptr && i >= 0 && i < m_pRunSets->GetCount()
               ? PromptOf(m_pRunSets->GetAt(static_cast<WORD>(i)))
               : CStr();
}

void CDFTReportType::SetupInteractiveGraph(CReportGraphData& graph, CReportModel& model, GADList& dataSets)
{
    ClearComputedFlags();
    // Only the address is kept, so the list must stay alive for as long as prompts are read or the
    // graph is refreshed. It is set before the graph is built because the curve names use the
    // prompts.
    m_pRunSets = &dataSets;
    // The report at index 2 is expected to be the distribution graph. The cast gives null for any
    // other class, and the graph then stays without axes and curves.
    const auto* pGraph = dynamic_cast<const CDFTResultGraph*>(m_pReports->GetAt(2));
    if (pGraph == nullptr)
        return;
    pGraph->BuildInteractiveGraph(graph, model, *this, dataSets.GetCount());
    if (!IsPoreSize() || !IsInteractive() || GetShowImported() == 0)
        return;
    const CImportedPoreDataSetList* pList = dataSets.GetCount() > 0 ? ImportedOf(dataSets.GetAt(0)) : nullptr;
    // The imported curves continue the numbering after the calculated ones: two data sets make
    // four curves, so the first imported curve gets number 4.
    WORD overlay = static_cast<WORD>(graph.GetCurveCount());
    // Each imported set adds a left and a right curve in the same order as the data sets do. They
    // must be the last curves in the graph, since RefreshInteractiveGraph counts back from the end
    // to find them.
    for (std::size_t j = 0; pList != nullptr && j < pList->GetCount(); ++j) {
        const CStr prefix = CStr::Concat(pList->GetAt(j).GetName(), CStr(u" : "));
        AddOverlayCurve(graph, model, CStr::Concat(prefix, CStr(9508)), CReportGraphData::kXAxis,
                        CReportGraphData::kLeftAxis, overlay++, 0, 0, 0);
        AddOverlayCurve(graph, model, CStr::Concat(prefix, CStr(9517)), CReportGraphData::kXAxis,
                        CReportGraphData::kRightAxis, overlay++, 0, 0, 0);
    }
}

void CDFTReportType::RefreshInteractiveGraph(CReportGraphData& graph)
{
    const auto* pGraph = dynamic_cast<const CDFTResultGraph*>(m_pReports->GetAt(2));
    if (pGraph == nullptr)
        return;
    // Keeps one entry per slot, null where there is no fitted result, because the position in this
    // vector is the slot number.
    std::vector<const CDFTResult*> results;
    for (std::size_t i = 0; i < m_results.size(); ++i)
        results.push_back(GetFittedResult(i));
    // The first kSmoothingSlots results are the smoothing values of the first data set, and the
    // selected one is shown. Later results belong to the other data sets. The maximum keeps the
    // end from lying before the start while fewer results are computed.
    pGraph->FillInteractiveGraph(graph, &results, m_regularization.GetIndex(), kSmoothingSlots,
                                 std::max<int>(kSmoothingSlots, CountComputed()));
    // Imported curves are filled only when the calculation is complete, and only under the
    // conditions for which the setup created them.
    if (IsInteractiveIncomplete() || !IsPoreSize() || !IsInteractive() || GetShowImported() == 0)
        return;
    const CImportedPoreDataSetList* pList =
        m_pRunSets != nullptr && m_pRunSets->GetCount() > 0 ? ImportedOf(m_pRunSets->GetAt(0)) : nullptr;
    // The subtraction below is unsigned and would wrap to a huge index if the graph had fewer
    // curves than the imported sets need.
    if (pList == nullptr || graph.GetCurveCount() < 2 * pList->GetCount())
        return;
    // The imported curves are the last ones. With 8 curves and 2 imported sets they start at 8 - 4
    // = 4.
    std::size_t curve = graph.GetCurveCount() - 2 * pList->GetCount();
    for (std::size_t j = 0; j < pList->GetCount(); ++j) {
        // The index moves on even when a curve is missing, so the following curves still meet
        // their own data. The numbers 5 and 10 follow the numbering in FillDistributionCurve: a
        // volume and a quantity per unit of width.
        if (CRSGraphCurveData* p = graph.GetCurve(curve++))
            pList->GetAt(j).FillCurve(*p, CDistributionKind::FromDFT(5), false, false);
        if (CRSGraphCurveData* p = graph.GetCurve(curve++))
            pList->GetAt(j).FillCurve(*p, CDistributionKind::FromDFT(10), false, false);
    }
}

// Shows the points of the second isotherm and adds a column that flags, for each point, whether it
// takes part in the fit.
void CDFTReportType::FillSecondIsothermCurves(CRSGraphCurveData& curve, CReportModel& model) const
{
    std::vector<double> x;
    std::vector<double> y;
    for (const SDFTPoint& point : m_second.points) {
        x.push_back(Shown<DPressureRel>(point.p));
        y.push_back(Shown<DVolumeAds>(point.q));
    }
    FillColumns(curve, x, y);
    // Without columns or points there is nothing to flag, and no extra column is made.
    if (curve.GetXDataSet() == nullptr || curve.GetXDataSet()->GetCount() == 0)
        return;
    CDataSetColumn* pFlags = curve.GetSlot(CRSGraphCurveData::kWorkSlot).present != 0
                                 ? curve.GetSlot(CRSGraphCurveData::kWorkSlot).pColumn
                                 : nullptr;
    // The flag column is created once and then used again, so repeated calls do not add a new
    // column to the model each time.
    if (pFlags == nullptr) {
        pFlags = &model.NewColumn();
        curve.SetDataSet(CRSGraphCurveData::kWorkSlot, pFlags, CReportGraphData::kXAxis);
    }
    // The old flags must go first, because the column has to hold exactly one flag per point in
    // the order of the points.
    pFlags->Clear();
    // The range is compared in stored relative pressures.
    for (std::size_t i = 0; i < m_second.points.size(); ++i) {
        const double p = m_second.points[i].p;
        // Both limits belong to the range. With 0.01 to 0.3, a point at 0.3 is flagged 1 and one
        // at 0.35 is flagged 0.
        const bool inside = p >= m_secondRange.GetLow() && p <= m_secondRange.GetHigh();
        // A point without an entry in the exclusion list counts as not excluded, so the list may
        // be shorter than the points.
        const bool excluded = i < m_second.excluded.size() && m_second.excluded[i] != 0;
        pFlags->AppendDouble(inside && !excluded ? 1.0 : 0.0);
    }
}

void CDFTReportType::SetupSmoothingGraph(CReportGraphData& graph, CReportModel& model)
{
    // Creates the axes and two empty curves. It has to run before RefreshSmoothingGraph, which
    // only fills curves that exist.
    m_smoothingGraph.BuildGraph(graph, model);
}

void CDFTReportType::RefreshSmoothingGraph(CReportGraphData& graph)
{
    // A slot whose calculation failed has no point and is not counted.
    std::vector<const CDFTResult*> results;
    // Only the smoothing slots of the first data set are passed on. Empty slots stay in the vector
    // as null, so each position still matches its smoothing value.
    for (std::size_t i = 0; i < kSmoothingSlots; ++i)
        results.push_back(GetFittedResult(i));
    m_smoothingGraph.FillGraph(graph, &results);
}
