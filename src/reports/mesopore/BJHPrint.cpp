// The printed BJH and Dollimore-Heal reports: sub-report titles, the
// tabular report, the six plots with their overlays, the checks table and
// the settings listing.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ImportedPoreData.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/mesopore/BJHQuantities.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/mesopore/PorePrintText.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/params/FormulaText.h"

namespace NPorePrint {

// Looks the label up on each call and stores nothing, so a title or heading built from it follows
// the current unit setting. The form number is passed straight to CBaseUnits; the callers below
// use forms 0 and 1.
CStr UnitLabelInForm(CUnitsType type, int nForm)
{
    return CBaseUnits::Instance().GetUnitLabel(CUnitList(type), nForm);
}

double ToDisplay(double v, CUnitsType type) { return CBaseUnits::Instance().ToDisplay(v, CUnitList(type)); }

CStr FormatNumber(const char16_t* pattern, double v) { return FormatToStr(MakeFormat(CStr(pattern)) % v); }

// A data set without a sample gives an empty string, so captions can be built without a null test
// in each caller.
CStr PromptOf(const GAD& dataSet)
{
    const IReportSample* pSample = dataSet.GetSample();
    return pSample != nullptr ? pSample->GetPromptValue(1) : CStr();
}

} // namespace NPorePrint

namespace {

using NPorePrint::kGraphBottom;
using NPorePrint::kGraphBottomAfter;
using NPorePrint::kLeft;
using NPorePrint::kLink;
using NPorePrint::kRight;

constexpr UINT IDS_TITLE_TABULAR = 6622;
constexpr UINT IDS_TITLE_CUM_VOLUME = 6623;
constexpr UINT IDS_TITLE_DV_DD = 6624;
constexpr UINT IDS_TITLE_DV_DLOGD = 6625;
constexpr UINT IDS_TITLE_CUM_AREA = 6626;
constexpr UINT IDS_TITLE_DA_DD = 6627;
constexpr UINT IDS_TITLE_DA_DLOGD = 6630;
constexpr UINT IDS_FROM_LARGEST = 6638;
constexpr UINT IDS_FROM_SMALLEST = 6649;
constexpr UINT IDS_VOLUME_UNIT = 6004;
constexpr UINT IDS_AREA_UNIT = 6005;
constexpr UINT IDS_X_AXIS = 6665;
constexpr UINT IDS_Y_VOLUME = 6666;
constexpr UINT IDS_Y_AREA = 6667;
// 6645, 6647, 6653 and 6655 are used twice: as Y axis captions in BJHYAxisCaption and, by number,
// as the unsmoothed column headings in ColumnTitle. A change to their placeholders must suit both.
constexpr UINT IDS_Y_DV_DD = 6645;
constexpr UINT IDS_Y_DV_DLOGD = 6647;
constexpr UINT IDS_Y_DA_DD = 6653;
constexpr UINT IDS_Y_DA_DLOGD = 6655;
constexpr UINT IDS_PER_A_VOLUME = 4202;
constexpr UINT IDS_PER_NM_VOLUME = 4203;
constexpr UINT IDS_PER_A_AREA = 4204;
constexpr UINT IDS_PER_NM_AREA = 4205;
constexpr UINT IDS_CORRECTION_NONE = 6670;
constexpr UINT IDS_CORRECTION_OFFSET = 6671;
constexpr UINT IDS_CORRECTION_FILM = 6672;
constexpr UINT IDS_OVERLAY_CAPTION = 6062;
constexpr UINT IDS_FAILED_PREFIX = 6611;
constexpr UINT IDS_FEWER_NOTE = 6074;
constexpr UINT IDS_LIMITS = 6634;
constexpr UINT IDS_TO = 6635;
constexpr UINT IDS_FRACTION = 6636;
constexpr UINT IDS_FACTOR = 6637;
constexpr UINT IDS_DENSITY = 6640;
// Base of a consecutive run of strings: PlotKindName adds the plot kind, 0 to 8, so 6450 to 6458
// must stay in the order of the kinds.
constexpr UINT IDS_KIND_NAME_FIRST = 6450;
// Also a base: PrintOptions adds the column kind, so the strings must follow the order of the
// BJHColumnEnum values.
constexpr UINT IDS_COLUMN_NAME = 6560;
// Checks.
constexpr UINT IDS_CHECK_PRESSURE = 10004;
constexpr UINT IDS_CHECK_PRESSURE_FAIL = 9992;
constexpr UINT IDS_CHECK_PRESSURE_NOTE = 9993;
constexpr UINT IDS_CHECK_LIMIT_FAIL = 9994;
constexpr UINT IDS_CHECK_LIMIT_NOTE = 9995;
constexpr UINT IDS_CHECK_CURVE_FAIL = 9996;
constexpr UINT IDS_CHECK_CURVE_NOTE = 9997;
constexpr UINT IDS_CHECK_CLOSURE = 10000;
constexpr UINT IDS_CHECK_CLOSURE_FAIL = 10001;
constexpr UINT IDS_CHECK_CLOSURE_NOTE = 10002;
constexpr UINT IDS_LOWER_LIMIT = 6540;
constexpr UINT IDS_UPPER_LIMIT = 6541;
constexpr UINT IDS_OPT_FRACTION = 6542;
constexpr UINT IDS_CHECK_CURVE = 10003;
constexpr UINT IDS_OPT_SMOOTHED = 6731;
constexpr UINT IDS_OPT_DIRECTION = 6732;
constexpr UINT IDS_OPT_ADSORBATES = 6723;
constexpr UINT IDS_OPT_ADSORBATE = 6724;
constexpr UINT IDS_OPT_FACTOR = 6725;
constexpr UINT IDS_OPT_INTERVAL = 6726;
constexpr UINT IDS_OPT_FIXED = 6727;
constexpr UINT IDS_OPT_CLASSES = 6730;
constexpr UINT IDS_OPT_COLUMNS = 8070;
// Base for the numbered column rows in PrintOptions: the row for column i uses 8071 + i, so one
// string is needed for each column slot.
constexpr UINT IDS_OPT_COLUMN_FIRST = 8071;
constexpr UINT IDS_OPT_OVERLAY = 8035;
constexpr UINT IDS_OPT_OVERLAY_SUFFIX = 5663;
constexpr UINT IDS_BJH_TABULAR = 6400;
constexpr UINT IDS_DH_TABULAR = 9820;
// Indexed by the thickness selector, 0 to 5. Both readers test the selector against 5 and fall
// back to entry 1, so a new equation needs an entry here and a wider test in both places.
constexpr UINT IDS_CURVE_NAMES[] = {6044, 6043, 6050, 6051, 6052, 6053};

using reportprint::ApplyGrids;
using reportprint::Formatted;
using reportprint::LinkAfter;
using NPorePrint::FormatNumber;
using NPorePrint::PromptOf;
using NPorePrint::UnitLabelInForm;

CStr DimLabel(int nForm) { return UnitLabelInForm(BJHPoreDim_T::Instance(), nForm); }

double DisplayDiameter(double d) { return NBJHQuantities::ToDisplayDiameter(d); }

} // namespace

// ---- titles -----------------------------------------------------------------------------------

int CBJHBaseReportType::SubReportId(int nDisplay) const
{
    // With an error page, position 0 belongs to it and the rest move down by one, so the enable
    // flags are searched with the position less one.
    if (m_bErrorPage) {
        if (nDisplay == 0)
            return 7;
        --nDisplay;
    }
    // seen counts enabled entries alone, because the && skips the increment for disabled ones.
    // With entries 0, 2 and 5 enabled, position 1 passes entry 0 with seen at 0, then matches
    // entry 2 with seen at 1 and returns 2.
    int seen = 0;
    for (int i = 0; i < 7; ++i)
        if (m_aEnable[static_cast<std::size_t>(i)] != 0 && seen++ == nDisplay)
            return i;
    return 7;
}

// Turns a sub-report id into the number TitleOfKind switches on. Plots are titled by the quantity
// they show and not by their slot, so two slots set to the same kind share a title. A plot in slot
// 4 with kind 2 gives title kind 1, cumulative volume.
int CBJHBaseReportType::TitleKind(int nId) const
{
    if (nId == 0)
        return 0;
    if (nId >= 1 && nId <= 6) {
        const WORD kind = m_aPlots[static_cast<std::size_t>(nId - 1)].m_nPlotKind;
        return kind >= 2 && kind <= 7 ? kind - 1 : 0;
    }
    return 7;
}

// Zero-based quantity index used by the curve, axis and unit tables. It is one less than the title
// kind: plot kind 5 is type 3 here and title kind 4 in TitleKind. Kinds outside 2 to 7 fall back
// to type 0, which keeps table lookups in range.
int CBJHBaseReportType::PlotType(WORD nKind) { return nKind >= 2 && nKind <= 7 ? nKind - 2 : 0; }

CStr CBJHBaseReportType::TitleOfKind(int nKind) const
{
    const CStr name = GetDisplayName();
    const CStr branch = GetBranchName();
    // Direction goes into the cumulative titles and the diameter unit into the derivative ones, as
    // the third argument of the same three-part format.
    const CStr direction(m_nCumDirection == 1 ? IDS_FROM_SMALLEST : IDS_FROM_LARGEST);
    const CStr unit = DimLabel(1);
    const auto three = [&](UINT nId, const CStr& third) {
        return FormatToStr(MakeFormatFromId(nId) % name % branch % third);
    };
    switch (nKind) {
    case 0:
        // The empty third argument keeps the argument count the same as for the other titles,
        // which share the helper.
        return three(IDS_TITLE_TABULAR, CStr());
    case 1:
        return three(IDS_TITLE_CUM_VOLUME, direction);
    case 2:
        return three(IDS_TITLE_DV_DD, unit);
    case 3:
        return three(IDS_TITLE_DV_DLOGD, unit);
    case 4:
        return three(IDS_TITLE_CUM_AREA, direction);
    case 5:
        return three(IDS_TITLE_DA_DD, unit);
    case 6:
        return three(IDS_TITLE_DA_DLOGD, unit);
    default:
        return FormatToStr(MakeFormat(CStr(u"%s %s Error Report")) % name % branch);
    }
}

CStr CBJHBaseReportType::GetSubReportTitle(int nIndex) const
{
    const int kind = TitleKind(SubReportId(nIndex));
    // Counts the earlier positions with the same title kind, so that repeated plots can be told
    // apart. The first keeps the plain title; if positions 1 and 3 show the same quantity,
    // position 3 finds one earlier match and gets the suffix 2.
    int earlier = 0;
    for (int d = 0; d < nIndex; ++d)
        if (TitleKind(SubReportId(d)) == kind)
            ++earlier;
    const CStr title = TitleOfKind(kind);
    if (earlier == 0)
        return title;
    return FormatToStr(MakeFormat(CStr(u"%s %u")) % title % static_cast<unsigned>(earlier + 1));
}

CStr CBJHBaseReportType::PlotKindName(WORD nKind) const
{
    // Kind 8 is the last one with a string, and it is allowed here although PlotType and TitleKind
    // stop at 7, since the overlay setting is also named through this method.
    if (nKind > 8)
        return CStr(u"Internal Error in GetOverlayName()");
    const UINT id = IDS_KIND_NAME_FIRST + nKind;
    // These four are the derivative kinds, whose strings take the diameter unit label; the others
    // are loaded without arguments.
    if (nKind == 3 || nKind == 4 || nKind == 6 || nKind == 7)
        return Formatted(id, DimLabel(1));
    return CStr(id);
}

// ---- printing ---------------------------------------------------------------------------------

CReportDataItemBase* CBJHBaseReportType::PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                                     GADList& dataSets, CReportDataItemBase* pAfter)
{
    // pAfter is the item that the next one is placed below. When PrintParameters adds nothing it
    // returns null, and the caller's item must then be kept or the chain on the page would be
    // lost.
    if (CReportDataItemBase* pLast = PrintParameters(dataSets, page, pAfter))
        pAfter = pLast;
    const int id = SubReportId(nSubReport);
    // Handled before the data set test, so the error page can be printed when there is no sample.
    // Id 7 at a later position is merely past the end and returns pAfter unchanged.
    if (id == 7 && nSubReport == 0)
        return DoError(page, model, pAfter);
    // PrintPlot dereferences the first data set without a test of its own, so this check has to
    // come before it.
    if (dataSets.GetCount() == 0 || dataSets.GetAt(0) == nullptr) {
        ReportNoData();
        return pAfter;
    }
    if (id == 0)
        return PrintTabular(page, model, pAfter);
    if (id >= 1 && id <= 6)
        return PrintPlot(id - 1, page, model, dataSets, pAfter);
    return pAfter;
}

namespace {

CStr HeadingText(const CBJHBaseReportType& type)
{
    // Subtitle of the plots. The correction is added for BJH only; for Dollimore-Heal the
    // thickness curve name stands alone. Selectors without a name use entry 1, as in PrintTabular.
    const WORD selector = type.GetThicknessSelector();
    const CStr curve(IDS_CURVE_NAMES[selector <= 5 ? selector : 1]);
    if (!type.IsBJH())
        return curve;
    const WORD c = type.GetCorrection();
    const CStr correction(c == 1 ? IDS_CORRECTION_OFFSET : c == 2 ? IDS_CORRECTION_FILM : IDS_CORRECTION_NONE);
    return FormatToStr(MakeFormat(CStr(u"%s : %s")) % curve % correction);
}

} // namespace

// Prints up to three linked tables: the method heading, the calculation settings and the columns.
// Each is placed below the one before it, and the return value is the last one made, so a caller
// can go on from there even after an early exit.
CReportDataItemBase* CBJHBaseReportType::PrintTabular(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pAfter)
{
    CReportParamTable head(&page, pAfter, TitleOfKind(0), kLeft, kRight, model);
    head.SetNarrowLayout();
    head.SetCenterValues();
    if (IsBJH()) {
        const WORD c = m_nCorrection;
        head.AddRow(CStr(), CStr(c == 1 ? IDS_CORRECTION_OFFSET : c == 2 ? IDS_CORRECTION_FILM : IDS_CORRECTION_NONE));
    }
    head.AddRow(CStr(), CStr(IDS_CURVE_NAMES[m_nThickness <= 5 ? m_nThickness : 1]));
    head.AddRow(CStr(), FormulaText());
    const SBJHResult* pResult = GetResult(0);
    // Fewer than two ranges cannot make a report, so the heading table receives the message and
    // ends the output. The null test must come first because it guards the read of rangeCount.
    if (pResult == nullptr || pResult->rangeCount < 2) {
        head.AddRow(CStr(), CStr(u"1043- Fewer than 2 points available for BJH calculations."));
        head.AddRow(CStr(), CStr(IDS_FEWER_NOTE));
        return &head.GetTableData();
    }
    // Fills m_Columns, which the rest of the method reads; it has to succeed before column counts
    // and values are used.
    if (!BuildColumns()) {
        head.AddRow(CStr(), CStr(u"1027- Cannot generate one or more columns for BJH Tabular Reports."));
        return &head.GetTableData();
    }
    CReportParamTable values(&page, &head.GetTableData(), CStr(), kLeft, kRight, model);
    const CStr unit = UnitLabelInForm(SmallLength_T::Instance(), 1);
    values.AddRow(Formatted(IDS_LIMITS, DimLabel(0)),
                  FormatToStr(MakeFormat(CStr(u"%s %s %s %s %s")) % FormatNumber(u"%0.3f", DisplayDiameter(m_dLower)) %
                              unit % CStr(IDS_TO) % FormatNumber(u"%0.3f", DisplayDiameter(m_dUpper)) % unit));
    const SBJHInput* pInput = GetInput(0);
    // Without input for the sample the factor is looked up for N2, and the density below prints as
    // zero, so the rows are still there.
    const CStr adsorptive = pInput != nullptr ? pInput->strAdsorptive : CStr(u"N2");
    const double factor = CBaseUnits::Instance().ToDisplay(GetPropertyFactor(adsorptive),
                                                           CUnitList(SmallLength_T::Instance()));
    values.AddRow(CStr(IDS_FACTOR), FormatToStr(MakeFormat(CStr(u"%0.5f %s")) % factor %
                                                UnitLabelInForm(SmallLength_T::Instance(), 1)));
    values.AddRow(CStr(IDS_DENSITY), FormatNumber(u"%0.7f", pInput != nullptr ? pInput->dDensity : 0.0));
    if (IsBJH())
        values.AddRow(CStr(IDS_FRACTION), FormatNumber(u"%0.2f", m_dFraction));

    // Kind 0 marks an unused column slot. Collecting the indexes of the used ones closes the gaps:
    // with slots 0, 2 and 3 in use, they print as table columns 0, 1 and 2.
    std::vector<WORD> shown;
    for (WORD i = 0; i < m_Columns.GetCount(); ++i)
        if (m_Columns.GetColumn(i).GetKindWord() != 0)
            shown.push_back(i);
    CReportColumnTable table(&page, &values.GetTableData(), CStr(), static_cast<std::uint16_t>(shown.size()), kLeft,
                             kRight, model);
    // The table is cut to its shortest shown column, since columns can differ in length and a
    // missing cell could not be filled. The start value 0xFFFF also caps the row count, and with
    // no columns the count stays at zero so the loops do nothing.
    std::size_t rows = shown.empty() ? 0 : 0xFFFF;
    for (WORD i : shown)
        rows = std::min<std::size_t>(rows, m_Columns.GetColumn(i).GetCount());
    for (std::size_t c = 0; c < shown.size(); ++c) {
        const CColumn<BJHColumnEnum>& column = m_Columns.GetColumn(shown[c]);
        const WORD kind = column.GetKindWord();
        const int nc = static_cast<int>(c);
        table.AddCell(nc, ColumnTitle(kind));
        // Numeric layout by column kind: fixed decimals for the kinds listed, exponent form with
        // four digits for the derivative columns, whose values can span many orders of magnitude.
        if (STableColumnInfo* pInfo = table.GetColumnInfo(nc)) {
            pInfo->SetJustifyRight();
            switch (kind) {
            case 1:
                pInfo->SetDecimals(1);
                break;
            case 2:
            case 3:
                pInfo->SetDecimals(6);
                break;
            case 6:
            case 7:
                pInfo->SetDecimals(3);
                break;
            case 10:
                pInfo->SetDecimals(9);
                break;
            default:
                pInfo->m_nFormatKind = STableColumnInfo::kExponent;
                pInfo->m_nDigits = 4;
                break;
            }
        }
        for (std::size_t r = 0; r < rows; ++r) {
            // In class mode a range cell joins two neighbouring entries, so 50.0 followed by 30.0
            // prints as "50.0 - 30.0". It reads index r + 1, so the range column must hold more
            // entries than the rows printed. With fixed pore sizes the entry is printed as a
            // single number.
            if (kind == BJH_COL_RANGE && m_nInterval == 1)
                table.AppendValue(nc, FormatToStr(MakeFormat(CStr(u"%0.1f - %4.1f")) % column.GetAt(r) %
                                              column.GetAt(r + 1)));
            else
                table.AppendDouble(nc, column.GetAt(r));
        }
    }
    return &table.GetTableData();
}

CStr CBJHBaseReportType::ColumnTitle(WORD nKind) const
{
    // An unused slot or an unknown kind gets an empty heading. The smoothing setting picks another
    // string for the four derivative kinds, 4, 5, 8 and 9, so a heading tells which calculation
    // its values came from.
    if (nKind == 0 || nKind >= BJH_COL_COUNT)
        return CStr();
    const CStr dim0 = DimLabel(0);
    const CStr dim1 = DimLabel(1);
    const CStr length1 = UnitLabelInForm(SmallLength_T::Instance(), 1);
    const CStr volume(IDS_VOLUME_UNIT);
    const CStr area(IDS_AREA_UNIT);
    const bool bSmooth = m_nSmoothed != 0;
    switch (nKind) {
    case 1:
        return Formatted(6642, dim0, length1);
    case 2:
        return Formatted(6643, volume);
    case 3:
        return Formatted(6644, volume);
    case 4:
        return Formatted(bSmooth ? 6646 : 6645, dim0, UnitLabelInForm(DifferentialVolume_T::Instance(), 1));
    case 5:
        return Formatted(bSmooth ? 6650 : 6647, dim1, volume);
    case 6:
        return Formatted(6651, area);
    case 7:
        return Formatted(6652, area);
    case 8:
        return Formatted(bSmooth ? 6654 : 6653, dim0, UnitLabelInForm(DifferentialArea_T::Instance(), 1));
    case 9:
        return Formatted(bSmooth ? 6656 : 6655, dim1, area);
    case 10:
        return Formatted(6657, UnitLabelInForm(GasRelativePressure_T::Instance(), 1));
    default:
        return Formatted(6660, dim0, length1);
    }
}

// Fills x and y with the points of one quantity for one data set, in display units for the
// diameter. On a false return both vectors are empty, so callers may ignore the result and loop
// over x. On success they have equal length.
bool CBJHBaseReportType::CurveValues(int nDataSet, int nPlotType, std::vector<double>& x,
                                     std::vector<double>& y) const
{
    x.clear();
    y.clear();
    // Data set 0 is the sample itself; when it has failed, no overlay gets points either.
    if (IsFailed(0) || IsFailed(nDataSet))
        return false;
    const SBJHResult* pResult = GetResult(nDataSet);
    if (pResult == nullptr || pResult->rangeEnd <= pResult->rangeFirst)
        return false;
    // Column kind for each plot type. Types 0 and 3 are the cumulative quantities, kinds 3 and 7;
    // the rest are derivatives. The values come from the same source as the tabular columns, which
    // keeps plot and table in step.
    static constexpr WORD kKinds[6] = {3, 4, 5, 7, 8, 9};
    const int t = std::clamp(nPlotType, 0, 5);
    const SBJHColumnOptions options = ColumnOptions();
    y = NBJHQuantities::Values(*pResult, kKinds[t], options);
    if (m_nInterval == 1) {
        // Cumulative types take x from B[k + 1] and derivative types from A[k]. At the last k,
        // rangeEnd - 1, this reads B[rangeEnd], so B must hold at least rangeEnd + 1 entries.
        for (std::size_t k = pResult->rangeFirst; k < pResult->rangeEnd; ++k)
            x.push_back(DisplayDiameter(t == 0 || t == 3 ? pResult->B[k + 1] : pResult->A[k]));
    } else {
        x = NBJHQuantities::FixedValues(*pResult, t == 0 || t == 3 ? BJH_COL_RANGE : BJH_COL_AVG_DIAMETER, options);
    }
    // The two vectors are built separately and may differ in length; cutting both to the shorter
    // one lets callers index them with a single counter.
    const std::size_t n = std::min(x.size(), y.size());
    x.resize(n);
    y.resize(n);
    return true;
}

namespace {

CStr BJHYAxisCaption(int nPlotType)
{
    const CStr dim = DimLabel(1);
    // The dV/dD and dA/dD captions name the unit per length, and that text exists once for
    // angstroms and once for nanometres. The dlogD captions need no such choice, as a logarithm
    // has no length unit.
    const bool bAngstrom = CBaseUnits::Instance().GetActiveUnit(SmallLength_T::Instance()) == UNIT_ANGSTROM;
    switch (nPlotType) {
    case 1:
        return Formatted(IDS_Y_DV_DD, dim, CStr(bAngstrom ? IDS_PER_A_VOLUME : IDS_PER_NM_VOLUME));
    case 2:
        return Formatted(IDS_Y_DV_DLOGD, dim, CStr(IDS_VOLUME_UNIT));
    case 3:
        return Formatted(IDS_Y_AREA, CStr(IDS_AREA_UNIT));
    case 4:
        return Formatted(IDS_Y_DA_DD, dim, CStr(bAngstrom ? IDS_PER_A_AREA : IDS_PER_NM_AREA));
    case 5:
        return Formatted(IDS_Y_DA_DLOGD, dim, CStr(IDS_AREA_UNIT));
    default:
        return Formatted(IDS_Y_VOLUME, CStr(IDS_VOLUME_UNIT));
    }
}

void ScaleAxes(const CBJHPlotData& plot, int nPlotType, CRSGraphAxisData& xAxis, CRSGraphAxisData& yAxis)
{
    // Flag 2 selects automatic X scaling. On a linear axis the minimum is held at zero and only
    // the maximum is automatic; a logarithmic axis cannot start at zero, so there both ends are
    // left automatic.
    if (plot.SelectFlag(2) != 0) {
        if (plot.m_nXAxis == BJH_X_LINEAR) {
            xAxis.SetAutoScale(false, true);
            xAxis.SetMinimum(0.0);
        } else {
            xAxis.SetAutoScale(true, true);
        }
    } else {
        const double lo = DisplayDiameter(plot.AxisLimits(0).x);
        const double hi = DisplayDiameter(plot.AxisLimits(1).x);
        xAxis.SetAutoScale(false, false);
        // Limits may be entered in descending order. SetRange always gets the smaller value first,
        // and the flag records that the axis was reversed: limits 500 and 10 become the range 10
        // to 500 with flag 1. Equal limits also take this second branch.
        if (hi > lo) {
            xAxis.SetRange(lo, hi);
            xAxis.SetFixedRangeFlag(0);
        } else {
            xAxis.SetRange(hi, lo);
            xAxis.SetFixedRangeFlag(1);
        }
    }
    if (plot.m_nXAxis == BJH_X_LOG)
        xAxis.DisableScaleOption();
    // Flag 3 does for Y what flag 2 does for X, with the minimum held at zero for each plot type.
    if (plot.SelectFlag(3) != 0) {
        yAxis.SetAutoScale(false, true);
        yAxis.SetMinimum(0.0);
    } else {
        double lo = plot.AxisLimits(0).y;
        double hi = plot.AxisLimits(1).y;
        // The dV/dD and dA/dD limits are stored per unit of diameter, so they scale inversely to a
        // length and need their own conversion. The limits of the other types are used as stored.
        if (nPlotType == 1 || nPlotType == 4) {
            lo = NBJHQuantities::ToDisplayPerDiameter(lo);
            hi = NBJHQuantities::ToDisplayPerDiameter(hi);
        }
        yAxis.SetAutoScale(false, false);
        yAxis.SetRange(lo, hi);
    }
    yAxis.SetFixedRangeFlag(0);
    ApplyGrids(xAxis, yAxis);
}

// With neither flag set the result is markers, since a curve must have some mode; the caller hides
// such a curve.
std::uint8_t BJHDrawMode(const CBJHPlotData& plot)
{
    const bool line = plot.SelectFlag(0) != 0;
    const bool markers = plot.SelectFlag(1) != 0;
    if (line && markers)
        return CRSGraphCurveData::kLineAndMarkers;
    return line ? CRSGraphCurveData::kLine : CRSGraphCurveData::kMarkers;
}

} // namespace

// Builds the graph in a fixed order: axes, limit lines, the sample's own curve as curve 0, then
// what the overlay setting asks for. Needs a non-null first data set, which PrintReport has
// checked.
CReportDataItemBase* CBJHBaseReportType::PrintPlot(int nPlot, CReportTypeData& page, CReportModel& model,
                                                   GADList& dataSets, CReportDataItemBase* pAfter)
{
    const CBJHPlotData& plot = GetPlot(nPlot);
    const int e = PlotType(plot.m_nPlotKind);
    CReportGraphData& graph = page.AddGraphItem();
    // A graph placed below another item uses a different bottom edge, as it has to share the page.
    graph.SetRect(SReportRect{kLeft, 0, kRight, pAfter != nullptr ? kGraphBottomAfter : kGraphBottom}, true);
    LinkAfter(graph, pAfter, kLink);
    graph.SetTitle(TitleOfKind(TitleKind(nPlot + 1)));
    graph.SetSubTitle(HeadingText(*this));
    CRSGraphAxisData& xAxis =
        graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis,
                      Formatted(IDS_X_AXIS, DimLabel(0), UnitLabelInForm(SmallLength_T::Instance(), 1)));
    CRSGraphAxisData& yAxis = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, BJHYAxisCaption(e));
    ScaleAxes(plot, e, xAxis, yAxis);
    // Marks the lower and upper diameter limits of the calculation as vertical lines, in a faded
    // form of the sample's colour so that they stay behind the data.
    for (double limit : {m_dLower, m_dUpper}) {
        CRSGraphOverlayData& line =
            graph.AddValueLine(DisplayDiameter(limit), CReportGraphData::kXAxis, CReportGraphData::kLeftAxis);
        line.SetColor(static_cast<std::int32_t>(FadeColor(GetOverlayColor(0), 0.5f)));
        line.SetVisible(true);
    }
    graph.SetItemPlacement(2);

    // Adds one curve. i selects name number, colour and marker, while s selects the data set and t
    // the quantity. They are separate because a second quantity of the same sample needs s = 0 but
    // its own style, i = 1.
    const auto addCurve = [&](int i, int s, int t, const CBJHPlotData& options, int yAxisId) -> CRSGraphCurveData& {
        // The columns are taken from the model and not made as locals, because AddCurve is handed
        // their addresses.
        CDataSetColumn& cx = model.NewColumn();
        CDataSetColumn& cy = model.NewColumn();
        std::vector<double> x;
        std::vector<double> y;
        // For a failed data set no points are appended, yet the curve is still created, so it
        // keeps its place and caption.
        CurveValues(s, t, x, y);
        for (std::size_t k = 0; k < x.size(); ++k) {
            cx.AppendDouble(x[k]);
            cy.AppendDouble(y[k]);
        }
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(s));
        const CStr name = pSet != nullptr ? pSet->GetSampleFile().GetName() : CStr();
        CRSGraphCurveData& curve =
            graph.AddCurve(FormatToStr(MakeFormat(CStr(u"%s Plot %u")) % name % static_cast<unsigned>(i)), &cx,
                           CReportGraphData::kXAxis, &cy, yAxisId);
        curve.SetBoolStyle(1);
        curve.SetDrawMode(BJHDrawMode(options));
        if (options.SelectFlag(0) == 0 && options.SelectFlag(1) == 0)
            curve.Hide();
        else
            curve.Show();
        curve.SetColor(static_cast<std::int32_t>(GetOverlayColor(static_cast<WORD>(i))));
        curve.SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(static_cast<WORD>(i))));
        curve.SetLineStyle(0);
        return curve;
    };
    // In secured mode the sample name is left out and only the prompt value identifies the data
    // set.
    const auto caption = [&](const GAD& set, const CStr& name) {
        if (IsOptionKeyOn(kOptionKeySecuredMode))
            return PromptOf(set);
        return FormatToStr(MakeFormatFromId(IDS_OVERLAY_CAPTION) % name % PromptOf(set));
    };

    const GAD& sample = *dataSets.GetAt(0);
    CRSGraphCurveData& own = addCurve(0, 0, e, plot, CReportGraphData::kLeftAxis);
    const WORD overlay = plot.m_nOverlay;
    if (overlay == BJH_PLOT_OVERLAYS) {
        own.SetCaption(caption(sample, sample.GetSampleFile().GetName()));
        const int n = std::min(static_cast<int>(dataSets.GetCount()), kDataSets);
        for (int l = 1; l < n; ++l) {
            const GAD* pSet = dataSets.GetAt(static_cast<WORD>(l));
            if (pSet == nullptr)
                continue;
            CStr name = pSet->GetSampleFile().GetName();
            // A failed overlay stays in the legend, marked by a prefix on its name, although its
            // curve has no points.
            const bool bFailed = IsFailed(l);
            if (bFailed)
                name = CStr::Concat(CStr(IDS_FAILED_PREFIX), name);
            CRSGraphCurveData& curve = addCurve(l, l, e, plot, CReportGraphData::kLeftAxis);
            CStr text = caption(*pSet, name);
            // In secured mode the caption ignores the name and with it the prefix added above, so
            // the prefix is put on the finished text instead. Outside that mode this would print
            // it twice.
            if (bFailed && IsOptionKeyOn(kOptionKeySecuredMode))
                text = CStr::Concat(CStr(IDS_FAILED_PREFIX), text);
            curve.SetCaption(text);
        }
    } else if (overlay == BJH_PLOT_IMPORTED) {
        own.SetCaption(TitleOfKind(TitleKind(nPlot + 1)));
        // Imported data is drawn on the volume plots, types 0 to 2, which are the three choices
        // CDistributionKind::FromThreeWay is given here. Area plots keep just the sample's curve.
        if (e <= 2)
            AddImportedCurves(graph, model, sample, e, CReportGraphData::kLeftAxis);
    } else if (overlay >= 2 && overlay <= 7) {
        // The overlay values 2 to 7 are plot kinds, so the same mapping applies: overlay 5 gives
        // type 3, and the caption below uses title kind 3 + 1 = 4, cumulative area.
        const int oe = PlotType(overlay);
        CRSGraphAxisData& second =
            graph.AddAxis(CRSGraphAxisData::kRight, CReportGraphData::kRightAxis, BJHYAxisCaption(oe));
        // The right axis does not pass through ScaleAxes, so its fixed-range flag and grids are
        // set here.
        second.SetFixedRangeFlag(0);
        ApplyGrids(xAxis, second);
        // The second curve gets the X axis kind of the plot but otherwise the defaults of
        // CBJHPlotData, so its line and marker flags do not follow those chosen for the first
        // curve.
        CBJHPlotData temp;
        temp.m_nXAxis = plot.m_nXAxis;
        temp.m_nPlotKind = overlay;
        CRSGraphCurveData& curve = addCurve(1, 0, oe, temp, CReportGraphData::kRightAxis);
        own.SetCaption(TitleOfKind(TitleKind(nPlot + 1)));
        curve.SetCaption(TitleOfKind(oe + 1));
    } else {
        own.SetCaption(PromptOf(sample));
    }
    return &graph;
}

// Writes the equation with the parameters of the selected thickness curve. Any selector without a
// case prints the Harkins member.
CStr CBJHBaseReportType::FormulaText()
{
    std::wostringstream os;
    switch (m_nThickness) {
    case Equation::HALSEY:
        WriteFormulaText(os, m_Halsey);
        break;
    case Equation::CARBON_BLACK:
        WriteFormulaText(os, m_Carbon);
        break;
    case Equation::BROEKHOFF_DE_BOER:
        WriteFormulaText(os, m_Broekhoff);
        break;
    case Equation::USER_DEFINED:
        WriteFormulaText(os, m_User);
        break;
    case Equation::KRUK_JARONIEC_SAYARI:
        WriteFormulaText(os, m_KJS);
        break;
    default:
        WriteFormulaText(os, m_Harkins);
        break;
    }
    return CStr::FromWide(os.str());
}

// Adds a curve for each imported pore data set and returns how many there were. nPlotType must be
// 0, 1 or 2; both callers in this code keep to that range.
int CBJHBaseReportType::AddImportedCurves(CReportGraphData& graph, CReportModel& model, const GAD& sample,
                                          int nPlotType, int nYAxis)
{
    IReportSample* pSample = sample.GetSample();
    // A null pointer stays null through dynamic_cast, so the single test below covers a missing
    // sample, missing options and options of another type.
    auto* pOptions = dynamic_cast<CReportOptionsSubset*>(pSample != nullptr ? pSample->GetReportOptions() : nullptr);
    if (pOptions == nullptr)
        return 0;
    const CImportedPoreDataSetList& list = pOptions->GetImportedPoreData();
    const CDistributionKind kind = CDistributionKind::FromThreeWay(nPlotType);
    for (std::size_t m = 0; m < list.GetCount(); ++m) {
        const CImportedPoreDataSet& set = list.GetAt(m);
        // Style indexes start at 1, which leaves 0 to the sample's own curve in PrintPlot.
        CRSGraphCurveData& curve = AddOverlayCurve(graph, model, set.GetName(), CReportGraphData::kXAxis, nYAxis,
                                                   static_cast<WORD>(m + 1), 0, 0, 0);
        // Passes on the report's direction and smoothing settings, so imported curves are
        // requested in the same form as the calculated ones. The third argument is true when
        // summing from the largest pores.
        set.FillCurve(curve, kind, m_nCumDirection != 1, m_nSmoothed != 0);
    }
    return static_cast<int>(list.GetCount());
}

// ---- checks -----------------------------------------------------------------------------------

bool CBJHBaseReportType::CheckHighPressure() const
{
    // Returns true when the check fails. A first point at 0.93 fails and one at exactly 0.95
    // passes. Without input or points nothing can be judged, and the row is shown as passed.
    const SBJHInput* pInput = GetInput(0);
    if (pInput == nullptr || pInput->points.empty())
        return false;
    // The prepared points run from the highest pressure down; the closing
    // row is not a measured point.
    return pInput->points.front().x < 0.95;
}

bool CBJHBaseReportType::CheckClosurePoint() const
{
    // Also true on failure: a desorption point with relative pressure from 0.40 to 0.45, both ends
    // included, sets it off. Adsorption data is exempt, and PrintParameterTable leaves the row out
    // for it.
    const SBJHInput* pInput = GetInput(0);
    if (IsAdsorption() || pInput == nullptr)
        return false;
    return std::any_of(pInput->points.begin(), pInput->points.end(),
                       [](const CZVPoint& p) { return p.x >= 0.4 && p.x <= 0.45; });
}

bool CBJHBaseReportType::HasParameterRows(const GADList& dataSets) const
{
    // The checks read calculated data, so the calculation must run first. Calculate is not const,
    // which is why constness is cast away on both the object and the list; this query can
    // therefore change the report's state.
    auto* self = const_cast<CBJHBaseReportType*>(this);
    if (self->Calculate(const_cast<GADList&>(dataSets)) == 0)
        return false;
    return CheckHighPressure() || CheckClosurePoint() || CheckLowerLimit() || CheckCarbonCurve();
}

CReportDataItemBase* CBJHBaseReportType::PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                             GADList& dataSets, CReportDataItemBase* pAfter)
{
    // Must come before the checks for the same reason as in HasParameterRows. If nothing was
    // calculated, a not-generated notice replaces the table, so no check is shown as passed
    // without data.
    if (Calculate(dataSets) == 0)
        return PrintNotGenerated(dataSets, page, pAfter);
    CReportParamTable table(&page, pAfter, GetTitle(), kLeft, kRight, model);
    const CStr passed(kCheckPassedId);
    const CStr none;
    const GAD* pSample = dataSets.GetAt(0);
    const CStr name = pSample != nullptr ? pSample->GetSampleFile().GetName() : CStr();
    // Every check that applies gets a row whether it passes or fails. Passing rows carry an empty
    // note; failing ones explain the problem in the note.
    if (CheckHighPressure())
        table.AddRowAndNote(CStr(IDS_CHECK_PRESSURE), Formatted(IDS_CHECK_PRESSURE_FAIL, GetDisplayName()),
                            CStr(IDS_CHECK_PRESSURE_NOTE));
    else
        table.AddRowAndNote(CStr(IDS_CHECK_PRESSURE), passed, none);
    if (!IsAdsorption()) {
        if (CheckClosurePoint())
            table.AddRowAndNote(CStr(IDS_CHECK_CLOSURE), CStr(IDS_CHECK_CLOSURE_FAIL), CStr(IDS_CHECK_CLOSURE_NOTE));
        else
            table.AddRowAndNote(CStr(IDS_CHECK_CLOSURE), passed, none);
    }
    const CStr limitLabel = Formatted(IDS_LOWER_LIMIT, DimLabel(0));
    if (CheckLowerLimit())
        table.AddRowAndNote(limitLabel, CStr(IDS_CHECK_LIMIT_FAIL), CStr(IDS_CHECK_LIMIT_NOTE));
    else
        table.AddRowAndNote(limitLabel, passed, none);
    if (CheckCarbonCurve())
        table.AddRowAndNote(CStr(IDS_CHECK_CURVE), CStr(IDS_CHECK_CURVE_FAIL), CStr(IDS_CHECK_CURVE_NOTE));
    else
        table.AddRowAndNote(CStr(IDS_CHECK_CURVE), passed, none);
    (void)name;
    return &table.GetTableData();
}

// ---- settings listing -------------------------------------------------------------------------

CReportDataItemBase* CBJHBaseReportType::PrintOptions(CReportTypeData& page, CReportModel& model,
                                                      CReportDataItemBase* pAfter, bool bShow)
{
    CReportParamTable table(bShow, &page, pAfter, GetTitle(), kLeft, kRight, model);
    SelectedEquation().AddParameterRows(table);
    const CStr dimUnit = DimLabel(1);
    const CStr lengthUnit = UnitLabelInForm(SmallLength_T::Instance(), 1);
    table.AddRow(Formatted(IDS_LOWER_LIMIT, DimLabel(0)),
                 FormatToStr(MakeFormat(CStr(u"%0.3f %s")) % DisplayDiameter(m_dLower) % lengthUnit));
    table.AddRow(Formatted(IDS_UPPER_LIMIT, DimLabel(0)),
                 FormatToStr(MakeFormat(CStr(u"%0.3f %s")) % DisplayDiameter(m_dUpper) % lengthUnit));
    if (IsBJH())
        table.AddRow(CStr(IDS_OPT_FRACTION), FormatNumber(u"%8.2f", m_dFraction));
    // String 3700 stands for a setting that is on and 3701 for one that is off, here and in the
    // list of sub-reports below.
    table.AddResRow(IDS_OPT_SMOOTHED, m_nSmoothed == 1 ? 3700 : 3701);
    table.AddResRow(IDS_OPT_DIRECTION, m_nCumDirection == 1 ? IDS_FROM_SMALLEST : IDS_FROM_LARGEST);
    table.AddBlankRow();
    table.AddRow(CStr(u" "), CStr(IDS_OPT_ADSORBATES));
    table.AddRow(CStr(IDS_OPT_ADSORBATE), Formatted(IDS_OPT_FACTOR, UnitLabelInForm(SmallLength_T::Instance(), 1)));
    for (int i = 0; i < m_AdsParams.GetCount(); ++i) {
        const AdsData& entry = m_AdsParams.GetEntry(i);
        // Unused entries of the adsorbate list are skipped, so the table has no blank names.
        if (entry.IsEmpty())
            continue;
        table.AddRow(entry.GetName(),
                     FormatNumber(u"%9.5f", CBaseUnits::Instance().ToDisplay(entry.Value(0),
                                                                       CUnitList(SmallLength_T::Instance()))));
    }
    table.AddBlankRow();
    const UINT tabularName = IsBJH() ? IDS_BJH_TABULAR : IDS_DH_TABULAR;
    // Entry 0 is the tabular report and entry i is plot i - 1. The conditional evaluates one
    // branch alone, so m_aPlots is not indexed with -1 when i is 0.
    for (int i = 0; i < 7; ++i)
        table.AddRow(i == 0 ? CStr(tabularName) : PlotKindName(m_aPlots[static_cast<std::size_t>(i - 1)].m_nPlotKind),
                     CStr(m_aEnable[static_cast<std::size_t>(i)] != 0 ? 3700 : 3701));
    CReportDataItemBase* pLast = &table.GetTableData();
    // Column settings matter just when the tabular report is enabled; otherwise pLast still points
    // at the general table and the plots follow that.
    if (m_aEnable[0] != 0) {
        CReportParamTable columns(bShow, &page, pLast, CStr(tabularName), kLeft, kRight, model);
        columns.AddRow(CStr(IDS_OPT_INTERVAL),
                       m_nInterval == 1 ? CStr(IDS_OPT_CLASSES) : Formatted(IDS_OPT_FIXED, DimLabel(0)));
        columns.AddRow(CStr(IDS_OPT_COLUMNS), CStr(u" "));
        for (WORD i = 0; i < m_Columns.GetCount(); ++i) {
            const WORD kind = m_Columns.GetColumn(i).GetKindWord();
            // Each slot is listed, used or not, so the row numbers match the slots. A kind outside
            // the enumeration gets an empty name instead of reading past the column strings.
            columns.AddRow(CStr(IDS_OPT_COLUMN_FIRST + i), kind < BJH_COL_COUNT
                                                                 ? Formatted(IDS_COLUMN_NAME + kind, dimUnit)
                                                                 : CStr());
        }
        // The fixed pore table is used by interval mode 0 only; in class mode the ranges come from
        // the data.
        if (m_nInterval == 0)
            m_FixedPores.PrintOptions(columns);
        pLast = &columns.GetTableData();
    }
    // X limits need the length unit together with the choice of pore dimension, because the
    // displayed diameter depends on both.
    const CUnitList xUnits = CUnitList::Combine(SmallLength_T::Instance(), BJHPoreDim_T::Instance());
    for (int j = 0; j < kPlots; ++j) {
        if (m_aEnable[static_cast<std::size_t>(j + 1)] == 0)
            continue;
        const CBJHPlotData& plot = m_aPlots[static_cast<std::size_t>(j)];
        // Indexed by PlotType, so the order must match the plot types. The dlogD types use the
        // plain volume and area units because the logarithm adds none: kind 4 is type 2 and takes
        // Volume_T, while kind 3 is type 1 and takes DifferentialVolume_T.
        static const CUnitsType* const kYTypes[6] = {&Volume_T::Instance(),      &DifferentialVolume_T::Instance(),
                                                     &Volume_T::Instance(),      &SurfaceArea_T::Instance(),
                                                     &DifferentialArea_T::Instance(), &SurfaceArea_T::Instance()};
        const CStr caption = PlotKindName(plot.m_nPlotKind);
        pLast = plot.AddAxisDataTable(&page, model, 0.5, pLast, xUnits, CUnitList(*kYTypes[PlotType(plot.m_nPlotKind)]),
                                      caption, false, true, bShow);
        CReportParamTable overlay(bShow, &page, pLast, CStr::Concat(caption, CStr(IDS_OPT_OVERLAY_SUFFIX)), kLeft,
                                  kRight, model);
        overlay.AddRow(CStr(IDS_OPT_OVERLAY), PlotKindName(plot.m_nOverlay));
        pLast = &overlay.GetTableData();
    }
    return pLast;
}

// ---- the interactive editor's graph -------------------------------------------------------------

void CBJHBaseReportType::SetupInteractiveGraph(CReportGraphData& graph, bool bVolume) const
{
    graph.SetRect(SReportRect{kLeft, 0, kRight, kGraphBottom}, true);
    graph.SetTitle(CStr(bVolume ? u"Volume" : u"Area"));
    CRSGraphAxisData& xAxis =
        graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis,
                      Formatted(IDS_X_AXIS, DimLabel(0), UnitLabelInForm(SmallLength_T::Instance(), 1)));
    CRSGraphAxisData& yAxis =
        graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, BJHYAxisCaption(bVolume ? 0 : 3));
    CRSGraphAxisData& second =
        graph.AddAxis(CRSGraphAxisData::kRight, CReportGraphData::kRightAxis, BJHYAxisCaption(bVolume ? 2 : 5));
    // A temporary plot with default settings lets ScaleAxes be reused here; the settings of the
    // six printed plots play no part in the editor graph.
    CBJHPlotData temp;
    temp.m_nPlotKind = bVolume ? BJH_PLOT_CUM_VOLUME : BJH_PLOT_CUM_AREA;
    ScaleAxes(temp, bVolume ? 0 : 3, xAxis, yAxis);
    // ScaleAxes handles one Y axis, so the right one is set by hand, with its minimum at zero and
    // an automatic maximum.
    second.SetAutoScale(false, true);
    second.SetMinimum(0.0);
    second.SetFixedRangeFlag(0);
    ApplyGrids(xAxis, second);
    // The axis colours match the curves of the first data set, which FillInteractiveGraph draws
    // with indexes 0 on the left and 1 on the right.
    yAxis.SetAxisColor(GetOverlayColor(0));
    yAxis.SetCaptionColor(GetOverlayColor(0));
    second.SetAxisColor(GetOverlayColor(1));
    second.SetCaptionColor(GetOverlayColor(1));
}

void CBJHBaseReportType::FillInteractiveGraph(CReportGraphData& graph, CReportModel& model, GADList& dataSets,
                                              bool bVolume)
{
    // Types 0 and 2 are cumulative volume and dV/dlogD, 3 and 5 the same pair for area. They must
    // agree with the types used for the captions in SetupInteractiveGraph.
    const int cumulative = bVolume ? 0 : 3;
    const int perLog = bVolume ? 2 : 5;
    const CStr cumulativeName = bVolume ? CStr(6401u) : CStr(6455u);
    const CStr perLogName = Formatted(bVolume ? 6402u : 6457u, DimLabel(1));
    // Limited both by the number of calculated data sets and by kDataSets, the same upper bound as
    // for the printed overlays.
    const int n = std::min(GetCalcCount(dataSets), kDataSets);
    for (int i = 0; i < n; ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        if (pSet == nullptr)
            continue;
        const CStr prompt = PromptOf(*pSet);
        const auto add = [&](int nPlotType, const CStr& name, int nYAxis, WORD nIndex) {
            CRSGraphCurveData& curve = AddOverlayCurve(graph, model, CStr::Concat(CStr::Concat(prompt, u" : "), name),
                                                       CReportGraphData::kXAxis, nYAxis, nIndex, 0, 0, 0);
            std::vector<double> x;
            std::vector<double> y;
            // A failed data set leaves the vectors empty, so its curves appear in the legend
            // without points.
            CurveValues(i, nPlotType, x, y);
            for (std::size_t k = 0; k < x.size(); ++k) {
                curve.GetXDataSet()->AppendDouble(x[k]);
                curve.GetYDataSet()->AppendDouble(y[k]);
            }
        };
        // Each data set takes two style indexes, so its curves do not share one: data set 0 uses 0
        // and 1, data set 1 uses 2 and 3.
        add(cumulative, cumulativeName, CReportGraphData::kLeftAxis, static_cast<WORD>(2 * i));
        add(perLog, perLogName, CReportGraphData::kRightAxis, static_cast<WORD>(2 * i + 1));
    }
    // Imported sets hold pore volume distributions as far as this report uses them, so they are
    // added to the volume graph alone, once against each axis. The last test guards the
    // dereferences below.
    if (bVolume && GetInteractiveOverlays() != 0 && GetShowImported() != 0 && dataSets.GetAt(0) != nullptr) {
        AddImportedCurves(graph, model, *dataSets.GetAt(0), 0, CReportGraphData::kLeftAxis);
        AddImportedCurves(graph, model, *dataSets.GetAt(0), 2, CReportGraphData::kRightAxis);
    }
}
