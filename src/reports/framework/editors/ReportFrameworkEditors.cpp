/*
 * Gathers the separate install functions of the editors into one call for application start-up.
 */
#include "reports/framework/editors/ReportFrameworkEditors.h"

// Each dialog's file installs its own.
void InstallGraphAxisSubEditor();
void InstallReportSelectionDialog();
void InstallImportedPoreDataEditors();

void InstallReportFrameworkEditors()
{
    InstallGraphAxisSubEditor();
    InstallReportSelectionDialog();
    InstallImportedPoreDataEditors();
}
