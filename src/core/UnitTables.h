#pragma once
// Every quantity type of the program (type ids 100 to 176) with its unit
// table, settings key and flags. Each type has exactly one instance, built on
// the first call of its Instance(); building it registers the type.
//
// Stored units: Pressure_T, GaugePressure_T and PressureRate_T store psi;
// GasPressure_T and its followers mmHg; GasAmountAdsorbed_T cm³/g STP;
// AbsTemp_T and AbsAnlTemp_T kelvin, AbsTempInternalC_T degrees Celsius;
// SmallLength_T ångström; Height_T inches; Length_cm_T, Area_cm_T and
// Volume_cm_T centimetre units; Force_T pound-force. The logarithm and root
// types hold the logarithm (root) of their master's stored quantity.
#include <vector>

#include "core/UnitsType.h"

// Unit ids offered by the tables (see UnitTables.cpp for factors and texts).
enum EUnitId : short {
    UNIT_NM = 0, UNIT_ANGSTROM = 1, UNIT_DIAMETER = 2, UNIT_RADIUS = 3,
    UNIT_PERCENT = 4, UNIT_FRACTION = 5, UNIT_CUMULATIVE_6 = 6, UNIT_CUMULATIVE_7 = 7,
    UNIT_PSI = 12, UNIT_MPA = 13, UNIT_MMHG_P = 14, UNIT_ATM_P = 15, UNIT_MBAR_P = 16,
    UNIT_BAR_P = 17, UNIT_MICROMETRE = 18, UNIT_CENTIPOISE = 19, UNIT_MPA_S = 20,
    UNIT_KPA_P = 21, UNIT_PA = 22, UNIT_KGF_CM2 = 23, UNIT_METRE = 24, UNIT_MILLIMETRE = 25,
    UNIT_MMOL_G = 26, UNIT_CM3_G_STP = 27, UNIT_UMOL_G = 28,
    UNIT_PORE_WIDTH = 29, UNIT_PORE_RADIUS = 30, UNIT_PORE_DIAMETER = 31,
    UNIT_KPA = 32, UNIT_MBAR = 33, UNIT_MMHG = 34, UNIT_ATM = 35, UNIT_BAR = 36, UNIT_GAS_PSI = 37,
    UNIT_SYM_38 = 38, UNIT_SYM_39 = 39,
    UNIT_NEWTON = 44, UNIT_KILONEWTON = 45, UNIT_POUND_FORCE = 46,
    UNIT_CENTIMETRE = 47, UNIT_INCH = 48, UNIT_CM2 = 49, UNIT_IN2 = 50, UNIT_CM3 = 51, UNIT_IN3 = 52,
    UNIT_CELSIUS = 53, UNIT_KELVIN = 54, UNIT_ANL_CELSIUS = 56, UNIT_ANL_KELVIN = 57,
    UNIT_LENGTHVOLUME_58 = 58, UNIT_LENGTHVOLUME_59 = 59,
    UNIT_VOLUME_ABS_60 = 60, UNIT_VOLUME_ABS_61 = 61,
    UNIT_CM3_G = 62, UNIT_CM3_10G = 63, UNIT_CM3_100G = 64, UNIT_CM3_KG = 65,
};

#define HALDEN_UNITS_TYPE(Name)                 \
    class Name : public CUnitsType {            \
    public:                                     \
        static const Name& Instance();          \
        Name(const Name&) = default;            \
                                                \
    private:                                    \
        Name();                                 \
    }

HALDEN_UNITS_TYPE(InvalidUnits_T);            // 100
HALDEN_UNITS_TYPE(SmallLength_T);             // 101
HALDEN_UNITS_TYPE(SmallLength_Sqr_T);         // 102
HALDEN_UNITS_TYPE(SmallLength_Inv_T);         // 103
HALDEN_UNITS_TYPE(CircleArea_T);              // 104
HALDEN_UNITS_TYPE(CircleArea_Inv_T);          // 105
HALDEN_UNITS_TYPE(RelationValue_T);           // 106
HALDEN_UNITS_TYPE(Cumulative_T);              // 107
HALDEN_UNITS_TYPE(Cumulative_Std_T);          // 108
HALDEN_UNITS_TYPE(Cumulative_Sieve_T);        // 109
HALDEN_UNITS_TYPE(Volume_T);                  // 110
HALDEN_UNITS_TYPE(Volume_STP_T);              // 111
HALDEN_UNITS_TYPE(Energy_T);                  // 112
HALDEN_UNITS_TYPE(SurfaceArea_T);             // 113
HALDEN_UNITS_TYPE(Pressure_T);                // 114
HALDEN_UNITS_TYPE(Weight_T);                  // 115
HALDEN_UNITS_TYPE(Temperature_T);             // 116
HALDEN_UNITS_TYPE(Time_Minutes_T);            // 117
HALDEN_UNITS_TYPE(Time_Seconds_T);            // 118
HALDEN_UNITS_TYPE(Time_MicroSeconds_T);       // 119
HALDEN_UNITS_TYPE(Viscosity_T);               // 120
HALDEN_UNITS_TYPE(PressureRate_T);            // 121
HALDEN_UNITS_TYPE(Pressure_Inv_T);            // 122
HALDEN_UNITS_TYPE(Pressure_Inv_Sqr_T);        // 123
HALDEN_UNITS_TYPE(Mass_T);                    // 124
HALDEN_UNITS_TYPE(GasAmountAdsorbed_T);       // 125
HALDEN_UNITS_TYPE(GasAmountAdsorbedAbs_T);    // 126
HALDEN_UNITS_TYPE(BJHPoreDim_T);              // 127
HALDEN_UNITS_TYPE(GasPressure_T);             // 128
HALDEN_UNITS_TYPE(GasPressureRate_T);         // 129
HALDEN_UNITS_TYPE(GasVacLevel_T);             // 130
HALDEN_UNITS_TYPE(GasPressureSym_T);          // 131
HALDEN_UNITS_TYPE(AbsTemp_T);                 // 132
HALDEN_UNITS_TYPE(AbsTempRate_T);             // 133
HALDEN_UNITS_TYPE(AbsTempInternalC_T);        // 134
HALDEN_UNITS_TYPE(GasLogAmountAdsorbed_T);    // 135
HALDEN_UNITS_TYPE(GasLogPressure_T);          // 136
HALDEN_UNITS_TYPE(GasLnPressure_T);           // 137
HALDEN_UNITS_TYPE(GasRelativePressure_T);     // 138
HALDEN_UNITS_TYPE(GasAmountAdsorbedInv_T);    // 139
HALDEN_UNITS_TYPE(BJHPoreDim_Inv_T);          // 140
HALDEN_UNITS_TYPE(DifferentialVolume_T);      // 141
HALDEN_UNITS_TYPE(DifferentialArea_T);        // 142
HALDEN_UNITS_TYPE(GasOutgasRate_T);           // 143
HALDEN_UNITS_TYPE(GasPo_T);                   // 144
HALDEN_UNITS_TYPE(freeSpaceVolume_T);         // 145
HALDEN_UNITS_TYPE(Density_T);                 // 146
HALDEN_UNITS_TYPE(GasPressureRateMin_T);      // 147
HALDEN_UNITS_TYPE(GasPressureInv_T);          // 148
HALDEN_UNITS_TYPE(AbsAnlTemp_T);              // 149
HALDEN_UNITS_TYPE(LengthVolume_T);            // 150
HALDEN_UNITS_TYPE(VolumeAbsolute_T);          // 151
HALDEN_UNITS_TYPE(VolumeSpecific_T);          // 152
HALDEN_UNITS_TYPE(Area_T);                    // 154
HALDEN_UNITS_TYPE(Conductivity_T);            // 155
HALDEN_UNITS_TYPE(GaugePressure_T);           // 156
HALDEN_UNITS_TYPE(Length_cm_T);               // 157
HALDEN_UNITS_TYPE(Area_cm_T);                 // 158
HALDEN_UNITS_TYPE(Volume_cm_T);               // 159
HALDEN_UNITS_TYPE(GaugePressureRate_T);       // 161
HALDEN_UNITS_TYPE(Force_T);                   // 162
HALDEN_UNITS_TYPE(Height_T);                  // 163
HALDEN_UNITS_TYPE(Height_Sqr_T);              // 164
HALDEN_UNITS_TYPE(Percentage_T);              // 165
HALDEN_UNITS_TYPE(GasSqrtPressure_T);         // 166
HALDEN_UNITS_TYPE(MolarEnergy_T);             // 168
HALDEN_UNITS_TYPE(GasFlowRate_T);             // 169
HALDEN_UNITS_TYPE(TubeDiameter_T);            // 170
HALDEN_UNITS_TYPE(AtomicArea_T);              // 171
HALDEN_UNITS_TYPE(Time_Hours_T);              // 172
HALDEN_UNITS_TYPE(RelTemp_T);                 // 174
HALDEN_UNITS_TYPE(GasInvRelativePressure_T);  // 175
HALDEN_UNITS_TYPE(GasPressureInvSym_T);       // 176

#undef HALDEN_UNITS_TYPE

// Every quantity type, in the order of their type ids (the invalid type
// first). The first call registers them all in that order; the program's
// static initialisation makes that call.
const std::vector<const CUnitsType*>& GetAllUnitsTypes();
