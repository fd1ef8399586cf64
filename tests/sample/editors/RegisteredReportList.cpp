// The pressure tables of these tests number the point-selecting report
// types as the program's registered report list does.
#include "analysiscond/ReportListDouble.h"

namespace {

[[maybe_unused]] const bool s_bRegistered = anltest::RegisterPointSelectingReportList();

} // namespace
