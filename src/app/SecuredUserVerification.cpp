/*
 * Gates an action behind a repeated logon while the secured-mode option is on, and lets it through
 * with both texts empty while it is off.
 */
#include "app/SecuredUserVerification.h"

#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "logs/access/UsrLogon.h"

bool CSecuredUserVerification::Verify(CStr& strUserName, CStr& strAuditText, CStr& strRefusal)
{
    strAuditText.Empty();
    strRefusal.Empty();
    strUserName = SystemLogGetUserName();
    if (!IsOptionKeyOn(kOptionKeySecuredMode))
        return true;
    // The re-logon of the user logged on (mode value 1 with the user's id).
    CStr strUserId = GetSystemLog().GetUserText();
    CStr strMessage;
    // Starts below zero so that a logon that leaves the level untouched is refused by the check
    // below, even when it reports success.
    int nLevel = -1;
    int nMode = 1;
    const bool bConfirmed =
        CUsrLogon::Logon(m_strModule, nLevel, strUserName, strUserId, strMessage, nMode, true, m_pParent);
    if (!bConfirmed || nLevel < 0) {
        strRefusal = strMessage;
        return false;
    }
    strAuditText = strMessage;
    return true;
}
