/*
 * Ties the weight list and the user's field to one record, where a row's position is the record's
 * index. A new choice is stored, then the user's field is enabled or disabled, the owner marked
 * modified and the sink told. A committed user value rebuilds the texts and reaches the sink by a
 * separate call, so that it can tell the two changes apart.
 */
#include "reports/dft/editors/DFTRegularizationEdit.h"

#include "core/Event.h"
#include "reports/dft/DFTModelID.h"
#include "reports/dft/ModelIDChangeNotify.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVNumericEditField.h"

CDFTRegularizationEdit::CDFTRegularizationEdit(CDFTRegularization& record, CZVBaseView* pView,
                                               CModelIDChangeNotify* pSink)
    : CSubEditor(pView), m_record(record), m_pSink(pSink)
{
    m_pList = new CZVComboBoxField(IDC_SMOOTHING_LIST);
    AddField(m_pList);
    DisableFieldWhenReadOnly(m_pList, true, true);
    FillList();
    m_pList->AddHandler<EVT_SELCHANGE>(this, &CDFTRegularizationEdit::OnSelectionChanged, IDC_SMOOTHING_LIST);
    // The field gets the address of the record's own user entry, so the record must outlive it.
    m_pUser = new CZVNumericEditField<double>(IDC_SMOOTHING_USER, &m_record.GetParam(CDFTRegularization::kUserIndex));
    AddField(m_pUser);
    DisableFieldWhenReadOnly(m_pUser, true, true);
    m_pUser->AddHandler<EVT_COMMIT>(this, &CDFTRegularizationEdit::OnUserValueChanged, IDC_SMOOTHING_USER);
    UpdateUserField();
    if (m_pSink != nullptr)
        m_pUser->SetOption(true);
}

void CDFTRegularizationEdit::Refresh()
{
    FillList();
    UpdateUserField();
}

void CDFTRegularizationEdit::FillList()
{
    m_pList->ResetContent();
    // No index is skipped: SelectIndex and OnSelectionChanged use the row number as the weight's
    // index.
    for (WORD i = 0; i < CDFTRegularization::kValueCount; ++i) {
        CStr text;
        m_record.GetParam(i).FormatForEdit(text);
        text.Trim();
        if (i == CDFTRegularization::kUserIndex)
            text += u" (user)";
        const int nItem = m_pList->AddItem(text);
        if (i == m_record.GetIndex())
            m_pList->SetSelection(nItem, true);
    }
}

void CDFTRegularizationEdit::UpdateUserField()
{
    m_pUser->Enable(m_record.GetIndex() == CDFTRegularization::kUserIndex);
}

void CDFTRegularizationEdit::SelectIndex(WORD index)
{
    // Only the 15 entries there are.
    if (index >= CDFTRegularization::kValueCount)
        return;
    m_pList->SetSelection(index, true);
    OnSelectionChanged(nullptr);
}

int CDFTRegularizationEdit::OnSelectionChanged(zEvent* /*pEvt*/)
{
    const int nSelection = m_pList->GetSelection();
    // Choosing the stored entry again ends here. FillList therefore needs no guard: with index 3
    // stored it selects row 3, and nothing is marked modified.
    if (nSelection < 0 || nSelection >= CDFTRegularization::kValueCount || nSelection == m_record.GetIndex())
        return 0;
    m_record.SetIndex(static_cast<WORD>(nSelection));
    UpdateUserField();
    if (m_pOwner != nullptr)
        m_pOwner->SetModified(true);
    if (m_pSink != nullptr)
        m_pSink->SelectionChanged();
    return 1;
}

int CDFTRegularizationEdit::OnUserValueChanged(zEvent* /*pEvt*/)
{
    // The refill selects the record's index again, so the commit does not move the choice.
    FillList();
    if (m_pSink != nullptr)
        m_pSink->UserValueChanged();
    // Later handlers of the commit still run.
    return 0;
}
