/*
 * Keeps a duplicate-free, singly linked list of owned CUnitsType copies, where each insertion goes
 * to the head. Add is the one place that links nodes, so construction, assignment and AddAll share
 * its duplicate check, and AddAll turns the source's order round. The Combine functions count on
 * that reversal to return the types in reading order.
 */
#include "core/UnitList.h"

#include "core/UnitTables.h"

CUnitList::CUnitList() = default;

CUnitList::CUnitList(const CUnitsType& type)
{
    Add(type);
}

CUnitList::CUnitList(const CUnitList& other)
{
    AddAll(other);
}

CUnitList& CUnitList::operator=(const CUnitList& other)
{
    if (&other != this) {
        // The self check has to come first: RemoveAll on the same object would destroy the types
        // that AddAll is about to read.
        RemoveAll();
        AddAll(other);
    }
    return *this;
}

CUnitList::~CUnitList()
{
    RemoveAll();
}

void CUnitList::RemoveAll()
{
    while (m_pHead != nullptr) {
        SNode* pNext = m_pHead->pNext;
        delete m_pHead->pType;
        delete m_pHead;
        m_pHead = pNext;
    }
    m_nCount = 0;
}

const CUnitsType& CUnitList::GetAt(WORD nIndex) const
{
    const SNode* pNode = m_pHead;
    for (WORD i = 0; pNode != nullptr && i < nIndex; ++i)
        pNode = pNode->pNext;
    if (nIndex >= m_nCount || pNode == nullptr)
        return InvalidUnits_T::Instance();
    return *pNode->pType;
}

void CUnitList::Add(const CUnitsType& type)
{
    if (Contains(type))
        return;
    SNode* pNode = new SNode{new CUnitsType(type), m_pHead};
    m_pHead = pNode;
    ++m_nCount;
}

void CUnitList::AddAll(const CUnitList& other)
{
    if (&other == this)
        return;   // every type is already here
    for (const SNode* pNode = other.m_pHead; pNode != nullptr; pNode = pNode->pNext)
        Add(*pNode->pType);
}

bool CUnitList::Contains(const CUnitsType& type) const
{
    for (const SNode* pNode = m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->pType->IsSameType(type))
            return true;
    }
    return false;
}

bool CUnitList::IsSubsetOf(const CUnitList& other) const
{
    // Without this test the loop would run zero times and make an empty list a subset of any list.
    if (m_nCount == 0)
        return other.m_nCount == 0;
    for (const SNode* pNode = m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        if (!other.Contains(*pNode->pType))
            return false;
    }
    return true;
}

bool CUnitList::IsEqual(const CUnitList& other) const
{
    // Order plays no part: (a, b) equals (b, a).
    return IsSubsetOf(other) && other.IsSubsetOf(*this);
}

CUnitList CUnitList::Combine(const CUnitsType& a, const CUnitsType& b)
{
    CUnitList reversed;
    reversed.Add(a);
    reversed.Add(b);
    return CUnitList(reversed);   // the copy turns (b, a) into (a, b)
}

CUnitList CUnitList::Combine(const CUnitList& a, const CUnitsType& b)
{
    CUnitList reversed;
    reversed.AddAll(a);
    reversed.Add(b);
    // With a = (x, y), AddAll gives (y, x), Add gives (b, y, x), and the copy yields (x, y, b).
    return CUnitList(reversed);
}

CUnitList CUnitList::Combine(const CUnitList& a, const CUnitList& b)
{
    CUnitList reversed;
    reversed.AddAll(a);
    reversed.AddAll(b);
    return CUnitList(reversed);
}
