/*
 * Ties up to three combos to one model identifier. The constructor fills them from the identifier
 * and registers the group as its editor; the destructor takes that back. A new variant is stored
 * in the identifier, after which the model list is refilled, the selected entry is copied into the
 * identifier and the sink is told. Choosing a model takes only the last two steps. While code
 * refills a combo, m_bFilling keeps the handlers from taking the control's events for a choice.
 */
#include "reports/dft/editors/DFTModelIDEdit.h"

#include "core/Event.h"
#include "core/Logger.h"
#include "platform/ui/Wnd.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/ModelIDChangeNotify.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVComboBoxField.h"

namespace {

// The one format a dual-model list lets through; Passes turns away the others.
constexpr WORD kFormat3 = 2;

// A combo for one of the identifier's two variants.
CZVComboBoxField* NewChoiceCombo(CSubEditor& group, UINT nId)
{
    auto* pCombo = new CZVComboBoxField(nId);
    group.AddField(pCombo);
    group.DisableFieldWhenReadOnly(pCombo, true, true);
    return pCombo;
}

// The two texts of a variant, the identifier's value selected.
void FillChoice(CZVComboBoxField& combo, UINT nTextBase, WORD nValue)
{
    // Text numbers go up in twos: value 0 shows nTextBase, value 1 shows nTextBase + 2. A value
    // above 1 matches neither row, so nothing is selected here.
    combo.ResetContent();
    for (WORD i = 0; i < 2; ++i) {
        const int nItem = combo.AddItem(CStr(nTextBase + 2u * i));
        if (i == nValue)
            combo.SetSelection(nItem, true);
    }
}

} // namespace

CDFTModelIDEdit::CDFTModelIDEdit(const CDFTModelList* pLibrary, CDFTModelID& id, CZVBaseView* pView, UINT nBaseId,
                                 CModelIDChangeNotify* pSink, bool bDual)
    : CSubEditor(pView), m_pLibrary(pLibrary), m_id(id), m_nBaseId(nBaseId), m_pSink(pSink), m_bDual(bDual)
{
    // A missing or empty library is only reported. Construction goes on, and the model list then
    // holds the no-match text alone.
    if (m_pLibrary == nullptr || m_pLibrary->GetCount() == 0)
        LogPostErrorId(IDS_NO_MODELS);
    if (!m_bDual) {
        m_pChoice1 = NewChoiceCombo(*this, m_nBaseId + 1);
        m_pChoice1->AddHandler<EVT_SELCHANGE>(this, &CDFTModelIDEdit::OnChoiceChanged, m_nBaseId + 1);
    }
    m_pChoice2 = NewChoiceCombo(*this, m_nBaseId + 2);
    FillChoices();
    m_pChoice2->AddHandler<EVT_SELCHANGE>(this, &CDFTModelIDEdit::OnChoiceChanged, m_nBaseId + 2);
    m_pModels = new CZVComboBoxField(m_nBaseId + 4);
    AddField(m_pModels);
    DisableFieldWhenReadOnly(m_pModels, true, true);
    FillModelList();
    m_pModels->AddHandler<EVT_SELCHANGE>(this, &CDFTModelIDEdit::OnModelSelected, m_nBaseId + 4);
    // Registered last, because a call back uses m_pModels without testing it.
    m_id.SetEditor(this);
}

CDFTModelIDEdit::~CDFTModelIDEdit()
{
    // Another editor may have registered since; its registration must stay.
    if (m_id.GetEditor() == this)
        m_id.SetEditor(nullptr);
}

void CDFTModelIDEdit::Refresh()
{
    FillChoices();
    FillModelList();
}

void CDFTModelIDEdit::FillChoices()
{
    const SFilling filling(m_bFilling);
    if (m_pChoice1 != nullptr)
        FillChoice(*m_pChoice1, CDFTModelID::IDS_CHOICE1_BASE, m_id.GetChoice1());
    FillChoice(*m_pChoice2, CDFTModelID::IDS_CHOICE2_BASE, m_id.GetChoice2());
}

void CDFTModelIDEdit::SetSample(WORD nStatus, double dTemperature, const CStr& adsorptive)
{
    // Status 8 keeps the earlier temperature, at first -1.0, which Passes reads as no temperature
    // filter.
    if (nStatus != kUnfilteredStatus)
        m_dFilterTemperature = dTemperature;
    m_strFilterAdsorptive = adsorptive;
    FillModelList();
}

void CDFTModelIDEdit::ShowSecondChoice(bool bShow)
{
    m_pChoice2->Show(bShow);
    CWnd* pView = m_pOwner != nullptr ? m_pOwner->GetViewWindow() : nullptr;
    if (CWnd* pLabel = pView != nullptr ? pView->GetDlgItem(static_cast<int>(m_nBaseId + 3)) : nullptr)
        pLabel->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CDFTModelIDEdit::EnableChoices(bool bEnable)
{
    // The first variant's combo is not switched here; a dual group has none.
    m_pChoice2->Enable(bEnable);
    m_pModels->Enable(bEnable);
}

bool CDFTModelIDEdit::Passes(const CDFTModelID& entry) const
{
    if (m_bDual && entry.GetFormat() != kFormat3)
        return false;
    if (!entry.HasSameChoices(m_id))
        return false;
    // A temperature of zero or below, like an empty adsorptive in the next test, means that the
    // filter is off.
    if (m_dFilterTemperature > 0.0 && !entry.MatchesTemperature(m_dFilterTemperature))
        return false;
    if (!m_strFilterAdsorptive.IsEmpty() && !entry.MatchesAdsorptive(m_strFilterAdsorptive))
        return false;
    return true;
}

void CDFTModelIDEdit::FillModelList()
{
    const SFilling filling(m_bFilling);
    m_pModels->ResetContent();
    const std::size_t nCount = m_pLibrary != nullptr ? m_pLibrary->GetCount() : 0;
    // nCount stands for "not in the library", as no index reaches it. The loop does not stop at a
    // match, so the last one wins: with matches at 1 and 3, nCurrent is 3. If entry 3 then fails
    // the filters, nothing is selected, even when entry 1 is listed.
    std::size_t nCurrent = nCount;
    for (std::size_t i = 0; i < nCount; ++i)
        if (m_pLibrary->GetAt(i)->IsSameModel(m_id))
            nCurrent = i;
    bool bAny = false;
    bool bSelected = false;
    for (std::size_t i = 0; i < nCount; ++i) {
        const CDFTModelID& entry = *m_pLibrary->GetAt(i);
        if (!Passes(entry))
            continue;
        const int nItem = m_pModels->AddItem(entry.GetName());
        if (i == nCurrent) {
            m_pModels->SetSelection(nItem, true);
            bSelected = true;
        }
        bAny = true;
    }
    if (!bAny)
        m_pModels->SetSelection(m_pModels->AddItem(CStr(IDS_NO_MATCHING_MODEL)), true);
    else if (!bSelected)
        m_pModels->SetSelection(-1, true);   // the control shows no model either
}

int CDFTModelIDEdit::OnModelSelected(zEvent* pEvt)
{
    // The controls' own events while the lists are refilled are no choice.
    if (m_bFilling && pEvt != nullptr)
        return 0;
    // A null event marks the direct call from OnModelIDChanged, which gets this far even during a
    // fill.
    const int nSelection = m_pModels->GetSelection();
    if (nSelection < 0) {
        m_id.SetName(CStr());
    } else {
        const CStr name = m_pModels->GetItemText(nSelection);
        const std::size_t nCount = m_pLibrary != nullptr ? m_pLibrary->GetCount() : 0;
        // The last entry of that name wins; the identifier's setters would
        // call back here.
        for (std::size_t i = 0; i < nCount; ++i) {
            const CDFTModelID& entry = *m_pLibrary->GetAt(i);
            if (!entry.HasSameChoices(m_id) || entry.GetName() != name)
                continue;
            // A call back after the first setter would refill the list from a half-copied
            // identifier, so the editor is detached for all three and then put back.
            IDFTModelIDEditor* pEditor = m_id.GetEditor();
            m_id.SetEditor(nullptr);
            m_id.SetName(entry.GetName());
            m_id.SetAdsorptive(entry.GetAdsorptive());
            m_id.SetTemperature(entry.GetTemperature());
            m_id.SetEditor(pEditor);
        }
    }
    if (m_pSink != nullptr)
        m_pSink->ModelChanged();
    return 1;
}

int CDFTModelIDEdit::OnChoiceChanged(zEvent* /*pEvt*/)
{
    if (m_bFilling)
        return 0;
    // The stored values are the fallback for a combo that is absent or has no selection. With (1,
    // 0) stored, no first combo and row 1 chosen in the second, the result is (1, 1).
    WORD nChoice1 = m_id.GetChoice1();
    WORD nChoice2 = m_id.GetChoice2();
    if (m_pChoice1 != nullptr && m_pChoice1->GetSelection() >= 0)
        nChoice1 = static_cast<WORD>(m_pChoice1->GetSelection());
    if (m_pChoice2->GetSelection() >= 0)
        nChoice2 = static_cast<WORD>(m_pChoice2->GetSelection());
    m_id.SetChoices(nChoice1, nChoice2);
    OnModelIDChanged();
    return 1;
}

void CDFTModelIDEdit::OnModelIDChanged()
{
    // The refill mutes the list's own events, so the new selection has to be read by the explicit
    // call after it.
    FillModelList();
    OnModelSelected(nullptr);
    m_pModels->UpdateFromValue();
    if (m_pOwner != nullptr)
        m_pOwner->SetModified(true);
}
