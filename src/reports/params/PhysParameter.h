#pragma once
// CPhysParameter: one named set of physical constants of an adsorbent (the
// solid) or an adsorbate (the gas) for the Horvath-Kawazoe pore-size
// calculation.
//
// Record (after the version byte, 2; little-endian):
//   name              CStr record (version 1: 41 narrow bytes)
//   diameter          f64, Å
//   second length     f64, Å (about 0.858 x the diameter in the default sets)
//   density           f64, molecules or atoms per cm²
//   polarizability    f64, cm³
//   susceptibility    f64, magnetic susceptibility, cm³
#include <iosfwd>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"

class CPhysParameter : public CDataContainer {
public:
    static constexpr BYTE kVersion = 2;
    // Width of the narrow name field of version-1 records.
    static constexpr int kNarrowNameLength = 41;

    // An empty row: no name, 2 Å, 1 Å, 1e14, 1e-24, 1e-29.
    CPhysParameter();
    CPhysParameter(const CStr& name, double dDiameter, double dSecondLength, double dDensity, double dPolarizability,
                   double dSusceptibility);
    CPhysParameter(const CPhysParameter& other);
    CPhysParameter& operator=(const CPhysParameter& other);
    ~CPhysParameter() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    bool operator==(const CPhysParameter& other) const;

    CStr m_strName;
    double m_dDiameter;
    double m_dSecondLength;
    double m_dDensity;
    double m_dPolarizability;
    double m_dSusceptibility;
};
