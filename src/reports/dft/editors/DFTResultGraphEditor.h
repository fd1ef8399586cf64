#pragma once
// The options page of one DFT distribution graph (form 11164): plot style
// (line with markers or bars), the second quantity (overlays, imported
// distributions or another quantity on a right axis) and both axis ranges.
// It opens in a child frame of the DFT report editor's frame, one per
// graph (its page key: the form id + 2 x the graph's quantity + its kind),
// from the editor's sub-report list (Edit..., or a double-click).
//
// The page keeps the graph's options as they were when it opened, so that
// its window's Cancel drops the changes made in it, and only those: the
// graph's switch in the report editor's list is that window's, and the
// report editor's Cancel drops the changes of the graph windows it opened
// as well. Every field is disabled while the settings are read-only and
// for a restricted user ("RestrictUser").
#include "ui/Editor.h"

class CDFTResultGraph;
class CSubEditor;
template <class T>
class CZVComboBoxTypedField;
class CZVRadioField;

class CDFTResultGraphEditor : public CZVIEditor {
public:
    enum : UINT {
        IDD = 11164,
        IDC_LINE = 101,
        IDC_BARS = 102,
        IDC_SECOND = 105,
        IDC_X_AXIS = 110,
        IDC_Y_AXIS = 120,
        IDS_CAPTION = 9343,
    };

    // The page of the graph in the frame, its fields attached; pHub is the
    // hub of the report settings that hold the graph.
    CDFTResultGraphEditor(CContainer* pFrame, CDFTResultGraph& graph, Hub* pHub);
    ~CDFTResultGraphEditor() override;

    // The graph's options as they were when the page opened; its switch as
    // it is now.
    void RefreshFromInterface() override;

    CDFTResultGraph& GetGraph() const { return m_graph; }
    CZVRadioField* GetPlotTypeField() const { return m_pPlotType; }
    CZVComboBoxTypedField<WORD>* GetSecondField() const { return m_pSecond; }
    CSubEditor* GetXAxisEditor() const { return m_pXAxis; }
    CSubEditor* GetYAxisEditor() const { return m_pYAxis; }
    const CStr& GetCaption() const { return m_strCaption; }

    // The page key of the graph's child frame.
    static UINT PageKey(const CDFTResultGraph& graph);

private:
    CDFTResultGraph& m_graph;
    CZVRadioField* m_pPlotType = nullptr;
    CZVComboBoxTypedField<WORD>* m_pSecond = nullptr;
    CSubEditor* m_pXAxis = nullptr;
    CSubEditor* m_pYAxis = nullptr;
    CStr m_strCaption;
};

// Lets the DFT graph definitions open their pages and the DFT types their
// options pages and interactive editors (start-up).
void InstallDFTEditors();
