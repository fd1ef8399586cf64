#pragma once
// CZVComboBoxTypedField<T>: a drop-down list bound to a value of type T
// (an integer or an enumeration stored in at most 32 bits). Each entry
// carries a value; an entry added as preselected sets the bound value when
// the field is attached, otherwise the entry whose value equals the bound
// value is selected. Committing (choosing an entry) stores the selected
// entry's value.
#include <type_traits>

#include "ui/ZVComboBoxField.h"

template <class T>
class CZVComboBoxTypedField : public CZVComboBoxField {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "a typed list binds an integer value");

public:
    CZVComboBoxTypedField(UINT nID, T* pValue) : CZVComboBoxField(nID), m_pValue(pValue) {}

    // Adds an entry with its value; a preselected entry becomes the bound
    // value when the field is attached (or at once, when it is attached).
    int AddEntry(const CStr& strText, T value, bool bPreselect = false)
    {
        if (bPreselect) {
            m_bPreselected = true;
            if (GetSafeHwnd() && m_pValue)
                *m_pValue = value;
        }
        return AddItem(strText, static_cast<LONG>(value), bPreselect);
    }

    bool Attach(CZVBaseView* pView) override
    {
        if (!CZVListBoxBase::Attach(pView))
            return false;
        const int nSel = GetSelection();
        if (m_bPreselected && nSel >= 0 && m_pValue)
            *m_pValue = static_cast<T>(GetItemData(nSel));
        else
            UpdateFromValue();
        return true;
    }

    // Selects the entry of the bound value (nothing selected when none has it).
    void UpdateFromValue() override
    {
        if (!m_pValue)
            return;
        const int n = GetItemCount();
        for (int i = 0; i < n; ++i) {
            if (GetItemData(i) == static_cast<LONG>(*m_pValue)) {
                SetSelection(i, true);
                return;
            }
        }
        SetSelection(-1, true);
    }

    bool Commit() override
    {
        const int nSel = GetSelection();
        if (!CZVField::Commit() || nSel < 0 || !m_pValue)
            return false;
        *m_pValue = static_cast<T>(GetItemData(nSel));
        return true;
    }

    T* GetValue() const { return m_pValue; }

private:
    T* m_pValue;
    bool m_bPreselected = false;
};
