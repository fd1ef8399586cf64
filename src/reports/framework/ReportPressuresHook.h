#pragma once
// The report-pressures dialog as the report types see it. A report type lets
// the user edit its pressure range and, with a sample at hand, mark the
// measured points its calculation leaves out; a report type with an
// interpolation table (BET) edits that table too. The dialogs belong to the
// report-parameter editors, which register them at start-up; this library
// links no editors.
//
// The dialog edits the range, the marks and the table in place. Undoing a
// cancelled edit is the caller's task: it pushes snapshots of the range and
// the table (and keeps the use-table flag) before, and restores them when
// the answer is false.
#include "core/Str.h"
#include "platform/Types.h"

class CPressureRange;
class CPressureTable;
class CWnd;

struct SReportPressuresRequest {
    CWnd* pParent = nullptr;
    CStr strTitle;
    // The report type whose marks the points grid edits (its bit in every
    // row's mark mask is its position in the table's report list).
    WORD nReportCode = 0;
    CPressureRange* pRange = nullptr;
    // The data set's pressure table, or null without a sample (only the
    // range can then be edited).
    CPressureTable* pPoints = nullptr;
    // The sample's collected data keeps high-range absolute pressures (the
    // flag stored under id 1034 of its part map).
    bool bHighRange = false;
    // A report type with an interpolation table: the table and the address
    // of its use-table flag; both null otherwise.
    CPressureTable* pInterpTable = nullptr;
    WORD* pUseInterpTable = nullptr;
};

// Runs the dialog (template 11064 with an interpolation table, else 11066);
// true when the user confirmed.
using ReportPressuresDialogFunc = bool (*)(const SReportPressuresRequest& request);

// Registers the dialog; null removes it.
void SetReportPressuresDialog(ReportPressuresDialogFunc pDialog);
// The registered dialog's answer; false (nothing edited) without one or
// without a range.
bool RunReportPressuresDialog(const SReportPressuresRequest& request);
