#pragma once
// The windows of the service tests: the dialog of the reports to print,
// the editors of a test's information, conditions and report options, the
// simple edit of a script sample and the run lists' view of the file
// frames; saved reports open through the opener given (the main window's).
// The application installs them once at start-up; until then the parts'
// Edit opens nothing.
#include "servicetest/editors/ScrSampleReportCommands.h"

void InstallServiceTestEditors(NScrSampleReportCommands::FSavedReportOpener savedReportOpener = nullptr);
