// Fuzz target: arbitrary bytes read as a unit's event-log file.
//
// The records are read as the file store reads them (until the first one
// that cannot be read whole) and filtered by time and event number; every
// record read is written again and read back: the same texts, event numbers
// and times come back, and every rewritten record reads again.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "logs/InstLogFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    NInstLog::SEventFilter filter;
    filter.m_Start = CDateTime(static_cast<__time64_t>(946684800));
    filter.m_Selection = {0, 2, 7};
    std::vector<NInstLogFile::SRecord> records;
    NInstLogFile::ReadRecords(in, [&](const NInstLogFile::SRecord& record) {
        (void)filter.IsWithinBounds(record.time);
        (void)filter.SelectsEvent(record.nEvent);
        records.push_back(record);
    });
    std::string rewritten;
    for (const NInstLogFile::SRecord& record : records)
        rewritten += NInstLogFile::EncodeRecord(record.strText, record.nEvent, record.time);
    std::istringstream again(rewritten);
    std::size_t i = 0;
    NInstLogFile::ReadRecords(again, [&](const NInstLogFile::SRecord& record) {
        if (i >= records.size() || record.strText.ToU16String() != records[i].strText.ToU16String() ||
            record.nEvent != records[i].nEvent || !(record.time == records[i].time))
            std::abort();
        ++i;
    });
    if (i != records.size())
        std::abort();
    return 0;
}
