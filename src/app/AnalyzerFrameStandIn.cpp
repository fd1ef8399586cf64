#include "app/AnalyzerFrameStandIn.h"

#include "core/Logger.h"

namespace {
constexpr UINT IDS_NOT_AVAILABLE = 3814;
}

bool CAnalyzerFrameStandIn::OnCreateSetup()
{
    if (!CMainFrameBase::OnCreateSetup())
        return false;
    if (zMenu* pMenu = GetAppMenu())
        pMenu->AddHandler<EVT_MENU_COMMAND>(this, &CAnalyzerFrameStandIn::OnUnitsDialog, ID_UNITS_DIALOG);
    return true;
}

int CAnalyzerFrameStandIn::OnUnitsDialog(zEvent*)
{
    LogPostNoticeId(IDS_NOT_AVAILABLE);
    return 1;
}

int CAnalyzerFrameStandIn::StartReports(void*, zEvent*)
{
    LogPostNoticeId(IDS_NOT_AVAILABLE);
    return 1;
}
