#pragma once
// The tests' one stand-in for an instrument's event log, and their one
// observer of an event log. The stand-in keeps every message written to it
// (records expanded from descriptions are not kept) and answers queries
// with nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/Str.h"
#include "logs/InstLog.h"

class CInstLogDouble : public NInstLog::CInstLogBase {
public:
    struct SEntry {
        std::int32_t nEvent;
        __time64_t nTime;
        std::string text;
        bool bAudit;
    };
    std::vector<SEntry> entries;

    // The texts of the entries, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const SEntry& entry : entries)
            texts.push_back(entry.text);
        return texts;
    }

    void LogRecord(const NInstLog::CEventDescPtr&, const CDateTime&, const std::vector<double>&, bool) override {}
    void LogMessage(std::int32_t nEvent, const CDateTime& time, const CStr& strText, bool bAudit) override
    {
        entries.push_back({nEvent, time.GetTime(), strText.ToUtf8(), bAudit});
    }
    NInstLog::CIterator Query(int, const NInstLog::SEventFilter&) override { return {}; }
    void ListDescs(std::vector<NInstLog::CEventDescPtr>&) const override {}
    void AddObserver(NInstLog::CObserver*) override {}
    void RemoveObserver(NInstLog::CObserver*) override {}
};

// The tests' one observer of an event log: records the entries and the
// audit entries it is told.
class CInstLogObserverDouble : public NInstLog::CObserver {
public:
    struct SAudit {
        std::int32_t nEvent;
        CStr strText;
        CDateTime time;
    };
    void OnEntry(const NInstLog::SEventEntry& entry) override { Entries.push_back(entry); }
    void OnAuditEntry(std::int32_t nEvent, const CStr& strText, const CDateTime& time) override
    {
        Audits.push_back({nEvent, strText, time});
    }
    // The texts of the entries, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const NInstLog::SEventEntry& entry : Entries)
            texts.push_back(entry.m_strText.ToUtf8());
        return texts;
    }
    std::vector<NInstLog::SEventEntry> Entries;
    std::vector<SAudit> Audits;
};
