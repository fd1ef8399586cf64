#pragma once
// CSPCVarComboBox: a drop-down list of the variables of a process-control
// variable list, each shown by its list-box title, item i standing for list
// index i (index 0, the empty variable, reads "None"). The chosen index is
// kept in an integer the caller owns; an index outside the list selects
// nothing.
#include "ui/ZVComboBoxField.h"

class CBaseSPCVarList;

class CSPCVarComboBox : public CZVComboBoxField {
public:
    // The list and the index must outlive the field.
    CSPCVarComboBox(const CBaseSPCVarList& list, UINT nID, int* pIndex);
    ~CSPCVarComboBox() override;

    // Empties the box and lists the variables again, the bound index
    // selected.
    void Refill();
    // The chosen entry into the bound index (kept while nothing is chosen);
    // true.
    bool StoreSelection();
    // The commit step of the field: StoreSelection once the framework lets
    // the field store.
    bool Commit() override;
    // Selects the bound index, or nothing when it lies outside the list.
    void UpdateFromValue() override;

    int* GetIndexAddress() const { return m_pIndex; }

private:
    void AddVariables();

    const CBaseSPCVarList& m_List;
    int* m_pIndex;
};

// The creator the variable lists' GetComboBox reaches.
CZVField* CreateSPCVarComboBox(const CBaseSPCVarList& list, UINT nID, int* pIndex);
// The list's combo box (GetComboBox), made here when no creator is
// installed; null only when it cannot be allocated.
CSPCVarComboBox* MakeSPCVarComboBox(const CBaseSPCVarList& list, UINT nID, int* pIndex);
