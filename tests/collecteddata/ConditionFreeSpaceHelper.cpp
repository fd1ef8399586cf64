// Free-space options of analysis conditions for the collected-data tests,
// made where the conditions' own free-space names are in scope.
#include "analysiscond/GasAdsFreespace.h"

CGasAdsFreespace* NewConditionFreeSpace(WORD type, double cold, double warm, double cold1, double warm1)
{
    auto* pFreeSpace = new CGasAdsFreespace();
    pFreeSpace->m_eType = type;
    pFreeSpace->m_ColdFreeSpace = DFreespaceVolume(cold);
    pFreeSpace->m_WarmFreeSpace = DFreespaceVolume(warm);
    pFreeSpace->m_Type1ColdFreeSpace = DFreespaceVolume(cold1);
    pFreeSpace->m_Type1WarmFreeSpace = DFreespaceVolume(warm1);
    return pFreeSpace;
}

void DeleteConditionFreeSpace(CGasAdsFreespace* pFreeSpace)
{
    delete pFreeSpace;
}
