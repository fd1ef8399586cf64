// Fuzz target: arbitrary bytes read as the MP-method report type's settings
// record (every version) and handed to its older-record import hooks (the
// checks are those of ReportRecordFuzz.h).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ReportRecordFuzz.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/MPMethodReportType.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    halden::fuzz::FuzzReportTypeRecord(
        [] { return std::make_unique<CMPMethod>(nullptr, CFileSpec(), 3, *FindReportKind(RC_MP)); }, data, size);
    return 0;
}
