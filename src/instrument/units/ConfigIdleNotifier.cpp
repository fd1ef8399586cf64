/*
 * Passes each busy or idle change of a unit's configuration on to that unit's schedule check, once
 * registered with the configuration.
 */
#include "instrument/units/ConfigIdleNotifier.h"

#include "instrument/units/InitStartupType.h"

CConfigIdleNotifier::CConfigIdleNotifier(CUnitObject* pUnit, std::shared_ptr<CInstConfigBase> pConfig)
    : CInstConfigData(std::move(pConfig)), m_pUnit(pUnit)
{
    if (GetConfig())
        Register();
}

CConfigIdleNotifier::~CConfigIdleNotifier() = default;

void CConfigIdleNotifier::OnBusyChanged(bool)
{
    if (m_pUnit)
        m_pUnit->CheckDiagnosticSchedule();
}
