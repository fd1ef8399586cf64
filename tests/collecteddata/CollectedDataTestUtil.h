#pragma once
// Shared pieces of the collected-data tests.
#include "collecteddata/CollectedDataLinks.h"

namespace cdtest {

// Sample information with a fixed mass and density.
class FixedSampleInfo : public ICollectedSampleInfo {
public:
    FixedSampleInfo(double mass, double density) : m_dMass(mass), m_dDensity(density) {}
    double GetCollectedSampleMass() const override { return m_dMass; }
    double GetCollectedSampleDensity() const override { return m_dDensity; }
    bool IsDensityShownAsZero() const override { return m_dDensity < 0.00005 && m_dDensity > -0.00005; }
    WORD GetCollectedModeWord() const override { return m_nMode; }
    double m_dMass;
    double m_dDensity;
    WORD m_nMode = 0;
};

} // namespace cdtest
