#pragma once
// The option forms of the BJH and Dollimore-Heal reports:
//   CBJHEditor             the options (forms 11005 and 11110): thickness
//                          curve, pore-size range, fraction and correction
//                          (BJH), smoothed derivatives, cumulative
//                          direction and the check list of sub-reports,
//                          whose items open the tabular and plot forms;
//   CBJHInteractiveEditor  the same over the volume and area distribution
//                          panes (forms 12151 and 12160): a dragged range
//                          becomes the pore-size range of both panes and
//                          recalculates;
//   CBJHPlotEditor         one plot (form 11043, window key 11020 + i);
//   BJHTabularEditor       the tabular report (form 11020);
//   BJHColumnEditor        the six columns of the table (form 11011).
// Child forms open in child frames of the report form's container; each has
// a window key, and opening a form whose key is open brings that frame
// forward instead. Every field writes straight into the report's settings.
//
// Each form keeps what it edits as it was when it opened: the option form
// the report's settings, the plot form its plot, the column form the
// columns, the tabular form the tabular choice. Its window's Cancel puts
// that back, leaving what the other windows keep alone, so that the option
// window's Cancel drops the changes made in the windows it opened as well.
#include <array>

#include "core/BaseUnits.h"
#include "reports/framework/GAD.h"
#include "reports/params/editors/EquationEditors.h"
#include "reports/surface/editors/InteractiveEditorBase.h"
#include "ui/Editor.h"

class CBJHBaseReportType;
class CBJHPlotData;
class BJHColumnArray;
class CContainer;
class CZVButtonField;
class CZVCheckField;
class CZVCheckListBoxField;
class CZVField;
template <class T>
class CZVComboBoxTypedField;
template <class T>
class CZVNumericEditField;

enum : UINT {
    IDD_BJH_OPTIONS = 11005,
    IDD_DH_OPTIONS = 11110,
    IDD_BJH_INTERACTIVE = 12151,
    IDD_DH_INTERACTIVE = 12160,
    IDD_BJH_PLOT = 11043,
    IDD_BJH_TABULAR = 11020,
    IDD_BJH_COLUMNS = 11011,
    IDC_BJH_EQUATION_FIRST = 11140,
    IDC_BJH_EQUATION_LAST = 11145,
    IDC_BJH_EQUATION_PARAMS = 11010,
    IDC_BJH_OPEN_ITEM = 11011,
    IDC_BJH_PRESSURES = 11020,
    IDC_BJH_ADSORBATES = 11162,
    IDC_BJH_CHECKLIST = 11007,
    IDC_BJH_MIN = 11151,
    IDC_BJH_MIN_UNIT = 11152,
    IDC_BJH_MIN_LABEL = 11153,
    IDC_BJH_MAX = 11154,
    IDC_BJH_MAX_UNIT = 11155,
    IDC_BJH_MAX_LABEL = 11156,
    IDC_BJH_FRACTION = 11160,
    IDC_BJH_FRACTION_LABEL = 11163,
    IDC_BJH_SMOOTHED = 11164,
    IDC_BJH_CORRECTION_FIRST = 11165,
    IDC_BJH_CORRECTION_LAST = 11167,
    IDC_BJH_CUM_FIRST = 11168,
    IDC_BJH_CUM_LAST = 11169,
    IDC_PLOT_FLAG_0 = 11030,
    IDC_PLOT_FLAG_1 = 11031,
    IDC_PLOT_AUTO_X = 11032,
    IDC_PLOT_AUTO_Y = 11033,
    IDC_PLOT_X_MIN = 11034,
    IDC_PLOT_X_MAX = 11035,
    IDC_PLOT_Y_MIN = 11036,
    IDC_PLOT_Y_MAX = 11037,
    IDC_PLOT_OVERLAY = 11050,
    IDC_PLOT_Y_UNIT = 11052,
    IDC_PLOT_XFORM_FIRST = 11055,
    IDC_PLOT_XFORM_LAST = 11056,
    IDC_PLOT_KIND = 11063,
    IDC_TAB_FIXED = 11171,
    IDC_TAB_CALCULATED = 11172,
    IDC_TAB_COLUMNS = 11173,
    IDC_TAB_PORE_TABLE = 11174,
    IDC_COLUMN_FIRST = 11021,
};

// The window text of a view's window; empty without a window.
CStr GetEditText(const CWnd* pView);

// A form that a child frame is found by: its window key.
class IKeyedForm {
public:
    virtual ~IKeyedForm() = default;
    virtual UINT GetWindowKey() const = 0;
};

class CBJHEditor : public CZVIEditor, public CBaseUnitsNotify, public IKeyedForm, public IParamEditorParent {
public:
    CBJHEditor(UINT nFormId, CContainer* pFrame, CBJHBaseReportType& type);
    ~CBJHEditor() override;

    UINT GetWindowKey() const override;
    // A change the results depend on: nothing here; the interactive form
    // recalculates.
    void OnDataChanged() override {}
    void OnUnitChanged(CUnitsType type, short nUnit) override;

    // Fills the check list of sub-reports again (the plot names follow the
    // plots' kinds and the pore-dimension unit).
    void FillCheckList();
    // Opens the child form of check-list item i (0 tabular, 1 to 6 plots).
    void OpenItem(int nItem);
    int OnEquationParams(zEvent* pEvt);
    int OnAdsorbates(zEvent* pEvt);
    int OnOpenItem(zEvent* pEvt);
    int OnPressures(zEvent* pEvt);
    int OnCheck(zEvent* pEvt);
    int OnDoubleClick(zEvent* pEvt);
    int OnChanged(zEvent* pEvt);
    // The settings as they were when the form opened, in its fields and the
    // check list too.
    void RefreshFromInterface() override;

    CBJHBaseReportType& GetType() const { return m_type; }
    CZVCheckListBoxField* GetCheckList() const { return m_pCheckList; }
    CZVNumericEditField<double>* GetMinField() const { return m_pMin; }
    CZVNumericEditField<double>* GetMaxField() const { return m_pMax; }
    // The report's settings the fields bind (stored units).
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    WORD m_wThickness = 0;
    WORD m_wCorrection = 0;
    WORD m_wCumDirection = 0;
    WORD m_wSmoothed = 0;
    double m_dFraction = 0.0;

protected:
    // The report's settings from the bound copies.
    void Store();
    // The bound copies from the report's settings.
    void Load();

private:
    CBJHBaseReportType& m_type;
    CZVCheckListBoxField* m_pCheckList = nullptr;
    CZVNumericEditField<double>* m_pMin = nullptr;
    CZVNumericEditField<double>* m_pMax = nullptr;
    CStr m_strFileWindowText;
};

class CBJHInteractiveEditor : public CBJHEditor, protected SInteractiveSets, public CInteractiveReport {
public:
    CBJHInteractiveEditor(UINT nFormId, CContainer* pFrame, CBJHBaseReportType& type, GADList& dataSets);

    void OnDataChanged() override;
    // The settings as they were, the panes' range and results too.
    void RefreshFromInterface() override;
    void OnPaneRangeChanged(int nPane, double dLow, double dHigh) override;
    void SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int nPane, CReportGraphData& graph) override;
    void SetModified() override { CZVIEditor::SetModified(true); }
    using CZVIEditor::SetModified;
    void OnSize(UINT type, int cx, int cy) override;
    GADList& GetDataSets() { return m_sets; }

private:
    void ShowRange();
};

class CBJHPlotEditor : public CZVIEditor, public CBaseUnitsNotify, public IKeyedForm {
public:
    CBJHPlotEditor(UINT nFormId, UINT nKey, CContainer* pFrame, CBJHPlotData& plot, CBJHEditor* pParent,
                   CBJHBaseReportType& type);
    ~CBJHPlotEditor() override;

    UINT GetWindowKey() const override { return m_nKey; }
    // The plot as it was when the form opened: its kind's overlays, units
    // and caption, and its name in the option form's check list.
    void RefreshFromInterface() override;
    void OnUnitChanged(CUnitsType type, short nUnit) override;

    // The overlay kinds offered with a data kind, in list order.
    static std::vector<WORD> OverlayCandidates(WORD nDataKind);
    int OnKindChanged(zEvent* pEvt);
    int OnFlag0(zEvent* pEvt);
    int OnFlag1(zEvent* pEvt);

    CZVComboBoxTypedField<WORD>* GetKindList() const { return m_pKind; }
    CZVComboBoxTypedField<WORD>* GetOverlayList() const { return m_pOverlay; }

private:
    void FillOverlays();
    void SetCaptions();
    // The overlays, the caption and the y units of the plot's kind.
    void ShowKind();
    CBJHPlotData& m_plot;
    CBJHEditor* m_pParent;
    CBJHBaseReportType& m_type;
    UINT m_nKey;
    WORD m_wOverlay = 0;
    CZVCheckField* m_pFlag0 = nullptr;
    CZVCheckField* m_pFlag1 = nullptr;
    CZVComboBoxTypedField<WORD>* m_pKind = nullptr;
    CZVComboBoxTypedField<WORD>* m_pOverlay = nullptr;
    CZVNumericEditField<double>* m_pYMin = nullptr;
    CZVNumericEditField<double>* m_pYMax = nullptr;
};

class BJHTabularEditor : public CZVIEditor, public IKeyedForm {
public:
    BJHTabularEditor(UINT nFormId, CContainer* pFrame, CBJHBaseReportType& type, bool bReadOnly);
    ~BJHTabularEditor() override;

    UINT GetWindowKey() const override { return IDD_BJH_TABULAR; }
    // The form keeps the tabular choice as it was when it opened, not a
    // snapshot of the report's settings, whose snapshots are the option
    // form's: its refresh puts the choice back, and its close discards only
    // its copy.
    void SnapshotObject() override;
    void DiscardSnapshots() override;
    bool HasSnapshot() override;
    void RefreshFromInterface() override;
    int OnPoreTable(zEvent* pEvt);
    int OnColumns(zEvent* pEvt);
    bool IsFormReadOnly() const { return m_bReadOnly; }

private:
    CBJHBaseReportType& m_type;
    bool m_bReadOnly;
    WORD m_wChoiceAtOpening = 0;
    bool m_bChoiceTaken = false;
};

class BJHColumnEditor : public CZVIEditor, public CBaseUnitsNotify, public IKeyedForm {
public:
    static constexpr int kColumns = 6;
    static constexpr int kNames = 12;
    static constexpr std::size_t kNameChars = 32;

    BJHColumnEditor(UINT nFormId, CContainer* pFrame, BJHColumnArray& columns, UINT nTitleId, bool bReadOnly);
    ~BJHColumnEditor() override;

    UINT GetWindowKey() const override { return IDD_BJH_COLUMNS; }
    void OnUnitChanged(CUnitsType type, short nUnit) override;
    // The columns as they were when the form opened, in the lists too.
    void RefreshFromInterface() override;
    // The twelve column names in the active pore-dimension unit, each cut to
    // 31 characters.
    static std::vector<CStr> ColumnNames();
    void FillLists();
    int OnSelected(zEvent* pEvt);
    CZVComboBoxTypedField<WORD>* GetList(int i) const { return m_lists[static_cast<std::size_t>(i)]; }

private:
    BJHColumnArray& m_columns;
    std::array<CZVComboBoxTypedField<WORD>*, kColumns> m_lists{};
    std::array<WORD, kColumns> m_values{};
};
