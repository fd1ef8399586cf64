#pragma once
// The data checks of the isotherm report: four tests of the sample's
// collected data (data set 0 of a report run) whose table the validation
// report prints and whose outcome decides whether it prints it.
//
//   1 free space     the collected data's two free-space values, first f1
//                    and second f2: 3 f1 > f2, or f2 > 3.4 f1, is a problem
//                    (not checked when the sample's file has flag 1057)
//   2 Po readings    each saturation-pressure reading (internal units)
//                    against the first and last pressure of the
//                    adsorptive's saturation-pressure table, and against
//                    the running mean of the readings so far (itself
//                    included): further than 0.01 from it is a variation
//   3 sequence       the points in table order, pressure and quantity in
//                    display units: on the adsorption branch a quantity may
//                    not fall; the first falling pressure starts the
//                    desorption branch, on which neither may rise
//   4 desorption     each desorption point against the smooth curve through
//                    the table's points (absolute pressure, quantity per
//                    gram): |q - f(p)| > a r + b is a problem, r the point's
//                    relative pressure, (a, b) = (0.056, 0.017) for
//                    free-space modes 0 and 1, else (0.194, 0.056); no row
//                    when the table holds no desorption point
//
// Check 4 compares in the stored units (mmHg, cm³/g STP) in which its curve
// is built, so that the display units do not change its verdict.
//
// The checks read the sample through IIsothermSampleData: a sample of the
// report framework may offer it itself; a gas-adsorption sample gets an
// adapter over its collected data and adsorptive.
#include <memory>

#include "core/Str.h"
#include "platform/Types.h"

class GAD;
class CReportParamTable;

class IIsothermSampleData {
public:
    virtual ~IIsothermSampleData();
    // The two free-space values of the current free-space mode.
    virtual void GetFreeSpaceTerms(double& first, double& second) const = 0;
    virtual WORD GetFreeSpaceMode() const = 0;
    // The saturation-pressure readings: their count, the time tag of
    // reading i and the saturation pressure for a tag (mmHg).
    virtual WORD GetPoReadingCount() const = 0;
    virtual WORD GetPoReadingTag(WORD nIndex) const = 0;
    virtual double GetPoAtTag(WORD nTag) const = 0;
    // The pressures of the first and the last row of the adsorptive's
    // saturation-pressure table; false when it has no row.
    virtual bool GetPsatTableLimits(double& first, double& last) const = 0;
    // The adsorptive's molecular weight; 0 when it gives none.
    virtual double GetAdsorptiveMolWeight() const = 0;
    // Whether the file's part map sets flag 1057 (no free-space check).
    virtual bool SkipsFreeSpaceCheck() const = 0;
};

// The sample data of the data set: its sample itself when that offers them,
// else an adapter over a gas-adsorption sample kept in `holder`; null when
// the data set has neither.
const IIsothermSampleData* FindIsothermSampleData(const GAD& dataSet, std::unique_ptr<IIsothermSampleData>& holder);

// The free-space modes whose desorption tolerance is the narrow one.
inline constexpr double kDesorptionSlopeNarrow = 0.056;
inline constexpr double kDesorptionOffsetNarrow = 0.017;
inline constexpr double kDesorptionSlopeWide = 0.194;
inline constexpr double kDesorptionOffsetWide = 0.056;
inline constexpr double kPoVariationLimit = 0.01;
inline constexpr LONG kNoFreeSpaceCheckFlag = 1057;

// Each check over data set 0 and its sample data: true when it finds a
// problem; with a table it adds its rows (label, result, note).
bool CheckFreeSpaceRatio(const IIsothermSampleData& data, CReportParamTable* pTable);
bool CheckSaturationPressures(const IIsothermSampleData& data, CReportParamTable* pTable);
bool CheckPressureSequence(const GAD& sample, CReportParamTable* pTable);
bool CheckDesorptionBranch(const GAD& sample, WORD nFreeSpaceMode, CReportParamTable* pTable);
