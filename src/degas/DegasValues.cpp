#include "degas/DegasValues.h"

#include <limits>

#include "core/UnitTables.h"

namespace {

// A value of any size in the quantity's unit with the given decimals, shown
// and edited alike.
TFormatter<double> MakeFormatter(int nDecimals, const CUnitList& units)
{
    const SNumberFormat format(0, nDecimals, SNumberFormat::FIXED);
    return TFormatter<double>(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 0.0,
                              format, format, units);
}

} // namespace

HALDEN_FORMATTED_VALUE_BODY(DCelsius0, double)
TFormatter<double>& DCelsius0::Formatter()
{
    static TFormatter<double> s_formatter = MakeFormatter(0, CUnitList(AbsTempInternalC_T::Instance()));
    return s_formatter;
}
