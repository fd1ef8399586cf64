#include "reports/framework/ReportPressuresHook.h"

namespace {

ReportPressuresDialogFunc g_pDialog = nullptr;

} // namespace

void SetReportPressuresDialog(ReportPressuresDialogFunc pDialog)
{
    g_pDialog = pDialog;
}

bool RunReportPressuresDialog(const SReportPressuresRequest& request)
{
    if (g_pDialog == nullptr || request.pRange == nullptr)
        return false;
    return g_pDialog(request);
}
