/*
 * Turns an audit entry into one line of the system log, led by the text of its event kind.
 */
#include "logs/CFR11LogHandler.h"

#include "core/SystemLog.h"

UINT CCFR11LogHandler::GetEventTextId(std::int32_t nEvent)
{
    // Event 2 gives 4581; 7 and -1 both give 4584.
    if (nEvent >= 0 && nEvent <= 6)
        return kFirstEventTextId + static_cast<UINT>(nEvent);
    return kOtherEventTextId;
}

void CCFR11LogHandler::OnAuditEntry(std::int32_t nEvent, const CStr& strText, const CDateTime& time)
{
    CStr strAudit(GetEventTextId(nEvent));
    strAudit.AppendChar(u' ');
    strAudit.Append(strText);
    (void)SystemLogWrite(time.GetTime(), strAudit);   // nothing to tell: no open audit file writes nothing
}
