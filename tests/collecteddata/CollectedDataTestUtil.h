/*
 * Builds a collected data object that is ready for points, and reads single cells back from its
 * point table. The fixture resets the settings first, then creates owner, adsorptive and data in
 * that order, because the later objects are handed raw pointers to the earlier ones. Tests add
 * points through the fixture and check cells by row and column index. The sample information stub
 * stands apart from the fixture and returns the numbers it was given.
 */
#pragma once
// Shared pieces of the collected-data tests.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "analysiscond/AnlTestUtil.h"
#include "collecteddata/CollectedDataLinks.h"
#include "collecteddata/CollectedDataSettings.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "gas/GasAdsAdsorptiveData.h"

namespace cdtest {

// Sample information with a fixed mass and density.
class FixedSampleInfo : public ICollectedSampleInfo {
public:
    FixedSampleInfo(double mass, double density) : m_dMass(mass), m_dDensity(density) {}
    double GetCollectedSampleMass() const override { return m_dMass; }
    double GetCollectedSampleDensity() const override { return m_dDensity; }
    // Both bounds are strict: 0.00004 counts as zero, 0.00005 does not.
    bool IsDensityShownAsZero() const override { return m_dDensity < 0.00005 && m_dDensity > -0.00005; }
    WORD GetCollectedModeWord() const override { return m_nMode; }
    double m_dMass;
    double m_dDensity;
    WORD m_nMode = 0;
};

// A collected data nested in a part with the given capabilities, linked to
// an adsorptive; Po 760 entered, 77.35 K, entered free space.
struct Fixture {
    explicit Fixture(std::initializer_list<LONG> caps = {})
    {
        NCollectedDataSettings::ResetForTests(CFileSpec(CStr::FromUtf8("/nonexistent/none.ini")));
        owner = std::make_unique<anltest::TestOwner>(caps);
        adsorptive = std::make_unique<CGasAdsAdsorptiveData>(owner.get(), 320, CStr(u"N2"));
        adsorptive->SetNonIdealityFactor(6.2e-5);
        adsorptive->SetHardSphereDiameter(3.6);
        adsorptive->SetCrossSectionalArea(0.162);
        adsorptive->SetDensityConversionFactor(0.0015468);
        data = std::make_unique<CGasAdsCollectedData>(owner.get());
        data->SetAdsorptive(adsorptive.get(), nullptr);
        CGasCollPoAndT& po = data->GetPoAndT();
        po.m_nPoOption = 0;
        po.m_Po = DPoPress(760.0);
        po.m_eTempMode = 0;
        po.m_BathTemp = DBathTemp(77.35);
        data->GetFreespace().SetConditions(2, 45.0, 16.0, 6.2e-5, DPortVolume(0.0));
        data->SetStoredFactors(0.003, 0.1);
    }
    // Numbering restarts at row 0 on each call, so a second call writes over the first rows again.
    // The quantity rises with pressure: 100 gives 15.
    void AddPoints(const std::vector<double>& pressures)
    {
        WORD i = 0;
        for (double p : pressures) {
            data->SetPoint(i, p, 10.0 + 0.05 * p, i, 1);
            ++i;
        }
    }
    // Members are destroyed in reverse order, so data goes before the adsorptive and owner it was
    // given pointers to. Keep this order.
    std::unique_ptr<anltest::TestOwner> owner;
    std::unique_ptr<CGasAdsAdsorptiveData> adsorptive;
    std::unique_ptr<CGasAdsCollectedData> data;
};

// Column 0 is the absolute pressure, 1 the relative pressure.
inline double Value(const CGasAdsCollectedData& data, WORD row, int value)
{
    return data.GetPressTable().m_Table.GetRow(row).GetValue(value);
}

// The bytes a date-time writes (defined in GasAdsCollectedDataTest.cpp).
std::string TimeBytes(const CDateTime& t);

} // namespace cdtest
