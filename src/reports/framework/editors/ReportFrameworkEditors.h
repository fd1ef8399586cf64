#pragma once
// The windows of the report framework: the axis sub-editor of the graph
// options, the report selection dialog of the report options and the
// dialogs of the imported pore data (the list, the paste, the
// report-options editor's entry). The application installs them once at
// start-up; until then the record library's seams answer that nothing
// opens.
void InstallReportFrameworkEditors();
