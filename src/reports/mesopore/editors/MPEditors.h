#pragma once
// The option editors of the MP-method report: CMPEditor (form 11035) with
// the thickness curve, the sub-report list (each entry carries the index of
// its enable word, so that a toggle reaches its own word) and the buttons
// that open the curve's editor, the report-pressures dialog and the
// selected sub-report's editor in child frames of the editor's container;
// CMPColumnEditor (11037) with the kinds of columns 3 to 6; CMPPlotEditor
// (11042) with one plot's drawing checks, kind, overlay and axis ranges.
// Every field is disabled while the program runs for a restricted user
// ("RestrictUser"); in the secured mode the read-only rules apply.
//
// Each editor keeps what it edits as it was when it opened (a snapshot:
// the report's settings for CMPEditor, its own record for the column and
// plot editors), so that its window's Cancel drops the changes made in it;
// the option window's Cancel drops those made in the windows it opened as
// well.
#include <array>
#include <vector>

#include "reports/mesopore/PoreColumns.h"
#include "reports/params/editors/EquationEditors.h"
#include "reports/framework/editors/ReportTypeEditorBase.h"
#include "ui/Editor.h"

class CContainer;
class CMPMethod;
class CMPMethodReportType;
class MPPlotData;
class CZVCheckField;
class CZVCheckListBoxField;
class CZVField;
template <class T>
class CZVComboBoxTypedField;
template <class T>
class CZVNumericEditField;
struct zEvent;

enum : UINT {
    IDD_MP_OPTIONS = 11035,
    IDD_MP_COLUMNS = 11037,
    IDD_MP_PLOT = 11042,
    IDC_MP_HALSEY = 11140,
    IDC_MP_HARKINS = 11141,
    IDC_MP_CURVE = 11010,
    IDC_MP_PRESSURES = 11020,
    IDC_MP_OPEN = 11011,
    IDC_MP_LIST = 11007,
    IDC_MP_COLUMN_BASE = 11021,
    IDC_MP_LINE = 11030,
    IDC_MP_MARKERS = 11031,
    IDC_MP_KIND = 11063,
    IDC_MP_OVERLAY = 11050,
    IDC_MP_AUTO_X = 11032,
    IDC_MP_AUTO_Y = 11033,
    IDC_MP_X_MIN = 11034,
    IDC_MP_X_MAX = 11035,
    IDC_MP_Y_MIN = 11036,
    IDC_MP_Y_MAX = 11037,
    IDC_MP_Y_UNIT = 11052,
    IDS_MP_PLOT_UNITS = 7437,
};

// What the three editors share: their fields and the finishing steps.
class CMPEditorBase : public CReportTypeEditorBase {
public:
    CMPEditorBase(UINT nFormId, CContainer* pFrame, CMPMethodReportType& type);
    // An editor of one record of the settings (the columns, a plot).
    CMPEditorBase(UINT nFormId, CContainer* pFrame, CMPMethodReportType& type, CDataContainer& edited);
    CMPMethodReportType& GetReportType() const { return m_type; }

protected:
    CMPMethodReportType& m_type;
};

class CMPEditor : public CMPEditorBase, public IParamEditorParent {
public:
    CMPEditor(CMPMethodReportType& type, CContainer* pFrame);
    // Empties and refills the sub-report list, keeping the selection.
    void FillList();
    int OnCheck(zEvent* pEvt);
    int OnOpen(zEvent* pEvt);
    int OnCurve(zEvent* pEvt);
    int OnPressures(zEvent* pEvt);
    void OnDataChanged() override {}
    // Other display units: the list names them anew.
    void OnUnitsChanged() override;
    // Opens the editor of sub-report s (0 the columns, 1 to 4 a plot).
    void OpenSubReportEditor(int s);
    CZVCheckListBoxField* GetList() const { return m_pList; }
    // The settings as they were when the editor opened, the list too.
    void RefreshFromInterface() override;

private:
    CZVCheckListBoxField* m_pList = nullptr;
    bool m_bFilling = false;
};

class CMPColumnEditor : public CMPEditorBase {
public:
    CMPColumnEditor(CMPMethodReportType& type, CContainer* pFrame);
    int OnSelect(zEvent* pEvt);
    // Refills the four combos with the seven kind names.
    void FillCombos();
    void OnUnitsChanged() override;
    int GetKindOf(int nColumn) const { return m_aKinds[static_cast<std::size_t>(nColumn - 2)]; }
    // The columns as they were when the editor opened, in the combos too.
    void RefreshFromInterface() override;

private:
    void LoadKinds();

    std::array<int, 4> m_aKinds{};
    std::array<CZVComboBoxTypedField<int>*, 4> m_aCombos{};
};

class CMPPlotEditor : public CMPEditorBase {
public:
    CMPPlotEditor(CMPMethodReportType& type, int nPlot, CMPEditor* pMain, CContainer* pFrame);
    int OnDrawCheck(zEvent* pEvt);
    int OnKind(zEvent* pEvt);
    // The overlay candidates of the plot kind, in list order.
    static std::vector<int> OverlayChoices(int nKind);
    void FillOverlays();
    int GetPlotIndex() const { return m_nPlot; }
    CZVNumericEditField<double>* GetYField(int i) const { return i == 0 ? m_pYMin : m_pYMax; }
    CZVComboBoxTypedField<int>* GetKindCombo() const { return m_pKind; }
    // The plot as it was when the editor opened: its kind's overlays, units
    // and caption, and its entry in the main editor's list.
    void RefreshFromInterface() override;

private:
    // The caption (strings 7437 to 7440 by kind, with the pore-width unit)
    // and the y fields' units of the plot kind.
    void ShowKindUnits();

    MPPlotData& m_plot;
    int m_nPlot;
    CMPEditor* m_pMain;
    CZVCheckField* m_pLine = nullptr;
    CZVCheckField* m_pMarkers = nullptr;
    CZVComboBoxTypedField<int>* m_pKind = nullptr;
    CZVComboBoxTypedField<MPOverlayEnum>* m_pOverlay = nullptr;
    CZVNumericEditField<double>* m_pYMin = nullptr;
    CZVNumericEditField<double>* m_pYMax = nullptr;
};
