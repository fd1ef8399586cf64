#pragma once
// A sample measured with nitrogen at 77.35 K as the report tests use it:
// the mass, the adsorptive's physical data and a fixed saturation pressure.
#include "collecteddata/GasAdsCollectedData.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"

namespace halden::test {

inline void SetNitrogenAt77K(CGasAdsSample& sample, double mass, double po)
{
    sample.GetGasAdsSmpInfo()->m_MassBlock.m_Mass = DSampleMass(mass);
    CGasAdsAdsorptiveData* pGas = sample.GetAdsorptiveData();
    pGas->SetFormula(CStr(u"N2"));
    pGas->SetCrossSectionalArea(0.162);
    pGas->SetHardSphereDiameter(3.54);
    pGas->SetDensityConversionFactor(0.0015468);
    pGas->SetNonIdealityFactor(6.58e-5);
    CGasCollPoAndT& poAndT = sample.GetGasAdsCollectedData()->GetPoAndT();
    poAndT.m_nPoOption = 0;
    poAndT.m_Po = DPoPress(po);
    poAndT.m_eTempMode = 0;
    poAndT.m_BathTemp = DBathTemp(77.35);
}

} // namespace halden::test
