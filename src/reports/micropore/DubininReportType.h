#pragma once
// The Dubinin report type (code 109, data id 319): Dubinin-Radushkevich and
// Dubinin-Astakhov micropore analyses of a sample and its overlays.
// CDubininReportType holds the settings, the record, the calculation pass
// and the sub-report list; CDubinin adds cloning and the import of older
// "SM" records.
//
// Record, version 4 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   u16 DA, DR, fit exponent                      (output words 0 to 2)
//   u16 tables, transform plots, distribution plot, summary  (words 3 to 6)
//   f64 fixed exponent
//   CDubPlotData record (distribution plot)
//   CDubXIsoPlotData record (transformed plots, version 2)
//   f64 DR minimum, DR maximum, DA minimum, DA maximum
//   u16 reserved
//   CDUBColumnArray record, AdsParameters record, CPressureRange record
// Version 1 has 24 bytes after the words (the first 8 the exponent), the
// distribution plot and then the reserved word; version 2 has no range
// doubles (the DR range is the old transform record's two doubles, the DA
// range the same); version 3 only the DR pair (the DA range the same).
// Versions 1 and 2 end before the pressure range.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportType.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/mesopore/PoreColumns.h"
#include "reports/micropore/DubininCalc.h"
#include "reports/model/PlotData.h"
#include "reports/params/AdsParameters.h"

class CReportGraphData;
class CReportModel;
class CReportParamTable;
class CReportTypeData;
class CReportDataItemBase;
class CRSGraphCurveData;

// Column kinds of the Dubinin point tables.
namespace NDub {
inline constexpr WORD COL_NONE = 0, COL_RELATIVE = 1, COL_ABSOLUTE = 2, COL_QUANTITY = 3, COL_LOG_QUANTITY = 4,
                      COL_ABSCISSA = 5, COL_DISTRIBUTION = 6, COL_WIDTH = 7, COL_COUNT = 8;
// Sub-report kinds.
inline constexpr int SUB_DR_TABLE = 0, SUB_DA_TABLE = 1, SUB_DR_PLOT = 2, SUB_DA_PLOT = 3, SUB_DISTRIBUTION = 4,
                     SUB_ERROR = 5;
} // namespace NDub

// The six point-table columns; a stored kind above 7 reads as 0.
class CDUBColumnArray : public CColumnArray<EDUBColumnEnum> {
public:
    static constexpr std::array<WORD, 6> kDefaults{2, 1, 3, 4, 5, 6};
    CDUBColumnArray() { SetDefaults(); }
    void SetDefaults() override { SetColumnKinds(*this, kDefaults); }
    WORD ReadData(std::istream& is) override;
    void SetKindBounded(WORD i, int kind);
    // The column summary: "Column i" and the kind's name per column.
    CReportDataItemBase* SummaryTable(bool bShow, CReportTypeData& page, CReportModel& model,
                                      CReportDataItemBase* pAfter) const;
    // The name of a kind (kind 5 follows the pressure-symbol unit).
    static CStr KindName(WORD nKind);
};

class CDubPlotData : public CPlotData {};

// The transformed plots' options; a version-1 record carries two more
// doubles (the DR fit range of old files).
class CDubXIsoPlotData : public CPlotData {
public:
    BYTE GetCurrentVersion() const override { return 2; }
    WORD ReadData(std::istream& is) override;
    // The two doubles of the version-1 record read last, if it was one.
    bool HasOldRange() const { return m_bOldRange; }
    double GetOldMin() const { return m_aOld[0]; }
    double GetOldMax() const { return m_aOld[1]; }
    // The overlay and autoscale rows, each fixed range while its autoscale
    // is off.
    CReportDataItemBase* SummaryTable(bool bShow, CReportTypeData& page, CReportModel& model,
                                      CReportDataItemBase* pAfter) const;

private:
    bool m_bOldRange = false;
    std::array<double, 2> m_aOld{};
};

class CDubininReportType : public CReportType {
public:
    static constexpr BYTE kVersion = 4;
    static constexpr WORD kDataId = 319;
    static constexpr int kDataSets = 26;
    static constexpr int kOverlayHeads = 25;
    static constexpr int kHeadPathChars = 54;
    static constexpr double kDefaultMin = 0.0001;
    static constexpr double kDefaultMax = 0.05;
    static constexpr DWORD kFixedBytes = 56;

    CDubininReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CDubininReportType(const CDubininReportType& other, CCoordSubset* pOwner);
    ~CDubininReportType() override;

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
    CStr GetKey() const override { return CStr(u"DubininReportType"); }
    CStr GetTitle() const override { return CStr(u"Dubinin Reports"); }
    UINT GetTypeStringID() const override { return 7037; }
    int GetSubReportCount() const override;
    bool WantsAllDataSets() const override { return NeedsOverlays(); }
    CStr GetSubReportTitle(int nIndex) const override;
    void OnLegacySelect(BYTE bSelected) override;
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    bool HasOptions() const override { return true; }
    void GetResults(std::vector<double>& values, int nDataSet) override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    // The narrow-range warning page.
    CReportDataItemBase* PrintParameterTable(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                             CReportDataItemBase* pAfter) override;
    bool HasParameterRows(const GADList& dataSets) const override;

    bool NeedsOverlays() const;
    // 0 DR table, 1 DA table, 2 DR plot, 3 DA plot, 4 distribution plot,
    // 5 error report (also past the end).
    int GetSubReportKind(int nIndex) const;
    // Either fit range spans less than two decades.
    bool HasParameterWarnings() const;
    // 0 the DR range, 1 the DA range.
    void SetRange(int nWhich, double dMin, double dMax);
    WORD GetOutputWord(int i) const;
    WORD& OutputWord(int i);
    double GetFixedExponent() const { return m_dExponent; }

    // ---- the calculation pass -------------------------------------------------------------------
    bool PrepareDataSets(GADList& dataSets, int nCount);
    // A data set computes the switched-on methods (those of its own sample
    // too) and the method an interactive view shows.
    bool CalculateDataSet(int nDataSet);
    // The method an open interactive view shows (0 DR, 1 DA; -1 none).
    void SetShownMethod(int nMethod) { m_nShownMethod = nMethod; }
    int GetShownMethod() const { return m_nShownMethod; }
    // The methods (NDubinin::kMethodAstakhov, kMethodRadushkevich) a pass
    // computes for every data set.
    WORD GetPassMethods() const;
    const SDubininInput* GetInput(int i) const;
    const SDubininResults* GetResult(int i) const;
    bool IsFailed(int i) const { return i >= 0 && i < kDataSets && m_aFailed[static_cast<std::size_t>(i)] != 0; }
    bool HasErrorPage() const { return m_bErrors; }
    double GetLastExponent() const { return m_exponent.m_dLastExponent; }

    // ---- values of the sample (0 without a result) -------------------------------------------
    double GetAstakhovAreaValue() const;
    double GetRadushkevichAreaValue() const;
    double GetAstakhovVolumeValue() const;
    // The DR capacity W0 (cm³/g STP), a quantity adsorbed.
    double GetRadushkevichVolumeValue() const;

    // ---- tables and plots (DubininPrint.cpp) -----------------------------------------------------
    // Fills the columns from the sample's result: false (with 1018 or 1019
    // in the error list) when it has at most one point or a column cannot
    // be sized.
    bool GenerateColumns();
    CStr ColumnHeading(WORD nKind, bool bRadushkevich) const;
    CReportDataItemBase* PrintAstakhovTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);
    CReportDataItemBase* PrintRadushkevichTable(CReportTypeData& page, CReportModel& model,
                                                CReportDataItemBase* pAfter);
    // (-log10 x)^n, x below 1e-9 counting as 1e-9; n the sample's DA
    // exponent for DA with a result, else 2. FromPlotX is its inverse.
    double ToPlotX(double x, bool bAstakhov) const;
    double FromPlotX(double t, bool bAstakhov) const;
    double PlotExponent(bool bAstakhov) const;
    // Sub-report kinds 2 (DR plot), 3 (DA plot) and 4 (distribution).
    CReportDataItemBase* PrintPlot(int nKind, CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                   CReportDataItemBase* pAfter);
    CRSGraphCurveData& MakeCurve(CReportGraphData& graph, CReportModel& model, int nKind, int nDataSet) const;
    // The points of data set j: on the transformed plots the points outside
    // the fit range in the curve and the fit points in its sub-curve (the
    // interactive graph swaps them), and the fitted line in its fill band.
    void FillCurve(CRSGraphCurveData& curve, int nKind, int nDataSet, bool bInteractive = false) const;
    // The interactive graph of the DR (bAstakhov false) or DA fit: one curve
    // per calculated data set; the refresh sets the x caption's exponent
    // again and refills the curves; the result rows of the method.
    void SetupInteractiveGraph(CReportGraphData& graph, CReportModel& model, GADList& dataSets, bool bAstakhov);
    void RefreshInteractiveGraph(CReportGraphData& graph, GADList& dataSets, bool bAstakhov) const;
    void FillInteractiveResults(CReportParamTable& table, bool bAstakhov) const;

    // ---- columns ----------------------------------------------------------------------------------
    void DeriveRadushkevichColumns();
    const CDUBColumnArray& GetRadushkevichColumns() const { return m_drColumns; }
    CDUBColumnArray& GetRadushkevichColumns() { return m_drColumns; }
    int GetRadushkevichColumnCount() const { return m_nDrColumns; }

    // ---- settings ----------------------------------------------------------------------------------
    WORD m_wAstakhov = 1;
    WORD m_wRadushkevich = 0;
    WORD m_wFitExponent = 1;
    WORD m_wTables = 1;
    WORD m_wTransformPlots = 0;
    WORD m_wDistributionPlot = 0;
    WORD m_wSummary = 0;
    double m_dExponent = 2.0;
    CDubPlotData m_DistributionPlot;
    CDubXIsoPlotData m_TransformPlot;
    double m_dRadushkevichMin = kDefaultMin;
    double m_dRadushkevichMax = kDefaultMax;
    double m_dAstakhovMin = kDefaultMin;
    double m_dAstakhovMax = kDefaultMax;
    WORD m_wReserved = 0;
    CDUBColumnArray m_Columns;
    AdsParameters m_AdsParams;

protected:
    void CopySettings(const CDubininReportType& other);
    void FreeResults();
    void AddHead(int nDataSet, const GAD& dataSet);
    void ApplySummaryMarkers() const;

    std::array<std::unique_ptr<SDubininInput>, kDataSets> m_aInputs;
    std::array<std::unique_ptr<SDubininResults>, kDataSets> m_aResults;
    std::array<BYTE, kDataSets> m_aFailed{};
    SDubininExponent m_exponent;
    bool m_bErrors = false;
    CStr m_strSampleHead;
    std::array<CStr, kOverlayHeads> m_aOverlayHeads{};
    CStr m_strSuccess;
    CDUBColumnArray m_drColumns;
    int m_nDrColumns = 0;
    int m_nShownMethod = -1;
};

class CDubinin : public CDubininReportType, public CBexaEditReportType {
public:
    static constexpr std::size_t kOldBlock = 232;
    static constexpr std::size_t kOldBlockSize = 57;
    static constexpr std::size_t kOldSummaryByte = 43;

    CDubinin(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CDubinin(const CDubinin& other, CCoordSubset* pOwner);

    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    CEditReportType* GetEditReportType() override { return this; }
    UINT GetEditorFormID() const override { return 11056; }
    bool Edit(void* pParentWindow) override;
    // The settings summary of the options report.
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    int GetInteractiveCount() const override { return 2; }
    // Each interactive editor is named after its method: editor 0 fits
    // Dubinin-Radushkevich, editor 1 Dubinin-Astakhov.
    CStr GetInteractiveTitle(int nEditor) const override;
    bool EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor) override;
    // Takes the Dubinin block of an older "SM" file's report options, the
    // adsorptive being the selected one.
    void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize) override;
    // The same with the older file's adsorptive name.
    void ImportFromSMRecord(const BYTE* pRecord, std::size_t nSize, const CStr& adsorptive);
};

// The editors of the type, its kind's row of the editor registry
// (core/EditorRegistry.h), given by the editors library.
struct SDubininEditorHooks {
    bool (*pOptionEditor)(CDubininReportType& type, void* pParentWindow) = nullptr;
    bool (*pInteractiveEditor)(CDubininReportType& type, GADList* pDataSets, int nEditor,
                               void* pParentWindow) = nullptr;
};

bool RegisterDubininReportType();
