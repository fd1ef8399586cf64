#pragma once
// CGasAdsDoseOpt: the dosing list of an analysis that collects its points by
// dosing instead of at the targets of the pressure table: at most ten
// entries, each a relative pressure (or absolute mmHg / 1000) with its way
// of dosing, followed by the second low-pressure dosing choice.
//
// Block record (version 2, after the version byte; little-endian):
//   u16 entry count n (0 to 10), n entry records (each its version byte 2
//   and 26 bytes: pressure, u16 dose type, dose increment, type-1 value),
//   u16 second-dose flag, second dose, lower bound, upper bound (doubles).
#include <array>
#include <istream>
#include <memory>
#include <ostream>

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/LinkSubsetOptions.h"
#include "analysiscond/SummaryOutput.h"
#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"

class CGasAdsDoseOptEntry : public CDataContainer {
public:
    enum EnumDoseType : WORD {
        DOSE_BY_INCREMENT = 0,
        DOSE_BY_VALUE = 1,
    };

    CGasAdsDoseOptEntry();

    // Pressure 0.1, dose type 0, dose increment 1, type-1 value 10.
    void SetDefaults() override;
    DWORD GetSize() const override;   // 27
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }

    DPressureRel GetRelativePressure() const { return m_RelativePressure; }
    WORD GetDoseType() const { return m_eDoseType; }
    DDoseIncrement GetDoseIncrement() const { return m_DoseIncrement; }
    double GetDoseValue() const { return m_dDoseValue; }
    // The entry's line in the editor's list: the pressure (as absolute
    // mmHg when the conditions use absolute pressures) and its dose.
    CStr GetListText(bool bAbsolute) const;

    DPressureRel m_RelativePressure;
    WORD m_eDoseType;
    DDoseIncrement m_DoseIncrement;
    double m_dDoseValue;
};

class CGasAdsDoseOpt : public CDataContainer, public CLinkSubsetOptions {
public:
    static constexpr WORD kMaxEntries = 10;

    explicit CGasAdsDoseOpt(CCoordSubset* pOwner = nullptr);
    CGasAdsDoseOpt(const CGasAdsDoseOpt&) = delete;
    CGasAdsDoseOpt& operator=(const CGasAdsDoseOpt&) = delete;
    ~CGasAdsDoseOpt() override;

    // No entries; fields 2 to 5 and the working values their defaults.
    void SetDefaults() override;
    DWORD GetSize() const override;
    // A stored count above 10, or an entry record that is refused, fails the
    // read (the bytes after a refused entry cannot be placed).
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }

    // ---- the list -------------------------------------------------------------------
    WORD GetCount() const { return m_nCount; }
    bool IsFull() const { return m_nCount >= kMaxEntries; }
    // The entry at the index; nullptr at or past the count.
    CGasAdsDoseOptEntry* GetEntry(WORD nIndex) const;
    // Takes ownership of the entry and puts it at the index (later entries
    // move up). Refused (false, the entry destroyed) when the list is full
    // or the index is past the count.
    bool InsertEntry(CGasAdsDoseOptEntry* pEntry, WORD nIndex);
    void RemoveEntry(WORD nIndex);
    void RemoveAllEntries();
    // The number of leading entries whose pressures do not fall.
    WORD GetAscendingCount() const;

    // The dosing section of the conditions summary; answers the last item.
    CReportDataItemBase* AddSummaryItems(CReportModel& report, CReportTypeData& page, CReportDataItemBase* pAfter,
                                         bool bShowLabels) const;

    WORD GetSecondLowPressDoseFlag() const { return m_bSecondLowPressDose; }
    double GetSecondLowPressDose() const { return m_dSecondLowPressDose; }
    double GetSecondLowerBound() const { return m_dSecondLowerBound; }
    double GetSecondUpperBound() const { return m_dSecondUpperBound; }

    WORD m_bSecondLowPressDose;     // 2
    double m_dSecondLowPressDose;   // 3
    double m_dSecondLowerBound;     // 4
    double m_dSecondUpperBound;     // 5

    // Working values that only the dosing editor of some families shows;
    // neither written nor read.
    WORD m_bWorkLowPressDose = 0;
    WORD m_bWorkLimitVolumeInc = 0;
    double m_dWorkLowPressDose = 0.01;
    double m_dWorkMaxVolumeInc = 25.0;
    double m_dWorkAbsTolerance = 5.0;
    double m_dWorkRelTolerance = 5.0;

private:
    void SetSecondDoseDefaults();

    WORD m_nCount = 0;
    std::array<std::unique_ptr<CGasAdsDoseOptEntry>, kMaxEntries> m_Entries;
};
