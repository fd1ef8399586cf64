#pragma once
// The independent degas unit (tests/peers/degas_peer.py) as a child process,
// and a link to it over loopback TCP: the TCP physical layer and the data
// link of the program, on a virtual clock that moves only when the test
// moves it, so timers fire in a known order while the sockets run for real.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/CommDataLink.h"
#include "comm/CommPhysicalTCP.h"
#include "comm/CommTiming.h"
#include "comm/PeerProcess.h"
#include "comm/VirtualClock.h"
#include "platform/net/Socket.h"

class CDegasPeer : public CPeerProcess {
public:
    explicit CDegasPeer(const std::vector<std::string>& options = {})
        : CPeerProcess(WithNetworkEventLoop("peers/degas_peer.py"), options)
    {
    }

    // Pumps (network events; the clock moves by nAdvance each round) until a
    // line matches, taking it and every line before it; the empty text when
    // the real-time safeguard passes (never a measure).
    std::string WaitLine(const std::function<bool(const std::string&)>& match, std::uint64_t nAdvance = 0,
                         int nLimitSeconds = 60)
    {
        return WaitLinePumping(match, nLimitSeconds, [nAdvance] { Pump(nAdvance); });
    }
    bool PumpUntil(const std::function<bool()>& done, std::uint64_t nAdvance = 0, int nLimitSeconds = 60)
    {
        for (int round = 0; round < nLimitSeconds * 500; ++round) {
            ReadLines();
            if (done()) {
                ReadLines();
                return true;
            }
            Pump(nAdvance);
        }
        return done();
    }
    // A few rounds of network events (lets replies that are on their way in).
    void Settle(int nRounds = 50)
    {
        for (int i = 0; i < nRounds; ++i) {
            ReadLines();
            Pump(0);
        }
    }
    static void Pump(std::uint64_t nAdvance)
    {
        platform::net::ProcessNetworkEvents(2);
        CVirtualClock::Advance(nAdvance);
    }
    // The messages the peer received ("recv <channel> <code> <hex>"), in order.
    std::vector<std::string> Received(int nChannel) const
    {
        std::vector<std::string> out;
        const std::string prefix = "recv " + std::to_string(nChannel) + " ";
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l.substr(prefix.size()));
        return out;
    }

private:
    // The loop runs before the peer starts (its first line is waited for
    // while pumping).
    static std::string WithNetworkEventLoop(const std::string& script)
    {
        platform::net::EnsureNetworkEventLoop();
        return script;
    }
};

// The program's end of the link to the peer.
class CDegasLink {
public:
    explicit CDegasLink(CDegasPeer& peer) : m_Peer(peer)
    {
        platform::net::EnsureNetworkEventLoop();
        SAnnounceSettings announce;
        announce.address = "127.0.0.1";
        announce.port = peer.UdpPort();
        announce.localPort = 0;
        CCommPhysicalTCP::SetAnnounceSettings(announce);
        layer = std::make_unique<CCommPhysicalTCP>(nullptr);
        layer->SetAddresses(CStr(u"KEX"), CStr(u"0001"), CStr(u"127.0.0.1"), peer.TcpPort(), CStr(u"127.0.0.1"));
        link = std::make_unique<CCommDataLink>(layer.get());
    }
    ~CDegasLink()
    {
        link.reset();
        layer.reset();
        CCommPhysicalTCP::SetAnnounceSettings(SAnnounceSettings());
    }
    // Connects and resets the link; false when that did not happen.
    bool Connect()
    {
        layer->StartAnnouncement();
        if (m_Peer.WaitLine([](const std::string& l) { return l == "accepted"; }, 50).empty())
            return false;
        if (!m_Peer.PumpUntil([&] { return layer->GetState() == CCommPhysicalTCP::STATE_CONNECTED; }, 10))
            return false;
        link->Initialize();
        if (m_Peer.WaitLine([](const std::string& l) { return l == "reset"; }, 5).empty())
            return false;
        return m_Peer.PumpUntil([&] { return !link->IsInitializing(); }, 5);
    }

    std::unique_ptr<CCommPhysicalTCP> layer;
    std::unique_ptr<CCommDataLink> link;

private:
    CDegasPeer& m_Peer;
};
