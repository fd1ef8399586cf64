#include "core/TimeOneShot.h"
#include "core/Seams.h"

namespace {

// The running timers, sorted by due tick.
CTimeOneShot* g_pHead = nullptr;

// The shared system timer: wanted once a timer exists, started once a
// starter is installed too.
bool g_bTimerWanted = false;
bool g_bTimerStarted = false;
OneShotTimerStarter g_pfnStarter = nullptr;

void StartSystemTimerWhenReady()
{
    if (g_bTimerStarted || !g_bTimerWanted || g_pfnStarter == nullptr)
        return;
    g_bTimerStarted = true;
    g_pfnStarter();
}

} // namespace

CTimeOneShotEvH::~CTimeOneShotEvH() = default;

void CTimeOneShotEvH::OnTimeOut()
{
}

CTimeOneShot::CTimeOneShot()
    : m_pHandler(nullptr)
    , m_pPrev(nullptr)
    , m_pNext(nullptr)
    , m_nDueTick(0)
    , m_eState(STATE_IDLE)
    , m_nDuration(0)
{
    g_bTimerWanted = true;
    StartSystemTimerWhenReady();
}

CTimeOneShot::~CTimeOneShot()
{
    Cancel();
}

void CTimeOneShot::Expire()
{
    Cancel();
    if (m_pHandler != nullptr)
        m_pHandler->OnTimeOut();
}

bool CTimeOneShot::HasHandler() const
{
    return m_pHandler != nullptr;
}

void CTimeOneShot::Start(DWORD milliseconds)
{
    Cancel();
    m_eState = STATE_RUNNING;
    m_nDuration = milliseconds;
    m_Stopwatch.Reset();
    m_nDueTick = m_Stopwatch.GetStartTick() + milliseconds;
    Link();
}

void CTimeOneShot::Cancel()
{
    m_eState = STATE_IDLE;
    Unlink();
}

void CTimeOneShot::Pause()
{
    if (m_eState != STATE_RUNNING)
        return;
    const std::uint64_t elapsed = m_Stopwatch.GetElapsed();
    m_nDuration = elapsed >= m_nDuration ? 0 : static_cast<DWORD>(m_nDuration - elapsed);
    Unlink();
    m_eState = STATE_PAUSED;
}

void CTimeOneShot::Resume()
{
    if (m_eState != STATE_PAUSED)
        return;
    Start(m_nDuration);
}

void CTimeOneShot::Link()
{
    // Before the first node that is due at the same tick or later.
    CTimeOneShot* pPrev = nullptr;
    CTimeOneShot* pNode = g_pHead;
    while (pNode != nullptr && pNode->m_nDueTick < m_nDueTick) {
        pPrev = pNode;
        pNode = pNode->m_pNext;
    }
    m_pPrev = pPrev;
    m_pNext = pNode;
    if (pNode != nullptr)
        pNode->m_pPrev = this;
    if (pPrev != nullptr)
        pPrev->m_pNext = this;
    else
        g_pHead = this;
}

void CTimeOneShot::Unlink()
{
    if (g_pHead == this)
        g_pHead = m_pNext;
    if (m_pPrev != nullptr)
        m_pPrev->m_pNext = m_pNext;
    if (m_pNext != nullptr)
        m_pNext->m_pPrev = m_pPrev;
    m_pPrev = nullptr;
    m_pNext = nullptr;
}

void TimeOneShotTick()
{
    const std::uint64_t now = GetMonotonicTicks();
    // Expire takes the head out of the list before it calls the receiver,
    // so the loop always moves on.
    while (g_pHead != nullptr && now >= g_pHead->m_nDueTick)
        g_pHead->Expire();
}

void SetOneShotTimerStarter(OneShotTimerStarter starter)
{
    g_pfnStarter = starter;
    StartSystemTimerWhenReady();
}

bool IsOneShotSystemTimerStarted()
{
    return g_bTimerStarted;
}

const CTimeOneShot* GetFirstPendingTimer()
{
    return g_pHead;
}

// This library's seam (core/Seams.h).
const CSeam kOneShotTimerStarterSeam("One-shot timer starter", "core", [] { return g_pfnStarter != nullptr; });
