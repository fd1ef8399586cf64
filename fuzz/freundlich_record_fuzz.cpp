// Fuzz target: arbitrary bytes read as the Freundlich report type's settings
// record and handed to its older-record import hooks (ReportRecordFuzz.h).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ReportRecordFuzz.h"
#include "reports/framework/ReportKinds.h"
#include "reports/surface/FreundlichReportType.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    halden::fuzz::FuzzReportTypeRecord(
        [] { return std::make_unique<CFreundlich>(nullptr, CFileSpec(), 3, *FindReportKind(RC_FREUNDLICH)); }, data, size);
    return 0;
}
