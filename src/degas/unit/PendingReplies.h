#pragma once
// The requests of a degas-unit channel that await their replies, oldest
// first. The unit's replies carry no request identifier, so they are
// matched by order; each entry also keeps the reply code its request
// expects, and a reply is handed over only when the oldest entry expects
// exactly that code. A reply of another code, or one with nothing awaiting,
// names no requester: it is dropped and leaves the queue as it is, so that
// one stray reply never shifts later replies onto the wrong requesters.
//
// At most kCapacity requests await at once. A requester that goes away
// leaves its entries without requester (their replies are consumed and
// dropped, keeping the order); a requester that gives up its requests
// withdraws its entries altogether.
#include <algorithm>
#include <cstddef>
#include <deque>

#include "platform/Types.h"

template <class Notify>
class CPendingReplies {
public:
    static constexpr std::size_t kCapacity = 32;

    bool IsFull() const { return m_Entries.size() >= kCapacity; }
    std::size_t GetCount() const { return m_Entries.size(); }
    bool IsEmpty() const { return m_Entries.empty(); }

    void Push(Notify* pNotify, BYTE nReply) { m_Entries.push_back({pNotify, nReply}); }
    // Takes back the newest entry (its request was refused).
    void DropNewest()
    {
        if (!m_Entries.empty())
            m_Entries.pop_back();
    }
    // True when the oldest entry expects the reply: the entry is removed
    // and its requester (possibly none) given.
    bool Take(BYTE nReply, Notify*& pNotify)
    {
        if (m_Entries.empty() || m_Entries.front().nReply != nReply)
            return false;
        pNotify = m_Entries.front().pNotify;
        m_Entries.pop_front();
        return true;
    }
    // The requester has gone: its entries stay, without requester.
    void Forget(const Notify* pNotify)
    {
        for (SEntry& e : m_Entries)
            if (e.pNotify == pNotify)
                e.pNotify = nullptr;
    }
    // The requester gives up: its entries go.
    void Withdraw(const Notify* pNotify)
    {
        m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                       [&](const SEntry& e) { return e.pNotify == pNotify; }),
                        m_Entries.end());
    }
    bool Holds(const Notify* pNotify) const
    {
        return std::any_of(m_Entries.begin(), m_Entries.end(), [&](const SEntry& e) { return e.pNotify == pNotify; });
    }
    void Clear() { m_Entries.clear(); }
    // The reply code the oldest entry expects (0 when none awaits).
    BYTE GetOldestReply() const { return m_Entries.empty() ? 0 : m_Entries.front().nReply; }

private:
    struct SEntry {
        Notify* pNotify;
        BYTE nReply;
    };
    std::deque<SEntry> m_Entries;
};
