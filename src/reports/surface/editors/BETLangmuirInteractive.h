#pragma once
// The interactive range editors of the BET (form 12152) and Langmuir (form
// 12153) reports. Each shows the sample and its overlays in its model's
// graph panes beside the isotherm's range window and a result table; a
// range picked on a pane becomes the report's fit range (from display
// units), recalculates every shown data set at once and marks the editor
// modified. The BET editor keeps the BET pane (0) and the Rouquerol pane
// (2) on the same range. While the edited part is read-only or the program
// runs for a restricted user ("RestrictUser") a picked range is refused and
// the panes show the stored one again.
#include <memory>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/surface/editors/ReportInteractiveTarget.h"
#include "ui/Editor.h"

class CBETReportType;
class CContainer;
class CGasAdsSample;
class CLangmuir;

enum : UINT {
    IDD_BET_INTERACTIVE = 12152,
    IDD_LANGMUIR_INTERACTIVE = 12153,
};

// An overlay sample as the editor keeps it once the caller's overlay
// samples are gone: its file, its prompt 1 text and its own report options
// (the sample opened again for reading), so that its data set is calculated
// with its own ranges, not the edited report's; no collected points. A
// sample that cannot be opened again has no report options.
class CSampleSnapshot : public IReportSample {
public:
    explicit CSampleSnapshot(const IReportSample* pSample);
    ~CSampleSnapshot() override;
    CReportOptionsBase* GetReportOptions() override;
    CFileSpec GetSampleFileSpec() const override { return m_spec; }
    CPressureTableBase* GetCollectedPoints() override { return nullptr; }
    WORD PrepareDataSet(GAD& /*dataSet*/) override { return 0; }
    CStr GetPromptValue(int i) const override { return i == 1 ? m_strPrompt : CStr(); }

private:
    CFileSpec m_spec;
    CStr m_strPrompt;
    std::unique_ptr<CGasAdsSample> m_pOwn;
};

// The editor's own copy of the data sets it was opened with (the caller's
// list and its overlay samples live only as long as the opening call) and
// the target over it, built before the interactive base that uses them.
// The sample's data set stays bound to the sample, which outlives the
// editor; the overlays' to snapshots of theirs.
struct SInteractiveSets {
    SInteractiveSets(CReportType& type, const GADList& dataSets);
    std::vector<std::unique_ptr<CSampleSnapshot>> m_snapshots;
    GADList m_sets;
    CReportTypeTarget m_typeTarget;
};

class CRangeEditorBase : public CZVIEditor, protected SInteractiveSets, public CInteractiveReport {
public:
    CRangeEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type, GADList& dataSets);

    // Whether a picked range may change the settings now.
    bool AcceptsRange() const;
    // The report's calculation over the editor's data sets, then every pane.
    void Refresh();
    // The same: a range or an exclusion picked on the isotherm changes the
    // report's results as one picked on its own plots does.
    void UpdatePanes() override;
    void SetModified() override { CZVIEditor::SetModified(true); }
    using CZVIEditor::SetModified;
    void ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags) override;
    void OnSize(UINT type, int cx, int cy) override;
    GADList& GetDataSets() { return m_sets; }

protected:
    CReportType& m_type;
};

class CBETInteractiveEditor : public CRangeEditorBase {
public:
    CBETInteractiveEditor(CBETReportType& type, CContainer* pFrame, GADList& dataSets);

    void OnPaneRangeChanged(int nPane, double dLow, double dHigh) override;
    void SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int nPane, CReportGraphData& graph) override;
    void FillResultTable(CReportParamTable& table) override;

private:
    void ShowFitRange();
    CBETReportType& m_bet;
};

class CLangmuirInteractiveEditor : public CRangeEditorBase {
public:
    CLangmuirInteractiveEditor(CLangmuir& type, CContainer* pFrame, GADList& dataSets);

    void OnPaneRangeChanged(int nPane, double dLow, double dHigh) override;
    void SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int nPane, CReportGraphData& graph) override;
    void FillResultTable(CReportParamTable& table) override;

private:
    void ShowFitRange();
    CLangmuir& m_langmuir;
};

// The creators the report types call, given the parent window (a CWnd; a
// child frame of the editor's own is made unless it is an editor frame):
// the form is measured first; no editor without it.
bool OpenBETInteractiveEditor(CBETReportType& type, void* pParentWindow, GADList* pDataSets);
bool OpenLangmuirInteractiveEditor(CLangmuir& type, void* pParentWindow, GADList* pDataSets);
