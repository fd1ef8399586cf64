#pragma once
// The t-plot report (type code 105, settings part 314): the quantity
// adsorbed is plotted against the statistical thickness t of the adsorbed
// film, t from the relative pressure through one of six thickness curves.
// A straight line through the points whose t lies in the fit band gives
// the external surface area (slope) and the micropore volume (intercept);
// the micropore area is a total surface area (BET, Langmuir or entered)
// minus the external area.
//
//   CTPlotReportType  + CReportType: settings, record, calculation pass,
//                       validation
//   TPlot             + CBexaEditReportType: clone, editors, settings table,
//                       older records
//
// Record, version 4 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   equation selector                         u16
//   Halsey, Harkins-Jura equations            2 x equation record
//   plot options                              CPlotData record
//   fit range low, high, area correction f    3 x f64
//   tabular report, plot                      2 x u16
//   carbon black equation                     equation record
//   pressure range                            CPressureRange record
//   Broekhoff-de Boer, user-defined,
//   Kruk-Jaroniec-Sayari equations            3 x equation record
//   total-area source                         u16
//   entered total surface area                f64
// Versions below 3 hold the two flags in a block of 10 bytes (bytes 6-7
// the summary word of older records) and end there; version 1 also lacks
// the carbon black equation and the pressure range; version 3 lacks the
// Kruk-Jaroniec-Sayari equation.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "core/Str.h"
#include "reports/framework/GAD.h"
#include "reports/framework/PassHeads.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportType.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/mesopore/PoreValues.h"
#include "reports/model/LineFit.h"
#include "reports/model/PlotData.h"
#include "reports/model/SurfaceArea.h"
#include "reports/params/Equation.h"
#include "reports/params/UserDefinedEquation.h"

class CReportParamTable;
class CReportGraphData;
class CRSGraphAxisData;
class CRSGraphCurveData;

// Where the total surface area comes from.
enum TPlotTotAreaEnum : WORD { TPLOT_AREA_BET = 0, TPLOT_AREA_LANGMUIR = 1, TPLOT_AREA_ENTERED = 2 };

// The t-plot's options: flags 2, 3 and 4 (x automatic, y automatic,
// overlays) and the axis limits, x in ångström, y in stored quantity units.
class TPlotData : public CPlotData {};

// The fit of one data set.
struct STPlotResult {
    BYTE valid = 0;
    double dTotalArea = -1.0;
    double dSlope = -1.0;
    double dSlopeError = -1.0;
    double dIntercept = -1.0;
    double dInterceptError = -1.0;
    double dCorrelation = -1.0;
    double dMicroVolume = -1.0;
    double dMicroVolumeError = -1.0;
    double dMicroArea = -1.0;
    double dExternalArea = -1.0;
    double dExternalAreaError = -1.0;
    // (relative pressure, quantity per gram) of the data set, their
    // thicknesses and a 1 for each point used in the fit.
    GAD::PointTable points;
    std::vector<double> thicknesses;
    std::vector<int> fitFlags;
    WORD nUsed = 0;
};

class CTPlotReportType : public CReportType {
public:
    static constexpr WORD kDataId = 314;
    static constexpr BYTE kVersion = 4;
    static constexpr int kDataSets = 26;
    static constexpr int kOverlayHeads = 25;
    static constexpr int kHeadPathChars = 54;
    static constexpr UINT kEditorFormId = 11040;
    static constexpr UINT kInteractiveFormId = 12150;
    enum : UINT {
        IDS_TITLE_NAME = 7017,
        IDS_TYPE_TEXT = 7030,
        IDS_SAMPLE_HEAD = 6612,
        IDS_OVERLAY_NOTICE = 6607,
        IDS_OVERLAY_HEAD = 6606,
        IDS_USABLE_NOTE = 6610,
        IDS_TOO_FEW_POINTS = 6775,
        IDS_TOO_FEW_FIT_POINTS = 6776,
        IDS_NO_BET_AREA = 6777,
        IDS_NO_TOTAL_AREA = 7000,
        IDS_EXTERNAL_AREA = 6744,
        IDS_MICROPORE_AREA = 6774,
        IDS_MICROPORE_VOLUME = 6773,
        IDS_AREA_SOURCE_LABEL = 6772,
        IDS_CHECK_FAILED = 9990,
        IDS_CHECK_FAILED_NOTE = 9991,
    };

    CTPlotReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CTPlotReportType(const CTPlotReportType& other, CCoordSubset* pOwner);
    ~CTPlotReportType() override;

    // ---- the summary page and the control charts (SummaryRows.h) -----------------------
    void AddSummaryRows(CSummaryRows& rows) override;
    std::optional<double> GetChartValue(EKindValue which, GADList& dataSets) override;

    // ---- record ------------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- report type -------------------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    UINT GetEditorFormID() const override { return kEditorFormId; }
    CStr GetKey() const override { return CStr(u"TPlotReportType"); }
    CStr GetTitle() const override { return CStr(u"t-Plot Reports"); }
    UINT GetTypeStringID() const override { return IDS_TYPE_TEXT; }
    // Error page + tabular report + plot, each 0 or 1.
    int GetSubReportCount() const override;
    // External surface area, then micropore volume of the data set (up to
    // index 25).
    void GetResults(std::vector<double>& values, int nDataSet) override;
    bool WantsAllDataSets() const override { return m_wPlot != 0 && m_plot.SelectFlag(4) != 0; }
    void OnLegacySelect(BYTE bSelected) override;
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    bool HasOptions() const override { return true; }
    // Whether a validation check fails; calculates the data sets first.
    bool HasParameterRows(const GADList& dataSets) const override;

    // ---- printing ------------------------------------------------------------------------------
    CStr GetSubReportTitle(int nIndex) const override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    // The settings table of the options report.
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    // Results, thickness-curve and data tables of data set 0, and the
    // footnote when the micropore area shows "*".
    CReportDataItemBase* PrintTabular(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                      CReportDataItemBase* pAfter);
    // The rows of the printed results table.
    void AddResultTableRows(CReportParamTable& table, const GAD& sample, bool bInteractive);
    // Whether the micropore area of data set 0 is printed as "*".
    bool MicroporeAreaHidden() const;
    CReportGraphData* PrintPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                CReportDataItemBase* pAfter);
    // An empty curve, its fit line and the sub-curve of the points outside
    // the fit band for data set k.
    CRSGraphCurveData& AddDataSetCurves(CReportModel& model, CReportGraphData& graph, int k, int nXAxis, int nYAxis,
                                        const CStr& caption);
    // Fills the curve of data set k from result k: the points of the data
    // set's own fit band (t above 0) on the curve, the others on the
    // sub-curve, and the fitted line.
    void RefreshCurve(CRSGraphCurveData& curve, const GAD& dataSet, int k);
    // The rows the interactive editor shows for data set 0.
    void AddResultRows(CReportParamTable& table, GADList& dataSets);
    // The plot's axes from the plot options (display units) with the
    // default grids.
    void ScalePlotAxes(CRSGraphAxisData& x, CRSGraphAxisData& y) const;
    // The interactive editor's graph: the plot's title and axes, a curve
    // with its fit line per data set the framework counts.
    void SetupInteractiveGraph(CReportModel& model, CReportGraphData& graph, GADList& dataSets);
    void RefreshInteractiveGraph(CReportGraphData& graph, GADList& dataSets);

    // ---- settings access ------------------------------------------------------------------------
    // Fit range low, high and the area correction factor by index 0 to 2;
    // null for another index.
    double* GetParameter(int i);
    void SetFitRange(double dLow, double dHigh)
    {
        m_aParams[0] = dLow;
        m_aParams[1] = dHigh;
    }
    double GetFitRangeLow() const { return m_aParams[0]; }
    double GetFitRangeHigh() const { return m_aParams[1]; }
    double GetAreaCorrection() const { return m_aParams[2]; }
    // low <= t <= high; a t that is not a number is outside.
    bool InFitRange(double t) const { return m_aParams[0] <= t && t <= m_aParams[1]; }
    // The lowest and the highest relative pressure below 1 (to a step of
    // 0.001) at which the selected equation gives a thickness; false when
    // it gives none.
    bool ThicknessSpan(double& dLow, double& dHigh);
    // The relative pressure at which the selected equation gives the
    // thickness t (stored units), the equation taken as rising with the
    // pressure: found between the lowest and the highest relative pressure
    // below 1 at which it gives a thickness, and that end when t lies
    // beyond it; 0 when it gives none.
    double PressureAtThickness(double t);
    // The thickness the selected equation gives at the relative pressure p;
    // where it gives none, at the nearest end of ThicknessSpan (0 when it
    // gives none at all).
    double ThicknessAtPressure(double p);
    // The equation chosen by the selector; Halsey for a selector above 5.
    Equation& GetThicknessEquation();
    Equation& GetEquation(int i);
    CStr GetEquationName() const;
    CStr GetTotalAreaSourceName() const;
    WORD& Selector() { return m_nSelector; }
    WORD GetSelector() const { return m_nSelector; }
    WORD& TableFlag() { return m_wTable; }
    WORD GetTableFlag() const { return m_wTable; }
    WORD& PlotFlag() { return m_wPlot; }
    WORD GetPlotFlag() const { return m_wPlot; }
    TPlotData& PlotOptions() { return m_plot; }
    const TPlotData& PlotOptions() const { return m_plot; }
    WORD& AreaSource() { return m_nAreaSource; }
    WORD GetAreaSource() const { return m_nAreaSource; }
    DSurfaceArea EnteredArea() const { return DSurfaceArea(m_dEnteredArea); }
    void SetEnteredArea(double dArea) { m_dEnteredArea = dArea; }
    double* EnteredAreaAddress() { return &m_dEnteredArea; }
    HalseyEquation& Halsey() { return m_Halsey; }
    HarkinsEquation& Harkins() { return m_Harkins; }
    CCarbonEquation& Carbon() { return m_Carbon; }
    BroekhoffDeBoerEquation& Broekhoff() { return m_Broekhoff; }
    UserDefinedEquation& UserDefined() { return m_User; }
    KrukJaroniecSayariEquation& KJS() { return m_KJS; }

    // ---- calculation -------------------------------------------------------------------------
    // The total surface area of the run: the entered value, or the BET or
    // Langmuir area of data set 0 from the types of the sample's own report
    // list (0 when the sample has no such type).
    double GetTotalSurfaceArea(GADList& dataSets);
    // t of every point of the result by this settings' equation.
    void ComputeThicknesses(STPlotResult& result);
    // Marks the points of this settings' fit band with a quantity of at
    // least 0 and puts them into `fit` as (t, q); true for more than one.
    bool SelectFitPoints(std::vector<CZVPoint>& fit, STPlotResult& result) const;
    // The fit of one data set into its result; false when it failed (the
    // message is on the error list).
    bool FitSample(const GAD& dataSet, STPlotResult& result);
    // Fit values, volumes and areas 0, valid 0, no points used; the total
    // surface area stays.
    static void ResetResult(STPlotResult& result);

    const STPlotResult& GetResult(int i) const { return m_aResults[ClampSet(i)]; }
    STPlotResult& Result(int i) { return m_aResults[ClampSet(i)]; }
    bool HasErrorPage() const { return m_bErrorPage != 0; }

    // Results of data set 0, read by the summary and the checks.
    DSurfaceArea GetExternalSurfaceArea() const { return DSurfaceArea(m_aResults[0].dExternalArea); }
    DSurfaceArea GetMicroporeArea() const { return DSurfaceArea(m_aResults[0].dMicroArea); }
    DPoreVolume GetMicroporeVolume() const { return DPoreVolume(m_aResults[0].dMicroVolume); }
    // External area, micropore area or micropore volume of data set 0
    // below 0.
    bool ValidationFailed() const;
    // The validation check table of the validation page.
    CReportDataItemBase* PrintParameterTable(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                             CReportDataItemBase* pAfter) override;

protected:
    static int ClampSet(int i) { return i < 0 ? 0 : (i >= kDataSets ? kDataSets - 1 : i); }
    // The data set's own t-plot settings (its sample's copy), or these.
    CTPlotReportType& OwnSettings(const GAD& dataSet);
    // The settings every older-record import ends with.
    void FinishOldImport();
    bool ReadEquation(std::istream& is, Equation& eq);

    // Settings.
    WORD m_nSelector = Equation::HARKINS_JURA;
    HalseyEquation m_Halsey;
    HarkinsEquation m_Harkins;
    CCarbonEquation m_Carbon;
    BroekhoffDeBoerEquation m_Broekhoff;
    UserDefinedEquation m_User;
    KrukJaroniecSayariEquation m_KJS;
    std::array<double, 3> m_aParams{3.5, 5.0, 1.0};
    WORD m_wTable = 1;
    WORD m_wPlot = 1;
    TPlotData m_plot;
    WORD m_nAreaSource = TPLOT_AREA_BET;
    double m_dEnteredArea = 1.0;

    // Calculation state.
    std::array<STPlotResult, kDataSets> m_aResults;
    BYTE m_bErrorPage = 0;
    CPassHeads m_Heads{kOverlayHeads};
    CStr m_strSuccessHead;
};

class TPlot : public CTPlotReportType, public CBexaEditReportType {
public:
    TPlot(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    TPlot(const TPlot& other, CCoordSubset* pOwner);
    ~TPlot() override;

    CEditReportType* GetEditReportType() override { return this; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    bool Edit(void* pParentWindow) override;
    int GetInteractiveCount() const override { return 1; }
    bool EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor) override;
    // ".VQT" files: the block at 8286.
    void ImportOldSettings1(CStr& notes, const BYTE* pRecord, std::size_t nSize) override;
    // "SM" files: the block at 110.
    void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize) override;
    // "SI" and "SK" files.
    void ImportOldSettings3(CStr& notes, const BYTE* pRecord, std::size_t nSize, int nArgument) override;

private:
    // Three floats of the record into the constants of an equation, in the
    // order given (a negative offset takes the float negated).
    bool TakeConstants(const BYTE* pRecord, std::size_t nSize, Equation& eq, const std::array<long, 3>& offsets);
};

// The editors of the t-plot: its row of the editor registry
// (core/EditorRegistry.h), which the editors' library gives (this library
// links no editors).
using TPlotEditorCreator = bool (*)(TPlot& type, void* pParentWindow);
using TPlotInteractiveCreator = bool (*)(TPlot& type, void* pParentWindow, GADList* pDataSets);
struct STPlotEditorHooks {
    TPlotEditorCreator pEdit = nullptr;
    TPlotInteractiveCreator pInteractive = nullptr;
};

std::unique_ptr<CReportTypeBase> CreateTPlotReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                       LONG openMode, const SReportKindInfo& kind);
