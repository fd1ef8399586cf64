#pragma once
// CDFTModelIDEdit: the kernel-model fields of a DFT editor page. Two
// combos choose the model's variants (base + 1 and base + 2, the label of
// the second at base + 3) and a third (base + 4) lists the library's models
// with those variants, filtered by the sample's analysis temperature
// (strictly within 2 K) and adsorptive (ignoring case). The models of a
// dual-model report come only from "*.df3" files and have no first choice.
// Choosing a model copies its name, adsorptive and temperature into the
// identifier and tells the change sink. An empty library is reported once.
#include "core/Str.h"
#include "platform/Types.h"
#include "reports/dft/DFTModelID.h"
#include "ui/SubEditor.h"

class CDFTModelList;
class CModelIDChangeNotify;
class CZVComboBoxField;
struct zEvent;

class CDFTModelIDEdit : public CSubEditor, public IDFTModelIDEditor {
public:
    static constexpr UINT IDS_NO_MODELS = 9326;
    static constexpr UINT IDS_NO_MATCHING_MODEL = 9328;
    // The status of a sample whose values give no filter.
    static constexpr WORD kUnfilteredStatus = 8;

    // The fields are added to the view; the view attaches them. pLibrary
    // may be null (no models).
    CDFTModelIDEdit(const CDFTModelList* pLibrary, CDFTModelID& id, CZVBaseView* pView, UINT nBaseId,
                    CModelIDChangeNotify* pSink, bool bDual);
    ~CDFTModelIDEdit() override;

    // The variants' and the models' lists anew (after the view attached
    // the fields, so their controls show the choices).
    void Refresh() override;
    void FillChoices();

    // The sample's analysis temperature and adsorptive become the filter
    // unless the sample's status is 8; then the list anew.
    void SetSample(WORD nStatus, double dTemperature, const CStr& adsorptive);
    void ShowSecondChoice(bool bShow);
    void EnableChoices(bool bEnable);
    // The models that pass the filters, the identifier's one selected; the
    // no-match text alone when none passes.
    void FillModelList();

    int OnModelSelected(zEvent* pEvt);
    int OnChoiceChanged(zEvent* pEvt);
    void OnModelIDChanged() override;

    CZVComboBoxField* GetFirstChoice() const { return m_pChoice1; }
    CZVComboBoxField* GetSecondChoice() const { return m_pChoice2; }
    CZVComboBoxField* GetModelList() const { return m_pModels; }
    double GetFilterTemperature() const { return m_dFilterTemperature; }
    const CStr& GetFilterAdsorptive() const { return m_strFilterAdsorptive; }

private:
    struct SFilling {
        explicit SFilling(bool& bFlag) : m_bFlag(bFlag), m_bWas(bFlag) { m_bFlag = true; }
        ~SFilling() { m_bFlag = m_bWas; }
        SFilling(const SFilling&) = delete;
        SFilling& operator=(const SFilling&) = delete;
        bool& m_bFlag;
        bool m_bWas;
    };
    bool Passes(const CDFTModelID& entry) const;

    const CDFTModelList* m_pLibrary;
    CDFTModelID& m_id;
    UINT m_nBaseId;
    CModelIDChangeNotify* m_pSink;
    bool m_bDual;
    CZVComboBoxField* m_pChoice1 = nullptr;
    CZVComboBoxField* m_pChoice2 = nullptr;
    CZVComboBoxField* m_pModels = nullptr;
    double m_dFilterTemperature = -1.0;
    CStr m_strFilterAdsorptive;
    bool m_bFilling = false;
};
