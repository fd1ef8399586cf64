#pragma once
// CSPCRegressionEdit: the option dialog of a regression report (form 1070,
// form 1126 in the secured mode): the common settings page, the
// independent variable and up to three dependent variables, each with the
// options of the axis that shows it, and whether points carry their sample
// numbers. A variable chosen in a box goes into the report at once. OK needs
// an independent and a dependent variable (message 5023) and samples to
// report on (message 5024); Cancel puts the destination back.
//
// Controls besides the settings page's:
//   1272 the independent variable, 1273 to 1275 the dependent ones
//   1322, 1334, 1345, 1352 their axis options (automatic a, minimum a + 2
//        with units a + 1, maximum a + 3 with units a + 4)
//   1357 label the points
#include <array>

#include "ui/MessageFormDlg.h"

class CSPCRegression;
class CSPCReportSubEdit;
class CSPCVarComboBox;
struct zEvent;

class CSPCRegressionEdit : public CMessageFormDlg {
public:
    enum : UINT {
        IDD = 1070,
        IDD_SECURED = 1126,
        IDC_VARIABLE_FIRST = 1272,
        IDC_LABEL_POINTS = 1357,
    };
    static constexpr UINT kAxisIds[4] = {1322, 1334, 1345, 1352};

    // The report must outlive the dialog.
    CSPCRegressionEdit(CSPCRegression& report, CWnd* pParent);
    ~CSPCRegressionEdit() override;

    BOOL OnInitDialog() override;
    bool OnOKProcessing() override;
    bool OnCancelProcessing() override;
    // A box's selection changed: every box's choice into the report; 1.
    int OnChange(zEvent* pEvt);

    CSPCRegression& GetReport() const { return m_Report; }
    CSPCReportSubEdit* GetSettingsPage() const { return m_pSettings; }
    const std::array<int, 4>& GetSelected() const { return m_Selected; }

private:
    // Each entry's variable := the list entry at its chosen index.
    void SetVariables();

    CSPCRegression& m_Report;
    CSPCReportSubEdit* m_pSettings = nullptr;
    std::array<int, 4> m_Selected{};
    std::array<CSPCVarComboBox*, 4> m_Boxes{};
};

// Runs the dialog on the report; true for OK.
bool EditSPCRegressionOptions(CWnd* pParent, CSPCRegression& report);
