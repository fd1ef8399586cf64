#include "servicetest/editors/ServiceTestEditors.h"

// The report-list dialog's and the parts' editors' files install their own.
void InstallScrRptListDialog();
void InstallScrTestEditors();

void InstallServiceTestEditors()
{
    InstallScrRptListDialog();
    InstallScrTestEditors();
}
