/*
 * Applies one operation to a whole group of fields by walking a list of pointers. AddField fills
 * the list and passes the field on to the owner view, which also receives the field-state rules;
 * the constructor and destructor enter and remove the group there.
 */
#include "ui/SubEditor.h"

#include "ui/ZVBaseView.h"
#include "ui/ZVField.h"

CSubEditor::CSubEditor(CZVBaseView* pOwner) : m_pOwner(pOwner)
{
    if (m_pOwner)
        m_pOwner->AddSubEditor(this);
}

CSubEditor::~CSubEditor()
{
    if (m_pOwner)
        m_pOwner->RemoveSubEditor(this);
}

void CSubEditor::Refresh() {}

void CSubEditor::EnableAll()
{
    for (CZVField* pField : m_Fields)
        if (pField)
            pField->Enable(true);
}

void CSubEditor::DisableAll()
{
    for (CZVField* pField : m_Fields)
        if (pField)
            pField->Disable();
}

void CSubEditor::HideAll()
{
    for (CZVField* pField : m_Fields)
        if (pField)
            pField->Hide();
}

bool CSubEditor::AnyModified()
{
    for (CZVField* pField : m_Fields)
        if (pField && pField->IsModified())
            return true;
    return false;
}

bool CSubEditor::AnyHasError()
{
    for (CZVField* pField : m_Fields)
        if (pField && pField->HasError())
            return true;
    return false;
}

void CSubEditor::DisableFieldOnStateRestricted(CZVField* pField, bool bFlag, WORD nStateMask)
{
    // Without an owner the rule is dropped, not kept for later.
    if (m_pOwner)
        m_pOwner->DisableFieldOnStateRestricted(pField, bFlag, nStateMask);
}

void CSubEditor::DisableFieldWhenReadOnly(CZVField* pField, bool bFlag1, bool bFlag2)
{
    if (m_pOwner)
        m_pOwner->DisableFieldWhenReadOnly(pField, bFlag1, bFlag2);
}

CZVField* CSubEditor::AddField(CZVField* pField)
{
    // A null pointer is listed too and never reaches the owner, which is why the loops over
    // m_Fields test each entry.
    m_Fields.push_back(pField);
    if (m_pOwner && pField)
        return m_pOwner->AddField(pField);
    return pField;
}

CZVField* CSubEditor::FindField(UINT nID) const
{
    // The search runs in the order of adding, so among equal ids the first one added wins.
    for (CZVField* pField : m_Fields)
        if (pField && pField->GetID() == nID)
            return pField;
    return nullptr;
}
