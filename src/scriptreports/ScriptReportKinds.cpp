#include "scriptreports/ScriptReportKinds.h"

// The statistics items' and the reports' files register their own kinds.
void RegisterScrStatItemKinds();
void InstallScrRptKinds();

void InstallScriptReportKinds()
{
    RegisterScrStatItemKinds();
    InstallScrRptKinds();
}
