#pragma once
// CReportHeaderData (item kind 4): the header at the top of every report
// page. It owns eight sub-items, in this order:
//   1 logo (picture, 325 25 525 50)   5 table 3: label/value pairs, two a row
//   2 caption (text, company name)    6 note (text)
//   3 table 1: identification         7 table 4: comment lines
//   4 table 2: information lines      8 preparation table (SetPrepColumns)
// and the data-set columns of its tables (ids 0xFF0001 to 0xFF000B, and
// 0xFF000C on for the preparation table).
//
// Record after the common item part: u16 7435, u16 19, u16 show caption,
// u16 show logo, u16 preparation columns (19), u32 column count, the column
// records, then the item records of logo, caption, tables 1 to 3, table 4
// (17 and later), note (18 and later) and the preparation table (19). A
// record older than 16 or newer than 19 keeps the defaults after its
// version pair.
//
// Sizes in layout units (hundredths of an inch); the header sits at 75 25
// 775 25, its tables span 75 to 775.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportDataItemBase.h"
#include "reports/model/ReportVersionCtrl.h"

class CReportImageData;
class CReportTableData;
class CReportTextData;

class CReportHeaderData : public CReportDataItemBase, public CReportVersionCtrl {
public:
    static constexpr std::uint16_t kClassCode = 7435;
    static constexpr std::uint16_t kVersion = 19;
    static constexpr std::int32_t kFirstColumnId = 0xFF0001;
    static constexpr std::int32_t kFirstPrepColumnId = 0xFF000C;
    static constexpr int kMaxPairRows = 10;
    static constexpr int kMaxCommentLines = 7;
    // Texts of the program's string table: the identification formats (%1%
    // the number or text), the note label and the file label.
    static constexpr UINT IDS_ANALYSIS_INFO = 7450;
    static constexpr UINT IDS_INSTRUMENT_TEXT = 7451;
    static constexpr UINT IDS_INSTRUMENT_VALUE = 7452;
    static constexpr UINT IDS_PORT = 7453;
    static constexpr UINT IDS_NOTE_LABEL = 7454;
    static constexpr UINT IDS_FILE_LABEL = 7458;
    static constexpr const char16_t* kCompanyName = u"Zovanta";

    // What SetSampleInfo composes the identification line from.
    struct SSampleInfo {
        CStr sourceText;
        CStr instrumentText;
        long instrumentValue = 0;
        long port = 0;
        long extraNumber = 0;
    };

    CReportHeaderData();
    ~CReportHeaderData() override;

    // ---- fill operations ----------------------------------------------------------------
    void SetCaption(const CStr& text);
    void SetFlag(std::uint8_t bShow) { m_bShowCaption = bShow; }
    void SetLogoShown(std::uint8_t bShow) { m_bShowLogo = bShow; }
    // Loads the picture file into the logo; false when it cannot be read.
    bool SetLogoPicture(const CStr& path);
    // Inches; centred on 425, 100 units to the inch.
    void SetLogoSize(double dHeight, double dWidth);
    void SetSampleLine(const CStr& text);
    void SetSampleInfo(const SSampleInfo& info);
    void SetAnalysisInfo(long nNumber);
    void AddInfoLine(const CStr& label, const CStr& value);
    // The label "File:" when `label` is empty.
    void AddFileLine(const CStr& value, const CStr& label);
    // Two pairs a row, left half first; nothing once ten rows are full.
    void AddPairLine(const CStr& label, const CStr& value);
    void AddPairLineById(UINT labelId, const CStr& value);
    void AddPairLineByIds(UINT labelId, UINT valueId);
    // Nothing once seven lines were added.
    void AddCommentLine(const CStr& text);
    // The note label, a blank and the text; an empty text keeps the note.
    void SetNote(const CStr& text);
    void SetPrepColumns(std::uint16_t n);
    void AddPrepCell(std::uint16_t i, const CStr& text);

    // ---- layout ---------------------------------------------------------------------------
    // Moves the header and every sub-item by the offset.
    void MoveBy(std::int32_t dx, std::int32_t dy);
    // The header and every sub-item take the width (each keeps its height).
    void SetWidth(std::int32_t nWidth);
    // The summed height and the greatest width of the shown sub-items.
    void Measure(std::int32_t& nHeight, std::int32_t& nWidth) const;

    // ---- record ---------------------------------------------------------------------------
    bool Write(std::ostream& os) const override;
    bool Read(std::istream& is) override;
    // The record as a header of an older version (16 to 19) writes it.
    bool WriteVersion(std::ostream& os, std::uint16_t nVersion) const;

    // ---- access ---------------------------------------------------------------------------
    std::uint8_t IsCaptionShown() const { return m_bShowCaption; }
    std::uint8_t IsLogoShown() const { return m_bShowLogo; }
    std::uint16_t GetPrepColumns() const { return m_nPrepColumns; }
    std::uint16_t GetInfoRows() const { return m_nInfoRows; }
    std::uint16_t GetPairRows() const { return m_nPairRows; }
    std::uint16_t GetPairColumn() const { return m_nPairColumn; }
    std::uint16_t GetCommentLines() const { return m_nCommentLines; }
    CReportImageData& GetLogo() const { return *m_pLogo; }
    CReportTextData& GetCaptionItem() const { return *m_pCaption; }
    CReportTableData& GetTable1() const { return *m_pTable1; }
    CReportTableData& GetTable2() const { return *m_pTable2; }
    CReportTableData& GetTable3() const { return *m_pTable3; }
    CReportTextData& GetNoteItem() const { return *m_pNote; }
    CReportTableData& GetTable4() const { return *m_pTable4; }
    CReportTableData& GetPrepTable() const { return *m_pPrepTable; }
    const std::vector<CReportDataItemBase*>& GetSubItems() const { return m_SubItems; }
    const CDataSetColumnList& GetColumns() const { return m_Columns; }
    CDataSetColumn* GetColumn(std::int32_t nId) const { return FindColumnById(m_Columns, nId); }

private:
    CDataSetColumn* AddColumn(CReportTableData& table, std::int32_t nId, const CStr& title, std::int32_t nWidth,
                              int nJustify);
    void AppendCell(std::int32_t nId, const CStr& text);
    bool ReadColumns(std::istream& is);

    std::uint16_t m_nInfoRows = 0;
    std::uint16_t m_nPairRows = 0;
    std::uint16_t m_nPairColumn = 0;
    std::uint16_t m_nCommentLines = 0;
    std::unique_ptr<CReportImageData> m_pLogo;
    std::unique_ptr<CReportTextData> m_pCaption;
    std::unique_ptr<CReportTableData> m_pTable1;
    std::unique_ptr<CReportTableData> m_pTable2;
    std::unique_ptr<CReportTableData> m_pTable3;
    std::unique_ptr<CReportTextData> m_pNote;
    std::unique_ptr<CReportTableData> m_pTable4;
    std::unique_ptr<CReportTableData> m_pPrepTable;
    std::uint16_t m_nPrepColumns = 0;
    std::vector<CReportDataItemBase*> m_SubItems;
    CDataSetColumnList m_Columns;
    std::uint8_t m_bShowCaption = 1;
    std::uint8_t m_bShowLogo = 1;
};
