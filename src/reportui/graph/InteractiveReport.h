#pragma once
// CInteractiveReport: the part of an interactive range editor that shows
// the isotherm in a range window beside the editor's form, turns a dragged
// range and the points excluded by Ctrl+click into the report's pressure
// range and point exclusions, refreshes the editor's panes, and offers the
// context-menu items that select the report, show overlays and import
// pore-size data.
//
// What it needs of the report being edited and of the sample's data sets
// goes through CInteractiveTarget, which the report framework fills for a
// report type and its data sets. No Qt here.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Types.h"
#include "reportui/graph/InteractivePanes.h"
#include "reportui/graph/ReportGraphSelectWin.h"

class CReportGraphData;
class CReportModel;
class CReportParamTable;
class CReportTableData;
class CReportTableWin;

class CInteractiveTarget {
public:
    virtual ~CInteractiveTarget() = default;
    virtual WORD GetReportCode() const = 0;
    // Data sets: the sample's first, then its overlays.
    virtual std::size_t GetDataSetCount() const = 0;
    // The report's pressure range as stored (absolute pressures in mmHg
    // for a range held in absolute pressure).
    virtual void GetPressureRange(double& dLow, double& dHigh) const = 0;
    virtual void SetPressureRange(double dLow, double dHigh, bool bRelative) = 0;
    // The first data set's exclusions of the report for one branch; a set
    // writes the data set and the sample's collected data.
    virtual void GetPointFlags(bool bAdsorption, std::vector<std::uint16_t>& flags) const = 0;
    virtual void SetPointFlags(bool bAdsorption, const std::vector<std::uint16_t>& flags) = 0;
    // Stored absolute pressure to the user's unit and back.
    virtual double ToDisplayPressure(double dStored) const = 0;
    virtual double FromDisplayPressure(double dShown) const = 0;
    virtual bool GetShowOverlays() const = 0;
    virtual void SetShowOverlays(bool bOn) = 0;
    virtual bool GetShowImportedData() const = 0;
    virtual void SetShowImportedData(bool bOn) = 0;
    virtual void SetInteractiveMode(bool bOn) = 0;
    // The sample's report options.
    virtual bool IsReportSelected() const = 0;
    virtual void SetReportSelected(bool bSelected) = 0;
    virtual bool HasOverlayFiles() const = 0;
    // The overlay-file chooser; true when the choice changed.
    virtual bool SelectOverlayFiles() = 0;
    // The number of imported pore-size data sets of the sample.
    virtual std::size_t GetImportedCount() const = 0;
    // Pastes imported pore-size data from the clipboard; true on success.
    virtual bool PasteImportedData() = 0;
    // Calculates the isotherm over the data sets and draws it into the
    // graph item, bound to columns of the model.
    virtual void DrawIsotherm(CReportModel& model, CReportGraphData& graph, bool bAdsorption, bool bRelative,
                              bool bOverlays) = 0;
};

// The interactive context: up to four panes, each a graph item of the
// context's own report model shown in a range window or a plain graph
// window, an optional result table pane, their 2 x 2 layout beside the
// editor form's own controls, and the fan-out of pane range changes to the
// editor.
class CInteractive : public CReportGraphRangeWinNotify, public CContext {
public:
    static constexpr int kPaneCount = 4;
    static constexpr UINT IDS_RESULTS = 4229;

    // nTemplate: the editor form's dialog template, whose size is the
    // smallest the layout works with (0: none).
    explicit CInteractive(CWnd* pForm, UINT nTemplate = 0);
    ~CInteractive() override;

    void CreateRangePane(int nPane, bool bLive);
    void CreateGraphPane(int nPane, bool bLive);
    void SetPaneRange(int nPane, double dLow, double dHigh);
    void CreateTablePane(int nPane, double dLabelFraction);
    void CreateTablePaneTitled(int nPane, double dLabelFraction, const CStr& title);
    // Places the panes: the editor's own candidates for the quadrants (any
    // may be null) give way to the range window, the table and the panes.
    void LayoutPanes(int w, int h, CWnd* pW0, CWnd* pW1, CWnd* pW2, CWnd* pW3);

    void RangeChanged(std::int32_t nPane, bool bFinal, double dLow, double dHigh) override;
    // Refills the table and every pane graph, then repaints them.
    virtual void UpdatePanes();
    virtual void OnPaneRangeChanged(int nPane, double dLow, double dHigh);
    virtual void SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph);
    virtual void FillPaneGraph(int nPane, CReportGraphData& graph);
    virtual void FillResultTable(CReportParamTable& table);
    virtual CReportGraphRangeWin* GetRangeWindow() { return nullptr; }

    int AddItems(CMenu& popup, int nFirst) override;
    bool Command(UINT nCommand, LPARAM lParam) override;

    CReportModel& GetModel() { return *m_pModel; }
    CReportGraphWin* GetPaneWindow(int nPane) const;
    CReportGraphData* GetPaneGraph(int nPane) const;
    CReportTableWin* GetTableWindow() const { return m_pTableWin.get(); }
    CReportParamTable* GetTable() const { return m_pTable.get(); }
    int GetTablePane() const { return m_nTablePane; }
    const CInteractivePaneLayout& GetLayout() const { return m_layout; }

protected:
    CWnd* m_pForm = nullptr;
    std::unique_ptr<CReportModel> m_pModel;

private:
    void CreatePane(int nPane, bool bLive, std::unique_ptr<CReportGraphWin> pWin);
    void SetupPane(int nPane);

    CInteractivePaneLayout m_layout;
    bool m_live[kPaneCount] = {true, true, true, true};
    std::unique_ptr<CReportGraphData> m_graphs[kPaneCount];
    std::unique_ptr<CReportGraphWin> m_windows[kPaneCount];
    int m_nTablePane = kPaneCount;
    std::unique_ptr<CReportParamTable> m_pTable;
    std::unique_ptr<CReportTableData> m_pTableItem;
    std::unique_ptr<CReportTableWin> m_pTableWin;
};

// Builds the interactive editor whose form is given again in its frame;
// the frame's owner installs it. The editor may be gone when it returns.
using InteractiveEditorRebuilder = std::function<void(CWnd* pForm)>;
void SetInteractiveEditorRebuilder(InteractiveEditorRebuilder rebuilder);

class CInteractiveReport : public CInteractive {
public:
    enum : UINT {
        kCmdOverlays = 34025,
        kCmdSelectReport = 34026,
        kCmdOverlayFiles = 34027,
        kCmdPasteImported = 34028,
        kCmdShowImported = 34029,
    };
    enum : UINT {
        IDS_SELECT_REPORT = 5550,
        IDS_SHOW_OVERLAYS = 5551,
        IDS_OVERLAY_FILES = 5552,
        IDS_PASTE_IMPORTED = 5553,
        IDS_SHOW_IMPORTED = 5554,
    };

    CInteractiveReport(CInteractiveTarget& target, CWnd* pForm, UINT nTemplate = 0);
    ~CInteractiveReport() override;

    // Draws the isotherm into the range window, runs the first calculation
    // and, with bLive, recalculates on every move of a drag. Opening the
    // editor changes nothing: the range and exclusions it shows are those
    // stored, and the form stays unmodified.
    void Recalculate(bool bLive);
    void SelectionChanged(std::int32_t nId, bool bFinal, double dLow, double dHigh,
                          const std::vector<std::uint16_t>& flags) override;
    // A range and exclusions picked on the isotherm pane. Those it shows
    // already (the first calculation, a line dropped where it stood) write
    // nothing and leave the form unmodified; the panes are refreshed.
    virtual void ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags);
    // The isotherm pane again after the range it marks changed elsewhere (on
    // another pane, or refused): its limit lines, unless one is being
    // dragged, and its filled points, those the calculation uses.
    void ShowIsothermRange();
    // The editor form's modified mark.
    virtual void SetModified() {}
    // The editor built again by the frame that shows it, over the data sets
    // as they are now (the overlays chosen, the imported data pasted):
    // through the installed rebuilder; nothing without one.
    virtual void RebuildEditor();

    int AddItems(CMenu& popup, int nFirst) override;
    bool Command(UINT nCommand, LPARAM lParam) override;

    bool IsLive() const { return m_bLive; }
    bool IsDesorption() const { return m_bDesorption; }
    bool IsAbsolutePressure() const { return m_bAbsolute; }
    CReportGraphRangeWin* GetRangeWindow() override { return m_pRangeWin.get(); }
    CReportGraphData& GetRangeGraph() { return *m_pRangeGraph; }
    const std::vector<std::uint16_t>& GetPointFlags() const { return m_flags; }

protected:
    // The range the isotherm pane marks, in its x units: the report's
    // pressure range (in the user's unit where the report holds absolute
    // pressures). An editor whose results follow another range, as a fit
    // range, gives that one as it stands on the isotherm.
    virtual void GetIsothermRange(double& dLow, double& dHigh) const;
    // Stores a range picked on the isotherm pane (its x units): the report's
    // pressure range.
    virtual void SetIsothermRange(double dLow, double dHigh);
    // Whether the calculation uses point i (x, y) of the isotherm pane's
    // first curve while the pane marks dLow to dHigh, exclusions aside:
    // dLow <= x <= dHigh here.
    virtual bool UsesIsothermPoint(std::size_t nIndex, double x, double y, double dLow, double dHigh) const;

    CInteractiveTarget& m_target;

private:
    // Fills the isotherm's selection column for the range and exclusions.
    void FillIsothermSelection(double dLow, double dHigh, const std::vector<std::uint16_t>& flags);

    std::unique_ptr<CReportGraphData> m_pRangeGraph;
    std::unique_ptr<CReportGraphRangeWin> m_pRangeWin;
    std::vector<std::uint16_t> m_flags;
    // The range the isotherm pane shows (its x units).
    double m_dShownLow = 0.0;
    double m_dShownHigh = 0.0;
    bool m_bLive = false;
    bool m_bDesorption = false;
    bool m_bAbsolute = false;
};
