// The Dubinin settings summary of the options report: the methods, the fit
// ranges, the report's pressure range, the affinity coefficients and the
// outputs, then the column, transformed-plot and distribution-plot tables.
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/micropore/DubininText.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"

namespace {

using dubinintext::FormatNumber;

constexpr std::int32_t kOptionsLeft = 75;
constexpr std::int32_t kOptionsRight = 775;
constexpr UINT IDS_YES = 3700;
constexpr UINT IDS_NO = 3701;
constexpr short kUnitPsat = 38;

CStr YesNo(WORD w) { return CStr(w != 0 ? IDS_YES : IDS_NO); }
// Relative pressures are stored unit-free, so limits pass through here to be shown in the active
// relative pressure unit.
double RelDisplay(double v) { return CBaseUnits::Instance().ToDisplay(v, CUnitList(GasRelativePressure_T::Instance())); }
// Each limit is converted on its own and printed with six decimals, in the order given. With a
// unit that leaves the values as they are, 0.0001 and 0.05 give "0.000100 - 0.050000".
CStr DashedRangeText(double lo, double hi)
{
    return FormatToStr(MakeFormat(CStr(u"%0.6f - %0.6f")) % RelDisplay(lo) % RelDisplay(hi));
}
CStr WithColon(UINT id) { return CStr::Concat(CStr(id), CStr(u":")); }
bool PsatUnit() { return CBaseUnits::Instance().GetActiveUnit(GasPressureSym_T::Instance()) == kUnitPsat; }

} // namespace

// The string id is 7100 plus the kind, so the texts in the string table must keep the order of the
// kinds. The abscissa is the exception: its heading depends on the active pressure unit and is
// read anew at every call. The kind is unsigned, so the one upper check is enough to give an
// out-of-range kind an empty name.
CStr CDUBColumnArray::KindName(WORD nKind)
{
    if (nKind == NDub::COL_ABSCISSA && PsatUnit())
        return CStr(7108);
    return nKind < NDub::COL_COUNT ? CStr(static_cast<UINT>(7100 + nKind)) : CStr();
}

CReportDataItemBase* CDUBColumnArray::SummaryTable(bool bShow, CReportTypeData& page, CReportModel& model,
                                                   CReportDataItemBase* pAfter) const
{
    CReportParamTable table(bShow, &page, pAfter, CStr(8070), kOptionsLeft, kOptionsRight, model);
    // The row labels are consecutive texts: column 0 takes 8071 and column 3 takes 8074. A larger
    // number of columns therefore needs further texts directly after these.
    for (WORD i = 0; i < GetCount(); ++i)
        table.AddRow(CStr(static_cast<UINT>(8071 + i)), KindName(GetColumn(i).GetKindWord()));
    return &table.GetTableData();
}

// Reads the same flags that PrintPlot acts on: 4 for the overlays, 2 for automatic scaling of x, 3
// for automatic scaling of y. A range row appears just for an axis whose flag is 0, because
// PrintPlot ignores the stored limits otherwise.
CReportDataItemBase* CDubXIsoPlotData::SummaryTable(bool bShow, CReportTypeData& page, CReportModel& model,
                                                    CReportDataItemBase* pAfter) const
{
    CReportParamTable table(bShow, &page, pAfter, CStr(7056), kOptionsLeft, kOptionsRight, model);
    const auto range = [&](double a, double b, const CStr& unit) {
        return FormatToStr(MakeFormat(CStr(u"%12.6f to %12.6f %s")) % a % b % unit);
    };
    table.AddRow(CStr(4245), YesNo(static_cast<WORD>(SelectFlag(4))));
    table.AddRow(CStr(4243), YesNo(static_cast<WORD>(SelectFlag(2))));
    if (SelectFlag(2) == 0)
        table.AddRow(CStr(4246), range(AxisLimits(0).x, AxisLimits(1).x, CStr(PsatUnit() ? 7108u : 7105u)));
    table.AddRow(CStr(4244), YesNo(static_cast<WORD>(SelectFlag(3))));
    if (SelectFlag(3) == 0)
        table.AddRow(CStr(4247), range(AxisLimits(0).y, AxisLimits(1).y, CStr(9145)));
    return &table.GetTableData();
}

// Builds the main settings table, then hangs the optional tables behind it, each after the one
// before. The return value is the last item placed, which the caller needs as the anchor for
// whatever follows.
CReportDataItemBase* CDubinin::PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                            bool bShow)
{
    CReportParamTable table(bShow, &page, pAfter, CStr(7036), kOptionsLeft, kOptionsRight, model);
    table.AddRow(CStr(7070), YesNo(m_wAstakhov));
    table.AddRow(CStr(7071), YesNo(m_wRadushkevich));
    if (m_wAstakhov != 0)
        table.AddRow(CStr(7072), YesNo(m_wFitExponent));
    // The entered exponent has a meaning just when the Astakhov method runs with a fixed n. When n
    // is fitted, the row is left out so that the entered value is not taken for the one used.
    if (m_wAstakhov != 0 && m_wFitExponent == 0)
        table.AddRow(CStr(7073), FormatNumber(u"%.4f", m_dExponent));
    table.AddRow(CStr(7146), DashedRangeText(m_dRadushkevichMin, m_dRadushkevichMax));
    table.AddRow(CStr(7147), DashedRangeText(m_dAstakhovMin, m_dAstakhovMax));
    table.AddRow(CStr(7113), FormatNumber(u"%.9f", m_range.GetLow()));
    table.AddRow(CStr(7114), FormatNumber(u"%.9f", m_range.GetHigh()));
    table.AddBlankRow();
    table.AddRow(CStr(7117), CStr(u" "));
    table.AddRow(CStr(u" "), CStr(7120));
    table.AddRow(CStr(7121), CStr(7122));
    // An entry without a name ends the list even if later entries have one, so the named entries
    // must stand together at the front.
    for (int i = 0; i < m_AdsParams.GetCount(); ++i) {
        const AdsData& entry = m_AdsParams.GetEntry(i);
        if (entry.GetName().IsEmpty())
            break;
        table.AddRow(entry.GetName(), FormatNumber(u"%9.5f", entry.Value(0)));
    }
    table.AddBlankRow();
    table.AddRow(WithColon(7040), YesNo(m_wTables));
    table.AddRow(WithColon(7041), YesNo(m_wTransformPlots));
    if (m_wAstakhov != 0)
        table.AddRow(WithColon(7042), YesNo(m_wDistributionPlot));
    // pLast starts at the main table and moves on with every table added. A table that is switched
    // off leaves it alone, so the next one follows the last table actually placed.
    CReportDataItemBase* pLast = &table.GetTableData();
    if (m_wTables != 0)
        pLast = m_Columns.SummaryTable(bShow, page, model, pLast);
    if (m_wTransformPlots != 0)
        pLast = m_TransformPlot.SummaryTable(bShow, page, model, pLast);
    if (m_wDistributionPlot != 0)
        pLast = m_DistributionPlot.AddAxisDataTable(&page, model, 0.5, pLast, CUnitList(SmallLength_T::Instance()),
                                                    CUnitList(DifferentialVolume_T::Instance()), CStr(7042), true,
                                                    true, bShow);
    return pLast;
}

// The data sets play no part in the answer, which rests on the report type's warnings alone.
bool CDubininReportType::HasParameterRows(const GADList& /*dataSets*/) const { return HasParameterWarnings(); }

CReportDataItemBase* CDubininReportType::PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                             GADList& dataSets, CReportDataItemBase* pAfter)
{
    // An item other than pAfter means that a notice has been placed in the page. It then stands in
    // for the parameter table, and later items must follow it.
    CReportDataItemBase* pItem = PrintNotGenerated(dataSets, page, pAfter);
    if (pItem != pAfter)
        return pItem;
    CReportParamTable table(&page, pAfter, GetTitle(), kOptionsLeft, kOptionsRight, model);
    if (HasParameterWarnings())
        table.AddRowAndNote(CStr(9974), CStr(10005), CStr(10006));
    else
        table.AddRowAndNote(CStr(9974), CStr(kCheckPassedId), CStr());
    table.AddBlankRow();
    return &table.GetTableData();
}
