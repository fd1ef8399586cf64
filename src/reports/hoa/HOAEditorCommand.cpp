/*
 * Binds a menu command to a handler that only posts a notice and returns 1.
 */
#include "reports/hoa/HOAEditorCommand.h"

#include "core/Event.h"
#include "core/Logger.h"

namespace {

constexpr UINT IDS_NOT_AVAILABLE = 3814;

// Only its address matters: it keys the records removed and added below.
int g_HandlerOwner = 0;

int RunHOAEditor(zEvent*)
{
    LogPostNoticeId(IDS_NOT_AVAILABLE);
    return 1;
}

} // namespace

void RegisterHOAEditorCommand(zMenu* pMenu)
{
    if (pMenu == nullptr)
        return;
    pMenu->RemoveHandlerRecords(EVT_MENU_COMMAND, &g_HandlerOwner);
    pMenu->AddHandlerRecord(EVT_MENU_COMMAND, &g_HandlerOwner, &RunHOAEditor, kHOAEditorCommand, kHOAEditorCommand);
}
