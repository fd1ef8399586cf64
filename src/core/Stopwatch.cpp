/*
 * Supplies a millisecond tick, from the steady clock or a replaceable function, and the
 * stopwatches that measure with it. A stopwatch asks whichever source is set at that moment, so
 * changing the source while one runs mixes two time scales.
 */
#include "core/Stopwatch.h"

#include <chrono>

namespace {

std::uint64_t SteadyTicks()
{
    // Set on the first call only, so ticks count from there.
    static const auto s_start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - s_start;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

NTickClock::TickSource g_pfnTickSource = nullptr;

} // namespace

std::uint64_t GetMonotonicTicks()
{
    return g_pfnTickSource != nullptr ? g_pfnTickSource() : SteadyTicks();
}

void NTickClock::SetTickSource(TickSource source)
{
    g_pfnTickSource = source;
}

// Stop equals start until Stop() runs, so GetStopTick() has a defined value meanwhile.
CStopwatch::CStopwatch()
    : m_nStart(GetMonotonicTicks())
    , m_nStop(m_nStart)
    , m_bStopped(false)
{
}

void CStopwatch::Reset()
{
    m_nStart = GetMonotonicTicks();
    m_nStop = m_nStart;
    m_bStopped = false;
}

void CStopwatch::Stop()
{
    if (m_bStopped)
        return;
    m_nStop = GetMonotonicTicks();
    m_bStopped = true;
}

std::uint64_t CStopwatch::GetElapsed() const
{
    const std::uint64_t end = m_bStopped ? m_nStop : GetMonotonicTicks();
    // A clock put in place by a test may go back; never answer a huge value.
    return end >= m_nStart ? end - m_nStart : 0;
}
