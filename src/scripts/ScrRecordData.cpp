/*
 * Keeps a script's named record sets sorted and deletes a set when its last reference goes.
 * Release hands the set to the registry's Remove, which takes it off the queue before deleting it.
 */
#include "scripts/ScrRecordData.h"

#include <algorithm>

void CScrRecordSet::Release()
{
    if (--m_nRefs <= 0 && m_pRegistry != nullptr)
        m_pRegistry->Remove(this);
}

CScrRecordDataRegistry::~CScrRecordDataRegistry()
{
    for (CScrRecordSet* pSet : m_Sets)
        delete pSet;
}

CScrRecordSet* CScrRecordDataRegistry::FindRecordData(const CStr& name) const
{
    for (CScrRecordSet* pSet : m_Sets)
        if (pSet->m_Name.ToU16String() == name.ToU16String())
            return pSet;
    return nullptr;
}

CScrRecordSet* CScrRecordDataRegistry::Create(const CStr& name)
{
    auto* pSet = new CScrRecordSet(m_nKind, name, this);
    m_Sets.push_back(pSet);
    // Ordinal comparison, code unit by code unit.
    std::stable_sort(m_Sets.begin(), m_Sets.end(), [](const CScrRecordSet* a, const CScrRecordSet* b) {
        // With "A" and "b" held, adding "B" moves "b" from position 1 to 2, so positions taken
        // earlier no longer hold.
        return a->m_Name.ToU16String() < b->m_Name.ToU16String();
    });
    return pSet;
}

WORD CScrRecordDataRegistry::IndexOf(const CStr& name) const
{
    for (std::size_t i = 0; i < m_Sets.size(); ++i)
        if (m_Sets[i]->m_Name.ToU16String() == name.ToU16String())
            return static_cast<WORD>(i);
    // An absent name gives the same 0 as the first set; FindRecordData tells the two apart.
    return 0;
}

void CScrRecordDataRegistry::Remove(CScrRecordSet* pSet)
{
    const auto it = std::find(m_Sets.begin(), m_Sets.end(), pSet);
    if (it == m_Sets.end())
        return;
    m_Sets.erase(it);
    delete pSet;
}
