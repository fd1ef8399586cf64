#pragma once
// The Horvath-Kawazoe report type (code 108, data id 317): a micropore-size
// distribution of the low-pressure part of an adsorption isotherm, with one
// tabular report and two plots. CHKReportType holds the settings, the record,
// the calculation pass and the printing; CHorvathKawazoe adds the editors,
// the settings table and the copying of older files' settings.
//
// Settings record, version 5 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   sub-report flags [0] tabular, [1] plot 1, [2] plot 2, [3] summary  4 x u16
//   reserved                                                          u16
//   interaction-parameter source (0 computed, 1 entered)              u16
//   entered interaction parameter, erg·cm⁴                            f64
//   pore model (0 slit, 1 cylinder, 2 sphere)                         u16
//   Cheng-Yang correction                                             u16
//   physical parameters                        CHKPhysicalParams record
//   columns                                    HKColumnArray record
//   plot 1, plot 2                             2 x HKPlotData record
//   relative-pressure range                    CPressureRange record
//   smoothed derivative                                               u16
// Older versions: 1 holds three doubles (adsorbent d and σ, the entered
// parameter / 1e-43), the flags, the reserved word, the columns, an old
// adsorbate list and the plots; 2 ends after the plots; 3 has four words
// after the plots (2 and 3 the plot kinds) and no smoothed derivative; 4 is
// 3 with the smoothed derivative. After any read a plot kind outside 2 to 7
// becomes 2 (plot 1) or 3 (plot 2).
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "reports/framework/PassHeads.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportType.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/mesopore/HKCalc.h"
#include "reports/mesopore/PoreColumns.h"
#include "reports/params/HKPhysicalParams.h"

class CReportGraphData;
class CRSGraphCurveData;
class CReportModel;

// Column kinds (HKColumnEnum values) and overlay choices (HKOverlayEnum).
namespace NHK {
inline constexpr WORD COL_NONE = 0, COL_RELATIVE = 1, COL_ABSOLUTE = 2, COL_QUANTITY = 3, COL_WIDTH = 4,
                      COL_CUM_VOLUME = 5, COL_DERIVATIVE = 6, COL_COUNT = 7;
inline constexpr WORD OV_NONE = 0, OV_OVERLAYS = 1, OV_CUMULATIVE = 2, OV_DERIVATIVE = 3, OV_SLIT = 4,
                      OV_CYLINDER = 5, OV_SPHERE = 6, OV_IMPORTED = 7;
inline constexpr std::int32_t PLOT_CUMULATIVE = 2, PLOT_DERIVATIVE = 3;
// Sub-report kinds.
inline constexpr int SUB_TABULAR = 0, SUB_CUMULATIVE = 1, SUB_DERIVATIVE = 2, SUB_ERROR = 3;
} // namespace NHK

class CHKReportType : public CReportType {
public:
    static constexpr BYTE kVersion = 5;
    static constexpr WORD kDataId = 317;
    static constexpr int kDataSets = 26;
    static constexpr int kOverlayHeads = 25;
    static constexpr int kHeadPathChars = 54;
    static constexpr double kDefaultEntered = 3.49e-43;
    static constexpr double kDefaultLow = 1e-9;
    static constexpr double kDefaultHigh = 0.18;

    CHKReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CHKReportType(const CHKReportType& other, CCoordSubset* pOwner);
    ~CHKReportType() override;

    // ---- the summary page and the control charts (SummaryRows.h) -----------------------
    void AddSummaryRows(CSummaryRows& rows) override;
    std::optional<double> GetChartValue(EKindValue which, GADList& dataSets) override;
    std::optional<double> GetCheckValue(EKindValue which, GADList& dataSets) override;

    // ---- record ------------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- report type -------------------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    CStr GetKey() const override { return CStr(u"HKReportType"); }
    CStr GetTitle() const override { return CStr(u"Horvath-Kawazoe Reports"); }
    UINT GetTypeStringID() const override { return 7236; }
    bool IsBefore(WORD first, WORD second) const override { return first < second; }
    int GetSubReportCount() const override;
    bool WantsAllDataSets() const override;
    CStr GetSubReportTitle(int nIndex) const override;
    void OnLegacySelect(BYTE bSelected) override;
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    bool UseParameterSet(const CStr& name) override;
    bool HasOptions() const override { return true; }
    void GetResults(std::vector<double>& values, int nDataSet) override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    CReportDataItemBase* PrintParameterTable(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                             CReportDataItemBase* pAfter) override;
    bool HasParameterRows(const GADList& dataSets) const override;

    // ---- sub-reports ---------------------------------------------------------------------------
    // Sub-report of a display index: 0 tabular, 1 plot 1, 2 plot 2, 3 the
    // error page.
    int SubReportId(int nDisplay) const;
    // 0 tabular, 1 cumulative plot, 2 dV/dw plot, 3 the error page.
    int SubReportKind(int nDisplay) const;

    // ---- settings ----------------------------------------------------------------------------
    CHKPhysicalParams& GetPhysParams() { return *m_pParams; }
    const CHKPhysicalParams& GetPhysParams() const { return *m_pParams; }
    WORD GetPoreModel() const { return m_nPoreModel; }
    void SetPoreModel(WORD n) { m_nPoreModel = n; }
    WORD GetChengYang() const { return m_nChengYang; }
    void SetChengYang(WORD n) { m_nChengYang = n; }
    WORD GetSmoothed() const { return m_nSmoothed; }
    void SetSmoothed(WORD n) { m_nSmoothed = n; }
    WORD GetIPSource() const { return m_nIPSource; }
    void SetIPSource(WORD n) { m_nIPSource = n; }
    double GetEnteredIP() const { return m_dEnteredIP; }
    void SetEnteredIP(double d) { m_dEnteredIP = d; }
    WORD* GetIPSourceAddress() { return &m_nIPSource; }
    WORD* GetPoreModelAddress() { return &m_nPoreModel; }
    double* GetEnteredIPAddress() { return &m_dEnteredIP; }
    WORD* GetChengYangAddress() { return &m_nChengYang; }
    WORD* GetSmoothedAddress() { return &m_nSmoothed; }
    WORD GetFlag(int i) const { return i >= 0 && i < 4 ? m_aFlags[static_cast<std::size_t>(i)] : 0; }
    void SetFlag(int i, WORD w)
    {
        if (i >= 0 && i < 4)
            m_aFlags[static_cast<std::size_t>(i)] = w;
    }
    HKPlotData& GetPlot(int i) { return m_aPlots[static_cast<std::size_t>(i == 1 ? 1 : 0)]; }
    const HKPlotData& GetPlot(int i) const { return m_aPlots[static_cast<std::size_t>(i == 1 ? 1 : 0)]; }
    HKColumnArray& GetColumns() { return m_Columns; }
    const HKColumnArray& GetColumns() const { return m_Columns; }
    SHKSettings Settings() const;

    // ---- state of the last pass ------------------------------------------------------------------
    const HKCalcData* GetCalc(int i) const;
    const HKResultData* GetResult(int i) const;
    const HKResultData* GetModelResult(WORD nModel) const;
    bool IsFailed(int i) const { return i >= 0 && i < kDataSets && m_aFailed[static_cast<std::size_t>(i)] != 0; }
    bool HasErrorPage() const { return m_bErrors; }
    void FreeResults();
    bool AllocModelResults(const HKCalcData& calc);

    // The result getters of the sample (0 while it has no result).
    double GetResultPressureValue() const;
    double GetResultVolumeValue() const;
    double GetResultWidthValue() const;
    // The widths (Å) and incremental volumes (cm³/g) of data set i, from its
    // cumulative volumes; nothing when those neither mostly rise nor fall.
    void GetPoreResults(std::vector<double>& widths, std::vector<double>& volumes, int nDataSet) const;

    // ---- printing (HKPrint.cpp) ----------------------------------------------------------------------
    bool FillColumns();
    void FillCurve(CRSGraphCurveData& curve, int nQuantity, const HKResultData* pResult, int nDataSet) const;
    CRSGraphCurveData& BuildCurve(CReportModel& model, CReportGraphData& graph, const HKPlotData& plot, int nIndex,
                                  int nXAxis, int nYAxis) const;
    CReportDataItemBase* PrintTabular(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);
    CReportDataItemBase* PrintPlot(int nPlot, CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                   CReportDataItemBase* pAfter);
    // The interactive editor's graph: the axes (x width; y 2 cumulative
    // volume, y 3 dV/dw in the overlay colours 0 and 1), then two curves per
    // calculated data set (index i) and, with the overlay and imported
    // flags on, two per imported distribution of the sample (index number
    // of data sets + j). FillInteractiveGraph fills them again after a
    // recalculation (a failed data set's curves stay empty).
    void SetupInteractiveGraph(CReportGraphData& graph, CReportModel& model, GADList& dataSets);
    void FillInteractiveGraph(CReportGraphData& graph, GADList& dataSets) const;
    // The interactive result table: (label, value) rows; 6066 and 6068 when
    // the sample has no result.
    std::vector<std::pair<CStr, CStr>> InteractiveResultRows() const;
    // The pore-model text (7326, 7327, 7330).
    CStr ModelText() const;

protected:
    void CopySettings(const CHKReportType& other);
    void RepairPlotKinds();

    std::array<WORD, 4> m_aFlags{1, 1, 1, 0};
    WORD m_nReserved = 0;
    WORD m_nIPSource = HK_IP_COMPUTED;
    double m_dEnteredIP = kDefaultEntered;
    WORD m_nPoreModel = HK_MODEL_SLIT;
    WORD m_nChengYang = 0;
    std::unique_ptr<CHKPhysicalParams> m_pParams;
    HKColumnArray m_Columns;
    std::array<HKPlotData, 2> m_aPlots;
    WORD m_nSmoothed = 0;

    std::array<std::unique_ptr<HKCalcData>, kDataSets> m_aCalcs;
    std::array<std::unique_ptr<HKResultData>, kDataSets> m_aResults;
    std::array<std::unique_ptr<HKResultData>, 3> m_aModelResults;
    std::array<BYTE, kDataSets> m_aFailed{};
    bool m_bErrors = false;
    CPassHeads m_Heads{kOverlayHeads};
    CStr m_strNote;
};

class CHorvathKawazoe : public CHKReportType, public CBexaEditReportType {
public:
    CHorvathKawazoe(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CHorvathKawazoe(const CHorvathKawazoe& other, CCoordSubset* pOwner);

    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    CEditReportType* GetEditReportType() override { return this; }
    UINT GetEditorFormID() const override { return 11031; }
    bool Edit(void* pParentWindow) override;
    int GetInteractiveCount() const override { return 1; }
    bool EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor) override;
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    // Takes the HK block of an older "SM" file's report options, the
    // adsorbate being the selected one.
    void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize) override;
    // The same with the older file's adsorptive.
    void ImportHKBlock(const BYTE* pRecord, std::size_t nSize, const CStr& adsorptive);
};

// The editors of the type, its kind's row of the editor registry
// (core/EditorRegistry.h), given by the editors library: the option
// editor (form 11031) and the interactive editor (form 12154).
struct SHKEditorHooks {
    bool (*pOptionEditor)(CHKReportType& type, void* pParentWindow) = nullptr;
    bool (*pInteractiveEditor)(CHKReportType& type, GADList* pDataSets, void* pParentWindow) = nullptr;
};

// Program-wide summary flags: flag [3] of the last record read, and the
// report options' selection.
bool GetHKSummaryRecordFlag();
bool GetHKSummarySelected();
