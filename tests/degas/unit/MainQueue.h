#pragma once
// The main window's message queue for the in-process link tests: posted
// messages are kept and delivered by the test as the main frame would, and
// a virtual clock moves the program's timers on.
#include <cstdint>
#include <deque>
#include <memory>

#include "comm/VirtualClock.h"
#include "core/Defaults.h"
#include "platform/PendingPackets.h"

namespace degastest {

struct SPosted {
    UINT nMessage;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

class CMainQueue : public CMainWindowServices {
public:
    explicit CMainQueue(std::deque<SPosted>* pQueue) : m_pQueue(pQueue) {}
    void CheckMenuItem(UINT, bool) override {}
    void PostMainWindowMessage(UINT nMessage, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        m_pQueue->push_back({nMessage, wParam, lParam});
    }
    bool SetMainWindowTimer(UINT, UINT) override { return false; }
    void KillMainWindowTimer(UINT) override {}
    void SetRestrictedMenus(bool) override {}
    bool EditGridOptions(SGridOptions&) override { return false; }
    bool ServiceModePasswordPrompt(const CStr&) override { return false; }
    bool RunOptionsPassword(int) override { return false; }

private:
    std::deque<SPosted>* m_pQueue;
};

// Installs the queue for its lifetime.
class CInProcessLink {
public:
    CInProcessLink() { SetMainWindowServices(std::make_unique<CMainQueue>(&m_Posted)); }
    ~CInProcessLink()
    {
        SetMainWindowServices(nullptr);
        CPendingPacketTable::Clear();
    }
    CInProcessLink(const CInProcessLink&) = delete;
    CInProcessLink& operator=(const CInProcessLink&) = delete;

    // Delivers what was posted until nothing more is; other messages go to
    // the handler when one is given.
    template <class F>
    void Pump(F&& other)
    {
        while (!m_Posted.empty()) {
            const SPosted message = m_Posted.front();
            m_Posted.pop_front();
            if (message.nMessage >= 1524 && message.nMessage <= 1533) {
                if (message.lParam != 0)
                    DeliverPostedLocalPacket(message.nMessage, static_cast<DWORD>(message.lParam));
            } else {
                other(message);
            }
        }
    }
    void Pump()
    {
        Pump([](const SPosted&) {});
    }
    // Moves time on by nStep ms nSteps times, delivering after each step.
    void Run(int nSteps, std::uint64_t nStep)
    {
        Pump();
        for (int i = 0; i < nSteps; ++i) {
            CVirtualClock::Advance(nStep);
            Pump();
        }
    }
    std::deque<SPosted>& Posted() { return m_Posted; }

private:
    CVirtualClock m_Clock;
    std::deque<SPosted> m_Posted;
};

} // namespace degastest
