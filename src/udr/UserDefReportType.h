#pragma once
// The user-defined report type (code 124): up to five Python scripts, one
// per slot, read the report's data sets and the results of the built-in
// report types they name, and their graphs, tables and summaries become the
// report's sub-reports.
//
// Record (after the version byte, 1): the report-type base block, five slot
// settings records (slot 0 first, each with its version byte), then the
// script list record with its version byte.
//
// Running a script runs code with the user's rights, and scripts travel in
// sample and report-options files. A script runs only when the installed
// confirmation allows it (the program asks the user once per script text and
// keeps the confirmed texts' hashes); without a confirmation nothing runs.
// The wait for a running script is the installed waiter's (the program
// shows a progress dialog whose Cancel interrupts the script).
#include <functional>
#include <memory>
#include <vector>

#include "core/EditorRegistry.h"
#include "reports/framework/ReportType.h"
#include "reports/mesopore/BexaEditReportType.h"
#include "udr/GasAdsPyScript.h"
#include "udr/UDRConfig.h"

struct SReportKindInfo;

// Whether the script (name, text) may run now.
using UDRScriptConfirmation = std::function<bool(const CStr& name, const CStr& text)>;
void SetUDRScriptConfirmation(UDRScriptConfirmation confirm);
// Waits until the posted job has run (or was interrupted).
using UDRScriptWaiter = std::function<void(const std::shared_ptr<CUDRScript>& job)>;
void SetUDRScriptWaiter(UDRScriptWaiter wait);

class CUserDefReportType;
// The editors of the kind: its row of the editor registry
// (core/EditorRegistry.h), which the windows' library gives.
// pEdit opens the report-options editor of the type in the parent (the
// editor's frame); pInteractive the interactive editor of slot nEditor (the
// data sets live only as long as the call). False without one.
using UDREditorCreator = bool (*)(CUserDefReportType& type, void* pParentWindow);
using UDRInteractiveCreator = bool (*)(CUserDefReportType& type, void* pParentWindow, GADList* pDataSets,
                                       int nSlot);
struct SUDREditorHooks {
    UDREditorCreator pEdit = nullptr;
    UDRInteractiveCreator pInteractive = nullptr;
};

class CUserDefReportType : public CReportType, public CBexaEditReportType {
public:
    static constexpr WORD kCode = 124;
    static constexpr WORD kDataId = 339;
    static constexpr BYTE kVersion = 1;
    static constexpr UINT kCaptionId = 10323;

    CUserDefReportType(CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode, const SReportKindInfo& kind);
    // A free-standing type (no file).
    CUserDefReportType();
    // Clone: the base part copied, the state new with its defaults.
    CUserDefReportType(const CUserDefReportType& other, CCoordSubset* pOwner);
    ~CUserDefReportType() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    WORD GetCode() const override { return kDataId; }
    CEditReportType* GetEditReportType() override { return this; }
    UINT GetEditorFormID() const override { return 2543; }
    bool Edit(void* pParentWindow) override;
    CStr GetKey() const override { return CStr(u"RirOveUserDefReportType"); }
    CStr GetTitle() const override { return CStr(5630); }
    bool IsBefore(WORD, WORD) const override { return true; }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override;
    int GetSubReportCount() const override;
    int GetCalcCount(const GADList&) const override { return 1; }
    int GetInteractiveCount() const override { return kUDRSlotCount; }
    // Interactive editor i is slot i's, named as the slot.
    CStr GetInteractiveTitle(int nEditor) const override { return GetOutputName(nEditor); }
    bool EditInteractive(void* pParentWindow, CReportType* pIsotherm, GADList* pDataSets, int nEditor) override;
    CStr GetSubReportTitle(int nIndex) const override;
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    // The calculation pass: 1 when it ran, 0 without the numeric packages.
    WORD DoPlotReport(GADList& dataSets, int nCount) override;

    // The name of output i: slot i's name, else the default slot name.
    CStr GetOutputName(int i) const;
    // Fills the keyword list from the scripts and calculates the built-in
    // types it names over the data sets.
    void BuildKeywordList(GADList& dataSets);
    int GetScriptDataSetCount(const GADList& dataSets, int nSlot) const;
    // Sub-report n across the slots in order; empty past the total.
    CUDRSubReport GetSubReport(int n) const;
    // The caption a slot's results are titled with.
    CStr GetSlotCaption(int nSlot) const;

    const std::shared_ptr<SUDRGasAdsState>& GetState() const { return m_pState; }
    const UDRKeywordList& GetKeywordList() const { return m_keywords; }
    bool CalculationFailed() const { return m_bCalcFailed; }
    // Jobs posted by the last calculation (for tests and the progress).
    int GetJobCount() const { return m_nJobs; }

    // Fills a graph item from a script's graph.
    static void FillGraph(CReportGraphData& graph, CReportModel& model, const SUDRGraph& source);
    // Only the styles and points of the curves FillGraph made.
    static void FillCurves(CReportGraphData& graph, const SUDRGraph& source);

private:
    void MakeState();

    std::shared_ptr<SUDRGasAdsState> m_pState;
    bool m_bCalcFailed = false;
    UDRKeywordList m_keywords;
    int m_nJobs = 0;
};

// The report keyword table: keyword and type code, in scanning order.
struct SUDRKeyword {
    const char16_t* keyword;
    WORD code;
};
const std::vector<SUDRKeyword>& GetUDRKeywordTable();

// Registers the type's creator in the report-kind table (used while option
// key 16 is off).
bool RegisterUserDefReportType();
