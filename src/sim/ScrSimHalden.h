#pragma once
// The analyzer's step simulator: what the records of a compiled script that
// act on the instrument do to the simulated analyzer of a demonstration
// unit.
//
//   4  servo: open, mode and target to the device simulator
//   5  elevator: the action byte, signed (the wait byte is not read)
//   6  set valves: closes the valves of the first mask, opens those of the
//      second
//   12 port volumes: per count three entries in record set 0, the values
//      1, 2 and 3 + i / 5000
//   13 volume: per count one entry in record set 0: i + V, i + V / 2 and
//      both times 0.0001, V the reference volume
//   14 start analysis: the runner holds, the ports of the mask start
//   15 wait for the analysis end: holding while any port's run is not over
// Fields past the end of a short record read as zero; without a device
// nothing happens.
#include <cstdint>

#include "instrument/ScrScriptHalden.h"
#include "sim/ScrCommTransportSim.h"

class CSimulateOper;

class CScrSimHalden : public CScrHaldenTypes, public CScrStepSim {
public:
    explicit CScrSimHalden(CSimulateOper* pDevice = nullptr) : m_pDevice(pDevice) {}
    void SetDevice(CSimulateOper* pDevice) { m_pDevice = pDevice; }

    void Execute(CScrCommTransportSim& channel, std::int32_t nOpcode, DWORD nLength, const BYTE* pPayload) override;

private:
    static void StoreEntry(CScrCommTransportSim& channel, const float* pValues, int nValues);

    CSimulateOper* m_pDevice;
};
