#pragma once
// The windows of the service tests: the dialog of the reports to print,
// the editors of a test's information, conditions and report options and
// the simple edit of a script sample. The application installs them once
// at start-up; until then the parts' Edit opens nothing.
void InstallServiceTestEditors();
