#pragma once
// CDFTInteractiveEditor: the DFT options page with graph panes (form 12157,
// 12168 for the dual model). Beside the model and smoothing fields it shows
// the fitted distribution of the selected smoothing weight (top left), the
// goodness of the fit against the smoothing weight with a marker at the
// chosen weight (bottom left) and the isotherm with the pressure range the
// fit uses (bottom right).
//
// The fits are long, so they run in idle time: a change of model, range or
// second sample clears every result slot and computes the chosen weight's
// at once; the other fourteen weights and the overlays follow one per idle
// step (CDFTCalculationInterupt), each followed by a redraw, so that the
// program stays responsive and the graphs fill in. A new user weight
// recomputes its own slot only; choosing another weight in the list or by
// a pick on the smoothing graph only redraws. The editor cancels its job
// when it closes.
//
// Why a fit failed (a model that does not suit the sample, a second
// sample that cannot be read, two kernels whose pore widths disagree) is
// shown below the fields, for every slot of the sweep.
//
// The dual-model form adds a choice of which range the isotherm pane edits
// (130: the sample's, 131: the second sample's) and draws both isotherms
// with their fits.
#include <cstdint>
#include <memory>
#include <vector>

#include "reports/dft/DFTCalculationInterupt.h"
#include "reports/dft/editors/DFTReportEditor.h"
#include "reports/surface/editors/InteractiveEditorBase.h"
#include "reportui/graph/InteractiveReport.h"
#include "reportui/graph/ReportGraphSelectWin.h"

class CParallelQueue;
class CReportGraphData;
class CReportGraphWin;
class CZVRadioField;

class CDFTInteractiveEditor : public CDFTReportEditor,
                              protected SInteractiveSets,
                              public CInteractiveReport,
                              public CReportGraphPointWinNotify {
public:
    enum : UINT {
        IDD = 12157,
        IDD_DUAL = 12168,
        IDC_RANGE_FIRST = 130,
        IDC_RANGE_SECOND = 131,
        // The messages of the fits computed so far.
        IDC_MESSAGES = 236,
    };
    // Which range the isotherm pane edits.
    enum ERangeFilter : std::int32_t { kFirstRange = 0, kSecondRange = 1 };
    // Captions of the dual model's isotherm pane.
    static constexpr UINT IDS_ADSORPTION = 6706;
    static constexpr UINT IDS_MODEL_FIT = 9347;
    // The smoothing graph's marker stands for weight 0 at this value.
    static constexpr double kZeroWeightPosition = 1e-6;

    // The data sets are copied; the queue is the program's idle-time queue
    // and must outlive the editor.
    CDFTInteractiveEditor(CContainer* pFrame, CDFTReportType& type, GADList& dataSets, CParallelQueue& queue);
    ~CDFTInteractiveEditor() override;

    // ---- the change sink ---------------------------------------------------------------------
    // The recalculation: with no slot computed the calculation starts over;
    // then the panes are redrawn.
    void Refresh() override;
    // Cancels the job, starts a new one and redraws.
    void Restart() override;
    // Smoothing graph with its marker, distribution graph and, for the dual
    // model, both isotherms' fits; then the isotherm pane.
    void Redraw() override;
    using CDFTReportEditor::SelectionChanged;

    // ---- the interactive report --------------------------------------------------------------
    void UpdatePanes() override { Refresh(); }
    // A range dragged on the isotherm pane: the sample's range through the
    // framework, the second sample's with only the final position taken.
    void SelectionChanged(std::int32_t nId, bool bFinal, double dLow, double dHigh,
                          const std::vector<std::uint16_t>& flags) override;
    // The range goes to the sample's or the second sample's settings, and
    // every slot is computed again.
    void ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags) override;
    void SetModified() override { CZVIEditor::SetModified(true); }
    using CZVIEditor::SetModified;

    // ---- the smoothing graph's marker --------------------------------------------------------
    // A pick (the marker released) chooses the computed weight nearest it.
    void LineMoved(std::int32_t nLine, bool bFinal, double dPosition) override;

    int OnRangeFilter(zEvent* pEvt);
    // The isotherm pane shows the range the dialog chose.
    int OnReportPressures(zEvent* pEvt) override;
    void OnSize(UINT type, int cx, int cy) override;

    GADList& GetDataSets() { return m_sets; }
    CDFTInteractiveCalc& GetCalculation() { return *m_pCalc; }
    CReportGraphData& GetDistributionGraph() { return *m_pDistGraph; }
    CReportGraphData& GetSmoothingGraph() { return *m_pSmoothGraph; }
    CReportGraphWin& GetDistributionWindow() { return *m_pDistWin; }
    CReportGraphPointWin& GetSmoothingWindow() { return *m_pPointWin; }
    ERangeFilter GetRangeFilter() const { return m_eRangeFilter; }
    CZVRadioField* GetRangeFilterField() const { return m_pRangeFilter; }
    int GetRedrawCount() const { return m_nRedraws; }

private:
    // Creates the window of one of the editor's own panes.
    void ShowPane(CReportGraphWin& win, CReportGraphData& graph);
    // The dual model's isotherm pane: its axis and the three added curves.
    void SetupDualRangePane();
    void FillDualRangePane();
    // The range window shows the range the filter chooses.
    void ShowFilterRange();
    void RedrawWindow(CReportGraphWin& win);
    // Control 236 shows the type's messages: those of every slot computed
    // since the last change of model or range, each once. While no slot
    // holds a distribution, both graphs show them in place of the graph.
    void ShowMessages();

    std::unique_ptr<CDFTInteractiveCalc> m_pCalc;
    std::unique_ptr<CReportGraphData> m_pDistGraph;
    std::unique_ptr<CReportGraphData> m_pSmoothGraph;
    std::unique_ptr<CReportGraphWin> m_pDistWin;
    std::unique_ptr<CReportGraphPointWin> m_pPointWin;
    CZVRadioField* m_pRangeFilter = nullptr;
    ERangeFilter m_eRangeFilter = kFirstRange;
    int m_nRedraws = 0;
    bool m_bReady = false;
};

// Opens the interactive editor of the type over the data sets in the
// parent (an editor frame, else a new child frame of its own) on the
// program's idle-time queue; false without the form or the data sets.
bool OpenDFTInteractiveEditor(CDFTReportType& type, void* pParentWindow, GADList& dataSets);
// The program's idle-time queue for the DFT fits (the defaults' second
// queue, or one of this library's own when there are no defaults).
CParallelQueue& DFTIdleQueue();
