/*
 * Gives each DFT value class one formatter, built by Fixed on the first call and returned by
 * reference from then on. Because the reference is not const, a change made through it reaches
 * every later user of that value class.
 */
#include "reports/dft/DFTValues.h"

#include "core/Formatter.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"

namespace {

// Display and edit format share the number of decimals and differ only in width.
TFormatter<double> Fixed(double lower, double upper, double defaultValue, int width, int decimals, int editWidth,
                         const CUnitList& units)
{
    return TFormatter<double>(lower, upper, defaultValue, SNumberFormat(width, decimals, SNumberFormat::FIXED),
                              SNumberFormat(editWidth, decimals, SNumberFormat::FIXED), units);
}

} // namespace

HALDEN_FORMATTED_VALUE_BODY(DDFTSurfaceArea, double)
HALDEN_FORMATTED_VALUE_BODY(DPoreWidth, double)
HALDEN_FORMATTED_VALUE_BODY(DDFTPoreVolume, double)
HALDEN_FORMATTED_VALUE_BODY(DDFTVolRelError, double)
HALDEN_FORMATTED_VALUE_BODY(DVolumeAdsErr, double)
HALDEN_FORMATTED_VALUE_BODY(DSurfaceEnergy, double)

TFormatter<double>& DDFTSurfaceArea::Formatter()
{
    // The width just holds the upper limit: 2000.000 takes 8 characters.
    static TFormatter<double> s_formatter = Fixed(0.0, 2000.0, 0.0, 8, 3, 8, CUnitList(SurfaceArea_T::Instance()));
    return s_formatter;
}

TFormatter<double>& DPoreWidth::Formatter()
{
    // The default equals the lower limit of 0.01, because 0 would lie outside the range.
    static TFormatter<double> s_formatter = Fixed(0.01, 10000.0, 0.01, 8, 2, 8, CUnitList(SmallLength_T::Instance()));
    return s_formatter;
}

TFormatter<double>& DDFTPoreVolume::Formatter()
{
    static TFormatter<double> s_formatter = Fixed(0.0, 10.0, 0.0, 8, 5, 8, CUnitList(Volume_T::Instance()));
    return s_formatter;
}

TFormatter<double>& DDFTVolRelError::Formatter()
{
    // The limits take 9 characters with the sign, as in -9.999999, so a width of 10 leaves one
    // spare. The empty unit list marks a plain ratio.
    static TFormatter<double> s_formatter = Fixed(-9.999999, 9.999999, 0.0, 10, 6, 10, CUnitList());
    return s_formatter;
}

TFormatter<double>& DVolumeAdsErr::Formatter()
{
    static TFormatter<double> s_formatter =
        Fixed(-10000.0, 10000.0, 0.0, 10, 5, 0, CUnitList(GasAmountAdsorbed_T::Instance()));
    return s_formatter;
}

TFormatter<double>& DSurfaceEnergy::Formatter()
{
    static TFormatter<double> s_formatter = Fixed(0.0, 1000.0, 0.0, 7, 2, 7, CUnitList(Energy_T::Instance()));
    return s_formatter;
}
