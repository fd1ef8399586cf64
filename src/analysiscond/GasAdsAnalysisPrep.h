#pragma once
// CGasAdsAnalysisPrep: how the analyzer prepares a sample before the
// isotherm: evacuation (rate or fast evacuation, the pressure below which it
// is unrestricted, its time, the vacuum set point or level), a timed step,
// and for the families that prepare samples themselves a backfill with a
// chosen gas, heating with a heating-ramp table and the elevator's
// operation. Capability codes of the owner's file decide which values a
// family uses.
//
// Record (version 6, after the version byte; little-endian):
//   u16 fast-evacuation flag, evacuation rate, unrestricted-evacuation
//   pressure, evacuation time (doubles), u16 timed-step flag, u16 duration,
//   u16 additional flag, vacuum set point, vacuum level, evacuation rate per
//   minute (doubles), u16 backfill flag, u16 heating flag, target
//   temperature, mantle ramp rate, hold pressure (doubles), the heating-ramp
//   table (its record, kind 3), i32 elevator operation.
// The preparation backfill gas is not in the record: the conditions store it
// as a part of its own.
#include <istream>
#include <ostream>

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/DegasTable.h"
#include "analysiscond/LinkSubsetOptions.h"
#include "analysiscond/SummaryOutput.h"
#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "platform/Types.h"

// The gas the preparation backfills with: an adsorptive stored as a part of
// the conditions under data id 334.
class CPrepBackfillAdsorptiveData : public CGasAdsAdsorptiveData {
public:
    static constexpr WORD kDataId = 334;
    explicit CPrepBackfillAdsorptiveData(CCoordSubset* pOwner);
    ~CPrepBackfillAdsorptiveData() override;
};

class CGasAdsAnalysisPrep : public CDataContainer, public CLinkSubsetOptions {
public:
    enum EElevatorOperation : LONG {
        ELEVATOR_0 = 0,
        ELEVATOR_1 = 1,
        ELEVATOR_2 = 2,
    };

    // Builds the values with their formatter defaults, the heating-ramp
    // table of kind 3 and the gas part on the owner; the owner runs
    // SetDefaults.
    explicit CGasAdsAnalysisPrep(CCoordSubset* pOwner);
    CGasAdsAnalysisPrep(const CGasAdsAnalysisPrep&) = delete;
    CGasAdsAnalysisPrep& operator=(const CGasAdsAnalysisPrep&) = delete;
    ~CGasAdsAnalysisPrep() override;

    // The record's defaults; the heating-ramp table is only emptied and the
    // gas part is not touched.
    void SetDefaults() override;
    DWORD GetSize() const override;   // 1 + 88 + the table's record
    // A heating-ramp table that refuses its record fails the read: the
    // bytes after it cannot be placed.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 6; }

    // The preparation section of the conditions summary (two tables, and
    // the heating-ramp table between them when heating is on); answers the
    // last item.
    CReportDataItemBase* AddSummaryItems(CReportModel& report, CReportTypeData& page, CReportDataItemBase* pAfter,
                                         bool bShowLabels) const;

    WORD GetFastEvacuationFlag() const { return m_bFastEvacuation; }
    double GetEvacuationRate() const { return m_dEvacuationRate; }
    double GetUnrestrictedEvacPressure() const { return m_dUnrestrictedPressure; }
    const DVacSet& GetVacuumSetPoint() const { return m_VacSetPoint; }
    double GetEvacuationTime() const { return m_dEvacuationTime; }
    WORD GetTimedStepFlag() const { return m_bTimedStep; }
    WORD GetTimedStepDuration() const { return m_nTimedStepDuration; }
    WORD GetAdditionalFlag() const { return m_bAdditional; }
    CPrepBackfillAdsorptiveData& GetBackfillGas() { return m_BackfillGas; }
    const CPrepBackfillAdsorptiveData& GetBackfillGas() const { return m_BackfillGas; }

    WORD m_bFastEvacuation;                     // 1
    double m_dEvacuationRate;                   // 2
    double m_dUnrestrictedPressure;             // 3, mmHg
    double m_dEvacuationTime;                   // 4
    WORD m_bTimedStep;                          // 5
    WORD m_nTimedStepDuration;                  // 6, seconds
    WORD m_bAdditional;                         // 7
    DVacSet m_VacSetPoint;                      // 8
    DVacuumLevel m_VacuumLevel;                 // 9, mmHg
    double m_dEvacuationRateMin = 300.0;        // 10
    WORD m_bBackfill;                           // 11
    WORD m_bHeating;                            // 12
    DQxTempTarget m_TargetTemperature;          // 13
    DHeatingMantleRampRate m_MantleRampRate;    // 14
    DQxHoldPress m_HoldPressure;                // 15
    CDegasTable m_HeatingTable;                 // 16, kind 3
    LONG m_eElevatorOperation;                  // 17, EElevatorOperation

private:
    // Fields 11 to 17 (those that came with version 5) to their defaults.
    void SetHeatingDefaults();

    CPrepBackfillAdsorptiveData m_BackfillGas;  // 18
};
