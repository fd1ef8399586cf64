/*
 * Fills a drop-down list from a variable list and carries the chosen position between the box and
 * an integer owned by the caller. The integer is read when the items are added and again in
 * UpdateFromValue; StoreSelection writes it, which Commit reaches only after the base class has
 * agreed.
 */
#include "spc/editors/SPCVarComboBox.h"

#include <new>

#include "spc/SPCVarList.h"

CSPCVarComboBox::CSPCVarComboBox(const CBaseSPCVarList& list, UINT nID, int* pIndex)
    : CZVComboBoxField(nID), m_List(list), m_pIndex(pIndex)
{
    AddVariables();
}

CSPCVarComboBox::~CSPCVarComboBox() = default;

void CSPCVarComboBox::AddVariables()
{
    const int selected = m_pIndex != nullptr ? *m_pIndex : -1;
    for (WORD i = 0; i < m_List.GetCount(); ++i) {
        const CBaseSPCVariable* pVariable = m_List.GetItem(i);
        const CStr title = pVariable != nullptr ? pVariable->ListBoxTitle() : CStr();
        AddItem(title, static_cast<LONG>(i), static_cast<int>(i) == selected);
    }
}

void CSPCVarComboBox::Refill()
{
    ResetContent();
    AddVariables();
    UpdateFromValue();
    Invalidate();
}

bool CSPCVarComboBox::StoreSelection()
{
    const int selection = GetSelection();
    // A negative selection leaves the bound index at its old value.
    if (m_pIndex != nullptr && selection >= 0)
        *m_pIndex = selection;
    return true;
}

bool CSPCVarComboBox::Commit()
{
    if (!CZVComboBoxField::Commit())
        return false;
    return StoreSelection();
}

void CSPCVarComboBox::UpdateFromValue()
{
    const int index = m_pIndex != nullptr ? *m_pIndex : -1;
    // With 5 items an index of 4 is selected, while 5 and -1 both clear the selection.
    SetSelection(index >= 0 && index < GetItemCount() ? index : -1, true);
}

CZVField* CreateSPCVarComboBox(const CBaseSPCVarList& list, UINT nID, int* pIndex)
{
    return new (std::nothrow) CSPCVarComboBox(list, nID, pIndex);
}

CSPCVarComboBox* MakeSPCVarComboBox(const CBaseSPCVarList& list, UINT nID, int* pIndex)
{
    CZVField* pField = list.GetComboBox(nID, pIndex);
    if (auto* pCombo = dynamic_cast<CSPCVarComboBox*>(pField))
        return pCombo;
    // The creator answered null or a field of another type; deleting null does nothing, so both
    // cases end in a new box.
    delete pField;
    return new (std::nothrow) CSPCVarComboBox(list, nID, pIndex);
}
