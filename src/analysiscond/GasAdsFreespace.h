#pragma once
// CGasAdsFreespace: how the free space of the sample tube is obtained for
// an analysis: measured by the analyzer (with an evacuation time and an
// optional outgas test), entered as warm and cold volumes, calculated, or
// one of the other ways the free-space type names.
//
// Record (version 4, after the version byte; little-endian, 64 bytes):
//   u16 type, u16 evacuation flag, evacuation time, u16 outgas flag,
//   outgas duration, warm, cold, type-1 evacuation time, type-1 warm,
//   type-1 cold (doubles), u16 reserved.
// Versions 1 to 3 hold 32 bytes in another order (and version 3 the
// reserved word); their types are numbered without type 1.
#include <istream>
#include <ostream>

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/FreeSpaceType.h"
#include "analysiscond/LinkSubsetOptions.h"
#include "analysiscond/SummaryOutput.h"
#include "core/DataContainer.h"
#include "platform/Types.h"

class CGasAdsFreespace : public CDataContainer, public CLinkSubsetOptions {
public:
    explicit CGasAdsFreespace(CCoordSubset* pOwner = nullptr);

    void SetDefaults() override;
    DWORD GetSize() const override;   // 65
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 4; }

    // The volumes of the active type: type 1 has its own, every other type
    // uses the entered ones.
    DFreespaceVolume GetWarmFreeSpace() const;
    DFreespaceVolume GetColdFreeSpace() const;
    void SetColdFreeSpace(double dValue) { m_ColdFreeSpace.SetStoredValue(dValue); }

    WORD GetFreeSpaceType() const { return m_eType; }
    WORD GetEvacuationFlag() const { return m_bEvacuate; }
    DEvacuationTime GetEvacuationTime() const { return m_EvacuationTime; }
    WORD GetOutgasTestFlag() const { return m_bOutgasTest; }
    DOutgasDuration GetOutgasDuration() const { return m_OutgasDuration; }

    // The free-space section of the conditions summary.
    CReportDataItemBase* AddSummaryItems(CReportModel& report, CReportTypeData& page, CReportDataItemBase* pAfter,
                                         bool bShowLabels) const;

    WORD m_eType;                          // 1, EnumFreeSpaceType
    WORD m_bEvacuate;                      // 2
    DEvacuationTime m_EvacuationTime;      // 3, hours
    WORD m_bOutgasTest;                    // 4
    DOutgasDuration m_OutgasDuration;      // 5, seconds
    DFreespaceVolume m_WarmFreeSpace;      // 6
    DFreespaceVolume m_ColdFreeSpace;      // 7
    DEvacuationTime m_Type1EvacuationTime; // 8
    DFreespaceVolume m_Type1WarmFreeSpace; // 9
    DFreespaceVolume m_Type1ColdFreeSpace; // 10
    WORD m_nReserved;                      // 11
};
