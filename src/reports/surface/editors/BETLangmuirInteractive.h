#pragma once
// The interactive range editors of the BET (form 12152) and Langmuir (form
// 12153) reports. Each shows the sample and its overlays in its model's
// graph panes beside the isotherm's range window and a result table; a
// range picked on a pane becomes the report's fit range (from display
// units), recalculates every shown data set at once and marks the editor
// modified. The BET editor keeps the BET pane (0) and the Rouquerol pane
// (2) on the same range. The base they share is in InteractiveEditorBase.h.
#include "reports/surface/editors/InteractiveEditorBase.h"

class CBETReportType;
class CContainer;
class CLangmuir;

enum : UINT {
    IDD_BET_INTERACTIVE = 12152,
    IDD_LANGMUIR_INTERACTIVE = 12153,
};

class CBETInteractiveEditor : public CRangeEditorBase {
public:
    CBETInteractiveEditor(CBETReportType& type, CContainer* pFrame, GADList& dataSets);

    void OnPaneRangeChanged(int nPane, double dLow, double dHigh) override;
    void SetupPaneGraph(int nPane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int nPane, CReportGraphData& graph) override;
    void FillResultTable(CReportParamTable& table) override;

protected:
    // The isotherm pane marks the fit range; its points in force are those
    // in the report's pressure range and the fit range.
    void GetIsothermRange(double& dLow, double& dHigh) const override;
    void SetIsothermRange(double dLow, double dHigh) override;
    bool UsesIsothermPoint(std::size_t nIndex, double x, double y, double dLow, double dHigh) const override;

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

protected:
    // The isotherm pane (absolute pressure, the user's unit) marks the fit
    // range; its points in force are those the calculation selects inside
    // the fit range.
    void GetIsothermRange(double& dLow, double& dHigh) const override;
    void SetIsothermRange(double dLow, double dHigh) override;
    bool UsesIsothermPoint(std::size_t nIndex, double x, double y, double dLow, double dHigh) const override;

private:
    void ShowFitRange();
    CLangmuir& m_langmuir;
};

// The creators the report types call, given the parent window (a CWnd; a
// child frame of the editor's own is made unless it is an editor frame):
// the form is measured first; no editor without it.
bool OpenBETInteractiveEditor(CBETReportType& type, void* pParentWindow, GADList* pDataSets);
bool OpenLangmuirInteractiveEditor(CLangmuir& type, void* pParentWindow, GADList* pDataSets);
