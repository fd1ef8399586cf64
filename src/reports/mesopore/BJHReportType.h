#pragma once
// The BJH and Dollimore-Heal report types: pore-size distributions from one
// isotherm branch. CBJHBaseReportType holds the settings and their record,
// runs the calculation pass over the data sets of a report run and prints
// the sub-reports; the four concrete classes fix the identity:
//
//   class               code  data id  branch       method
//   CBJHAdReportType    106   315      adsorption   BJH
//   CBJHDesReportType   107   316      desorption   BJH
//   CDHAdReportType     120   331      adsorption   Dollimore-Heal
//   CDHDesReportType    121   332      desorption   Dollimore-Heal
//
// Settings record, version 7 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   thickness-curve selector            u16
//   six thickness equations             Halsey, Harkins-Jura, carbon black,
//                                       Broekhoff-de Boer, user-defined,
//                                       Kruk-Jaroniec-Sayari (own records)
//   lower, upper pore-size limit, f     3 x f64 (Å, Å, fraction)
//   enable words 0 to 7                 8 x u16 (tabular, plots 1-6, summary)
//   interval mode, smoothed derivatives,
//   correction, cumulative direction    4 x u16
//   fixed pore-size table               CFixedPoreTable record
//   adsorbate property table            AdsParameters record
//   columns                             BJHColumnArray record
//   plots 1 to 6                        6 x CBJHPlotData record
//   pressure range                      CPressureRange record
// Older versions lack fields by method (see ReadData). A selector outside
// 0 to 5 read from a record becomes Harkins-Jura (1).
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "reports/framework/PassHeads.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportType.h"
#include "reports/mesopore/BJHCalc.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/mesopore/PoreColumns.h"
#include "reports/params/AdsParameters.h"
#include "reports/params/Equation.h"
#include "reports/params/FixedPoreTable.h"
#include "reports/params/UserDefinedEquation.h"

class CReportParamTable;
class CReportGraphData;
class CImportedPoreDataSet;

// The per-class quantities of one data set's result, in stored units, at
// the calculated classes (interval mode 1) or at the sizes of a fixed
// pore-size table (mode 0); see BJHColumns.cpp.
struct SBJHColumnOptions {
    WORD nIntervalMode = 1;
    WORD nSmoothed = 0;
    WORD nCumDirection = 0;
    std::vector<double> fixedSizes;   // Å, table order
};

class CBJHBaseReportType : public CReportType, public CBexaEditReportType, public CBJHKernel {
public:
    static constexpr BYTE kVersion = 7;
    static constexpr int kDataSets = 26;
    static constexpr int kOverlayHeads = 25;
    static constexpr int kPlots = 6;
    static constexpr int kEnableWords = 8;
    static constexpr int kHeadPathChars = 54;
    static constexpr double kDefaultLower = 17.0;
    static constexpr double kDefaultUpper = 3e3;

    CBJHBaseReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                       const SReportKindInfo& kind);
    CBJHBaseReportType(const CBJHBaseReportType& other, CCoordSubset* pOwner);
    ~CBJHBaseReportType() override;

    // ---- the summary page and the control charts (SummaryRows.h) -----------------------
    void AddSummaryRows(CSummaryRows& rows) override;
    std::optional<double> GetChartValue(EKindValue which, GADList& dataSets) override;
    std::optional<double> GetCheckValue(EKindValue which, GADList& dataSets) override;
    std::optional<double> GetPoreDiameterAt(double x, const CStr& adsorptive) const override;

    // ---- record ------------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- report type -------------------------------------------------------------------------
    CEditReportType* GetEditReportType() override { return this; }
    CStr GetTitle() const override { return CStr(u"BJH Base"); }
    int GetSubReportCount() const override;
    bool WantsAllDataSets() const override;
    void OnLegacySelect(BYTE bSelected) override;
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    bool HasOptions() const override { return true; }
    CStr GetSubReportTitle(int nIndex) const override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    CReportDataItemBase* PrintParameterTable(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                             CReportDataItemBase* pAfter) override;
    // Whether a check of data set 0 fails (calculates first).
    bool HasParameterRows(const GADList& dataSets) const override;
    // Appends the lower boundary and the pore volume of each class in range
    // of data set i.
    void GetPoreResults(std::vector<double>& sizes, std::vector<double>& volumes, int nDataSet) const;

    // ---- editors ----------------------------------------------------------------------------------
    // The option editor (form 11005 or 11110) and the interactive editor
    // (form 12151 or 12160) through the hooks that the editors library
    // registers; false while none is registered.
    bool Edit(void* pParentWindow) override;
    int GetInteractiveCount() const override { return 1; }
    bool EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor) override;
    // The interactive editor's volume (or area) pane: the graph's axes, and
    // its curves for the data sets the type calculates (and, on the volume
    // pane, the sample's imported distributions).
    void SetupInteractiveGraph(CReportGraphData& graph, bool bVolume) const;
    void FillInteractiveGraph(CReportGraphData& graph, CReportModel& model, GADList& dataSets, bool bVolume);

    // ---- older records -------------------------------------------------------------------------
    void ImportOldSettings1(CStr& notes, const BYTE* pRecord, std::size_t nSize) override;
    void ImportOldSettings3(CStr& notes, const BYTE* pRecord, std::size_t nSize, int nArgument) override;

    // ---- the calculation's answers ---------------------------------------------------------------
    double GetFraction() const override { return IsBJH() ? m_dFraction : 0.0; }
    WORD GetCorrection() const override { return m_nCorrection; }
    double GetLowerLimit() const override { return m_dLower; }
    double GetUpperLimit() const override { return m_dUpper; }
    CStr GetDisplayName() const override;
    CStr GetBranchName() const override { return CStr(GetBranchNameId()); }
    double Thickness(double p) override;
    double GetPropertyFactor(const CStr& adsorptive) const override;
    void AddCalcMessage(const CStr& text) override { AddError(text); }

    // Own virtual operations.
    virtual UINT GetBranchNameId() const = 0;
    virtual UINT GetDisplayNameId() const = 0;
    virtual UINT GetEditFormId() const = 0;
    virtual UINT GetInteractiveFormId() const = 0;

    // ---- settings ----------------------------------------------------------------------------
    WORD GetThicknessSelector() const { return m_nThickness; }
    void SetThicknessSelector(WORD n) { m_nThickness = n <= 5 ? n : WORD(1); }
    Equation& GetEquation(int i);
    // The selected equation (Harkins-Jura for a selector out of range).
    Equation& SelectedEquation() { return GetEquation(m_nThickness); }
    void SetLimits(double dLower, double dUpper)
    {
        m_dLower = dLower;
        m_dUpper = dUpper;
    }
    double GetStoredFraction() const { return m_dFraction; }
    void SetFraction(double f) { m_dFraction = f; }
    WORD GetEnable(int i) const { return i >= 0 && i < kEnableWords ? m_aEnable[static_cast<std::size_t>(i)] : 0; }
    void SetEnable(int i, WORD w)
    {
        if (i >= 0 && i < kEnableWords)
            m_aEnable[static_cast<std::size_t>(i)] = w;
    }
    WORD GetIntervalMode() const { return m_nInterval; }
    void SetIntervalMode(WORD n) { m_nInterval = n; }
    WORD GetSmoothed() const { return m_nSmoothed; }
    void SetSmoothed(WORD n) { m_nSmoothed = n; }
    void SetCorrection(WORD n) { m_nCorrection = n; }
    WORD GetCumDirection() const { return m_nCumDirection; }
    void SetCumDirection(WORD n) { m_nCumDirection = n; }
    CFixedPoreTable& GetFixedPores() { return m_FixedPores; }
    AdsParameters& GetAdsParameters() { return m_AdsParams; }
    const AdsParameters& GetAdsParameters() const { return m_AdsParams; }
    BJHColumnArray& GetColumns() { return m_Columns; }
    CBJHPlotData& GetPlot(int i) { return m_aPlots[static_cast<std::size_t>(i >= 0 && i < kPlots ? i : 0)]; }
    const CBJHPlotData& GetPlot(int i) const
    {
        return m_aPlots[static_cast<std::size_t>(i >= 0 && i < kPlots ? i : 0)];
    }

    // ---- state of the last pass ------------------------------------------------------------------
    const SBJHResult* GetResult(int i) const;
    SBJHResult* GetResult(int i);
    const SBJHInput* GetInput(int i) const;
    bool IsFailed(int i) const { return i >= 0 && i < kDataSets && m_aFailed[static_cast<std::size_t>(i)] != 0; }
    bool HasErrorPage() const { return m_bErrorPage; }

    // ---- columns and summary values (BJHColumns.cpp) ---------------------------------------------
    SBJHColumnOptions ColumnOptions() const;
    // Fills one column of a kind for a result; false when it cannot be
    // resized. A kind outside the enumeration is a column without data.
    bool FillColumn(CColumn<BJHColumnEnum>& column, SBJHResult& result) const;
    // The six columns of data set 0 (messages 1028 and 1029).
    bool BuildColumns();
    // Summary values of data set 0: 0 while it has no result.
    double GetCumulativeVolumeValue();
    double GetCumulativeAreaValue();
    double GetAverageWidthValue();
    double GetLowerPoreLimit() const { return m_dLower; }
    double GetUpperPoreLimit() const { return m_dUpper; }

    // ---- printing (BJHPrint.cpp) ------------------------------------------------------------------
    // Sub-report ids: 0 tabular, 1 to 6 plots, 7 the error page.
    int SubReportId(int nDisplay) const;
    // 0 tabular, 1 to 6 by the plot's kind, 7 the error page.
    int TitleKind(int nId) const;
    CStr TitleOfKind(int nKind) const;
    // The name of a plot kind or overlay value.
    CStr PlotKindName(WORD nKind) const;
    // Plot type 0 to 5 of a kind 2 to 7 (0 otherwise).
    static int PlotType(WORD nKind);
    // The checks of data set 0: the highest pressure below 0.95, (for
    // desorption) a point from 0.4 to 0.45, the lower limit below 17 Å,
    // the carbon black thickness curve.
    bool CheckHighPressure() const;
    bool CheckClosurePoint() const;
    bool CheckLowerLimit() const { return m_dLower < 17.0; }
    bool CheckCarbonCurve() const { return m_nThickness == Equation::CARBON_BLACK; }
    CReportDataItemBase* PrintTabular(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);
    CReportDataItemBase* PrintPlot(int nPlot, CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                   CReportDataItemBase* pAfter);
    // The heading of a tabular column of a kind (empty outside the enumeration).
    CStr ColumnTitle(WORD nKind) const;
    // The formula text of the selected thickness curve.
    CStr FormulaText();
    // The imported distributions of the sample's report options as curves
    // of a plot type 0 to 2; the number of curves added.
    int AddImportedCurves(CReportGraphData& graph, CReportModel& model, const GAD& sample, int nPlotType, int nYAxis);
    // The values of a plot type of data set s (x in display units, y).
    bool CurveValues(int nDataSet, int nPlotType, std::vector<double>& x, std::vector<double>& y) const;

protected:
    void CopySettings(const CBJHBaseReportType& other);

private:
    bool ReadEquation(std::istream& is, Equation& eq, bool bPresent);
    void ClearRun();
    void ComputeTotals(SBJHResult& result) const;

    WORD m_nThickness = Equation::HARKINS_JURA;
    HalseyEquation m_Halsey;
    HarkinsEquation m_Harkins;
    CCarbonEquation m_Carbon;
    BroekhoffDeBoerEquation m_Broekhoff;
    UserDefinedEquation m_User;
    KrukJaroniecSayariEquation m_KJS;
    double m_dLower = kDefaultLower;
    double m_dUpper = kDefaultUpper;
    double m_dFraction = 0.0;
    std::array<WORD, kEnableWords> m_aEnable{};
    WORD m_nInterval = 1;
    WORD m_nSmoothed = 0;
    WORD m_nCorrection = CORRECTION_FILM;
    WORD m_nCumDirection = 0;
    CFixedPoreTable m_FixedPores;
    AdsParameters m_AdsParams;
    BJHColumnArray m_Columns;
    std::array<CBJHPlotData, kPlots> m_aPlots;

    std::array<std::unique_ptr<SBJHInput>, kDataSets> m_aInputs;
    std::array<std::unique_ptr<SBJHResult>, kDataSets> m_aResults;
    std::array<BYTE, kDataSets> m_aFailed{};
    bool m_bErrorPage = false;
    CPassHeads m_Heads{kOverlayHeads};
    CStr m_strNote;
};

// The identity of a concrete type.
template <WORD Code, WORD DataId, bool Adsorption, bool BJH>
class TBJHReportType : public CBJHBaseReportType {
public:
    TBJHReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind)
        : CBJHBaseReportType(pManager, fileSpec, openMode, kind)
    {
        SetDefaults();
        AttachToFile();
    }
    TBJHReportType(const TBJHReportType& other, CCoordSubset* pOwner) : CBJHBaseReportType(other, pOwner)
    {
        AttachWithoutReading();
    }

    WORD GetCode() const override { return DataId; }
    bool IsAdsorption() const override { return Adsorption; }
    bool IsBJH() const override { return BJH; }
};

class CBJHAdReportType : public TBJHReportType<RC_BJH_ADS, 315, true, true> {
public:
    using TBJHReportType::TBJHReportType;
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    CStr GetKey() const override { return CStr(u"CBJHAdReportType"); }
    CStr GetTitle() const override { return CStr(u"BJH Adsorption Reports"); }
    UINT GetEditorFormID() const override { return 11006; }
    UINT GetTypeStringID() const override { return 6304; }
    UINT GetBranchNameId() const override { return 6350; }
    UINT GetDisplayNameId() const override { return 6349; }
    UINT GetEditFormId() const override { return 11005; }
    UINT GetInteractiveFormId() const override { return 12151; }
};

class CBJHDesReportType : public TBJHReportType<RC_BJH_DES, 316, false, true> {
public:
    using TBJHReportType::TBJHReportType;
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    CStr GetKey() const override { return CStr(u"CBJHDesReportType"); }
    CStr GetTitle() const override { return CStr(u"BJH Desorption Reports"); }
    UINT GetEditorFormID() const override { return 11007; }
    UINT GetTypeStringID() const override { return 6305; }
    UINT GetBranchNameId() const override { return 6351; }
    UINT GetDisplayNameId() const override { return 6349; }
    UINT GetEditFormId() const override { return 11005; }
    UINT GetInteractiveFormId() const override { return 12151; }
};

class CDHAdReportType : public TBJHReportType<RC_DH_ADS, 331, true, false> {
public:
    using TBJHReportType::TBJHReportType;
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    CStr GetKey() const override { return CStr(u"DHAdReportType"); }
    CStr GetTitle() const override { return CStr(u"D-H Adsorption Reports"); }
    UINT GetEditorFormID() const override { return 11921; }
    UINT GetTypeStringID() const override { return 9804; }
    UINT GetBranchNameId() const override { return 9810; }
    UINT GetDisplayNameId() const override { return 9809; }
    UINT GetEditFormId() const override { return 11110; }
    UINT GetInteractiveFormId() const override { return 12160; }
};

class CDHDesReportType : public TBJHReportType<RC_DH_DES, 332, false, false> {
public:
    using TBJHReportType::TBJHReportType;
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    CStr GetKey() const override { return CStr(u"DHDesReportType"); }
    CStr GetTitle() const override { return CStr(u"D-H Desorption Reports"); }
    UINT GetEditorFormID() const override { return 11922; }
    UINT GetTypeStringID() const override { return 9805; }
    UINT GetBranchNameId() const override { return 9811; }
    UINT GetDisplayNameId() const override { return 9809; }
    UINT GetEditFormId() const override { return 11110; }
    UINT GetInteractiveFormId() const override { return 12160; }
};

// The editors of the BJH and Dollimore-Heal types, each kind's row of the
// editor registry (core/EditorRegistry.h), given by their editors library: the option editor on a form, the interactive editor on a
// form with the data sets. Each answers whether its form could be used.
struct SBJHEditorHooks {
    bool (*pOptionEditor)(CBJHBaseReportType& type, UINT nFormId, void* pParentWindow) = nullptr;
    bool (*pInteractiveEditor)(CBJHBaseReportType& type, UINT nFormId, GADList* pDataSets,
                               void* pParentWindow) = nullptr;
};

// Program-wide summary flags of the BJH branches: the summary word of the
// last BJH record read of each branch, and the report options' selection.
bool GetBJHSummaryRecordFlag(bool bAdsorption);
bool GetBJHSummarySelected(bool bAdsorption);
