#pragma once
// CReportTableData (item kind 1): a titled table whose columns show data-set
// columns of the model through their column infos (STableColumnInfo).
//
// Table flags: bit 0 show the column headings; bits 1 and 2 stored; bit 3
// show the title; bit 4 side-by-side block layout.
// Change codes: 6 columns cleared, 7 columns bound after reading, 8 a column
// info added or columns bound, 9 a heading, width or format changed, 10
// table flags 0-3 or a font changed, 11 table width or block layout.
//
// Record after the common item part: u16 7428, u16 18, i32 table option,
// u8 table flags, data, heading and title fonts (51-byte blocks), u8
// has-title, title (string record), i32 table width, i32 info count, the
// column-info records in position order. Version 16 and older records have
// no has-title and title; records older than 18 always have a title: an
// empty one becomes the item's name.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/Str.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/KeyedList.h"
#include "reports/model/ReportDataItemBase.h"
#include "reports/model/ReportFont.h"
#include "reports/model/ReportVersionCtrl.h"
#include "reports/model/TableColumnInfo.h"

class CReportTableData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    using InfoList = TKeyedList<STableColumnInfo, std::uint32_t>;
    enum EChange : std::int32_t {
        kColumnsCleared = 6,
        kColumnsResolved = 7,
        kInfoAdded = 8,
        kInfoChanged = 9,
        kFlagsOrFont = 10,
        kWidthOrLayout = 11,
    };
    // Kinds of the update records of the table window.
    enum EUpdate : int { kUpdateResolved = 7, kUpdateAdded = 8, kUpdateChanged = 9 };

    CReportTableData();
    ~CReportTableData() override;

    void SetTitleText(const CStr& title);
    const CStr& GetTitle() const { return m_strTitle; }
    bool HasTitle() const { return m_nHasTitle != 0; }
    void SetDisplayFlag0(bool bOn) { SetTableFlag(0, bOn); }
    void SetDisplayFlag1(bool bOn) { SetTableFlag(1, bOn); }
    void SetDisplayFlag2(bool bOn) { SetTableFlag(2, bOn); }
    void SetDisplayFlag3(bool bOn) { SetTableFlag(3, bOn); }
    std::uint8_t GetTableFlags() const { return m_nTableFlags; }
    bool IsTableFlagSet(int nBit) const { return (m_nTableFlags >> nBit) & 1u; }

    void SetDataFont(const ReportFont& font);
    void SetHeadingFont(const ReportFont& font);
    void SetTitleFont(const ReportFont& font);
    void SetDataFontFace(const CStr& face, LONG nHeight, LONG nSecond);
    const ReportFont& GetDataFont() const { return m_dataFont; }
    const ReportFont& GetHeadingFont() const { return m_headingFont; }
    const ReportFont& GetTitleFont() const { return m_titleFont; }

    void SetTableWidth(std::int32_t nWidth);
    std::int32_t GetTableWidth() const { return m_nTableWidth; }
    // Rows kept together with the title and headings when a page breaks
    // (the first field of the table's own record).
    std::int32_t GetKeepTogetherRows() const { return m_nTableOption; }
    void SetBlockLayout(bool bOn);

    void ClearColumns();
    // Inserts a new info at a position (at or past the end: appended), sets
    // its heading, binds it to the column when one is given, and renumbers
    // every info. Returns the new info.
    STableColumnInfo& InsertColumnInfo(std::uint32_t nPosition, const CStr& heading, CDataSetColumn* pColumn);
    void MoveColumnInfo(std::uint32_t nFrom, std::uint32_t nTo);
    // Replaces the infos by one visible info per column, in list order.
    void BindColumns(CDataSetColumnList& columns);
    // Binds every info to the first column of its id (and, when it has a
    // column name, of that caption).
    void ResolveColumns(const CDataSetColumnList& columns) override;
    void SetColumnWidth(std::uint32_t nPosition, std::int32_t nWidth);

    std::size_t GetInfoCount() const { return m_infos.GetCount(); }
    STableColumnInfo* GetInfo(std::size_t nPosition) const { return m_infos.GetAt(nPosition); }
    STableColumnInfo* FindInfoByColumnId(std::int32_t nId) const;
    // Records a change of an info for the table window.
    void RecordUpdate(EUpdate kind, STableColumnInfo* pInfo);
    const std::vector<STableColumnInfo*>& GetUpdates(EUpdate kind) const;

    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
    void ExportToSheet(CXlsSheetWriter& sheet, int nRow, int nColumn, int& nRows, int& nColumns) override;

private:
    void SetTableFlag(int nBit, bool bOn);
    void Renumber();
    void ClearUpdates();

    std::array<std::vector<STableColumnInfo*>, 3> m_updates;
    ReportFont m_dataFont;
    ReportFont m_headingFont;
    ReportFont m_titleFont;
    std::uint8_t m_nHasTitle = 0;
    CStr m_strTitle;
    std::int32_t m_nTableWidth = 700;
    std::int32_t m_nTableOption = 2;
    std::uint8_t m_nTableFlags = 0x0B;
    const CDataSetColumnList* m_pBoundColumns = nullptr;
    InfoList m_infos;
};
