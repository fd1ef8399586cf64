#include "scriptreports/editors/ScriptReportEditors.h"

// Each file installs its own dialogs and views.
void InstallScrStatEditors();
void InstallScrRptItemEditors();
void InstallScrRptViews();

void InstallScriptReportEditors()
{
    InstallScrStatEditors();
    InstallScrRptItemEditors();
    InstallScrRptViews();
}
