#pragma once
// The heating-ramp table: the heating program of a sample, at most five
// steps, each heating to a soak temperature at a ramp rate and holding it
// for a soak time. Every step keeps one ramp rate for each kind of heater;
// the table's kind says which one is shown, edited and summarised:
//   0 serial prep station, 1 and 2 networked vacuum degas unit,
//   3 the analyzer's heating mantle, any other none.
//
// Step record (version 4, after the version byte; little-endian, 34 bytes):
//   soak temperature, prep-station rate, degas-unit rate, heating-mantle
//   rate (doubles), u16 soak time.
// Table record (version 2): u16 step count (0 to 5), the steps as complete
// records, u16 kind.
#include <array>
#include <istream>
#include <ostream>

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/SummaryOutput.h"
#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"

class CDegasTableEntry : public CDataContainer {
public:
    CDegasTableEntry();

    // Every value its formatter's default.
    void SetDefaults() override;
    DWORD GetSize() const override;   // 35
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 4; }

    // Copies the four temperatures and rates and the soak time.
    void Assign(const CDegasTableEntry& other);

    // Text setters of the grid: each parses a text in the user's units.
    void SetSoakTemperatureText(const CStr& text) { m_SoakTemp.SetFromText(text); }
    void SetPrepStationRateText(const CStr& text) { m_PrepStationRate.SetFromText(text); }
    void SetDegasUnitRateText(const CStr& text) { m_DegasUnitRate.SetFromText(text); }
    void SetHeatingMantleRateText(const CStr& text) { m_HeatingMantleRate.SetFromText(text); }
    void SetSoakTimeText(const CStr& text) { m_SoakTime.SetFromText(text); }

    DSoakTemp m_SoakTemp;
    DTQRampRate m_PrepStationRate;
    DQxRampRate m_DegasUnitRate;
    DHeatingMantleRampRate m_HeatingMantleRate;
    UISoakTime m_SoakTime;
};

class CDegasTable : public CDataContainer {
public:
    static constexpr WORD kMaxSteps = 5;

    enum EKind : WORD {
        KIND_PREP_STATION = 0,
        KIND_DEGAS_UNIT = 1,
        KIND_DEGAS_UNIT_2 = 2,
        KIND_HEATING_MANTLE = 3,
    };

    explicit CDegasTable(WORD nKind);

    // One default step.
    void SetDefaults() override;
    DWORD GetSize() const override;
    // A stored count above 5, and a step whose record is refused, fail the
    // read: the bytes after a refused step cannot be placed.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 2; }

    WORD GetStepCount() const { return m_nStepCount; }
    bool IsFull() const { return m_nStepCount >= kMaxSteps; }
    // The step at the position (the last slot for a position past the
    // capacity; callers keep it below the step count).
    CDegasTableEntry& GetStep(WORD nPosition);
    const CDegasTableEntry& GetStep(WORD nPosition) const;
    // Copies the step into the position, moving the later steps one place
    // on; refused (false) when the table is full or the position is past
    // the step count.
    bool InsertStep(const CDegasTableEntry& step, WORD nPosition);
    // Removes the step at the position; nothing past the step count.
    void RemoveStep(WORD nPosition);
    void RemoveAll() { m_nStepCount = 0; }
    // The step count and the steps of another table; the kind stays.
    void Assign(const CDegasTable& other);

    WORD GetKind() const { return m_nKind; }
    void SetKind(WORD nKind) { m_nKind = nKind; }

    // The ramp rate of a step as the kind chooses it; nullptr for a kind
    // without a rate.
    const TFormattedNumeric<double>* GetKindRate(const CDegasTableEntry& step) const;

    // A four-column table of the steps after the item.
    CReportDataItemBase* AddSummaryItems(CReportModel& report, CReportTypeData& page, CReportDataItemBase* pAfter,
                                         const CStr& title) const;

private:
    static WORD Slot(WORD nPosition) { return nPosition < kMaxSteps ? nPosition : kMaxSteps - 1; }

    WORD m_nStepCount = 0;
    std::array<CDegasTableEntry, kMaxSteps> m_Steps;
    WORD m_nKind;
};
