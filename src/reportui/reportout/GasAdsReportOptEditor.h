#pragma once
// The editors of a gas-adsorption sample's report options.
//
// CGasAdsReportOptEditor (form 11001) is the report-options base editor
// with three fields of its own, each only where the form has its control:
//  - 11160, the thermal-transpiration switch, which enables
//  - 11163, the sample tube's stem diameter (1 to 12, two decimals, no unit
//    conversion; label 11161, unit 11162); a file without capability 1041
//    shows neither;
//  - 1218, the editor of the imported pore-size distributions, enabled only
//    while that editor is registered (SetImportedDistributionsEditor).
//
// CNoviceReportsSubEditor is the simple sample editor's combo of
// report-options files ("*.RPO"): choosing one takes over its options, or
// changes nothing when the file cannot be read.
//
// Both live beside the base editor of the report windows, which they
// extend; the report framework reaches them through the hooks that
// the library's installer registers (InstallReportOutWindows).
#include "core/Str.h"
#include "reportui/reportout/ROBaseEditor.h"
#include "ui/SubEditor.h"

class CGasAdsReportOpt;

enum : UINT {
    IDC_RO_TRANSPIRATION = 11160,
    IDC_RO_TUBE_DIAMETER_LABEL = 11161,
    IDC_RO_TUBE_DIAMETER_UNIT = 11162,
    IDC_RO_TUBE_DIAMETER = 11163,
    IDC_RO_IMPORTED = 1218,
};

class CGasAdsReportOptEditor : public CROBaseEditor {
public:
    CGasAdsReportOptEditor(UINT nFormId, CWnd* pParent, CGasAdsReportOpt* pOptions);
    ~CGasAdsReportOptEditor() override;

    // Opens the imported distributions' editor; a change marks the view
    // modified. Returns 0 so that later handlers of the click run too.
    int OnEditImported(zEvent* pEvt);

    CZVCheckField* GetTranspirationField() const { return m_pTranspiration; }
    CZVNumericEditField<double>* GetDiameterField() const { return m_pDiameter; }
    CZVButtonField* GetImportedButton() const { return m_pImported; }

protected:
    // Also the diameter while the switch is off, and 1218 while no editor
    // of the distributions is registered.
    void DisableClearedGroups() override;

private:
    CGasAdsReportOpt* m_pGasAdsOptions;
    CZVCheckField* m_pTranspiration = nullptr;
    CZVNumericEditField<double>* m_pDiameter = nullptr;
    CZVButtonField* m_pImported = nullptr;
};

class CNoviceReportsSubEditor : public CSubEditor {
public:
    // The combo on control nControlId of the owning view.
    CNoviceReportsSubEditor(CZVBaseView* pView, CGasAdsReportOpt* pOptions, UINT nControlId);
    ~CNoviceReportsSubEditor() override;

    // The combo shows the options' description.
    void Refresh() override;
    int OnFileChosen(zEvent* pEvt);
    // Takes over the options of the file; on success the owning view shows
    // them and is marked modified.
    bool LoadOptionsFile(const CFileSpec& spec);

    CFileSelectComboField* GetCombo() const { return m_pCombo; }

private:
    CGasAdsReportOpt* m_pOptions;
    CFileSelectComboField* m_pCombo = nullptr;
    CStr m_strDescription;
};
