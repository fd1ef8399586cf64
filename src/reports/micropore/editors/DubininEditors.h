#pragma once
// The option editors of the Dubinin report: DubininEditor (form 11056) with
// the two method checks (one of them always stays on), the exponent search
// and fixed exponent, both fit ranges, the output list whose entries carry
// their output word and the buttons that open the selected output's editor
// and the report-pressures dialog; DubininColumnEditor (11060) with the six
// column kinds; DubininIsoEditor (11061) with the transformed plots' axes
// and overlays; DubininPlotEditor (11041) with the distribution plot's
// drawing (never both off), overlays and axes. Every field is disabled
// while the program runs for a restricted user ("RestrictUser"); in the
// secured mode the output list and the columns are locked.
//
// Each editor keeps what it edits as it was when it opened (a snapshot:
// the report's settings for DubininEditor, its own record for the column
// and plot editors), so that its window's Cancel drops the changes made in
// it; the option window's Cancel drops those made in the windows it opened
// as well.
#include <array>
#include <vector>

#include "reports/framework/editors/ReportTypeEditorBase.h"
#include "reports/params/editors/AdsParamEditor.h"
#include "reports/surface/editors/InteractiveEditorBase.h"
#include "reportui/graph/InteractiveReport.h"
#include "ui/Editor.h"

class CContainer;
class CDubininReportType;
class CZVCheckField;
class CZVCheckListBoxField;
class CZVField;
template <class T>
class CZVComboBoxTypedField;
template <class T>
class CZVNumericEditField;
struct zEvent;

enum : UINT {
    IDD_DUB_OPTIONS = 11056,
    IDD_DUB_COLUMNS = 11060,
    IDD_DUB_ISO = 11061,
    IDD_DUB_PLOT = 11041,
    IDD_DUB_ADS = 11062,
    IDC_DUB_ASTAKHOV = 11442,
    IDC_DUB_RADUSHKEVICH = 11443,
    IDC_DUB_FIT = 11444,
    IDC_DUB_EXPONENT = 11445,
    IDC_DUB_EXPONENT_LABEL = 11446,
    IDC_DUB_COEFFICIENTS = 11447,
    IDC_DUB_DR_MIN = 11448,
    IDC_DUB_DR_MAX = 11449,
    IDC_DUB_DA_MIN = 12448,
    IDC_DUB_DA_MAX = 12449,
    IDC_DUB_OPEN = 11011,
    IDC_DUB_LIST = 11007,
    IDC_DUB_PRESSURES = 11020,
    IDC_DUB_COLUMN_BASE = 11021,
    IDC_DUB_POINTS = 11030,
    IDC_DUB_LINES = 11031,
    IDC_DUB_OVERLAYS = 11046,
    IDC_DUB_AUTO_X = 11032,
    IDC_DUB_AUTO_Y = 11033,
    IDC_DUB_X_MIN = 11034,
    IDC_DUB_X_MAX = 11035,
    IDC_DUB_Y_MIN = 11036,
    IDC_DUB_Y_MAX = 11037,
    IDC_DUB_Y_UNIT = 11052,
    IDS_DUB_PLOT_CAPTION = 7055,
    IDS_DUB_Y_UNIT_A = 6006,
    IDS_DUB_Y_UNIT_NM = 6007,
};

class CDubininEditorBase : public CReportTypeEditorBase {
public:
    CDubininEditorBase(UINT nFormId, CContainer* pFrame, CDubininReportType& type);
    // An editor of one record of the settings (the columns, a plot).
    CDubininEditorBase(UINT nFormId, CContainer* pFrame, CDubininReportType& type, CDataContainer& edited);
    CDubininReportType& GetReportType() const { return m_type; }

protected:
    CDubininReportType& m_type;
};

class DubininEditor : public CDubininEditorBase {
public:
    DubininEditor(CDubininReportType& type, CContainer* pFrame, UINT nFormId = IDD_DUB_OPTIONS);
    // Runs the editor's recalculation (nothing here; the interactive editor
    // recalculates) and lets later handlers run.
    int RecalculateOnEvent(zEvent* pEvt);
    virtual void RecalculateSettings() {}
    // Empties and refills the output list: tables, transformed plots and,
    // while DA is on, the distribution plot.
    void FillList();
    int OnMethod(zEvent* pEvt);
    int OnCheck(zEvent* pEvt);
    int OnOpen(zEvent* pEvt);
    int OnPressures(zEvent* pEvt);
    int OnCoefficients(zEvent* pEvt);
    // Item 0 the columns, 1 the transformed plots, 2 the distribution plot;
    // an open editor's frame is shown again.
    void OpenSubEditor(int nItem);
    CZVCheckListBoxField* GetList() const { return m_pList; }
    CZVNumericEditField<double>* GetExponentField() const { return m_pExponent; }
    // The settings as they were when the editor opened, the output list too.
    void RefreshFromInterface() override;

private:
    CZVCheckField* m_pAstakhov = nullptr;
    CZVCheckField* m_pRadushkevich = nullptr;
    CZVNumericEditField<double>* m_pExponent = nullptr;
    CZVCheckListBoxField* m_pList = nullptr;
    bool m_bFilling = false;
};

class DubininColumnEditor : public CDubininEditorBase {
public:
    DubininColumnEditor(CDubininReportType& type, CContainer* pFrame);
    int OnSelect(zEvent* pEvt);
    void FillCombos();
    // The columns as they were when the editor opened, in the combos too.
    void RefreshFromInterface() override;

private:
    void LoadKinds();

    std::array<int, 6> m_aKinds{};
    std::array<CZVComboBoxTypedField<int>*, 6> m_aCombos{};
};

class DubininIsoEditor : public CDubininEditorBase {
public:
    DubininIsoEditor(CDubininReportType& type, CContainer* pFrame);
};

class DubininPlotEditor : public CDubininEditorBase {
public:
    DubininPlotEditor(CDubininReportType& type, CContainer* pFrame);
    int OnDrawCheck(zEvent* pEvt);

private:
    CZVCheckField* m_pPoints = nullptr;
    CZVCheckField* m_pLines = nullptr;
};

// The affinity coefficients of the adsorptives (form 11062): value 0 of
// each entry, 0 to 100, without units; read-only in the secured mode.
class DubininAdsEditor : public AdsParamEditor {
public:
    DubininAdsEditor(CContainer* pFrame, AdsParameters& set, bool bReadOnly);
};

// The interactive editor (form 12156) of the DR (k = 0) or DA (k = 1) fit:
// the option controls beside the transformed plot whose dragged range
// becomes the method's fit range, and the result table.
class CDubininInteractiveEditor : public DubininEditor, protected SInteractiveSets, public CInteractiveReport {
public:
    enum : UINT { IDD = 12156 };
    static constexpr int kGraphPane = 0;
    static constexpr int kTablePane = 2;
    CDubininInteractiveEditor(CDubininReportType& type, CContainer* pFrame, GADList& dataSets, int nMethod);
    ~CDubininInteractiveEditor() override;

    void RecalculateSettings() override;
    // The calculation over the editor's data sets, then every pane: a range
    // or an exclusion picked on the isotherm changes the results as one
    // picked on the transform plot does.
    void UpdatePanes() override;
    void OnPaneRangeChanged(int nPane, double dLow, double dHigh) override;
    void ApplyRange(double dLow, double dHigh, const std::vector<std::uint16_t>& flags) override;
    void SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int nPane, CReportGraphData& graph) override;
    void FillResultTable(CReportParamTable& table) override;
    void SetModified() override { CZVIEditor::SetModified(true); }
    using CZVIEditor::SetModified;
    void OnSize(UINT type, int cx, int cy) override;
    GADList& GetDataSets() { return m_sets; }
    int GetMethod() const { return m_nMethod; }

protected:
    // The isotherm pane marks the method's fit range (relative pressures);
    // lines moved there set it. Its points in force are those the
    // calculation selects inside the fit range.
    void GetIsothermRange(double& dLow, double& dHigh) const override;
    void SetIsothermRange(double dLow, double dHigh) override;
    bool UsesIsothermPoint(std::size_t nIndex, double x, double y, double dLow, double dHigh) const override;

private:
    // Pane 0's range from the stored limits of the method.
    void ShowFitRange();
    // The method's stored fit range (relative pressures).
    void FitRange(double& dLow, double& dHigh) const;
    int m_nMethod;
};

// Registers the option and interactive editors with the report type.
void InstallMicroporeEditors();
