#pragma once
// CAlphaSReportType: the alpha-s report (type code 116, settings part 326).
// A reference (standard) curve maps each relative pressure of a sample's
// adsorption isotherm to an alpha-s value; the quantity adsorbed is fitted
// as a straight line of alpha-s over the points inside the fit range. The
// slope, scaled by the reference material's area, gives the surface area;
// the intercept gives the micropore volume.
//
// Settings record, version 4 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   reference-curve point count        u16
//   that many points                   CZVPoint (u16 2, p/p0, alpha-s)
//   fit range low, high                2 x f64
//   relative-pressure range            CPressureRange record
//   tabular report, plot               2 x u16
//   plot options                       CPlotData record
//   reference name                     CStr record
//   reference area                     f64
// Versions 1 and 2 keep the pressure range as two doubles; version 1 ends
// after the reference name.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "core/FormattedNumeric.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportType.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/model/LineFit.h"
#include "reports/model/PlotData.h"
#include "reports/model/ZVPoint.h"
#include "reports/surface/ComparisonRun.h"

class CReportParamTable;
class CReportGraphData;
class CRSGraphCurveData;

// alpha-s: dimensionless, 0 to 1000, default 1; 4 decimals (width 9).
HALDEN_FORMATTED_VALUE_CLASS(DAlphaS, double);
// A reference material's area per mass: 0 to 9999.9999, default 0 (0 means
// unknown); 4 decimals (width 9).
HALDEN_FORMATTED_VALUE_CLASS(DSurfaceArea0, double);

// The alpha-s plot's options: flags 2, 3 and 4 (x automatic, y automatic,
// overlays) and the axis limits, x in alpha-s, y in stored quantity units.
class CAlphaSPlotOptions : public CPlotData {};

class CAlphaSReportType;

// The option editor and the interactive editor are opened through the
// hooks of reports/surface/SurfaceEditorHooks.h.

class CAlphaSReportType : public CReportType, public CBexaEditReportType {
public:
    using PointTable = GAD::PointTable;
    using FlagTable = TDynamicTableBase<short, 0>;

    static constexpr WORD kDataId = 326;
    static constexpr BYTE kVersion = 4;
    static constexpr int kDataSetCount = CComparisonRun::kDataSetCount;
    static constexpr UINT kEditorFormId = 11152;
    static constexpr UINT kInteractiveFormId = 12163;
    // The relative pressure at which the sample's quantity is read for the
    // surface area.
    static constexpr double kAreaPressure = 0.4;

    // The registry's prototype, attached to the template file.
    CAlphaSReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    // A copy nested in the owner part (the clone): settings only.
    CAlphaSReportType(const CAlphaSReportType& other, CCoordSubset* pOwner);
    ~CAlphaSReportType() override;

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
    CEditReportType* GetEditReportType() override { return this; }
    UINT GetEditorFormID() const override { return kEditorFormId; }
    CStr GetKey() const override { return CStr(u"AlphaSReportType"); }
    CStr GetTitle() const override { return CStr(u"Alpha-S Method"); }
    UINT GetTypeStringID() const override { return 9214; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    int GetSubReportCount() const override;
    bool WantsAllDataSets() const override;
    CStr GetSubReportTitle(int nIndex) const override;
    int GetInteractiveCount() const override { return 1; }
    bool EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor) override;
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                     GADList& dataSets, CReportDataItemBase* pAfter) override;
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    bool HasOptions() const override { return true; }

    // ---- editors -------------------------------------------------------------------------------
    bool Edit(void* pParentWindow) override;
    // Older sample files carry no alpha-s settings: each hook restores the
    // defaults.
    void ImportOldSettings1(CStr& notes, const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings3(CStr& notes, const BYTE* pRecord, std::size_t nSize, int nArgument) override;

    // ---- calculation -------------------------------------------------------------------------
    // Rebuilds the calculation state from the data set, with the data set's
    // own alpha-s settings (its sample's copy; these when it has none).
    void CalculateAlphaS(const GAD& dataSet);
    // The alpha-s surface area from the last calculation: the reference area
    // times slope / V, V the quantity at p/p0 = 0.4 (0 when V is 0). False,
    // with `area` untouched, when no point reaches 0.4 or the first point
    // lies above it. V and the slope are both in stored units.
    bool ComputeSurfaceArea(DSurfaceArea0& area) const;
    const CLineFit& GetLineFit() const { return m_lineFit; }
    void SetFitRange(double dLow, double dHigh)
    {
        m_dFitLow = dLow;
        m_dFitHigh = dHigh;
    }
    // The alpha-s the reference curve gives at the relative pressure p, as
    // the calculation takes it; false where the curve does not reach (no
    // points, or p outside its first and last pressure).
    bool AlphaSAt(double p, double& a) const;
    // The relative pressure at which the reference curve gives alpha-s a,
    // the curve taken as rising: within its first and last pressure, that
    // end when a lies beyond it; 0 without a curve.
    double PressureAtAlphaS(double a) const;
    // The reference curve's first and last pressure; false without points.
    bool ReferenceSpan(double& dFirst, double& dLast) const;

    // ---- printing ----------------------------------------------------------------------------
    CReportDataItemBase* PrintResultsTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                           GADList& dataSets);
    void AddResultRows(CReportParamTable& table, GADList& dataSets);
    CReportDataItemBase* PrintPointTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);
    CReportDataItemBase* PrintPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                   CReportDataItemBase* pAfter);
    // The curves of the data set last calculated; the curve of fitted points
    // or null.
    CRSGraphCurveData* AddDataSetCurves(CReportModel& model, CReportGraphData& graph, int nDataSet, int nXAxis,
                                        int nYAxis, const CStr& caption);
    // The interactive editor's graph: axes as in the plot, a curve per data
    // set the framework counts.
    void SetupInteractiveGraph(CReportModel& model, CReportGraphData& graph, GADList& dataSets);
    void RefreshInteractiveGraph(CReportGraphData& graph, GADList& dataSets);
    void RefreshCurve(CRSGraphCurveData& curve);

    // ---- settings ----------------------------------------------------------------------------
    CStr& ReferenceName() { return m_strReferenceName; }
    const CStr& ReferenceName() const { return m_strReferenceName; }
    PointTable& ReferenceCurve() { return m_curve; }
    const PointTable& ReferenceCurve() const { return m_curve; }
    DSurfaceArea0& ReferenceArea() { return m_referenceArea; }
    const DSurfaceArea0& ReferenceArea() const { return m_referenceArea; }
    double GetFitLow() const { return m_dFitLow; }
    double GetFitHigh() const { return m_dFitHigh; }
    // The fit range's bounds for the option editor's fields.
    double& FitLowRef() { return m_dFitLow; }
    double& FitHighRef() { return m_dFitHigh; }
    WORD& TableFlag() { return m_wTable; }
    WORD GetTableFlag() const { return m_wTable; }
    WORD& PlotFlag() { return m_wPlot; }
    WORD GetPlotFlag() const { return m_wPlot; }
    CAlphaSPlotOptions& PlotOptions() { return m_plot; }
    const CAlphaSPlotOptions& PlotOptions() const { return m_plot; }

    // ---- state of the last calculation ---------------------------------------------------------
    const PointTable& SamplePoints() const { return m_samplePoints; }
    const PointTable& AlphaSPoints() const { return m_alphaPoints; }
    const FlagTable& ValidFlags() const { return m_valid; }
    const FlagTable& FitFlags() const { return m_fitFlags; }
    BYTE GetFailureFlag() const { return m_run.GetFailureFlag(); }
    BYTE GetFailureMark(int i) const { return m_run.GetFailureMark(i); }

private:
    class CReference;
    void TakeDefaults();

    // Settings.
    CStr m_strReferenceName;
    PointTable m_curve;
    double m_dFitLow = 0.2;
    double m_dFitHigh = 0.4;
    WORD m_wTable = 1;
    WORD m_wPlot = 1;
    CAlphaSPlotOptions m_plot;
    DSurfaceArea0 m_referenceArea;

    // Calculation state.
    PointTable m_samplePoints;
    PointTable m_alphaPoints;
    FlagTable m_valid;
    FlagTable m_fitFlags;
    CLineFit m_lineFit;
    CComparisonRun m_run;
};

// The registry's creator of the alpha-s row.
std::unique_ptr<CReportTypeBase> CreateAlphaSReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                        LONG openMode, const SReportKindInfo& kind);
