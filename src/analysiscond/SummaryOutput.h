#pragma once
// Helpers of the summaries that the analysis conditions print: label/value
// and column tables (the report model's table builders) added one after
// another to a report page, each linked below the one before.
#include "core/DisplayText.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "reports/model/ExportOpts.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"

// Page edges of the summaries.
inline constexpr int kSummaryLeft = 75;
inline constexpr int kSummaryRight = 775;

namespace NSummary {

// The string-table text of an id.
CStr Text(UINT nStringId);
// A number with the given decimals, a blank and the unit text (left out
// when empty).
CStr DoubleText(double dValue, int nDecimals, const CStr& strUnit);
void AddDoubleRow(CReportParamTable& table, UINT nLabelId, double dValue, int nDecimals, const CStr& strUnit);
// Justification (right or the default), column width and decimals (-1
// leaves the number format as it is) of table column nColumn.
void SetColumnFormat(CReportColumnTable& table, int nColumn, bool bJustifyRight, int nWidth, int nDecimals);
// The display text of a value as every window shows it (DisplayTextOf).
template <class T>
CStr DisplayText(const TFormattedNumeric<T>& value)
{
    return DisplayTextOf(value);
}
// The edit text of a value, trimmed.
template <class T>
CStr EditText(const TFormattedNumeric<T>& value)
{
    CStr text;
    value.FormatForEdit(text);
    text.Trim();
    return text;
}
// The active unit text of a value's quantity.
template <class T>
CStr UnitsText(const TFormattedNumeric<T>& value)
{
    CStr text;
    value.GetUnitsText(text);
    return text;
}
// The display text of a value, a blank and its unit text (the unit is
// left out when the quantity has none).
template <class T>
CStr ValueWithUnits(const TFormattedNumeric<T>& value)
{
    CStr text = DisplayText(value);
    const CStr units = UnitsText(value);
    if (!units.IsEmpty()) {
        text.AppendChar(u' ');
        text.Append(units);
    }
    return text;
}
template <class T>
void AddValueRow(CReportParamTable& table, const CStr& strLabel, const TFormattedNumeric<T>& value)
{
    table.AddRow(strLabel, ValueWithUnits(value));
}
template <class T>
void AddValueRow(CReportParamTable& table, UINT nLabelId, const TFormattedNumeric<T>& value)
{
    table.AddRow(Text(nLabelId), ValueWithUnits(value));
}
// The string-table text of an id used as a format with the given texts.
CStr FormatId(UINT nStringId, const CStr& strArg1);
CStr FormatId(UINT nStringId, const CStr& strArg1, const CStr& strArg2);
CStr FormatId(UINT nStringId, const CStr& strArg1, const CStr& strArg2, const CStr& strArg3);
// The display label of the active unit of the saturation-pressure quantity
// (the "Po" of titles and captions).
CStr PoUnitsLabel();

} // namespace NSummary
