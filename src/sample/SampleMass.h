#pragma once
// The sample-mass block of the sample information: how the mass was
// obtained, the sample, tare and gross masses and the sample density.
//
// Record (version 1, after the version byte; little-endian):
//   i32 mass type, then mass, tare mass, gross mass and density as 64-bit
//   floats in internal units (grams, g/cm³).
// Newer versions are refused.
#include <istream>
#include <ostream>

#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "platform/Types.h"

// Sample mass, g; 0 to 99.9999, default 1; display (7, 4, fixed), edit (0, 4, fixed).
HALDEN_FORMATTED_VALUE_CLASS(DSampleMass, double);
// Sample density, g/cm³; 0 to 99.999, default 1; display (6, 3, fixed), edit (0, 3, fixed).
HALDEN_FORMATTED_VALUE_CLASS(DSampleDensity, double);

class CSampleMass : public CDataContainer {
public:
    enum EMassType : LONG {
        MASS_ENTERED = 0,        // the mass is entered directly
        MASS_BY_DIFFERENCE = 1,  // the mass is the gross mass minus the tare mass
    };

    CSampleMass();
    CSampleMass(const CSampleMass& other);
    CSampleMass& operator=(const CSampleMass& other);
    ~CSampleMass() override;

    // Mass type 0; mass and tare at their default (1), gross = mass + tare,
    // density at its default (1).
    void SetDefaults() override;
    DWORD GetSize() const override;   // 1 + 4 + 4 * 8
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 1; }

    void SetMass(const TFormattedNumeric<double>& value) { m_Mass = DSampleMass(value); }
    void SetTareMass(const TFormattedNumeric<double>& value) { m_TareMass = DSampleMass(value); }
    void SetGrossMass(const TFormattedNumeric<double>& value) { m_GrossMass = DSampleMass(value); }
    void SetDensity(const TFormattedNumeric<double>& value) { m_Density = DSampleDensity(value); }

    // gross := mass + tare.
    void UpdateGrossMass();
    // mass := gross - tare.
    void UpdateMassFromGross();
    // Tare 0, gross 1, mass 1, density 1, whatever the mass type: quantities
    // per gram of a blank tube then equal the quantities.
    void SetUnitMass();

    LONG m_MassType;            // EMassType
    DSampleMass m_Mass;
    DSampleMass m_TareMass;
    DSampleMass m_GrossMass;    // kept at mass + tare by the editors
    DSampleDensity m_Density;
};
