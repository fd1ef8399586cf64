#include "platform/net/MessageTimer.h"

#include <algorithm>

#include <QTimer>

#include "platform/net/Socket.h"

namespace platform::net {

struct CMessageTimer::SImpl {
    // Held by pointer: a timer destroyed from inside its own expiry is
    // released by the loop afterwards, never while Qt still delivers it.
    QTimer* pTimer = nullptr;
    std::function<void()> onExpired;
};

CMessageTimer::CMessageTimer(std::function<void()> onExpired)
    : m_p(std::make_unique<SImpl>())
{
    EnsureNetworkEventLoop();
    m_p->onExpired = std::move(onExpired);
    m_p->pTimer = new QTimer;
    m_p->pTimer->setSingleShot(true);
    m_p->pTimer->setTimerType(Qt::PreciseTimer);
    SImpl* p = m_p.get();
    QObject::connect(m_p->pTimer, &QTimer::timeout, m_p->pTimer, [p] {
        if (p->onExpired)
            p->onExpired();
    });
}

CMessageTimer::~CMessageTimer()
{
    m_p->pTimer->stop();
    QObject::disconnect(m_p->pTimer, nullptr, nullptr, nullptr);
    m_p->pTimer->deleteLater();
}

void CMessageTimer::Start(unsigned nMilliseconds)
{
    m_p->pTimer->start(static_cast<int>(std::min(nMilliseconds, 0x7FFFFFFFu)));
}

void CMessageTimer::Cancel()
{
    m_p->pTimer->stop();
}

bool CMessageTimer::IsRunning() const
{
    return m_p->pTimer->isActive();
}

} // namespace platform::net
