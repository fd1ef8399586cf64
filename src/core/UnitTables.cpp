/*
 * Supplies the conversion data of the quantity types and the shared instance of each. Constant
 * tables list the units a type can show; the logarithm and root types get theirs from DeriveTable,
 * computed from the adsorbed-amount or gas-pressure table. A macro then ties each class to its id,
 * table and key and gives it an Instance function, and GetAllUnitsTypes gathers those instances in
 * ascending id order. A constant at the end calls it during static initialisation, which forces
 * the whole set to be constructed.
 */
#include "core/UnitTables.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace {

// ---- unit tables ------------------------------------------------------------
// Each row: unit id, text id of variant 0, text id of variant 1, factor,
// offset. The end row closes every table. Within one table every variant-0
// text differs from the others, since the settings store that text.

// Pounds per square inch to bar, and millimetres of mercury to bar: one mmHg
// is 133.322 Pa, so the bar factor per mmHg is 0.00133322 (the rates and the
// inverse type use the same figure).
constexpr double kBarPerMmHg = 0.00133322;

// A stored value is multiplied by the factor and the offset is then added, so a row with factor
// 1.0 and offset 0.0 shows the stored number unchanged, here unit 1. A stored 50 shows as 5 in
// unit 0 and as 0.005 in unit 18.
constexpr SUnitEntry kSmallLength[] = {
    {1, 3204, 3203, 1.0, 0.0},
    {0, 3201, 3200, 0.1, 0.0},
    {18, 3310, 3311, 0.0001, 0.0},
    kUnitTableEnd,
};
// The factors are the squares of those in kSmallLength: 0.1 becomes 0.01 and 0.0001 becomes
// 0.00000001. The variant-0 text ids repeat those of kSmallLength, which is allowed because they
// must differ only within one table.
constexpr SUnitEntry kSmallLengthSqr[] = {
    {1, 3204, 3205, 1.0, 0.0},
    {0, 3201, 3202, 0.01, 0.0},
    {18, 3310, 3314, 0.00000001, 0.0},
    kUnitTableEnd,
};
// The factors are the reciprocals of those in kSmallLength, so a changed length factor has to be
// carried over here and into the squared table. A factor and an offset cannot turn a value into
// its reciprocal; the stored value is already the inverse quantity, and a stored 0.2 shows as 2 in
// unit 0.
constexpr SUnitEntry kSmallLengthInv[] = {
    {1, 3303, 3302, 1.0, 0.0},
    {0, 3301, 3300, 10.0, 0.0},
    {18, 3312, 3313, 10000.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kCircleArea[] = {
    {2, 3207, 3206, 1.0, 0.0},
    {3, 3209, 3208, 0.5, 0.0},
    kUnitTableEnd,
};
// Unit 3 halves the value in kCircleArea, so it doubles the inverse here: a stored 0.25 shows as
// 0.5. The text ids are those of the plain table.
constexpr SUnitEntry kCircleAreaInv[] = {
    {2, 3207, 3206, 1.0, 0.0},
    {3, 3209, 3208, 2.0, 0.0},
    kUnitTableEnd,
};
// The stored value is a fraction of one; unit 4 scales it by 100, so 0.25 shows as 25.
constexpr SUnitEntry kRelationValue[] = {
    {5, 3211, 3210, 1.0, 0.0},
    {4, 3213, 3212, 100.0, 0.0},
    kUnitTableEnd,
};
// Both factors are 1.0, so going from unit 6 to unit 7 changes the text and leaves the number
// alone. Cumulative_T and Cumulative_Std_T are both built on this table, and an edit reaches both.
constexpr SUnitEntry kCumulative[] = {
    {6, 3215, 3214, 1.0, 0.0},
    {7, 3217, 3216, 1.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kCumulativeSieve[] = {
    {6, 3219, 3218, 1.0, 0.0},
    {7, 3221, 3220, 1.0, 0.0},
    kUnitTableEnd,
};
// A table with a single UNIT_FIXED row offers no choice of unit. The type built on such a table
// passes 1 as the last argument of its definition below; adding a second unit means changing that
// argument too.
constexpr SUnitEntry kVolume[] = {{UNIT_FIXED, 3223, 3222, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kVolumeStp[] = {{UNIT_FIXED, 3225, 3224, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kEnergy[] = {{UNIT_FIXED, 3227, 3226, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kSurfaceArea[] = {{UNIT_FIXED, 3229, 3228, 1.0, 0.0}, kUnitTableEnd};
// Values are stored in unit 12. A stored 100 shows as about 689.47 in unit 21 and about 5171.5 in
// unit 14. The rows are not sorted by unit id, so a row's position says nothing about its id.
constexpr SUnitEntry kPressure[] = {
    {12, 3304, 3305, 1.0, 0.0},
    {22, 3378, 3377, 6894.733260751225, 0.0},
    {23, 3466, 3467, 0.070306958, 0.0},
    {13, 3306, 3307, 0.006894757, 0.0},
    {21, 3327, 3328, 6.8947332607512255, 0.0},
    {14, 3329, 3330, 51.71475231355471, 0.0},
    {16, 3362, 3361, 68.94801306477953, 0.0},
    {17, 3435, 3434, 0.06894733260751225, 0.0},
    {15, 3437, 3436, 0.06804572672836146, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kWeight[] = {{UNIT_FIXED, 3308, 3309, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kTemperature[] = {{UNIT_FIXED, 3315, 3316, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kTimeMinutes[] = {{UNIT_FIXED, 3317, 3318, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kTimeSeconds[] = {{UNIT_FIXED, 3319, 3320, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kTimeMicroSeconds[] = {{UNIT_FIXED, 3321, 3322, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kViscosity[] = {
    {19, 3323, 3324, 1.0, 0.0},
    {20, 3325, 3326, 1.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kPressureRate[] = {
    {12, 3331, 3332, 1.0, 0.0},
    {13, 3333, 3334, 0.006894757, 0.0},
    kUnitTableEnd,
};
// Each factor is the reciprocal of the kPressure factor with the same unit id, to about five
// digits: for unit 14, 1 / 51.7148 is about 0.019337. Only four of the kPressure units have a row
// here.
constexpr SUnitEntry kPressureInv[] = {
    {12, 3335, 3336, 1.0, 0.0},
    {13, 3337, 3338, 145.03773773, 0.0},
    {21, 3339, 3340, 0.1450377377, 0.0},
    {14, 3341, 3342, 0.0193367747, 0.0},
    kUnitTableEnd,
};
// The factors are the squares of those in kPressureInv, for example 145.0377 squared is about
// 21035.9 for unit 13. The variant-0 texts are shared with that table and only the variant-1 texts
// differ.
constexpr SUnitEntry kPressureInvSqr[] = {
    {12, 3335, 3344, 1.0, 0.0},
    {13, 3337, 3346, 21035.9453658, 0.0},
    {21, 3339, 3348, 0.0210359454, 0.0},
    {14, 3341, 3350, 0.0003739109, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kMass[] = {{UNIT_FIXED, 3308, 3309, 1.0, 0.0}, kUnitTableEnd};
// The stored unit is 27, the second row, so the first row must not be taken for the storage unit.
// A stored 100 shows as about 4.4615 in unit 26 and as about 4461.5 in unit 28.
// GasLogAmountAdsorbedTable is computed from these rows.
constexpr SUnitEntry kGasAmountAdsorbed[] = {
    {26, 3356, 3355, 0.04461477373617499, 0.0},
    {27, 3358, 3357, 1.0, 0.0},
    {28, 3441, 3440, 44.614773736174996, 0.0},
    kUnitTableEnd,
};
// Same units and factors as kGasAmountAdsorbed under other texts; a factor changed in one belongs
// in the other as well.
constexpr SUnitEntry kGasAmountAdsorbedAbs[] = {
    {26, 3352, 3351, 0.04461477373617499, 0.0},
    {27, 3354, 3353, 1.0, 0.0},
    {28, 3443, 3442, 44.614773736174996, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kBJHPoreDim[] = {
    {29, 3360, 3359, 1.0, 0.0},
    {30, 3209, 3208, 0.5, 0.0},
    {31, 3207, 3206, 1.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kGasPressure[] = {
    {32, 3327, 3328, 0.1333224, 0.0},
    {33, 3362, 3361, 1.333224, 0.0},
    {34, 3329, 3330, 1.0, 0.0},
    {35, 3437, 3436, 0.0013157894736842105, 0.0},
    {36, 3435, 3434, kBarPerMmHg, 0.0},
    {37, 3304, 3305, 0.01933684210526316, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kGasPressureRate[] = {
    {32, 3386, 3385, 0.133322, 0.0},
    {33, 3388, 3387, 1.33322, 0.0},
    {34, 3390, 3389, 1.0, 0.0},
    {35, 3509, 3508, 0.0013157894736842105, 0.0},
    {36, 3511, 3510, kBarPerMmHg, 0.0},
    {37, 3513, 3512, 0.01933684210526316, 0.0},
    kUnitTableEnd,
};
// The kPa row carries the kPa texts (3327/3328), as in the gas-pressure table.
constexpr SUnitEntry kGasVacLevel[] = {
    {32, 3327, 3328, 0.133322, 0.0},
    {33, 3364, 3363, 1.33322, 0.0},
    {34, 3380, 3379, 1.0, 0.0},
    kUnitTableEnd,
};
// Units 38 and 39 have the same factor, so the choice between them affects the text only. The
// other tables with this pair of ids follow the same pattern.
constexpr SUnitEntry kGasPressureSym[] = {
    {38, 3366, 3365, 1.0, 0.0},
    {39, 3370, 3369, 1.0, 0.0},
    kUnitTableEnd,
};
// Values are stored in kelvin, unit 54. Unit 53 is the Celsius scale, reached through the offset
// alone: 300 shows as 26.85.
constexpr SUnitEntry kAbsTemp[] = {
    {54, 3376, 3375, 1.0, 0.0},
    {53, 3374, 3373, 1.0, -273.15},
    kUnitTableEnd,
};
// A rate is built on temperature differences, in which the 273.15 shift cancels out, and a kelvin
// is as large as a degree Celsius. Both rows therefore leave the number alone; an offset copied
// from kAbsTemp would be wrong here.
constexpr SUnitEntry kAbsTempRate[] = {
    {54, 3384, 3383, 1.0, 0.0},
    {53, 3382, 3381, 1.0, 0.0},
    kUnitTableEnd,
};
// The mirror image of kAbsTemp: values are stored in Celsius and unit 54 adds the shift, so 25
// shows as 298.15. A value stored for one of these two types must not be converted through the
// other.
constexpr SUnitEntry kAbsTempInternalC[] = {
    {54, 3376, 3375, 1.0, 273.15},
    {53, 3374, 3373, 1.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kGasRelativePressure[] = {
    {38, 3392, 3391, 1.0, 0.0},
    {39, 3394, 3393, 1.0, 0.0},
    kUnitTableEnd,
};
// Reciprocals of the kGasAmountAdsorbed factors: 1 / 22.4141 is 0.0446148 and 1 / 0.0224141 is
// 44.6148.
constexpr SUnitEntry kGasAmountAdsorbedInv[] = {
    {26, 3396, 3395, 22.4141, 0.0},
    {27, 3398, 3397, 1.0, 0.0},
    {28, 3445, 3444, 0.0224141, 0.0},
    kUnitTableEnd,
};
// Unit 30 has 2.0 against the 0.5 in kBJHPoreDim, because halving a quantity doubles its inverse.
constexpr SUnitEntry kBJHPoreDimInv[] = {
    {29, 3360, 3359, 1.0, 0.0},
    {30, 3209, 3208, 2.0, 0.0},
    {31, 3207, 3206, 1.0, 0.0},
    kUnitTableEnd,
};
// Unit 0 has 10.0, the reciprocal of its factor in kSmallLength, so a stored 0.02 shows as 0.2.
// Unit 18 has no row here.
constexpr SUnitEntry kDifferentialVolume[] = {
    {1, 3233, 3232, 1.0, 0.0},
    {0, 3231, 3230, 10.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kDifferentialArea[] = {
    {1, 3237, 3236, 1.0, 0.0},
    {0, 3235, 3234, 10.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kGasOutgasRate[] = {
    {32, 3401, 3400, 0.133322, 0.0},
    {33, 3403, 3402, 1.33322, 0.0},
    {34, 3405, 3404, 1.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kGasPo[] = {
    {38, 3368, 3367, 1.0, 0.0},
    {39, 3372, 3371, 1.0, 0.0},
    kUnitTableEnd,
};
// Both variants carry the same text id, so this unit reads alike in either variant.
constexpr SUnitEntry kFreeSpaceVolume[] = {{UNIT_FIXED, 3684, 3684, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kDensity[] = {{UNIT_FIXED, 4218, 4218, 1.0, 0.0}, kUnitTableEnd};
// The unit ids and factors match kGasPressureRate row for row and only the texts differ, so a
// factor has to be changed in both tables.
constexpr SUnitEntry kGasPressureRateMin[] = {
    {32, 3408, 3407, 0.133322, 0.0},
    {33, 3410, 3409, 1.33322, 0.0},
    {34, 3412, 3411, 1.0, 0.0},
    {35, 3515, 3514, 0.0013157894736842105, 0.0},
    {36, 3517, 3516, kBarPerMmHg, 0.0},
    {37, 3519, 3518, 0.01933684210526316, 0.0},
    kUnitTableEnd,
};
// Values are stored per mmHg, and the factors are reciprocals of those in kGasPressure: a stored
// 0.002 per mmHg shows as 1.52 per atm. The bar row is written as a division so that it follows
// kBarPerMmHg.
constexpr SUnitEntry kGasPressureInv[] = {
    {32, 3339, 3340, 7.500615050434135, 0.0},
    {33, 3414, 3413, 0.7500615050434136, 0.0},
    {34, 3341, 3342, 1.0, 0.0},
    {35, 3504, 3505, 760.0, 0.0},
    {36, 3506, 3507, 1.0 / kBarPerMmHg, 0.0},
    {37, 3335, 3336, 51.71475231355471, 0.0},
    kUnitTableEnd,
};
// The same conversion and texts as kAbsTemp, but under the separate unit ids 57 and 56.
constexpr SUnitEntry kAbsAnlTemp[] = {
    {57, 3376, 3375, 1.0, 0.0},
    {56, 3374, 3373, 1.0, -273.15},
    kUnitTableEnd,
};
constexpr SUnitEntry kLengthVolume[] = {
    {59, 3415, 3416, 1.0, 0.0},
    {58, 3417, 3418, 1.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kVolumeAbsolute[] = {
    {60, 3419, 3420, 1.0, 0.0},
    {61, 3421, 3422, 1.0, 0.0},
    kUnitTableEnd,
};
// The factors rise in steps of ten, so a stored 0.5 shows as 0.5, 5, 50 and 500 from the first row
// to the last.
constexpr SUnitEntry kVolumeSpecific[] = {
    {62, 3423, 3424, 1.0, 0.0},
    {63, 3425, 3426, 10.0, 0.0},
    {64, 3427, 3428, 100.0, 0.0},
    {65, 3429, 3430, 1000.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kArea[] = {{UNIT_FIXED, 3239, 3238, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kConductivity[] = {{UNIT_FIXED, 3433, 3433, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kGaugePressure[] = {
    {12, 3446, 3447, 1.0, 0.0},
    {21, 3448, 3449, 6.8947332607512255, 0.0},
    kUnitTableEnd,
};
// The second factor is 1 / 2.54, so a stored 10 shows as about 3.937 in unit 48.
constexpr SUnitEntry kLengthCm[] = {
    {47, 3450, 3451, 1.0, 0.0},
    {48, 3456, 3457, 0.39370078740157477, 0.0},
    kUnitTableEnd,
};
// The second factor is the square of 1 / 2.54: a stored 10 shows as about 1.55.
constexpr SUnitEntry kAreaCm[] = {
    {49, 3452, 3453, 1.0, 0.0},
    {50, 3458, 3459, 0.15500031000061998, 0.0},
    kUnitTableEnd,
};
// Here it is the cube of 1 / 2.54, about 0.061024, so the length, area and volume tables have to
// be kept consistent with each other.
constexpr SUnitEntry kVolumeCm[] = {
    {51, 3454, 3455, 1.0, 0.0},
    {52, 3460, 3461, 0.06102374409473227, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kGaugePressureRate[] = {
    {12, 3462, 3463, 1.0, 0.0},
    {21, 3464, 3465, 6.8947332607512255, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kForce[] = {
    {46, 3468, 3469, 1.0, 0.0},
    {44, 3470, 3471, 4.44822216, 0.0},
    {45, 3472, 3473, 0.00444822216, 0.0},
    kUnitTableEnd,
};
// Storage runs the other way round from kLengthCm: the stored unit is 48 and unit 47 multiplies by
// 2.54. A stored 10 shows as 25.4 in unit 47, 254 in unit 25 and 0.254 in unit 24.
constexpr SUnitEntry kHeight[] = {
    {48, 3456, 3457, 1.0, 0.0},
    {24, 3474, 3475, 0.0254, 0.0},
    {25, 3477, 3478, 25.4, 0.0},
    {47, 3450, 3451, 2.54, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kHeightSqr[] = {
    {48, 3458, 3459, 1.0, 0.0},
    {24, 3474, 3476, 0.00064516, 0.0},
    {25, 3477, 3479, 645.16, 0.0},
    {47, 3452, 3453, 6.4516, 0.0},
    kUnitTableEnd,
};
// Shares its texts with unit 4 of kRelationValue but does not scale: the stored number is already
// a percentage, so 25 shows as 25, where the relation type would store 0.25.
constexpr SUnitEntry kPercentage[] = {{UNIT_FIXED, 3213, 3212, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kMolarEnergy[] = {{UNIT_FIXED, 3240, 3241, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kGasFlowRate[] = {{UNIT_FIXED, 3242, 3243, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kTubeDiameter[] = {{UNIT_FIXED, 3675, 3675, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kAtomicArea[] = {{UNIT_FIXED, 3687, 3687, 1.0, 0.0}, kUnitTableEnd};
constexpr SUnitEntry kTimeHours[] = {{UNIT_FIXED, 5100, 5101, 1.0, 0.0}, kUnitTableEnd};
// Without the offset of kAbsTemp, since this type holds temperature differences: a difference of 5
// is 5 on either scale.
constexpr SUnitEntry kRelTemp[] = {
    {54, 3376, 3375, 1.0, 0.0},
    {53, 3374, 3373, 1.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kGasInvRelativePressure[] = {
    {38, 5561, 5561, 1.0, 0.0},
    {39, 5560, 5560, 1.0, 0.0},
    kUnitTableEnd,
};
constexpr SUnitEntry kGasPressureInvSym[] = {
    {38, 3693, 3692, 1.0, 0.0},
    {39, 3695, 3694, 1.0, 0.0},
    kUnitTableEnd,
};

// ---- computed tables ----------------------------------------------------------
// A value of the logarithm and root types is the logarithm (root) of the
// quantity in its master's stored unit; adding the logarithm of the display
// unit's factor (multiplying by its root) gives the logarithm (root) of the
// quantity in the display unit. The rows are derived from the master's table
// on first use, before any value of the type is converted.

template <std::size_t Size>
using TUnitTable = std::array<SUnitEntry, Size>;

// The master is taken by reference to an array so that Size, end row included, is deduced from it;
// a pointer would lose the length. The result has as many rows as the master, in the same order
// and, with the row makers below, with the same unit ids.
template <std::size_t Size, class Fn>
TUnitTable<Size> DeriveTable(const SUnitEntry (&master)[Size], Fn makeRow)
{
    TUnitTable<Size> table{};
    // Stops one short of Size, so makeRow never sees the end row and no logarithm or root is taken
    // of its factor. For kGasPressure, with Size 7, it makes six rows.
    for (std::size_t i = 0; i + 1 < Size; ++i)
        table[i] = makeRow(master[i]);
    // The end row is put back unchanged, because code walking the table needs it to know where to
    // stop.
    table[Size - 1] = kUnitTableEnd;
    return table;
}

const SUnitEntry* GasLogAmountAdsorbedTable()
{
    // The static local is built once, on the first call, and lives on afterwards, so the pointer
    // handed out stays valid for the type that keeps it. A stored 2, the logarithm of 100, shows
    // in unit 26 as 2 - 1.3505 = 0.6495, the logarithm of 4.4615. Each master factor must be above
    // zero for this to work.
    static const auto table = DeriveTable(kGasAmountAdsorbed, [](const SUnitEntry& row) {
        return SUnitEntry{row.nUnitId, UNIT_TEXT_NONE, UNIT_TEXT_NONE, 1.0, std::log10(row.dFactor)};
    });
    return table.data();
}

const SUnitEntry* GasLogPressureTable()
{
    // A pressure of 760 mmHg is stored as 2.8808. The atm row adds log10(1 / 760) = -2.8808 and
    // gives 0, the logarithm of 1 atm.
    static const auto table = DeriveTable(kGasPressure, [](const SUnitEntry& row) {
        return SUnitEntry{row.nUnitId, UNIT_TEXT_NONE, UNIT_TEXT_NONE, 1.0, std::log10(row.dFactor)};
    });
    return table.data();
}

const SUnitEntry* GasLnPressureTable()
{
    // Takes the natural logarithm, to match values stored as such: 760 mmHg is stored as 6.6333,
    // and the kPa row adds -2.0150 to give 4.6183, the natural logarithm of 101.325. Using log10
    // here would shift the values by the wrong amount.
    static const auto table = DeriveTable(kGasPressure, [](const SUnitEntry& row) {
        return SUnitEntry{row.nUnitId, UNIT_TEXT_NONE, UNIT_TEXT_NONE, 1.0, std::log(row.dFactor)};
    });
    return table.data();
}

// Root texts by unit: 32 kPa, 33 mbar, 34 mmHg, 35 atm, 36 bar, 37 psi.
const SUnitEntry* GasSqrtPressureTable()
{
    static const auto table = DeriveTable(kGasPressure, [](const SUnitEntry& row) {
        WORD nText0 = UNIT_TEXT_NONE;
        WORD nText1 = UNIT_TEXT_NONE;
        // The text ids are worked out from the unit id, so a unit added to kGasPressure outside 32
        // to 37 gets a row with a factor but no text.
        if (row.nUnitId >= 32 && row.nUnitId <= 37) {
            // Each unit takes two consecutive ids, the odd one for variant 0 and the even one
            // below it for variant 1. Unit 32 gets 3481 and 3480, unit 35 gets 3487 and 3486, and
            // unit 37 ends the run with 3491 and 3490.
            nText0 = static_cast<WORD>(3481 + 2 * (row.nUnitId - 32));
            nText1 = static_cast<WORD>(3480 + 2 * (row.nUnitId - 32));
        }
        // A root scales by a factor, where a logarithm shifts by an offset: the root of 760 mmHg
        // is stored as 27.568, and multiplied by the root of 1 / 760, about 0.036274, it gives 1
        // for 1 atm.
        return SUnitEntry{row.nUnitId, nText0, nText1, std::sqrt(row.dFactor), 0.0};
    });
    return table.data();
}

} // namespace

// ---- the types ------------------------------------------------------------------

#define HALDEN_DEFINE_UNITS_TYPE(Name, id, table, key, inLabel, fixed) \
    Name::Name() : CUnitsType(id, table, key, inLabel, fixed) {}        \
    const Name& Name::Instance()                                        \
    {                                                                   \
        static const Name s_instance;                                   \
        return s_instance;                                              \
    }

// Each line defines a constructor and an Instance function whose static local is created on the
// first call. Another source file can therefore ask for a type during its own static
// initialisation without depending on the order of files. For the computed tables, the table
// function runs as a constructor argument, so its rows are complete before CUnitsType receives
// them. The ids have gaps (153, 160, 167 and 173 are not used), so an id minus 100 is not a valid
// index into the list below.
HALDEN_DEFINE_UNITS_TYPE(InvalidUnits_T, 100, g_InvalidUnitsTable, u"", 0, 1)
HALDEN_DEFINE_UNITS_TYPE(SmallLength_T, 101, kSmallLength, u"Length", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(SmallLength_Sqr_T, 102, kSmallLengthSqr, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(SmallLength_Inv_T, 103, kSmallLengthInv, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(CircleArea_T, 104, kCircleArea, u"Poresize", 0, 0)
HALDEN_DEFINE_UNITS_TYPE(CircleArea_Inv_T, 105, kCircleAreaInv, u"", 0, 0)
HALDEN_DEFINE_UNITS_TYPE(RelationValue_T, 106, kRelationValue, u"Relation", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Cumulative_T, 107, kCumulative, u"Cumulative", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Cumulative_Std_T, 108, kCumulative, u"", 0, 0)
HALDEN_DEFINE_UNITS_TYPE(Cumulative_Sieve_T, 109, kCumulativeSieve, u"", 0, 0)
HALDEN_DEFINE_UNITS_TYPE(Volume_T, 110, kVolume, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(Volume_STP_T, 111, kVolumeStp, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(Energy_T, 112, kEnergy, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(SurfaceArea_T, 113, kSurfaceArea, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(Pressure_T, 114, kPressure, u"Pressure", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Weight_T, 115, kWeight, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(Temperature_T, 116, kTemperature, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(Time_Minutes_T, 117, kTimeMinutes, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(Time_Seconds_T, 118, kTimeSeconds, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(Time_MicroSeconds_T, 119, kTimeMicroSeconds, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(Viscosity_T, 120, kViscosity, u"Viscosity", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(PressureRate_T, 121, kPressureRate, u"PressureRate", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Pressure_Inv_T, 122, kPressureInv, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Pressure_Inv_Sqr_T, 123, kPressureInvSqr, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Mass_T, 124, kMass, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(GasAmountAdsorbed_T, 125, kGasAmountAdsorbed, u"GasAdsorbed", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasAmountAdsorbedAbs_T, 126, kGasAmountAdsorbedAbs, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(BJHPoreDim_T, 127, kBJHPoreDim, u"BJHPoreDim", 0, 0)
HALDEN_DEFINE_UNITS_TYPE(GasPressure_T, 128, kGasPressure, u"GasPressure", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasPressureRate_T, 129, kGasPressureRate, u"GasPressureRate", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasVacLevel_T, 130, kGasVacLevel, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasPressureSym_T, 131, kGasPressureSym, u"GasPressureSym", 0, 0)
HALDEN_DEFINE_UNITS_TYPE(AbsTemp_T, 132, kAbsTemp, u"AbsTemp", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(AbsTempRate_T, 133, kAbsTempRate, u"AbsTempRate", 0, 0)
HALDEN_DEFINE_UNITS_TYPE(AbsTempInternalC_T, 134, kAbsTempInternalC, u"AbsTempInternalC", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasLogAmountAdsorbed_T, 135, GasLogAmountAdsorbedTable(), u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasLogPressure_T, 136, GasLogPressureTable(), u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasLnPressure_T, 137, GasLnPressureTable(), u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasRelativePressure_T, 138, kGasRelativePressure, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasAmountAdsorbedInv_T, 139, kGasAmountAdsorbedInv, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(BJHPoreDim_Inv_T, 140, kBJHPoreDimInv, u"BJHPoreDim_Inv", 0, 0)
HALDEN_DEFINE_UNITS_TYPE(DifferentialVolume_T, 141, kDifferentialVolume, u"DifferentialVolume", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(DifferentialArea_T, 142, kDifferentialArea, u"DifferentialArea", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasOutgasRate_T, 143, kGasOutgasRate, u"GasOutgasRate", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasPo_T, 144, kGasPo, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(freeSpaceVolume_T, 145, kFreeSpaceVolume, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(Density_T, 146, kDensity, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(GasPressureRateMin_T, 147, kGasPressureRateMin, u"GasPressureRate", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasPressureInv_T, 148, kGasPressureInv, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(AbsAnlTemp_T, 149, kAbsAnlTemp, u"AbsAnlTemp", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(LengthVolume_T, 150, kLengthVolume, u"LengthVolume", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(VolumeAbsolute_T, 151, kVolumeAbsolute, u"VolumeAbsolute", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(VolumeSpecific_T, 152, kVolumeSpecific, u"VolumeSpecific", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Area_T, 154, kArea, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(Conductivity_T, 155, kConductivity, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(GaugePressure_T, 156, kGaugePressure, u"GaugePressure", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Length_cm_T, 157, kLengthCm, u"Length_cm", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Area_cm_T, 158, kAreaCm, u"Area_cm", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Volume_cm_T, 159, kVolumeCm, u"Volume_cm", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GaugePressureRate_T, 161, kGaugePressureRate, u"GaugePressureRate", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Force_T, 162, kForce, u"Force", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Height_T, 163, kHeight, u"Height", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Height_Sqr_T, 164, kHeightSqr, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(Percentage_T, 165, kPercentage, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(GasSqrtPressure_T, 166, GasSqrtPressureTable(), u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(MolarEnergy_T, 168, kMolarEnergy, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(GasFlowRate_T, 169, kGasFlowRate, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(TubeDiameter_T, 170, kTubeDiameter, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(AtomicArea_T, 171, kAtomicArea, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(Time_Hours_T, 172, kTimeHours, u"", 1, 1)
HALDEN_DEFINE_UNITS_TYPE(RelTemp_T, 174, kRelTemp, u"RelTemp", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasInvRelativePressure_T, 175, kGasInvRelativePressure, u"", 1, 0)
HALDEN_DEFINE_UNITS_TYPE(GasPressureInvSym_T, 176, kGasPressureInvSym, u"", 1, 0)

#undef HALDEN_DEFINE_UNITS_TYPE

const std::vector<const CUnitsType*>& GetAllUnitsTypes()
{
    // The elements are evaluated from first to last, so types not yet created are constructed in
    // this order; one whose Instance ran earlier keeps its earlier place. A new type needs an
    // entry here as well as its definition line above, at the position its id calls for, or it is
    // constructed only when something else asks for it. The pointers refer to the static instances
    // and are not owned.
    static const std::vector<const CUnitsType*> s_types = {
        &InvalidUnits_T::Instance(),
        &SmallLength_T::Instance(),
        &SmallLength_Sqr_T::Instance(),
        &SmallLength_Inv_T::Instance(),
        &CircleArea_T::Instance(),
        &CircleArea_Inv_T::Instance(),
        &RelationValue_T::Instance(),
        &Cumulative_T::Instance(),
        &Cumulative_Std_T::Instance(),
        &Cumulative_Sieve_T::Instance(),
        &Volume_T::Instance(),
        &Volume_STP_T::Instance(),
        &Energy_T::Instance(),
        &SurfaceArea_T::Instance(),
        &Pressure_T::Instance(),
        &Weight_T::Instance(),
        &Temperature_T::Instance(),
        &Time_Minutes_T::Instance(),
        &Time_Seconds_T::Instance(),
        &Time_MicroSeconds_T::Instance(),
        &Viscosity_T::Instance(),
        &PressureRate_T::Instance(),
        &Pressure_Inv_T::Instance(),
        &Pressure_Inv_Sqr_T::Instance(),
        &Mass_T::Instance(),
        &GasAmountAdsorbed_T::Instance(),
        &GasAmountAdsorbedAbs_T::Instance(),
        &BJHPoreDim_T::Instance(),
        &GasPressure_T::Instance(),
        &GasPressureRate_T::Instance(),
        &GasVacLevel_T::Instance(),
        &GasPressureSym_T::Instance(),
        &AbsTemp_T::Instance(),
        &AbsTempRate_T::Instance(),
        &AbsTempInternalC_T::Instance(),
        &GasLogAmountAdsorbed_T::Instance(),
        &GasLogPressure_T::Instance(),
        &GasLnPressure_T::Instance(),
        &GasRelativePressure_T::Instance(),
        &GasAmountAdsorbedInv_T::Instance(),
        &BJHPoreDim_Inv_T::Instance(),
        &DifferentialVolume_T::Instance(),
        &DifferentialArea_T::Instance(),
        &GasOutgasRate_T::Instance(),
        &GasPo_T::Instance(),
        &freeSpaceVolume_T::Instance(),
        &Density_T::Instance(),
        &GasPressureRateMin_T::Instance(),
        &GasPressureInv_T::Instance(),
        &AbsAnlTemp_T::Instance(),
        &LengthVolume_T::Instance(),
        &VolumeAbsolute_T::Instance(),
        &VolumeSpecific_T::Instance(),
        &Area_T::Instance(),
        &Conductivity_T::Instance(),
        &GaugePressure_T::Instance(),
        &Length_cm_T::Instance(),
        &Area_cm_T::Instance(),
        &Volume_cm_T::Instance(),
        &GaugePressureRate_T::Instance(),
        &Force_T::Instance(),
        &Height_T::Instance(),
        &Height_Sqr_T::Instance(),
        &Percentage_T::Instance(),
        &GasSqrtPressure_T::Instance(),
        &MolarEnergy_T::Instance(),
        &GasFlowRate_T::Instance(),
        &TubeDiameter_T::Instance(),
        &AtomicArea_T::Instance(),
        &Time_Hours_T::Instance(),
        &RelTemp_T::Instance(),
        &GasInvRelativePressure_T::Instance(),
        &GasPressureInvSym_T::Instance(),
    };
    // Later calls return this same vector, with no type constructed again.
    return s_types;
}

namespace {
// Registers every type during the program's static initialisation, the
// invalid type first, so that the control table's order is that of the ids.
const bool s_bAllTypesRegistered = !GetAllUnitsTypes().empty();
} // namespace
