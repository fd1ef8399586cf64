#pragma once
// The table item of a data report: up to eight columns, each the time
// stamp of a record, its time since the first record, or the value of one
// recorded channel, over a window of the records (ScrRecordWindow.h).
//
// Stored record, version 5 (after the version byte; little-endian): the
// show-if conditions record; u16 record step; u16 start enabled; f64 start
// (minutes); u16 end enabled; f64 end; u16 window selector (0 first N,
// 1 last N); u16 first-N count; u16 last-N count; 8 x i16 column kinds
// (0 none, 1 time stamp, 2 channel, 3 time since the first record); 8 x i16
// column channels; the title (CStr record); u16 relative times.
// Version 4 keeps an i32 condition number in place of the conditions,
// older ones none; versions 1 and 2 keep the title as 64 narrow
// characters; version 1 has no relative-times field (read as 0).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "scriptreports/ScrRecordWindow.h"
#include "scriptreports/ScrRptItem.h"
#include "scripts/ScrShowIf.h"

class CReportColumnTable;

class CScrRptTable : public CScrRptItem, public CScrShowIfBase {
public:
    enum : short { COLUMN_NONE = 0, COLUMN_TIME = 1, COLUMN_CHANNEL = 2, COLUMN_ELAPSED = 3 };
    static constexpr int kColumns = 8;
    static constexpr UINT IDS_DEFAULT_TITLE = 4490;
    static constexpr UINT IDS_SETTINGS_HEADING = 4439;
    // Column settings rows: the label (with the column number) and the
    // values of kinds 0 and 1 (kind 3 reads IDS_ELAPSED).
    static constexpr UINT IDS_COLUMN_LABEL = 4526;
    static constexpr UINT IDS_COLUMN_NONE = 4527;
    static constexpr UINT IDS_COLUMN_TIME = 4528;
    // The combo entries of the editor: none, time stamp, elapsed time.
    static constexpr UINT IDS_NONE = 4495;
    static constexpr UINT IDS_TIME_STAMP = 4496;
    static constexpr UINT IDS_ELAPSED = 4497;
    // Time headings: names of kinds 1 and 3 and their unit.
    static constexpr UINT IDS_TIME_HEADING = 4552;
    static constexpr UINT IDS_ELAPSED_HEADING = 4553;
    static constexpr UINT IDS_TIME_UNIT = 4554;
    // The note of a table without columns: "%s : %s" of these two.
    static constexpr UINT IDS_NOTE_NAME = 4015;
    static constexpr UINT IDS_NOTE_TEXT = 4551;
    static constexpr std::size_t kNarrowTitle = 64;

    explicit CScrRptTable(int nInstrumentKind);
    CScrRptTable(const CScrRptTable& other) = default;
    ~CScrRptTable() override;

    // ---- item ------------------------------------------------------------------------------------------
    CStr GetTitle() const override { return m_Title; }
    short GetItemKind() const override { return KIND_TABLE; }
    bool Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void* pUnused) override;
    CWnd* CreateView(CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                     CSampleLog* pLog) override;
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    const CScrRecordSet* pRecordSet, CScrCollTableData* pTable, CSampleLog* pLog,
                                    bool bSuppress, const CStr& reportTitle) override;
    CReportDataItemBase* AddSettings(CReportTypeData& page, CReportModel& model,
                                     CReportDataItemBase* pAfter) override;
    bool IsShown(const CScrConditionOutcomes* pOutcomes) const override { return CScrShowIfBase::IsShown(pOutcomes); }

    // ---- calculation -------------------------------------------------------------------------------
    // The shown columns as (kind, channel position) in setting order.
    std::vector<std::pair<short, WORD>> GetColumnLayout(const CScrRecordSet* pRecordSet) const;
    // The same over a reader (the live view, the benchmark, the tests).
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    const CScrRecordSet* pRecordSet, CScrRecordReader* pReader, bool bSuppress);
    // Rebuilds every shown column's rows from the window of records; no
    // rows over no records.
    void FillRows(CReportColumnTable& table, const CScrRecordSet* pRecordSet, CScrRecordReader* pReader) const;
    // The column table of the live view: headings and formats, no rows, at
    // least one column.
    std::unique_ptr<CReportColumnTable> BuildTable(CReportTypeData& page, CReportModel& model,
                                                   const CScrRecordSet* pRecordSet) const;
    // The heading of a shown column: name, character 8, " (unit)".
    CStr GetHeading(short kind, WORD nPosition, const CScrRecordSet* pRecordSet) const;
    static WORD GetChannelDefaultUnitId(WORD nChannel, int nInstrumentKind);

    // ---- fields -----------------------------------------------------------------------------------------
    int GetInstrumentKind() const { return m_nInstrumentKind; }
    void SetTitle(const CStr& title) { m_Title = title; }
    CStr* GetTitleValue() { return &m_Title; }
    SScrRecordWindowSettings& GetWindow() { return m_Window; }
    const SScrRecordWindowSettings& GetWindow() const { return m_Window; }
    short GetColumnKind(int i) const { return m_ColumnKinds[std::size_t(i)]; }
    short GetColumnChannel(int i) const { return m_ColumnChannels[std::size_t(i)]; }
    void SetColumn(int i, short kind, short channel)
    {
        m_ColumnKinds[std::size_t(i)] = kind;
        m_ColumnChannels[std::size_t(i)] = channel;
    }

    // ---- record ----------------------------------------------------------------------------------------
    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 5; }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    std::unique_ptr<CReportColumnTable> MakeTable(CReportTypeData& page, CReportModel& model,
                                                  CReportDataItemBase* pAfter,
                                                  const std::vector<std::pair<short, WORD>>& layout,
                                                  const CScrRecordSet* pRecordSet, std::uint16_t nColumns) const;

    int m_nInstrumentKind;
    CStr m_Title;
    SScrRecordWindowSettings m_Window;
    short m_ColumnKinds[kColumns];
    short m_ColumnChannels[kColumns];
};

// Reads the fields a table and a graph share, in their stored order: step,
// start enabled, start, end enabled, end, selector, first-N and last-N
// counts (24 bytes).
bool ReadScrRecordWindow(std::istream& is, SScrRecordWindowSettings& window);
bool WriteScrRecordWindow(std::ostream& os, const SScrRecordWindowSettings& window);
// The conditions as the stored version keeps them: a record from
// `nRecordVersion` on, an i32 number in the version before, none earlier.
bool ReadScrItemConditions(std::istream& is, BYTE nVersion, BYTE nRecordVersion, CScrShowIfData& conditions);
