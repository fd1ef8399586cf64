#pragma once
// The DFT report types: pore size (code 118), surface energy (119) and dual
// model (125, registered only while option key 16 is clear). Each holds its
// smoothing choice, model, pressure range and sub-reports, calculates one
// distribution per data set of a report run and prints its sub-reports.
//
// Record (version 2, after the version byte):
//   the settings block of CReportTypeBase
//   smoothing          CDFTRegularization record
//   model              CDFTModelID record
//   pressure range     CPressureRange record
//   sub-reports        CBaseReportList record: each entry's record in order
//   second sample      CStr            (dual model)
//   second model       CDFTModelID record
//   second range       CPressureRange record (default 1e-9 to 1)
// A version 1 record ends after the sub-reports. A pore-size type then reads
// the older ten-entry list (result table, isotherm table, graphs 2, 3, 4, 5,
// 6, 7, goodness of fit logarithmic and linear) and moves its entries to
// positions 0, 1, 2, 3, 5, 6, 7, 9, 10 and 11; the new graphs 9 and 10 at
// positions 4 and 8 keep their defaults and are switched off. The records
// read go into the definitions the type holds, so that an editor open on
// one of them (a graph's options) keeps editing it when the settings are
// read back (a cancelled option window).
//
// The calculation pass keeps one result slot per data set. In interactive
// mode (the interactive editor's flag) the slots are the 15 smoothing values
// of the first data set followed by one slot per overlay, computed one per
// pass so that the editor stays responsive.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "reports/dft/DFTCalc.h"
#include "reports/dft/DFTFit.h"
#include "reports/dft/DFTModelID.h"
#include "reports/dft/DFTSubReports.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportType.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "reports/model/BaseReport.h"

class CReportGraphData;
class CReportParamTable;
class CRSGraphCurveData;

// The sub-report list of a DFT type: it creates a plain definition only for
// an entry the type did not create.
class CDFTSubReportList : public CBaseReportList {
public:
    explicit CDFTSubReportList(WORD nCount) : CBaseReportList(nCount, true) {}
};

class CDFTReportType : public CReportType, public CBexaEditReportType {
public:
    static constexpr BYTE kVersion = 2;
    static constexpr WORD kSmoothingSlots = CDFTRegularization::kValueCount;
    static constexpr int kMaxOverlayHeadings = 25;
    // The lowest relative pressure that reaches the narrowest pores.
    static constexpr double kLowestPressure = 0.1 / 760.0;
    static constexpr std::size_t kCompactPathLength = 54;

    enum : UINT {
        IDS_TITLE_SUFFIX = 9338,
        IDS_ERRORS_PAGE = 20038,
        IDS_OVERLAY_HEADING = 6606,
        IDS_OVERLAY_NOTE = 6607,
        IDS_SAMPLE_HEADING = 6612,
        IDS_RANGE_LABEL = 9974,
        IDS_RANGE_OK = 3220,
    };

    CDFTReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CDFTReportType(const CDFTReportType& other, CCoordSubset* pOwner);
    ~CDFTReportType() override;

    // ---- the summary page and the control charts (SummaryRows.h) -----------------------
    void AddSummaryRows(CSummaryRows& rows) override;
    std::optional<double> GetChartValue(EKindValue which, GADList& dataSets) override;
    bool HasChartResult() const override;

    // ---- what each kind answers ----------------------------------------------------------------
    virtual bool IsPoreSize() const = 0;
    virtual bool IsDualModel() const = 0;
    virtual WORD GetModelKind() const = 0;
    virtual UINT GetTitleTextId() const = 0;
    CStr GetTitleTextOfType() const { return CStr(GetTitleTextId()); }

    // ---- record --------------------------------------------------------------------------------
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    // ---- report type ---------------------------------------------------------------------------
    CStr GetTitle() const override;
    CEditReportType* GetEditReportType() override { return this; }
    int GetSubReportCount() const override;
    bool WantsAllDataSets() const override { return NeedsOverlays(); }
    CStr GetSubReportTitle(int nIndex) const override;
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    // The options page, through the kind's row of the editor registry
    // (SDFTEditorHooks); false without one.
    bool Edit(void* pParentWindow) override;
    // One interactive editor (form 12157, 12168 for the dual model), through
    // the kind's row of the editor registry (SDFTEditorHooks); false without
    // one or without data sets.
    int GetInteractiveCount() const override { return 1; }
    bool EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor) override;
    UINT GetInteractiveFormID() const { return IsDualModel() ? 12168 : 12157; }
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    CReportDataItemBase* PrintParameterTable(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                             CReportDataItemBase* pAfter) override;
    bool HasParameterRows(const GADList& dataSets) const override;
    void SetInteractiveOverlays(WORD nOn) override;
    void GetResults(std::vector<double>& values, int nDataSet) override;

    // Whether a result graph overlays the other data sets (all of them are
    // then calculated).
    bool NeedsOverlays() const;
    // The settings table of the options report: model kind, geometry, model,
    // (second sample and model), smoothing; then the sub-reports.
    CReportDataItemBase* GetSettingsTable(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);

    // ---- calculation ---------------------------------------------------------------------------
    // The settings this type calculates a data set with.
    SDFTCalcSettings GetCalcSettings() const;
    // The data set's own settings (the type of this code in its sample's
    // options; this type when it has none).
    const CDFTReportType& SettingsFor(const GAD& dataSet) const;
    // One data set's calculation with its own settings; messages go to the
    // error list. True when a distribution was stored.
    bool CalculateDataSet(CDFTResult& result, const GAD& dataSet);
    // Whether the second-sample path names an existing regular file.
    bool SecondSampleExists() const;
    // The second sample, opened only when its canonical path names a
    // regular file; null otherwise or when it cannot be read.
    std::unique_ptr<IReportSample> OpenSecondSample() const;
    // The sample whose report options hold this type; null without one.
    IReportSample* GetOwnSample() const;
    void ClearSecondSample() { m_second.Clear(); }
    // The second sample's points on the curve (relative pressure against
    // quantity adsorbed, display units) and, in its work column (slot 4,
    // made in the model when the curve has none), 1 for each point inside
    // the second range that is not excluded, else 0.
    void FillSecondIsothermCurves(CRSGraphCurveData& curve, CReportModel& model) const;
    const SDFTSecondSample& GetSecondSample() const { return m_second; }

    // ---- results -------------------------------------------------------------------------------
    std::size_t GetSlotCount() const { return m_results.size(); }
    const CDFTResult* GetResult(std::size_t nSlot) const
    {
        return nSlot < m_results.size() ? m_results[nSlot].get() : nullptr;
    }
    const std::vector<std::unique_ptr<CDFTResult>>& GetResults() const { return m_results; }
    // The slot's result when its last calculation stored a distribution;
    // null otherwise. A slot whose calculation failed keeps its result
    // object, but that holds nothing to draw or to count.
    const CDFTResult* GetFittedResult(std::size_t nSlot) const
    {
        return nSlot < m_fitted.size() && m_fitted[nSlot] != 0 ? GetResult(nSlot) : nullptr;
    }
    // Whether some slot holds a distribution.
    bool HasFittedResult() const;
    bool HasErrors() const { return m_bErrors; }
    bool HasPrimaryResult() const { return m_bPrimaryOK; }
    // Widths and incremental pore volumes of a slot's result.
    void GetResultCurve(std::size_t nSlot, std::vector<double>& x, std::vector<double>& y) const;
    double GetTotalPoreVolume() const;
    double GetTotalArea() const;
    double GetCumulativeArea() const;

    // ---- interactive mode ----------------------------------------------------------------------
    bool IsInteractive() const { return m_bInteractive != 0; }
    void SetInteractive(bool bOn) { m_bInteractive = bOn ? 1 : 0; }
    // Calculates the data set with smoothing index nIndex into the slot.
    // The slot's messages replace those of its previous calculation, and
    // the error list then holds the messages of every slot of the sweep,
    // in slot order, each text once.
    void ComputeSlot(const GAD& dataSet, std::size_t nSlot, WORD nIndex);
    // The kernels the current interactive sweep prepared.
    const dft::CDFTPreparedModels& GetPreparedModels() const { return m_preparedModels; }
    // The messages of the slot's last calculation.
    const std::vector<CStr>& GetSlotErrors(std::size_t nSlot) const;
    bool IsSlotComputed(std::size_t nSlot) const { return nSlot < m_computed.size() && m_computed[nSlot] != 0; }
    int CountComputed() const;
    // Some slots but not all are computed.
    bool IsInteractiveIncomplete() const;
    // The smoothing slot with a result whose value (1e-6 for index 0) is
    // nearest x; the selected index when none has one.
    WORD NearestSmoothingIndex(double x) const;
    void ClearComputedFlags();
    // The slot's result is stale (its result stays until it is computed
    // again).
    void ClearComputedFlag(std::size_t nSlot)
    {
        if (nSlot < m_computed.size())
            m_computed[nSlot] = 0;
    }

    // ---- data-range checks ---------------------------------------------------------------------
    struct SRangeRow {
        UINT nLabel = 0;
        UINT nText = 0;
        UINT nNote = 0;       // 0: empty
        bool bWarning = false;
    };
    // The rows for the first data set's points in the report's range; none
    // without points.
    std::vector<SRangeRow> CheckDataRange(const GADList& dataSets) const;

    // ---- summary -------------------------------------------------------------------------------
    // The rows of the summary block (text cells of five columns for a pore
    // size type, one for surface energy).
    std::vector<std::vector<CStr>> GetSummaryRows() const;
    CReportDataItemBase* AddSummaryBlock(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);

    // ---- settings ------------------------------------------------------------------------------
    CDFTRegularization m_regularization;
    CDFTModelID m_model;
    CStr m_strSecondSample;
    CDFTModelID m_secondModel;
    CPressureRange m_secondRange;

    CDFTSubReportList& GetSubReports() { return *m_pReports; }
    const CDFTSubReportList& GetSubReports() const { return *m_pReports; }
    CDFTGoodnessVsSmoothing& GetSmoothingGraph() { return m_smoothingGraph; }
    // The enabled sub-report shown on page n after the error page; null.
    CBaseReport* GetEnabledSubReport(int n) const;
    int CountEnabledSubReports() const;

    // Interactive graphs of the editor.
    void SetupInteractiveGraph(CReportGraphData& graph, CReportModel& model, GADList& dataSets);
    // The prompt-1 text of the sample of data set i of the interactive run.
    CStr GetDataSetPrompt(int i) const;
    // The interactive editor that gave its data sets is gone.
    void ForgetInteractiveRun()
    {
        m_pRunSets = nullptr;
        m_preparedModels.Clear();
    }
    void RefreshInteractiveGraph(CReportGraphData& graph);
    void SetupSmoothingGraph(CReportGraphData& graph, CReportModel& model);
    void RefreshSmoothingGraph(CReportGraphData& graph);

protected:
    // Builds the kind's sub-report list (in the constructors of the kinds).
    void BuildSubReports();
    // A new list of the kind's entries with their defaults.
    std::unique_ptr<CDFTSubReportList> NewSubReportList() const;
    std::unique_ptr<CDFTSubReportList> NewOldPoreSizeList();

private:
    void RunNormalPass(GADList& dataSets, int nCount);
    void RunInteractivePass(GADList& dataSets, int nCount);
    void AddHeading(int nDataSet, const GAD& dataSet);
    // Refills the error list with the messages of every slot.
    void CollectSlotErrors();
    bool ListMatchesKind(const CDFTSubReportList& list) const;
    // The definitions of a list read whole: copied into those held when
    // they are of the same classes, else the list itself held.
    void TakeSubReports(std::unique_ptr<CDFTSubReportList> list);

protected:
    std::unique_ptr<CDFTSubReportList> m_pReports;

private:
    CDFTGoodnessVsSmoothing m_smoothingGraph;
    std::vector<std::unique_ptr<CDFTResult>> m_results;
    std::vector<WORD> m_computed;
    // Per slot: its last calculation stored a distribution.
    std::vector<WORD> m_fitted;
    // The kernels prepared in the current interactive sweep.
    dft::CDFTPreparedModels m_preparedModels;
    // The messages of each slot's last calculation (interactive mode).
    std::vector<std::vector<CStr>> m_slotErrors;
    bool m_bErrors = false;
    bool m_bPrimaryOK = false;
    CStr m_strFirstHeading;
    std::array<CStr, kMaxOverlayHeadings> m_overlayHeadings;
    SDFTSecondSample m_second;
    GADList* m_pRunSets = nullptr;
};

// The editors of a DFT type: each DFT kind's row of the editor registry
// (core/EditorRegistry.h), which the editors library (reports/dft/editors)
// gives at start-up (InstallDFTEditors); until then Edit and
// EditInteractive answer false.
struct SDFTEditorHooks {
    // Opens the options page of a DFT type in the parent frame; true when
    // it opened.
    bool (*pOptionEditor)(CDFTReportType& type, void* pParentWindow) = nullptr;
    // Opens the interactive editor of a DFT type over the data sets of a
    // report run (the editor keeps its own copy); true when it opened.
    bool (*pInteractiveEditor)(CDFTReportType& type, void* pParentWindow, GADList& dataSets) = nullptr;
};

// The summary rows of a result (five text cells per row for a pore-size
// result, one for surface energy); none without a distribution.
std::vector<std::vector<CStr>> DFTSummaryRows(const CDFTResult& result, bool bPoreSize);
// The model line of the report headers: the model's kind, then its type
// text; a type text that is empty or only says the kind again is left out.
CStr DFTModelLine(const CDFTModelID& model);

class CDFTPoreSizeReportType : public CDFTReportType {
public:
    static constexpr WORD kDataId = 328;
    CDFTPoreSizeReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                           const SReportKindInfo& kind);
    CDFTPoreSizeReportType(const CDFTPoreSizeReportType& other, CCoordSubset* pOwner);
    ~CDFTPoreSizeReportType() override;
    WORD GetCode() const override { return kDataId; }
    CStr GetKey() const override { return CStr(u"CDFTPoreSizeReportType"); }
    UINT GetTypeStringID() const override { return 9334; }
    UINT GetEditorFormID() const override { return 11160; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    bool IsPoreSize() const override { return true; }
    bool IsDualModel() const override { return false; }
    WORD GetModelKind() const override { return 0; }
    UINT GetTitleTextId() const override { return 9332; }
};

class CDFTSurfaceEnergyReportType : public CDFTReportType {
public:
    static constexpr WORD kDataId = 329;
    CDFTSurfaceEnergyReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                                const SReportKindInfo& kind);
    CDFTSurfaceEnergyReportType(const CDFTSurfaceEnergyReportType& other, CCoordSubset* pOwner);
    ~CDFTSurfaceEnergyReportType() override;
    WORD GetCode() const override { return kDataId; }
    CStr GetKey() const override { return CStr(u"CDFTSurfaceEnergyReportType"); }
    UINT GetTypeStringID() const override { return 9335; }
    UINT GetEditorFormID() const override { return 11161; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    bool IsPoreSize() const override { return false; }
    bool IsDualModel() const override { return false; }
    WORD GetModelKind() const override { return 1; }
    UINT GetTitleTextId() const override { return 9333; }
};

class CDFTDualModelReportType : public CDFTReportType {
public:
    static constexpr WORD kDataId = 340;
    CDFTDualModelReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                            const SReportKindInfo& kind);
    CDFTDualModelReportType(const CDFTDualModelReportType& other, CCoordSubset* pOwner);
    ~CDFTDualModelReportType() override;
    WORD GetCode() const override { return kDataId; }
    CStr GetKey() const override { return CStr(u"CDFTDualModelReportType"); }
    UINT GetTypeStringID() const override { return 9386; }
    UINT GetEditorFormID() const override { return 12167; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    bool IsPoreSize() const override { return true; }
    bool IsDualModel() const override { return true; }
    WORD GetModelKind() const override { return 0; }
    UINT GetTitleTextId() const override { return 9385; }
};

// Registers the three kinds' classes with the report list (start-up).
bool RegisterDFTReportTypes();
