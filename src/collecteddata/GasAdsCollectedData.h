#pragma once
// CGasAdsCollectedData: the measured part of a sample file (data id 303).
// It keeps what the analysis measured for every point (absolute pressure,
// the amount of gas recorded, the tag of the point's Po reading), the Po and
// temperature readings, the free space, the mass-spectrometer signals of a
// gas-mixture analysis and the fluid-property data of the gas-amount
// calculation. Quantities adsorbed are never stored: every report
// recomputes them here (Recalculate, PrepareForReport).
//
// Record (version 13, after the version byte; little-endian):
//   the collected-data header (CollectedDataBase), the point table, the Po
//   and temperature part and the free-space part (records with their own
//   version bytes), f64 free-space factor, f64 non-ideality correction, CStr
//   fluid-property file, the mass signals (u32 rows, u32 columns, the doubles
//   row by row), the mass list (u32 count, the doubles), the fluid-property
//   data record (its version byte first).
// Older records, after the three parts:
//   versions 3 to 12: the program text (62 narrow characters up to 10, a
//     CStr from 11) and a u16 port number, both replacing the header's;
//   from 4 the free-space factor, from 8 the non-ideality correction (else
//     the settings' defaults);
//   versions 6 to 12: the second program text (CStr), replacing the
//     header's (empty for 3 to 5);
//   version 9 written early: the fluid-property file text right there (its
//     narrow-string magic tells), and no mass data;
//   from 10 the fluid-property file; 9 (plain) and up the mass signals and
//     list; from 12 the fluid-property data (9 to 11 keep it in the separate
//     part 1600).
//   Versions 1 and 2 predate the header (ReadLegacyRecord).
//
// Point values: 0 absolute pressure (mmHg), 1 relative pressure, 2 amount
// recorded (cm³ STP), 3 quantity adsorbed, 4 to 8 the composition of a gas
// mixture (percent, in the order of the table's gas list), 9 the residual
// of the composition fit.
#include <array>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "collecteddata/CollectedDataBase.h"
#include "collecteddata/CollectedDataLinks.h"
#include "collecteddata/GasCollFreespace.h"
#include "collecteddata/GasCollPoAndT.h"
#include "collecteddata/GasCollPressTable.h"
#include "gas/CompressibilityDataContainer.h"
#include "numerics/DoubleArray.h"

class CGasAdsAdsorptiveData;
class CGasAdsFreespace;
class CMassSpecList;
class CMassSpecTable;
class CSampleTubeData;
class CGasAdsCollectedData;

// Told once per group of changes of the collected data.
class ICollectedDataObserver {
public:
    virtual ~ICollectedDataObserver();
    virtual void OnCollectedDataChanged(CGasAdsCollectedData& data) = 0;
};

// What a report takes over from the collected data before it calculates:
// the prepared points and the sample's values. The report framework's data
// set copies it.
struct SPreparedCollectedData {
    enum EProperty {
        PROP_DENSITY_CONVERSION = 0,
        PROP_SAMPLE_MASS = 1,
        PROP_CROSS_SECTION = 2,
        PROP_HARD_SPHERE_DIAMETER = 3,
        PROP_ANALYSIS_TEMPERATURE = 4,
    };
    SPreparedCollectedData();

    // 0 the adsorption points, 1 the desorption points.
    std::array<WORD, 2> counts{};
    std::array<double, 5> properties{};
    CStr adsorptiveName;
    char letter = ' ';
    CPressureTable table;
};

class CGasAdsCollectedData : public CollectedDataBase, public ICollectedPointSource {
public:
    static constexpr WORD kDataId = 303;
    static constexpr BYTE kVersion = 13;
    static constexpr std::size_t kMaxObservers = 5;
    static constexpr std::size_t kOldProgramTextLength = 62;
    static constexpr std::size_t kMaxGases = 5;
    // The narrow-string magic that marks an early version-9 record.
    static constexpr DWORD kNarrowStringMagic = 0x05765768;
    // Older conversions and the legacy reader store these factors.
    static constexpr double kConvertedFreeSpaceFactor = 0.0075;
    static constexpr double kLegacyFreeSpaceFactor = 0.003;

    enum : LONG {
        CAP_INTERVALS_AS_ENTERED = 1030,
        CAP_FULL_FORM = 1032,
        CAP_AMBIENT = 1065,
    };
    // Preparation results.
    enum EPrepare : WORD {
        PREPARED = 0,
        PREPARE_NO_TEMPERATURE = 1,
        PREPARE_SMOOTHING_FAILED = 2,
        PREPARE_NO_PO = 3,
    };
    // Texts of the gas-mixture checks and of the preparation results.
    static constexpr UINT IDS_NO_MASS_DATA = 24008;
    static constexpr UINT IDS_SIGNAL_ROWS = 24009;
    static constexpr UINT IDS_SIGNAL_COLUMNS = 24010;
    static constexpr UINT IDS_PREPARE_NO_TEMPERATURE = 24011;
    static constexpr UINT IDS_PREPARE_SMOOTHING = 24012;
    static constexpr UINT IDS_PREPARE_NO_PO = 24013;

    // A part of a sample: built, then attached to the sample's file.
    explicit CGasAdsCollectedData(CCoordSubset* pSample);
    // On its own file in an open mode.
    CGasAdsCollectedData(CFileManager* pManager, const CFileSpec& fileSpec, LONG kind);
    CGasAdsCollectedData(const CGasAdsCollectedData&) = delete;
    CGasAdsCollectedData& operator=(const CGasAdsCollectedData&) = delete;
    ~CGasAdsCollectedData() override;

    // ---- part --------------------------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    // Request value 8 about the own key from another holder that wrote the
    // part: a holder with access kind 4, 8 or 10 reads it again.
    void OnFileEvent(const SEventSourceKey& key, CBaseRequest& request) override;
    // The record; for versions 9 to 11 the separate fluid-property part.
    WORD ReadParts(CSubsetFile* pFile) override;
    // The shared-file write, then the Psat gas as a part of its own.
    WORD WriteParts(CSubsetFile* pFile) override;
    WORD MergeAndWrite(CSubsetFile* pFile) override { return MergeWithStoredCopy(pFile); }
    // Reconciles with the copy the file holds and writes; 0, with a file
    // error posted, when nothing could be written.
    virtual WORD MergeWithStoredCopy(CSubsetFile* pFile);

    // ---- record ------------------------------------------------------------------------------
    // The header's and the parts' defaults, port 1, the settings' factors,
    // no fluid-property file. The mass data stay.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- links ---------------------------------------------------------------------------------
    void SetSampleInformation(const ICollectedSampleInfo* pInfo) { m_pSampleInfo = pInfo; }
    void SetSampleTube(const CSampleTubeData* pTube);
    // The adsorptive and the Psat gas of the conditions' Po options; records
    // of version 9 and below take the adsorptive's fluid-property model and
    // file text.
    void SetAdsorptive(CGasAdsAdsorptiveData* pAdsorptive, PoAndTDC* pPoOptions);
    void LinkAnalysisConditions(const PoAndTDC& poOptions, const CGasAdsFreespace& freeSpace, BYTE bUseFactor,
                                double nonIdeality, const CStr& fluidFile,
                                const CCompressibilityDataContainer& fluidData, const DPortVolume& portVolume);
    void SetAnalysisConditions(const PoAndTDC& poOptions, const CGasAdsFreespace& freeSpace, double nonIdeality,
                               const DPortVolume& portVolume);
    const ICollectedSampleInfo* GetSampleInformation() const { return m_pSampleInfo; }
    CGasAdsAdsorptiveData* GetAdsorptive() const { return m_pAdsorptive; }

    // ---- setters of the analysis run (each notifies) ----------------------------------------------
    void SetPoint(WORD index, double absolutePressure, double amount, WORD poTag, WORD isAdsorption);
    void SetMeasuredPo(double po, WORD tag);
    void SetIntervalReading(WORD index, double value, WORD tag);
    void SetAltReading(WORD index, double value, WORD tag);
    void SetPoReading(WORD index, double value, WORD tag);
    void SetPsatGasReading(WORD index, double value, WORD tag);
    void SetColdFreeSpace(double volume, WORD tag);
    void SetWarmFreeSpace(double volume, WORD tag);
    void SetMassSignals(const DoubleMatrix& signals, const SDoubleArray& masses);

    // ---- observers --------------------------------------------------------------------------------
    // False when all five slots are taken.
    bool AddObserver(ICollectedDataObserver* pObserver);
    void RemoveObserver(ICollectedDataObserver* pObserver);
    void BeginUpdate() { ++m_nUpdateNesting; }
    void EndUpdate();
    void NotifyObservers();
    short GetUpdateNesting() const { return m_nUpdateNesting; }

    // ---- accessors --------------------------------------------------------------------------------
    CGasCollPressTable& GetPressTable() { return m_PressTable; }
    const CGasCollPressTable& GetPressTable() const { return m_PressTable; }
    CGasCollPoAndT& GetPoAndT() { return m_PoAndT; }
    const CGasCollPoAndT& GetPoAndT() const { return m_PoAndT; }
    CGasCollFreespace& GetFreespace() { return m_Freespace; }
    const CGasCollFreespace& GetFreespace() const { return m_Freespace; }
    WORD GetRowCount() const { return m_PressTable.GetRowCount(); }
    WORD GetPointCount() const { return m_PressTable.GetAdsorptionCount(); }
    double GetAnalysisTemperature() const { return m_PoAndT.GetAnalysisTemperature(); }
    double GetSaturationPressure() const override { return m_PoAndT.GetMeanPo(); }
    DPortVolume GetPortVolume() const { return m_Freespace.GetPortVolume(); }
    const CStr& GetFluidFile() const { return m_strFluidFile; }
    void SetFluidFile(const CStr& path) { m_strFluidFile = path; }
    const DoubleMatrix& GetMassSignals() const { return m_MassSignals; }
    const SDoubleArray& GetMassList() const { return m_MassList; }
    CCompressibilityDataContainer& GetFluidData() { return m_FluidData; }
    const CCompressibilityDataContainer& GetFluidData() const { return m_FluidData; }
    double GetStoredFreeSpaceFactor() const { return m_dFreeSpaceFactor; }
    double GetStoredNonIdealityCorrection() const { return m_dNonIdealityCorrection; }
    void SetStoredFactors(double freeSpaceFactor, double correction);
    bool HasCapability(LONG code) const;
    // The gas table a mixture's gases are checked against (not owned; none:
    // the program's).
    void SetGasTable(const CMassSpecTable* pGasTable) { m_pGasTable = pGasTable; }

    // ---- calculations --------------------------------------------------------------------------------
    // Mode 1 (or absolute pressures primary): value 1 = value 0 / Po(tag),
    // else value 0 = value 1 x Po(tag); stops at the first Po of 0 or below.
    bool ComputeRelativePressures(int mode);
    double ToRelativePressure(double absolutePressure, WORD tag) const;
    double ToAbsolutePressure(double relativePressure) const;
    double GetNonIdealityFactor() const;
    double GetLiquidDensityTerm() const;
    double GetEffectiveFreeSpaceFactor() const;
    double GetEffectiveNonIdealityCorrection() const;
    // Quantities of one point (or all for -1) of a table; false without
    // absolute pressures or an adsorptive.
    bool ComputeQuantities(short point, CPressureTableBase& table) const;
    bool ComputeQuantitiesOfCollectedPoints(short point);
    // The amount recorded whose quantity adsorbed is q per gram at P.
    double QuantityToAmount(double quantityPerGram, double absolutePressure) const;
    double AmountFromQuantity(double quantityPerMass, double absolutePressure) const override;
    // Non-negative least squares of the point's signals over the cracking
    // matrix, normalised to 100; the residual by ChiSquare.
    void ComputeGasComposition(WORD point, const DoubleMatrix& cracking, SDoubleArray& composition,
                               double& residual) const;
    // The cracking matrix of a gas list over the mass list (mass rows, gas
    // columns).
    DoubleMatrix BuildCrackingMatrix(const CMassSpecList& gases) const;
    // Empty when the mass data fit the points; else the message.
    CStr CheckMassSpecData() const;
    double CorrectThermalTranspiration(double pressure, double tubeValue) const;
    WORD ApplyThermalTranspiration(CPressureTableBase& table, double tubeValue) const override;
    // The first pass of the correction: rows in order, those without a
    // positive pressure skipped; a correction whose ratio to the pressure
    // is above 0.99 (or no number) ends the pass.
    template <class Correct>
    static void CorrectPressuresWhileLarge(CPressureTableBase& table, Correct correct)
    {
        for (WORD r = 0; r < table.GetCount(); ++r) {
            double& p = table.GetRow(r).GetValue(0);
            if (!(p > 0.0))
                continue;
            const double corrected = correct(p);
            if (!(corrected / p <= kTranspirationLimit))
                break;
            p = corrected;
        }
    }
    static constexpr double kTranspirationLimit = 0.99;
    bool Recalculate(short point, bool bPerGram);
    void CopyPressuresAndQuantities(double* relative, double* quantity, WORD count);
    void CopyAbsolutePressures(double* values, WORD count);
    void CopyPoTags(WORD* tags, WORD count);
    // The warm and cold free space of the sample (after its volume).
    void ComputeFreeSpaceTerms(double& warm, double& cold) const;
    void ComputeFreeSpaceForReport(double& warm, double& cold, CStr& text) const;
    // Fills the prepared record; a result code (EPrepare).
    WORD PrepareForReport(SPreparedCollectedData& data, const ICollectedReportOptions* pOptions) const;
    static CStr GetPrepareMessage(WORD code);
    // Where a report's saturation pressures come from: 1 the representative
    // Po with its units, 2 the relative-pressure unit, 3 the relative
    // pressure; empty for any other kind.
    CStr GetPoDescription(int kind) const;

    // ---- summaries ---------------------------------------------------------------------------
    // With the options' parameter-parts word the header table; with their
    // second collected-data word the Po and temperature and the free-space
    // tables; then the collected points (recalculated per gram). Answers
    // the last item.
    CReportDataItemBase* PrintSummary(CReportModel& report, CReportTypeData& page, const CExportOpts* pOptions,
                                      CReportDataItemBase* pAfter);
    // The free-space table by the part's mode (and in mode 3 the
    // quasi-equilibrium points).
    CReportDataItemBase* PrintFreeSpaceSummary(CReportModel& report, CReportTypeData& page,
                                               CReportDataItemBase* pAfter, bool bShowLabels) const;

    // ---- older data ------------------------------------------------------------------------------
    // Versions 1 and 2 of the record (after the version byte).
    WORD ReadLegacyRecord(std::istream& is, BYTE version);
    // Re-expressions of older recorded amounts; each does nothing without
    // capability 1032.
    void UpgradeBelowVersion5();
    void UpgradeBelowVersion7();
    // Both as the stored version asks (the free-space option of the
    // analysis conditions given).
    void RunUpgrades(WORD freeSpaceOption);

    // Converters of older analyzers' records, as the older-file import hands
    // them over: the record's bytes and its point arrays.
    static constexpr const char16_t* kSiModel = u"Halden-SI";
    static constexpr const char16_t* kSmModel = u"Halden-SM";
    static constexpr const char16_t* kSkModel = u"Halden-SK";
    static constexpr const char16_t* kOrvaneProgram = u"Orvane";
    static constexpr const char16_t* kOrvaneInstrument = u"ENTERED";
    void ImportSiRecord(const std::vector<unsigned char>& record, const SOlderPointRecord& points);
    void ImportSiOrvaneRecord(const std::vector<unsigned char>& record, const SOlderPointRecord& points);
    void ImportSmRecord(const std::vector<unsigned char>& record, const SOlderPointRecord& points);
    void ImportSmOrvaneRecord(const std::vector<unsigned char>& record, const SOlderPointRecord& points);
    void ImportSkRecord(const std::vector<unsigned char>& record, const SOlderPointRecord& points);
    void ImportVqtRecord(const std::vector<unsigned char>& record, const SOlderPointRecord& points);

    // ---- isotherm text ---------------------------------------------------------------------
    // A two-column text of pressures and quantities adsorbed under a header
    // line that names their units (IsothermTextImport.cpp). The header is
    // found by keywords anywhere in the text: one pressure keyword
    // ("mbar", "kPa", "mmHg" or "Relative") followed on the same line by
    // one quantity keyword ("mmol/g", "cm3/g" or "cm" 0xB3 "/g"); the word
    // "Absolute" occurs exactly when the pressures are absolute. Each line
    // below the header whose first two fields are numbers is a point: the
    // quantity becomes the amount recorded that the sample's current free
    // space, Po and settings map onto it. The points replace the collected
    // points only when at least one of them could be stored (a line whose
    // values are not finite is read but not stored). Problems are posted as
    // one error message naming `pFile` (null: the clipboard). Answers the
    // number of data lines read.
    static constexpr short kRelativeUnit = 32767;
    WORD ImportIsothermText(std::istream& is, const CFileSpec* pFile);
    // Clipboard text: converted to the ANSI code page (Windows-1252) first,
    // so that "cm³/g" is found as the keyword with the byte 0xB3.
    WORD ImportIsothermClipboardText(const CStr& text);
    struct SIsothermKeyword {
        std::string_view text;
        short nUnit;
    };
    // The stream position just after the one keyword of the list that the
    // text holds (searched from its start), with that keyword's unit; -1
    // when it holds none of them or more than one.
    static std::streamoff FindUniqueKeyword(std::istream& is, const std::vector<SIsothermKeyword>& keywords,
                                            short& nUnit);
    // The units of an acceptable header, with the stream left at the start
    // of the line after it; false when the header is refused.
    static bool FindIsothermHeader(std::istream& is, short& nPressureUnit, short& nQuantityUnit);
    // Texts of the isotherm text import.
    static constexpr UINT IDS_TEXT_CLIPBOARD = 20716;
    static constexpr UINT IDS_TEXT_NOT_IMPORTED = 20717;
    static constexpr UINT IDS_TEXT_PARTLY_IMPORTED = 20718;
    static constexpr UINT IDS_TEXT_HEADER_FOUND = 20719;
    static constexpr UINT IDS_TEXT_NO_HEADER = 20720;          // and 20721
    static constexpr UINT IDS_TEXT_FORMAT_FIRST = 20722;       // to 20728
    static constexpr UINT IDS_TEXT_FORMAT_LAST = 20728;
    static constexpr UINT IDS_TEXT_LINES_READ = 20729;
    static constexpr UINT IDS_TEXT_POINTS_STORED = 20730;
    static constexpr UINT IDS_TEXT_LINES_NOT_STORED = 20731;
    static constexpr UINT IDS_TEXT_NOT_STORED_WHY = 20732;     // and 20733
    static constexpr UINT IDS_TEXT_NOTHING_STORED = 20734;

private:
    void ConstructParts();
    double SampleMassOr(double fallback) const;
    double SampleDensityOr(double fallback) const;
    double PoOfTag(WORD tag) const { return m_PoAndT.GetPo(tag); }
    // Steps 1 and 5 of every converter.
    void BeginConversion();
    void SetLegacyTimes(const std::vector<unsigned char>& record, std::size_t startTime, std::size_t startDate,
                        std::size_t endTime, std::size_t endDate, bool bDayFirst);

    CStr m_strFluidFile;
    CGasCollPressTable m_PressTable;
    CGasCollPoAndT m_PoAndT;
    CGasCollFreespace m_Freespace;
    const ICollectedSampleInfo* m_pSampleInfo = nullptr;
    const CSampleTubeData* m_pSampleTube = nullptr;
    CGasAdsAdsorptiveData* m_pAdsorptive = nullptr;
    const CMassSpecTable* m_pGasTable = nullptr;
    double m_dFreeSpaceFactor = 0.003;
    double m_dNonIdealityCorrection = 0.0;
    std::array<ICollectedDataObserver*, kMaxObservers> m_Observers{};
    short m_nUpdateNesting = 0;
    SDoubleArray m_MassList;
    DoubleMatrix m_MassSignals;
    CCompressibilityDataContainer m_FluidData;
};

// The sum over the rows of ((A x)_i - b_i)² / b_i; rows whose b_i is 0 or
// below are left out.
double ChiSquare(const DoubleMatrix& A, const SDoubleArray& x, const SDoubleArray& b);
// Scales v to the total; a vector that sums to 0 stays.
void NormaliseToSum(SDoubleArray& v, double total);
// Seconds since 1970 of an older record's date and time texts, as local
// standard time (no daylight-saving shift). Every number is two decimal
// digits; a year below 80 is of the 21st century. A date starting with a
// letter is "Mon dd yy", else "mm/dd/yy" ("dd/mm/yy" day first); months
// count from 1. A character past the end of a text reads as '0'.
__time64_t ParseLegacyDateTime(std::string_view date, std::string_view time, bool bDayFirst = false);
