/*
 * Gives tests their folders, whole-file reads and writes, child processes and measured data.
 * FreshFolder builds on the home folder, which has to be set first. RunPythonScript passes its
 * calls over two pipes to one interpreter that SpawnPython starts and that stays alive between
 * calls, while RunTool starts a shell for each command. The Python runner and ReadMeasuredIsotherm
 * find their files through HALDEN_TEST_SOURCE.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>

namespace halden::test {

namespace {
std::filesystem::path g_home;
}

void SetHomeFolder(const std::filesystem::path& path) { g_home = path; }

const std::filesystem::path& HomeFolder() { return g_home; }

std::filesystem::path FreshFolder()
{
    std::string name = "test";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterized tests have slashes in their names, which would make nested folders:
        // Sizes/Files.Reads/0 becomes Sizes_Files.Reads_0.
        for (char& c : name) {
            if (c == '/' || c == '\\')
                c = '_';
        }
    }
    std::filesystem::path folder = g_home / name;
    std::error_code ec;
    // A second call in the same test empties the folder the first one returned. Errors of the
    // removal are dropped, but create_directories throws when it fails.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path)
{
    // One read of the whole file (a byte at a time through a stream iterator
    // is slow for files of megabytes in a debug build); a file whose size is
    // not known beforehand is read to its end.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes;
    // The stream was opened at its end, so its position is the size; -1 stands for a file that did
    // not open.
    const std::streamoff size = in ? std::streamoff(in.tellg()) : std::streamoff(-1);
    if (size > 0 && in.seekg(0)) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (in.gcount() < size)
            return bytes;
    } else if (!in.seekg(0)) {
        return bytes;
    }
    // Picks up what lies beyond the size taken above, or everything if that size was 0.
    in.clear();
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string RunTool(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int s = ::pclose(pipe);
    // This is the raw wait status, so on Linux an exit code of 1 arrives as 256. It stays
    // untouched if popen failed.
    if (status)
        *status = s;
    return out;
}

// Returns the child's pid, or -1 with both pipes closed and the two references unset. On success
// the caller owns both descriptors and has to reap the child.
int SpawnPython(const std::vector<std::string>& argv, int& toChild, int& fromChild)
{
    int in[2];
    int out[2];
    // Close-on-exec keeps our pipe ends out of the children. A child holding a copy of the write
    // end of its own input would never see that input end.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return -1;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<char*> args{const_cast<char*>("python3")};
    for (const std::string& argument : argv)
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    // Spawned rather than forked: a fork would copy the page tables of this
    // (sanitized, large) process and make every page it writes afterwards
    // fault once more.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not inherit close-on-exec, so descriptors 0 and 1 survive the
    // exec.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    if (::posix_spawn(&pid, "/usr/bin/python3", &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (pid <= 0) {
        ::close(in[1]);
        ::close(out[0]);
        return -1;
    }
    toChild = in[1];
    fromChild = out[0];
    return pid;
}

namespace {

// The one interpreter of RunPythonScript, started at its first call. It ends
// when this process does (its requests end).
class CPythonRunner {
public:
    std::string Run(const std::vector<std::string>& argv, int* status)
    {
        // Held for the whole exchange: answers carry nothing that ties them to a request, so two
        // threads must not interleave.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_pid <= 0 && !Start())
            return Fail("the Python runner could not be started", status);
        std::string request = std::to_string(argv.size()) + "\n";
        for (const std::string& argument : argv)
            request += argument + "\n";
        if (!WriteAll(request))
            return Fail("the Python runner does not take requests", status);
        std::string header;
        char c = 0;
        // Read one byte at a time so that nothing of the output behind the header is swallowed. If
        // the stream ends early, c is not a line break, which the check below relies on.
        while (ReadAll(&c, 1) && c != '\n')
            header += c;
        int nStatus = 0;
        std::size_t nLength = 0;
        if (c != '\n' || std::sscanf(header.c_str(), "%d %zu", &nStatus, &nLength) != 2)
            return Fail("the Python runner ended", status);
        // The header "0 5" means status 0 and exactly 5 bytes of output, which may contain line
        // breaks.
        std::string output(nLength, '\0');
        if (nLength != 0 && !ReadAll(output.data(), nLength))
            return Fail("the Python runner ended in an answer", status);
        if (status)
            *status = nStatus;
        return output;
    }

private:
    bool Start()
    {
        const char* source = std::getenv("HALDEN_TEST_SOURCE");
        m_pid = SpawnPython({std::string(source ? source : "tests") + "/support/python_runner.py"}, m_nIn, m_nOut);
        return m_pid > 0;
    }

    std::string Fail(const std::string& why, int* status)
    {
        // The pipes are closed before the wait, so that an interpreter waiting for requests sees
        // their end and exits; waiting first could block forever. Resetting m_pid makes the next
        // Run start a new one.
        if (m_pid > 0) {
            ::close(m_nIn);
            ::close(m_nOut);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
        if (status)
            *status = -1;
        return why;
    }

    bool WriteAll(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // A pipe may take only part of the bytes, hence the loop. SpawnPython ignores SIGPIPE,
            // so writing to an ended interpreter returns an error here instead of killing the test
            // program.
            const ssize_t n = ::write(m_nIn, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool ReadAll(char* buffer, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(m_nOut, buffer + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the interpreter closed its end, which is a failure because the caller
            // still expects bytes.
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    std::mutex m_Mutex;
    pid_t m_pid = -1;
    int m_nIn = -1;
    int m_nOut = -1;
};

} // namespace

std::string RunPythonScript(const std::vector<std::string>& argv, int* status)
{
    static CPythonRunner s_Runner;
    return s_Runner.Run(argv, status);
}

std::vector<SIsothermPoint> ReadMeasuredIsotherm(const std::string& fileName)
{
    const char* pszSource = std::getenv("HALDEN_TEST_SOURCE");
    EXPECT_NE(pszSource, nullptr);
    const std::string text =
        ReadFileText(std::filesystem::path(pszSource ? pszSource : ".") / "data" / "isotherms" / fileName);
    // The branch is optional, but loading must come directly before pressure. A point without a
    // branch leaves the first group empty and counts as adsorption.
    const std::regex point(
        R"re((?:"branch":\s*"([a-z]+)",\s*)?"loading":\s*([-+0-9.eE]+),\s*"pressure":\s*([-+0-9.eE]+))re");
    std::vector<SIsothermPoint> points;
    // The groups are reordered: loading 2.5 with pressure 0.1 and no branch becomes {0.1, 2.5,
    // false}.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), point); it != std::sregex_iterator(); ++it)
        points.push_back({std::stod((*it)[3].str()), std::stod((*it)[2].str()), (*it)[1].str() == "des"});
    return points;
}

void WriteFileText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void OfferFuzzSeed(const std::string& name, const std::string& bytes)
{
    const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR");
    if (folder == nullptr || *folder == '\0' || bytes.size() > 256 * 1024)
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The process id keeps test programs running side by side from overwriting each other's seeds;
    // within one process a repeated name replaces the earlier seed.
    std::ofstream os(std::filesystem::path(folder) / (name + "_" + std::to_string(::getpid())),
                     std::ios::binary | std::ios::trunc);
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string HexBytes(const std::vector<unsigned char>& bytes)
{
    std::string out;
    // Room for two digits and the terminating null.
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        if (i)
            out += ' ';
        out += buf;
    }
    return out;
}

std::string HexBytes(const std::string& bytes)
{
    // Converting to unsigned char first makes the byte FF print as FF, not as a sign-extended
    // negative number.
    return HexBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

} // namespace halden::test
