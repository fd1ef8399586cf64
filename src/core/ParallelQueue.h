#pragma once
// Idle-time jobs.
//
// Long work on the user-interface thread (printing a series of reports, a
// long calculation) is cut into small steps that run while the application
// has no messages to handle. A job is a CInteruptFunc; a CParallelQueue holds
// jobs in a ring and runs one step of its head job per idle call; every
// queue of the process is stepped by RunIdleQueues from the application's
// idle handler. Nothing here uses a second thread, so a job can be cancelled
// between two steps and the user interface stays responsive.
//
// Single-threaded: every operation runs on the user-interface thread.
#include "core/DynamicTable.h"
#include "platform/Types.h"

// A job. It lives from AddFunction until its step returns null (having
// deleted itself), returns another job (the step decides whether it deleted
// itself), or it is cancelled (Cancel deletes it).
class CInteruptFunc {
public:
    CInteruptFunc() = default;
    CInteruptFunc(const CInteruptFunc&) = delete;
    CInteruptFunc& operator=(const CInteruptFunc&) = delete;

    // Virtual operations in slot order.
    virtual ~CInteruptFunc();
    // One bounded piece of work. Returns the job that takes this job's place
    // in the queue: itself to be called again, another job to go on with,
    // or null when the work is finished (after deleting itself).
    virtual CInteruptFunc* Step() = 0;
    // The job is removed before it finished. The base deletes the job; every
    // job class keeps this.
    virtual void Cancel();
};

// The value a queue is created with. It is kept but plays no part in the
// stepping: queues are stepped in the order they were created.
enum EParallelPriority : LONG {
    PARALLEL_PRIORITY_2 = 2,
    PARALLEL_PRIORITY_4 = 4,
    PARALLEL_PRIORITY_8 = 8,
};

// One slot of a queue's ring: a job, or null.
using QueueEntry = CInteruptFunc*;

// The ring storage. The queue never stores it.
class CIntrFuncPtrTable : public TDynamicTableBase<QueueEntry, 0> {
public:
    CIntrFuncPtrTable() { SetDefault(nullptr); }
};

class CParallelQueue {
public:
    // Number of slots of a new queue.
    static constexpr WORD kInitialSlots = 10;

    // Ten null slots, empty, appended to the process's list of queues.
    explicit CParallelQueue(EParallelPriority ePriority);
    CParallelQueue(const CParallelQueue&) = delete;
    CParallelQueue& operator=(const CParallelQueue&) = delete;
    // Leaves the process's list, cancels every job, frees the slots.
    virtual ~CParallelQueue();

    // Appends a job; the queue takes ownership. A full ring grows by one
    // slot and keeps the order of the jobs. Only a ring that already has as
    // many slots as 16-bit indexes can address cannot grow: the job is then
    // cancelled (deleted) and false comes back.
    bool AddFunction(CInteruptFunc* pJob);
    // Cancels the job when it is among the live slots: 1, else 0.
    int CancelFunction(CInteruptFunc* pJob);
    // Cancels every job and empties the queue.
    void CancelAll();
    // One step: 0 when the queue is empty, 1 otherwise. A call made while a
    // step of this queue runs (through a message loop the step runs) does
    // nothing and answers 1.
    int Idle();

    bool IsEmpty() const { return m_nHead == m_nTail; }
    EParallelPriority GetPriority() const { return m_ePriority; }
    WORD GetSlotCount() const { return m_pSlots->GetCount(); }
    WORD GetHead() const { return m_nHead; }
    WORD GetTail() const { return m_nTail; }
    bool IsBusy() const { return m_bBusy != 0; }
    // The job in a slot (null for an empty slot or an index out of range).
    CInteruptFunc* GetSlot(WORD index) const { return m_pSlots->GetAt(index); }

private:
    WORD Next(WORD index) const;

    EParallelPriority m_ePriority;
    WORD m_nHead;
    WORD m_nTail;
    CIntrFuncPtrTable* m_pSlots;   // owned
    BYTE m_bBusy;
};

// Steps every non-empty queue of the process once, in order of creation.
// Nonzero when at least one of them had work.
int RunIdleQueues();

// The idle jobs' part of the application's idle handler: for idle counts 0
// and 1 it steps nothing and asks for more idle time; from count 2 on it
// runs RunIdleQueues and asks for more while the class library's own idle
// work (`bLibraryWantsMore`) or a queue wants it.
bool RunIdleQueuesForIdleCount(LONG nIdleCount, bool bLibraryWantsMore);

// The number of queues in the process's list.
int GetIdleQueueCount();
