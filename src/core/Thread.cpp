#include "core/Thread.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

namespace NThread {

namespace {

std::atomic<ThreadId> g_nextThreadId{1};
thread_local ThreadId t_threadId = 0;

ThreadId NewThreadId()
{
    return g_nextThreadId.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

ThreadId CurrentThreadId()
{
    if (t_threadId == 0)
        t_threadId = NewThreadId();
    return t_threadId;
}

void Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---------------------------------------------------------------------------
// CDetachedThread

// Shared between the owner object and its thread. References: one for the
// thread itself (from construction) and, once the thread has started, one
// for the Join that will end it. Whoever drops the last one deletes the owner.
struct CDetachedThread::SHandleRecord
{
    CDetachedThread* owner = nullptr;
    std::atomic<std::int32_t> references{1};
    std::thread thread;
    std::uint32_t state = STATE_CREATED;
    ThreadId threadId = 0;
    int priority = 0;
    int exitCode = EXIT_CODE_FAILED;
};

CDetachedThread::CDetachedThread() : m_pRecord(new SHandleRecord), m_pSection(new CCriticalSection)
{
    m_pRecord->owner = this;
}

CDetachedThread::~CDetachedThread()
{
    // Does not wait: the thread is let go if it is still known here.
    if (m_pRecord->thread.joinable())
        m_pRecord->thread.detach();
    delete m_pRecord;
    delete m_pSection;
}

std::uint32_t CDetachedThread::Start(std::uint32_t priorityKind, std::uint32_t /*stackSize*/)
{
    // The stack size is accepted for the callers' sake; threads get the
    // system's default stack.
    CCriticalSectionLock lock(*m_pSection);
    if (m_pRecord->thread.joinable() || m_pRecord->state != STATE_CREATED)
        return START_NOT_CREATED;

    switch (priorityKind)
    {
    case PRIORITY_LOWEST: m_pRecord->priority = -2; break;
    case PRIORITY_BELOW_NORMAL: m_pRecord->priority = -1; break;
    case PRIORITY_ABOVE_NORMAL: m_pRecord->priority = 1; break;
    case PRIORITY_HIGHEST: m_pRecord->priority = 2; break;
    default: m_pRecord->priority = 0; break;
    }
    m_pRecord->threadId = NewThreadId();

    // The reference of the Join to come, taken before the thread can end.
    m_pRecord->references.fetch_add(1);
    try
    {
        // The new thread waits for this critical section before it runs its
        // body, so it starts only once the state says running.
        m_pRecord->thread = std::thread(&CDetachedThread::ThreadProc, this);
    }
    catch (const std::system_error&)
    {
        m_pRecord->references.fetch_sub(1);
        m_pRecord->threadId = 0;
        return START_NOT_CREATED;
    }
    m_pRecord->state = STATE_RUNNING;
    return START_OK;
}

void CDetachedThread::ThreadProc(CDetachedThread* thread)
{
    SHandleRecord* record = thread->m_pRecord;
    CCriticalSection* section = thread->m_pSection;

    std::uint32_t state;
    {
        CCriticalSectionLock lock(*section);
        state = record->state;
        t_threadId = record->threadId;
    }

    int exitCode = EXIT_CODE_FAILED;
    if (state == STATE_ENDED)
    {
        try
        {
            thread->OnThreadExit();
        }
        catch (...)
        {
        }
    }
    else
    {
        try
        {
            exitCode = thread->Run();
        }
        catch (...)
        {
            exitCode = EXIT_CODE_FAILED;
        }
        try
        {
            thread->OnThreadExit();
        }
        catch (...)
        {
        }
    }
    {
        CCriticalSectionLock lock(*section);
        record->state = STATE_ENDED;
        record->exitCode = exitCode;
    }
    // Nothing of the object may be touched after this.
    ReleaseReference(record);
}

void CDetachedThread::ReleaseReference(SHandleRecord* record)
{
    if (record->references.fetch_sub(1) != 1)
        return;
    // Only reached on the thread itself when nobody can join any more.
    if (record->thread.joinable() && record->thread.get_id() == std::this_thread::get_id())
        record->thread.detach();
    delete record->owner;
}

std::uint32_t CDetachedThread::Join(int* exitCode)
{
    SHandleRecord* record = m_pRecord;
    {
        CCriticalSectionLock lock(*m_pSection);
        if (record->state != STATE_ENDED)
            record->state = STATE_STOP_REQUESTED;
    }
    RequestStop();

    int code = EXIT_CODE_FAILED;
    const bool started = record->thread.joinable();
    if (started)
    {
        // Join waits for the thread procedure to return, after it has
        // dropped its own reference: the exit code is final here and the
        // reference of this Join is the last one.
        record->thread.join();
        code = record->exitCode;
    }
    if (exitCode)
        *exitCode = code;
    if (started)
        ReleaseReference(record);
    return code == EXIT_CODE_FAILED ? 2u : 0u;
}

ThreadId CDetachedThread::GetThreadId()
{
    CCriticalSectionLock lock(*m_pSection);
    return m_pRecord->threadId;
}

bool CDetachedThread::IsStopRequested()
{
    CCriticalSectionLock lock(*m_pSection);
    return m_pRecord->state == STATE_STOP_REQUESTED;
}

std::uint32_t CDetachedThread::GetState()
{
    CCriticalSectionLock lock(*m_pSection);
    return m_pRecord->state;
}

int CDetachedThread::GetPriority()
{
    CCriticalSectionLock lock(*m_pSection);
    return m_pRecord->priority;
}

// ---------------------------------------------------------------------------
// CSemaphore

CSemaphore::CSemaphore(std::int32_t initialCount, std::int32_t maximumCount)
    : m_bValid(false), m_count(0), m_maximum(0)
{
    if (maximumCount == 0)
        maximumCount = 2147483647;
    if (initialCount < 0 || maximumCount < 0 || initialCount > maximumCount)
        return;
    m_count = initialCount;
    m_maximum = maximumCount;
    m_bValid = true;
}

std::uint32_t CSemaphore::Wait(std::uint32_t milliseconds)
{
    if (!m_bValid)
        return RESULT_NO_OBJECT;
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto signalled = [this] { return m_count > 0; };
    if (milliseconds == INFINITE_WAIT)
        m_signal.wait(lock, signalled);
    else if (!m_signal.wait_for(lock, std::chrono::milliseconds(milliseconds), signalled))
        return RESULT_TIMEOUT;
    --m_count;
    return RESULT_OK;
}

std::uint32_t CSemaphore::TryWait()
{
    const std::uint32_t result = Wait(0);
    return result == RESULT_TIMEOUT ? RESULT_BUSY : result;
}

std::uint32_t CSemaphore::Release()
{
    if (!m_bValid)
        return RESULT_NO_OBJECT;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count >= m_maximum)
            return RESULT_TIMEOUT_OR_FULL;
        ++m_count;
    }
    m_signal.notify_one();
    return RESULT_OK;
}

// ---------------------------------------------------------------------------
// CMutex

struct CMutex::SState
{
    std::mutex mutex;
    std::condition_variable released;
    ThreadId owner = 0;
};

namespace {

// Set once the calling thread's list below is gone: a mutex locked later on
// that thread (by a destructor of a static object, after the main thread's
// thread-local objects were destroyed) is not recorded for abandonment.
thread_local bool t_bOwnedMutexesGone = false;

// The mutexes the calling thread owns. When the thread ends they are
// abandoned: released so that the next waiter gets them.
struct SOwnedMutexes
{
    std::vector<std::weak_ptr<CMutex::SState>> states;

    ~SOwnedMutexes()
    {
        t_bOwnedMutexesGone = true;
        const ThreadId self = t_threadId;
        for (const auto& weak : states)
        {
            if (auto state = weak.lock())
            {
                {
                    std::lock_guard<std::mutex> lock(state->mutex);
                    if (state->owner != self)
                        continue;
                    state->owner = 0;
                }
                state->released.notify_one();
            }
        }
    }

    void Remove(const std::shared_ptr<CMutex::SState>& state)
    {
        auto it = std::find_if(states.begin(), states.end(), [&](const auto& weak) {
            return !weak.owner_before(state) && !state.owner_before(weak);
        });
        if (it != states.end())
            states.erase(it);
    }
};

thread_local SOwnedMutexes t_ownedMutexes;

} // namespace

CMutex::CMutex()
{
    try
    {
        m_pState = std::make_shared<SState>();
    }
    catch (...)
    {
        m_pState.reset();
    }
}

CMutex::~CMutex() = default;

std::uint32_t CMutex::Lock(std::uint32_t milliseconds)
{
    const std::shared_ptr<SState> state = m_pState;
    if (!state)
        return RESULT_NO_OBJECT;
    const ThreadId self = CurrentThreadId();
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        if (state->owner == self)
            return RESULT_BUSY;
        const auto isFree = [&] { return state->owner == 0; };
        if (milliseconds == INFINITE_WAIT)
            state->released.wait(lock, isFree);
        else if (!state->released.wait_for(lock, std::chrono::milliseconds(milliseconds), isFree))
            return RESULT_TIMEOUT_OR_FULL;
        state->owner = self;
    }
    try
    {
        if (!t_bOwnedMutexesGone)
            t_ownedMutexes.states.push_back(state);
    }
    catch (...)
    {
        // Only the release on thread exit is lost; the lock itself holds.
    }
    return RESULT_OK;
}

std::uint32_t CMutex::TryLock()
{
    const std::uint32_t result = Lock(0);
    return result == RESULT_TIMEOUT_OR_FULL ? RESULT_TIMEOUT : result;
}

std::uint32_t CMutex::Unlock()
{
    const std::shared_ptr<SState> state = m_pState;
    if (!state)
        return RESULT_NO_OBJECT;
    const ThreadId self = CurrentThreadId();
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        // Only the owner releases; another thread's Unlock changes nothing.
        if (state->owner != self)
            return RESULT_FAILED;
        state->owner = 0;
    }
    state->released.notify_one();
    if (!t_bOwnedMutexesGone)
        t_ownedMutexes.Remove(state);
    return RESULT_OK;
}

ThreadId CMutex::GetOwner() const
{
    if (!m_pState)
        return 0;
    std::lock_guard<std::mutex> lock(m_pState->mutex);
    return m_pState->owner;
}

// ---------------------------------------------------------------------------
// MutexLock

MutexLock::MutexLock(CMutex& mutex) : m_pMutex(&mutex), m_result(mutex.Lock())
{
}

MutexLock::MutexLock(CMutex& mutex, std::uint32_t milliseconds) : m_pMutex(&mutex), m_result(mutex.Lock(milliseconds))
{
}

MutexLock::~MutexLock()
{
    Unlock();
}

bool MutexLock::Unlock()
{
    if (m_result != RESULT_OK)
        return false;
    m_result = RESULT_FAILED;
    m_pMutex->Unlock();
    return true;
}

} // namespace NThread
