#pragma once
// CPSatTable: the adsorptive's table of saturation pressure against
// temperature, as entered by the user (x = saturation pressure in mmHg,
// y = temperature in K, in the order entered). Each query fits the
// vapour-pressure equation
//     ln P = c0 + c1 / T + c2 ln T + c3 T + c4 T²
// (truncated to as many terms as there are points, at most five) by linear
// least squares and evaluates or inverts it. The ends of the table are never
// extrapolated: outside the first and the last point's temperature the
// evaluation gives that point's pressure.
//
// Record: version byte 1, u16 count, u16 0, the template point, then the
// points (each 18 bytes, see CZVPoint); 1 + 4 + 18 x (count + 1) bytes.
#include "core/DynamicTable.h"
#include "core/FormattedNumeric.h"
#include "reports/model/ZVPoint.h"
#include "platform/Types.h"

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

class CPSatTable : public TDynamicTableDC<CZVPoint, 0, true> {
    using Base = TDynamicTableDC<CZVPoint, 0, true>;

public:
    static constexpr int kMaxTerms = 5;
    // The relative tolerance of the temperature search: |P(T) - P| <= P x this.
    static constexpr double kSolveTolerance = 0.00001;
    // The most steps the temperature search takes.
    static constexpr int kMaxSolveSteps = 200;

    // The ten default points (nitrogen near 77 K).
    CPSatTable();
    CPSatTable(const CPSatTable& other);
    CPSatTable& operator=(const CPSatTable& other) { return Assign(other); }
    ~CPSatTable() override;

    // The table is emptied, then the ten default points are appended.
    void SetDefaults() override;

    // Copies the data-container part, the points, the fitted coefficients
    // and the term count.
    using TDynamicTableBase<CZVPoint, 0>::Assign;
    CPSatTable& Assign(const CPSatTable& other);

    // The saturation pressure (mmHg) at temperature T: Fit, then
    // EvaluatePressure.
    double GetSaturationPressure(double temperature);
    // The temperature (K) whose saturation pressure is P: Fit, then
    // SolveTemperature.
    double GetSaturationTemperature(double pressure);

    // Fits the vapour-pressure equation to the points (Householder least
    // squares with column pivoting).
    void Fit();
    // The fitted equation at T, or the end point's pressure outside the
    // table's temperatures.
    double EvaluatePressure(double temperature) const;
    // The temperature at which the fitted pressure reaches P, found by a
    // step search from the first point whose pressure exceeds P. The search
    // stays within the table's temperatures and ends after kMaxSolveSteps
    // steps with the closest temperature found.
    double SolveTemperature(double pressure) const;

    // The points as a report table linked after the item: titled by string
    // 7760, three right-aligned columns (the point number, the pressure under
    // string 7761 and the temperature under string 7762, each heading with
    // the unit of the stored values), the stored values written with "%.3f"
    // and appended to the model's columns as numbers too.
    CReportDataItemBase* AddReportTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                        bool bShowLabels = true) const;

    WORD GetTermCount() const { return m_nTermCount; }
    // Coefficient i of the last fit (0 for i outside 0 .. 4).
    double GetCoefficient(int index) const
    {
        return index >= 0 && index < kMaxTerms ? m_aCoefficients[index] : 0.0;
    }

private:
    double m_aCoefficients[kMaxTerms] = {0.0, 0.0, 0.0, 0.0, 0.0};
    WORD m_nTermCount = 0;
};

// A temperature of a saturation-pressure table: 0 to 999 K, default 0,
// shown with 3 decimals.
class DPsatTemperature : public TFormattedNumeric<double> {
public:
    DPsatTemperature();
    explicit DPsatTemperature(double value);
    DPsatTemperature(const DPsatTemperature& other);
    DPsatTemperature& operator=(const DPsatTemperature& other) = default;
    ~DPsatTemperature() override;
    static TFormatter<double>& Formatter();
};
