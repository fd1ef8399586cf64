#pragma once
// DFT kernel models: a table of model isotherms, one per pore width (or
// adsorption energy), each given at the same relative pressures.
//
// Model file ("*.df2" or "*.df3", the same layout), little-endian:
//   CDFTModelID record (version byte, then its body)
//   f64 fill threshold (mol per cm3 of pore space)
//   u32 n, n x f64 relative pressures           (n <= 10,000,000)
//   u32 m, m x f64 class widths (A) or energies (m <= 10,000,000)
//   u32 rows, u32 columns                       (rows <= 357,913,941,
//                                                columns <= 536,870,911)
//   rows x columns x f64, row by row: cm3 STP per m2 for each pressure and
//   class.
// A file is valid when every field was read, rows = n and columns = m.
// The reader checks the shape and that the kernel's bytes are there before
// it allocates anything, so a damaged header cannot ask for a huge buffer.
#include <cstdint>
#include <istream>
#include <vector>

#include "reports/dft/DFTModelID.h"
#include "storage/ResultCode.h"

// Which kernel pressures or classes take part in a fit.
struct SDFTIndexRange {
    int32_t m_nFirst = 0;
    int32_t m_nLast = 0;
    int32_t m_nUsed = 0;
    std::vector<uint8_t> m_flags;   // 1 used, 0 not

    void Reset(std::size_t count)
    {
        m_nFirst = m_nLast = m_nUsed = 0;
        m_flags.assign(count, 0);
    }
    bool IsUsed(std::size_t i) const { return i < m_flags.size() && m_flags[i] != 0; }
};

// One point of a measured isotherm: relative pressure and quantity adsorbed.
struct SDFTPoint {
    double p = 0.0;
    double q = 0.0;
};

class CDFTModelBase {
public:
    static constexpr uint32_t kMaxVectorCount = 10000000;
    static constexpr uint32_t kMaxRows = 357913941;
    static constexpr uint32_t kMaxColumns = 536870911;

    CDFTModelBase();
    virtual ~CDFTModelBase();
    virtual bool IsDual() const = 0;
    // 1 for a cylindrical class, otherwise slit.
    virtual WORD GetGeometry(std::size_t cls) const = 0;

    // Interpolates the sample's isotherm (ascending pressures) at the kernel
    // pressures inside its range and chooses the classes that range can
    // resolve. Kind 0 code 1 when it cannot.
    ResultCode PrepareForSample(const std::vector<SDFTPoint>& points);

    // Moles per cm3 of pore space in class j at pressure i; 0 for a
    // surface-energy model or an index out of range.
    double KernelDensity(std::size_t i, std::size_t j) const;
    // cm3/g of pore space holding the area a (m2/g) in class j.
    double AreaToVolume(double area, std::size_t j) const;
    // 4 for a cylindrical class, 2 for a slit.
    double GeometryFactor(std::size_t j) const { return GetGeometry(j) == 1 ? 4.0 : 2.0; }

    std::size_t GetPressureCount() const { return m_pressures.size(); }
    std::size_t GetClassCount() const { return m_widths.size(); }
    double Kernel(std::size_t i, std::size_t j) const { return m_kernel[i * m_widths.size() + j]; }
    virtual double GetFillThreshold() const { return 0.0; }

    CDFTModelID m_id;
    ResultCode m_status;
    std::vector<double> m_pressures;
    std::vector<double> m_measured;
    std::vector<double> m_widths;
    std::vector<double> m_kernel;   // n rows x m columns, row by row
    SDFTIndexRange m_usedPressures;
    SDFTIndexRange m_usedWidths;
};

class CDFTModel : public CDFTModelBase {
public:
    CDFTModel();
    // Reads the model file at the path; m_status tells whether it is usable.
    explicit CDFTModel(const CStr& path);
    ~CDFTModel() override;

    // Reads a whole model from the stream; false leaves kind 0 code 0. The
    // stream must be able to seek (the kernel's size is checked against
    // what remains).
    bool Read(std::istream& is);

    bool IsDual() const override { return false; }
    WORD GetGeometry(std::size_t) const override { return m_id.GetChoice2(); }
    double GetFillThreshold() const override { return m_dFillThreshold; }

    double m_dFillThreshold = 0.0;
};
