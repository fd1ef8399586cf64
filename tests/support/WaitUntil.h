#pragma once
// Waiting in a test for a state that another thread, another process or the
// event loop brings about: the test goes on as soon as the state holds, and
// the time limit is only a guard against a hang, generous for a loaded
// machine and the sanitizer build (a wait that reaches it fails the test).
#include <chrono>

namespace halden::test {

inline constexpr std::chrono::seconds kWaitLimit{60};

// Calls step() (a turn of the event loop, a short sleep) until done() holds
// or the limit has passed; answers done().
template <class Done, class Step>
bool WaitUntil(Done done, Step step, std::chrono::steady_clock::duration limit = kWaitLimit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        step();
    }
    return true;
}

} // namespace halden::test
