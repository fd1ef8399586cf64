// Reads arbitrary bytes as a process-control sample list (either version),
// then builds and sorts an empty table over its files.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SPCRecordFuzz.h"
#include "spc/SPCSampleList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    halden::fuzz::CheckRecord(bytes, [] { return std::make_unique<CSPCSampleList>(); });
    CSPCSampleList list;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    list.Read(is);
    list.BeginTable(std::make_unique<CRirOveSPCVarTable>());
    for (WORD kind = 0; kind <= 4; ++kind) {
        list.SortRows(kind);
        for (WORD row = 0; row < list.NumRows(); ++row)
            (void)list.GetXValue(kind, row);
    }
    return 0;
}
