#pragma once
// CGasAdsAnalysisEquil: how long the analyzer waits for equilibrium at each
// point: up to ten rows, each an interval with the pressure that ends its
// range of targets (relative, or absolute mmHg / 1000 when the conditions
// use absolute pressures), the high-pressure equilibration delay, and for
// some families a choice of analysis method with its own time.
//
// Record (version 3, after the version byte; little-endian, 108 bytes):
//   u16 row count, ten rows of {u16 interval, double pressure}, u16 delay,
//   u16 method, u16 method time. All ten rows are always written.
#include <array>
#include <istream>
#include <ostream>

#include "analysiscond/LinkSubsetOptions.h"
#include "analysiscond/SummaryOutput.h"
#include "core/DataContainer.h"
#include "platform/Types.h"

class CGasAdsAnalysisEquil : public CDataContainer, public CLinkSubsetOptions {
public:
    static constexpr WORD kMaxRows = 10;

    enum EnumAnalysisMethod : WORD {
        METHOD_INTERVAL = 0,
        METHOD_1 = 1,
        METHOD_2 = 2,
        METHOD_TIMED = 3,
    };

    struct SRow {
        WORD nInterval = 0;   // seconds
        double dPressure = 0.0;
    };

    // Sets no values: the owner runs SetDefaults.
    explicit CGasAdsAnalysisEquil(CCoordSubset* pOwner = nullptr);

    // One row {5 s, 1.0}, delay 600, method 0, method time 10; rows 1 to 9
    // keep what they hold.
    void SetDefaults() override;
    DWORD GetSize() const override;   // 109
    // A stored row count above 10 fails the read.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 3; }

    // One row with the interval and the pressure 1.0.
    void SetSingleInterval(WORD nSeconds);
    WORD GetHighPressureDelay() const { return m_nHighPressureDelay; }
    void SetHighPressureDelay(WORD nSeconds) { m_nHighPressureDelay = nSeconds; }
    WORD GetRowCount() const { return m_nRowCount; }
    // Row i's interval and pressure; 0 for i of 10 and above.
    WORD GetRowInterval(WORD i) const { return i < kMaxRows ? m_Rows[i].nInterval : 0; }
    double GetRowPressure(WORD i) const { return i < kMaxRows ? m_Rows[i].dPressure : 0.0; }

    // The equilibration section of the conditions summary.
    CReportDataItemBase* AddSummaryItems(CReportModel& report, CReportTypeData& page, CReportDataItemBase* pAfter,
                                         bool bAbsolute, bool bShowLabels) const;

    WORD m_nRowCount = 1;
    std::array<SRow, kMaxRows> m_Rows{};
    WORD m_nHighPressureDelay = 600;
    WORD m_eMethod = METHOD_INTERVAL;
    WORD m_nMethodTime = 10;
};
