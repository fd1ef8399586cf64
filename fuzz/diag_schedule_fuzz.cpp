// Fuzz target: arbitrary bytes as a unit's diagnostic schedule (part 1615)
// and as its problem-report settings (part 1617).
//
// A record that reads is written again, is as long as its size says, and
// reads back to the same bytes; the schedule's rules answer for every entry
// whatever the record held.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include "diagnostics/ProblemDiagnosticData.h"
#include "diagnostics/ScrScheduleDiagnosticData.h"
#include "storage/FileManager.h"

namespace {

CFileManager& Manager()
{
    static CFileManager manager(CStr(u"HALDEN-1"), true);
    return manager;
}

std::string Written(CDataContainer& record)
{
    std::ostringstream os;
    if (!record.Write(os))
        std::abort();
    return os.str();
}

template <class TPart>
void RoundTrip(const std::string& bytes, TPart& first, TPart& again)
{
    std::istringstream in(bytes);
    if (!first.Read(in))
        return;
    const std::string written = Written(first);
    if (written.size() != first.GetSize())
        std::abort();
    std::istringstream back(written);
    if (!again.Read(back) || Written(again) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        CScrScheduleDiagnosticData schedule(CFileSpec(), nullptr, &Manager());
        CScrScheduleDiagnosticData again(CFileSpec(), nullptr, &Manager());
        RoundTrip(bytes, schedule, again);
        const std::time_t now = 1709630000;
        schedule.ClearPassedStarts(now);
        for (int i = 0; i < CScrScheduleDiagnosticData::kEntryCount; ++i)
            if (schedule.IsEntryDue(i, now) && (schedule.IsStarted(i) || schedule.GetFileCount(i) == 0))
                std::abort();
        (void)schedule.IsEmpty();
        schedule.ResetOnceEntry();
        if (schedule.GetFileCount(eOnce) != 0 || schedule.IsStarted(eOnce))
            std::abort();
    }
    {
        CProblemDiagnosticData settings(CFileSpec(), &Manager());
        CProblemDiagnosticData again(CFileSpec(), &Manager());
        RoundTrip(bytes, settings, again);
    }
    return 0;
}
