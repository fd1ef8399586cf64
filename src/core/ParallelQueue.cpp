#include "core/ParallelQueue.h"

#include <algorithm>
#include <vector>

namespace {

// The process's queues in order of creation.
std::vector<CParallelQueue*>& QueueList()
{
    static std::vector<CParallelQueue*> s_queues;
    return s_queues;
}

} // namespace

CInteruptFunc::~CInteruptFunc() = default;

void CInteruptFunc::Cancel()
{
    delete this;
}

CParallelQueue::CParallelQueue(EParallelPriority ePriority)
    : m_ePriority(ePriority)
    , m_nHead(0)
    , m_nTail(0)
    , m_pSlots(new CIntrFuncPtrTable)
    , m_bBusy(0)
{
    m_pSlots->SetSize(kInitialSlots);
    QueueList().push_back(this);
}

CParallelQueue::~CParallelQueue()
{
    auto& queues = QueueList();
    queues.erase(std::remove(queues.begin(), queues.end(), this), queues.end());
    CancelAll();
    delete m_pSlots;
}

WORD CParallelQueue::Next(WORD index) const
{
    return static_cast<WORD>((static_cast<DWORD>(index) + 1) % m_pSlots->GetCount());
}

bool CParallelQueue::AddFunction(CInteruptFunc* pJob)
{
    // The ring would be full after this job and cannot grow: refuse rather
    // than overwrite the head job.
    if (Next(m_nTail) == m_nHead && m_pSlots->GetCount() >= NDynamicTable::kMaxRows) {
        if (pJob != nullptr)
            pJob->Cancel();
        return false;
    }
    m_pSlots->GetAt(m_nTail) = pJob;
    m_nTail = Next(m_nTail);
    if (m_nTail != m_nHead)
        return true;
    // Full: a null slot goes in at head, so that the head job and everything
    // behind it move up by one; head follows its job. Tail now indexes the
    // new null slot.
    m_pSlots->Insert(nullptr, m_nHead);
    m_nHead = Next(m_nHead);
    return true;
}

int CParallelQueue::CancelFunction(CInteruptFunc* pJob)
{
    if (pJob == nullptr)
        return 0;
    for (WORD i = m_nHead; i != m_nTail; i = Next(i)) {
        if (m_pSlots->GetAt(i) == pJob) {
            m_pSlots->GetAt(i) = nullptr;
            pJob->Cancel();
            return 1;
        }
    }
    return 0;
}

void CParallelQueue::CancelAll()
{
    for (WORD i = m_nHead; i != m_nTail; i = Next(i)) {
        CInteruptFunc* pJob = m_pSlots->GetAt(i);
        if (pJob != nullptr) {
            m_pSlots->GetAt(i) = nullptr;
            pJob->Cancel();
        }
    }
    m_nHead = m_nTail;
}

int CParallelQueue::Idle()
{
    if (IsEmpty())
        return 0;
    if (m_bBusy != 0)
        return 1;
    m_bBusy = 1;
    CInteruptFunc* pJob = m_pSlots->GetAt(m_nHead);
    if (pJob != nullptr) {
        // A step may add jobs, which can grow the ring and move head with
        // its job; the result goes to the slot head names afterwards.
        CInteruptFunc* pNext = pJob->Step();
        m_pSlots->GetAt(m_nHead) = pNext;
    } else {
        m_nHead = Next(m_nHead);
    }
    m_bBusy = 0;
    return 1;
}

int RunIdleQueues()
{
    auto& queues = QueueList();
    if (queues.empty())
        return 0;
    int result = 0;
    // By index: a step may create or destroy queues.
    for (std::size_t i = 0; i < queues.size(); ++i) {
        CParallelQueue* pQueue = queues[i];
        if (!pQueue->IsEmpty() && pQueue->Idle() != 0)
            result = 1;
    }
    return result;
}

bool RunIdleQueuesForIdleCount(LONG nIdleCount, bool bLibraryWantsMore)
{
    if (nIdleCount < 2)
        return true;
    const bool bQueuesWantMore = RunIdleQueues() != 0;
    return bLibraryWantsMore || bQueuesWantMore;
}

int GetIdleQueueCount()
{
    return static_cast<int>(QueueList().size());
}
