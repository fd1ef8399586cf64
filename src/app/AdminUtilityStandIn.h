#pragma once
// Stand-in for the administration utility of the secured mode (option key
// 9), until user access is built. There is no utility: it names no audit-log
// file, reports the application as not locked and logs nobody on. So a
// program started in the secured mode tells the user that it has no audit
// log and closes, as it does when the utility gives no file name.
#include "core/Str.h"
#include "platform/Types.h"

class CAdminUtilityStandIn {
public:
    static bool IsAppLocked();
    // Logs a user on: success, the rights word, the user's name and id and
    // a message for the audit log.
    static bool LogOn(WORD& nRights, CStr& strUser, CStr& strUserId, CStr& strMessage);
    // The name of the next audit-log file.
    static bool NextLogFileName(CStr& strName);
};
