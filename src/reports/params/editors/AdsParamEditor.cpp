/*
 * Builds one row of fields per entry of an adsorbate set and keeps the name lists in step with the
 * entries. The base constructor creates the fields, a derived constructor adds its own and then
 * calls AttachRows, which attaches them all, completes the lists and connects the selection
 * handler last. Selections made by the code run with the event server off, so they are not taken
 * for the user's choices. Accepted names and cleared rows mark the editor modified and reach the
 * parent through NotifyParent.
 */
#include "reports/params/editors/AdsParamEditor.h"

#include "core/Event.h"
#include "core/UnitTables.h"
#include "gas/editors/AdsorptivePickers.h"
#include "reports/params/AdsParameters.h"
#include "reports/params/editors/EquationEditors.h"
#include "ui/Container.h"
#include "ui/UnitText.h"

namespace {

// The value fields show nine places with five decimals.
constexpr int kValueWidth = 9;
constexpr int kValueDecimals = 5;

} // namespace

AdsParamEditor::AdsParamEditor(UINT nFormId, CContainer* pFrame, AdsParameters* pSet, IParamEditorParent* pParent,
                               const CUnitList& units0, const CUnitList& units1)
    : CZVIEditor(nFormId, pFrame, pSet, nullptr, nullptr), m_pSet(pSet), m_pParent(pParent)
{
    SnapshotObject();
    // One probe decides for all rows, so a form with the first value 1 control needs one for each
    // entry. Control ids count up by row: row 3 uses 11073, 11113 and 11123. With both values
    // shown, an eleventh row would run the value 0 ids into those of value 1.
    const bool bSecond = GetDlgItem(static_cast<int>(IDC_ADS_VALUE1_0)) != nullptr;
    for (int i = 0; i < m_pSet->GetCount(); ++i) {
        AdsData& entry = m_pSet->GetEntry(i);
        // The field keeps the address of the entry's value, so the set must outlive the editor and
        // its entries must not move meanwhile.
        auto* pValue0 = new CZVNumericEditField<double>(IDC_ADS_VALUE0_0 + static_cast<UINT>(i), &entry.ValueRef(0),
                                                        kValueWidth, kValueDecimals, 0, 0, units0);
        pValue0->SetOption(true);
        pValue0->SetLimits(0.0, 100.0);
        AddField(pValue0);
        DisableFieldWhenReadOnly(pValue0, true, true);
        pValue0->AddHandler<EVT_COMMIT>(this, &AdsParamEditor::OnValueCommitted);
        m_Values0.push_back(pValue0);

        if (bSecond) {
            auto* pValue1 = new CZVNumericEditField<double>(IDC_ADS_VALUE1_0 + static_cast<UINT>(i),
                                                            &entry.ValueRef(1), kValueWidth, kValueDecimals, 0, 0,
                                                            units1);
            AddField(pValue1);
            DisableFieldWhenReadOnly(pValue1, true, true);
            m_Values1.push_back(pValue1);
        }

        // Row 0 reads the adsorptive folder; the other rows share its list.
        GasComboBox* pNames = m_Names.empty() ? new GasComboBox(IDC_ADS_NAME_0, CStr())
                                              : new GasComboBox(IDC_ADS_NAME_0 + static_cast<UINT>(i),
                                                                m_Names.front()->GetGasList(), CStr());
        AddField(pNames);
        DisableFieldWhenReadOnly(pNames, true, true);
        m_Names.push_back(pNames);
    }
}

AdsParamEditor::~AdsParamEditor()
{
    // The handlers are bound to this object, so they come off while it still exists. The fields
    // themselves are not deleted here.
    for (CZVNumericEditField<double>* pField : m_Values0)
        pField->RemoveHandler<EVT_COMMIT>(this, &AdsParamEditor::OnValueCommitted);
    for (GasComboBox* pNames : m_Names)
        pNames->RemoveHandler<EVT_SELCHANGE>(this, &AdsParamEditor::OnNameChosen);
}

// To be called once, after every field of the form has been added. A second call would insert
// another blank item and connect the handlers again.
void AdsParamEditor::AttachRows()
{
    AttachFields();
    // The former state is remembered and put back, rather than events simply switched on, because
    // a caller may have turned them off already.
    const bool bEnabled = CEventServer::IsEnabled();
    CEventServer::SetEnabled(false);
    for (GasComboBox* pNames : m_Names) {
        // The blank item goes before the browse item, which stays last.
        const int nCount = pNames->GetItemCount();
        // With two formulas and the browse item the count is 3, so the blank item goes in at index
        // 2 and the browse item moves to 3. An empty list takes it at 0.
        pNames->InsertItem(nCount > 0 ? nCount - 1 : 0, CStr(kBlankItem), -1, false);
    }
    for (int i = 0; i < static_cast<int>(m_Names.size()); ++i)
        ShowName(i);
    CEventServer::SetEnabled(bEnabled);
    for (GasComboBox* pNames : m_Names)
        pNames->AddHandler<EVT_SELCHANGE>(this, &AdsParamEditor::OnNameChosen);
    if (m_pOwner)
        m_pOwner->SetViewTitle(this);
}

int AdsParamEditor::BlankIndex(int nRow)
{
    GasComboBox* pNames = m_Names.at(static_cast<std::size_t>(nRow));
    for (int k = 0; k < pNames->GetItemCount(); ++k)
        if (pNames->GetItemText(k) == CStr(kBlankItem))
            return k;
    return -1;
}

void AdsParamEditor::ShowName(int nRow)
{
    GasComboBox* pNames = m_Names.at(static_cast<std::size_t>(nRow));
    // A list without a window is left alone; AttachRows shows the names once the fields are
    // attached.
    if (!pNames->GetWindow())
        return;
    const CStr& name = m_pSet->GetEntry(nRow).GetName();
    if (name.IsEmpty()) {
        pNames->SetSelection(BlankIndex(nRow), true);
        return;
    }
    // The whole-text comparison runs before the prefix search, because a search for "N2" could
    // otherwise stop at an earlier "N2O".
    for (int k = 0; k < pNames->GetItemCount(); ++k) {
        if (pNames->GetItemText(k).CompareNoCase(name) == 0) {
            pNames->SetSelection(k, true);
            return;
        }
    }
    if (pNames->SelectString(name, true) >= 0)
        return;
    const int nBlank = BlankIndex(nRow);
    // The new item takes the blank item's place and pushes it down, so the blank and browse items
    // stay at the end of the list.
    const int nAt = pNames->InsertItem(nBlank >= 0 ? nBlank : pNames->GetItemCount(), name, nRow, false);
    pNames->SetSelection(nAt, true);
}

void AdsParamEditor::SetLimits(int nValue, double dLower, double dUpper)
{
    for (CZVNumericEditField<double>* pField : GetValueFields(nValue))
        pField->SetLimits(dLower, dUpper);
}

void AdsParamEditor::DisableAll()
{
    for (GasComboBox* pNames : m_Names)
        pNames->Enable(false);
    for (CZVNumericEditField<double>* pField : m_Values0)
        pField->Enable(false);
    for (CZVNumericEditField<double>* pField : m_Values1)
        pField->Enable(false);
}

void AdsParamEditor::RefreshFromInterface()
{
    CZVIEditor::RefreshFromInterface();
    NotifyParent();
}

void AdsParamEditor::UpdateAllFields()
{
    CZVIEditor::UpdateAllFields();
    const bool bEnabled = CEventServer::IsEnabled();
    CEventServer::SetEnabled(false);
    // The name lists are not bound to the entries as the value fields are, so each row's selection
    // is set again from the set.
    for (int i = 0; i < static_cast<int>(m_Names.size()); ++i)
        ShowName(i);
    CEventServer::SetEnabled(bEnabled);
}

void AdsParamEditor::NotifyParent()
{
    // The two pointer types are unrelated, so the addresses are compared as void pointers. A
    // parent that is this very object is not called.
    if (m_pParent && static_cast<void*>(m_pParent) != static_cast<void*>(this))
        m_pParent->OnDataChanged();
}

int AdsParamEditor::OnValueCommitted(zEvent* /*pEvt*/)
{
    NotifyParent();
    return 1;
}

int AdsParamEditor::OnNameChosen(zEvent* pEvt)
{
    // The row comes from the control id: 11072 is row 2. Ids outside the rows are left unhandled
    // with 0.
    const int nRow = static_cast<int>(pEvt->id) - static_cast<int>(IDC_ADS_NAME_0);
    if (nRow < 0 || nRow >= static_cast<int>(m_Names.size()))
        return 0;
    GasComboBox* pNames = m_Names[static_cast<std::size_t>(nRow)];
    // Comes before the selection is read, so that the text below is the one left after browsing.
    // If that is still the browse item, with or without its bullet, the entry stays as it is.
    pNames->HandleBrowse();
    const int nSel = pNames->GetSelection();
    CStr text = nSel >= 0 ? pNames->GetItemText(nSel) : CStr();
    if (text == pNames->GetBrowseText() || text == CStr(CComboAddBrowseCtrl::kBullet) + pNames->GetBrowseText())
        return 1; // the chooser was cancelled: nothing chosen
    // Trimming turns the blank item's two spaces into an empty text, which the branch below takes
    // as the request to clear the row.
    text.Trim();
    ShowMessage(CStr());
    AdsData& entry = m_pSet->GetEntry(nRow);

    if (text.IsEmpty()) {
        // The blank item clears the row.
        entry.SetDefaults();
        // The entry was changed behind its bound fields, so they have to fetch their values again.
        m_Values0[static_cast<std::size_t>(nRow)]->UpdateFromValue();
        if (!m_Values1.empty())
            m_Values1[static_cast<std::size_t>(nRow)]->UpdateFromValue();
        SetModified(true);
        NotifyParent();
        return 1;
    }
    const int nIndex = m_pSet->IndexOf(text);
    // Choosing the name the row already holds counts as accepted, not as a duplicate.
    if (nIndex == AdsParameters::kNotFound || nIndex == nRow) {
        entry.SetName(text);
        SetModified(true);
        NotifyParent();
        return 1;
    }
    // Another row holds the name: the row keeps its own and says why.
    const bool bEnabled = CEventServer::IsEnabled();
    CEventServer::SetEnabled(false);
    // The list already shows the refused choice, while the entry was never changed; ShowName
    // brings the list back to the entry's name.
    ShowName(nRow);
    CEventServer::SetEnabled(bEnabled);
    ShowMessage(CStr(IDS_ADS_NAME_TAKEN));
    return 1;
}

BJHAdsEditor::BJHAdsEditor(UINT nFormId, CContainer* pFrame, AdsParameters* pSet, IParamEditorParent* pParent,
                           bool bReadOnly)
    : AdsParamEditor(nFormId, pFrame, pSet, pParent, CUnitList(SmallLength_T::Instance()), CUnitList())
{
    // The heading names the active small-length unit (unit 1 is Å, unit 0 nm).
    CUnitText::SCreate create;
    create.nID = IDC_ADS_UNIT_TEXT;
    create.type = SmallLength_T::Instance();
    create.pairs[0] = {1, static_cast<WORD>(IDS_KELVIN_CONSTANT_A)};
    create.pairs[1] = {0, static_cast<WORD>(IDS_KELVIN_CONSTANT_NM)};
    m_pUnitText = new CUnitText(create);
    AddField(m_pUnitText);
    // Follows the AddField above, so that the unit heading is attached together with the rows.
    AttachRows();
    SetLimits(0, 0.0, 100.0);
    if (bReadOnly) {
        // In this constructor's body the virtual call already reaches BJHAdsEditor::DisableAll,
        // but not an override in a class derived from it.
        DisableAll();
        m_pUnitText->Enable(false);
    }
}

BJHAdsEditor::~BJHAdsEditor() = default;

void BJHAdsEditor::DisableAll()
{
    AdsParamEditor::DisableAll();
    // The pointer is null until the constructor body has created the heading.
    if (m_pUnitText)
        m_pUnitText->Enable(false);
}
