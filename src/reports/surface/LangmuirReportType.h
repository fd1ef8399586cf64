#pragma once
// The Langmuir report (type code 104, settings part 312): each selected
// point (absolute pressure p, quantity Q per gram) becomes p/Q, and the line
// p/Q = intercept + slope·p is fitted through the points of the fit range.
// Vm = 1/slope, K = slope/intercept, and Vm with the adsorptive's
// cross-sectional area gives the Langmuir surface area. Optionally the
// points are first replaced by quantities interpolated at a fixed table of
// absolute pressures.
//
//   CLangmuirReportType  + CReportType: settings, record, calculation,
//                          calculation pass, printing
//   CLangmuir            + CBexaEditReportType: clone, editors, older records
//
// Record, version 6 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   plot flags 2, 3, 4, then data flags 4, 2, 3      6 x u16
//   tabular report, Langmuir plot, isotherm plot, 0  4 x u16
//   (plot x min, max), (plot y min, max),
//   (data x min, max), (data y min, max)             4 x CZVPoint
//   interpolation table                              CPressureTable record
//   pressure range                                   CPressureRange record
//   fit range low, high                              2 x f64 (mmHg)
//   interpolation mode                               u16
// Versions 1 to 5 are read too (see ReadData).
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "analysiscond/PressureTable.h"
#include "core/FormattedNumeric.h"
#include "numerics/NumZeroSum.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportType.h"
#include "reports/framework/SurfaceAreaSource.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/model/LineFit.h"
#include "reports/model/PlotData.h"
#include "reports/model/QuantityTransforms.h"
#include "reports/model/SurfaceArea.h"
#include "reports/model/ZVPoint.h"
#include "reports/surface/TemkinFitPass.h"

class CReportParamTable;
class CRSGraphCurveData;

// p/Q in mmHg per cm³/g STP (GasPressure_T then GasAmountAdsorbedInv_T);
// 0 to 99999.999, default 1; display width 9 with 3 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DLangmuirTransform, double);
// The Langmuir constant K in 1/mmHg (GasPressureInv_T); 0 to 99.999999,
// default 1; display width 9 with 6 decimals.
HALDEN_FORMATTED_VALUE_CLASS(DInversePressure, double);

// The options of the Langmuir plot and of the isotherm plot.
class CLangmuirPlotOptions : public CPlotData {};
class CLangmuirDataOptions : public CPlotData {};

class CLangmuirReportType : public CReportType, public ILangmuirSurfaceArea {
public:
    static constexpr WORD kDataId = 312;
    static constexpr BYTE kVersion = 6;
    static constexpr int kDataSets = CFitPassState::kDataSets;
    static constexpr double kAvogadro = 6.02214129e23;
    // 22414 cm³ STP per mole times 1e18 nm² per m².
    static constexpr double kMolarVolumeArea = 2.2414e22;
    static constexpr const char16_t* kShortTable = u"Fewer than three points provided to Interpolation Table";
    enum : UINT {
        IDS_FIT_FAILED = 6061,
        IDS_TABLE_NOT_COVERED = 6063,
        IDS_TOO_FEW_POINTS = 6068,
    };
    // Sub-report kinds.
    enum EKind : int { KIND_ERRORS = 0, KIND_TABLES = 1, KIND_LANGMUIR_PLOT = 2, KIND_ISOTHERM_PLOT = 3 };

    CLangmuirReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CLangmuirReportType(const CLangmuirReportType& other, CCoordSubset* pOwner);
    ~CLangmuirReportType() override;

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
    UINT GetEditorFormID() const override { return 11004; }
    CStr GetKey() const override { return CStr(u"LangmuirReportType"); }
    CStr GetTitle() const override { return CStr(u"Langmuir Reports"); }
    UINT GetTypeStringID() const override { return 6140; }
    int GetSubReportCount() const override;
    bool WantsAllDataSets() const override { return PrintsOverlays(); }
    CStr GetSubReportTitle(int nIndex) const override;
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    CReportDataItemBase* PrintParameterTable(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                             CReportDataItemBase* pAfter) override;
    bool HasOptions() const override { return true; }
    // Whether a validation check fails; calculates the data sets first.
    bool HasParameterRows(const GADList& dataSets) const override;
    // Area, K and Vm of the last calculation when its fit is valid.
    void GetResults(std::vector<double>& values, int nDataSet) override;

    // Whether the printed plots show overlays: (Langmuir plot and its flag
    // 4) or (isotherm plot and its flag 4).
    bool PrintsOverlays() const;
    // The kind of sub-report i; -1 when there is none.
    int GetSubReportKind(int nIndex) const;

    // ---- calculation -------------------------------------------------------------------------
    // Recomputes the calculation state for the data set; true when it is
    // usable (more than one selected point and a valid line whose slope and
    // intercept are not 0). Messages go to the error list.
    bool CalculateSample(const GAD& dataSet);
    // Whether the data set's pressures cover the interpolation table: the
    // first two table pressures lie above the data set's first pressure and
    // a later data-set pressure lies above the table's last but one.
    bool CoversInterpolationTable(const GAD& dataSet) const;
    // Whether the interpolation-table mode applies (on, and no interactive
    // editor shows the type).
    bool InterpolationActive() const { return m_wInterpolate != 0 && m_bInteractive == 0; }
    void SetFitRange(double dLow, double dHigh)
    {
        m_dFitLow = dLow;
        m_dFitHigh = dHigh;
    }
    double GetFitLow() const { return m_dFitLow; }
    double GetFitHigh() const { return m_dFitHigh; }
    // Whether the fit takes a selected point at the absolute pressure p
    // (mmHg): inside the fit range.
    bool InFitRange(double p) const;
    static double PressureOverQuantity(double p, double q) { return q == 0.0 ? 0.0 : p / q; }
    // The fitted quantity at p: p K Vm / (K p + 1), and 0 at the curve's
    // pole, where K p + 1 is 0 within the rounding of K p.
    static double LangmuirQuantity(double p, double dVm, double dK)
    {
        const double kp = dK * p;
        return NNumZeroSum::Vanishes(kp, 1.0) ? 0.0 : p * (dK * dVm) / (kp + 1.0);
    }

    DSurfaceArea GetSurfaceArea() const override { return DSurfaceArea(m_dArea); }
    double GetSurfaceAreaError() const { return m_dAreaError; }
    double GetCorrelation() const { return m_fit.m_dCorrelation; }
    double GetLangmuirConstant() const { return m_dK; }
    DMonolayerCapacity GetMonolayerCapacity() const { return DMonolayerCapacity(m_dVm); }
    double GetCrossSection() const { return m_dSigma; }
    const CLineFit& GetLineFit() const { return m_fit; }
    // The selected points' pressures and quantities, and the transform
    // p/Q of each.
    const std::vector<double>& GetSelectedPressures() const { return m_selectedP; }
    const std::vector<double>& GetSelectedQuantities() const { return m_selectedQ; }
    const std::vector<double>& GetTransforms() const { return m_transformed; }
    // Every point's pressure and quantity, and the fitted quantity there.
    const std::vector<double>& GetIsothermPressures() const { return m_isothermP; }
    const std::vector<double>& GetIsothermQuantities() const { return m_isothermQ; }
    const std::vector<double>& GetFittedQuantities() const { return m_fitted; }
    const CFitPassState& GetPassState() const { return m_pass; }

    // ---- printing ----------------------------------------------------------------------------
    CReportDataItemBase* PrintTables(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);
    // The rows of the results table (the interactive table too).
    void AddResultTableRows(CReportParamTable& table) const;
    // Selector 0 the Langmuir plot, 1 the isotherm plot.
    CReportGraphData* PrintPlot(CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                CReportDataItemBase* pAfter, int nSelector);
    CRSGraphCurveData& AddDataSetCurves(CReportModel& model, CReportGraphData& graph, int nDataSet,
                                        const CStr& caption, int nXAxis, int nYAxis, int nSelector);
    // The points of the fit range of the data set's own settings on the
    // curve, the others on its sub-curve, and the fitted line.
    void FillLangmuirCurve(CRSGraphCurveData& curve, const GAD& dataSet) const;
    // The isotherm up to its highest pressure, the fitted isotherm on the
    // sub-curve; nothing for a failed data set.
    void FillIsothermCurve(CRSGraphCurveData& curve, int nDataSet) const;
    // The interactive editor's graph: axes as the Langmuir plot, one curve
    // per data set calculated.
    void SetupInteractiveGraph(CReportModel& model, CReportGraphData& graph, GADList& dataSets);
    void RefreshInteractiveGraph(CReportGraphData& graph, GADList& dataSets);
    void AddResultRows(CReportParamTable& table, GADList& dataSets);

    // ---- validation --------------------------------------------------------------------------
    // Each adds its row when given a table and answers whether it fails.
    bool CheckLangmuirConstant(CReportParamTable* pTable) const;
    bool CheckCorrelation(CReportParamTable* pTable) const;
    bool CheckSurfaceArea(CReportParamTable* pTable) const;

    // ---- settings ------------------------------------------------------------------------------
    short m_wTable = 1;
    short m_wLangmuirPlot = 1;
    short m_wIsothermPlot = 0;
    CLangmuirPlotOptions m_plot;
    CLangmuirDataOptions m_data;
    CPressureTable m_table;
    double m_dFitLow = 0.0;
    double m_dFitHigh = 760.0;
    WORD m_wInterpolate = 0;

protected:
    void ClearResults();
    // The axes of the Langmuir plot or of the isotherm plot from their options.
    void ScalePlotAxes(CRSGraphAxisData& x, CRSGraphAxisData& y, int nSelector) const;
    // The fit range of the data set's own Langmuir settings.
    const CLangmuirReportType& OwnSettings(const GAD& dataSet) const;
    CFitPassState m_pass;
    // transformed[i] = PressureOverQuantity(p[i], q[i])
    static void Transform(double* transformed, const double* p, const double* q, std::size_t n);
    // fitted[i] = LangmuirQuantity(p[i], dVm, dK)
    static void FittedIsotherm(double* fitted, const double* p, std::size_t n, double dVm, double dK);
    std::vector<double> m_selectedP;
    std::vector<double> m_selectedQ;
    std::vector<double> m_transformed;
    std::vector<double> m_isothermP;
    std::vector<double> m_isothermQ;
    std::vector<double> m_fitted;
    std::vector<double> m_fitX;   // the fit table when some points lie outside
    std::vector<double> m_fitY;   // the fit range
    CLineFit m_fit;
    double m_dArea = 0.0;
    double m_dAreaError = 0.0;
    double m_dK = 0.0;
    double m_dVm = 0.0;
    double m_dSigma = 0.0;
};

class CLangmuir : public CLangmuirReportType, public CBexaEditReportType {
public:
    CLangmuir(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CLangmuir(const CLangmuir& other, CCoordSubset* pOwner);
    ~CLangmuir() override;

    CEditReportType* GetEditReportType() override { return this; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    bool Edit(void* pParentWindow) override;
    int GetInteractiveCount() const override { return 1; }
    bool EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor) override;
    void ImportOldSettings1(CStr& notes, const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings3(CStr& notes, const BYTE* pRecord, std::size_t nSize, int nArgument) override;

private:
    // The options every older-record hook sets alike.
    void FinishOldImport();
    // A Langmuir plot axis from two floats: either nonzero fixes the axis.
    void TakeOldAxis(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, int nFlag, int nCoord);
};

// The editors of the Langmuir report: its row of the editor registry
// (core/EditorRegistry.h), which the editors' library gives (this library
// links no editors).
using LangmuirEditorCreator = bool (*)(CLangmuir& type, void* pParentWindow);
using LangmuirInteractiveCreator = bool (*)(CLangmuir& type, void* pParentWindow, GADList* pDataSets);
struct SLangmuirEditorHooks {
    LangmuirEditorCreator pEdit = nullptr;
    LangmuirInteractiveCreator pInteractive = nullptr;
};

std::unique_ptr<CReportTypeBase> CreateLangmuirReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                          LONG openMode, const SReportKindInfo& kind);
