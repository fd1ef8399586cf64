#pragma once
// The window side of the diagnostics records: the problem-report dialog and
// the schedule dialog of the diagnostic service tests, which the records
// open through the hooks they declare. The program installs them at
// start-up.
void InstallDiagnosticsEditors();
