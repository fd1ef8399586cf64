#pragma once
// The Dubinin report type of the micropore tests.
#include <memory>

#include "reports/micropore/DubininReportType.h"

namespace dubinintest {

// A new Dubinin report type of the registered kind, on no file.
std::unique_ptr<CDubinin> NewDubinin();

} // namespace dubinintest
