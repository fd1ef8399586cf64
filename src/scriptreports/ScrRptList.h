#pragma once
// The ordered list of reports a service test prints after its script ran,
// owned by the test's report options. The list owns its reports and
// recreates them from their kind codes (CreateScrRpt).
//
// Stored record (after the version byte 1; little-endian): u16 count; per
// report an i16 kind code (0 log, 1 data, 2 summary) and the report's own
// record (version byte first).
//
// A kind code other than 0 to 2, or a report whose record does not read,
// fails the whole read and leaves the list empty: a test file whose report
// list cannot be read is not valid (saving it would lose the reports).
#include <memory>
#include <vector>

#include "core/DataContainer.h"
#include "platform/Types.h"
#include "scriptreports/ScrRpt.h"

// Creates a report of a kind code for an instrument kind (0 the analyzer,
// 1 the degas unit).
using ScrRptCreator = std::unique_ptr<CScrRpt> (*)(int nInstrumentKind);

// A test's stand-in for the reports of a kind code in place of the kind's
// own class; the first stand-in of a code stays (false for a repeat).
bool RegisterScrRptKind(short code, ScrRptCreator pCreator);
// Forgets every stand-in: each kind makes its own class again.
void ClearScrRptKinds();
// A new report of the code (0 log, 1 data, 2 summary), or none for another
// code.
std::unique_ptr<CScrRpt> CreateScrRpt(short code, int nInstrumentKind);

class CScrRptList : public CDataContainer {
public:
    // Empty, capacity 0, no registry.
    explicit CScrRptList(int nInstrumentKind);
    CScrRptList(const CScrRptList&) = delete;
    CScrRptList& operator=(const CScrRptList&) = delete;
    ~CScrRptList() override;

    int GetInstrumentKind() const { return m_nKind; }
    WORD GetCount() const { return WORD(m_Reports.size()); }
    // The array's size; it grows by 10 entries when full.
    WORD GetCapacity() const { return m_wCapacity; }
    // None at or past the count.
    CScrRpt* GetAt(WORD nPosition) const;

    // Deletes every report (the capacity stays).
    void Clear();
    // Takes the report and inserts it before the one at the position (at
    // the count: appends). Above the count nothing is taken: false, and
    // the report stays with the caller.
    bool InsertAt(std::unique_ptr<CScrRpt>& pReport, WORD nPosition);
    // Deletes the report at the position; nothing past the count.
    void RemoveAt(WORD nPosition);
    // Swaps the report with the one before (after) it; false, and nothing
    // changed, for the first (last) report or a position past the count.
    bool MoveUp(WORD nPosition);
    bool MoveDown(WORD nPosition);
    // Inserts a copy of every report of the other list, in order, from
    // the position on (the count when above it); how many were inserted.
    WORD ImportReports(const CScrRptList& other, WORD nPosition);
    // The reports with the output flag set.
    WORD GetOutputCount() const;
    // Every report's settings table, each after the last item of the one
    // before; the last item.
    CReportDataItemBase* AddSettingsTables(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);

    // The step script's registry, handed to the reports' editors and to
    // the report run (not owned, not stored).
    void SetRegistry(CScrRecordDataRegistry* pRegistry) { m_pRegistry = pRegistry; }
    CScrRecordDataRegistry* GetRegistry() const { return m_pRegistry; }

    void SetDefaults() override { Clear(); }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    void Reserve(std::size_t count);

    int m_nKind;
    WORD m_wCapacity = 0;
    std::vector<std::unique_ptr<CScrRpt>> m_Reports;
    CScrRecordDataRegistry* m_pRegistry = nullptr;
};
