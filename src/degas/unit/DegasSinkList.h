#pragma once
// The sinks of a degas unit's status fan-out (operation and manual). Sinks
// may detach themselves or others during a notification or a replay: no
// remaining sink is skipped or called twice, and none is called after it
// left. The sink type befriends the list, which keeps its m_pSource (a
// TSrc*) and m_bAttached.
//
// Single-threaded (user-interface thread).
#include <algorithm>
#include <cstddef>
#include <vector>

template <class TSrc, class TSnk>
class CDegasSinkList {
public:
    CDegasSinkList() = default;
    CDegasSinkList(const CDegasSinkList&) = delete;
    CDegasSinkList& operator=(const CDegasSinkList&) = delete;

    std::size_t GetCount() const { return m_Sinks.size(); }
    bool Contains(const TSnk* pSink) const { return std::find(m_Sinks.begin(), m_Sinks.end(), pSink) != m_Sinks.end(); }

    // Adds a sink of pSource, which leaves the source it was attached to;
    // false for null or a sink already in the list.
    bool Add(TSrc* pSource, TSnk* pSink)
    {
        if (pSink == nullptr || Contains(pSink))
            return false;
        if (pSink->m_pSource != nullptr && pSink->m_pSource != pSource && pSink->m_bAttached)
            pSink->m_pSource->Detach(pSink);
        m_Sinks.push_back(pSink);
        pSink->m_pSource = pSource;
        pSink->m_bAttached = true;
        return true;
    }

    // The sink keeps its source (it may attach again).
    void Remove(TSnk* pSink)
    {
        const auto it = std::find(m_Sinks.begin(), m_Sinks.end(), pSink);
        if (it == m_Sinks.end())
            return;
        const std::ptrdiff_t nAt = it - m_Sinks.begin();
        m_Sinks.erase(it);
        if (nAt <= m_nNotifying)
            --m_nNotifying;
        if (m_pReplaying == pSink)
            m_pReplaying = nullptr;
        pSink->m_bAttached = false;
    }

    // The source goes away: every sink is detached and forgets it, then
    // each is told.
    void ReleaseAll()
    {
        std::vector<TSnk*> sinks;
        sinks.swap(m_Sinks);
        m_pReplaying = nullptr;
        for (TSnk* p : sinks) {
            p->m_bAttached = false;
            p->m_pSource = nullptr;
        }
        for (TSnk* p : sinks)
            p->OnSourceGone();
    }

    // dispatch(nItem) for items 0 to nItems - 1, to this sink alone, until
    // it leaves.
    template <class F>
    void Replay(TSnk* pSink, int nItems, F dispatch)
    {
        TSnk* pSaved = m_pReplaying;
        m_pReplaying = pSink;
        for (int nItem = 0; nItem < nItems && m_pReplaying == pSink; ++nItem)
            dispatch(nItem);
        m_pReplaying = Contains(pSaved) ? pSaved : nullptr;
    }

    // dispatch(pSink) for every sink in the list.
    template <class F>
    void Notify(F dispatch)
    {
        const std::ptrdiff_t nSaved = m_nNotifying;
        for (m_nNotifying = 0; m_nNotifying >= 0 && m_nNotifying < static_cast<std::ptrdiff_t>(m_Sinks.size());
             ++m_nNotifying)
            dispatch(m_Sinks[static_cast<std::size_t>(m_nNotifying)]);
        m_nNotifying = nSaved;
    }

private:
    std::vector<TSnk*> m_Sinks;
    TSnk* m_pReplaying = nullptr;
    std::ptrdiff_t m_nNotifying = -1;
};
