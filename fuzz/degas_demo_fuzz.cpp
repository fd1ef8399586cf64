// Arbitrary requests to the demonstration degas unit's operation side (any
// code, any payload length), its stage ticks, and arbitrary manual scripts
// walked record by record through its step simulator: every record is read
// only within its own length.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "degas/unit/ScrSimDGX.h"
#include "degas/unit/SimulateDGX.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CSimulateDGXManual manual(nullptr, nullptr);
    CSimulateDGXOperation operation(nullptr);
    CScrSimDGX sim;
    sim.SetUnit(&manual, &operation);
    std::size_t at = 0;
    while (at + 3 <= size) {
        const BYTE nKind = data[at];
        const BYTE nCode = data[at + 1];
        const std::size_t nLength = std::min<std::size_t>(data[at + 2] * 4u, size - at - 3);
        // A copy of exactly the given length, so that a read past it shows.
        const std::vector<BYTE> payload(data + at + 3, data + at + 3 + nLength);
        at += 3 + nLength;
        switch (nKind % 3) {
        case 0:
            operation.DispatchRequest(nCode, payload.empty() ? nullptr : payload.data(),
                                      static_cast<DWORD>(payload.size()));
            break;
        case 1:
            CSimulateDGXManual::WalkRecords(static_cast<DWORD>(payload.size()), payload.data(), sim);
            break;
        default:
            operation.OnTick();
            break;
        }
    }
    return 0;
}
