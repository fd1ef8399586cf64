#pragma once
// CControlGraphEdit: the dialog of one graph of a control chart (form
// 1072): its variable, its y axis, the centre line and the limit lines. It
// edits a copy of the graph; OK copies it back, Cancel leaves the graph as
// it was.
//
// Controls:
//   1223 the variable (the report's variable list by list-box title)
//   1225 the y axis options (automatic 1225, minimum 1227 with units 1226,
//        maximum 1228 with units 1229)
//   1234 to 1236 no centre line, at the mean, at the value 1240 (label 1342)
//   1246 to 1248 no limit lines, mean plus and minus n sigma (1249, label
//        1256), at the values 1252 (upper, label 1254) and 1253 (lower,
//        label 1255)
#include <memory>

#include "ui/MessageFormDlg.h"

class CBaseSPCVarList;
class CControlGraph;
class CSPCVarComboBox;
class CSubEditor;
struct zEvent;

class CControlGraphEdit : public CMessageFormDlg {
public:
    enum : UINT {
        IDD = 1072,
        IDC_VARIABLE = 1223,
        IDC_AXIS = 1225,
        IDC_CENTER_NONE = 1234,
        IDC_CENTER_MEAN = 1235,
        IDC_CENTER_VALUE_BUTTON = 1236,
        IDC_CENTER_VALUE = 1240,
        IDC_CENTER_VALUE_LABEL = 1342,
        IDC_LIMIT_NONE = 1246,
        IDC_LIMIT_SIGMA_BUTTON = 1247,
        IDC_LIMIT_VALUES_BUTTON = 1248,
        IDC_NSIGMA = 1249,
        IDC_NSIGMA_LABEL = 1256,
        IDC_UPPER = 1252,
        IDC_UPPER_LABEL = 1254,
        IDC_LOWER = 1253,
        IDC_LOWER_LABEL = 1255,
    };
    enum : UINT { IDS_TITLE = 4620 };

    // `nGraph` counts from 0; the title shows it counted from 1. The graph
    // and the list must outlive the dialog.
    CControlGraphEdit(CWnd* pParent, CControlGraph& graph, int nGraph, const CBaseSPCVarList& list);
    ~CControlGraphEdit() override;

    BOOL OnInitDialog() override;
    // The chosen variable into the copy, the copy into the graph.
    bool OnOKProcessing() override;
    // The variable box's selection change: stores it; 1.
    int OnChange(zEvent* pEvt);

    CControlGraph& GetWorkingGraph() const { return *m_pWorking; }
    int GetSelectedIndex() const { return m_nSelected; }

private:
    CControlGraph& m_Graph;
    const CBaseSPCVarList& m_List;
    std::unique_ptr<CControlGraph> m_pWorking;
    int m_nGraph;
    int m_nSelected = 0;
    CSPCVarComboBox* m_pVariable = nullptr;
    CSubEditor* m_pAxis = nullptr;
};
