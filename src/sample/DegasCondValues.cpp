#include "sample/DegasCondValues.h"

#include "core/UnitTables.h"

namespace {

// A display format of the given width and decimals with an edit format of
// the same decimals and no width.
TFormatter<double> Make(double dLower, double dUpper, double dDefault, int nWidth, int nDecimals, int nKind,
                        const CUnitList& units)
{
    return TFormatter<double>(dLower, dUpper, dDefault, SNumberFormat(nWidth, nDecimals, nKind),
                              SNumberFormat(0, nDecimals, nKind), units);
}

constexpr int kFixed = SNumberFormat::FIXED;

} // namespace

HALDEN_FORMATTED_VALUE_BODY(DQxEvacRate, double)
TFormatter<double>& DQxEvacRate::Formatter()
{
    static TFormatter<double> s_formatter = Make(1.0, 50.0, 5.0, 4, 1, kFixed, CUnitList(GasPressureRate_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DQxUnresEvac, double)
TFormatter<double>& DQxUnresEvac::Formatter()
{
    static TFormatter<double> s_formatter = Make(0.5, 30.0, 5.0, 4, 1, kFixed, CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DQxVacSet, double)
TFormatter<double>& DQxVacSet::Formatter()
{
    static TFormatter<double> s_formatter =
        Make(1.0, 500.0, 10.0, 3, 0, kFixed, CUnitList(GasVacLevel_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DVacLevelStd, double)
TFormatter<double>& DVacLevelStd::Formatter()
{
    // Edited with one decimal, as the other vacuum level: with none, a level
    // of 1.5e-03 would read as 2e-03.
    static TFormatter<double> s_formatter(0.0000001, 1000.0, 1.0, SNumberFormat(8, 6, SNumberFormat::SCIENTIFIC),
                                          SNumberFormat(0, 1, SNumberFormat::SCIENTIFIC),
                                          CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DQxEvacTime, double)
TFormatter<double>& DQxEvacTime::Formatter()
{
    static TFormatter<double> s_formatter =
        Make(0.0, 99999.0, 10.0, 5, 0, kFixed, CUnitList(Time_Minutes_T::Instance()));
    return s_formatter;
}
