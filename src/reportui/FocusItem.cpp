/*
 * Keeps the focus ring linked and moves the focus along it. The links are never null: a lone
 * member points to itself, so splicing and walking need no end tests, and each walk stops on
 * returning to its starting member.
 */
#include "reportui/FocusItem.h"

CFocusItem::CFocusItem() : m_pPrev(this), m_pNext(this) {}

CFocusItem::~CFocusItem() { LeaveRing(); }

void CFocusItem::LeaveRing()
{
    m_pPrev->m_pNext = m_pNext;
    m_pNext->m_pPrev = m_pPrev;
    m_pPrev = this;
    m_pNext = this;
}

void CFocusItem::TakeFocus()
{
    if (!CanFocus())
        return;
    for (CFocusItem* p = m_pNext; p != this; p = p->m_pNext)
        if (p->m_bFocused)
            p->LoseFocus();
    m_bFocused = true;
}

void CFocusItem::Walk(bool bForward)
{
    for (CFocusItem* p = bForward ? m_pNext : m_pPrev; p != this; p = bForward ? p->m_pNext : p->m_pPrev) {
        if (p->CanFocus()) {
            p->TakeFocus();
            return;
        }
    }
    if (!CanFocus())
        LoseFocus();
    else if (!m_bFocused)
        TakeFocus();
}

void CFocusItem::FocusNext() { Walk(true); }

void CFocusItem::FocusPrevious() { Walk(false); }

void CFocusItem::JoinRing(CFocusItem* other)
{
    if (other == nullptr || other == this)
        return;
    // A member of this ring already: nothing to splice.
    for (CFocusItem* p = m_pNext; p != this; p = p->m_pNext)
        if (p == other)
            return;
    // Example: in ring A-B, A.JoinRing(X) with X from ring X-Y links B to Y and X to A, giving
    // A-B-Y-X.
    CFocusItem* pOldPrev = m_pPrev;
    CFocusItem* pOtherNext = other->m_pNext;
    pOldPrev->m_pNext = pOtherNext;
    pOtherNext->m_pPrev = pOldPrev;
    other->m_pNext = this;
    m_pPrev = other;
}
