#pragma once
// CBETReportType: the BET report (type code 103, settings part 311). It
// keeps the BET settings of a sample, runs the BET fit over the data sets
// of a report run (the sample, then up to 25 overlays), collects the run's
// messages and offers its results to the summary, statistical process
// control and user-defined reports.
//
// Settings record, version 6 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   w4 w5 w6 w7 w8 w9                  6 x u16
//   w0 w1 w2 w3                        4 x u16
//   P0 P1 P2 P3                        4 x CZVPoint (u16 2, x, y)
//   report-pressure table              CPressureTable record
//   relative-pressure range            CPressureRange record
//   fit range low, high                2 x f64
//   interpolation flag                 u16
// Versions 1 to 5 are read too (see ReadData).
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "analysiscond/PressureTable.h"
#include "reports/framework/PassHeads.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportType.h"
#include "reports/framework/SurfaceAreaSource.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/model/ZVPoint.h"
#include "reports/surface/BETFit.h"

class CReportParamTable;
class CRSGraphAxisData;

class CBETReportType : public CReportType, public CBexaEditReportType, public IBETSurfaceArea {
public:
    static constexpr WORD kDataId = 311;
    static constexpr BYTE kVersion = 6;
    static constexpr int kFitCount = 26;
    static constexpr int kOverlayCount = 25;
    static constexpr int kHeadPathChars = 54;
    // Option words.
    enum EOption : int {
        OPT_TABLES = 0,            // sub-report 1: results and points tables
        OPT_BET_PLOT = 1,          // sub-report 2: the BET plot
        OPT_ISOTHERM_PLOT = 2,     // sub-report 3: the isotherm with the model
        OPT_SUMMARY = 3,           // offer the result to the summary
        OPT_BET_AUTO_X = 4,
        OPT_BET_AUTO_Y = 5,
        OPT_BET_OVERLAYS = 6,
        OPT_ISO_OVERLAYS = 7,
        OPT_ISO_AUTO_X = 8,
        OPT_ISO_AUTO_Y = 9,
        OPTION_COUNT = 10,
    };
    // Literal texts of failed fits and of a short interpolation table.
    static constexpr const char16_t* kTooFewPoints =
        u"BET Calculation: At least 2 Points must be supplied for the BET Calculation's Least Squares Fit";
    static constexpr const char16_t* kZeroIntercept =
        u"BET Calculation: Calculated Y Intercept is exactly zero. Suspect bad Least Squares data supplied to BET.";
    static constexpr const char16_t* kCalculationError = u"BET Calculation Error";
    static constexpr const char16_t* kShortTable = u"Fewer than three points provided to Interpolation Table";

    // The registry's prototype, attached to the template file.
    CBETReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    // A copy nested in the owner part (the clone).
    CBETReportType(const CBETReportType& other, CCoordSubset* pOwner);
    ~CBETReportType() override;

    // ---- the summary page and the control charts (SummaryRows.h) -----------------------
    void AddSummaryRows(CSummaryRows& rows) override;
    std::optional<double> GetChartValue(EKindValue which, GADList& dataSets) override;
    bool GetSinglePointRange(double& dLow, double& dHigh) const override;

    // ---- record ------------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- report type -------------------------------------------------------------------------
    WORD GetCode() const override { return kDataId; }
    CEditReportType* GetEditReportType() override { return this; }
    // The option editor and the interactive editor, through the creators
    // the editors' library registers.
    bool Edit(void* pParentWindow) override;
    int GetInteractiveCount() const override { return 1; }
    bool EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor) override;
    UINT GetEditorFormID() const override { return 11003; }
    CStr GetKey() const override { return CStr(u"CBETReportType"); }
    CStr GetTitle() const override { return CStr(u"BET Reports"); }
    UINT GetTypeStringID() const override { return 6260; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    int GetSubReportCount() const override;
    void GetResults(std::vector<double>& values, int nDataSet) override;
    bool WantsAllDataSets() const override;
    CStr GetSubReportTitle(int nIndex) const override;
    void OnLegacySelect(BYTE bSelected) override;
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    // The settings listing of the report-options report.
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    CReportDataItemBase* PrintParameterTable(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                             CReportDataItemBase* pAfter) override;
    bool HasOptions() const override { return true; }
    // Whether a validation check is flagged; calculates the data sets first.
    bool HasParameterRows(const GADList& dataSets) const override;

    // ---- older records -------------------------------------------------------------------------
    void ImportOldSettings1(CStr& notes, const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings3(CStr& notes, const BYTE* pRecord, std::size_t nSize, int nArgument) override;

    // ---- calculation -------------------------------------------------------------------------
    void CalculateSample(CBETFit& fit, const GAD& dataSet);
    bool CheckInterpolationCoverage(const GAD& dataSet);
    void ReportFitStatus(WORD nSubCode);
    // Calculates the data sets, then the area of fit i (0 when i is out of
    // range).
    double GetSurfaceArea(GADList& dataSets, int nIndex);
    // The same area for the callers that find the BET type by its code
    // (the sample's surface areas, the t-plot, the isotherm listing).
    double GetResultValue(GADList& dataSets, int nDataSet) override { return GetSurfaceArea(dataSets, nDataSet); }
    // Area, C and Qm of fit i when it is valid; nothing otherwise.
    void GetResultValues(std::vector<double>& values, int nIndex) const;
    // A copy of fit i (an empty fit out of range).
    CBETFit GetFit(int nIndex) const;
    const CBETFit& Fit(int nIndex) const { return m_fits[ClampFit(nIndex)]; }

    // ---- printing ----------------------------------------------------------------------------
    CReportDataItemBase* PrintResultsTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                           double dSigma);
    // The rows of the results table from fit 0 (also the interactive
    // editor's result table).
    void AddResultRows(CReportParamTable& table, double dSigma) const;
    CReportDataItemBase* PrintPointsTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);
    CReportGraphData* PrintBETPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                   CReportDataItemBase* pAfter);
    CReportGraphData* PrintIsothermPlot(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                        CReportDataItemBase* pAfter);
    // The curves of data set a (the interactive editor draws with these
    // too): the fitted points with the not-fitted used points as a
    // sub-curve and the fit line ...
    CRSGraphCurveData& AddBETPlotCurves(CReportGraphData& graph, CReportModel& model, int nDataSet,
                                        const CStr& caption, int nXAxis = 1, int nYAxis = 2);
    // ... and the measured isotherm up to its first falling pressure (or
    // x >= 1) with the BET model over the same points as a sub-curve.
    CRSGraphCurveData& AddIsothermCurves(CReportGraphData& graph, CReportModel& model, int nDataSet,
                                         const CStr& caption, int nXAxis = 1, int nYAxis = 2);

    // ---- interactive editor ------------------------------------------------------------------
    // The graph of pane 0 (the BET plot) or of pane 2 (the Rouquerol plot):
    // the axes of the printed BET plot and one curve per data set
    // calculated; the BET curves carry their fit line.
    void SetupInteractiveGraph(CReportModel& model, CReportGraphData& graph, GADList& dataSets, bool bRouquerol);
    // The curves of the sample and of every overlay that did not fail.
    void RefreshInteractiveGraph(CReportGraphData& graph, GADList& dataSets, bool bRouquerol);
    void RefreshBETCurve(CRSGraphCurveData& curve, int nDataSet) const;
    void RefreshRouquerolCurve(CRSGraphCurveData& curve, int nDataSet) const;

    // ---- validation --------------------------------------------------------------------------
    enum ECheck : int { CHECK_OK = 0, CHECK_NEGATIVE = 1, CHECK_HIGH = 2 };
    // The checks, made on fit 0: C negative or above 300, r below 0.9975,
    // a negative area, and fitted pressures (in their order) whose first
    // lies below 0.05 or whose last lies above 0.3 (none: not flagged).
    static int CheckBETConstant(double dC);
    static bool CheckCorrelation(double dR);
    static bool CheckSurfaceArea(double dArea);
    static bool CheckFitRange(const std::vector<double>& fitted);
    // Calculates the data sets (the pending sub-reports stay as they are)
    // and answers whether any check is flagged.
    bool HasValidationWarnings(GADList& dataSets);

    // ---- settings ----------------------------------------------------------------------------
    WORD GetOption(int i) const { return i >= 0 && i < OPTION_COUNT ? m_w[static_cast<std::size_t>(i)] : 0; }
    void SetOption(int i, WORD w)
    {
        if (i >= 0 && i < OPTION_COUNT)
            m_w[static_cast<std::size_t>(i)] = w;
    }
    CZVPoint& AxisPoint(int i) { return m_p[static_cast<std::size_t>(i & 3)]; }
    const CZVPoint& AxisPoint(int i) const { return m_p[static_cast<std::size_t>(i & 3)]; }
    // The settings as the editors' fields bind them.
    WORD& OptionWord(int i) { return m_w[i >= 0 && i < OPTION_COUNT ? static_cast<std::size_t>(i) : 0]; }
    double& FitLowValue() { return m_dFitLow; }
    double& FitHighValue() { return m_dFitHigh; }
    WORD& InterpolationFlagWord() { return m_wInterpolate; }
    void SetFitRange(double dLow, double dHigh)
    {
        m_dFitLow = dLow;
        m_dFitHigh = dHigh;
    }
    double GetFitLow() const { return m_dFitLow; }
    double GetFitHigh() const { return m_dFitHigh; }
    // Whether the calculation uses a point at the relative pressure x (its
    // exclusion aside): inside the report's pressure range and below 1; and
    // whether it fits it: inside the fit range and below 1.
    bool InUsedRange(double x) const;
    bool InFitRange(double x) const;
    WORD GetInterpolationFlag() const { return m_wInterpolate; }
    void SetInterpolationFlag(WORD w) { m_wInterpolate = w; }
    CPressureTable& GetReportPressures() { return m_table; }
    const CPressureTable& GetReportPressures() const { return m_table; }

    // ---- state of the last calculation ---------------------------------------------------------
    BYTE GetFailureFlag() const { return m_bFailed; }
    BYTE GetFailureMark(int i) const { return m_aFailed[ClampFit(i)]; }
    BYTE GetPendingMark(int i) const { return i >= 0 && i < 3 ? m_aPending[static_cast<std::size_t>(i)] : 0; }
    void SetPendingMark(int i, BYTE b)
    {
        if (i >= 0 && i < 3)
            m_aPending[static_cast<std::size_t>(i)] = b;
    }
    // Whether the enabled sub-reports show overlays: (w1 and w6) or (w2
    // and w7).
    bool PrintsOverlays() const;

private:
    static std::size_t ClampFit(int i) { return i >= 0 && i < kFitCount ? static_cast<std::size_t>(i) : 0; }
    void SetOptionDefaults();
    // What the three older-record hooks share after their own fields.
    void FinishOldImport();
    // A pair of floats for an axis: either nonzero gives a fixed axis.
    void TakeOldAxis(const BYTE* pRecord, std::size_t nSize, std::size_t nOffset, int nAutoWord, int nCoord);
    // The highest byte an older record of the hook must reach.
    static bool Covers(std::size_t nSize, std::size_t nLast) { return nSize > nLast; }
    void ForgetHeads();
    bool InterpolationActive() const;
    void AddHead(const CStr& head, CStr& stored);
    // The overlay name of data set j: its file's base name, after string
    // 6611 when it failed.
    CStr OverlayName(const GAD& dataSet, int j) const;
    // The legend caption of an overlay curve: the prompt 1 text in the
    // secured mode (after string 6611 when the overlay failed), else string
    // 6062 with the name and that text.
    static CStr OverlayCaption(const CStr& name, const CStr& prompt, bool bFailed);
    // The axis of a plot from its automatic flag and fixed ends.
    static void ScaleXAxis(CRSGraphAxisData& axis, bool bAuto, double dFirst, double dSecond);

    std::array<WORD, OPTION_COUNT> m_w{};
    std::array<CZVPoint, 4> m_p{};
    std::array<CBETFit, kFitCount> m_fits{};
    // The exclusion flags of the data set a pass is reading (kept for the
    // storage only).
    std::vector<BYTE> m_excluded;
    CPressureTable m_table;
    WORD m_wInterpolate = 0;
    double m_dFitLow = 0.05;
    double m_dFitHigh = 0.3;
    BYTE m_bFailed = 0;
    std::array<BYTE, kFitCount> m_aFailed{};
    std::array<BYTE, 3> m_aPending{{1, 1, 1}};
    CPassHeads m_Heads{kOverlayCount};
    CStr m_strNote;
};

// The editors of the BET report: its row of the editor registry
// (core/EditorRegistry.h), which the editors' library gives (this library
// links no editors).
using BETEditorCreator = bool (*)(CBETReportType& type, void* pParentWindow);
using BETInteractiveCreator = bool (*)(CBETReportType& type, void* pParentWindow, GADList* pDataSets);
struct SBETEditorHooks {
    BETEditorCreator pEdit = nullptr;
    BETInteractiveCreator pInteractive = nullptr;
};

// The registry's creator of the BET row.
std::unique_ptr<CReportTypeBase> CreateBETReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                     LONG openMode, const SReportKindInfo& kind);
