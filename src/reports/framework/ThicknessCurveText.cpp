/*
 * Turns a data set's collected points into the text of a thickness curve. ThicknessFactor gives
 * the scale for one surface area, and FormatThicknessCurve multiplies each point's quantity by it.
 */
#include "reports/framework/ThicknessCurveText.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "analysiscond/AnalysisCondValues.h"
#include "reports/framework/GAD.h"
#include "reports/model/Thickness.h"

namespace {

bool IsPositive(double value) { return std::isfinite(value) && value > 0.0; }

} // namespace

double ThicknessFactor(const GAD& dataSet, double dArea)
{
    const double mass = dataSet.GetProperty(GAD::PROP_SAMPLE_MASS);
    if (!IsPositive(mass) || !IsPositive(dArea))
        return 0.0;
    // With a conversion of 0.0015, a mass of 0.5 and an area of 200, the factor is 0.0015 / 100 ×
    // 10000 = 0.15, so a quantity of 50 gives 7.5.
    const double factor = dataSet.GetProperty(GAD::PROP_DENSITY_CONVERSION) / (mass * dArea) * 10000.0;
    return std::isfinite(factor) ? factor : 0.0;
}

std::string FormatThicknessCurve(const GAD& dataSet, int nPoints, double dFactor)
{
    const CPressureTable& points = dataSet.GetPoints();
    // A negative request becomes 0 and yields an empty text.
    const int count = std::clamp(nPoints, 0, static_cast<int>(points.GetCount()));
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(6);
    for (int i = 0; i < count; ++i) {
        const CPressureData& row = points.GetAt(static_cast<WORD>(i));
        const double p = DPressureRel(row.GetValue(1)).GetDisplayValue();
        const double t = DThickness(row.GetValue(3) * dFactor).GetDisplayValue();
        if (!std::isfinite(p) || !std::isfinite(t))
            continue;
        os << p << '\t' << t << "\r\n";
    }
    return os.str();
}
