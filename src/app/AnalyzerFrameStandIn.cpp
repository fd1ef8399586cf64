/*
 * Posts a notice instead of starting reports and ignores both arguments.
 */
#include "app/AnalyzerFrameStandIn.h"

#include "core/Logger.h"

namespace {
constexpr UINT IDS_NOT_AVAILABLE = 3814;
}

int CAnalyzerFrameStandIn::StartReports(void*, zEvent*)
{
    LogPostNoticeId(IDS_NOT_AVAILABLE);
    return 1;
}
