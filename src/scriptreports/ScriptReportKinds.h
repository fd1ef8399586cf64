#pragma once
// The kinds of the script reports' factories: the table, graph and
// histogram items (kinds 0, 1 and 4), the statistics items (kinds 2 and 3)
// and the log (0), data (1) and summary (2) reports. The application
// registers them once at start-up, before a service test's report options
// are read.
void InstallScriptReportKinds();
