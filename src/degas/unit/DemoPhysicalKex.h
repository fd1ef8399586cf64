#pragma once
// The physical layer of a demonstration degas unit: the in-process pair
// whose far end carries a simulated unit: the start-up simulator (degas
// variant) on channel 0, the script runner on channel 28, the manual side on
// channel 27 and the operation side on channel 26, made in this order. The
// records of scripts and of manual commands act on the simulated unit
// through this object's step simulator.
#include <memory>

#include "comm/CommPhysicalLocal.h"
#include "degas/unit/ScrSimDGX.h"
#include "degas/unit/SimulateDGX.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/SimulateStartupArm.h"

class CDemoPhysicalKex : public CCommPhysicalLocal, public CScrSimDGX {
public:
    static constexpr int kScriptChannel = 28;

    CDemoPhysicalKex();
    // Removes the peers in the reverse order of their making.
    ~CDemoPhysicalKex() override;

    CSimulateStartupArm& GetStartupSim() { return *m_pStartup; }
    CScrCommTransportSim& GetScriptSim() { return *m_pScript; }
    CSimulateDGXManual& GetManualSim() { return *m_pManual; }
    CSimulateDGXOperation& GetOperationSim() { return *m_pOperation; }

private:
    std::unique_ptr<CSimulateStartupArm> m_pStartup;
    std::unique_ptr<CScrCommTransportSim> m_pScript;
    std::unique_ptr<CSimulateDGXManual> m_pManual;
    std::unique_ptr<CSimulateDGXOperation> m_pOperation;
};
