// Reads arbitrary bytes as a native report file ("*.REP"), with its text,
// table, graph and picture items. Nothing may crash, hang or allocate
// without bound; what was read writes back to a file that reads again into
// the same model (the same bytes once more). Every page read is then
// exported to a worksheet that saves nothing, which walks the graphs'
// curves, sub-curves and surface blocks over the columns they were bound to.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "reports/model/ReportModel.h"
#include "reports/model/XlsSheetWriter.h"

namespace {

std::string Write(const CReportModel& model)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    model.Write(os);
    return os.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream is(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    CReportModel model;
    model.Read(is);

    const std::string first = Write(model);
    CReportModel again;
    std::istringstream back(first, std::ios::in | std::ios::binary);
    if (!again.Read(back) || Write(again) != first)
        __builtin_trap();

    for (std::size_t i = 0; i < again.GetPageCount(); ++i) {
        CXlsSheetWriter sheet{CStr()};
        int nRows = 0;
        int nColumns = 0;
        again.GetPage(i)->ExportToSheet(sheet, nRows, nColumns);
        if (nRows < 0 || nColumns < 0)
            __builtin_trap();
    }
    return 0;
}
