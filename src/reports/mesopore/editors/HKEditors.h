#pragma once
// The option editor of the Horvath-Kawazoe report (CHKEditor, form 11031)
// and the modal dialog of the adsorbent and adsorbate parameters
// (HKAdsOptionsEditor, dialog 11032). The editor binds the report's
// settings: the interaction-parameter source and value, the pore geometry
// (the sphere needs no interaction parameter, so it disables the source),
// the Cheng-Yang correction and the smoothed derivative, the sub-report
// flags and the report-pressures button. The dialog works on copies of both
// parameter tables (NHKEditor::CAdsOptionsSession): Cancel leaves the
// report's tables as they were. Every field is disabled while the program
// runs for a restricted user ("RestrictUser").
//
// Each editor keeps what it edits as it was when it opened (a snapshot:
// the report's settings for CHKEditor, its own record for the column and
// plot editors, which open in child frames of the option window's frame),
// so that its window's Cancel drops the changes made in it; the option
// window's Cancel drops those made in the windows it opened as well.
#include <array>
#include <memory>

#include "reports/mesopore/HKEditorLogic.h"
#include "reports/surface/editors/InteractiveEditorBase.h"
#include "ui/Editor.h"
#include "ui/ZVFormDialog.h"

class CContainer;
class CHKReportType;
class CZVCheckField;
class CZVCheckListBoxField;
class CZVComboBoxField;
class CZVField;
class CZVStaticField;
template <class T>
class CZVNumericEditField;
struct zEvent;

enum : UINT {
    IDD_HK_OPTIONS = 11031,
    IDD_HK_PARAMETERS = 11032,
    IDC_HK_SOURCE_COMPUTED = 11204,
    IDC_HK_SOURCE_ENTERED = 11205,
    IDC_HK_COMPUTED_VALUE = 11206,
    IDC_HK_COMPUTED_LABEL = 11207,
    IDC_HK_ENTERED = 11213,
    IDC_HK_ENTERED_UNIT = 11214,
    IDC_HK_PARAMETERS = 11032,
    IDC_HK_SLIT = 11221,
    IDC_HK_CYLINDER = 11222,
    IDC_HK_SPHERE = 11223,
    IDC_HK_CHENG_YANG = 11224,
    IDC_HK_SMOOTHED = 11225,
    IDC_HK_PRESSURES = 11020,
    IDC_HK_SUB_OPTIONS = 11011,
    IDC_HK_SUB_REPORTS = 11007,
    // The parameters dialog.
    IDC_HK_SOLID_LIST = 11231,
    IDC_HK_SOLID_D = 11233,
    IDC_HK_SOLID_SIGMA = 11236,
    IDC_HK_SOLID_ALPHA = 11254,
    IDC_HK_SOLID_CHI = 11240,
    IDC_HK_SOLID_NS = 11251,
    IDC_HK_GAS_LIST = 11260,
    IDC_HK_GAS_D = 11262,
    IDC_HK_GAS_SIGMA = 11265,
    IDC_HK_GAS_ALPHA = 11267,
    IDC_HK_GAS_CHI = 11330,
    IDC_HK_GAS_NS = 11333,
};

class HKAdsOptionsEditor : public CZVFormDialog {
public:
    HKAdsOptionsEditor(CWnd* pParent, CHKPhysicalParams& params, bool bComputed, bool bReadOnly);
    ~HKAdsOptionsEditor() override;

    BOOL OnInitDialog() override;
    bool QueryOK() override;

    int OnAdsorbentChosen(zEvent* pEvt);
    int OnAdsorbateChosen(zEvent* pEvt);
    NHKEditor::CAdsOptionsSession& GetSession() { return m_session; }
    CZVField* GetField(UINT nID) const;

private:
    void AddNumber(UINT nID, double* pValue, double dLower, double dUpper, bool bDispersion, bool bLength);
    NHKEditor::CAdsOptionsSession m_session;
    CZVComboBoxField* m_pSolids = nullptr;
    CZVComboBoxField* m_pGases = nullptr;
    std::vector<CZVField*> m_fields;
};

class CHKEditor : public CZVIEditor {
public:
    CHKEditor(CContainer* pFrame, CHKReportType& type, UINT nFormId = IDD_HK_OPTIONS);

    // The change hook: nothing here; the interactive editor recalculates.
    virtual void OnSettingsChanged() {}
    int OnChange(zEvent* pEvt);
    int OnSourceChanged(zEvent* pEvt);
    int OnParameters(zEvent* pEvt);
    int OnPressures(zEvent* pEvt);
    int OnSubReportChecked(zEvent* pEvt);
    // Button 11011 (and a double-click in the list): the column editor for
    // line 0, the plot editor for the plot lines, each in a child frame of
    // its own that is reused.
    int OnSubReportOptions(zEvent* pEvt);
    // Opens the editor of a sub-report line in a child frame of the editor's
    // frame (the open one comes forward); that child frame, or null.
    CContainer* OpenSubReportEditor(int nLine);
    // The settings as they were when the editor opened, the computed
    // parameter and the sub-report list too.
    void RefreshFromInterface() override;
    // The computed interaction parameter into 11206.
    void ShowComputedParameter();
    // The sub-report list again from the flags and plot kinds.
    void FillSubReports();
    // Other display units: the sub-report list names them anew.
    void OnUnitsChanged() override;

    CZVField* GetField(UINT nID) const;
    CHKReportType& GetReportType() const { return m_type; }
    // Whether the parameters dialog opens read-only (the secured mode and a
    // file in the data folder).
    bool IsParametersReadOnly() const;

private:
    template <class F>
    F* Add(F* pField);
    CHKReportType& m_type;
    CZVStaticField* m_pComputed = nullptr;
    CZVCheckListBoxField* m_pList = nullptr;
    std::vector<CZVField*> m_fields;
    std::vector<NHKEditor::SSubReportLine> m_lines;
};

enum : UINT {
    IDD_HK_COLUMNS = 11034,
    IDD_HK_PLOT = 11042,
    IDS_HK_CUMULATIVE_UNITS = 7260,
    IDS_HK_DERIVATIVE_UNITS = 7261,
    IDC_HK_COLUMN_FIRST = 11021,
    IDC_HK_PLOT_LINE = 11030,
    IDC_HK_PLOT_POINTS = 11031,
    IDC_HK_PLOT_KIND = 11063,
    IDC_HK_PLOT_OVERLAY = 11050,
    IDC_HK_PLOT_AUTO_X = 11032,
    IDC_HK_PLOT_X_MIN = 11034,
    IDC_HK_PLOT_X_MAX = 11035,
    IDC_HK_PLOT_AUTO_Y = 11033,
    IDC_HK_PLOT_Y_MIN = 11036,
    IDC_HK_PLOT_Y_MAX = 11037,
};

// The six columns of the tabular report (form 11034): one combo per column
// with the seven kinds, the line number being the kind.
class HKColumnEditor : public CZVIEditor {
public:
    HKColumnEditor(CContainer* pFrame, CHKReportType& type);
    int OnColumnChosen(zEvent* pEvt);
    void FillCombos();
    // The columns as they were when the editor opened, in the combos too.
    void RefreshFromInterface() override;
    CZVComboBoxField* GetCombo(int i) const { return i >= 0 && i < 6 ? m_aCombos[static_cast<std::size_t>(i)] : nullptr; }

private:
    CHKReportType& m_type;
    std::array<CZVComboBoxField*, 6> m_aCombos{};
};

// The options of one plot (form 11042): line and points (never both off),
// the plot kind, the overlay (without the plot's own kind), the axis
// ranges.
class HKPlotEditor : public CZVIEditor {
public:
    HKPlotEditor(CContainer* pFrame, CHKReportType& type, int nPlot, CHKEditor* pParent);
    int OnLineOrPoints(zEvent* pEvt);
    int OnKindChosen(zEvent* pEvt);
    int OnOverlayChosen(zEvent* pEvt);
    void FillOverlays();
    CZVComboBoxField* GetOverlayCombo() const { return m_pOverlay; }
    CZVComboBoxField* GetKindCombo() const { return m_pKind; }
    HKPlotData& GetPlot() const { return m_plot; }
    CZVNumericEditField<double>* GetYField(int i) const { return i == 0 ? m_pYMin : m_pYMax; }
    // The plot as it was when the editor opened: its kind and overlay in
    // the combos, its units and caption, and its line in the option
    // editor's list.
    void RefreshFromInterface() override;

private:
    // The plot's kind selected, its overlays offered and its units shown.
    void ShowKind();
    // The caption (string 7260 or 7261 with the pore-width unit) and the y
    // fields' units of the plot kind.
    void ShowKindUnits();

    HKPlotData& m_plot;
    CHKEditor* m_pParent;
    CZVCheckField* m_pLine = nullptr;
    CZVCheckField* m_pPoints = nullptr;
    CZVComboBoxField* m_pKind = nullptr;
    CZVComboBoxField* m_pOverlay = nullptr;
    CZVNumericEditField<double>* m_pYMin = nullptr;
    CZVNumericEditField<double>* m_pYMax = nullptr;
    std::vector<WORD> m_overlays;
};

// The interactive editor (form 12154): the option form beside a graph pane
// with the cumulative volume and dV/dw of every data set (and of the
// sample's imported distributions) and a result table, recalculated after
// every change of a field.
class CHKInteractiveEditor : public CHKEditor, protected SInteractiveSets, public CInteractiveReport {
public:
    enum : UINT { IDD = 12154 };
    static constexpr int kGraphPane = 0;
    CHKInteractiveEditor(CContainer* pFrame, CHKReportType& type, GADList& dataSets);

    void OnSettingsChanged() override;
    void SetModified() override { CZVIEditor::SetModified(true); }
    using CZVIEditor::SetModified;
    void SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int nPane, CReportGraphData& graph) override;
    void FillResultTable(CReportParamTable& table) override;
    void OnSize(UINT type, int cx, int cy) override;
    GADList& GetDataSets() { return m_sets; }
};
