// Fuzz target: arbitrary bytes read as the settings records of the options,
// sample-log, validation and manufacturing-isotherm report types (version
// byte first) and handed to their older-record hooks.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ReportRecordFuzz.h"
#include "reports/framework/ReportKinds.h"
#include "reports/listing/ListingReportTypes.h"
#include "reports/listing/ManuIsothermReport.h"

namespace {

template <class T>
auto Maker(WORD nCode)
{
    return [nCode] { return std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(nCode)); };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using halden::fuzz::FuzzReportTypeRecord;
    FuzzReportTypeRecord(Maker<COptionsReport>(RC_OPTIONS), data, size);
    FuzzReportTypeRecord(Maker<CSmpLogReport>(RC_SAMPLE_LOG), data, size);
    FuzzReportTypeRecord(Maker<CValidationReport>(RC_VALIDATION), data, size);
    FuzzReportTypeRecord(Maker<CManuIsotherm>(RC_MANU_ISOTHERM), data, size);
    return 0;
}
