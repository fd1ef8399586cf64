#include "sample/editors/SampleEditors.h"

#include "sample/SampleLog.h"
#include "sample/editors/SampleCommentDlg.h"

void RegisterSampleEditors()
{
    CSampleLog::SetCommentDialogRunner(&RunSampleCommentDialog);
}
