#pragma once
// A one-shot millisecond timer of the message loop, owned by the object it
// calls back: no table of timer ids routes its expiry, and a timer that is
// destroyed (with its owner) never calls back afterwards.
//
// Unlike the shared 100 ms tick of core/TimeOneShot.h, it fires as soon as
// the message loop sees the time is up (a 10 ms pause takes about 10 ms).
// User-interface thread only; the loop is the one the sockets use
// (EnsureNetworkEventLoop, ProcessNetworkEvents in tests).
#include <functional>
#include <memory>

namespace platform::net {

class CMessageTimer {
public:
    // The callback runs once per start; it may start, cancel or destroy the
    // timer.
    explicit CMessageTimer(std::function<void()> onExpired);
    ~CMessageTimer();
    CMessageTimer(const CMessageTimer&) = delete;
    CMessageTimer& operator=(const CMessageTimer&) = delete;

    // (Re)arms the timer to fire once after nMilliseconds.
    void Start(unsigned nMilliseconds);
    // Stops it; harmless when it does not run.
    void Cancel();
    bool IsRunning() const;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_p;
};

} // namespace platform::net
