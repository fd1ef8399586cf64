#pragma once
// A Python peer of the TCP tests (link_peer.py unless another script under
// tests/ is named, with its arguments), run as a child process: commands go
// to its standard input, its report lines come back from its standard
// output while the test pumps the event loop and the timers. The peer
// prints "ports <tcp> <udp>" first.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/TimeOneShot.h"
#include "platform/net/Socket.h"
#include "support/TestSupport.h"

class CPeerProcess {
public:
    explicit CPeerProcess(const std::string& script = "comm/link_peer.py",
                          const std::vector<std::string>& arguments = {})
    {
        const char* source = std::getenv("HALDEN_TEST_SOURCE");
        std::vector<std::string> argv{std::string(source != nullptr ? source : "tests") + "/" + script};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        m_pid = halden::test::SpawnPython(argv, m_nIn, m_nOut);
        m_bEnded = m_pid <= 0;   // no peer: its output ends at once
        fcntl(m_nOut, F_SETFL, O_NONBLOCK);
        const std::string ports = WaitLine([](const std::string& line) { return line.rfind("ports ", 0) == 0; });
        if (std::sscanf(ports.c_str(), "ports %d %d", &m_nTcpPort, &m_nUdpPort) != 2)
            m_nTcpPort = m_nUdpPort = 0;
    }
    ~CPeerProcess()
    {
        Command("quit");
        close(m_nIn);
        if (m_pid <= 0) {
            close(m_nOut);
            return;
        }
        int status = 0;
        for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            usleep(20000);
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        close(m_nOut);
    }
    CPeerProcess(const CPeerProcess&) = delete;
    CPeerProcess& operator=(const CPeerProcess&) = delete;

    std::uint16_t TcpPort() const { return static_cast<std::uint16_t>(m_nTcpPort); }
    std::uint16_t UdpPort() const { return static_cast<std::uint16_t>(m_nUdpPort); }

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

    // Pumps the event loop and the timers until a report line matches
    // (which is taken, with every line before it), or the limit of real
    // seconds (a safeguard against a hang, never a measure) has passed: then
    // the empty text. Every line seen is kept in lines.
    std::string WaitLine(const std::function<bool(const std::string&)>& match, int nLimitSeconds = 60)
    {
        return WaitLinePumping(match, nLimitSeconds, [] { Pump(); });
    }
    // The next frame the peer received, as hex (length word included).
    std::string NextFrame(int nLimitSeconds = 60)
    {
        const std::string line = WaitLine([](const std::string& l) { return l.rfind("frame ", 0) == 0; },
                                          nLimitSeconds);
        return line.empty() ? line : line.substr(6);
    }
    // Pumps until done() holds (or the safeguard limit passes).
    bool PumpUntil(const std::function<bool()>& done, int nLimitSeconds = 60)
    {
        for (int round = 0; round < nLimitSeconds * 500; ++round) {
            if (done())
                return true;
            ReadLines();
            if (m_bEnded)
                break;
            Pump();
        }
        return done();
    }
    static void Pump()
    {
        platform::net::ProcessNetworkEvents(2);
        TimeOneShotTick();
    }

    std::deque<std::string> lines;   // every line read, in order

protected:
    // WaitLine with another round of pumping between reads.
    std::string WaitLinePumping(const std::function<bool(const std::string&)>& match, int nLimitSeconds,
                                const std::function<void()>& pump)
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
            if (m_bEnded)
                break;
            pump();
        }
        return std::string();
    }
    // Takes what the peer has written so far into lines.
    void ReadLines()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(m_nOut, buffer, sizeof buffer);
            if (n == 0)
                m_bEnded = true;   // the peer has gone: nothing more will come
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

private:
    pid_t m_pid = -1;
    int m_nIn = -1;
    int m_nOut = -1;
    int m_nTcpPort = 0;
    int m_nUdpPort = 0;
    bool m_bBroken = false;
    bool m_bEnded = false;
    std::string m_Partial;
    std::deque<std::string> m_Pending;
};
