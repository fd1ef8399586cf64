/*
 * Logging on and naming a log file both fail, with the outputs cleared first so that no stale
 * values remain.
 */
#include "app/AdminUtilityStandIn.h"

bool CAdminUtilityStandIn::IsAppLocked()
{
    return false;
}

bool CAdminUtilityStandIn::LogOn(WORD& nRights, CStr& strUser, CStr& strUserId, CStr& strMessage)
{
    nRights = 0;
    strUser.Empty();
    strUserId.Empty();
    strMessage.Empty();
    return false;
}

bool CAdminUtilityStandIn::NextLogFileName(CStr& strName)
{
    strName.Empty();
    return false;
}
