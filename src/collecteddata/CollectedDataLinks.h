#pragma once
// The small interfaces through which the collected data reaches the parts
// of a sample that live above it: the sample information (mass, density,
// mode word), the report options (pressure ranges of the report types,
// the summary's point pressures, thermal transpiration and the low-pressure
// smoothing), and the collected data as its point table sees it.
#include "platform/Types.h"

class CPressureTableBase;

// What the collected data takes from the sample information.
class ICollectedSampleInfo {
public:
    virtual ~ICollectedSampleInfo();
    // The sample mass (g) and density (g/cm³) as entered.
    virtual double GetCollectedSampleMass() const = 0;
    virtual double GetCollectedSampleDensity() const = 0;
    // Whether the density shows as 0 at its display precision.
    virtual bool IsDensityShownAsZero() const = 0;
    // The sample information's mode word (0: a plain sample).
    virtual WORD GetCollectedModeWord() const = 0;
};

// What the collected data and its point table take from the sample's
// report options.
class ICollectedReportOptions {
public:
    virtual ~ICollectedReportOptions();
    // The thermal-transpiration switch and the tube value it uses.
    virtual bool UsesThermalTranspiration() const = 0;
    virtual double GetTubeDiameter() const = 0;
    // The first correction flag: smooth the low-pressure points.
    virtual bool SmoothsLowPressure() const = 0;
    // The mode of the pressure range of the report type registered for the
    // code (nonzero: relative pressures); false when no such report type is
    // registered.
    virtual bool GetRangeMode(WORD nReportCode, int& mode) const = 0;
    // Sets that report type's range, its mode unchanged.
    virtual void SetRange(WORD nReportCode, double lo, double hi) = 0;
    // The summary report type's point pressures 0 and 1.
    virtual void SetSummaryPointPressures(double adsorption, double desorption) = 0;
};

// What the point table asks of the collected data that holds it.
class ICollectedPointSource {
public:
    virtual ~ICollectedPointSource();
    // The amount recorded for an older record's quantity per gram at P.
    virtual double AmountFromQuantity(double quantityPerMass, double absolutePressure) const = 0;
    // The representative saturation pressure.
    virtual double GetSaturationPressure() const = 0;
    // Corrects the table's absolute pressures for thermal transpiration;
    // the number of rows.
    virtual WORD ApplyThermalTranspiration(CPressureTableBase& table, double tubeValue) const = 0;
};
