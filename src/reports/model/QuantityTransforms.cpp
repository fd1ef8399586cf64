/*
 * Gives two formatted value classes their formatter, a local static built on the first call and
 * returned by reference, so the values of a class share one range, default and unit list.
 */
#include "reports/model/QuantityTransforms.h"

#include "core/UnitTables.h"

HALDEN_FORMATTED_VALUE_BODY(DInverseVolume, double)
TFormatter<double>& DInverseVolume::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 99.999999, 1.0, SNumberFormat(9, 6, SNumberFormat::FIXED),
                                          SNumberFormat(0, 6, SNumberFormat::FIXED),
                                          CUnitList(GasAmountAdsorbedInv_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DLogVolumeAds, double)
TFormatter<double>& DLogVolumeAds::Formatter()
{
    // The default is the lower limit: -4 stands for 0.0001 cm³/g STP.
    static TFormatter<double> s_formatter(-4.0, 4.0, -4.0, SNumberFormat(6, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(GasLogAmountAdsorbed_T::Instance()));
    return s_formatter;
}
