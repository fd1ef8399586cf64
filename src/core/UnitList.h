#pragma once
// A compound unit: a set of quantity types (no type twice), kept newest
// first. Values convert through each type's active unit in list order, and
// the label joins the types' unit texts with a middle dot ("cm³/g·nm").
#include "core/UnitsType.h"
#include "platform/Types.h"

class CUnitList {
public:
    CUnitList();
    explicit CUnitList(const CUnitsType& type);
    // The copy adds the source's types in the source's order, so it holds
    // them in the reverse order of the source.
    CUnitList(const CUnitList& other);
    // Clears this list, then adds the other's types in the other's order
    // (nothing when assigned to itself).
    CUnitList& operator=(const CUnitList& other);
    ~CUnitList();

    void RemoveAll();
    WORD GetCount() const { return m_nCount; }
    // The type at the index counted from the head; the invalid type when the
    // index is not below the count.
    const CUnitsType& GetAt(WORD nIndex) const;

    // Puts a copy of the type in front unless the list holds the same type.
    void Add(const CUnitsType& type);
    // Add of each type of the other list, in the other's order.
    void AddAll(const CUnitList& other);
    bool Contains(const CUnitsType& type) const;
    // Every type of this list is in the other; an empty list is a subset only
    // of an empty list.
    bool IsSubsetOf(const CUnitList& other) const;
    bool IsEqual(const CUnitList& other) const;

    // The compound unit of a then b (a alone when both are the same type).
    static CUnitList Combine(const CUnitsType& a, const CUnitsType& b);
    // The list's types, then the type.
    static CUnitList Combine(const CUnitList& a, const CUnitsType& b);
    // The first list's types, then the second's new ones.
    static CUnitList Combine(const CUnitList& a, const CUnitList& b);

private:
    struct SNode {
        CUnitsType* pType;   // owned copy
        SNode* pNext;
    };

    SNode* m_pHead = nullptr;
    WORD m_nCount = 0;
};
