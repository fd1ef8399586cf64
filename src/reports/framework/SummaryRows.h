#pragma once
// The summary page as the report kinds fill it, and the results the kinds
// give the summary's pass/fail checks and the process-control charts.
//
// The summary (code 100) prints its page section by section, in the order
// of ESummarySection. For each section it asks itself and then every type
// of the sample's report list, in the order of the kinds table
// (ReportKinds.h), to add its rows (CReportType::AddSummaryRows). A section
// shared by several kinds (surface area, pore volume, pore size) gets one
// table under the section's title, begun with its first row; a kind with a
// section of its own opens its own tables (OpenTable) or adds a block of its
// own (AddBlock). Which rows a kind adds follows the summary's item words
// (IsOn), which the summary's record keeps.
//
// The summary knows no kind: it holds the item words, the layout of the page
// and its own results (single-point area, total pore volumes, 4V/A widths,
// nanoparticle size); every other row and value comes from the kind that
// calculated it.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "core/UnitsType.h"
#include "platform/Types.h"

class CReportDataItemBase;
class CReportListBase;
class CReportOptionsBase;
class CReportModel;
class CReportParamTable;
class CReportType;
class CReportTypeData;
class GAD;
class GADList;

// The sections of the summary page, in page order.
enum ESummarySection : int {
    SUMMARY_SURFACE_AREA,
    SUMMARY_PORE_VOLUME,
    SUMMARY_PORE_SIZE,
    SUMMARY_FREUNDLICH,
    SUMMARY_TEMKIN,
    SUMMARY_ALPHA_S,
    SUMMARY_DFT_PORE_SIZE,
    SUMMARY_DFT_SURFACE_ENERGY,
    SUMMARY_DFT_DUAL_MODEL,
    SUMMARY_NANOPARTICLE,
    SUMMARY_HORVATH_KAWAZOE,
    SUMMARY_DUBININ,
    SUMMARY_MP,
    kSummarySectionCount
};

// The summary's item words: a row is shown when its word is on.
enum ESummaryItem : int {
    SI_SINGLE_POINT_AREA,
    SI_BET_AREA,
    SI_LANGMUIR_AREA,
    SI_TPLOT_MICROPORE_AREA,
    SI_TPLOT_EXTERNAL_AREA,
    SI_BJH_ADS_AREA,
    SI_BJH_DES_AREA,
    SI_DH_ADS_AREA,
    SI_DH_DES_AREA,
    SI_ADS_TOTAL_VOLUME,
    SI_DES_TOTAL_VOLUME,
    SI_TPLOT_MICROPORE_VOLUME,
    SI_BJH_ADS_VOLUME,
    SI_BJH_DES_VOLUME,
    SI_DH_ADS_VOLUME,
    SI_DH_DES_VOLUME,
    SI_AVERAGE_WIDTH,
    SI_BJH_ADS_WIDTH,
    SI_BJH_DES_WIDTH,
    SI_DH_ADS_WIDTH,
    SI_DH_DES_WIDTH,
    SI_FREUNDLICH,
    SI_TEMKIN,
    SI_ALPHA_S,
    SI_DFT_PORE_SIZE,
    SI_DFT_SURFACE_ENERGY,
    SI_DFT_DUAL_MODEL,
    SI_NANOPARTICLE_SIZE,
    SI_HK_PORE_VOLUME,
    SI_HK_PORE_WIDTH,
    SI_DR_AREA,
    SI_DR_VOLUME,
    SI_DA_AREA,
    SI_DA_VOLUME,
    SI_MP_AREA,
    SI_MP_VOLUME,
    SI_MP_HYDRAULIC_RADIUS,
};

// The results a kind gives the summary's checks and the control charts
// (CReportType::GetChartValue, GetCheckValue), in the quantities' stored
// units.
enum class EKindValue : int {
    // BET (103)
    BETArea,          // the area of data set 0; the type calculates once more
    BETFitArea,       // the last fit's area, when that fit is valid and the area above 0
    BETC,
    BETQm,
    BETCorrelation,
    // Langmuir (104)
    LangmuirArea,
    LangmuirFitArea,  // the area, when the line fit is valid and the area above 0
    LangmuirConstant,
    LangmuirCapacity,
    LangmuirCorrelation,
    // t-plot (105): none when the first result is not valid
    MicroporeArea,
    ExternalArea,
    MicroporeVolume,
    // BJH and Dollimore-Heal (106, 107, 120, 121)
    PoreArea,
    PoreVolume,
    PoreWidth,
    // Dubinin (109): the first method (output word 0), the second (word 1)
    DAArea,
    DAVolume,
    DRArea,
    DRVolume,
    // MP (110)
    MPArea,
    MPVolume,
    MPRadius,
    // alpha-s (116): the line fit as it is
    AlphaSSlope,
    AlphaSIntercept,
    // DFT (118, 119, 125)
    DFTArea,
    DFTVolume,
    // Horvath-Kawazoe (108)
    HKVolume,
    HKWidth,
    // the summary (100)
    SinglePointArea,   // taken again from data set 0
    AdsTotalVolume,
    DesTotalVolume,
    AdsAverageWidth,
    DesAverageWidth,
};

// The summary page while the kinds fill it.
class CSummaryRows {
public:
    using ItemTest = std::function<bool(ESummaryItem)>;

    CSummaryRows(CReportTypeData& page, CReportModel& model, GADList& dataSets, CReportDataItemBase* pAfter,
                 ItemTest isOn);
    ~CSummaryRows();
    CSummaryRows(const CSummaryRows&) = delete;
    CSummaryRows& operator=(const CSummaryRows&) = delete;

    // ---- the summary's side ---------------------------------------------------------------------
    // Begins a section; nTitle is the title of its shared table (0: the
    // kinds open tables of their own).
    void BeginSection(ESummarySection section, UINT nTitle);
    // Ends the section's open table.
    void EndSection();
    // Whether any table or block was added.
    bool HasPrinted() const { return m_bPrinted; }

    // ---- the kinds' side ------------------------------------------------------------------------
    ESummarySection GetSection() const { return m_eSection; }
    bool IsOn(ESummaryItem item) const { return m_IsOn(item); }
    GADList& GetDataSets() { return m_DataSets; }
    // The first data set, or null.
    GAD* GetFirstDataSet() const;
    // The type's calculation over the page's data sets; true when it
    // answered nonzero.
    bool Calculates(CReportType& type);

    // The section's shared table, begun under the section's title with the
    // first call.
    CReportParamTable& Table();
    // A table of the kind's own under nTitle, after what the page holds.
    CReportParamTable& OpenTable(UINT nTitle);
    // A heading row (label, blank value) in the current table.
    void AddHeadingRow(UINT nTitle);
    // A value row and a blank row.
    void AddValueRow(UINT nLabel, const TFormattedNumeric<double>& value);
    // A text row and a blank row.
    void AddTextRow(const CStr& label, const CStr& value);
    // A block the kind made after GetLast() on the page (null: none made,
    // the section still counts as printed).
    void AddBlock(CReportDataItemBase* pBlock);
    CReportTypeData& GetPage();
    CReportModel& GetModel() { return m_Model; }
    // The page's last item: a kind's block links after it.
    CReportDataItemBase* GetLast();

    // ---- texts the rows share -------------------------------------------------------------------
    // The unit label of a quantity (variant 1).
    static CStr UnitText(CUnitsType type);
    // The value's edit text and units.
    static CStr WithUnits(const TFormattedNumeric<double>& value);
    static CStr EditText(const TFormattedNumeric<double>& value);
    static CStr UnitsOf(const TFormattedNumeric<double>& value);
    // The pore dimension's unit label in lower case (the "V" of the labels).
    static CStr PoreDimensionText();

    // The page's table edges.
    static constexpr std::int32_t kTableLeft = 75;
    static constexpr std::int32_t kTableRight = 775;

private:
    void CloseTable();

    CReportTypeData& m_Page;
    CReportModel& m_Model;
    GADList& m_DataSets;
    CReportDataItemBase* m_pLast;
    ItemTest m_IsOn;
    ESummarySection m_eSection = SUMMARY_SURFACE_AREA;
    UINT m_nSectionTitle = 0;
    std::unique_ptr<CReportParamTable> m_pTable;
    bool m_bPrinted = false;
};

// The report type of a code in a report list, or in the list of the
// options; null when the list holds none.
CReportType* FindReportTypeIn(const CReportListBase& list, WORD nCode);
CReportType* FindReportTypeIn(CReportOptionsBase* pOptions, WORD nCode);
