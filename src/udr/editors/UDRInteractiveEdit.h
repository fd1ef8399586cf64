#pragma once
// The interactive editor of one user-defined report slot (form 2542): the
// slot's script runs alone; its first graph fills pane 0, its second pane
// 2 and its first summary's first section the result table at position 1.
// Where one is missing a note window says so (string 10324 for a graph,
// 10325 for the summary). A range dragged on the isotherm's range window
// becomes the slot's range, runs the script again and refreshes the panes.
// Closing the editor clears the slot's selection and the interactive mode.
#include <array>
#include <memory>
#include <vector>

#include "reports/surface/editors/InteractiveEditorBase.h"
#include "ui/Editor.h"
#include "udr/UDRInteractiveSession.h"

class CContainer;
class CReportParamTable;
class CReportTableData;
class CReportTableWin;
class CUserDefReportType;
class GADList;

enum : UINT { IDD_UDR_INTERACTIVE = 2542 };

// The editor keeps its own copy of the data sets (SInteractiveSets): the
// caller's list lives only as long as the opening call.
class CUDRInteractiveEdit : public CZVIEditor, protected SInteractiveSets, public CInteractiveReport {
public:
    static constexpr int kNoteCount = 3;

    // No panes for a slot outside 0 to 4.
    CUDRInteractiveEdit(CUserDefReportType& type, GADList& dataSets, int nSlot, CContainer* pFrame);
    ~CUDRInteractiveEdit() override;

    // The slot's script again, then every pane.
    void Recompute();
    const CUDRInteractiveSession* GetSession() const { return m_pSession.get(); }
    GADList& GetDataSets() { return m_sets; }
    // Note n's text window (null without that note) and its text.
    CReportTableWin* GetNoteWindow(int n) const;
    CStr GetNoteText(int n) const;

    void SetModified() override { CZVIEditor::SetModified(true); }
    using CZVIEditor::SetModified;
    void ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags) override;
    void SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int nPane, CReportGraphData& graph) override;
    void FillResultTable(CReportParamTable& table) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void AddNote(int n, UINT nTextId);
    // The slot's graph shown in the pane (0 or 2), or null.
    const SUDRGraph* PaneGraph(int nPane) const;

    std::unique_ptr<CUDRInteractiveSession> m_pSession;
    std::array<std::unique_ptr<CReportParamTable>, kNoteCount> m_notes;
    std::array<std::unique_ptr<CReportTableData>, kNoteCount> m_noteItems;
    std::array<std::unique_ptr<CReportTableWin>, kNoteCount> m_noteWindows;
};

// The creator the report type calls with the parent window (an editor
// frame, or any window: then a child frame of the editor's own is made);
// InstallUDREditors registers it.
bool OpenUDRInteractiveEdit(CUserDefReportType& type, void* pParentWindow, GADList* pDataSets, int nSlot);
