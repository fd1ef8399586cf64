/*
 * Keeps one dialog function in a file-local slot, which each run reads afresh, so a later
 * registration takes effect on the next request.
 */
#include "reports/framework/ReportPressuresHook.h"

#include "core/Seams.h"

namespace {

CSeamSlot<ReportPressuresDialogFunc> g_Dialog("Report pressures dialog", "reports/framework");

} // namespace

void SetReportPressuresDialog(ReportPressuresDialogFunc pDialog)
{
    g_Dialog.Set(pDialog);
}

bool RunReportPressuresDialog(const SReportPressuresRequest& request)
{
    const ReportPressuresDialogFunc pDialog = g_Dialog.Get();
    // Only the range is checked here; null tables still reach the dialog.
    if (pDialog == nullptr || request.pRange == nullptr)
        return false;
    return pDialog(request);
}
