#pragma once
// The options page of one DFT distribution graph (form 11164): plot style
// (line with markers or bars), the second quantity (overlays, imported
// distributions or another quantity on a right axis) and both axis ranges.
#include "ui/ZVFormView.h"

class CDFTResultGraph;
class CSubEditor;
template <class T>
class CZVComboBoxTypedField;
class CZVRadioField;

class CDFTResultGraphEditor : public CZVFormView {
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

    // The page as a child of the parent window, its fields attached.
    CDFTResultGraphEditor(CWnd* pParent, CDFTResultGraph& graph);
    ~CDFTResultGraphEditor() override;

    CZVRadioField* GetPlotTypeField() const { return m_pPlotType; }
    CZVComboBoxTypedField<WORD>* GetSecondField() const { return m_pSecond; }
    CSubEditor* GetXAxisEditor() const { return m_pXAxis; }
    CSubEditor* GetYAxisEditor() const { return m_pYAxis; }
    const CStr& GetCaption() const { return m_strCaption; }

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
