#pragma once
// The independent prep stations (tests/peers/prep_peer.py) as a child
// process, on a pseudo-terminal or on loopback TCP, with the program's
// timings and the stations' divided by the same time scale.
#include <cstdlib>
#include <string>
#include <vector>

#include "comm/CommTiming.h"
#include "comm/PeerProcess.h"
#include "platform/net/Socket.h"

class CPrepPeer : public CPeerProcess {
public:
    static constexpr unsigned kTimeScale = 20;

    // One line's command or reply as the peer printed it.
    struct SRecord {
        double t = 0;            // seconds since the peer started
        int nAddress = -1;
        std::string bytes;       // the frame or the bytes written
        std::string command;     // commands only
    };

    explicit CPrepPeer(bool bTcp = false)
        : CPeerProcess(Prepared("peers/prep_peer.py"),
                       {bTcp ? "--tcp" : "--pty", "--time-scale", std::to_string(kTimeScale)})
    {
        for (const std::string& line : lines)
            if (line.rfind("pty ", 0) == 0)
                m_Pty = line.substr(4);
    }
    ~CPrepPeer() { NCommTiming::SetTimeScale(1); }

    const std::string& PtyPath() const { return m_Pty; }

    // The commands the peer received so far (read from its output).
    std::vector<SRecord> Commands() { return Records("cmd "); }
    std::vector<SRecord> Replies() { return Records("reply "); }
    std::vector<std::string> CommandBytes()
    {
        std::vector<std::string> result;
        for (const SRecord& r : Commands())
            result.push_back(r.bytes);
        return result;
    }
    // Pumps until the peer has received n commands in all.
    bool WaitCommands(std::size_t n, int nLimitSeconds = 60)
    {
        return PumpUntil([&] { return Commands().size() >= n; }, nLimitSeconds);
    }
    // Pumps for about nMilliseconds of real time.
    static void PumpFor(int nMilliseconds)
    {
        for (int i = 0; i < nMilliseconds / 2 + 1; ++i)
            Pump();
    }

    // A text field of one JSON line of the peer ("name": "value"); the
    // values the tests use hold no escapes but \" and \\.
    static std::string Field(const std::string& line, const std::string& name)
    {
        const std::string key = "\"" + name + "\": ";
        std::size_t at = line.find(key);
        if (at == std::string::npos)
            return std::string();
        at += key.size();
        if (line[at] != '"') {
            const std::size_t end = line.find_first_of(",}", at);
            return line.substr(at, end - at);
        }
        std::string value;
        for (++at; at < line.size() && line[at] != '"'; ++at) {
            if (line[at] == '\\' && at + 1 < line.size())
                ++at;
            value.push_back(line[at]);
        }
        return value;
    }

private:
    static std::string Prepared(const std::string& script)
    {
        platform::net::EnsureNetworkEventLoop();
        NCommTiming::SetTimeScale(kTimeScale);
        return script;
    }
    std::vector<SRecord> Records(const std::string& kind)
    {
        ReadLines();
        std::vector<SRecord> result;
        for (const std::string& line : lines) {
            if (line.rfind(kind, 0) != 0)
                continue;
            SRecord r;
            r.t = std::atof(Field(line, "t").c_str());
            r.nAddress = std::atoi(Field(line, "address").c_str());
            r.bytes = Field(line, "bytes");
            r.command = Field(line, "command");
            result.push_back(r);
        }
        return result;
    }

    std::string m_Pty;
};
