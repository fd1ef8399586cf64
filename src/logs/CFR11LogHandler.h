#pragma once
// The audit handler of a unit's event log: in the secured mode (option key
// 9) it copies every entry that its writer marked for the audit trail into
// the system (audit) log, as the text that names the kind of event (string
// 4579 + n for events 0 to 6, 4584 for any other), a blank and the entry's
// text, at the entry's time.
#include "logs/InstLog.h"

class CCFR11LogHandler : public NInstLog::CObserver {
public:
    // The audit text of an event number.
    static constexpr UINT kFirstEventTextId = 4579;
    static constexpr UINT kOtherEventTextId = 4584;
    static UINT GetEventTextId(std::int32_t nEvent);

    // Writes the entry to the system log; a time before 1970 (time value 0)
    // is written as the current time.
    void OnAuditEntry(std::int32_t nEvent, const CStr& strText, const CDateTime& time) override;
};
