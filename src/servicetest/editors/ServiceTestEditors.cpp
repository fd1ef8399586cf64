#include "servicetest/editors/ServiceTestEditors.h"

#include "servicetest/editors/ContainerRunListFrames.h"

// The report-list dialog's and the parts' editors' files install their own.
void InstallScrRptListDialog();
void InstallScrTestEditors();

void InstallServiceTestEditors(NScrSampleReportCommands::FSavedReportOpener savedReportOpener)
{
    InstallScrRptListDialog();
    InstallScrTestEditors();
    InstallContainerRunListFrames();
    if (savedReportOpener != nullptr)
        NScrSampleReportCommands::SetSavedReportOpener(savedReportOpener);
}
