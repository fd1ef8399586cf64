#pragma once
// Builders of report tables: short-lived objects that create a table item
// and its model columns when constructed and fill them row by row. The item
// belongs to the page and the columns to the model; the builder owns only
// a table made without a page, until the caller takes it (TakeFreeItem).
//
//   CReportParamTable      two columns: labels left, values right;
//   CReportColumnTable     N columns, one model column each, with headings;
//   CReportFiveColumnTable five columns, the first two repeating two texts.
//
// Tables are created with the rectangle (left, 0, right, 50) and linked
// 12 below the item given to link after (links reset when none is given).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"

// The string-table entry that stands in for every label of a table whose
// labels are hidden.
inline constexpr UINT kHiddenLabelId = 4262;
inline constexpr std::int32_t kBuilderLinkGap = 12;

// The part both builders share: the table item on its page or free.
class CReportTableBuilder {
public:
    CReportTableData& GetTableData() const { return *m_pItem; }
    void SetRect(const SReportRect& rect) { m_pItem->SetRect(rect, true); }
    void SetItemBit3(bool bOn) { m_pItem->SetReportItemBit3(bOn); }
    // Hands a table made without a page to the caller.
    std::unique_ptr<CReportTableData> TakeFreeItem() { return std::move(m_freeItem); }

protected:
    CReportTableBuilder(CReportTypeData* pPage, CReportDataItemBase* pAfter, std::int32_t nLeft, std::int32_t nRight);
    // A table at the end of the page, left where the page layout puts it.
    explicit CReportTableBuilder(CReportTypeData& page);
    ~CReportTableBuilder();
    CReportTableBuilder(const CReportTableBuilder&) = delete;
    CReportTableBuilder& operator=(const CReportTableBuilder&) = delete;

    CReportTableData* m_pItem = nullptr;
    std::unique_ptr<CReportTableData> m_freeItem;
};

class CReportParamTable : public CReportTableBuilder {
public:
    CReportParamTable(CReportTypeData* pPage, CReportDataItemBase* pAfter, const CStr& title, std::int32_t nLeft,
                      std::int32_t nRight, CReportModel& model);
    // The same; with bShow false every label is string 4262 and no title is
    // shown.
    CReportParamTable(bool bShow, CReportTypeData* pPage, CReportDataItemBase* pAfter, const CStr& title,
                      std::int32_t nLeft, std::int32_t nRight, CReportModel& model);

    void SetWidthFraction(double dFraction) { m_dFraction = dFraction; }
    void SetNarrowLayout() { m_bNarrow = true; }
    void SetCenterValues() { m_bCenterValues = true; }
    void DisableOption() { m_pItem->SetDisplayFlag3(false); }
    void EnableOption() { m_pItem->SetDisplayFlag3(true); }
    void ClearValues();

    void AddRow(const CStr& label, const CStr& value);
    void AddTextRow(UINT nLabelId, const CStr& value);
    // nValueId 0 gives an empty value.
    void AddResRow(UINT nLabelId, UINT nValueId);
    void AddYesNoRow(UINT nLabelId, bool bFlag);
    // The value with `nDecimals` decimals, then a blank and the unit when
    // one is given.
    void AddDoubleRow(UINT nLabelId, int nDecimals, double dValue, const CStr* pUnit = nullptr);
    // "value ± error", both with `nDecimals` decimals, then the unit.
    void AddDoubleErrRow(UINT nLabelId, int nDecimals, double dValue, double dError, const CStr* pUnit = nullptr);
    void AddBlankRow();
    void AddRowAndNote(const CStr& label, const CStr& value, const CStr& note);
    // The value's edit text, a blank and its unit text.
    void AddValueRow(UINT nLabelId, const TFormattedNumeric<double>& value);
    // "low to high unit": the edit texts of the two values, then the given
    // text, or the unit text of the low value when none is given.
    void AddRangeRow(UINT nLabelId, const TFormattedNumeric<double>& low, const TFormattedNumeric<double>& high,
                     const CStr* pText = nullptr);
    // "value ± error unit": the edit texts of the two values, then the given
    // unit text, or the value's own unit text when none is given. The blank
    // before the unit stays when the unit text is empty.
    void AddValueErrorRow(UINT nLabelId, const TFormattedNumeric<double>& value,
                          const TFormattedNumeric<double>& error, const CStr* pUnit = nullptr);

    CDataSetColumn& GetLabelColumn() const { return *m_pLabels; }
    CDataSetColumn& GetValueColumn() const { return *m_pValues; }

    static CStr DoubleText(int nDecimals, double dValue, const CStr* pUnit);
    static CStr DoubleErrText(int nDecimals, double dValue, double dError, const CStr* pUnit);
    static CStr RangeText(const TFormattedNumeric<double>& low, const TFormattedNumeric<double>& high,
                          const CStr* pText);
    static CStr ValueErrorText(const TFormattedNumeric<double>& value, const TFormattedNumeric<double>& error,
                               const CStr* pUnit);

private:
    CStr Label(UINT nLabelId) const;
    void CreateColumns();

    CDataSetColumn* m_pLabels;
    CDataSetColumn* m_pValues;
    std::int32_t m_nWidth;
    bool m_bNarrow = false;
    bool m_bCenterValues = false;
    double m_dFraction = 0.5;
    bool m_bColumnsCreated = false;
    bool m_bHideLabels = false;
};

class CReportColumnTable : public CReportTableBuilder {
public:
    CReportColumnTable(CReportTypeData* pPage, CReportDataItemBase* pAfter, const CStr& title, std::uint16_t nColumns,
                       std::int32_t nLeft, std::int32_t nRight, CReportModel& model);
    // The same; with bShow false the title and every heading are a single
    // blank and the headings are not shown.
    CReportColumnTable(bool bShow, CReportTypeData* pPage, CReportDataItemBase* pAfter, const CStr& title,
                       std::uint16_t nColumns, std::int32_t nLeft, std::int32_t nRight, CReportModel& model);
    ~CReportColumnTable();

    // Column indexes at or beyond the column count are ignored.
    void AddCell(int nColumn, const CStr& heading);
    void AppendValue(int nColumn, const CStr& text);
    void AppendDouble(int nColumn, double dValue);
    // The display settings of table column i, or nullptr.
    STableColumnInfo* GetColumnInfo(int nColumn) const;
    void ClearColumn(int nColumn);
    CDataSetColumn* GetColumn(int nColumn) const;
    std::uint16_t GetColumnCount() const { return m_nColumns; }

private:
    std::uint16_t m_nColumns;
    std::vector<CDataSetColumn*> m_columns;
    bool m_bUntitled = false;
};

class CReportFiveColumnTable : public CReportTableBuilder {
public:
    CReportFiveColumnTable(CReportTypeData& page, const CStr& firstText, const CStr& secondText, CReportModel& model);

    void AddHeadings();
    void AddRow(const CStr& third, const CStr& fourth, const CStr& fifth);
    CDataSetColumn& GetColumn(int nColumn) const { return *m_columns.at(static_cast<std::size_t>(nColumn)); }

private:
    std::vector<CDataSetColumn*> m_columns;
    CStr m_strFirst;
    CStr m_strSecond;
};
