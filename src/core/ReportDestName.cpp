#include "core/ReportDestName.h"

namespace {

// Code to string id. Codes 3 and 4 share one name.
constexpr UINT kNameIds[kReportDestNameCount] = {4141, 4140, 4142, 4143, 4143, 4145, 4146, 4148, 4147};

} // namespace

UINT GetReportDestNameId(int nCode)
{
    if (nCode < 0 || nCode >= kReportDestNameCount)
        return 0;
    return kNameIds[nCode];
}

CStr GetReportDestName(int nCode)
{
    const UINT nId = GetReportDestNameId(nCode);
    return nId == 0 ? CStr() : CStr(nId);
}
