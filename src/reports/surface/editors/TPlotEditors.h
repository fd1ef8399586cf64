#pragma once
// The option editor of the t-plot report (form 11040): the thickness
// equation with the button that opens its editor in a child frame of the
// editor's container (one frame per equation, shown again when asked
// twice), the source of the total surface area with the entered value, the
// fit band, the area correction factor, the sub-reports and the plot's
// options. Every field is disabled while the program runs for a restricted
// user ("RestrictUser"); in the secured mode the read-only rules apply.
#include "reports/params/editors/EquationEditors.h"
#include "reports/surface/editors/InteractiveEditorBase.h"
#include "reports/surface/editors/TemkinFreundlichEditors.h"

class TPlot;
class CTPlotReportType;

enum : UINT {
    IDD_TPLOT_OPTIONS = 11040,
    IDD_TPLOT_INTERACTIVE = 12150,
    IDC_TPLOT_EQUATION_FIRST = 11140,
    IDC_TPLOT_EQUATION_LAST = 11145,
    IDC_TPLOT_EDIT_EQUATION = 11010,
    IDC_TPLOT_AREA_FIRST = 11257,
    IDC_TPLOT_AREA_LAST = 11259,
    IDC_TPLOT_ENTERED_AREA = 11250,
    IDC_TPLOT_ENTERED_AREA_UNIT = 11251,
    IDC_TPLOT_FIT_LOW = 11244,
    IDC_TPLOT_FIT_HIGH = 11243,
    IDC_TPLOT_FACTOR = 11242,
};

class TPlotEditor : public CFitEditorBase, public IParamEditorParent {
public:
    TPlotEditor(UINT nFormId, CTPlotReportType& type, CContainer* pFrame);
    // Button 11010: the selected equation's editor in its child frame.
    int OnEditEquation(zEvent* pEvt);
    int OnChanged(zEvent* pEvt);
    // Nothing here; an interactive editor recalculates.
    void OnDataChanged() override {}
    // The child frame of the selected equation's editor; -1 without one.
    int FindEquationFrame() const;
    // The key of the selector's editor frame (its form id).
    static UINT EquationFormId(WORD nSelector);

private:
    CTPlotReportType& m_tplot;
};

// The interactive editor (form 12150): the t-plot of the sample and the
// overlays the framework counts on a graph pane whose picked range becomes
// the fit band (from display units, not ordered), with the result table;
// every pick recalculates at once. A read-only part or a restricted user
// has a picked range refused.
class CTPlotInteractiveEditor : public CRangeEditorBase {
public:
    CTPlotInteractiveEditor(CTPlotReportType& type, CContainer* pFrame, GADList& dataSets);
    void OnPaneRangeChanged(int nPane, double dLow, double dHigh) override;
    void SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int nPane, CReportGraphData& graph) override;
    void FillResultTable(CReportParamTable& table) override;

protected:
    // The isotherm pane marks the thickness band at the relative pressures
    // where the equation gives its ends; lines moved there set the band to
    // the equation's thicknesses at them. Its points in force are those the
    // calculation selects whose thickness lies in the band.
    void GetIsothermRange(double& dLow, double& dHigh) const override;
    void SetIsothermRange(double dLow, double dHigh) override;
    bool UsesIsothermPoint(std::size_t nIndex, double x, double y, double dLow, double dHigh) const override;

private:
    void ShowFitRange();
    CTPlotReportType& m_tplot;
};

bool OpenTPlotInteractiveEditor(TPlot& type, void* pParentWindow, GADList* pDataSets);
