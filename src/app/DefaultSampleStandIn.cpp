/*
 * Attaches in the constructor body, where virtual calls reach this class's overrides.
 */
#include "app/DefaultSampleStandIn.h"

CDefaultSampleStandIn::CDefaultSampleStandIn(CFileManager* pManager, const CFileSpec& fileSpec, LONG nOpenMode)
    : CCoordSubset(pManager, fileSpec, nOpenMode, false)
{
    AttachToFile();
}
