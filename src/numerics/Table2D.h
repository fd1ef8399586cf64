#pragma once
// The tabulated property model of an adsorptive gas: a value over a grid of
// pressures and temperatures, the per-temperature curves (saturation and
// sublimation pressure and two further columns) and the critical constants.
// The property-model reader fills the public members; the lookups here only
// read them. A table value of 0 or below means "no data" at that node.
#include <cstdint>

#include "numerics/DoubleArray.h"

// Fixed-size copy of a table for code that takes the model as one block.
struct STable2DBlock
{
    static constexpr std::uint32_t kMaxPressures = 250;
    static constexpr std::uint32_t kMaxTemperatures = 150;

    std::uint32_t nPressures;
    std::uint32_t nTemperatures;
    double pressures[kMaxPressures];
    // The temperature grid, psat, psub, gamma and vliquid, each in a slot of 150.
    double columns[5][kMaxTemperatures];
    // One row of 150 per pressure.
    double values[kMaxPressures][kMaxTemperatures];
};

class Table2D
{
public:
    Table2D() = default;

    bool IsEmpty() const;

    // The bilinear value at (pressure, temperature); 1 when either grid has
    // fewer than 2 entries; -1 when there is no data around the point.
    double Lookup(double pressure, double temperature) const;
    // Lookup; when that gives no positive value and the saturation
    // temperature at this pressure (sublimation curve preferred) lies within
    // 5 K of the temperature, the value at the saturation temperature.
    // temperatureUsed receives the asked temperature, or the saturation
    // temperature once one was computed.
    double LookupWithFallback(double pressure, double temperature, double* temperatureUsed = nullptr) const;

    // Clausius-Clapeyron form between the grid temperatures around the
    // temperature. False (pressure unchanged) for an empty table, a
    // temperature above Tc or at or below 0, or when the form cannot be set up.
    bool SaturationPressure(double temperature, bool useSublimation, double& pressure) const;
    // The temperature at which the chosen curve reaches the pressure. False
    // (temperature unchanged) for an empty table, a pressure above Pc or at or
    // below 0, or when the form cannot be set up.
    bool SaturationTemperature(double pressure, bool preferSublimation, double& temperature) const;

    // Copies the table into the block; nothing is copied (false) when it has
    // more than 250 pressures or 150 temperatures. Slots beyond the counts
    // are left as they are.
    bool ExportBlock(STable2DBlock& block) const;

    // The window of grid temperatures that starts `back` entries below the
    // interval of the temperature (not below entry 0) and holds `width`
    // entries, or fewer at the end of the grid. Returns T[last] - T[start],
    // 0 for an empty window.
    double TemperatureWindow(double temperature, std::uint32_t width, std::uint32_t back, std::uint32_t& start,
                             std::uint32_t& count) const;

    // Filled by the property-model reader.
    double m_dTcrit = 0.0;      // K
    double m_dPcrit = 0.0;      // unit of the pressure grid
    double m_dTtriple = 0.0;    // K
    double m_dPtriple = 0.0;
    SDoubleArray m_Pressures;   // increasing
    SDoubleArray m_Temperatures; // increasing
    SDoubleArray m_Psat;        // per temperature
    SDoubleArray m_Psub;
    SDoubleArray m_Gamma;
    SDoubleArray m_VLiquid;
    DoubleMatrix m_Values;      // one row per pressure, one column per temperature

private:
    double Value(std::uint32_t pressureIndex, std::uint32_t temperatureIndex) const;
    bool ClausiusClapeyron(std::uint32_t k, const SDoubleArray& column, double& b, double& c) const;

    mutable std::uint32_t m_nPressureCache = 0;
    mutable std::uint32_t m_nTemperatureCache = 0;
};
