#pragma once
// The program's millisecond clock and a stopwatch on it.
//
// The clock counts milliseconds on a 64-bit monotonic clock (the system's
// steady clock), so it never wraps while the program runs: a time-out that
// is due after the 32-bit count of milliseconds since system start would
// have wrapped (about 49.7 days) still fires on time, never early.
//
// Tests may put a clock of their own in place of the system's, so that
// timers and stopwatches are checked without waiting.
#include <cstdint>

// Milliseconds since an arbitrary fixed moment (the first call), never
// decreasing.
std::uint64_t GetMonotonicTicks();

namespace NTickClock {
// A function that answers the current tick in milliseconds.
using TickSource = std::uint64_t (*)();
// Replaces the clock (nullptr puts the system's steady clock back).
void SetTickSource(TickSource source);
} // namespace NTickClock

// A millisecond stopwatch: start tick, stop tick and a stopped flag.
class CStopwatch {
public:
    // Started now.
    CStopwatch();

    // The start tick becomes now; the stopwatch runs again.
    void Reset();
    // The stop tick becomes now and the stopwatch stops (nothing when it is
    // stopped already, so the first stop counts).
    void Stop();
    bool IsStopped() const { return m_bStopped; }

    // Stop tick minus start tick when stopped, else now minus start tick.
    std::uint64_t GetElapsed() const;

    std::uint64_t GetStartTick() const { return m_nStart; }
    std::uint64_t GetStopTick() const { return m_nStop; }

private:
    std::uint64_t m_nStart;
    std::uint64_t m_nStop;
    bool m_bStopped;
};
