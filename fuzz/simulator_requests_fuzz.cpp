// Arbitrary requests to the demonstration analyzer's simulators (start-up,
// device and script channels), mixed with status polls and runner steps.
// Every request arrives in a buffer of exactly its size, so a simulator
// that reads past what it was given shows up as an out-of-bounds read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"
#include "sim/SimulateOper.h"
#include "sim/SimulateStartupArm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CSimulateStartupArm startup(nullptr, CSimulateStartupArm::kAnalyzer);
    CSimulateStartupArm degas(nullptr, CSimulateStartupArm::kDegas);
    CSimulateOper device(nullptr);
    CScrCommTransportSim runner(nullptr, 2);
    CScrSimHalden steps(&device);
    runner.SetStepSimulator(&steps);

    std::size_t at = 0;
    while (at < size) {
        const BYTE op = data[at++];
        switch (op & 0x07) {
        case 0:
        case 1:
        case 2:
        case 3: {
            // [id][u16 length][bytes] to one simulator.
            if (at + 3 > size) {
                at = size;
                break;
            }
            const BYTE id = data[at];
            std::size_t n = data[at + 1] | (data[at + 2] << 8);
            at += 3;
            if (n > size - at)
                n = size - at;
            CCommTransport* pTo = (op & 0x07) == 0   ? static_cast<CCommTransport*>(&startup)
                                  : (op & 0x07) == 1 ? static_cast<CCommTransport*>(&degas)
                                  : (op & 0x07) == 2 ? static_cast<CCommTransport*>(&device)
                                                     : static_cast<CCommTransport*>(&runner);
            const DWORD nSize = static_cast<DWORD>(n);
            if (pTo->AcceptMessageSize(id, nSize)) {
                std::unique_ptr<BYTE[]> pBytes(new BYTE[n == 0 ? 1 : n]);
                if (n != 0)
                    std::memcpy(pBytes.get(), data + at, n);
                pTo->OnMessageReceived(id, n == 0 ? nullptr : pBytes.get(), nSize);
            }
            at += n;
            break;
        }
        case 4: device.Tick(); break;
        case 5: runner.OnTimeOut(); break;
        case 6: steps.Execute(runner, op >> 4, 0, nullptr); break;
        default: break;
        }
    }
    return 0;
}
