#pragma once
// The summary report type of the listing tests.
#include <memory>

#include "reports/listing/SummaryReportType.h"

namespace halden::test {

// A new summary report type of the registered summary kind, on no file.
std::unique_ptr<CSummaryReport> NewSummaryReport();

} // namespace halden::test
