#include "sample/editors/SampleEditors.h"

#include "sample/SampleLog.h"
#include "sample/editors/DegasCondEditors.h"
#include "sample/editors/SampleCommentDlg.h"
#include "sample/editors/SampleTubeEditors.h"
#include "sample/editors/SimpleSampleEditors.h"

void RegisterSampleEditors()
{
    CSampleLog::SetCommentDialogRunner(&RunSampleCommentDialog);
    RegisterSampleTubeEditors();
    RegisterDegasCondEditors();
    RegisterSampleObjectEditors();
}
