/*
 * Gives each quantity its number settings: lower limit, upper limit and default in the stored
 * unit, then the display format, the edit format and the unit list. Each Formatter() keeps them in
 * a function-local static, and the constructors made by the body macro store its address, so the
 * values of one quantity share one formatter. Limits changed through one value therefore count for
 * the others as well.
 */
#include "core/FormattedNumeric.h"

#include "core/UnitTables.h"

// The header declares these three instances extern, so other source files do not generate them and
// link against the ones made here.
template class TFormattedNumeric<double>;
template class TFormattedNumeric<unsigned short>;
template class TFormattedNumeric<short>;

namespace {

constexpr int kFixed = SNumberFormat::FIXED;
constexpr int kScientific = SNumberFormat::SCIENTIFIC;

} // namespace

HALDEN_FORMATTED_VALUE_BODY(DBathTemp, double)
TFormatter<double>& DBathTemp::Formatter()
{
    // Width 7 with 3 decimals just holds the upper limit, 999.000. The edit format has width 0,
    // which means no padding.
    static TFormatter<double> s_formatter(0.0, 999.0, 77.3, SNumberFormat(7, 3, kFixed),
                                          SNumberFormat(0, 3, kFixed),
                                          CUnitList(AbsAnlTemp_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DFreespaceVolume, double)
TFormatter<double>& DFreespaceVolume::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 9999.0, 1.0, SNumberFormat(9, 4, kFixed),
                                          SNumberFormat(0, 4, kFixed),
                                          CUnitList(freeSpaceVolume_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DNonIdeality, double)
TFormatter<double>& DNonIdeality::Formatter()
{
    // Seven decimals keep the small default readable: 6.2e-05 is written 0.0000620. With an empty
    // unit list AdjustToUnits returns both formats unchanged.
    static TFormatter<double> s_formatter(-1.0, 1.0, 6.2e-05, SNumberFormat(10, 7, kFixed),
                                          SNumberFormat(0, 7, kFixed), CUnitList());
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DSampleTubeVolume, double)
TFormatter<double>& DSampleTubeVolume::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 9999.0, 1.0, SNumberFormat(9, 4, kFixed),
                                          SNumberFormat(0, 4, kFixed),
                                          CUnitList(freeSpaceVolume_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DPoPress, double)
TFormatter<double>& DPoPress::Formatter()
{
    static TFormatter<double> s_formatter(0.1, 999999.0, 760.0, SNumberFormat(10, 3, kFixed),
                                          SNumberFormat(0, 3, kFixed),
                                          CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

// One mantissa decimal writes the default as 5.0e-02. AdjustToUnits leaves scientific formats
// alone, so the number of digits is the same in every pressure unit.
HALDEN_FORMATTED_VALUE_BODY(DVacuumLevel, double)
TFormatter<double>& DVacuumLevel::Formatter()
{
    // The fixed upper bound (-8) plays no part in scientific notation.
    static TFormatter<double> s_formatter(1e-08, 1.0, 0.05, SNumberFormat(8, 1, kScientific, -8.0),
                                          SNumberFormat(0, 1, kScientific, -8.0),
                                          CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(UISoakTime, unsigned short)
TFormatter<unsigned short>& UISoakTime::Formatter()
{
    // The edit text is padded too: 10 becomes three blanks and "10". Parsing still works because
    // leading blanks are skipped.
    static TFormatter<unsigned short> s_formatter(0, 10000, 10, SNumberFormat(5, 0, kFixed),
                                                  SNumberFormat(5, 0, kFixed),
                                                  CUnitList(Time_Minutes_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(UIEquilibrationInterval, unsigned short)
TFormatter<unsigned short>& UIEquilibrationInterval::Formatter()
{
    // An emptied field parses as 0, which lies below the lower limit of 1 and so is reported as
    // out of range.
    static TFormatter<unsigned short> s_formatter(1, 10000, 5, SNumberFormat(5, 0, kFixed),
                                                  SNumberFormat(0, 0, kFixed),
                                                  CUnitList(Time_Seconds_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(UIRampRate, unsigned short)
TFormatter<unsigned short>& UIRampRate::Formatter()
{
    static TFormatter<unsigned short> s_formatter(5, 20, 10, SNumberFormat(3, 0, kFixed),
                                                  SNumberFormat(0, 0, kFixed),
                                                  CUnitList(AbsTempRate_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(UINVolumePoints, unsigned short)
TFormatter<unsigned short>& UINVolumePoints::Formatter()
{
    static TFormatter<unsigned short> s_formatter(2, 1000, 10, SNumberFormat(4, 0, kFixed),
                                                  SNumberFormat(4, 0, kFixed), CUnitList());
    return s_formatter;
}

