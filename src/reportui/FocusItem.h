#pragma once
// CFocusItem: one member of a circular, doubly linked keyboard-focus ring.
// Every item window of a report window carries one, and so does the report
// tab control; Tab and Shift+Tab walk the ring to the next member that can
// hold the focus. A new member is a ring of one and not focused; its
// destruction joins its neighbours.
// No Qt here.

class CFocusItem {
public:
    CFocusItem();
    virtual ~CFocusItem();
    CFocusItem(const CFocusItem&) = delete;
    CFocusItem& operator=(const CFocusItem&) = delete;

    // Whether the member can hold the focus (false in the base).
    virtual bool CanFocus() const { return false; }
    // Only when CanFocus: every other focused member of the ring loses the
    // focus and this one becomes focused.
    virtual void TakeFocus();
    virtual void LoseFocus() { m_bFocused = false; }

    // The first member after (before) this one, walking round the ring, that
    // can hold the focus takes it. When none can, this member loses the
    // focus if it cannot hold it, or takes it if it can and does not hold it.
    void FocusNext();
    void FocusPrevious();
    // Splices the ring of `other` into this ring so that `other` comes
    // directly before this member.
    void JoinRing(CFocusItem* other);
    // Leaves the ring: the neighbours are joined, this member is a ring of one.
    void LeaveRing();

    bool IsFocused() const { return m_bFocused; }
    CFocusItem* GetNextMember() const { return m_pNext; }
    CFocusItem* GetPreviousMember() const { return m_pPrev; }

private:
    void Walk(bool bForward);

    CFocusItem* m_pPrev;
    CFocusItem* m_pNext;
    bool m_bFocused = false;
};
