#pragma once
// The editor of a set of adsorbate constants: one row per entry, with the
// adsorbate's name chosen from the formulas of the adsorptive files (plus a
// browse item and a blank item that clears the row), value 0 and, when the
// form has control 11120, value 1. The fields are bound to the set itself,
// so every accepted edit changes it at once. A name that another row holds
// already is refused with message 6055.
#include <vector>

#include "core/BaseUnits.h"
#include "ui/Editor.h"
#include "ui/ZVNumericEditField.h"

class AdsParameters;
class GasComboBox;
class CUnitText;
class IParamEditorParent;

enum : UINT {
    IDD_BJH_ADS_PARAMS = 11016,
    IDD_DH_ADS_PARAMS = 11796,
    IDC_ADS_NAME_0 = 11070,
    IDC_ADS_VALUE0_0 = 11110,
    IDC_ADS_VALUE1_0 = 11120,
    IDC_ADS_UNIT_TEXT = 11147,
    IDS_ADS_NAME_TAKEN = 6055,
    IDS_KELVIN_CONSTANT_NM = 3679,
    IDS_KELVIN_CONSTANT_A = 3680,
};

class AdsParamEditor : public CZVIEditor {
public:
    // The text of the list item that clears a row.
    static constexpr char16_t kBlankItem[] = u"  ";

    AdsParamEditor(UINT nFormId, CContainer* pFrame, AdsParameters* pSet, IParamEditorParent* pParent,
                   const CUnitList& units0, const CUnitList& units1);
    ~AdsParamEditor() override;

    // Limits of every field of value nValue (0 or 1), in stored units.
    void SetLimits(int nValue, double dLower, double dUpper);
    // The read-only form: every name list and value field disabled.
    virtual void DisableAll();

    // Refreshes the fields, then tells the parent.
    void RefreshFromInterface() override;
    // Refreshes the fields and shows each named entry in its row's list.
    void UpdateAllFields() override;

    int OnNameChosen(zEvent* pEvt);
    int OnValueCommitted(zEvent* pEvt);

    AdsParameters* GetSet() const { return m_pSet; }
    const std::vector<GasComboBox*>& GetNameLists() const { return m_Names; }
    const std::vector<CZVNumericEditField<double>*>& GetValueFields(int nValue) const
    {
        return nValue == 0 ? m_Values0 : m_Values1;
    }
    // Index of the blank item in a row's list (-1 when it has none).
    int BlankIndex(int nRow);

protected:
    void AttachRows();

private:
    void NotifyParent();
    // Shows the row's name in its list: the item equal to it (case
    // ignored), else the first that begins with it, else a new item; an
    // unnamed row shows the blank item. No event is raised.
    void ShowName(int nRow);

    AdsParameters* m_pSet;
    IParamEditorParent* m_pParent;
    std::vector<GasComboBox*> m_Names;
    std::vector<CZVNumericEditField<double>*> m_Values0;
    std::vector<CZVNumericEditField<double>*> m_Values1;
};

class BJHAdsEditor : public AdsParamEditor {
public:
    // The Kelvin constants in the user's small-length unit (stored in Å).
    BJHAdsEditor(UINT nFormId, CContainer* pFrame, AdsParameters* pSet, IParamEditorParent* pParent, bool bReadOnly);
    ~BJHAdsEditor() override;

    void DisableAll() override;
    CUnitText* GetUnitText() const { return m_pUnitText; }

private:
    CUnitText* m_pUnitText = nullptr;
};
