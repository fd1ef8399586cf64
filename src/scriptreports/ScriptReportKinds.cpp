#include "scriptreports/ScriptReportKinds.h"

#include "scriptreports/ScrRptDataItems.h"

// The statistics items' and the reports' files register their own kinds.
void RegisterScrStatItemKinds();
void InstallScrRptKinds();

void InstallScriptReportKinds()
{
    InstallScrRptDataItems();
    RegisterScrStatItemKinds();
    InstallScrRptKinds();
}
