/*
 * Defines the shared formatter of DGeneric0, built on first use, with limits that admit any finite
 * double.
 */
#include "logs/GenericValue.h"

#include <limits>

HALDEN_FORMATTED_VALUE_BODY(DGeneric0, double)
TFormatter<double>& DGeneric0::Formatter()
{
    // min() would be the smallest positive normal double, so the lower bound is the negated max().
    static TFormatter<double> s_formatter(-std::numeric_limits<double>::max(),
                                          std::numeric_limits<double>::max(), 0.0,
                                          SNumberFormat(0, 0, SNumberFormat::FIXED),
                                          SNumberFormat(0, 0, SNumberFormat::FIXED));
    return s_formatter;
}
