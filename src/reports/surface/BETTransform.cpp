/*
 * Builds the single formatter shared by the BET transform values on the first call, and hands the
 * same object to later callers.
 */
#include "reports/surface/BETTransform.h"

#include "core/UnitTables.h"

HALDEN_FORMATTED_VALUE_BODY(DBETTransform, double)
TFormatter<double>& DBETTransform::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 99.999999, 1.0, SNumberFormat(9, 6, SNumberFormat::FIXED),
                                          SNumberFormat(0, 6, SNumberFormat::FIXED),
                                          CUnitList(GasAmountAdsorbedInv_T::Instance()));
    return s_formatter;
}
