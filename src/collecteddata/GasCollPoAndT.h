#pragma once
// The collected saturation pressures (Po) and temperatures of one analysis:
// the Po readings the analysis took, the settings copied from the analysis
// conditions' Po-and-temperature options, and the answers every isotherm
// point needs: its Po and its analysis temperature.
//
// PoTable record (version 1, after the version byte; little-endian):
//   u16 row count, u16 reserved (0), the default PoPoint, the rows (10
//   bytes each).
// CGasCollPoAndT record (version 5, after the version byte):
//   Po, measured Po, bath temperature (doubles), the interval, second,
//   Psat-gas and every-point reading tables (PoTable records), u16 Po
//   option, u16 measured flag, u16 measured tag, u16 temperature mode,
//   ambient temperature (double).
// Versions 1 to 4 are read as well: version 1 lacks the measured tag,
// versions 1 and 2 the every-point table, versions 1 to 3 the ambient
// temperature; before version 5 the Psat tube with an entered temperature
// meant the Po computed from that temperature (option 7).
#include <cstddef>
#include <istream>
#include <ostream>

#include "analysiscond/LinkSubsetOptions.h"
#include "analysiscond/PoAndTDC.h"
#include "core/DataContainer.h"
#include "core/DynamicTable.h"
#include "core/FormattedNumeric.h"
#include "platform/Types.h"

class CFluidPropertyModel;
class CPSatTable;
class CReportModel;
class CReportTypeData;
class CReportDataItemBase;

// An ordered table of Po readings; lookups assume ascending tags.
class PoTable : public TDynamicTableDC<PoPoint, 0, true> {
public:
    PoTable() = default;
    PoTable(const PoTable&) = default;
    PoTable& operator=(const PoTable&) = default;
    ~PoTable() override;

    // Empties the table.
    void SetDefaults() override;
    // Grows the table to index + 1 rows when needed (copies of the default
    // row), then sets the row.
    void SetReading(WORD nIndex, double dPo, WORD nTag);
    // The mean of the readings that are not 0; 0 when there are none.
    double GetMeanOfNonzero() const;
    // The mean of every reading; 0 for an empty table.
    double GetMean() const;
    // The Po at a tag, interpolated linearly between the readings around
    // it; the end readings outside them; 0 for an empty table.
    double InterpolatePoByTag(WORD nTag) const;
    // The table of readings after pAfter (its heads even when empty).
    CReportDataItemBase* BuildReportTable(CReportModel& report, CReportTypeData& page, CReportDataItemBase* pAfter,
                                          bool bShowLabels) const;
};

// The collected copy of the Psat gas (data id 337; 320 inside an
// adsorptive file).
class CCollPsatAdsorptiveData : public CPsatAdsorptiveData {
public:
    static constexpr WORD kCollectedDataId = 337;
    explicit CCollPsatAdsorptiveData(CCoordSubset* pOwner);
    ~CCollPsatAdsorptiveData() override;
};

// The kinds of older records whose Po readings the converters hand over.
enum EOldPoRecord : WORD {
    OLD_RECORD_SI = 0,
    OLD_RECORD_SM = 1,
    OLD_RECORD_SK = 2,
};

class CGasCollPoAndT : public CDataContainer, public CLinkSubsetOptions {
public:
    static constexpr BYTE kVersion = 5;
    static constexpr WORD kMaxOldReadings = 20;

    // Capability codes the part consults.
    enum : LONG {
        CAP_SET_INTERVALS = 1033,
        CAP_INTERVALS_AS_ENTERED = 1030,
        CAP_FLUID_MODEL = 1057,
        CAP_AMBIENT = 1065,
    };

    // Built on the owning collected data, whose file's capabilities apply;
    // the Psat gas is a part nested in it.
    explicit CGasCollPoAndT(CCoordSubset* pCollectedData);
    CGasCollPoAndT(const CGasCollPoAndT&) = delete;
    CGasCollPoAndT& operator=(const CGasCollPoAndT&) = delete;
    ~CGasCollPoAndT() override;

    // ---- data container ------------------------------------------------------------
    // The values their defaults, the tables empty, the words 0; the links
    // and the Psat gas stay.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- set by the analysis run ------------------------------------------------------
    void SetMeasuredPo(double dPo, WORD nTag);
    void SetPoReading(WORD nIndex, double dPo, WORD nTag) { m_PoTable.SetReading(nIndex, dPo, nTag); }
    void SetPsatGasReading(WORD nIndex, double dPo, WORD nTag) { m_PsatGasTable.SetReading(nIndex, dPo, nTag); }
    void SetIntervalReading(WORD nIndex, double dPo, WORD nTag) { m_IntervalPoTable.SetReading(nIndex, dPo, nTag); }
    void SetAltReading(WORD nIndex, double dPo, WORD nTag) { m_AltPoTable.SetReading(nIndex, dPo, nTag); }
    WORD GetPoReadingCount() const { return m_PoTable.GetCount(); }
    WORD GetPsatGasReadingCount() const { return m_PsatGasTable.GetCount(); }
    bool IsPoMeasured() const { return m_bPoMeasured != 0; }

    // ---- set from the analysis conditions ------------------------------------------------
    void InitFromOptions(const PoAndTDC& options);
    // Entered points start from the conditions as InitFromOptions gives
    // them; where the conditions take the Po or the temperature from
    // readings, which entered points have none of, the entered Po and the
    // entered temperature stand in (options 0 and 7 need no reading).
    void InitForEnteredPoints(const PoAndTDC& options);
    // With capability 1030 option 1 is stored as 0.
    void SetPoSelection(WORD nOption);
    void LinkPsatTables(CPSatTable* pAdsorptiveTable, CPSatTable* pPsatGasTable);
    // The collected data's fluid-property model (a copy of the
    // adsorptive's), used with capability 1057.
    void SetFluidPropertyModel(const CFluidPropertyModel* pModel) { m_pFluidModel = pModel; }

    // ---- copies from the stored collected data -------------------------------------------
    // The four tables and the single reading; 0 (nothing to announce).
    WORD CopyReadings(const CGasCollPoAndT& other);
    // The option, the entered Po, the temperature mode and both
    // temperatures.
    void CopySettings(const CGasCollPoAndT& other);

    // ---- queries -------------------------------------------------------------------------
    double GetPo(WORD nTag) const;
    double GetTemperature(WORD nTag) const;
    double GetMeanPo() const;
    double ScaleByMeanPo(double x) const { return x * GetMeanPo(); }
    double GetAnalysisTemperature() const;
    double GetMeanTemperature() const;
    double GetAmbientTemperature() const;
    double PsatFromTemperature(double dKelvin) const;
    double TemperatureFromPressure(double dPressure) const;
    WORD GetPoValueCount() const;
    WORD GetPoValueTag(WORD nIndex) const;
    bool HasDataFor(WORD nSelection) const;

    // The collected Po and temperature section of the collected-data
    // report, then the table of the readings the option uses.
    CReportDataItemBase* BuildSummaryTable(CReportModel& report, CReportTypeData& page,
                                           CReportDataItemBase* pAfter, bool bShowLabels) const;

    // ---- older records -------------------------------------------------------------------
    // The readings of an "SI" or "SM" record (kind), as the older-file
    // import hands the record over. A record too short for the fields has
    // no readings.
    void ConvertOldReadings(const unsigned char* pRecord, std::size_t nBytes, WORD eKind);
    // The readings of an "SK" record.
    void ConvertOldReadingsOnly(const unsigned char* pRecord, std::size_t nBytes);
    // "*.VQT" records carry none.
    void ClearOldReadings();

    // ---- members ------------------------------------------------------------------------
    WORD GetPoOption() const { return m_nPoOption; }
    WORD GetTempMode() const { return m_eTempMode; }
    bool AreTablesLinked() const { return m_bTablesLinked != 0; }
    // The Psat-gas table of the analysis conditions (not owned), or null.
    CPSatTable* GetPsatGasPsatTable() const { return m_pPsatGasPsatTable; }
    CCollPsatAdsorptiveData& GetPsatGas() { return m_PsatGas; }
    const CCollPsatAdsorptiveData& GetPsatGas() const { return m_PsatGas; }

    WORD m_nPoOption = 0;
    DPoPress m_Po;
    PoTable m_IntervalPoTable;
    PoTable m_AltPoTable;
    PoTable m_PoTable;
    WORD m_bPoMeasured = 0;
    DPoPress m_MeasuredPo;
    WORD m_nMeasuredPoTag = 0;
    WORD m_eTempMode = 0;
    DBathTemp m_BathTemp;
    PoTable m_PsatGasTable;
    DAmbientTemperature m_AmbientTemp;

private:
    double Option6Offset() const;
    // The older readings: the count (0 to 20) and reading i.
    struct SOldReadings {
        bool bPresent = false;
        WORD nCount = 0;
        const unsigned char* pFloats = nullptr;
        const unsigned char* pWords = nullptr;
        PoPoint Reading(WORD i) const;
    };
    static SOldReadings OldReadings(const unsigned char* pRecord, std::size_t nBytes, std::size_t nPresent,
                                    std::size_t nCount, std::size_t nFloats, std::size_t nWords);
    static void FillFromOld(PoTable& table, const SOldReadings& readings);

    WORD m_bTablesLinked = 0;
    CPSatTable* m_pAdsPsatTable = nullptr;
    CPSatTable* m_pPsatGasPsatTable = nullptr;
    const CFluidPropertyModel* m_pFluidModel = nullptr;
    CCollPsatAdsorptiveData m_PsatGas;
};
