#pragma once
// CGasAdsPressureOpt: how the analyzer reaches each target pressure of the
// pressure table: the low-pressure dose (two exclusive choices), an optional
// limit on the volume increment of one dose, the tolerance within which a
// target counts as reached, and the high-pressure equilibration delay.
//
// Record (version 4, after the version byte; little-endian, 70 bytes):
//   u16 second-dose flag, second dose, lower bound, upper bound (doubles),
//   u16 low-pressure dose flag, low-pressure dose, u16 limit flag,
//   largest volume increment, absolute tolerance (mmHg), relative tolerance
//   (percent), high-pressure equilibration delay (seconds; doubles).
#include <istream>
#include <ostream>

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/LinkSubsetOptions.h"
#include "analysiscond/SummaryOutput.h"
#include "core/DataContainer.h"
#include "platform/Types.h"

class CGasAdsPressureOpt : public CDataContainer, public CLinkSubsetOptions {
public:
    explicit CGasAdsPressureOpt(CCoordSubset* pOwner = nullptr);

    void SetDefaults() override;
    DWORD GetSize() const override;   // 71
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 4; }

    // The pressure-options section of the conditions summary.
    CReportDataItemBase* AddSummaryItems(CReportModel& report, CReportTypeData& page, CReportDataItemBase* pAfter,
                                         bool bShowLabels) const;

    WORD GetSecondLowPressDoseFlag() const { return m_bSecondLowPressDose; }
    double GetSecondLowPressDose() const { return m_dSecondLowPressDose; }
    double GetSecondLowerBound() const { return m_dSecondLowerBound; }
    double GetSecondUpperBound() const { return m_dSecondUpperBound; }
    WORD GetLowPressDoseFlag() const { return m_bLowPressDose; }
    double GetLowPressDose() const { return m_dLowPressDose; }
    WORD GetLimitVolumeIncFlag() const { return m_bLimitVolumeInc; }
    double GetMaxVolumeInc() const { return m_dMaxVolumeInc; }
    double GetAbsTolerance() const { return m_dAbsTolerance; }
    double GetRelTolerance() const { return m_dRelTolerance; }
    DHighPressureEquilDelay GetHighPressureDelay() const { return m_HighPressureDelay; }

    // Fields in record order; the editor binds to them directly.
    WORD m_bSecondLowPressDose;       // 1
    double m_dSecondLowPressDose;     // 2, cm³/g STP
    double m_dSecondLowerBound;       // 3
    double m_dSecondUpperBound;       // 4
    WORD m_bLowPressDose;             // 5
    double m_dLowPressDose;           // 6, cm³/g STP
    WORD m_bLimitVolumeInc;           // 7
    double m_dMaxVolumeInc;           // 8, cm³/g STP
    double m_dAbsTolerance;           // 9, mmHg
    double m_dRelTolerance;           // 10, percent
    DHighPressureEquilDelay m_HighPressureDelay;   // 11, seconds
};

// The summary rows of the second low-pressure dose, which the pressure and
// the dosing options both hold: where the family of the block's owner offers
// it, the flag and, when the flag is on, the dose and its bounds.
void AddSecondDoseSummaryRows(CReportParamTable& table, const CLinkSubsetOptions& block, WORD bFlag, double dDose,
                              double dLowerBound, double dUpperBound);
