/*
 * Supplies the formatters that the adsorptive record's number types share. Each Formatter()
 * returns a reference to one function-local static, so all values of a type see the same limits,
 * default, formats and unit. It is built on the first call, which is also when the unit's
 * Instance() is fetched, not at program start-up.
 */
#include "gas/AdsorptiveValues.h"

#include "core/UnitTables.h"

namespace {

constexpr int kFixed = SNumberFormat::FIXED;

} // namespace

HALDEN_FORMATTED_VALUE_BODY(DManifoldPress, double)
TFormatter<double>& DManifoldPress::Formatter()
{
    static TFormatter<double> s_formatter(0.01, 7650.0, 925.0, SNumberFormat(10, 2, kFixed),
                                          SNumberFormat(0, 2, kFixed), CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DMassFlowContstant, double)
TFormatter<double>& DMassFlowContstant::Formatter()
{
    // The empty unit list stands for a value without a unit.
    static TFormatter<double> s_formatter(0.01, 200.0, 1.0, SNumberFormat(8, 2, kFixed),
                                          SNumberFormat(0, 2, kFixed), CUnitList());
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DVaporTemperature, double)
TFormatter<double>& DVaporTemperature::Formatter()
{
    // The default lies exactly on the upper limit of 43.0, so lowering that limit means moving the
    // default too.
    static TFormatter<double> s_formatter(20.0, 43.0, 43.0, SNumberFormat(6, 1, kFixed),
                                          SNumberFormat(0, 1, kFixed),
                                          CUnitList(AbsTempInternalC_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DGasMixturePercent, double)
TFormatter<double>& DGasMixturePercent::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 100.0, 0.0, SNumberFormat(9, 4, kFixed),
                                          SNumberFormat(0, 4, kFixed), CUnitList(Percentage_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DAdsorbateMolWeight, double)
TFormatter<double>& DAdsorbateMolWeight::Formatter()
{
    static TFormatter<double> s_formatter(2.0, 1000.0, 28.01, SNumberFormat(8, 2, kFixed),
                                          SNumberFormat(0, 2, kFixed), CUnitList());
    return s_formatter;
}


HALDEN_FORMATTED_VALUE_BODY(DMoleculeLength, double)
TFormatter<double>& DMoleculeLength::Formatter()
{
    // Here the default is the lower limit, 0.0.
    static TFormatter<double> s_formatter(0.0, 1000.0, 0.0, SNumberFormat(8, 2, kFixed), SNumberFormat(0, 2, kFixed),
                                          CUnitList(SmallLength_T::Instance()));
    return s_formatter;
}
