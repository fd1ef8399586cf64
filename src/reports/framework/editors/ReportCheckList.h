#pragma once
// The check list of report types that the report-selection dialog and the
// report-options editors share: one entry per report type of the options'
// list whose option key is on, its item value the type's list position and
// its check whether the options select the type; and the toggle rule that
// selects or deselects a type's code when its check changes.
#include "platform/Types.h"

class CReportOptionsBase;
class CReportTypeBase;
class CZVCheckListBoxField;

// Adds the entries to the (empty) list.
void FillReportCheckList(CZVCheckListBoxField& list, const CReportOptionsBase& options);

// The report type of a list entry, or null for an index or value out of
// range.
CReportTypeBase* ReportTypeOfEntry(CZVCheckListBoxField& list, const CReportOptionsBase& options, int nIndex);

// The toggle rule for entry nIndex: when its check differs from the type's
// selection, the type's code is selected (checked) or deselected (cleared).
// True when the selection changed.
bool ApplyReportCheck(CZVCheckListBoxField& list, CReportOptionsBase& options, int nIndex);
