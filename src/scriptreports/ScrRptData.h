#pragma once
// The data report of a service test: an ordered list of report items
// (tables, graphs, histograms, one- and two-variable statistics) over one
// named record set of the step script. Printed, it adds a heading with its
// title and then every item whose show-if conditions hold; a missing
// record set or a record table without records prints one error line.
//
// Stored record, version 2 (after the version byte; little-endian): the
// title (CStr record), the record-set name (CStr record), u16 output flag,
// u16 item count, then each item as an i16 kind and its record (version
// byte first). Version 1 keeps the title and the set name as 64 narrow
// characters each (zero-padded).
//
// An item that does not read fails the whole read: a report that lost its
// items must not be saved over the file that still holds them.
#include <cstdint>
#include <memory>
#include <vector>

#include "scriptreports/ScrRpt.h"
#include "scriptreports/ScrRptItem.h"

class CScrCollTableData;
class CScrConditionOutcomes;
class CScrRecordSet;

class CScrRptData : public CScrRpt {
public:
    static constexpr UINT IDS_TITLE_LABEL = 4436;
    static constexpr UINT IDS_SET_LABEL = 4437;
    static constexpr UINT IDS_OUTPUT_LABEL = 4438;
    static constexpr UINT IDS_NO_RECORD_SET = 4544;
    static constexpr UINT IDS_NO_RECORDS = 4550;
    static constexpr std::size_t kNarrowText = 64;
    static constexpr WORD kGrowth = 10;
    // The heading's font size and rectangle.
    static constexpr LONG kHeadingSize = 18;
    static constexpr std::int32_t kHeadingLeft = 30;
    static constexpr std::int32_t kHeadingRight = 775;
    static constexpr std::int32_t kHeadingBottom = 20;

    explicit CScrRptData(int nInstrumentKind);
    // A deep copy through the record (the items too).
    CScrRptData(const CScrRptData& other);
    ~CScrRptData() override;

    int GetInstrumentKind() const { return m_nKind; }
    void SetTitle(const CStr& title) { m_Title = title; }
    // The title as the dialog edits it.
    CStr* GetTitleValue() { return &m_Title; }
    const CStr& GetRecordSetName() const { return m_SetName; }
    void SetRecordSetName(const CStr& name) { m_SetName = name; }

    // ---- items ------------------------------------------------------------------------------------------
    WORD GetItemCount() const { return WORD(m_Items.size()); }
    WORD GetCapacity() const { return m_wCapacity; }
    // None at or past the count.
    CScrRptItem* GetItem(WORD nPosition) const;
    // Deletes every item.
    void Clear();
    // Takes the item and inserts it before the one at the position (at the
    // count: appends). Above the count nothing is taken: false, and the
    // item stays with the caller.
    bool InsertItem(std::unique_ptr<CScrRptItem>& pItem, WORD nPosition);
    // Deletes the item at the position; nothing at or past the count.
    void RemoveItem(WORD nPosition);
    // Swaps the items at the two positions; false when either is past the
    // count.
    bool SwapItems(WORD nFirst, WORD nSecond);

    // ---- record ----------------------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }

    // ---- report ----------------------------------------------------------------------------------------
    std::unique_ptr<CScrRpt> Clone() const override;
    short GetKindCode() const override { return KIND_DATA; }
    CStr GetTitle() const override { return m_Title; }
    bool IsEditable() const override { return true; }
    // The dialog on a snapshot: Cancel restores the report.
    bool Edit(CWnd* pParent, CScrRecordDataRegistry* pRegistry) override;
    CReportDataItemBase* AddSettingsTable(CReportTypeData& page, CReportModel& model,
                                          CReportDataItemBase* pAfter) override;
    CWnd* CreateView(CWnd* pParent, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData, CSampleLog* pLog) override;
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData, CSampleLog* pLog,
                                    bool bSuppress) override;
    bool AnyItemShown(CScrCollectedData* pData) override;

private:
    int m_nKind;
    CStr m_Title;
    CStr m_SetName;
    WORD m_wCapacity = 0;
    std::vector<std::unique_ptr<CScrRptItem>> m_Items;
};

// How the reports reach the run's recorded data (the service-test library
// sets these at start-up): the record table of a number (above 127 table
// 0) and the run's condition outcomes.
using FScrRecordTableOf = CScrCollTableData* (*)(CScrCollectedData* pData, unsigned nNumber);
using FScrOutcomesOf = const CScrConditionOutcomes* (*)(CScrCollectedData* pData);
void SetScrCollectedDataAccess(FScrRecordTableOf pTable, FScrOutcomesOf pOutcomes);
CScrCollTableData* GetScrRecordTable(CScrCollectedData* pData, unsigned nNumber);
const CScrConditionOutcomes* GetScrConditionOutcomes(CScrCollectedData* pData);

// The bold heading of a report's results (size 18, from 30 to 775, 20
// high), placed under `pAfter` when there is one.
CReportDataItemBase* AddScrRptHeading(CReportTypeData& page, CReportDataItemBase* pAfter, const CStr& title);
