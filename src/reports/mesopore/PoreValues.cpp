/*
 * Defines the formatter behind each pore value class: its range, default, number formats and
 * units.
 */
#include "reports/mesopore/PoreValues.h"

#include "core/UnitTables.h"

HALDEN_FORMATTED_VALUE_BODY(DPoreVolume, double)
TFormatter<double>& DPoreVolume::Formatter()
{
    // Built at the first call and shared by all later ones; the reference is not const, so a
    // change made through it reaches every user of the class.
    static TFormatter<double> s_formatter(0.0, 99.999999, 1.0, SNumberFormat(9, 6, SNumberFormat::FIXED),
                                          SNumberFormat(0, 6, SNumberFormat::FIXED), CUnitList(Volume_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DLength, double)
TFormatter<double>& DLength::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 100.0, 1.0, SNumberFormat(8, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(SmallLength_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DPoreWidth3, double)
TFormatter<double>& DPoreWidth3::Formatter()
{
    // The range starts at 1 here, not at 0 as in the two classes above.
    static TFormatter<double> s_formatter(1.0, 99999.999, 1.0, SNumberFormat(9, 3, SNumberFormat::FIXED),
                                          SNumberFormat(0, 3, SNumberFormat::FIXED),
                                          CUnitList(SmallLength_T::Instance()));
    return s_formatter;
}
