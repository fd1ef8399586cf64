#pragma once
// The program's analyzer units against the independent analyzer program
// (tests/peers/analyzer_peer.py) over TCP on 127.0.0.1: the unit's section
// names the analyzer's address and port, the announcement goes to the
// analyzer's UDP socket, and the program's virtual clock follows real time
// ten times faster, as the analyzer's own clock does (--time-scale 10).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AnalyzerStartWorld.h"
#include "comm/PeerProcess.h"
#include "platform/net/Socket.h"

namespace analyzertest {

// The analyzer runs the shipped firmware: its identification 14 carries
// the file's CRC and version.
inline void GiveTheShippedFirmware(CPeerProcess& peer)
{
    const CFileSpec file = GetAnalyzerStartServices().firmwareFile(CInstConfigHalden(1));
    WORD nCrc = 0;
    BYTE version[32] = {};
    ASSERT_TRUE(CInstInitStartup::ReadFirmwareFile(file, nCrc, version));
    peer.Do("set form 14");
    peer.Do("set crc " + std::to_string(nCrc));
    peer.Do("set firmware " + std::string(reinterpret_cast<const char*>(version),
                                          strnlen(reinterpret_cast<const char*>(version), 31)));
}

// Base is AnalyzerStartTest or a fixture built on it.
template <class Base> class AnalyzerPeerWorld : public Base {
protected:
    static constexpr int kTimeScale = 10;
    static constexpr std::uint64_t kMaxStep = 50;

    void TearDown() override
    {
        if (::testing::Test::HasFailure() && peer)
            for (std::size_t i = peer->lines.size() > 60 ? peer->lines.size() - 60 : 0; i < peer->lines.size(); ++i)
                std::fprintf(stderr, "peer: %.200s\n", peer->lines[i].c_str());
        Base::TearDown();
        peer.reset();
    }

    // Starts the analyzer with its arguments (time-scaled, logging to a
    // JSON-lines file) and writes unit 1's section to reach it.
    void StartPeer(std::vector<std::string> arguments, const std::u16string& serial = u"0042")
    {
        platform::net::EnsureNetworkEventLoop();
        logPath = halden::test::FreshFolder() / "peer.jsonl";
        arguments.insert(arguments.end(), {"--time-scale", std::to_string(kTimeScale), "--log", logPath.string()});
        peer = std::make_unique<CPeerProcess>("peers/analyzer_peer.py", arguments);
        ASSERT_NE(peer->TcpPort(), 0);
        this->world.MakeConfig(1, serial);
        const CSettingsFile settings(MakePublicSettingsFileSpec());
        ProfileWriteString(settings, CStr(u"Unit 1"), CStr(u"TCPAddr"), CStr(u"127.0.0.1"));
        ProfileWriteString(settings, CStr(u"Unit 1"), CStr(u"TCPPort"), CStr::FromUtf8(std::to_string(peer->TcpPort())));
        ProfileWriteString(settings, CStr(u"Unit 1"), CStr(u"Model"), CStr(u"HALD"));
        SAnnounceSettings announce;
        announce.address = "127.0.0.1";
        announce.port = peer->UdpPort();
        announce.localPort = 0;
        CCommPhysicalTCP::SetAnnounceSettings(announce);
        m_Last = std::chrono::steady_clock::now();
    }

    // One round: what the main window's queue holds is delivered, and the
    // virtual clock catches up with real time, scaled. A stall of this
    // process (a loaded machine) moves it on by at most kMaxStep, so that
    // the analyzer gets its turn before the program's next time-out.
    void Step()
    {
        this->Pump();
        const auto now = std::chrono::steady_clock::now();
        const auto real = std::chrono::duration_cast<std::chrono::microseconds>(now - m_Last).count();
        const std::uint64_t nVirtual = static_cast<std::uint64_t>(real) * kTimeScale / 1000;
        if (nVirtual > kMaxStep) {
            m_Last = now;
            CVirtualClock::Advance(kMaxStep);
        } else if (nVirtual > 0) {
            m_Last += std::chrono::microseconds(static_cast<std::int64_t>(nVirtual * 1000 / kTimeScale));
            CVirtualClock::Advance(nVirtual);
        }
        this->Pump();
    }

    // Runs the program and the analyzer until the condition holds (the
    // limit in real seconds only guards against a hang).
    template <typename F> bool RunUntil(F condition, int nLimitSeconds = 40)
    {
        return peer->PumpUntil(
            [&] {
                Step();
                return condition();
            },
            nLimitSeconds);
    }

    // The analyzer's report lines so far that begin with the prefix, the
    // prefix taken off.
    std::vector<std::string> All(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : peer->lines)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line.substr(prefix.size()));
        return found;
    }
    // The index of the first report line that begins with the prefix (at
    // or after from), or -1.
    long Find(const std::string& prefix, long nFrom = 0) const
    {
        for (std::size_t i = static_cast<std::size_t>(nFrom); i < peer->lines.size(); ++i)
            if (peer->lines[i].rfind(prefix, 0) == 0)
                return static_cast<long>(i);
        return -1;
    }

    std::unique_ptr<CPeerProcess> peer;
    std::filesystem::path logPath;

private:
    std::chrono::steady_clock::time_point m_Last;
};

} // namespace analyzertest
