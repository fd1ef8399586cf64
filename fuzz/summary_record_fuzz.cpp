// Fuzz target: arbitrary bytes read as the summary report's settings
// record (with its four nested pass/fail records) and handed to its
// older-record import hooks (the checks of ReportRecordFuzz.h); every item
// word that a hook sets stays 0 or 1.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ReportRecordFuzz.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/listing/SummaryReportType.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ResetSummaryMarkers();
    const auto newType = [] {
        return std::make_unique<CSummaryReport>(nullptr, CFileSpec(), 3, *FindReportKind(RC_SUMMARY));
    };
    halden::fuzz::FuzzReportTypeRecord(newType, data, size);
    auto type = newType();
    type->ImportLegacyOptions(CEditReportType::LEGACY_VQT, data, size);
    for (WORD* p : type->GetItemWords())
        halden::fuzz::CheckRecord(*p <= 1);
    return 0;
}
