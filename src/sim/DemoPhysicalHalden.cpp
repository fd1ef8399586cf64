/*
 * Puts three simulators on the peer link and ties script runner and device together through this
 * object.
 */
#include "sim/DemoPhysicalHalden.h"

#include "comm/CommDataLink.h"

CDemoPhysicalHalden::CDemoPhysicalHalden()
    : m_pStartup(std::make_unique<CSimulateStartupArm>(&GetPeerLink(), CSimulateStartupArm::kAnalyzer))
    , m_pDevice(std::make_unique<CSimulateOper>(&GetPeerLink()))
    , m_pScript(std::make_unique<CScrCommTransportSim>(&GetPeerLink(), kScriptChannel))
{
    SetDevice(m_pDevice.get());
    m_pScript->SetStepSimulator(this);
}

CDemoPhysicalHalden::~CDemoPhysicalHalden()
{
    // Goes first because its stepper could otherwise hand a record to this object after the device
    // is gone.
    m_pScript.reset();
    SetDevice(nullptr);
    m_pDevice.reset();
    m_pStartup.reset();
}
