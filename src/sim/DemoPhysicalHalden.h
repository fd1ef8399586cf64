#pragma once
// The physical layer of a demonstration analyzer: the in-process pair whose
// far end carries a simulated analyzer, with the start-up simulator on
// channel 0, the device simulator on channel 1 and the script runner on
// channel 2, whose records act on the device through this object's own
// step simulator. The program's side uses it like any physical layer.
#include <memory>

#include "comm/CommPhysicalLocal.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"
#include "sim/SimulateOper.h"
#include "sim/SimulateStartupArm.h"

class CDemoPhysicalHalden : public CCommPhysicalLocal, public CScrSimHalden {
public:
    static constexpr int kScriptChannel = 2;

    CDemoPhysicalHalden();
    // Removes the script runner, the device and the start-up simulator, in
    // this order.
    ~CDemoPhysicalHalden() override;

    CSimulateStartupArm& GetStartupSim() { return *m_pStartup; }
    CSimulateOper& GetDeviceSim() { return *m_pDevice; }
    CScrCommTransportSim& GetScriptSim() { return *m_pScript; }

private:
    std::unique_ptr<CSimulateStartupArm> m_pStartup;
    std::unique_ptr<CSimulateOper> m_pDevice;
    std::unique_ptr<CScrCommTransportSim> m_pScript;
};
