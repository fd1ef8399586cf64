#pragma once
// The utility peer of the logon tests: the Python stand-in of the
// administration utility (utility_peer.py), serving one script on a socket
// in a folder until the object is destroyed.
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Str.h"
#include "support/WaitUntil.h"

extern char** environ;

namespace logontest {

namespace fs = std::filesystem;

// The name of the account the tests run as (the owner of the peer's socket).
inline std::string Me()
{
    const struct passwd* pUser = ::getpwuid(::geteuid());
    return pUser ? pUser->pw_name : std::string();
}

inline std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The Python peer, serving one script until the test ends.
class CPeer {
public:
    CPeer(const fs::path& folder, const std::string& script)
        : m_Socket(folder / "utility.sock"), m_Log(folder / "peer.log")
    {
        const fs::path scriptFile = folder / "script.json";
        std::ofstream(scriptFile) << script;
        fs::remove(m_Socket);
        fs::remove(m_Log);
        const char* source = std::getenv("HALDEN_TEST_SOURCE");
        const std::string peer = std::string(source ? source : "tests") + "/logs/access/utility_peer.py";
        std::vector<std::string> args = {"/usr/bin/python3", peer, m_Socket.string(), scriptFile.string(),
                                         m_Log.string()};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_Pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            m_Pid = -1;
        if (m_Pid > 0)
            halden::test::WaitUntil([this] { return fs::exists(m_Socket); },
                                    [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
    }
    ~CPeer()
    {
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGTERM);
            ::waitpid(m_Pid, nullptr, 0);
        }
    }
    CPeer(const CPeer&) = delete;
    CPeer& operator=(const CPeer&) = delete;

    bool Ready() const { return m_Pid > 0 && fs::exists(m_Socket); }
    CStr Socket() const { return CStr::FromUtf8(m_Socket.string()); }
    std::string Log() const { return ReadAll(m_Log); }

private:
    fs::path m_Socket;
    fs::path m_Log;
    pid_t m_Pid = -1;
};

} // namespace logontest
