#pragma once
// One-shot timers on the user-interface thread.
//
// Every CTimeOneShot that runs is a node of one process-wide list sorted by
// due time; one shared 100 ms timer of the message loop calls
// TimeOneShotTick, which fires every timer that is due. A timer fires once
// per start, at the first tick at or after its due time, so the resolution
// is 100 ms. Due times are taken on the 64-bit monotonic millisecond clock
// (core/Stopwatch.h), which does not wrap.
//
// The core starts no system timer itself: the window layer installs the
// function that starts the shared 100 ms timer (SetOneShotTimerStarter) and
// calls TimeOneShotTick from it. The starter runs once, when the first timer
// of the process exists and a starter is installed (whichever comes last).
//
// Single-threaded: timers, the list and the tick live on the user-interface
// thread; nothing is locked.
#include <cstdint>

#include "core/Stopwatch.h"
#include "platform/Types.h"

// The receiver of a timer: classes that wait for a time-out implement it.
class CTimeOneShotEvH {
public:
    virtual ~CTimeOneShotEvH();
    // Called when the timer expires; does nothing unless overridden.
    virtual void OnTimeOut();
};

class CTimeOneShot {
public:
    enum EState : int { STATE_IDLE = 0, STATE_RUNNING = 1, STATE_PAUSED = 2 };

    // No receiver, idle, not linked. The first timer of the process has the
    // shared system timer started (see SetOneShotTimerStarter).
    CTimeOneShot();
    CTimeOneShot(const CTimeOneShot&) = delete;
    CTimeOneShot& operator=(const CTimeOneShot&) = delete;

    // Virtual operations in slot order.
    // Cancels the timer.
    virtual ~CTimeOneShot();
    // Cancels, then calls the receiver's time-out when there is a receiver.
    virtual void Expire();
    // Whether a receiver is set.
    virtual bool HasHandler() const;

    // The receiver (not owned; may be null).
    void SetHandler(CTimeOneShotEvH* pHandler) { m_pHandler = pHandler; }
    CTimeOneShotEvH* GetHandler() const { return m_pHandler; }

    // (Re)arms the timer to fire `milliseconds` from now: a running timer is
    // moved, never duplicated. Among timers due at the same tick, the one
    // started last is first.
    void Start(DWORD milliseconds);
    // Idle and out of the list; harmless on an idle timer.
    void Cancel();
    // Only while running: keeps the time that is left (0 when the timer is
    // overdue) and leaves the list.
    void Pause();
    // Only while paused: starts again with the time that was left.
    void Resume();

    bool IsRunning() const { return m_eState == STATE_RUNNING; }
    EState GetState() const { return m_eState; }
    // The duration of the last start, or the time left while paused.
    DWORD GetDuration() const { return m_nDuration; }
    std::uint64_t GetDueTick() const { return m_nDueTick; }

private:
    friend void TimeOneShotTick();
    void Link();
    void Unlink();

    CTimeOneShotEvH* m_pHandler;
    CTimeOneShot* m_pPrev;
    CTimeOneShot* m_pNext;
    std::uint64_t m_nDueTick;
    EState m_eState;
    DWORD m_nDuration;
    CStopwatch m_Stopwatch;
};

// A timer that calls `pReceiver->OnTimeOut(id)` instead of a
// CTimeOneShotEvH, so that one receiver can tell several timers apart.
template <class Receiver, class Id>
class CTimeIDOneShot : public CTimeOneShot {
public:
    CTimeIDOneShot() = default;

    void SetHandler(Receiver* pReceiver, Id id)
    {
        m_pReceiver = pReceiver;
        m_Id = id;
    }

    void Expire() override
    {
        Cancel();
        if (m_pReceiver != nullptr)
            m_pReceiver->OnTimeOut(m_Id);
    }

    bool HasHandler() const override { return m_pReceiver != nullptr; }

    Id GetId() const { return m_Id; }

private:
    Receiver* m_pReceiver = nullptr;
    Id m_Id{};
};

// The tick procedure of the shared 100 ms timer: fires, in list order, every
// timer whose due tick is not after the current tick (read once). A receiver
// may start timers again; one whose new due tick is not after that tick
// fires in the same pass.
void TimeOneShotTick();

// The function that starts the shared 100 ms system timer, which must call
// TimeOneShotTick on every tick. Installed once by the window layer.
using OneShotTimerStarter = void (*)();
void SetOneShotTimerStarter(OneShotTimerStarter starter);
// Whether the shared system timer was started.
bool IsOneShotSystemTimerStarted();

// The first running timer (the next one due), or null; for diagnostics and
// tests.
const CTimeOneShot* GetFirstPendingTimer();
