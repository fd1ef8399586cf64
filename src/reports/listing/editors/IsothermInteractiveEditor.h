#pragma once
// CIsothermInteractiveEditor: the window a user opens on a sample's
// isotherm. It is the collected data's free-space form with two isotherm
// graphs beside it (linear and logarithmic pressure axis), the result table
// of the summary's single-point values, the choice of the graphs' x
// quantity and of the single-point result that the graphs' marker moves,
// and the imports that replace the collected points by those of a text file
// or of the clipboard (for an entered sample, status 4).
//
// Whatever changes the collected data (a free-space value, an import, a
// change announced by the collected data themselves) prepares the sample's
// data set again and recalculates the isotherm and the summary; the graphs
// and the table follow. A marker released on the graphs snaps to the
// nearest point of the chosen branch, or back to its resting place (and
// switches the summary item off) when that lies nearer.
//
// Forms 12181, 12182 and 12183: the free-space forms 12155, 12161 and 12162
// with the editor's own controls. Nothing is stored by a marker or an import
// while the sample may not be changed (read-only, or the user-mode word
// "RestrictUser" set).
#include <memory>
#include <optional>

#include "collecteddata/editors/GasCollFreespaceEditor.h"
#include "reports/listing/CollDataView.h"
#include "reports/listing/IsothermMarker.h"
#include "reports/surface/editors/InteractiveEditorBase.h"
#include "reportui/graph/InteractiveReport.h"
#include "reportui/graph/ReportGraphSelectWin.h"

class CReportGraphData;
class CSummaryReportType;
class CZVButtonField;
class CZVRadioField;
class Isotherm;

enum : UINT {
    IDD_ISO_INTERACTIVE = 12181,
    IDD_ISO_INTERACTIVE_PORT = 12182,
    IDD_ISO_INTERACTIVE_FULL = 12183,
    IDC_ISO_PO_AND_T = 121,
    IDC_ISO_IMPORT_FILE = 122,
    IDC_ISO_IMPORT_CLIPBOARD = 124,
    IDC_ISO_X_RELATIVE = 12200,
    IDC_ISO_X_ABSOLUTE = 12201,
    IDC_ISO_FILTER_FIRST = 12202,
    IDC_ISO_FILTER_LAST = 12204,
    IDS_ISO_PO_AND_T = 8463,
    IDS_ISO_IMPORT_TITLE = 8464,
    IDS_ISO_IMPORT_READ = 8467,
};

// The editor's form for the free-space form of the collected data's family
// (0 for an unknown form).
UINT IsothermInteractiveForm(UINT nFreeSpaceForm);

class CIsothermInteractiveEditor : public CGasCollFreespaceEditor,
                                   public CCollDataView,
                                   protected SInteractiveSets,
                                   public CInteractiveReport,
                                   public CReportGraphPointWinNotify {
public:
    static constexpr int kTablePane = 3;
    static constexpr double kLabelFraction = 0.4;

    // The parent: the editor's frame (a CContainer). The data sets are
    // copied; the sample's stays bound to the sample.
    CIsothermInteractiveEditor(Isotherm& isotherm, CSummaryReportType& summary, CGasAdsCollectedData& data,
                               CWnd* pParent, GADList& dataSets);
    ~CIsothermInteractiveEditor() override;

    // ---- recalculation ----------------------------------------------------------------------
    // The isotherm and the summary over the data sets, the marker, both
    // graphs and the result table.
    void Refresh();
    // The free space or the points changed here: the editor is modified and
    // the collected data are prepared again.
    virtual void OnDataChanged();
    void OnFreeSpaceChanged() override { OnDataChanged(); }
    // The collected data's own recomputation, the sample's data set
    // prepared from them, and (when that succeeds) Refresh.
    void OnCollectedDataChanged(CGasAdsCollectedData& data) override;
    void FillResultTable(CReportParamTable& table) override;

    // ---- the marker -------------------------------------------------------------------------
    // A final move (the marker released) applies the marker to the summary
    // and refreshes; while the marker is dragged the other graph's marker
    // follows it.
    void LineMoved(std::int32_t nLine, bool bFinal, double dPosition) override;

    // ---- buttons ------------------------------------------------------------------------------
    int OnOpenPoAndT(zEvent* pEvt);
    int OnImportFile(zEvent* pEvt);
    int OnImportClipboard(zEvent* pEvt);
    int OnXTypeClicked(zEvent* pEvt);
    int OnFilterClicked(zEvent* pEvt);
    // The point imports behind the buttons: true when the collected points
    // were replaced (the editor then refreshes and is modified).
    bool ImportPointsFromFile(const CStr& path);
    bool ImportPointsFromText(const std::optional<CStr>& text);
    // Whether a marker or an import may change the sample now.
    bool MayStore() const;

    // ---- the windows ----------------------------------------------------------------------------
    void SetModified() override { CZVIEditor::SetModified(true); }
    using CZVIEditor::SetModified;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

    CReportGraphData& GetGraph(bool bLinear) const { return bLinear ? *m_pLinearGraph : *m_pLogGraph; }
    CReportGraphPointWin& GetPointWindow(bool bLinear) const { return bLinear ? *m_pLinearWin : *m_pLogWin; }
    GADList& GetDataSets() { return m_sets; }
    double GetDefaultMarkerX() const { return m_DefaultMarkerX; }
    WORD GetSummaryFilter() const { return m_nFilter; }
    void SetSummaryFilter(WORD nFilter);
    Isotherm& GetIsotherm() const { return m_isotherm; }
    CSummaryReportType& GetSummary() const { return m_summary; }
    CGasAdsCollectedData& GetCollectedData() const { return m_data; }

private:
    void SetUpGraph(CReportGraphData& graph, CReportGraphPointWin& win, bool bLinear);
    void PlaceMarkers();
    void Repaint(CReportGraphPointWin& win);

    Isotherm& m_isotherm;
    CSummaryReportType& m_summary;
    CGasAdsCollectedData& m_data;
    WORD m_nFilter = isomarker::FILTER_ADS_VOLUME;
    double m_DefaultMarkerX = 0.0;
    std::unique_ptr<CReportGraphData> m_pLinearGraph;
    std::unique_ptr<CReportGraphData> m_pLogGraph;
    std::unique_ptr<CReportGraphPointWin> m_pLinearWin;
    std::unique_ptr<CReportGraphPointWin> m_pLogWin;
    CZVRadioField* m_pXTypeField = nullptr;
    CZVRadioField* m_pFilterField = nullptr;
    CZVButtonField* m_pPoAndTButton = nullptr;
    CZVButtonField* m_pImportButton = nullptr;
    CZVButtonField* m_pClipboardButton = nullptr;
    bool m_bBuilt = false;
};

// The creator the isotherm report type calls, given the parent window (a
// CContainer is used as the editor's frame; another window gets a new
// frame): false when the collected data's form has no interactive form.
bool OpenIsothermInteractiveEditor(Isotherm& isotherm, CSummaryReportType& summary, CGasAdsCollectedData& data,
                                   void* pParentWindow, GADList& dataSets);
