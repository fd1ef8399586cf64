#pragma once
// The MP-method report (type code 110, settings part 318), after Mikhail,
// Brunauer and Bodor: the quantity adsorbed against the statistical
// thickness t (Halsey or Harkins-Jura) is replaced by its chain of steepest
// ascent from the origin; the drop in slope from one 0.2 Å interval of t to
// the next gives the surface area, and with the interval's mean thickness
// the volume, of the pores whose hydraulic radius lies in that interval.
//
//   CMPMethodReportType  + CReportType: settings, record, calculation pass,
//                          sub-report titles, summary values
//   CMPMethod            + CBexaEditReportType: clone, editors, the import
//                          of "SM" records
//
// Record, version 3 (after the version byte, little-endian):
//   the settings block of CReportTypeBase
//   equation choice (0 Halsey, 1 Harkins-Jura)   u16
//   Halsey, Harkins-Jura equations              2 x equation record
//   enable words 0 to 5                         6 x u16
//   columns                                     MPColumnArray record
//   plots 1 to 4                                4 x MPPlotData record
//   version 2 only: six plot-kind words         6 x u16
//   versions 2 and 3: pressure range            CPressureRange record
// After reading, a plot kind outside 2 to 6 becomes the plot's index + 2;
// enable word 5 goes to the program-wide summary marker on every read.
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
#include "reports/mesopore/PoreColumns.h"
#include "reports/mesopore/PoreValues.h"
#include "reports/model/SurfaceArea.h"
#include "reports/model/ZVPoint.h"
#include "reports/params/Equation.h"

// Column kinds of the tabular sub-report.
enum : WORD {
    MP_COL_INC_VOLUME = 1,
    MP_COL_CUM_VOLUME = 2,
    MP_COL_DV_DT = 3,
    MP_COL_INC_AREA = 4,
    MP_COL_CUM_AREA = 5,
    MP_COL_DS_DT = 6,
    MP_COL_NO_DATA = 7,
    MP_COL_BOUNDARIES = 8,
    MP_COL_MEAN_THICKNESS = 9,
    MP_COL_NO_DATA_2 = 10,
};

// Plot kinds (2 to 5) and overlays (0 to 6).
enum : WORD {
    MP_OVERLAY_SAMPLES = 1,
    MP_PLOT_CUM_VOLUME = 2,
    MP_PLOT_DV_DT = 3,
    MP_PLOT_CUM_AREA = 4,
    MP_PLOT_DS_DT = 5,
    MP_OVERLAY_IMPORTED = 6,
};

// The points of one data set.
struct SMPPointSet {
    BYTE valid = 0;
    double dDensity = 0.0;
    std::vector<CZVPoint> points;
};

// The MP result of one data set. The arrays hold n + 1 entries, indexed by
// interval k = 0 .. c - 1.
struct SMPResult {
    explicit SMPResult(WORD nBoundaries);

    WORD valid = 0;
    WORD n = 0;
    WORD c = 0;
    // A1 incremental area, A2 cumulative area, A3 dS/dt, A4 incremental
    // volume, A5 cumulative volume, A6 dV/dt, A7 upper boundary, A8 mean
    // thickness.
    std::array<std::vector<double>, 8> a;
    // The thickness boundaries t0 = 0 < t1 < ... < t(n-1).
    std::vector<double> boundaries;
    double dS0 = 0.0;
    double dTotalArea = 0.0;
    double dTotalVolume = 0.0;
    double dLargest = 0.0;
    double dSmallest = 0.0;
    double dMeanHydraulicRadius = 0.0;
    BYTE allocFailed = 0;

    double A(int nArray, int k) const;
};

class CMPMethodReportType : public CReportType {
public:
    static constexpr WORD kDataId = 318;
    static constexpr BYTE kVersion = 3;
    static constexpr int kDataSets = 26;
    static constexpr int kOverlayHeads = 25;
    static constexpr int kHeadPathChars = 54;
    static constexpr int kPlots = 4;
    static constexpr int kEnableWords = 6;
    static constexpr UINT kEditorFormId = 11035;
    static constexpr double kInterval = 0.2;
    static constexpr unsigned kMaxBoundaries = 1000;
    // A first boundary closer than this above t1 moves up one interval.
    static constexpr double kBoundaryGap = 1e-6;
    enum : UINT {
        IDS_REPORT_NAME = 7401,
        IDS_TYPE_TEXT = 7403,
        IDS_NO_RESULT = 7416,
        IDS_TABULAR = 7410,
        IDS_SAMPLE_HEAD = 6612,
        IDS_OVERLAY_NOTICE = 6607,
        IDS_OVERLAY_HEAD = 6606,
        IDS_USABLE_NOTE = 6610,
    };
    // Sub-report ids.
    enum : int { SUB_TABULAR = 0, SUB_ERRORS = 5 };

    CMPMethodReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                        const SReportKindInfo& kind);
    CMPMethodReportType(const CMPMethodReportType& other, CCoordSubset* pOwner);
    ~CMPMethodReportType() override;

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
    CStr GetKey() const override { return CStr(u"MPMethodReportType"); }
    CStr GetTitle() const override { return CStr(u"MP-Method Reports"); }
    UINT GetTypeStringID() const override { return IDS_TYPE_TEXT; }
    int GetSubReportCount() const override;
    CStr GetSubReportTitle(int nIndex) const override;
    bool WantsAllDataSets() const override;
    void OnLegacySelect(BYTE bSelected) override;
    WORD DoPlotReport(GADList& dataSets, int nCount) override;

    // ---- sub-reports -------------------------------------------------------------------------
    // The sub-report id (0 tabular, 1 to 4 plots, 5 error page) of display
    // index d.
    int GetSubReportId(int nIndex) const;
    // The title kind of an id: 0 tabular, 1 to 4 by the plot's kind, 5 the
    // error page.
    int GetTitleKind(int nId) const;
    // "<report name> <name of the title kind>".
    CStr GetTitleOfKind(int nKind) const;

    // ---- printing ----------------------------------------------------------------------------
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    // Fills the columns of the array from data set 0's result; false when
    // a column cannot hold its values or there is no result.
    bool FillColumns();
    CReportDataItemBase* PrintTabular(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);
    CReportDataItemBase* PrintPlot(int nPlot, CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                   CReportDataItemBase* pAfter);
    // The settings listing of the options report.
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    bool HasOptions() const override { return true; }
    // The name of a plot kind (as the sub-report list shows it).
    static CStr PlotKindName(int nKind);
    // The title of a column kind; empty for a kind without data.
    static CStr ColumnTitle(WORD nKind);
    // The text of a kind-8 cell: "%0.3f - %7.3f".
    static CStr RangeCell(double dLow, double dHigh);

    // ---- calculation -------------------------------------------------------------------------
    // The MP method over a point table (relative pressure, quantity per
    // gram) with density conversion factor D: a result (n = 0 for an empty
    // chain), or none after a table overrun (its messages are on the error
    // list) or when memory runs out.
    std::unique_ptr<SMPResult> CalculateMP(const std::vector<CZVPoint>& points, double dDensity);
    // The same over points (thickness, quantity per gram).
    std::unique_ptr<SMPResult> CalculateFromThicknesses(const std::vector<CZVPoint>& points, double dDensity);
    // The thickness curve of the equation choice (Halsey for any choice
    // but 1).
    Equation& GetSelectedEquation();
    // Boundaries t0 = 0, t1, first = t1 rounded up to the next multiple of
    // 0.2 (one more step when closer than 1e-6 above t1), ..., up to tlast;
    // false, with the count needed in `entries`, when they exceed 1000.
    static bool MakeBoundaries(double t1, double tLast, std::vector<double>& boundaries, unsigned& entries);

    const SMPResult* GetResult(int i) const;
    const SMPPointSet* GetPointSet(int i) const;
    bool IsFailed(int i) const { return i >= 0 && i < kDataSets && m_aFailed[static_cast<std::size_t>(i)] != 0; }
    bool HasErrorPage() const { return m_bErrorPage != 0; }

    // ---- values of data set 0 (0 without a result) ---------------------------------------------
    DLength GetSmallestThickness() const;
    DLength GetLargestThickness() const;
    DLength GetMeanHydraulicRadius() const;
    DSurfaceArea GetTotalSurfaceArea() const;
    DPoreVolume GetTotalPoreVolume() const;

    // ---- settings ----------------------------------------------------------------------------
    WORD m_nEquation = Equation::HARKINS_JURA;
    HalseyEquation m_Halsey;
    HarkinsEquation m_Harkins;
    std::array<WORD, kEnableWords> m_aEnable{};
    MPColumnArray m_Columns;
    std::array<MPPlotData, kPlots> m_aPlots;

protected:
    bool ReadEquation(std::istream& is, Equation& eq);
    void ClearRun();

    std::array<std::unique_ptr<SMPPointSet>, kDataSets> m_aPointSets;
    std::array<std::unique_ptr<SMPResult>, kDataSets> m_aResults;
    std::array<BYTE, kDataSets> m_aFailed{};
    BYTE m_bErrorPage = 0;
    CPassHeads m_Heads{kOverlayHeads};
    CStr m_strNote;
};

class CMPMethod : public CMPMethodReportType, public CBexaEditReportType {
public:
    CMPMethod(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    CMPMethod(const CMPMethod& other, CCoordSubset* pOwner);
    ~CMPMethod() override;

    CEditReportType* GetEditReportType() override { return this; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    bool Edit(void* pParentWindow) override;
    // "SM" records: the MP block at byte 298.
    void ImportOldSettings2(const BYTE* pRecord, std::size_t nSize) override;
};

// The option editor: the kind's row of the editor registry
// (core/EditorRegistry.h), which the editors' library gives (this library
// links no editors).
using MPEditorCreator = bool (*)(CMPMethod& type, void* pParentWindow);
struct SMPEditorHooks {
    MPEditorCreator pEdit = nullptr;
};

std::unique_ptr<CReportTypeBase> CreateMPMethodReportType(CFileManager* pManager, const CFileSpec& fileSpec,
                                                          LONG openMode, const SReportKindInfo& kind);
