/*
 * Chains the three installation functions, so that start-up needs only one call.
 */
#include "spc/editors/SPCEditors.h"

// Each file installs its own.
void InstallSPCVariableEditors();
void InstallSPCReportDialogs();
void InstallSPCReportOutput();

void InstallSPCEditors()
{
    InstallSPCVariableEditors();
    InstallSPCReportDialogs();
    InstallSPCReportOutput();
}
