// Reads arbitrary bytes as the control-chart (first byte even) or the
// regression settings (odd) of the process-control data file, against a
// variable list of a few ids.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SPCRecordFuzz.h"
#include "spc/SPCReport.h"
#include "storage/FileManager.h"

namespace {

std::unique_ptr<CBaseSPCVarList> List()
{
    auto list = std::make_unique<CRirOveSPCVarList>(nullptr);
    for (short id : {108, 119, 135, 146})
        list->AddVariable(CRirOveSPCVariable(id, kSPCDefaultFirstParameter, 0.0));
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CFileManager s_Manager(CStr(u"HALDEN-1"), false);
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const CFileSpec none;
    if (data[0] % 2 == 0)
        halden::fuzz::CheckRecord(bytes, [&] { return std::make_unique<CSPCControl>(&s_Manager, none, List()); });
    else
        halden::fuzz::CheckRecord(bytes, [&] { return std::make_unique<CSPCRegression>(&s_Manager, none, List()); });
    return 0;
}
