#pragma once
// Where the analysis conditions write their summaries: label/value tables
// and column tables added one after another to a report page.
//
// STAND-IN: the report framework's page and table builders do not exist
// yet. ISummaryPage, ISummaryParamTable and ISummaryColumnTable are the
// operations the summaries need of them; the framework will implement them
// over its own page items. Until then the tests record what is written.
// SSummaryExportOptions stands in for the application's export options.
#include <algorithm>

#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"

// An item of a report page; the next item is linked after it.
class CSummaryItem {
public:
    virtual ~CSummaryItem();
};

// A two-column table of labels and values.
class ISummaryParamTable : public CSummaryItem {
public:
    virtual void AddRow(const CStr& strLabel, const CStr& strValue) = 0;
};

// A table of numbered columns: a heading row, then cells appended per column.
class ISummaryColumnTable : public CSummaryItem {
public:
    virtual void SetHeading(int nColumn, const CStr& strText) = 0;
    virtual void AppendValue(int nColumn, const CStr& strText) = 0;
    // Right justification, width, and decimals (-1 leaves them as they are).
    virtual void SetColumnFormat(int nColumn, bool bJustifyRight, int nWidth, int nDecimals) = 0;
};

// A report page that tables are added to. The page owns its tables.
class ISummaryPage {
public:
    virtual ~ISummaryPage();
    // A label/value table linked after pAfter (nullptr: at the start),
    // spanning nLeft to nRight; with bShowLabels off the page masks labels.
    virtual ISummaryParamTable& AddParamTable(CSummaryItem* pAfter, const CStr& strTitle, int nLeft,
                                              int nRight, bool bShowLabels) = 0;
    // A column table in its masking variant: with bShowLabels off the page
    // leaves masked cells blank.
    virtual ISummaryColumnTable& AddColumnTable(CSummaryItem* pAfter, const CStr& strTitle,
                                                int nColumns, int nLeft, int nRight,
                                                bool bShowLabels) = 0;
};

// STAND-IN for the application's export options: six 16-bit words with the
// defaults 0, 1, 1, 1, 0, 0 (1: sample log, 2: show labels, 3: header
// block, 4: pressure-table summary, 5: pressure and quantity columns,
// 6: measurement items).
struct SSummaryExportOptions {
    WORD m_nWords[6] = {0, 1, 1, 1, 0, 0};
    WORD ShowLabels() const { return m_nWords[1]; }
};

// Page edges of the summaries.
inline constexpr int kSummaryLeft = 75;
inline constexpr int kSummaryRight = 775;

namespace NSummary {

// The string-table text of an id.
CStr Text(UINT nStringId);
// "Yes" or "No" (string 3700 or 3701).
CStr YesNo(bool bFlag);
// A row whose value is "Yes" or "No".
void AddYesNoRow(ISummaryParamTable& table, UINT nLabelId, bool bFlag);
// A row whose value is a string of the string table.
void AddResRow(ISummaryParamTable& table, UINT nLabelId, UINT nValueId);
// A row with a given value text.
void AddTextRow(ISummaryParamTable& table, UINT nLabelId, const CStr& strText);
// A number with the given decimals, a blank and the unit text.
CStr DoubleText(double dValue, int nDecimals, const CStr& strUnit);
void AddDoubleRow(ISummaryParamTable& table, UINT nLabelId, double dValue, int nDecimals,
                  const CStr& strUnit);
// The display text of a value, trimmed.
template <class T>
CStr DisplayText(const TFormattedNumeric<T>& value)
{
    CStr text;
    value.FormatForDisplay(text);
    text.Trim();
    return text;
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
void AddValueRow(ISummaryParamTable& table, const CStr& strLabel, const TFormattedNumeric<T>& value)
{
    table.AddRow(strLabel, ValueWithUnits(value));
}
template <class T>
void AddValueRow(ISummaryParamTable& table, UINT nLabelId, const TFormattedNumeric<T>& value)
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
