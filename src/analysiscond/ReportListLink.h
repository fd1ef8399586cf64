#pragma once
// The report list as the pressure tables see it.
//
// A pressure table numbers the report types that may leave single points out
// of their calculations: the position of a report type in the table's
// assignment list is its bit in every row's assignment mask. The list is a
// shared copy (IFileTypeReportList::NewSharedList) of the report list that
// the file subsystem registers for the table's owner (data id 300 for
// analysis conditions and collected data), or of the report list of a
// sample's report options for the data sets of a report run.
#include "platform/Types.h"
#include "storage/FileSubsystem.h"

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

// Number of report types of a list; 0 without a list.
int GetReportCount(const IReportList* pList);
// Index of the report type with the code; -1 when absent or without a list.
int FindReportIndexByCode(const IReportList* pList, WORD nCode);

namespace NReportListLink {

// The data id of analysis-condition and sample parts whose registered report
// list the pressure tables take their assignment lists from.
inline constexpr WORD kPressureTableDataId = 300;

// The report list registered for a data id: one set here (tools and tests
// that run without a file subsystem), else the one the process's file
// subsystem keeps; nullptr when neither has one.
const IFileTypeReportList* GetFileTypeData(WORD nDataId);
// Registers a list (not owned) for a data id ahead of the file subsystem's;
// nullptr removes the entry.
void SetFileTypeData(WORD nDataId, const IFileTypeReportList* pList);

} // namespace NReportListLink
