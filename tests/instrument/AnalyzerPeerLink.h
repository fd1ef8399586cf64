#pragma once
// An analyzer link to the independent analyzer program
// (tests/peers/analyzer_peer.py) over TCP on 127.0.0.1, connected when the
// object is made, with time-scaled timers. Test fixtures derive from it;
// on a failure the analyzer's last report lines are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "comm/CommDataLink.h"
#include "comm/CommPhysicalTCP.h"
#include "comm/CommTiming.h"
#include "comm/PeerProcess.h"
#include "platform/net/Socket.h"

class CAnalyzerPeerLink {
public:
    // The analyzer runs with the arguments given; an unreliable layer makes
    // the link run its CRC, acknowledgements and resends over TCP (the
    // analyzer then needs --acked).
    explicit CAnalyzerPeerLink(std::vector<std::string> arguments = {}, bool bReliable = true)
        : m_Arguments(std::move(arguments))
    {
        layer.SetReliable(bReliable);
        NCommTiming::SetTimeScale(20);
        SAnnounceSettings announce;
        announce.address = "127.0.0.1";
        announce.port = peer.UdpPort();
        announce.localPort = 0;
        CCommPhysicalTCP::SetAnnounceSettings(announce);
        layer.SetAddresses(CStr(u"HALD"), CStr(u"0042"), CStr(u"127.0.0.1"), peer.TcpPort(), CStr(u"127.0.0.1"));
        layer.StartAnnouncement();
        EXPECT_FALSE(peer.WaitLine([](const std::string& l) { return l == "accepted"; }).empty());
        EXPECT_TRUE(peer.PumpUntil([&] { return layer.GetState() == CCommPhysicalTCP::STATE_CONNECTED; }));
    }
    ~CAnalyzerPeerLink()
    {
        // What the analyzer saw, for a failure's diagnosis.
        if (::testing::Test::HasFailure())
            for (std::size_t i = peer.lines.size() > 40 ? peer.lines.size() - 40 : 0; i < peer.lines.size(); ++i)
                std::fprintf(stderr, "peer: %.200s\n", peer.lines[i].c_str());
        NCommTiming::SetTimeScale(1);
        CCommPhysicalTCP::SetAnnounceSettings(SAnnounceSettings());
    }
    CAnalyzerPeerLink(const CAnalyzerPeerLink&) = delete;
    CAnalyzerPeerLink& operator=(const CAnalyzerPeerLink&) = delete;

    // The rest of every report line of the analyzer so far that begins
    // with the prefix.
    std::vector<std::string> All(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : peer.lines)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line.substr(prefix.size()));
        return found;
    }

private:
    // The network event loop runs before the peer is started.
    bool m_bLoop = (platform::net::EnsureNetworkEventLoop(), true);
    std::vector<std::string> m_Arguments;

public:
    CPeerProcess peer{"peers/analyzer_peer.py", m_Arguments};
    CCommPhysicalTCP layer{nullptr};
    CCommDataLink link{&layer};
};
