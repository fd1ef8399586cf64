// The printed Dubinin tables: the DA and DR result blocks with their point
// tables of the chosen columns, the column headings, and the conversion
// between relative pressure and the transformed plots' abscissa.
#include <cmath>
#include <limits>

#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "analysiscond/AnalysisCondValues.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/micropore/DubininText.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/QuantityTransforms.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"

namespace dubinintext {

// Converts a stored value to the active display unit of the given quantity type; the tables below
// send their lengths and inverse lengths through here before formatting.
double ToDisplay(double v, CUnitsType type) { return CBaseUnits::Instance().ToDisplay(v, CUnitList(type)); }

// The pattern must hold exactly one placeholder, and one for a floating value, since v is the
// single argument fed to it.
CStr FormatNumber(const char16_t* pattern, double v) { return FormatToStr(MakeFormat(CStr(pattern)) % v); }

} // namespace dubinintext

namespace {

// Title block, value rows and point table share these two edges, which keeps the three stacked
// tables aligned.
constexpr std::int32_t kTableLeft = 75;
constexpr std::int32_t kTableRight = 775;

// String resource ids, turned into text by the CStr constructor. The DR range label (7146) and the
// column headings (7155 to 7163) are written as plain numbers where they are used.
constexpr UINT IDS_TITLE_DA = 7125;
constexpr UINT IDS_TITLE_DR = 7126;
constexpr UINT IDS_AREA = 7127;
constexpr UINT IDS_CHAR_WIDTH = 7128;
constexpr UINT IDS_PEAK = 7130;
constexpr UINT IDS_MODE = 7131;
constexpr UINT IDS_ENERGY = 7132;
constexpr UINT IDS_VOLUME = 7133;
constexpr UINT IDS_SLOPE = 7134;
constexpr UINT IDS_INTERCEPT = 7135;
constexpr UINT IDS_CORRELATION = 7136;
constexpr UINT IDS_AFFINITY = 7137;
constexpr UINT IDS_OPTIMIZED = 7140;
constexpr UINT IDS_DENSITY = 7143;
constexpr UINT IDS_SIGMA = 7144;
constexpr UINT IDS_CAPACITY = 7145;
constexpr UINT IDS_DA_RANGE = 7147;
constexpr UINT IDS_RANGE_TO = 7148;
constexpr UINT IDS_EXPONENT = 7150;
constexpr UINT IDS_DISTRIBUTION = 7151;
constexpr UINT IDS_PLUS_MINUS = 6040;
constexpr UINT IDS_KJ_MOL = 6016;
constexpr UINT IDS_M2_G = 6005;
constexpr UINT IDS_NM2 = 6033;
constexpr UINT IDS_CM3_G = 3682;
constexpr UINT IDS_PER_ANGSTROM = 4202;
constexpr UINT IDS_PER_NM = 4203;
constexpr UINT IDS_OPTIMIZED_YES = 3700;
constexpr UINT IDS_OPTIMIZED_NO = 3701;

// GenerateColumns adds this text once per call, whichever of the two methods failed and even when
// both did.
constexpr const char16_t* kColumnsFailed =
    u"1019- Cannot make Radushkevich tab rept: One or more column generators failed.";
// Also the message when there is no input or no result at all, not just when the result has fewer
// than two points.
constexpr const char16_t* kTooFewForColumns =
    u"1018- (INTERNAL) Cannot make Radushkevich tab rept cols: lessthan 2 points.";

// A value as its class shows it, without the padding of its width.
CStr Shown(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatForDisplay(text);
    std::u16string t = text.ToU16String();
    // The class pads its text to a width, which would upset the alignment in a cell. For "  0.1234
    // " first is 2 and last is 7, so 6 characters are kept. Text made of blanks alone finds no
    // first character and becomes an empty string, which also keeps npos out of the length sum.
    const auto first = t.find_first_not_of(u' ');
    const auto last = t.find_last_not_of(u' ');
    return first == std::u16string::npos ? CStr() : CStr(t.substr(first, last - first + 1));
}

using dubinintext::FormatNumber;
using dubinintext::ToDisplay;
using reportprint::UnitLabel;

// The pattern takes the number first and the text second, in the order of the arguments; callers
// use the text for a unit.
CStr FS(const char16_t* pattern, double v, const CStr& s) { return FormatToStr(MakeFormat(CStr(pattern)) % v % s); }
CStr FSF(const char16_t* pattern, double a, const CStr& s, double b)
{
    // Feeds number, text, number in that order, so the pattern must have its text placeholder in
    // the middle.
    return FormatToStr(MakeFormat(CStr(pattern)) % a % s % b);
}

// What a column holds for a point without the transformed value (a
// relative pressure or a quantity of 0): its cell is left empty.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The value shown for kind `kind` at point i of the result (kinds 6 and 7
// in display units).
double SourceValue(WORD kind, bool bRadushkevich, const SDubininInput& in, const SDubininResults& r, std::size_t i)
{
    // The caller must keep i below both the input's point count and the result's, because apart
    // from the absolute pressure the arrays are indexed without a check.
    switch (kind) {
    case NDub::COL_RELATIVE: return in.m_x[i];
    // The pressure array has its own length test, so a point without an absolute pressure shows 0
    // instead of reading past the end.
    case NDub::COL_ABSOLUTE: return i < in.m_pressure.size() ? in.m_pressure[i] : 0.0;
    case NDub::COL_QUANTITY: return in.m_quantity[i];
    case NDub::COL_LOG_QUANTITY: return NDubinin::HasLogQuantity(in.m_quantity[i]) ? r.m_logQuantity[i] : kNoValue;
    case NDub::COL_ABSCISSA:
        // This test is on the relative pressure and the one for the log quantity is on the
        // quantity, so one point can have an empty cell in one column and a number in the other.
        if (!NDubinin::HasAbscissa(in.m_x[i]))
            return kNoValue;
        return bRadushkevich ? r.m_drAbscissa[i] : r.m_daAbscissa[i];
    // Distribution and width are converted here already; PointTable therefore just formats them
    // and must not convert again.
    case NDub::COL_DISTRIBUTION: return ToDisplay(r.m_daDistribution[i], SmallLength_Inv_T::Instance());
    case NDub::COL_WIDTH: return ToDisplay(r.m_daWidth[i], SmallLength_T::Instance());
    default: return 0.0;
    }
}

// Tells whether a kind can be filled from the results. The test for DR relies on the order of the
// enumeration: the kinds from COL_DISTRIBUTION on exist for Astakhov alone, so a new kind common
// to both methods has to go before it.
bool HasSource(WORD kind, bool bRadushkevich)
{
    return kind != NDub::COL_NONE && kind < NDub::COL_COUNT && !(bRadushkevich && kind >= NDub::COL_DISTRIBUTION);
}

// Fills every column of the array from one data set. A column that fails is passed over and the
// others are still filled; the return value tells whether all of them worked.
bool FillArray(CDUBColumnArray& columns, bool bRadushkevich, const SDubininInput& in, const SDubininResults& r)
{
    // The smaller of the two counts bounds the loop, so neither the input's nor the result's
    // arrays are read beyond their end.
    const std::size_t n = std::min(in.GetCount(), r.m_nCount);
    bool ok = true;
    for (WORD c = 0; c < columns.GetCount(); ++c) {
        CColumn<EDUBColumnEnum>& column = columns.GetColumn(c);
        const WORD kind = column.GetKindWord();
        if (!HasSource(kind, bRadushkevich)) {
            // A column without a source is cut to one element. Resize stands before ok in the
            // expression so that it still runs after an earlier column has failed.
            ok = column.Resize(1) && ok;
            continue;
        }
        if (!column.Resize(n)) {
            ok = false;
            continue;
        }
        for (std::size_t i = 0; i < n; ++i)
            column.SetAt(i, SourceValue(kind, bRadushkevich, in, r, i));
    }
    return ok;
}

} // namespace

// Fills the column arrays from data set 0, so a calculation pass must have left a result there.
// Both table printers call it, and each call refills the columns of every method that is switched
// on. The return value covers both methods together: a failure in either one makes the calling
// printer show its failure row.
bool CDubininReportType::GenerateColumns()
{
    const SDubininResults* r = GetResult(0);
    const SDubininInput* in = GetInput(0);
    if (r == nullptr || in == nullptr || r->m_nCount <= 1) {
        AddError(CStr(kTooFewForColumns));
        return false;
    }
    bool ok = true;
    if (m_wAstakhov != 0)
        ok = FillArray(m_Columns, false, *in, *r) && ok;
    if (m_wRadushkevich != 0) {
        // The DR columns follow from m_Columns and are derived anew before each filling, so a
        // changed choice of columns reaches the DR table too.
        DeriveRadushkevichColumns();
        ok = FillArray(m_drColumns, true, *in, *r) && ok;
    }
    if (!ok)
        AddError(CStr(kColumnsFailed));
    return ok;
}

// Gives the heading with the unit label of the moment, so headings must be made with the same
// units active as the values beneath them. An unknown kind gets an empty heading.
CStr CDubininReportType::ColumnHeading(WORD nKind, bool bRadushkevich) const
{
    using reportprint::Formatted;
    switch (nKind) {
    case NDub::COL_RELATIVE: return Formatted(7155, UnitLabel(GasRelativePressure_T::Instance()));
    case NDub::COL_ABSOLUTE: return Formatted(7156, UnitLabel(GasPressure_T::Instance()));
    case NDub::COL_QUANTITY: return Formatted(7157, UnitLabel(GasAmountAdsorbed_T::Instance()));
    case NDub::COL_LOG_QUANTITY: return CStr(7160);
    case NDub::COL_ABSCISSA: {
        // The exponent is part of the heading: it is fixed at 2 for DR, while DA shows the one
        // that the plot transform uses.
        const double n = bRadushkevich ? 2.0 : PlotExponent(true);
        return FormatToStr(MakeFormatFromId(7161) % UnitLabel(GasInvRelativePressure_T::Instance()) % n);
    }
    case NDub::COL_DISTRIBUTION: return Formatted(7162, UnitLabel(SmallLength_T::Instance()));
    case NDub::COL_WIDTH: return Formatted(7163, UnitLabel(SmallLength_T::Instance()));
    default: return CStr();
    }
}

// Exponent of the transform for both directions, ToPlotX and FromPlotX. Astakhov takes the one
// calculated for data set 0, also when the point belongs to an overlay. Without a result, or with
// an exponent that is not positive, it falls back to 2, which keeps the 1/n in FromPlotX from
// dividing by zero.
double CDubininReportType::PlotExponent(bool bAstakhov) const
{
    const SDubininResults* r = GetResult(0);
    return bAstakhov && r != nullptr && r->m_dDaExponent > 0.0 ? r->m_dDaExponent : 2.0;
}

// Turns a relative pressure into the abscissa (-log10 x)^n. With n = 2, x = 0.01 gives l = 2 and
// the abscissa 4. Higher pressures thus lie further to the left.
double CDubininReportType::ToPlotX(double x, bool bAstakhov) const
{
    // Zero and negative pressures have no logarithm and are raised to 1e-9, so with n = 2 the
    // abscissa for them is 9 squared, or 81.
    const double v = x < 1e-9 ? 1e-9 : x;
    const double l = -std::log10(v);
    // Above 1 the base turns negative: the transform keeps its sign.
    return l < 0.0 ? -std::pow(-l, PlotExponent(bAstakhov)) : std::pow(l, PlotExponent(bAstakhov));
}

// Inverse of ToPlotX for pressures from 1e-9 up: with n = 2, t = 4 gives l = 2 and the pressure
// 0.01. The two agree only while the exponent stays the same, so an abscissa kept across a new
// calculation must be made again.
double CDubininReportType::FromPlotX(double t, bool bAstakhov) const
{
    const double n = PlotExponent(bAstakhov);
    // The root is taken of the absolute value and the sign put back, since a negative base with a
    // fractional power would give NaN.
    const double l = t < 0.0 ? -std::pow(-t, 1.0 / n) : std::pow(t, 1.0 / n);
    return std::pow(10.0, -l);
}

namespace {

// The point table of the chosen columns; `nMax` columns at most.
CReportDataItemBase* PointTable(const CDubininReportType& type, const CDUBColumnArray& columns, bool bRadushkevich,
                                int nMax, CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter)
{
    // Holds the positions of the columns in use, so that gaps close up: with kinds 1, 0, 3 it
    // becomes 0 and 2, and these print as table columns 0 and 1.
    std::vector<WORD> shown;
    for (WORD i = 0; i < columns.GetCount() && static_cast<int>(shown.size()) < nMax; ++i)
        if (columns.GetColumn(i).GetKindWord() != 0)
            shown.push_back(i);
    CReportColumnTable table(&page, pAfter, CStr(), static_cast<std::uint16_t>(shown.size()), kTableLeft, kTableRight,
                             model);
    for (std::size_t c = 0; c < shown.size(); ++c) {
        const CColumn<EDUBColumnEnum>& column = columns.GetColumn(shown[c]);
        const WORD kind = column.GetKindWord();
        const int nc = static_cast<int>(c);
        table.AddCell(nc, type.ColumnHeading(kind, bRadushkevich));
        if (STableColumnInfo* pInfo = table.GetColumnInfo(nc))
            pInfo->SetJustifyRight();
        for (std::size_t r = 0; r < column.GetCount(); ++r) {
            const double v = column.GetAt(r);
            // An empty cell is appended instead of skipping the point, because the values go in
            // one after the other and the rest of the column would otherwise move up a row.
            if (std::isnan(v)) {
                table.AppendValue(nc, CStr());
                continue;
            }
            switch (kind) {
            case NDub::COL_RELATIVE: table.AppendValue(nc, Shown(DPressureRel(v))); break;
            case NDub::COL_ABSOLUTE: table.AppendValue(nc, Shown(DPressureAbs(v))); break;
            case NDub::COL_QUANTITY: table.AppendValue(nc, Shown(DVolumeAds(v))); break;
            case NDub::COL_LOG_QUANTITY: table.AppendValue(nc, Shown(DLogVolumeAds(v))); break;
            case NDub::COL_ABSCISSA:
                // DR prints seven decimals, DA seven significant digits: 12.3456789 appears as
                // 12.3456789 for DR and as 12.34568 for DA.
                table.AppendValue(nc, FormatNumber(bRadushkevich ? u"%0.7f" : u"%0.7g", v));
                break;
            default: table.AppendValue(nc, FormatNumber(u"%0.6f", v)); break;
            }
        }
    }
    // The caller passes this item on, so that whatever is printed next is placed after the point
    // table.
    return &table.GetTableData();
}

// Prints both limits of a fit range in the display unit for relative pressure, with the joining
// word from the resources.
CStr RangeText(double lo, double hi)
{
    return FSF(u"%0.6f %s %0.6f", ToDisplay(lo, GasRelativePressure_T::Instance()), CStr(IDS_RANGE_TO),
               ToDisplay(hi, GasRelativePressure_T::Instance()));
}

// Prints both numbers as they are given; a value that needs display units has to be converted by
// the caller.
CStr ErrText(double v, double e) { return FSF(u"%0.6f %s %0.6f", v, CStr(IDS_PLUS_MINUS), e); }

} // namespace

// Prints three tables in a chain, each placed after the one before: the title, the fitted values,
// and the points. When there is nothing to show, a message row goes under the title and the title
// table is returned, so the caller gets a valid item to continue from in every case.
CReportDataItemBase* CDubininReportType::PrintAstakhovTable(CReportTypeData& page, CReportModel& model,
                                                            CReportDataItemBase* pAfter)
{
    CReportParamTable head(&page, pAfter, CStr(IDS_TITLE_DA), kTableLeft, kTableRight, model);
    const SDubininResults* r = GetResult(0);
    const SDubininInput* in = GetInput(0);
    if (r == nullptr || in == nullptr || r->m_nCount < 2) {
        head.AddRow(CStr(), CStr(NDubinin::IDS_TOO_FEW_POINTS));
        return &head.GetTableData();
    }
    // This has to come before PointTable, which reads m_Columns as this call leaves them.
    if (!GenerateColumns()) {
        head.AddRow(CStr(), CStr(u"1080- Cannot generate one or more columns for Dubinin-Astakhov."));
        return &head.GetTableData();
    }
    CReportParamTable values(&page, &head.GetTableData(), CStr(), kTableLeft, kTableRight, model);
    values.AddRow(CStr(IDS_SLOPE), ErrText(r->m_dDaSlope, r->m_dDaSlopeError));
    values.AddRow(CStr(IDS_INTERCEPT), ErrText(DLogVolumeAds(r->m_dDaIntercept).GetDisplayValue(), r->m_dDaInterceptError));
    values.AddRow(CStr(IDS_CORRELATION), FormatNumber(u"%0.6f", r->m_dDaCorrelation));
    values.AddRow(CStr(IDS_DA_RANGE), RangeText(m_dAstakhovMin, m_dAstakhovMax));
    values.AddBlankRow();
    // Energy, pore volume and area are printed as calculated with a fixed unit text, while the
    // capacity follows the active unit for adsorbed amounts.
    values.AddRow(CStr(IDS_ENERGY), FS(u"%0.6f %s", r->m_dDaEnergy, CStr(IDS_KJ_MOL)));
    values.AddRow(CStr(IDS_CAPACITY), FS(u"%0.6f %s", DVolumeAds(r->m_dDaCapacity).GetDisplayValue(),
                                          UnitLabel(GasAmountAdsorbed_T::Instance())));
    values.AddRow(CStr(IDS_VOLUME), FormatToStr(MakeFormat(CStr(u"%0.6f %s %0.6f %s")) % r->m_dDaVolume %
                                                CStr(IDS_PLUS_MINUS) % r->m_dDaVolumeError % CStr(IDS_CM3_G)));
    values.AddRow(CStr(IDS_AREA), FS(u"%0.6f %s", r->m_dDaArea, CStr(IDS_M2_G)));
    values.AddBlankRow();
    values.AddRow(CStr(IDS_AFFINITY), FormatNumber(u"%0.5f", in->m_dAffinity));
    // Shows the setting of the report; the row after it shows the exponent of the result.
    values.AddRow(CStr(IDS_OPTIMIZED), CStr(m_wFitExponent != 0 ? IDS_OPTIMIZED_YES : IDS_OPTIMIZED_NO));
    values.AddRow(CStr(IDS_EXPONENT), FormatNumber(u"%0.4f", r->m_dDaExponent));
    values.AddBlankRow();
    values.AddRow(CStr(IDS_DENSITY), FormatNumber(u"%0.7f", in->m_dDensity));
    values.AddRow(CStr(IDS_SIGMA), FS(u"%0.3f %s", in->m_dCrossSection, CStr(IDS_NM2)));
    values.AddBlankRow();
    // A row with a blank value, serving as a subheading for the three distribution rows that
    // follow.
    values.AddRow(CStr(IDS_DISTRIBUTION), CStr(u" "));
    const CStr width = UnitLabel(SmallLength_T::Instance());
    values.AddRow(CStr(IDS_CHAR_WIDTH), FS(u"%0.6f %s", ToDisplay(r->m_dDaCharWidth, SmallLength_T::Instance()), width));
    // The peak height is per unit of length, so its label is chosen by the active length unit. Any
    // unit other than angstrom gets the per-nanometre text.
    const bool angstrom = CBaseUnits::Instance().GetActiveUnit(SmallLength_T::Instance()) == UNIT_ANGSTROM;
    values.AddRow(CStr(IDS_PEAK), FS(u"%0.6f %s", ToDisplay(r->m_dDaPeakHeight, SmallLength_Inv_T::Instance()),
                                     CStr(angstrom ? IDS_PER_ANGSTROM : IDS_PER_NM)));
    values.AddRow(CStr(IDS_MODE), FS(u"%0.6f %s", ToDisplay(r->m_dDaModeWidth, SmallLength_T::Instance()), width));
    return PointTable(*this, m_Columns, false, 6, page, model, &values.GetTableData());
}

// Built like the Astakhov table, but without the rows for the exponent and its optimization and
// without the distribution block, since those belong to Astakhov. A change to the rows the two
// have in common must be made in both methods.
CReportDataItemBase* CDubininReportType::PrintRadushkevichTable(CReportTypeData& page, CReportModel& model,
                                                                CReportDataItemBase* pAfter)
{
    CReportParamTable head(&page, pAfter, CStr(IDS_TITLE_DR), kTableLeft, kTableRight, model);
    const SDubininResults* r = GetResult(0);
    const SDubininInput* in = GetInput(0);
    if (r == nullptr || in == nullptr || r->m_nCount < 2) {
        head.AddRow(CStr(), CStr(NDubinin::IDS_TOO_FEW_POINTS));
        return &head.GetTableData();
    }
    if (!GenerateColumns()) {
        head.AddRow(CStr(), CStr(u"1080- Cannot generate one or more columns for Dubinin-Radushkevich."));
        return &head.GetTableData();
    }
    CReportParamTable values(&page, &head.GetTableData(), CStr(), kTableLeft, kTableRight, model);
    values.AddRow(CStr(IDS_SLOPE), ErrText(r->m_dDrSlope, r->m_dDrSlopeError));
    values.AddRow(CStr(IDS_INTERCEPT), ErrText(DLogVolumeAds(r->m_dDrIntercept).GetDisplayValue(), r->m_dDrInterceptError));
    values.AddRow(CStr(IDS_CORRELATION), FormatNumber(u"%0.6f", r->m_dDrCorrelation));
    values.AddRow(CStr(7146), RangeText(m_dRadushkevichMin, m_dRadushkevichMax));
    values.AddBlankRow();
    values.AddRow(CStr(IDS_ENERGY), FS(u"%0.6f %s", r->m_dDrEnergy, CStr(IDS_KJ_MOL)));
    values.AddRow(CStr(IDS_CAPACITY), FS(u"%0.6f %s", DVolumeAds(r->m_dDrCapacity).GetDisplayValue(),
                                          UnitLabel(GasAmountAdsorbed_T::Instance())));
    values.AddRow(CStr(IDS_VOLUME), FormatToStr(MakeFormat(CStr(u"%0.6f %s %0.6f %s")) % r->m_dDrVolume %
                                                CStr(IDS_PLUS_MINUS) % r->m_dDrVolumeError % CStr(IDS_CM3_G)));
    values.AddRow(CStr(IDS_AREA), FS(u"%0.6f %s", r->m_dDrArea, CStr(IDS_M2_G)));
    values.AddBlankRow();
    values.AddRow(CStr(IDS_AFFINITY), FormatNumber(u"%0.5f", in->m_dAffinity));
    values.AddBlankRow();
    values.AddRow(CStr(IDS_DENSITY), FormatNumber(u"%0.7f", in->m_dDensity));
    values.AddRow(CStr(IDS_SIGMA), FS(u"%0.3f %s", in->m_dCrossSection, CStr(IDS_NM2)));
    // Five columns match the limit in DeriveRadushkevichColumns, which GenerateColumns has just
    // run to set up m_drColumns.
    return PointTable(*this, m_drColumns, true, 5, page, model, &values.GetTableData());
}
