#pragma once
// A report item of a service test's data report: a table, graph,
// histogram, statistics or sub-report that stores itself, edits itself,
// shows itself live during the run, adds its report items to a page,
// describes its settings and decides from the recorded data whether it is
// shown (its show-if conditions, the second base of every concrete item).
//
// In a report's item list each item is framed as an i16 kind code followed
// by the item's own record (version byte first). Items are created by kind
// code (CreateScrRptItem, ReadScrRptItem): kinds 0 to 4 are items, 5 (the
// sub-report) lives only inside summaries.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CSampleLog;
class CScrCollTableData;
class CScrConditionOutcomes;
class CScrRecordSet;
class CWnd;

class CScrRptItem : public CDataContainer {
public:
    enum : short {
        KIND_TABLE = 0,
        KIND_GRAPH = 1,
        KIND_1D_STAT = 2,
        KIND_2D_STAT = 3,
        KIND_HISTOGRAM = 4,
        KIND_SUB_REPORT = 5,
    };
    // The heading label of every item's settings table's first row.
    static constexpr UINT kTitleLabelId = 4436;
    static constexpr std::int32_t kSettingsLeft = 75;
    static constexpr std::int32_t kSettingsRight = 775;

    CScrRptItem() = default;
    CScrRptItem(const CScrRptItem& other) = default;
    ~CScrRptItem() override;

    virtual CStr GetTitle() const = 0;
    virtual short GetItemKind() const = 0;
    // The item's modal editor over the record set (none: every channel of
    // the kind); true when confirmed. The editor pushes a snapshot first,
    // restores it on cancel and drops it at the end.
    virtual bool Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void* pUnused) = 0;
    // The live view in the pane; none here.
    virtual CWnd* CreateView(CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                             CSampleLog* pLog);
    // Appends the item's report items after `pAfter`; the last one appended.
    virtual CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                            const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                                            CSampleLog* pLog, bool bSuppress, const CStr& reportTitle) = 0;
    // The settings table (title row, show-if rows, the kind's rows).
    virtual CReportDataItemBase* AddSettings(CReportTypeData& page, CReportModel& model,
                                             CReportDataItemBase* pAfter) = 0;
    // The show-if test over the run's condition outcomes (none: shown).
    virtual bool IsShown(const CScrConditionOutcomes* pOutcomes) const = 0;
};

// Creates an item of one kind code for an instrument kind.
using ScrRptItemCreator = std::unique_ptr<CScrRptItem> (*)(int nInstrumentKind);

// A test's stand-in for the items of a kind (0 to 4) in place of the kind's
// own class; the first stand-in of a kind stays (false for a repeat or
// another kind).
bool RegisterScrRptItemKind(short kind, ScrRptItemCreator pCreator);
// Forgets every stand-in: each kind makes its own class again.
void ClearScrRptItemKinds();
// A new item of the kind (0 to 4) with its defaults; none for another code.
std::unique_ptr<CScrRptItem> CreateScrRptItem(short kind, int nInstrumentKind);

// Reads an i16 kind and the item's record. False with no item when the
// stream fails or the kind is not 0 to 4 (5 and unknown codes among them);
// otherwise the item is handed out and the answer is whether its record
// read and the stream stayed good.
bool ReadScrRptItem(int nInstrumentKind, std::istream& is, std::unique_ptr<CScrRptItem>& pItem);
// The kind and the record; false without an item or when the stream fails.
bool WriteScrRptItem(std::ostream& os, CScrRptItem* pItem);
// The framed size: the record's size plus 2.
DWORD GetScrRptItemSize(const CScrRptItem& item);

// The position of the first equal channel id in the record set; the
// set's channel count when it is absent (or without a set, 0).
WORD FindRecordedChannel(WORD nChannel, const CScrRecordSet* pRecordSet);
