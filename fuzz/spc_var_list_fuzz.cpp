// Reads arbitrary bytes as the process-control variable list; an unreadable
// record leaves the empty variable alone.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SPCRecordFuzz.h"
#include "spc/SPCVarList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    halden::fuzz::CheckRecord(bytes, [] { return std::make_unique<CRirOveSPCVarList>(nullptr); });
    CRirOveSPCVarList list(nullptr);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (!list.Read(is) && (list.GetCount() != 1 || list.GetItem(0)->GetId() != 0))
        std::abort();
    return 0;
}
