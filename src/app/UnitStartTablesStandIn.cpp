/*
 * Answers the unit tables' requests by raising counters in one shared record, which callers read
 * through a reference and can set back to its initial values.
 */
#include "app/UnitStartTablesStandIn.h"

namespace {
CUnitStartTablesStandIn::SCounts g_Counts;
}

bool CUnitStartTablesStandIn::MayCloseAll(int)
{
    ++g_Counts.nMayClose;
    return true;
}

void CUnitStartTablesStandIn::CloseAll()
{
    ++g_Counts.nCloseAll;
}

void CUnitStartTablesStandIn::NotifyAll()
{
    ++g_Counts.nNotifyAll;
}

void CUnitStartTablesStandIn::RunUnitStartupCallback(int nTable)
{
    ++g_Counts.nStartup;
    g_Counts.nLastStartupTable = nTable;
}

void CUnitStartTablesStandIn::CloseStartupTable(int nKind)
{
    // Other kinds are ignored, since the counter array has only the slots 0 and 1.
    if (nKind == 0 || nKind == 1)
        ++g_Counts.nCloseTable[nKind];
}

const CUnitStartTablesStandIn::SCounts& CUnitStartTablesStandIn::GetCounts()
{
    return g_Counts;
}

void CUnitStartTablesStandIn::ResetCounts()
{
    g_Counts = SCounts();
}
