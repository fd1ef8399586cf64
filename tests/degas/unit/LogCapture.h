#pragma once
// An event log that keeps the texts of the messages written to it and
// nothing else.
#include <cstdint>
#include <string>
#include <vector>

#include "logs/InstLog.h"

namespace degastest {

class CLogCapture : public NInstLog::CInstLogBase {
public:
    std::vector<std::string> texts;
    void LogRecord(const NInstLog::CEventDescPtr&, const CDateTime&, const std::vector<double>&, bool) override {}
    void LogMessage(std::int32_t, const CDateTime&, const CStr& text, bool) override { texts.push_back(text.ToUtf8()); }
    NInstLog::CIterator Query(int, const NInstLog::SEventFilter&) override { return {}; }
    void ListDescs(std::vector<NInstLog::CEventDescPtr>&) const override {}
    void AddObserver(NInstLog::CObserver*) override {}
    void RemoveObserver(NInstLog::CObserver*) override {}
};

} // namespace degastest
