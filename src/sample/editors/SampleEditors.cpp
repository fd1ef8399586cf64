/*
 * Sets the log's comment dialog itself and calls one install function for each other group. Those
 * are declared by hand, so their signatures must match the definitions.
 */
#include "sample/editors/SampleEditors.h"

#include "sample/SampleLog.h"
#include "sample/editors/SampleCommentDlg.h"

// Each part's editors' file installs its own.
void RegisterSampleTubeEditors();
void RegisterDegasCondEditors();
void RegisterSampleObjectEditors();
void InstallInteractiveReportEditors();

void InstallSampleEditors()
{
    CSampleLog::SetCommentDialogRunner(&RunSampleCommentDialog);
    RegisterSampleTubeEditors();
    RegisterDegasCondEditors();
    RegisterSampleObjectEditors();
    InstallInteractiveReportEditors();
}
