#pragma once
// CIsothermReportType and Isotherm: the isotherm report (type code 102,
// settings part 313). It lists a sample's collected points in a table and
// draws them in up to five plots, with the isotherms of up to 25 overlay
// samples. Its calculation pass checks every data set of a run, prepares a
// point cache per data set for the plots, decides which data sets and
// plots can be shown and writes its findings into the error list.
//
// Settings record, version 6 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   linear, logarithmic, linear absolute, logarithmic absolute and
//   pressure-composition plot options   5 nested CPlotData records
//   column flags 0..2                   3 x u16
//   quantity basis                      u16 (0 per gram, 1 per m² of the
//                                       BET area, 2 per m² of the entered
//                                       area)
//   entered surface area                f64
//   branch flags 0..1                   2 x u16 (adsorption, desorption)
//   output flags 0..5                   6 x u16 (table, linear, log, linear
//                                       absolute, log absolute, pressure
//                                       composition)
//   molecular weight                    f64
//   interactive x quantity              u16 (0 relative, 1 absolute)
// Versions 1 to 5 are read too (see ReadData); a record older than 6 sets
// m_bOldRecord, and the sample then moves its molecular weight into its
// adsorptive (from version 6 on the adsorptive's own one counts).
//
// Older option records (byte offsets within the record as handed over):
//   ".VQT"      isotherm plot word at 8464
//   "SM"        tabular byte 36, plot byte 37, scale byte 44 (0 = log),
//               plot block at 46: x floats at 48 and 52, y floats at 56
//               and 60, style code at 64
//   "SI", "SK"  tabular byte 25, plot byte 26, style code 34, branch code
//               35, x floats at 36 and 40, y floats at 44 and 48
// A record too short for a hook's highest offset changes nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/EditorRegistry.h"
#include "core/Str.h"
#include "gas/AdsorptiveValues.h"
#include "platform/Types.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportType.h"
#include "reports/listing/IsoPlotCache.h"
#include "reports/listing/IsoPlotData.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/model/SurfaceArea.h"
#include "sample/GasAdsSample.h"

class CReportParamTable;
class CReportGraphData;
class CRSGraphCurveData;
class CReportModel;
class CReportTypeData;
class CReportDataItemBase;
class IIsothermSampleData;
class CGasAdsCollectedData;
class CSummaryReportType;

enum EIsothermVolAdsEnum : WORD {
    VOLADS_PER_GRAM = 0,
    VOLADS_PER_BET_AREA = 1,
    VOLADS_PER_ENTERED_AREA = 2,
};

class CIsothermReportType : public CReportType, public IIsothermMolWeightSource {
public:
    static constexpr WORD kDataId = 313;
    static constexpr BYTE kVersion = 6;
    static constexpr int kDataSetCount = 26;
    static constexpr int kPlotCount = 5;
    static constexpr int kOutputCount = 6;
    static constexpr int kHeadPathChars = 54;
    // The record after the plot options: 8 + 8 bytes of doubles and 26 of
    // flags and enumerations.
    static constexpr DWORD kFixedFieldBytes = 42;

    enum EInterPlotType : WORD { INTER_RELATIVE = 0, INTER_ABSOLUTE = 1 };
    enum EOutput : int {
        OUT_TABULAR = 0,
        OUT_LINEAR = 1,
        OUT_LOG = 2,
        OUT_LINEAR_ABS = 3,
        OUT_LOG_ABS = 4,
        OUT_PRESS_COMP = 5,
    };
    // Sub-report kinds, in the order PrintReport walks them.
    enum ESubReport : int {
        SUB_ERRORS = 0,
        SUB_TABULAR,
        SUB_LINEAR,
        SUB_LOG,
        SUB_LINEAR_ABS,
        SUB_LOG_ABS,
        SUB_PRESS_COMP,
        SUB_UNKNOWN,
    };

    // Literal messages of the calculation pass.
    static constexpr const char16_t* kNoDataSets = u"1056- INTERNAL: no GADs in Isotherm::DoPlotReport.";
    static constexpr const char16_t* kNoBranch =
        u"1055- Neither the adsorption nor desorption isotherm is selected for plotting.";

    // The registry's prototype, attached to the template file.
    CIsothermReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    // A copy nested in the owner part (the clone).
    CIsothermReportType(const CIsothermReportType& other, CCoordSubset* pOwner);
    ~CIsothermReportType() override;

    // ---- record ----------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- report type -----------------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    CStr GetKey() const override { return CStr(u"IsothermReportType"); }
    CStr GetTitle() const override { return CStr(u"Isotherm Reports"); }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    int GetSubReportCount() const override;
    // The error page, the point table or one of the five plots.
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    // Whether any of the five plot options includes the overlays.
    bool WantsAllDataSets() const override { return NeedsOverlays(); }
    CStr GetSubReportTitle(int nIndex) const override;
    // The data-check table (the checks' rows after the not-generated test).
    CReportDataItemBase* PrintParameterTable(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                             CReportDataItemBase* pAfter) override;
    bool HasOptions() const override { return true; }
    // Whether a data check finds a problem.
    bool HasParameterRows(const GADList& dataSets) const override { return HasParameterWarnings(dataSets); }
    WORD DoPlotReport(GADList& dataSets, int nCount) override;

    // ---- the sample's view -------------------------------------------------------------------
    bool UsesAdsorbateMolWeight() const override { return m_bOldRecord != 0; }
    double GetAdsorbateMolWeight() const override { return m_MolWeight.GetValue(); }

    // ---- calculation --------------------------------------------------------------------------
    bool NeedsOverlays() const;
    // The factor that turns data set i's per-gram quantities into the chosen
    // basis: 1 per gram; else 1 / area, the area coming from the data set's
    // own sample (its isotherm settings choose the entered or the BET area;
    // without settings of its own, this type's). False, with the factor 0,
    // when that sample asks for no area or the area is not above 0.
    bool GetQuantityFactor(GADList& dataSets, int nIndex, double& factor);
    // The adsorptive's molecular weight of data set i, else m_MolWeight.
    double GetMolWeight(const GADList& dataSets, int nIndex) const;
    // Weight percent of a quantity (cm³ STP per gram).
    static double WeightPercent(double dQuantity, double dMolWeight) { return dQuantity / 22414.1 * dMolWeight * 100.0; }
    // Whether any data check of data set 0 finds a problem.
    bool HasParameterWarnings(const GADList& dataSets) const;
    // Runs the checks of data set 0; with a table each adds its rows.
    bool RunChecks(const GADList& dataSets, CReportParamTable* pTable, bool bStopAtFirst) const;

    // ---- printing (IsothermPrint.cpp) ----------------------------------------------------------
    // Plot kinds: the x and y quantities of a plot.
    enum EPlotKind : int {
        PLOT_LOG = 0,          // quantity against relative pressure, logarithmic x
        PLOT_LINEAR = 1,       // quantity against relative pressure
        PLOT_LOG_ABS = 2,      // quantity against absolute pressure, logarithmic x
        PLOT_LINEAR_ABS = 3,   // quantity against absolute pressure
        PLOT_PRESS_COMP = 4,   // absolute pressure (logarithmic) against weight percent
    };
    // The point table of data set 0 in measurement order, with the
    // saturation-pressure readings between the points at their time tags.
    CReportDataItemBase* PrintTabular(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                      CReportDataItemBase* pAfter);
    // "hh:mm" of a time tag (minutes since the analysis began); an empty
    // text for tag 0.
    static CStr FormatElapsedTime(WORD nTag);
    // One plot of the isotherms of the calculated data sets.
    CReportGraphData* PrintPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                CReportDataItemBase* pAfter, const CIsoPlotData& options, int nKind);
    // Draw mode of the curves from select flags 0 (lines) and 1 (markers).
    static std::uint8_t DrawMode(const CPlotData& options);
    // A curve of points nFirst to nLast of the cache (both 0: the whole
    // branch; none for a desorption branch of fewer than two points), as a
    // sub-curve of pParent when given; y axis 0 means the left axis.
    CRSGraphCurveData* AddBranchCurve(CReportGraphData& graph, CRSGraphCurveData* pParent, bool bAdsorption,
                                      bool bSingle, CReportModel& model, const GAD& sample, const CIsoPlotCache& cache,
                                      WORD nColor, WORD nMarker, std::uint8_t nDrawMode, double factor,
                                      double molWeight, int nKind, WORD nFirst, WORD nLast, std::int32_t nYAxis) const;
    // One curve per rising and falling run of the sample's points; answers
    // the number of falling runs (cycles).
    int AddCycleCurves(CReportGraphData& graph, CReportModel& model, const GAD& sample, const CIsoPlotCache& cache,
                       std::uint8_t nDrawMode, double factor, double molWeight, int nKind) const;
    // The isotherm of one branch of the data sets (the overlays too when
    // asked) into a graph item of an interactive range editor; the sample's
    // curve comes first.
    void PrintRangeGraph(CReportModel& model, CReportGraphData& graph, GADList& dataSets, bool bAdsorption,
                         bool bRelative, bool bOverlays);

    // ---- settings ----------------------------------------------------------------------------
    WORD* GetBranchFlag(int i) { return &m_BranchFlags[static_cast<std::size_t>(i & 1)]; }
    WORD* GetOutputFlag(int i) { return &m_OutputFlags[static_cast<std::size_t>(Clamp(i, kOutputCount))]; }
    WORD* GetColumnFlag(int i) { return &m_ColumnFlags[static_cast<std::size_t>(Clamp(i, 3))]; }
    bool IsOutputSelected(int i) const
    {
        return i >= 0 && i < kOutputCount && m_OutputFlags[static_cast<std::size_t>(i)] != 0;
    }
    // Plot options 0 linear, 1 logarithmic, 2 linear absolute, 3
    // logarithmic absolute, 4 pressure composition.
    CIsoPlotData& GetPlot(int i);
    const CIsoPlotData& GetPlot(int i) const;

    // ---- state of the last pass ------------------------------------------------------------------
    WORD HasErrors() const { return m_bErrors; }
    WORD IsExcluded(int i) const { return i >= 0 && i < kDataSetCount ? m_Excluded[static_cast<std::size_t>(i)] : 0; }
    BYTE ArePlotsPossible() const { return m_bPlotsPossible; }
    BYTE IsOldRecord() const { return m_bOldRecord; }
    const CIsoPlotCache* GetPlotCache(int i) const
    {
        return i >= 0 && i < kDataSetCount ? m_PlotCache[static_cast<std::size_t>(i)].get() : nullptr;
    }
    // The kind of sub-report n (SUB_UNKNOWN past the enabled ones).
    ESubReport GetSubReportKind(int nIndex) const;

    CIsoPlotData m_LinearIsoPlot;
    CLogPlotData m_LogIsoPlot;
    CLinearAbsolutePlotData m_LinearAbsPlot;
    CLogAbsolutePlotData m_LogAbsPlot;
    CPressCompPlotData m_PressCompPlot;
    std::array<WORD, 3> m_ColumnFlags{};
    WORD m_eVolAds = VOLADS_PER_GRAM;
    DSurfaceArea m_SurfaceArea;
    std::array<WORD, 2> m_BranchFlags{};
    std::array<WORD, kOutputCount> m_OutputFlags{};
    DAdsorbateMolWeight m_MolWeight;
    WORD m_eInterPlotType = INTER_RELATIVE;

protected:
    // The settings summary for the options report.
    CReportDataItemBase* BuildSettingsTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                            bool bShow) const;

private:
    static int Clamp(int i, int n) { return i >= 0 && i < n ? i : 0; }
    std::vector<ESubReport> EnabledSubReports() const;
    void ForgetRememberedTexts();
    // Builds data set i's cache and checks it; false when the pass stops.
    bool CheckDataSet(GADList& dataSets, int i);
    // Whether the negative-pressure scan marks the cache; sets bSkip when
    // the data set is to be passed over.
    bool ScanNegativePressures(const CIsoPlotCache& cache, bool& bSkip) const;
    void CheckQuantityBases(GADList& dataSets, int n);

    WORD m_bErrors = 0;
    std::array<WORD, kDataSetCount> m_Excluded{};
    BYTE m_bPlotsPossible = 0;
    BYTE m_bOldRecord = 0;
    std::array<std::unique_ptr<CIsoPlotCache>, kDataSetCount> m_PlotCache;
    CStr m_strLastSampleHead;
    CStr m_strLastNote;
};

class Isotherm : public CIsothermReportType, public CBexaEditReportType {
public:
    Isotherm(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    Isotherm(const Isotherm& other, CCoordSubset* pOwner);
    ~Isotherm() override;

    CEditReportType* GetEditReportType() override { return this; }
    UINT GetEditorFormID() const override { return 11050; }
    // Builds the options page (form 11050) in the container through the
    // creator the editors library installs; 0 without one or when the form
    // is missing.
    WORD Edit(CContainer* pContainer) override;
    using FEditorCreator = bool (*)(Isotherm& type, CContainer* pContainer);
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;

    // The interactive editor: the sample's collected data (their free space
    // and points) beside its isotherm, with the marker of the summary's
    // single-point pressures.
    int GetInteractiveCount() const override { return 1; }
    bool EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor) override;
    // Opens the interactive editor over the data sets (the sample's first)
    // through the creator the editors library installs. False without data
    // sets, without a summary report type (code 100) in the sample's report
    // options, without collected data or when the creator finds no form.
    bool OpenInteractiveEditor(void* pParentWindow, GADList* pDataSets);
    using FInteractiveCreator = bool (*)(Isotherm& isotherm, CSummaryReportType& summary,
                                         CGasAdsCollectedData& data, void* pParentWindow, GADList& dataSets);
    // The kind's row of the editor registry (core/EditorRegistry.h), which
    // the editors library gives.
    struct SEditorHooks {
        FEditorCreator pEdit = nullptr;
        FInteractiveCreator pInteractive = nullptr;
    };

    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;

    // ".VQT", "SM" and "SI"/"SK" records.
    void ImportOldSettings1(CStr& notes, const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings3(CStr& notes, const BYTE* pRecord, std::size_t nSize, int nArgument) override;

    static constexpr std::size_t kVqtPlotWord = 8464;
    static constexpr std::size_t kSmTabular = 36;
    static constexpr std::size_t kSmPlot = 37;
    static constexpr std::size_t kSmScale = 44;
    static constexpr std::size_t kSmXRange = 48;
    static constexpr std::size_t kSmYRange = 56;
    static constexpr std::size_t kSmStyle = 64;
    static constexpr std::size_t kSiTabular = 25;
    static constexpr std::size_t kSiPlot = 26;
    static constexpr std::size_t kSiStyle = 34;
    static constexpr std::size_t kSiBranch = 35;
    static constexpr std::size_t kSiXRange = 36;
    static constexpr std::size_t kSiYRange = 44;

private:
    // Reads the float pair of an axis from an older record: either nonzero
    // fixes the axis of the linear plot (and of the logarithmic one when
    // asked) at them, its automatic flag cleared; both 0 make it automatic.
    void TakeOldAxis(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, int nAutoFlag, int nCoord,
                     bool bBothIsothermPlots);
    // Select flags 0 and 1 of the linear plot from an older style code (0
    // lines and markers, 1 markers only, 2 lines only).
    void TakeOldStyle(BYTE nStyle);
};

// The registry's creator of the isotherm row.
std::unique_ptr<CReportTypeBase> CreateIsothermReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                          LONG openMode, const SReportKindInfo& kind);
