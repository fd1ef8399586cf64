/*
 * Looks up an options block's capability codes in the part map of its owner.
 */
#include "analysiscond/LinkSubsetOptions.h"

#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"

bool CLinkSubsetOptions::HasCapability(LONG nCode) const
{
    if (m_pOwnerPart == nullptr)
        return false;
    return LookUpCapability(m_pOwnerPart->GetPartMap(), nCode);
}
