#pragma once
// CGasAdsAnalysisBackf: whether and with which gas the analyzer backfills
// the sample tube: two backfill flags and the gas, held twice: as a name
// (what the analysis run uses) and as a full adsorptive part for the
// families that pick the gas from the adsorptive files.
//
// Record (version 3, after the version byte; little-endian):
//   u16 first backfill flag, u16 termination backfill flag, the gas name
//   (CStr record). Version 1 holds a u16 gas code (0 helium, else
//   nitrogen), version 2 a fixed field of 16 narrow characters.
// The termination backfill gas is not in the record: the conditions store
// it as a part of its own.
#include <istream>
#include <ostream>

#include "analysiscond/LinkSubsetOptions.h"
#include "analysiscond/SummaryOutput.h"
#include "core/DataContainer.h"
#include "core/Str.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "platform/Types.h"

// The termination backfill gas: an adsorptive stored as a part of the
// conditions under data id 335.
class CTermBackfillAdsorptiveData : public CGasAdsAdsorptiveData {
public:
    static constexpr WORD kDataId = 335;
    explicit CTermBackfillAdsorptiveData(CCoordSubset* pOwner);
    ~CTermBackfillAdsorptiveData() override;
};

class CGasAdsAnalysisBackf : public CDataContainer, public CLinkSubsetOptions {
public:
    // The name empty and the gas part on the owner; the owner runs
    // SetDefaults.
    explicit CGasAdsAnalysisBackf(CCoordSubset* pOwner);
    CGasAdsAnalysisBackf(const CGasAdsAnalysisBackf&) = delete;
    CGasAdsAnalysisBackf& operator=(const CGasAdsAnalysisBackf&) = delete;
    ~CGasAdsAnalysisBackf() override;

    // Both flags 1, the name "N2"; the gas part is not touched.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 3; }

    // The backfill section of the conditions summary.
    CReportDataItemBase* AddSummaryItems(CReportModel& report, CReportTypeData& page, CReportDataItemBase* pAfter,
                                         bool bShowLabels) const;

    CTermBackfillAdsorptiveData& GetTermBackfillGas() { return m_TermBackfillGas; }
    const CTermBackfillAdsorptiveData& GetTermBackfillGas() const { return m_TermBackfillGas; }

    WORD m_bBackfill;            // 1
    WORD m_bTermBackfill;        // 2
    CStr m_strBackfillGas;       // 3

private:
    CTermBackfillAdsorptiveData m_TermBackfillGas;   // 4
};
