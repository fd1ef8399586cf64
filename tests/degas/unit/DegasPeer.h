#pragma once
// The independent degas unit (tests/peers/degas_peer.py) as a child process,
// and a link to it over loopback TCP: the TCP physical layer and the data
// link of the program, on a virtual clock that moves only when the test
// moves it, so timers fire in a known order while the sockets run for real.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/CommDataLink.h"
#include "comm/CommPhysicalTCP.h"
#include "comm/CommTiming.h"
#include "comm/VirtualClock.h"
#include "platform/net/Socket.h"

class CDegasPeer {
public:
    explicit CDegasPeer(const std::vector<std::string>& options = {})
    {
        platform::net::EnsureNetworkEventLoop();
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            std::abort();
        const char* source = std::getenv("HALDEN_TEST_SOURCE");
        const std::string script = std::string(source != nullptr ? source : "tests") + "/peers/degas_peer.py";
        std::vector<std::string> args{"python3", script};
        args.insert(args.end(), options.begin(), options.end());
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv("/usr/bin/python3", argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_nIn = in[1];
        m_nOut = out[0];
        fcntl(m_nOut, F_SETFL, O_NONBLOCK);
        const std::string ports = WaitLine([](const std::string& l) { return l.rfind("ports ", 0) == 0; });
        if (std::sscanf(ports.c_str(), "ports %d %d", &m_nTcp, &m_nUdp) != 2)
            m_nTcp = m_nUdp = 0;
    }
    ~CDegasPeer()
    {
        Command("quit");
        close(m_nIn);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            usleep(20000);
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        close(m_nOut);
    }
    CDegasPeer(const CDegasPeer&) = delete;
    CDegasPeer& operator=(const CDegasPeer&) = delete;

    std::uint16_t TcpPort() const { return static_cast<std::uint16_t>(m_nTcp); }
    std::uint16_t UdpPort() const { return static_cast<std::uint16_t>(m_nUdp); }

    void Command(const std::string& command)
    {
        const std::string line = command + "\n";
        if (write(m_nIn, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            m_bBroken = true;
    }
    // Sends a command and waits until the peer has carried it out.
    void Do(const std::string& command)
    {
        Command(command);
        const std::string word = command.substr(0, command.find(' '));
        WaitLine([&](const std::string& line) { return line == "done " + word; });
    }

    // Pumps (network events; the clock moves by nAdvance each round) until a
    // line matches, taking it and every line before it; the empty text when
    // the real-time safeguard passes (never a measure).
    std::string WaitLine(const std::function<bool(const std::string&)>& match, std::uint64_t nAdvance = 0,
                         int nLimitSeconds = 60)
    {
        for (int round = 0; round < nLimitSeconds * 500; ++round) {
            while (!m_Pending.empty()) {
                std::string line = m_Pending.front();
                m_Pending.pop_front();
                if (match(line))
                    return line;
            }
            ReadLines();
            if (!m_Pending.empty())
                continue;
            Pump(nAdvance);
        }
        return std::string();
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
    std::deque<std::string> lines;

private:
    void ReadLines()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(m_nOut, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_Partial.append(buffer, static_cast<std::size_t>(n));
        }
        std::size_t at;
        while ((at = m_Partial.find('\n')) != std::string::npos) {
            std::string line = m_Partial.substr(0, at);
            m_Partial.erase(0, at + 1);
            lines.push_back(line);
            m_Pending.push_back(line);
        }
    }

    pid_t m_pid = -1;
    int m_nIn = -1;
    int m_nOut = -1;
    int m_nTcp = 0;
    int m_nUdp = 0;
    bool m_bBroken = false;
    std::string m_Partial;
    std::deque<std::string> m_Pending;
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
