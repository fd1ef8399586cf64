#pragma once
// The report list as the pressure tables see it.
//
// A pressure table numbers the report types that may leave single points out
// of their calculations: the index of a report type in the table's
// assignment list is its bit in every row's assignment mask. The list comes
// from the file-type record that the file subsystem registers for the
// table's owner (data id 300 for analysis conditions and collected data).
//
// STAND-IN: the report framework and the file subsystem do not exist yet.
// IReportList and IFileTypeRecord are the small interfaces the tables rely
// on; CReportListStandIn and CFileTypeRecordStandIn implement them with a
// plain list of (code, point-selection word) pairs, and the registry below
// answers a built-in stand-in record for data id 300 until the real file
// subsystem registers its own records through SetFileTypeData.
#include <memory>
#include <vector>

#include "platform/Types.h"

// Codes of the report types that select points (the pressure tables and the
// converters of older per-point flags refer to them).
enum EPointReportCode : WORD {
    REPORT_CODE_SUMMARY = 100,
    REPORT_CODE_BET = 103,
    REPORT_CODE_LANGMUIR = 104,
    REPORT_CODE_TPLOT = 105,
    REPORT_CODE_BJH_ADS = 106,
    REPORT_CODE_BJH_DES = 107,
    REPORT_CODE_HK = 108,
    REPORT_CODE_DUBININ = 109,
    REPORT_CODE_MP = 110,
};

// An ordered list of report types, owned by whoever made it.
class IReportList {
public:
    virtual ~IReportList();
    virtual int GetCount() const = 0;
    // The 16-bit type code of the report type at the index (0 .. count - 1).
    virtual WORD GetCode(int index) const = 0;
    // The point-selection word given to the report type when it was made:
    // nonzero for report types that accept a per-point selection.
    virtual WORD GetPointSelection(int index) const = 0;
    // Removes the report type at the index; nothing for an index out of range.
    virtual void RemoveAt(int index) = 0;
    // A copy of the whole list.
    virtual std::unique_ptr<IReportList> Clone() const = 0;
};

// Number of report types of a list; 0 without a list.
int GetReportCount(const IReportList* pList);
// Index of the report type with the code; -1 when absent or without a list.
int FindReportIndexByCode(const IReportList* pList, WORD nCode);

// The record the file subsystem keeps for one file type.
class IFileTypeRecord {
public:
    virtual ~IFileTypeRecord();
    // A new list of the report types of the file type, owned by the caller.
    virtual std::unique_ptr<IReportList> CreateReportList() const = 0;
};

// One report type of a stand-in list.
struct SReportTypeEntry {
    WORD nCode = 0;
    WORD nPointSelection = 0;
};

// STAND-IN report list: (code, point-selection word) pairs in list order.
class CReportListStandIn : public IReportList {
public:
    CReportListStandIn() = default;
    explicit CReportListStandIn(std::vector<SReportTypeEntry> entries);
    int GetCount() const override;
    WORD GetCode(int index) const override;
    WORD GetPointSelection(int index) const override;
    void RemoveAt(int index) override;
    std::unique_ptr<IReportList> Clone() const override;

private:
    std::vector<SReportTypeEntry> m_Entries;
};

// STAND-IN file-type record: makes stand-in lists of its entries.
class CFileTypeRecordStandIn : public IFileTypeRecord {
public:
    explicit CFileTypeRecordStandIn(std::vector<SReportTypeEntry> entries);
    std::unique_ptr<IReportList> CreateReportList() const override;

private:
    std::vector<SReportTypeEntry> m_Entries;
};

namespace NReportListLink {

// The data id of analysis-condition and sample parts whose record the
// pressure tables take their assignment lists from.
inline constexpr WORD kPressureTableDataId = 300;

// The file-type record registered for a data id; for data id 300 a built-in
// stand-in (the point-selecting report types: summary, BET, Langmuir,
// t-Plot, BJH adsorption and desorption, Horvath-Kawazoe, Dubinin, MP) until
// another record is registered; nullptr for other unregistered ids.
const IFileTypeRecord* GetFileTypeData(WORD nDataId);
// Registers a record (not owned) for a data id; nullptr removes the entry.
void SetFileTypeData(WORD nDataId, const IFileTypeRecord* pRecord);

} // namespace NReportListLink
