#pragma once
// The program's small layer over threads and synchronisation: the owner of
// one worker thread, a counting semaphore with a maximum, a mutex that knows
// its owning thread, scoped locks and a critical section. Every operation
// reports its outcome as a small result code; nothing throws.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace NThread {

// Result codes of the synchronisation objects.
enum EResult : std::uint32_t
{
    RESULT_OK = 0,
    RESULT_NO_OBJECT = 1,       // the object was never created
    RESULT_BUSY = 2,            // semaphore not signalled (TryWait), or mutex already owned by the caller
    RESULT_TIMEOUT = 3,         // semaphore wait timed out, or mutex TryLock found it busy
    RESULT_TIMEOUT_OR_FULL = 4, // mutex lock timed out, or semaphore already at its maximum (Release)
    RESULT_FAILED = 5,          // any other failure
};

// Results of CDetachedThread::Start.
enum EStartResult : std::uint32_t
{
    START_OK = 0,
    START_NOT_CREATED = 1,
    START_NOT_RESUMED = 2,
};

// Thread states.
enum EThreadState : std::uint32_t
{
    STATE_CREATED = 0,
    STATE_RUNNING = 1,
    STATE_STOP_REQUESTED = 2,
    STATE_ENDED = 3,
};

// Priority kinds of CDetachedThread::Start.
enum EPriority : std::uint32_t
{
    PRIORITY_LOWEST = 0,
    PRIORITY_BELOW_NORMAL = 1,
    PRIORITY_NORMAL = 2,
    PRIORITY_ABOVE_NORMAL = 3,
    PRIORITY_HIGHEST = 4,
};

// Wait without limit.
inline constexpr std::uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

// Exit code of a thread whose body threw, or whose exit code could not be had.
inline constexpr int EXIT_CODE_FAILED = -1;

// The identity of a thread as the synchronisation objects record it; 0 is no thread.
using ThreadId = std::uint64_t;
ThreadId CurrentThreadId();

// Suspends the calling thread.
void Sleep(std::uint32_t milliseconds);

// A recursive lock, entered and left by the same thread.
class CCriticalSection
{
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Enters a critical section on construction; Leave (or the destructor) leaves it.
class CCriticalSectionLock
{
public:
    explicit CCriticalSectionLock(CCriticalSection& section) : m_pSection(&section) { m_pSection->Enter(); }
    ~CCriticalSectionLock() { Leave(); }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

    void Leave()
    {
        if (m_pSection)
        {
            m_pSection->Leave();
            m_pSection = nullptr;
        }
    }

private:
    CCriticalSection* m_pSection;
};

// Owner of one worker thread. A derived class supplies Run. Once Start has
// succeeded the object belongs to its thread and to the one Join that ends
// it: Join waits for the thread, then deletes the object, which the caller
// must not use afterwards. An object that was never started is deleted by its
// owner as usual.
class CDetachedThread
{
public:
    CDetachedThread();
    virtual ~CDetachedThread();
    CDetachedThread(const CDetachedThread&) = delete;
    CDetachedThread& operator=(const CDetachedThread&) = delete;

    // Starts the thread with a priority kind (PRIORITY_*; any other value is
    // normal) and a stack size in bytes (0 for the default).
    std::uint32_t Start(std::uint32_t priorityKind = PRIORITY_NORMAL, std::uint32_t stackSize = 0);

    // Marks the stop request, calls RequestStop, waits for the thread to end
    // and hands back its exit code. Returns 2 when the exit code is -1 (the
    // body threw, or there was no thread), otherwise 0. A started object is
    // deleted before Join returns.
    std::uint32_t Join(int* exitCode = nullptr);

    ThreadId GetThreadId();
    bool IsStopRequested();
    std::uint32_t GetState();
    // The relative priority the thread was started with (-2 .. +2).
    int GetPriority();

protected:
    // The body of the thread; its result is the thread's exit code.
    virtual int Run() = 0;
    // Asks the body to end; called by Join before it waits.
    virtual void RequestStop() {}
    // Called on the worker thread after Run has returned or thrown.
    virtual void OnThreadExit() {}

private:
    struct SHandleRecord;
    static void ThreadProc(CDetachedThread* thread);
    static void ReleaseReference(SHandleRecord* record);

    SHandleRecord* m_pRecord;
    CCriticalSection* m_pSection;
};

// A counting semaphore with a maximum count.
class CSemaphore
{
public:
    // maximum 0 means 2,147,483,647. A negative initial count, a negative
    // maximum or an initial count above the maximum leave the semaphore
    // uncreated: every operation then answers RESULT_NO_OBJECT.
    explicit CSemaphore(std::int32_t initialCount = 0, std::int32_t maximumCount = 0);
    CSemaphore(const CSemaphore&) = delete;
    CSemaphore& operator=(const CSemaphore&) = delete;

    bool IsValid() const { return m_bValid; }
    // 0 signalled, 1 no semaphore, 3 timed out.
    std::uint32_t Wait(std::uint32_t milliseconds = INFINITE_WAIT);
    // As Wait(0), but a count of 0 is reported as 2.
    std::uint32_t TryWait();
    // 0, 1 no semaphore, 4 the count is at its maximum.
    std::uint32_t Release();

private:
    bool m_bValid;
    std::int32_t m_count;
    std::int32_t m_maximum;
    std::mutex m_mutex;
    std::condition_variable m_signal;
};

// A non-recursive mutex that records its owning thread. A thread that ends
// while it owns the mutex abandons it: the next waiter gets it as if it had
// been unlocked.
class CMutex
{
public:
    CMutex();
    ~CMutex();
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    bool IsValid() const { return m_pState != nullptr; }
    // 0 locked, 1 no mutex, 2 the caller owns it already (returned at once),
    // 4 timed out.
    std::uint32_t Lock(std::uint32_t milliseconds = INFINITE_WAIT);
    // As Lock(0), but a busy mutex is reported as 3.
    std::uint32_t TryLock();
    // 0 unlocked, 1 no mutex, 5 the caller does not own it.
    std::uint32_t Unlock();
    ThreadId GetOwner() const;

    struct SState;

private:
    std::shared_ptr<SState> m_pState;
};

// Locks a mutex for the life of the object (or until Unlock).
class MutexLock
{
public:
    explicit MutexLock(CMutex& mutex);
    MutexLock(CMutex& mutex, std::uint32_t milliseconds);
    ~MutexLock();
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    bool IsLocked() const { return m_result == RESULT_OK; }
    std::uint32_t GetResult() const { return m_result; }
    // Releases the mutex when it was acquired; true when it was.
    bool Unlock();

private:
    CMutex* m_pMutex;
    std::uint32_t m_result;
};

} // namespace NThread
