// Reads arbitrary bytes as the process-control values of a sample and looks
// every stored variable up.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SPCRecordFuzz.h"
#include "spc/SPCData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    halden::fuzz::CheckRecord(bytes, [] { return std::make_unique<CBaseSPCData>(nullptr); });
    CBaseSPCData values(nullptr);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    values.Read(is);
    for (WORD i = 0; i < values.GetCount(); ++i)
        if (const CBaseSPCVariable* variable = values.GetVariables().GetItem(i)) {
            double value = 0.0;
            values.Lookup(*variable, value);
        }
    (void)values.GetDate();
    return 0;
}
