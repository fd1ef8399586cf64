#pragma once
// CReportTypeBase and CReportType: what every report kind (summary,
// isotherm, BET, BJH, DFT, ...) stands on.
//
// A report type is a part of a sample file: its record (stored under the
// kind's own data id, GetCode) begins with the settings block of
// SReportTypeBlock (title, name, 4 reserved bytes, type code, stored flag)
// and the kind's own fields follow. Each kind exists once as a prototype in
// the registered report list (ReportList.h) and once per report-options part
// as a clone that carries that sample's settings.
//
// The type code (100 to 125, ReportKinds.h) is GetReportCode; GetCode is the
// data id of the part's record, a different number.
//
// Concrete kinds construct the base and then attach themselves: a
// prototype calls AttachToFile, a clone AttachWithoutReading (its owner
// reads it with its own record).
//
// The generator calls Calculate once per selected type before any page is
// printed; Calculate starts each calculation with an empty error list, so
// that the error page shows that calculation's messages only. A calculation
// that another report borrows while the type's error reporting is off (the
// summary, the user-defined reports) leaves the list as it was.
//
// A calculation that fails always leaves a reason in words on the list: the
// kind's own message or, when the kind gave none, what the framework reads
// from the data (no points, no branch the kind reads, no point in its
// range). A kind whose figures are per gram (ReportsPerGram) does not
// calculate a sample without a mass: its page (PrintPage) is the message
// that says so, and no figure.
#include <memory>
#include <optional>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportErrorList.h"
#include "reports/framework/ReportTypeBlock.h"
#include "storage/CoordSubset.h"

class CReportModel;
class CSummaryRows;
enum class EKindValue : int;
class CReportTypeData;
class CReportDataItemBase;
class CReportGraphData;
class CRSGraphCurveData;
class CFileManager;
class GAD;
class GADList;
class CReportListBase;

// The option-editor side of report kinds whose options the report-option
// editors change, and which import their settings from older option records.
class CEditReportType {
public:
    virtual ~CEditReportType();
    // Kinds of older records passed to ImportLegacyOptions.
    enum ELegacyRecord : int { LEGACY_SI = 0, LEGACY_SM = 1, LEGACY_VQT = 2 };
    // Takes the type's own settings from an older data record.
    virtual void ImportLegacyOptions(ELegacyRecord kind, const BYTE* pRecord, std::size_t nSize) = 0;
    // Whether the editors offer an options page for the type.
    virtual bool HasEditableOptions() const = 0;
    // Opens the type's option editor in the container (a CContainer);
    // false when the type has none or it could not be made.
    virtual bool OpenOptionEditor(void* pContainer);
};

// Result values of a report type for the user-defined report scripts.
struct SReportResultSet {
    explicit SReportResultSet(const CStr& name) : strName(name) {}
    // Element i of x goes to the x list and element i of y to the y list for
    // every i below x's count (and below y's).
    SReportResultSet(const CStr& name, const std::vector<double>& x, const std::vector<double>& y);

    std::vector<double> aResults;
    std::vector<double> aX;
    std::vector<double> aY;
    CStr strName;
};

class CReportTypeBase : public CCoordSubset {
public:
    // A prototype on a file (the registration's "*.SMP" template).
    CReportTypeBase(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, int nOptionKey, WORD nCode,
                    UINT nNameId, UINT nTitleId, WORD nStoredFlag);
    // A copy of another type's settings nested in the owner part.
    CReportTypeBase(const CReportTypeBase& other, CCoordSubset* pOwner);
    CReportTypeBase(const CReportTypeBase&) = delete;
    CReportTypeBase& operator=(const CReportTypeBase&) = delete;
    ~CReportTypeBase() override;

    // ---- record ----------------------------------------------------------------
    // Does nothing; each kind sets its own defaults.
    void SetDefaults() override;
    // 1 + the settings block.
    DWORD GetSize() const override;
    // The settings block; the code read is ignored.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- virtual operations, in slot order ---------------------------------
    virtual CEditReportType* GetEditReportType() { return nullptr; }
    virtual UINT GetEditorFormID() const { return 0; }
    virtual CStr GetKey() const = 0;
    virtual CStr GetTitle() const = 0;
    virtual UINT GetTypeStringID() const { return 0; }
    virtual CStr GetDefaultTitle() const { return m_strDefaultTitle; }
    // Whether the first of two values sorts before the second.
    virtual bool IsBefore(WORD first, WORD second) const { return first < second; }
    // A new type of the same class with the same settings, nested in the
    // owner part.
    virtual std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const = 0;
    virtual int GetSubReportCount() const = 0;
    virtual bool IsAvailable() const { return true; }

    // ---- plain operations --------------------------------------------------------
    WORD GetReportCode() const { return m_nCode; }
    BYTE GetOverlayFlag() const { return m_bInteractive; }
    void SetOverlayFlag(BYTE bInteractive) { m_bInteractive = bInteractive; }
    int GetOptionKey() const { return m_nOptionKey; }
    WORD GetStoredFlag() const { return m_nStoredFlag; }
    void SetStoredFlag(WORD nFlag) { m_nStoredFlag = nFlag; }
    const CStr& GetTitleText() const { return m_strTitle; }
    const CStr& GetNameText() const { return m_strName; }
    void SetTitleText(const CStr& text) { m_strTitle = text; }
    void SetNameText(const CStr& text) { m_strName = text; }

    CReportErrorList& GetErrorList() { return m_Errors; }
    const CReportErrorList& GetErrorList() const { return m_Errors; }

protected:
    int m_nOptionKey;
    CReportErrorList m_Errors;
    CStr m_strTitle;
    CStr m_strName;
    CStr m_strDefaultTitle;
    WORD m_nCode;
    WORD m_nStoredFlag;
    BYTE m_bInteractive = 0;
};

class CReportType : public CReportTypeBase {
public:
    CReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, int nOptionKey, WORD nCode,
                UINT nNameId, UINT nTitleId, WORD nStoredFlag);
    CReportType(const CReportType& other, CCoordSubset* pOwner);
    ~CReportType() override;

    // ---- record --------------------------------------------------------------------
    // The base record, then (for kinds that store it) the range: kinds call
    // these around their own fields.

    // ---- virtual operations, in slot order ---------------------------------
    // Appends the type's result values for the data set.
    virtual void GetResults(std::vector<double>& values, int nDataSet);
    // The default page: a table with the text of string 8121 and the file of
    // the first data set's sample. Concrete kinds print their own pages.
    virtual CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page,
                                             GADList& dataSets, CReportDataItemBase* pAfter);
    // A table of the type's settings for the options report; nothing here.
    virtual CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model,
                                              CReportDataItemBase* pAfter, bool bShow);
    virtual void OnReset(void* pArgument);
    // The number of data sets the calculation covers.
    virtual int GetCalcCount(const GADList& dataSets) const;
    // Whether the enabled sub-reports show the overlay samples.
    virtual bool WantsAllDataSets() const { return false; }
    // The text of the code's sub-report title string, with " - n" (n =
    // index + 1) from index 1 on.
    virtual CStr GetSubReportTitle(int nIndex) const;
    virtual int GetInteractiveCount() const { return 0; }
    // The title of interactive editor n of the type; its title here.
    virtual CStr GetInteractiveTitle(int nEditor) const
    {
        (void)nEditor;
        return GetTitle();
    }
    virtual bool EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor);
    virtual void SetInteractiveOverlays(WORD nOn) { m_nInteractiveOverlays = nOn; }
    virtual void SetShowImported(WORD nOn) { m_nShowImported = nOn; }
    // Called with 1 for each type an oldest-form options record selects.
    virtual void OnLegacySelect(BYTE bSelected);
    virtual CReportDataItemBase* PrintParameterTable(CReportTypeData& page, CReportModel& model,
                                                     GADList& dataSets, CReportDataItemBase* pAfter);
    virtual bool HasOptions() const { return false; }
    virtual bool HasParameterRows(const GADList& dataSets) const;
    // The curve of overlay i on a graph (see the .cpp for the styles).
    virtual CRSGraphCurveData& AddOverlayCurve(CReportGraphData& graph, CReportModel& model, const CStr& caption,
                                               int nXAxis, int nYAxis, WORD nOverlay, int nMode, BYTE bFillBand,
                                               WORD nAlternate);
    // The calculation pass over the first `count` data sets; nonzero when
    // the report could be generated.
    virtual WORD DoPlotReport(GADList& dataSets, int nCount) = 0;
    // Whether the type's figures are quantities of the sample per gram
    // (every kind that reports the isotherm or a result of it).
    virtual bool ReportsPerGram() const { return true; }
    // The validation switch that this (validation) type keeps for a type
    // code; 0 for every other kind.
    virtual WORD GetValidationSwitch(WORD nCode) const;
    // Makes the named Horvath-Kawazoe parameter set current, adding a set
    // with default parameters under that name when the type's list lacks
    // it; false for kinds without parameter sets.
    virtual bool UseParameterSet(const CStr& name);
    // The summary type derives its settings from the marks OnLegacySelect
    // left on the other types of the list; nothing for other kinds.
    virtual void ApplyLegacySelections(CReportListBase& list);
    // The summary type's point pressure 0, 1 or 2; nothing for other kinds.
    virtual void SetPointPressure(int nWhich, double dValue);

    // ---- what the kind gives the summary and the control charts (SummaryRows.h) ------------
    // Adds the kind's rows to the summary page's current section; nothing
    // for a kind without summary rows.
    virtual void AddSummaryRows(CSummaryRows& rows);
    // A result of the type's last calculation for the control charts;
    // nullopt when the kind has no such value or its last calculation left
    // it none. The values EKindValue marks calculate once more.
    virtual std::optional<double> GetChartValue(EKindValue which, GADList& dataSets);
    // A result for the summary's pass/fail checks: the type calculates and,
    // when that answers nonzero, gives its chart value.
    virtual std::optional<double> GetCheckValue(EKindValue which, GADList& dataSets);
    // Whether the last calculation left a result the charts can read.
    virtual bool HasChartResult() const { return true; }
    // Readies the values the type gives the charts from what the other
    // types of the list calculated (the summary's volumes and widths);
    // nothing for other kinds.
    virtual void PrepareChartValues(GADList& dataSets);
    // The pressure range an automatic single-point area is taken in (the
    // BET kind: its fit range within its own range); false for other kinds.
    virtual bool GetSinglePointRange(double& dLow, double& dHigh) const;
    // The pore diameter (Å) at relative pressure x for the adsorptive, as
    // a copy of the type computes it, so that the type keeps its state and
    // messages; nullopt for a kind without a pore kernel.
    virtual std::optional<double> GetPoreDiameterAt(double x, const CStr& adsorptive) const;

    // ---- the isotherm pane of the interactive editors (IsothermPane.cpp) ----------------
    // Empties the curve and fills it with the data set's branch as the
    // isotherm report takes it (no point excluded for it, every pressure,
    // per gram): x the relative or the absolute pressure, y the quantity,
    // both in display units. A desorption branch of one point (the turning
    // point alone) leaves the curve empty.
    static void FillIsothermCurve(CRSGraphCurveData& curve, const GAD& dataSet, bool bAdsorption, bool bAbsoluteX);
    // The isotherm pane of an interactive range editor: the isotherm title,
    // the pressure x axis (id 1, linear, relative or absolute), the quantity
    // y axis (id 2), and two curves per data set (the sample's alone unless
    // bAllDataSets), the branch named first first, drawn as lines, the
    // sample's first curve with markers, every curve filled as
    // FillIsothermCurve fills it; the sample's first curve, on which a range
    // editor excludes points by their place in the branch, also keeps the
    // points the isotherm report leaves out. A graph built before keeps its
    // axes and curves and is filled again.
    void BuildIsothermPane(CReportModel& model, CReportGraphData& graph, const GADList& dataSets,
                           bool bAdsorptionFirst, bool bRelativeX, bool bAllDataSets);

    // ---- plain operations ------------------------------------------------------------
    CPressureRange& GetPressureRange() { return m_range; }
    const CPressureRange& GetPressureRange() const { return m_range; }
    WORD GetInteractiveOverlays() const { return m_nInteractiveOverlays; }
    WORD GetShowImported() const { return m_nShowImported; }

    void SetErrorReporting(bool bOn) { m_Errors.SetErrorReporting(bOn); }
    WORD AddError(const CStr& text) { return m_Errors.AddError(text); }
    WORD AddErrorRes(UINT nStringId) { return m_Errors.AddErrorRes(nStringId); }
    WORD ReportNoData() { return m_Errors.ReportNoData(GetKey()); }
    WORD ReportOutOfMemory() { return m_Errors.ReportOutOfMemory(); }
    // The error table of a report.
    CReportDataItemBase* DoError(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter);

    // Empties the error list, then DoPlotReport over GetCalcCount sets.
    WORD Calculate(GADList& dataSets);
    // Empties the error list (while error reporting is on), then
    // DoPlotReport over `count` sets; 0 without calculating when the type
    // reports per gram and the sample's data set has no mass. A failure
    // that left no message gets the framework's reason (FailureReason).
    WORD CalculateSets(GADList& dataSets, int nCount);
    // Whether the last calculation was refused for a sample without a mass.
    bool WasRefusedForMass() const { return m_bNoMass; }
    // Why the data set gives the type no points to calculate with: it has
    // no isotherm points, or not the branch the type reads (the desorption
    // branch for the BJH and Dollimore-Heal desorption kinds, else the
    // adsorption branch); empty when it has them.
    CStr NoBranchReason(const GAD& dataSet) const;
    // Why the type's points of the sample's data set give no result, as far
    // as the data tell: no points, no branch the type reads, no point or a
    // single one in the type's pressure range; else that the calculation
    // failed on the points it had.
    CStr FailureReason(const GADList& dataSets) const;
    // The page of sub-report n in a report run: the type's own page
    // (PrintReport), or its messages when the last calculation was refused
    // for a sample without a mass.
    CReportDataItemBase* PrintPage(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                   CReportDataItemBase* pAfter);
    // Calculates; when that fails, adds "<title> not generated." below the
    // previous item and returns it, else returns the previous item.
    CReportDataItemBase* PrintNotGenerated(GADList& dataSets, CReportTypeData& page, CReportDataItemBase* pAfter);
    // The validation note (string 10015) when the sample's options validate
    // this type and it has parameter rows, else the previous item.
    CReportDataItemBase* PrintParameters(GADList& dataSets, CReportTypeData& page, CReportDataItemBase* pAfter);
    // Whether the options of the first data set's sample select the
    // validation report and it validates this type's code.
    bool IsValidated(const GADList& dataSets) const;

    // Edits the type's range (or another range) in the report-pressures
    // dialog over a data set of the sample that holds the type's options:
    // snapshots of the range (and of the BET interpolation table and
    // its flag word when given) are taken, the dialog runs, and a cancelled
    // dialog leaves all three as they were. True when confirmed.
    bool EditReportPressures(void* pParentWindow, CDataContainer* pBetTable = nullptr, WORD* pFlagWord = nullptr);
    bool EditPressures(void* pParentWindow, CPressureRange& range, CDataContainer* pBetTable = nullptr,
                       WORD* pFlagWord = nullptr);

protected:
    // Runs the report-pressures dialog over the range (the BET variant when
    // a pressure table is given, with the flag word as its use-table flag)
    // with the points of the prepared data set of the owner's sample (none
    // without one). The dialog is the one the report-parameter editors
    // register (ReportPressuresHook.h); without it the answer is false
    // (cancelled), so that nothing changes.
    virtual bool RunReportPressuresDialog(void* pParentWindow, GAD* pDataSet, CPressureRange& range,
                                          CDataContainer* pBetTable, WORD* pFlagWord);

    CPressureRange m_range;
    WORD m_nInteractiveOverlays = 1;
    WORD m_nShowImported = 1;
    bool m_bNoMass = false;
};

// Texts every report type shares: the name of the error page among a
// type's sub-reports (its title follows the type's title directly) and the
// status of a passing validation check.
inline constexpr UINT kErrorPageNameId = 5658;
inline constexpr UINT kCheckPassedId = 5657;

// The text item of the validation note and of the not-generated line: the
// caption, enabled, (0, 0, 775, 25), layout mode 1, the item's font marked
// with default style 2, linked 6 below the previous item (or unlinked).
CReportDataItemBase* AddReportNoteItem(CReportTypeData& page, const CStr& caption, CReportDataItemBase* pAfter);
