#pragma once
// CSPCControlEdit: the option dialog of a control-chart report (form 1071,
// form 1127 in the secured mode): the common settings page, how samples are
// ordered along x, and the three graphs, each edited in its own dialog
// (CControlGraphEdit). OK needs a graph with a variable (message 5023) and
// samples to report on (message 5024); Cancel puts the destination back.
//
// Controls besides the settings page's:
//   1332 to 1336 x axis: sample number, sample number by file name, year,
//                minutes, days since the first sample
//   1271, 1285, 1301  graph 1, 2 and 3; 1317, 1321, 1324 their variables
#include "ui/MessageFormDlg.h"

class CSPCControl;
class CSPCReportSubEdit;
class CZVStaticField;
struct zEvent;

class CSPCControlEdit : public CMessageFormDlg {
public:
    enum : UINT {
        IDD = 1071,
        IDD_SECURED = 1127,
        IDC_XAXIS_FIRST = 1332,
        IDC_XAXIS_LAST = 1336,
        IDC_GRAPH1 = 1271,
        IDC_GRAPH2 = 1285,
        IDC_GRAPH3 = 1301,
        IDC_GRAPH1_VARIABLE = 1317,
        IDC_GRAPH2_VARIABLE = 1321,
        IDC_GRAPH3_VARIABLE = 1324,
        IDC_NOT_USED = 1343,
    };

    // The report must outlive the dialog.
    CSPCControlEdit(CSPCControl& report, CWnd* pParent);
    ~CSPCControlEdit() override;

    BOOL OnInitDialog() override;
    bool OnOKProcessing() override;
    bool OnCancelProcessing() override;

    // The three graphs' variables by their list-box titles.
    void FillAxisLables();
    // Buttons 1271, 1285 and 1301: the graph's dialog, then the titles; 1.
    int OnGraph(zEvent* pEvt);

    CSPCControl& GetReport() const { return m_Report; }
    CSPCReportSubEdit* GetSettingsPage() const { return m_pSettings; }

private:
    CSPCControl& m_Report;
    CSPCReportSubEdit* m_pSettings = nullptr;
    CZVStaticField* m_pVariables[3] = {};
};

// Runs the dialog on the report; true for OK.
bool EditSPCControlOptions(CWnd* pParent, CSPCControl& report);
