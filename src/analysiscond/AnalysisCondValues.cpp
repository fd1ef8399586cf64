/*
 * Sets the range, default, number formats and unit table for the numeric values of the analysis
 * conditions, one formatter per value type. Each Formatter() builds its object on the first call
 * and then hands out that same object by non-const reference, so a change made through it reaches
 * later callers too. The three leading numbers are the lower bound, the upper bound and the
 * default, in that order. MakeFixed covers the usual case; types whose edit format keeps a width
 * build the formatter directly, and the message-text pressures share a helper of their own.
 */
#include "analysiscond/AnalysisCondValues.h"

#include <limits>

#include "core/UnitTables.h"

namespace {

constexpr int kFixed = SNumberFormat::FIXED;

// A fixed-point display format of the given width and decimals with an edit
// format of the same decimals and no width (the common case).
TFormatter<double> MakeFixed(double dLower, double dUpper, double dDefault, int nWidth,
                             int nDecimals, const CUnitList& units)
{
    // Both formats take the same decimals, so editing a value offers the precision its display
    // shows; only the display pads to nWidth.
    return TFormatter<double>(dLower, dUpper, dDefault, SNumberFormat(nWidth, nDecimals, kFixed),
                              SNumberFormat(0, nDecimals, kFixed), units);
}

} // namespace

// ---- pressures and quantities -------------------------------------------------

HALDEN_FORMATTED_VALUE_BODY(DPressureRel, double)
TFormatter<double>& DPressureRel::Formatter()
{
    // A function-local static delays the unit table's Instance() call until the first use, so
    // nothing here depends on the order in which other source files initialise their statics.
    // Width 11 is exactly "1.000000000": one digit, the point and nine decimals.
    static TFormatter<double> s_formatter =
        MakeFixed(0.0, 1.0, 1.0, 11, 9, CUnitList(GasRelativePressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DPressureAbs, double)
TFormatter<double>& DPressureAbs::Formatter()
{
    static TFormatter<double> s_formatter =
        MakeFixed(0.0, 1000.0, 760.0, 11, 6, CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DPressureAbsHigh, double)
TFormatter<double>& DPressureAbsHigh::Formatter()
{
    // Same unit table and formats as DPressureAbs, with a higher ceiling. "7500.000000" still
    // fills 11 characters; an upper bound of 10000 or more would need a wider display.
    static TFormatter<double> s_formatter =
        MakeFixed(0.0, 7500.0, 760.0, 11, 6, CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

// A message-text pressure of any size with the given decimals, shown and
// edited alike.
static TFormatter<double> MakeMessagePressure(int nDecimals)
{
    const SNumberFormat format(0, nDecimals, kFixed);
    // The lower bound is -max() because numeric_limits<double>::min() is the smallest positive
    // normal value, which would shut out zero and negative pressures. Width 0 leaves out the
    // padding, so the number sits in a sentence without gaps.
    return TFormatter<double>(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 0.0,
                              format, format, CUnitList(GasPressure_T::Instance()));
}

HALDEN_FORMATTED_VALUE_BODY(DPressure0, double)
TFormatter<double>& DPressure0::Formatter()
{
    // DPressure0, DPressure2 and DPressure4 differ only in their decimals: 12.3456 appears as 12,
    // 12.35 or 12.3456 when shown in the stored unit.
    static TFormatter<double> s_formatter = MakeMessagePressure(0);
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DPressure2, double)
TFormatter<double>& DPressure2::Formatter()
{
    static TFormatter<double> s_formatter = MakeMessagePressure(2);
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DPressure4, double)
TFormatter<double>& DPressure4::Formatter()
{
    static TFormatter<double> s_formatter = MakeMessagePressure(4);
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DVolumeAds, double)
TFormatter<double>& DVolumeAds::Formatter()
{
    // The default 0.0001 is the smallest step four decimals can show; with fewer decimals it would
    // appear as zero.
    static TFormatter<double> s_formatter =
        MakeFixed(0.0, 10000.0, 0.0001, 10, 4, CUnitList(GasAmountAdsorbed_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DDoseIncrement, double)
TFormatter<double>& DDoseIncrement::Formatter()
{
    static TFormatter<double> s_formatter =
        MakeFixed(0.0, 999.0, 1.0, 8, 4, CUnitList(GasAmountAdsorbed_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DQuantityDosed, double)
TFormatter<double>& DQuantityDosed::Formatter()
{
    // Same numbers as DVolumeAds but another unit table, GasAmountAdsorbedAbs_T, so the two types
    // are not interchangeable even where their values look alike.
    static TFormatter<double> s_formatter =
        MakeFixed(0.0, 10000.0, 0.0001, 10, 4, CUnitList(GasAmountAdsorbedAbs_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DEquilibrationInterval, double)
TFormatter<double>& DEquilibrationInterval::Formatter()
{
    // Built without MakeFixed because the edit format keeps width 5 as well, enough for "10000".
    // The lower bound of 1 rules out a zero interval.
    static TFormatter<double> s_formatter(1.0, 10000.0, 5.0, SNumberFormat(5, 0, kFixed),
                                          SNumberFormat(5, 0, kFixed),
                                          CUnitList(Time_Seconds_T::Instance()));
    return s_formatter;
}

// ---- pressure options -----------------------------------------------------------

HALDEN_FORMATTED_VALUE_BODY(DLowPressDose, double)
TFormatter<double>& DLowPressDose::Formatter()
{
    // The default equals the lower bound, 0.01, so raising the bound means moving the default with
    // it. Zero is out of range here.
    static TFormatter<double> s_formatter =
        MakeFixed(0.01, 50.0, 0.01, 7, 4, CUnitList(GasAmountAdsorbed_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DMaxVolumeInc, double)
TFormatter<double>& DMaxVolumeInc::Formatter()
{
    // Five decimals need width 9 for the largest value, "999.00000".
    static TFormatter<double> s_formatter =
        MakeFixed(0.001, 999.0, 25.0, 9, 5, CUnitList(GasAmountAdsorbed_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DAbsPressTolerance, double)
TFormatter<double>& DAbsPressTolerance::Formatter()
{
    static TFormatter<double> s_formatter =
        MakeFixed(0.0, 760.0, 5.0, 7, 3, CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DHighPressureEquilDelay, double)
TFormatter<double>& DHighPressureEquilDelay::Formatter()
{
    // Whole seconds, with the same range as DEquilibrationInterval but a default of 600, which is
    // ten minutes.
    static TFormatter<double> s_formatter(1.0, 10000.0, 600.0, SNumberFormat(5, 0, kFixed),
                                          SNumberFormat(5, 0, kFixed),
                                          CUnitList(Time_Seconds_T::Instance()));
    return s_formatter;
}

// ---- free space -----------------------------------------------------------------

HALDEN_FORMATTED_VALUE_BODY(DEvacuationTime, double)
TFormatter<double>& DEvacuationTime::Formatter()
{
    // Counted in hours: the default 0.1 is six minutes, and the two decimals give steps of 0.01
    // hour, or 36 seconds.
    static TFormatter<double> s_formatter(0.0, 999.99, 0.1, SNumberFormat(6, 2, kFixed),
                                          SNumberFormat(6, 2, kFixed),
                                          CUnitList(Time_Hours_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DOutgasDuration, double)
TFormatter<double>& DOutgasDuration::Formatter()
{
    // Counted in seconds, unlike DEvacuationTime: from one minute up to 99999, the largest whole
    // number five characters hold, with three minutes as the default.
    static TFormatter<double> s_formatter(60.0, 99999.0, 180.0, SNumberFormat(5, 0, kFixed),
                                          SNumberFormat(5, 0, kFixed),
                                          CUnitList(Time_Seconds_T::Instance()));
    return s_formatter;
}

// ---- sample preparation -----------------------------------------------------------

HALDEN_FORMATTED_VALUE_BODY(DVacSet, double)
TFormatter<double>& DVacSet::Formatter()
{
    static TFormatter<double> s_formatter =
        MakeFixed(1.0, 500.0, 10.0, 3, 0, CUnitList(GasVacLevel_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DHeatingMantleRampRate, double)
TFormatter<double>& DHeatingMantleRampRate::Formatter()
{
    static TFormatter<double> s_formatter =
        MakeFixed(0.1, 20.0, 10.0, 4, 1, CUnitList(AbsTempRate_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DEvacRate, double)
TFormatter<double>& DEvacRate::Formatter()
{
    // DEvacRate and DEvacRateMin carry the same figures but use different rate tables, so equal
    // numbers are different rates and a value cannot be copied between them unconverted.
    static TFormatter<double> s_formatter =
        MakeFixed(1.0, 50.0, 5.0, 5, 1, CUnitList(GasPressureRate_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DEvacRateMin, double)
TFormatter<double>& DEvacRateMin::Formatter()
{
    static TFormatter<double> s_formatter =
        MakeFixed(1.0, 50.0, 5.0, 5, 1, CUnitList(GasPressureRateMin_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DEvacPress, double)
TFormatter<double>& DEvacPress::Formatter()
{
    // The lower bound 0.5 needs the one decimal; with whole numbers it could not be shown exactly.
    static TFormatter<double> s_formatter =
        MakeFixed(0.5, 30.0, 5.0, 4, 1, CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

// ---- degas conditions -------------------------------------------------------------

HALDEN_FORMATTED_VALUE_BODY(DQxTempTarget, double)
TFormatter<double>& DQxTempTarget::Formatter()
{
    // The bounds are on the scale of AbsTempInternalC_T, not of the AbsTemp_T table that
    // DAmbientTemperature uses. Changing the table without converting 20, 450 and 30 would shift
    // the allowed range.
    static TFormatter<double> s_formatter =
        MakeFixed(20.0, 450.0, 30.0, 3, 0, CUnitList(AbsTempInternalC_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DQxHoldPress, double)
TFormatter<double>& DQxHoldPress::Formatter()
{
    static TFormatter<double> s_formatter =
        MakeFixed(1.0, 1000.0, 100.0, 4, 0, CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DSoakTemp, double)
TFormatter<double>& DSoakTemp::Formatter()
{
    static TFormatter<double> s_formatter =
        MakeFixed(20.0, 450.0, 30.0, 3, 0, CUnitList(AbsTempInternalC_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DTQRampRate, double)
TFormatter<double>& DTQRampRate::Formatter()
{
    // Shown and edited as whole numbers, unlike DQxRampRate, which allows tenths and starts at
    // 0.1.
    static TFormatter<double> s_formatter =
        MakeFixed(5.0, 20.0, 10.0, 2, 0, CUnitList(AbsTempRate_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DQxRampRate, double)
TFormatter<double>& DQxRampRate::Formatter()
{
    // The default is also the upper bound, so lowering the bound below 10 would leave the default
    // out of range.
    static TFormatter<double> s_formatter =
        MakeFixed(0.1, 10.0, 10.0, 4, 1, CUnitList(AbsTempRate_T::Instance()));
    return s_formatter;
}

// ---- saturation pressure and temperature ----------------------------------------------

HALDEN_FORMATTED_VALUE_BODY(DPoMeasurementInterval, double)
TFormatter<double>& DPoMeasurementInterval::Formatter()
{
    // Counted in minutes: the default 120 is two hours and the upper bound 30000 is 500 hours.
    static TFormatter<double> s_formatter(1.0, 30000.0, 120.0, SNumberFormat(5, 0, kFixed),
                                          SNumberFormat(5, 0, kFixed),
                                          CUnitList(Time_Minutes_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DAmbientTemperature, double)
TFormatter<double>& DAmbientTemperature::Formatter()
{
    // In kelvin the range is 10 to 50 degrees Celsius and the default 22 (295.15 - 273.15). Two
    // decimals are needed to keep the .15 of the offset.
    static TFormatter<double> s_formatter =
        MakeFixed(283.15, 323.15, 295.15, 6, 2, CUnitList(AbsTemp_T::Instance()));
    return s_formatter;
}

