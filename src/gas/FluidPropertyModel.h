#pragma once
// The fluid-property model of an adsorptive: the lookup table Table2D (the
// compressibility factor Z over a pressure grid and a temperature grid, the
// saturation and sublimation pressure, gamma and the liquid molar volume per
// temperature, the critical and triple points) together with the constants
// that only the model file carries (molecular weight, mass-flow constant,
// Kalrez flag, hard-sphere diameter), the status of the last text transfer
// and the name of the last "*.FPI" file read or written.
//
// Text form ("*.FPI", 8-bit text, C numeric locale; written with CR LF, read
// with LF or CR LF):
//   FPIv5
//   MW<TAB>value ... one line per constant: MW MFC Kalrez HSD Tcrit Pcrit
//                    Ttrip Ptrip
//   temperature<TAB>T1<TAB>T2 ...  then the lines psat, psub, gamma, vliquid
//   P1<TAB>Z(P1,T1)<TAB>Z(P1,T2) ...  one line per pressure above 0
// The pressure 0 is not written: row 0 of the Z table is implicit (all 1).
// Numbers are written with 15 significant digits.
//
// Binary form (inside the compressibility record, little-endian), version 5:
//   u8 version, MW, MFC (doubles), i32 Kalrez, HSD, Tcrit, Pcrit, Ttrip, Ptrip
//   (doubles), pressures, temperatures (i32 count + doubles), Z table (i32
//   rows, i32 columns, doubles row by row), psat, psub, gamma, vliquid.
// Older versions lack fields: v1 has only the grids and the Z table; v2 adds
// a discarded text, psat, gamma, vliquid; v3 adds MW, the four critical and
// triple values, HSD and psub; v4 adds MFC; v5 the Kalrez flag.
//
// A Z value that is not greater than 0 marks a missing point.
#include <cstdint>
#include <istream>
#include <ostream>

#include "core/Str.h"
#include "numerics/DoubleArray.h"
#include "numerics/Table2D.h"
#include "platform/Types.h"

class CFluidPropertyModel : public Table2D {
public:
    // Status codes of the text reader and writer.
    enum EStatus : int {
        STATUS_OK = 0,
        STATUS_ROW_LENGTH = 1,      // a data row had fewer or more values (missing ones are -1)
        STATUS_OLD_VERSION = 2,     // version below 5 or no "FPIv" header: nothing was read
        STATUS_BAD_KEY = 3,         // key missing or misspelled, wrong count in a vector line,
                                    // or fewer than 4 lines from the "temperature" line on
        STATUS_TEMPERATURE_ORDER = 4,
        STATUS_PRESSURE_ORDER = 5,
        STATUS_READ_FAILED = 6,     // not a number, early end of file, or no cells
        STATUS_WRITE_FAILED = 7,
        STATUS_OPEN_READ = 8,
        STATUS_OPEN_WRITE = 9,
        STATUS_TOO_LARGE = 10,
    };

    // The version both forms write.
    static constexpr BYTE kVersion = 5;
    // Limits of the text form: lines + temperatures, lines x temperatures.
    static constexpr std::uint64_t kMaxLinesPlusColumns = 16000;
    static constexpr std::uint64_t kMaxCells = 144000;
    // A text file larger than this is refused as too large (status 10)
    // before it is read.
    static constexpr std::uint64_t kMaxTextBytes = std::uint64_t(64) << 20;
    // The most cells a stored Z table may claim.
    static constexpr std::uint64_t kMaxStoredCells = SDoubleArray::kMaxStoredCount;

    // Status 0, empty grids and tables, no file name, then Reset.
    CFluidPropertyModel();
    CFluidPropertyModel(const CFluidPropertyModel&) = default;
    CFluidPropertyModel(CFluidPropertyModel&&) = default;
    CFluidPropertyModel& operator=(const CFluidPropertyModel&) = default;
    CFluidPropertyModel& operator=(CFluidPropertyModel&&) = default;
    ~CFluidPropertyModel() = default;

    // Constants to their defaults (molecular weight 0, mass-flow constant 1,
    // Kalrez 0, diameter, critical and triple values 0), then
    // ZeroPerTemperatureTables. Grids, Z table, status and file name stay.
    void Reset();
    // psat, psub, gamma and vliquid become one 0 per temperature.
    void ZeroPerTemperatureTables();

    // ---- text form --------------------------------------------------------
    // Reads the file at the path into this model (status 8 when it cannot be
    // opened); the result is the status. A read that fails part-way leaves
    // what it read so far in the model.
    int ReadFile(const CStr& path);
    // Writes the model to the file at the path, replacing it whole (status 9
    // when it cannot be written); the result is the status.
    int WriteFile(const CStr& path);
    // Reads a file into a copy of this model and takes it over only when the
    // reading succeeded (status 0) or only row lengths were wrong (status 1);
    // any other status leaves this model exactly as it was. Returns the
    // status of the reading.
    int ImportFile(const CStr& path);
    // The text form on streams. A failure sets its status and fails the
    // stream; the result is the status.
    int ReadText(std::istream& is);
    int WriteText(std::ostream& os);

    // ---- binary form ------------------------------------------------------
    // Reset, then the fields of the stored version, then per-temperature
    // tables of the right length. A damaged record (a version above 5,
    // counts that do not agree with the grids, a Z table that claims too
    // many cells) fails the stream. Returns whether the stream is good.
    // Status, hints and file name are not touched.
    bool ReadBinary(std::istream& is);
    bool WriteBinary(std::ostream& os) const;
    DWORD GetBinarySize() const;
    static BYTE GetVersion() { return kVersion; }

    // The interval i with grid[i] <= x <= grid[i + 1], searched from the
    // hint; 0 below the grid, count - 2 above it (0 for fewer than 2 points).
    static DWORD FindInterval(double x, const SDoubleArray& grid, DWORD hint);

    // Saturation (or sublimation) pressure at T and the temperature at which
    // the chosen curve reaches P; false when the model cannot tell.
    bool SaturationPressureAt(double& pressure, double temperature, bool useSublimation) const;
    bool SaturationTemperatureAt(double& temperature, double pressure, bool useSublimation) const;

    // ---- fields -----------------------------------------------------------
    int GetStatus() const { return m_nStatus; }
    void SetStatus(int status) { m_nStatus = status; }
    const CStr& GetFileName() const { return m_strFileName; }
    void SetFileName(const CStr& path) { m_strFileName = path; }

    double GetMolecularWeight() const { return m_dMolecularWeight; }
    void SetMolecularWeight(double value) { m_dMolecularWeight = value; }
    double GetMassFlowConstant() const { return m_dMassFlowConstant; }
    void SetMassFlowConstant(double value) { m_dMassFlowConstant = value; }
    std::int32_t GetKalrez() const { return m_nKalrez; }
    void SetKalrez(std::int32_t flag) { m_nKalrez = flag; }
    double GetHardSphereDiameter() const { return m_dHardSphereDiameter; }
    void SetHardSphereDiameter(double value) { m_dHardSphereDiameter = value; }

    const SDoubleArray& GetPressures() const { return m_Pressures; }
    const SDoubleArray& GetTemperatures() const { return m_Temperatures; }
    const DoubleMatrix& GetZTable() const { return m_Values; }
    DoubleMatrix& GetZTable() { return m_Values; }

private:
    // The Z table record, checked against the grids before any value is
    // read.
    bool ReadZTable(std::istream& is);
    // A per-temperature array record, which must hold one value per
    // temperature.
    bool ReadPerTemperature(std::istream& is, SDoubleArray& target);

    std::int32_t m_nStatus = 0;
    double m_dMolecularWeight = 0.0;
    double m_dMassFlowConstant = 1.0;
    std::int32_t m_nKalrez = 0;
    double m_dHardSphereDiameter = 0.0;
    CStr m_strFileName;
};
