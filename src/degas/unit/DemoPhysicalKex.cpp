/*
 * Builds a simulated degas unit on the far end of an in-process link and ties its simulators
 * together, so that script records and manual commands work on the same state.
 */
#include "degas/unit/DemoPhysicalKex.h"

#include "comm/CommDataLink.h"

CDemoPhysicalKex::CDemoPhysicalKex()
    : m_pStartup(std::make_unique<CSimulateStartupArm>(&GetPeerLink(), CSimulateStartupArm::kDegas))
    , m_pScript(std::make_unique<CScrCommTransportSim>(&GetPeerLink(), kScriptChannel))
    , m_pManual(std::make_unique<CSimulateDGXManual>(&GetPeerLink(), this))
    , m_pOperation(std::make_unique<CSimulateDGXOperation>(&GetPeerLink()))
{
    m_pScript->SetStepSimulator(this);
    SetUnit(m_pManual.get(), m_pOperation.get());
    m_pOperation->SetManualStatus(&m_pManual->GetStatus());
}

CDemoPhysicalKex::~CDemoPhysicalKex()
{
    // The cross pointers are cleared before the simulators they name are destroyed.
    SetUnit(nullptr, nullptr);
    m_pScript->SetStepSimulator(nullptr);
    m_pOperation.reset();
    m_pManual.reset();
    m_pScript.reset();
    m_pStartup.reset();
}
