/*
 * Takes the free-space mode of the analysis conditions and the one pair of volumes that belongs to
 * it, as plain numbers. The results come cold before warm, the reverse of the functions in
 * FreeSpaceGas; as both are doubles, swapped arguments would still compile.
 */
#include "collecteddata/ConditionFreeSpace.h"

#include "analysiscond/GasAdsFreespace.h"

void GetConditionFreeSpace(const CGasAdsFreespace& freeSpace, WORD& mode, double& cold, double& warm)
{
    mode = freeSpace.GetFreeSpaceType();
    if (mode == FREESPACE_MEASURED_SEPARATE) {
        cold = freeSpace.m_Type1ColdFreeSpace.GetValue();
        warm = freeSpace.m_Type1WarmFreeSpace.GetValue();
    } else {
        cold = freeSpace.m_ColdFreeSpace.GetValue();
        warm = freeSpace.m_WarmFreeSpace.GetValue();
    }
}
