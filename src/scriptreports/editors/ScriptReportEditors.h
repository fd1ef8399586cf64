#pragma once
// The windows of the script reports: the dialogs and live views of the
// statistics items, the table, graph and histogram items with the record
// reader of record tables, and the views of the log and data reports with
// the data report's and the summary's dialogs. The application installs
// them once at start-up; until then the record library's seams open
// nothing.
void InstallScriptReportEditors();
