#pragma once
// CGasMixtureEditor: the modal dialog that composes an adsorptive's gas
// mixture: up to five rows, each a gas from the mass-spectrometer gas
// library (or one the record holds that the library lacks or holds with
// other peaks, marked as such) with its percentage. The record's gas list
// and percentages change only through Apply: on OK, or on Yes to the
// question asked when a changed dialog is cancelled.
#include "gas/AdsorptiveValues.h"
#include "gas/MassSpecList.h"
#include "ui/MessageFormDlg.h"

class CZVComboBoxField;
class CZVIEditor;
struct SDoubleArray;
template <class T>
class CZVNumericEditField;
struct zEvent;

class CGasMixtureEditor : public CMessageFormDlg {
public:
    static constexpr int kRows = 5;

    // The dialog on template 12001 over the record's gas list and
    // percentages (borrowed); the editor is marked modified by Apply.
    CGasMixtureEditor(CZVIEditor* pEditor, CMassSpecList* pGasList, SDoubleArray* pPercentages);
    ~CGasMixtureEditor() override;

    bool AttachFields() override;
    bool IsModified() override;
    // While two rows name one gas OK is refused.
    bool QueryOK() override;
    bool OnOKProcessing() override;
    bool OnCancelProcessing() override;

    void FillRows();
    int OnGasChanged(zEvent* pEvt);
    int OnPercentChanged(zEvent* pEvt);
    // The rows become the record's gas list and percentages.
    void Apply();

    bool HasDuplicate() const { return m_bDuplicate; }
    CZVComboBoxField* GetGasField(int nRow) const { return m_pGas[nRow]; }
    CZVNumericEditField<double>* GetPercentField(int nRow) const { return m_pPercent[nRow]; }
    const CMassSpecList& GetLocalList() const { return m_LocalList; }

private:
    // The gas a row's choice names (the empty gas for choice 0).
    const SMassSpecGas& GasOfChoice(int nChoice) const;

    CZVIEditor* m_pEditor;
    CMassSpecList* m_pGasList;
    SDoubleArray* m_pPercentages;
    CMassSpecList m_LocalList;
    DGasMixturePercent m_Percent[kRows];
    int m_nInitialChoice[kRows] = {};
    double m_dInitialPercent[kRows] = {};
    CZVComboBoxField* m_pGas[kRows] = {};
    CZVNumericEditField<double>* m_pPercent[kRows] = {};
    bool m_bDuplicate = false;
};
