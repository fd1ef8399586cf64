/*
 * Creates table items, on a page or free-standing, together with new model columns, and fills them
 * row by row. Cell texts go into the model columns, while the item gets column infos that say
 * which columns it shows and how wide. A parameter table adds its infos with the first row; the
 * other tables need AddCell or AddHeadings for that. Item and columns are held by plain pointers,
 * so page and model must keep them alive while a builder is in use.
 */
#include "reports/model/ReportTableBuilders.h"

#include "reports/model/NumberText.h"

namespace {
constexpr UINT kTextYes = 3700;
constexpr UINT kTextNo = 3701;
constexpr int kFiveColumns = 5;
} // namespace

// ---- CReportTableBuilder --------------------------------------------------------------------------------

CReportTableBuilder::CReportTableBuilder(CReportTypeData* pPage, CReportDataItemBase* pAfter, std::int32_t nLeft,
                                         std::int32_t nRight)
{
    // Without a page the item is held in m_freeItem. m_pItem stays valid after TakeFreeItem, since
    // only the ownership moves, but from then on the caller must keep the table alive while the
    // builder is used.
    if (pPage != nullptr) {
        m_pItem = &pPage->AddTableItem();
    } else {
        m_freeItem = std::make_unique<CReportTableData>();
        m_pItem = m_freeItem.get();
    }
    m_pItem->SetRect(SReportRect{nLeft, 0, nRight, 50}, true);
    if (pAfter != nullptr)
        m_pItem->LinkTo(pAfter, kBuilderLinkGap);
    else
        m_pItem->ResetLinks();
}

CReportTableBuilder::CReportTableBuilder(CReportTypeData& page) : m_pItem(&page.AddTableItem()) {}

CReportTableBuilder::~CReportTableBuilder() = default;

// ---- CReportParamTable ----------------------------------------------------------------------------------

CReportParamTable::CReportParamTable(CReportTypeData* pPage, CReportDataItemBase* pAfter, const CStr& title,
                                     std::int32_t nLeft, std::int32_t nRight, CReportModel& model)
    : CReportTableBuilder(pPage, pAfter, nLeft, nRight), m_nWidth(nRight - nLeft)
{
    m_pItem->SetDisplayFlag1(false);
    m_pItem->SetDisplayFlag0(false);
    m_pItem->SetDisplayFlag2(false);
    m_pItem->SetTitleText(title);
    m_pLabels = &model.NewColumn();
    m_pValues = &model.NewColumn();
}

CReportParamTable::CReportParamTable(bool bShow, CReportTypeData* pPage, CReportDataItemBase* pAfter,
                                     const CStr& title, std::int32_t nLeft, std::int32_t nRight, CReportModel& model)
    : CReportParamTable(pPage, pAfter, title, nLeft, nRight, model)
{
    // The delegated constructor has added no row yet, so the hiding set here reaches every label.
    if (!bShow) {
        m_bHideLabels = true;
        DisableOption();
    }
}

// Empties both columns but keeps their infos and m_bColumnsCreated, so the table can be filled
// again in the layout it already has.
void CReportParamTable::ClearValues()
{
    m_pLabels->Clear();
    m_pValues->Clear();
}

// Runs once, with the first row, so width fraction, narrow layout and centring count only when set
// before it. NewColumn hands out the smallest free id, so the label column has the lower one; used
// as insert positions, the two ids put labels left of values.
void CReportParamTable::CreateColumns()
{
    m_bColumnsCreated = true;
    m_pItem->InsertColumnInfo(static_cast<std::uint32_t>(m_pLabels->GetId()), CStr(), m_pLabels);
    STableColumnInfo* pLabel = m_pItem->FindInfoByColumnId(m_pLabels->GetId());
    const auto nLabelWidth = static_cast<std::int32_t>(m_nWidth * m_dFraction);
    if (pLabel != nullptr) {
        // Width 800 splits into 50 and 750 in the narrow layout. Otherwise 501 at fraction 0.5
        // gives the labels 250 and the values the remaining 251, so truncation loses nothing.
        pLabel->m_nColumnWidth = m_bNarrow ? m_nWidth / 16 : nLabelWidth;
        pLabel->SetJustifyRight();
    }
    m_pItem->InsertColumnInfo(static_cast<std::uint32_t>(m_pValues->GetId()), CStr(), m_pValues);
    STableColumnInfo* pValue = m_pItem->FindInfoByColumnId(m_pValues->GetId());
    if (pValue != nullptr) {
        pValue->m_nColumnWidth = m_bNarrow ? m_nWidth * 15 / 16 : m_nWidth - nLabelWidth;
        if (m_bCenterValues)
            pValue->SetJustifyCenter();
        else
            pValue->ClearJustify();
    }
}

// Every row method ends here, and each call appends one text to both columns, which keeps a label
// and its value at the same index. Labels are hidden here as well, since callers may pass a label
// text directly.
void CReportParamTable::AddRow(const CStr& label, const CStr& value)
{
    if (!m_bColumnsCreated)
        CreateColumns();
    m_pLabels->AppendString(m_bHideLabels ? CStr(kHiddenLabelId) : label);
    m_pValues->AppendString(value);
}

CStr CReportParamTable::Label(UINT nLabelId) const { return CStr(m_bHideLabels ? kHiddenLabelId : nLabelId); }

void CReportParamTable::AddTextRow(UINT nLabelId, const CStr& value) { AddRow(Label(nLabelId), value); }

void CReportParamTable::AddResRow(UINT nLabelId, UINT nValueId)
{
    AddRow(Label(nLabelId), nValueId != 0 ? CStr(nValueId) : CStr());
}

void CReportParamTable::AddYesNoRow(UINT nLabelId, bool bFlag) { AddRow(Label(nLabelId), CStr(bFlag ? kTextYes : kTextNo)); }

CStr CReportParamTable::DoubleText(int nDecimals, double dValue, const CStr* pUnit)
{
    CStr text = NReportNumber::Fixed(dValue, nDecimals);
    // The blank depends on the pointer, not on the text: a unit that is given but empty leaves a
    // trailing blank.
    if (pUnit != nullptr) {
        text.AppendChar(u' ');
        text.Append(*pUnit);
    }
    return text;
}

CStr CReportParamTable::DoubleErrText(int nDecimals, double dValue, double dError, const CStr* pUnit)
{
    // Value 1.5, error 0.25, 2 decimals and unit mm give "1.50 ± 0.25 mm".
    CStr text = NReportNumber::Fixed(dValue, nDecimals);
    text.Append(u" \u00B1 ");
    text.Append(NReportNumber::Fixed(dError, nDecimals));
    if (pUnit != nullptr) {
        text.AppendChar(u' ');
        text.Append(*pUnit);
    }
    return text;
}

void CReportParamTable::AddDoubleRow(UINT nLabelId, int nDecimals, double dValue, const CStr* pUnit)
{
    AddRow(Label(nLabelId), DoubleText(nDecimals, dValue, pUnit));
}

void CReportParamTable::AddDoubleErrRow(UINT nLabelId, int nDecimals, double dValue, double dError, const CStr* pUnit)
{
    AddRow(Label(nLabelId), DoubleErrText(nDecimals, dValue, dError, pUnit));
}

namespace {

// Two edit texts joined by a separator, a blank, then the unit: the given
// one or the first value's own.
CStr PairText(const TFormattedNumeric<double>& first, const char16_t* separator,
              const TFormattedNumeric<double>& second, const CStr* pUnit)
{
    // Edit texts 1.5 and 3.0 with the separator " to " and unit mm give "1.5 to 3.0 mm". The
    // second value's own unit is never printed, so both values must be in the same unit.
    CStr text;
    first.FormatForEdit(text);
    CStr secondText;
    second.FormatForEdit(secondText);
    text.Append(separator);
    text.Append(secondText);
    text.AppendChar(u' ');
    CStr unit;
    if (pUnit != nullptr)
        unit = *pUnit;
    else
        first.GetUnitsText(unit);
    text.Append(unit);
    return text;
}

} // namespace

CStr CReportParamTable::RangeText(const TFormattedNumeric<double>& low, const TFormattedNumeric<double>& high,
                                  const CStr* pText)
{
    return PairText(low, u" to ", high, pText);
}

CStr CReportParamTable::ValueErrorText(const TFormattedNumeric<double>& value, const TFormattedNumeric<double>& error,
                                       const CStr* pUnit)
{
    return PairText(value, u" \u00B1 ", error, pUnit);
}

void CReportParamTable::AddValueRow(UINT nLabelId, const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatWithUnits(text, 0);
    AddRow(Label(nLabelId), text);
}

void CReportParamTable::AddRangeRow(UINT nLabelId, const TFormattedNumeric<double>& low,
                                    const TFormattedNumeric<double>& high, const CStr* pText)
{
    AddRow(Label(nLabelId), RangeText(low, high, pText));
}

void CReportParamTable::AddValueErrorRow(UINT nLabelId, const TFormattedNumeric<double>& value,
                                         const TFormattedNumeric<double>& error, const CStr* pUnit)
{
    AddRow(Label(nLabelId), ValueErrorText(value, error, pUnit));
}

void CReportParamTable::AddBlankRow() { AddRow(CStr(u"  "), CStr(u"  ")); }

// Takes three rows: the value, the note in the value column beside a blank label, and a blank row.
void CReportParamTable::AddRowAndNote(const CStr& label, const CStr& value, const CStr& note)
{
    AddRow(label, value);
    AddRow(CStr(u" "), note);
    AddBlankRow();
}

// ---- CReportColumnTable ---------------------------------------------------------------------------------

CReportColumnTable::CReportColumnTable(CReportTypeData* pPage, CReportDataItemBase* pAfter, const CStr& title,
                                       std::uint16_t nColumns, std::int32_t nLeft, std::int32_t nRight,
                                       CReportModel& model)
    : CReportTableBuilder(pPage, pAfter, nLeft, nRight), m_nColumns(nColumns)
{
    m_pItem->SetDisplayFlag1(false);
    m_pItem->SetDisplayFlag0(true);
    m_pItem->SetDisplayFlag2(false);
    m_pItem->SetTitleText(title);
    // Ids ascend from column to column, so AddCell calls made from left to right also place the
    // table columns from left to right.
    m_columns.reserve(nColumns);
    for (std::uint16_t i = 0; i < nColumns; ++i)
        m_columns.push_back(&model.NewColumn());
    m_pItem->SetTableWidth(nRight - nLeft);
}

CReportColumnTable::CReportColumnTable(bool bShow, CReportTypeData* pPage, CReportDataItemBase* pAfter,
                                       const CStr& title, std::uint16_t nColumns, std::int32_t nLeft,
                                       std::int32_t nRight, CReportModel& model)
    : CReportColumnTable(pPage, pAfter, bShow ? title : CStr(u" "), nColumns, nLeft, nRight, model)
{
    if (!bShow) {
        m_bUntitled = true;
        m_pItem->SetDisplayFlag0(false);
    }
}

CReportColumnTable::~CReportColumnTable() = default;

CDataSetColumn* CReportColumnTable::GetColumn(int nColumn) const
{
    if (nColumn < 0 || nColumn >= m_nColumns)
        return nullptr;
    return m_columns[static_cast<std::size_t>(nColumn)];
}

// Adds the info through which the table shows the column, so call it once per column: a second
// call would insert another info for it.
void CReportColumnTable::AddCell(int nColumn, const CStr& heading)
{
    CDataSetColumn* pColumn = GetColumn(nColumn);
    if (pColumn == nullptr)
        return;
    STableColumnInfo& info = m_pItem->InsertColumnInfo(static_cast<std::uint32_t>(pColumn->GetId()),
                                                       m_bUntitled ? CStr(u" ") : heading, pColumn);
    // Caps the new column at an equal share of the item's width, 150 for width 600 and 4 columns;
    // a narrower one is left alone. GetColumn has found a column, so m_nColumns is at least 1 and
    // the division is defined.
    const std::int32_t nLimit = m_pItem->GetWidth() / m_nColumns;
    if (info.m_nColumnWidth > nLimit)
        info.m_nColumnWidth = nLimit;
}

// Rows exist only as indexes: a column that is skipped for one row has its later texts move up, so
// every column needs an entry per row.
void CReportColumnTable::AppendValue(int nColumn, const CStr& text)
{
    if (CDataSetColumn* pColumn = GetColumn(nColumn))
        pColumn->AppendString(text);
}

void CReportColumnTable::AppendDouble(int nColumn, double dValue)
{
    if (CDataSetColumn* pColumn = GetColumn(nColumn))
        pColumn->AppendDouble(dValue);
}

// Gives nullptr for an index out of range, and also until AddCell has added the info.
STableColumnInfo* CReportColumnTable::GetColumnInfo(int nColumn) const
{
    CDataSetColumn* pColumn = GetColumn(nColumn);
    return pColumn != nullptr ? m_pItem->FindInfoByColumnId(pColumn->GetId()) : nullptr;
}

void CReportColumnTable::ClearColumn(int nColumn)
{
    if (CDataSetColumn* pColumn = GetColumn(nColumn))
        pColumn->Clear();
}

// ---- CReportFiveColumnTable -----------------------------------------------------------------------------

CReportFiveColumnTable::CReportFiveColumnTable(CReportTypeData& page, const CStr& firstText, const CStr& secondText,
                                               CReportModel& model)
    : CReportTableBuilder(page), m_strFirst(firstText), m_strSecond(secondText)
{
    m_pItem->SetDisplayFlag1(false);
    m_pItem->SetDisplayFlag0(false);
    m_pItem->SetDisplayFlag2(false);
    m_pItem->SetTitleText(secondText);
    for (int i = 0; i < kFiveColumns; ++i)
        m_columns.push_back(&model.NewColumn());
}

// Without this call rows still reach the model columns, but the table has no infos to show them
// by. Call it once, since each call inserts five more.
void CReportFiveColumnTable::AddHeadings()
{
    for (CDataSetColumn* pColumn : m_columns)
        m_pItem->InsertColumnInfo(static_cast<std::uint32_t>(pColumn->GetId()), CStr(), pColumn);
}

void CReportFiveColumnTable::AddRow(const CStr& third, const CStr& fourth, const CStr& fifth)
{
    // All five columns grow together, so a row has the same index in each.
    m_columns[0]->AppendString(m_strFirst);
    m_columns[1]->AppendString(m_strSecond);
    m_columns[2]->AppendString(third);
    m_columns[3]->AppendString(fourth);
    m_columns[4]->AppendString(fifth);
}
