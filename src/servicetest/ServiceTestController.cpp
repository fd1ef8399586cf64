#include "servicetest/ServiceTestController.h"

CServiceTestQueueStandIn::~CServiceTestQueueStandIn() = default;

CServiceTestController::CServiceTestController(void* pUnit, void* pViewFactory, int nMode)
    : m_pUnit(pUnit)
    , m_pViewFactory(pViewFactory)
    , m_nMode(nMode)
    , m_pWizard(nMode == kScheduledDiagnosticsMode ? new CSchedDiagWizard : new CServiceTestQueueStandIn)
{
}

CServiceTestController::~CServiceTestController()
{
    delete m_pWizard;
}

void CServiceTestController::OpenOrRestore()
{
    ++m_nOpens;
}
