#pragma once
// The per-class quantities of a BJH or Dollimore-Heal result by column kind
// (BJHColumnEnum), in display units where the quantity has a unit choice:
// at the calculated classes of the range (interval mode 1) or at the sizes
// of the fixed pore-size table that lie within the range (mode 0, smooth
// interpolation over log10 of the diameter). Cumulative values run from the
// largest pores, or from the smallest with cumulative direction 1.
// Derivatives are quotients of the class increments, or with smoothed
// derivatives the smoothed derivative of the cumulative curve. Equal
// neighbouring boundaries divide by 1e-9, never by zero. A kind outside the
// enumeration gives no values.
#include <vector>

#include "reports/mesopore/BJHCalc.h"
#include "reports/mesopore/BJHReportType.h"

namespace NBJHQuantities {

double ToDisplayDiameter(double d);
double ToDisplayPerDiameter(double v);
bool IsPerDiameter(WORD kind);
std::vector<double> ClassValues(const SBJHResult& r, WORD kind, const SBJHColumnOptions& options);
// The fixed sizes between the lowest and highest boundary of the range,
// both included, in table order (Å).
std::vector<double> InRangeSizes(const SBJHResult& r, const std::vector<double>& sizes);
std::vector<double> FixedValues(const SBJHResult& r, WORD kind, const SBJHColumnOptions& options);
std::vector<double> Values(const SBJHResult& r, WORD kind, const SBJHColumnOptions& options);

} // namespace NBJHQuantities
