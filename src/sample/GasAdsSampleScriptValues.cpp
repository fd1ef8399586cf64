// The sample's values that scripts of user-defined reports read besides
// the report's data sets.
#include "collecteddata/GasAdsCollectedData.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"

CStr CGasAdsSample::GetSampleDescription() const
{
    return GetDescription();
}

double CGasAdsSample::GetSampleMass() const
{
    // Without a sample-information part a script reads 0.0, the same number as a mass of zero.
    return m_pSmpInfo ? m_pSmpInfo->GetSampleMass().GetValue() : 0.0;
}

double CGasAdsSample::GetSampleDensity() const
{
    return m_pSmpInfo ? m_pSmpInfo->GetSampleDensity().GetValue() : 0.0;
}

double CGasAdsSample::GetMolecularWeight() const
{
    return m_pAdsorptive != nullptr ? m_pAdsorptive->GetMolecularWeight().GetValue() : 0.0;
}

// ComputeFreeSpaceTerms fills both terms in one call; this getter hands out the warm one and
// GetColdFreeSpace the cold one. Both locals start at 0.0, which is what a script reads when there
// is no collected data.
double CGasAdsSample::GetWarmFreeSpace() const
{
    double warm = 0.0;
    double cold = 0.0;
    if (m_pCollected)
        m_pCollected->ComputeFreeSpaceTerms(warm, cold);
    return warm;
}

double CGasAdsSample::GetColdFreeSpace() const
{
    double warm = 0.0;
    double cold = 0.0;
    if (m_pCollected)
        m_pCollected->ComputeFreeSpaceTerms(warm, cold);
    return cold;
}
