#pragma once
// Saturation-pressure (Po) and temperature options: where the Po of each
// point comes from, where the analysis (bath) temperature comes from, and
// which gas fills the saturation-pressure tube (the Psat gas).
//
// PoAndTDC record (version 8, after the version byte; little-endian):
//   u16 Po option, u16 temperature mode, measurement interval (minutes),
//   entered Po, bath temperature, option-4 initial Po, ambient temperature
//   (doubles), Psat-gas formula and name (CStr records), the Psat-gas
//   saturation-pressure table (its record), Psat-gas manifold pressure.
// Versions 1 to 7 are read as well. The Psat gas as a whole adsorptive is
// not in the record: the conditions store it as a part of its own.
//
// PoPoint: one tagged Po reading (10 bytes: the Po and the u16 tag).
// EPoSel: the pairs of temperature mode and Po option that the editors
// offer as one radio group.
#include <istream>
#include <ostream>

#include "analysiscond/AnalysisCondValues.h"
#include "analysiscond/LinkSubsetOptions.h"
#include "analysiscond/SummaryOutput.h"
#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/PSatTable.h"
#include "platform/Types.h"

class CSubsetFile;

// One Po reading with the tag the analyzer gave it.
class PoPoint : public CBaseDataContainer {
public:
    PoPoint() = default;
    PoPoint(double dPo, WORD nTag) : m_dPo(dPo), m_nTag(nTag) {}
    PoPoint(const PoPoint&) = default;
    PoPoint& operator=(const PoPoint&) = default;
    ~PoPoint() override;

    void SetDefaults() override;
    DWORD GetSize() const override { return 10; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    double m_dPo = 0.0;   // mmHg
    WORD m_nTag = 0;
};

// The Psat gas as an adsorptive part of the conditions (data id 336). While
// it is read from or written to an adsorptive file (extension ".ADP", in
// any case) it answers data id 320, so that the same part goes into an
// adsorptive file as well as into another file. The collected copy of the
// Psat gas (data id 337) behaves the same way.
class CPsatAdsorptiveData : public CGasAdsAdsorptiveData {
public:
    static constexpr WORD kDataId = 336;
    static constexpr WORD kAdsorptiveFileDataId = 320;

    explicit CPsatAdsorptiveData(CCoordSubset* pOwner);
    ~CPsatAdsorptiveData() override;

    WORD GetCode() const override;
    WORD ReadParts(CSubsetFile* pFile) override;
    WORD WriteParts(CSubsetFile* pFile) override;

protected:
    // A part of another data id with the same behaviour.
    CPsatAdsorptiveData(CCoordSubset* pOwner, WORD nDataId);

private:
    static bool IsAdsorptiveFile(const CSubsetFile* pFile);

    bool m_bInAdsorptiveFile = false;
};

// The Po option: where the Po of a point comes from.
enum EPoOption : WORD {
    PO_ENTERED = 0,
    PO_INTERVALS = 1,
    PO_PSAT_TUBE = 2,
    PO_SECOND_TABLE = 3,
    PO_ONCE = 4,
    PO_EVERY_POINT = 5,
    PO_EVERY_POINT_SHIFTED = 6,
    PO_FROM_TEMPERATURE = 7,
    PO_PSAT_TUBE_MODEL = 8,
};

// The temperature mode.
enum TempEnum : WORD {
    TEMP_ENTERED = 0,
    TEMP_FROM_PO = 1,
};

class PoAndTDC : public CDataContainer, public CLinkSubsetOptions {
public:
    // Builds the values, the table and the Psat-gas part (on the same
    // owner), then SetDefaults.
    explicit PoAndTDC(CCoordSubset* pOwner);
    PoAndTDC(const PoAndTDC&) = delete;
    PoAndTDC& operator=(const PoAndTDC&) = delete;
    ~PoAndTDC() override;

    // Option 0, mode 0, the values their formatters' defaults, "N2" and
    // "Nitrogen", the table's defaults, manifold pressure 900; the Psat-gas
    // part is not touched.
    void SetDefaults() override;
    DWORD GetSize() const override;
    // A Psat-gas table that refuses its record fails the read: the bytes
    // after it cannot be placed.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 8; }

    WORD GetPoSelection() const { return m_nPoOption; }
    void SetPoSelection(WORD nOption) { m_nPoOption = nOption; }
    WORD GetTemperatureMode() const { return m_eTempMode; }
    void SetTemperatureMode(WORD nMode) { m_eTempMode = nMode; }
    // The Po the current option uses before any reading: the option-4
    // initial Po with option 4, else the entered Po.
    double GetPo() const;
    void SetPo(double dPo);
    void SetBathTemperature(double dKelvin) { m_BathTemp.SetStoredValue(dKelvin); }
    void SetPoMeasurementInterval(double dMinutes) { m_PoInterval.SetStoredValue(dMinutes); }
    // The stored ambient temperature where the owner's file has
    // capability 1065, else 298.0.
    double GetAmbientTemperature() const;
    // With true the Po option becomes 0 (absolute target pressures need an
    // entered Po).
    void ResetPoSelection(bool bReset);
    double GetPsatGasManifoldPressure() const { return m_dPsatGasManifoldPressure; }
    void SetPsatGasManifoldPressure(double dPressure) { m_dPsatGasManifoldPressure = dPressure; }
    CPsatAdsorptiveData& GetPsatGas() { return m_PsatGas; }
    const CPsatAdsorptiveData& GetPsatGas() const { return m_PsatGas; }

    // The Po-and-temperature section of the conditions summary.
    CReportDataItemBase* BuildSummaryTable(CReportModel& report, CReportTypeData& page,
                                           CReportDataItemBase* pAfter, bool bShowLabels) const;

    WORD m_nPoOption;                          // EPoOption
    WORD m_eTempMode;                          // TempEnum
    DPoMeasurementInterval m_PoInterval;       // minutes
    DPoPress m_Po;                             // entered Po, mmHg
    DBathTemp m_BathTemp;                      // K
    DPoPress m_InitialPo;                      // option-4 initial Po, mmHg
    DAmbientTemperature m_AmbientTemp;         // K
    CStr m_sPsatGasFormula;
    CStr m_sPsatGasName;
    CPSatTable m_PsatTable;
    double m_dPsatGasManifoldPressure;         // mmHg

private:
    CPsatAdsorptiveData m_PsatGas;
};

// The combined selection of temperature mode and Po option (0 to 10).
enum EPoSel : WORD {
    POSEL_COUNT = 11,
};

// The selection of a pair; a pair the selections lack gives 5.
WORD MakePoSelection(WORD nTempMode, WORD nPoOption);
// The pair of a selection; an unlisted selection gives option 0, mode 0.
WORD PoSelectionToPoOption(WORD nSelection);
WORD PoSelectionToTempMode(WORD nSelection);
// The string id of the text that names a Po option in summaries (option 1
// has a text of its own where the family sets its intervals); 0 for an
// unknown option.
UINT PoOptionTextId(WORD nOption, bool bSetIntervals);
// The caption of the selection's radio button, with the Po units label.
CStr PoSelectionCaption(WORD nSelection, bool bShortForm);
