/*
 * Ends a unit start chain without starting a unit. StartUnits of the chosen table gets a start
 * routine as callback, and that routine counts the call and reports the end of the restart task.
 * The count is shared by both tables until it is reset.
 */
#include "app/units/UnitStartersStandIn.h"

#include "app/units/InitStartupType.h"
#include "core/RestartCounter.h"

namespace {
int g_nStartCalls = 0;

void EndChain()
{
    // An installed restartTaskEnd service replaces the call to RestartTaskEnd, so one start call
    // reports one end.
    auto& services = GetUnitTableServices();
    if (services.restartTaskEnd)
        services.restartTaskEnd();
    else
        RestartTaskEnd();
}
} // namespace

void CUnitStartersStandIn::StartAnalyzerUnit(int)
{
    ++g_nStartCalls;
    EndChain();
}

void CUnitStartersStandIn::StartPrepUnit(int)
{
    ++g_nStartCalls;
    EndChain();
}

void CUnitStartersStandIn::RunAnalyzerStart()
{
    if (CInitStartupType* pTable = GetInitStartupType(kAnalyzerTable))
        pTable->StartUnits(&CUnitStartersStandIn::StartAnalyzerUnit, nullptr, kMaximumUnits);
}

void CUnitStartersStandIn::RunPrepUnitStart()
{
    if (CInitStartupType* pTable = GetInitStartupType(kPrepUnitTable))
        pTable->StartUnits(&CUnitStartersStandIn::StartPrepUnit, nullptr, kMaximumUnits);
}

int CUnitStartersStandIn::GetStartCalls()
{
    return g_nStartCalls;
}

void CUnitStartersStandIn::ResetStartCalls()
{
    g_nStartCalls = 0;
}
