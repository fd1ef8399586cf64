// The crash handler. Every deliberate failure runs in a child process made
// with fork(); the parent checks how the child ended, the dump it left in
// "Log" and the report of the next start.
#include <gtest/gtest.h>

#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/CrashHandler.h"
#include "core/VersionInfo.h"
#include "ScopedEnv.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using coretest::CScopedEnv;
using halden::test::FreshFolder;
using halden::test::ReadFileText;
using halden::test::WriteFileText;

namespace {

// Runs the body in a child whose program folder is `home`, with the handlers
// installed; returns the child's wait status. The child never returns into
// the test framework.
int RunChild(const fs::path& home, const std::function<void()>& body,
             const char* dumpType = nullptr, bool install = true)
{
    // fork() copies unflushed output into the child, where a later flush would print it a second
    // time.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The signal that ends a crashing child leaves no core file.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // Set after the fork, so the parent's own environment stays as it was. The dump type is
        // set or removed in either case, so a value inherited from the shell cannot change a
        // test's result.
        setenv("HALDEN_HOME", home.c_str(), 1);
        if (dumpType)
            setenv("ZOV_MINI_DUMP_TYPE", dumpType, 1);
        else
            unsetenv("ZOV_MINI_DUMP_TYPE");
        // The handler object lives in this block, so it still exists while the body runs.
        if (install) {
            CCrashHandler handler;
            handler.InstallProcessHandlers();
            handler.InstallThreadHandlers();
            body();
        } else {
            body();
        }
        // Reached only when the body returns, that is, when the expected failure did not end the
        // child. _exit() skips the exit handlers and static destructors copied from the parent,
        // and 99 shows in the wait status as a normal exit, which KilledBy rejects.
        _exit(99);
    }
    int status = -1;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
}

// Ended by the signal: the handler hands the failure's signal on to the
// parent once the dump is written.
bool KilledBy(int status, int signal)
{
    // A normal exit gives false whatever its code, so the bodies can use _exit() with numbers of
    // their own to tell which step went wrong.
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// Lists whatever is in "Log", in no particular order. A missing folder sets the error code instead
// of throwing and gives an empty list.
std::vector<fs::path> Dumps(const fs::path& home)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(home / "Log", ec))
        files.push_back(entry.path());
    return files;
}

// The dump names ("log_%H.%M_%B-%d-%Y") of every minute from `from` to `to`,
// in the user's locale as the handler takes it.
std::set<std::string> NameStems(time_t from, time_t to)
{
    std::set<std::string> stems;
    // The empty name takes the time locale from the environment without changing the process's
    // global one. The result is null when that locale is not installed; strftime then formats with
    // the current locale.
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    // Steps of 30 seconds cannot jump over a minute, and the set drops the repeats. With both ends
    // at 12:00:10 the times run from 11:59:10 to 12:01:10 and give three names: 11.59, 12.00 and
    // 12.01. The extra minute on each side allows for a dump named close to a minute's change.
    for (time_t t = from - 60; t <= to + 60; t += 30) {
        std::tm tm{};
        localtime_r(&t, &tm);
        char text[128];
        const std::size_t n = locale ? strftime_l(text, sizeof(text), "log_%H.%M_%B-%d-%Y", &tm, locale)
                                     : strftime(text, sizeof(text), "log_%H.%M_%B-%d-%Y", &tm);
        stems.insert(std::string(text, n));
    }
    if (locale)
        freelocale(locale);
    return stems;
}

// Plays the next start of the program inside the test process, with HALDEN_HOME naming the folder
// the child used. Asking uses the report up: a second call for the same crash gives an empty text.
std::string Report(const fs::path& home)
{
    CScopedEnv env("HALDEN_HOME", home.c_str());
    return CCrashHandler::ReportPreviousCrash().ToUtf8();
}

// Goes on one character after each match, so overlapping matches count too: "aa" is found twice in
// "aaa".
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++count;
    return count;
}

} // namespace

TEST(CrashHandlerTest, DeliberateCrashLeavesOneDumpAndTheNextStartReportsIt)
{
    const fs::path home = FreshFolder();
    // Together with the time taken after the child's end, this brackets the moment of the dump,
    // from which NameStems derives the names allowed.
    const time_t before = time(nullptr);
    const int status = RunChild(home, [] {
        // A second thread, blocked in a read, answers with its own stack.
        int fds[2];
        // The exit codes 96 to 98 mark a failed preparation, so it cannot pass for the crash under
        // test.
        if (pipe(fds) != 0)
            _exit(98);
        // It signs in through a second pipe once it runs (a new thread
        // blocks signals until then), whatever time that takes.
        int started[2];
        if (pipe(started) != 0)
            _exit(98);
        std::thread worker([fd = fds[0], sign = started[1]] {
            char c = 'r';
            if (write(sign, &c, 1) != 1)
                _exit(97);
            // The write end stays open in this process and nothing is written to it, so the read
            // blocks. If a signal interrupts it, it returns -1, which is not 0, and the loop reads
            // again; the worker is therefore still there when the dump is made.
            while (read(fd, &c, 1) != 0) {
            }
        });
        // The worker never ends, so a join would hang, and destroying a thread object that is
        // still joinable calls std::terminate, which would be a different failure from the one
        // tested.
        worker.detach();
        char c = 0;
        if (read(started[0], &c, 1) != 1)
            _exit(96);
        raise(SIGSEGV);
    });
    const time_t after = time(nullptr);
    EXPECT_TRUE(KilledBy(status, SIGSEGV)) << status;

    const std::vector<fs::path> dumps = Dumps(home);
    ASSERT_EQ(dumps.size(), 1u);
    const std::string name = dumps[0].filename().string();
    // The month's name comes from the locale, so the pattern accepts any text there without a dash
    // or slash.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(log_\d\d\.\d\d_[^-/]+-\d\d-\d{4}\.dmp)"))) << name;
    const std::set<std::string> stems = NameStems(before, after);
    // Cuts the four characters of ".dmp" to compare the bare stem.
    EXPECT_TRUE(stems.count(name.substr(0, name.size() - 4))) << name;

    const std::string dump = ReadFileText(dumps[0]);
    EXPECT_NE(dump.find("Signal: 11 (SIGSEGV)"), std::string::npos) << dump;
    EXPECT_NE(dump.find(std::string("\nVersion: ") + GetProgramVersionText() + "\n"), std::string::npos);
    EXPECT_NE(dump.find("\nTime: "), std::string::npos);
    EXPECT_NE(dump.find("Dump type: MiniDumpNormal (0x00000000)"), std::string::npos);
    EXPECT_EQ(dump.find("Memory map:"), std::string::npos);
    // Both threads with their stacks.
    EXPECT_EQ(Count(dump, "\nThread "), 2u) << dump;
    EXPECT_NE(dump.find("where the failure happened:"), std::string::npos);
    // The blocked worker must have delivered its stack; this text would mean that a thread was
    // given up on.
    EXPECT_EQ(dump.find("did not answer"), std::string::npos) << dump;
    EXPECT_GE(Count(dump, "[0x"), 4u) << dump;

    // The next start reports it, once.
    const std::string report = Report(home);
    EXPECT_NE(report.find(dumps[0].string()), std::string::npos) << report;
    EXPECT_NE(report.find("SIGSEGV"), std::string::npos) << report;
    EXPECT_EQ(Report(home), "");
}

TEST(CrashHandlerTest, DumpNeverReplacesAnEarlierOne)
{
    const fs::path home = FreshFolder();
    fs::create_directories(home / "Log");
    const time_t now = time(nullptr);
    // With the margin in NameStems this covers every minute from one before now to three after.
    // Whichever minute the child crashes in, its first choice of name is already taken.
    const std::set<std::string> stems = NameStems(now, now + 120);
    for (const std::string& stem : stems)
        WriteFileText(home / "Log" / (stem + ".dmp"), "earlier");

    const int status = RunChild(home, [] { std::abort(); });
    EXPECT_TRUE(KilledBy(status, SIGABRT)) << status;

    std::vector<fs::path> fresh;
    for (const fs::path& dump : Dumps(home)) {
        // The files made beforehand are known by their content, so an overwritten one would turn
        // up here as fresh and also make the total below too small.
        if (ReadFileText(dump) == "earlier")
            continue;
        fresh.push_back(dump);
    }
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(Dumps(home).size(), stems.size() + 1);
    const std::string name = fresh[0].filename().string();
    // substr() throws when the start lies past the end, and a wrapped subtraction would give such
    // a start; this check stops the test first.
    ASSERT_GT(name.size(), 6u);
    // The second dump of a minute gets "_2" before the extension. Those six characters come off
    // before the stem is compared.
    EXPECT_EQ(name.substr(name.size() - 6), "_2.dmp") << name;
    EXPECT_TRUE(stems.count(name.substr(0, name.size() - 6))) << name;
    EXPECT_NE(ReadFileText(fresh[0]).find("Signal: 6 (SIGABRT)"), std::string::npos);
    EXPECT_NE(Report(home).find(fresh[0].string()), std::string::npos);
}

TEST(CrashHandlerTest, DumpTypeIsMatchedWithRegardToCase)
{
    struct Case {
        const char* name;
        DWORD type;
    };
    // Only an exact single name selects a type. Another case, a leading space, two names in one
    // value, an empty text and a null pointer all fall back to MiniDumpNormal.
    const Case cases[] = {
        {"MiniDumpNormal", MiniDumpNormal},
        {"MiniDumpWithFullMemory", MiniDumpWithFullMemory},
        {"minidumpwithfullmemory", MiniDumpNormal},
        {"MiniDumpWithDataSegs", MiniDumpWithDataSegs},
        {"MiniDumpWithTokenInformation", MiniDumpWithTokenInformation},
        {"MiniDumpValidTypeFlags", 0x0007FFFF},
        {" MiniDumpWithDataSegs", MiniDumpNormal},
        {"MiniDumpWithDataSegs MiniDumpWithFullMemory", MiniDumpNormal},
        {"", MiniDumpNormal},
        {nullptr, MiniDumpNormal},
    };
    for (const Case& c : cases) {
        // Each row is checked twice: by passing the name directly, and through the environment
        // variable that the handler reads.
        EXPECT_EQ(GetCrashDumpTypeOf(c.name), c.type) << (c.name ? c.name : "(null)");
        CScopedEnv env("ZOV_MINI_DUMP_TYPE", c.name);
        EXPECT_EQ(GetCrashDumpType(), c.type) << (c.name ? c.name : "(unset)");
    }
    EXPECT_STREQ(GetCrashDumpTypeName(MiniDumpWithFullMemory), "MiniDumpWithFullMemory");
    // 0x3 combines the flags 0x1 and 0x2, and a combination has no name of its own.
    EXPECT_EQ(GetCrashDumpTypeName(0x3), nullptr);

    // The type decides the dump's kind: memory types add the memory map.
    const fs::path full = FreshFolder() / "full";
    const fs::path lower = full.parent_path() / "lower";
    fs::create_directories(full);
    fs::create_directories(lower);
    EXPECT_TRUE(KilledBy(RunChild(full, [] { raise(SIGFPE); }, "MiniDumpWithFullMemory"), SIGFPE));
    // The same name in lower case must act as the normal type in a real crash too, so this dump
    // has no memory map.
    EXPECT_TRUE(KilledBy(RunChild(lower, [] { raise(SIGFPE); }, "minidumpwithfullmemory"), SIGFPE));
    ASSERT_EQ(Dumps(full).size(), 1u);
    ASSERT_EQ(Dumps(lower).size(), 1u);
    const std::string fullDump = ReadFileText(Dumps(full)[0]);
    const std::string lowerDump = ReadFileText(Dumps(lower)[0]);
    EXPECT_NE(fullDump.find("Dump type: MiniDumpWithFullMemory (0x00000002)"), std::string::npos);
    EXPECT_NE(fullDump.find("\nMemory map:\n"), std::string::npos);
    EXPECT_NE(lowerDump.find("Dump type: MiniDumpNormal (0x00000000)"), std::string::npos);
    EXPECT_EQ(lowerDump.find("Memory map:"), std::string::npos);
}

TEST(CrashHandlerTest, TerminateAndAllocationFailureWriteDumps)
{
    struct Case {
        const char* what;
        std::function<void()> fail;
        const char* expected;
        int signal; // the one that ends the process
    };
    // The allocation case calls the installed new-handler directly, so no memory has to run out;
    // it relies on RunChild having installed the handlers first.
    const Case cases[] = {
        {"terminate", [] { std::terminate(); }, "Cause: call of terminate", SIGABRT},
        {"uncaught", [] {
             // An exception that leaves a thread's function calls std::terminate on that thread,
             // so join() never returns. The dump must still carry the exception's text.
             std::thread([] { throw std::runtime_error("boom in worker"); }).join();
         },
         "boom in worker", SIGABRT},
        {"allocation", [] { std::get_new_handler()(); }, "Cause: allocation failure", SIGABRT},
        {"illegal", [] { raise(SIGILL); }, "Signal: 4 (SIGILL)", SIGILL},
        {"bus", [] { raise(SIGBUS); }, "Signal: 7 (SIGBUS)", SIGBUS},
    };
    const fs::path base = FreshFolder();
    for (const Case& c : cases) {
        // A folder for each case keeps the dumps apart, so exactly one is expected in each.
        const fs::path home = base / c.what;
        fs::create_directories(home);
        const int status = RunChild(home, c.fail);
        EXPECT_TRUE(KilledBy(status, c.signal)) << c.what << " " << status;
        const std::vector<fs::path> dumps = Dumps(home);
        ASSERT_EQ(dumps.size(), 1u) << c.what;
        EXPECT_NE(ReadFileText(dumps[0]).find(c.expected), std::string::npos)
            << c.what << "\n" << ReadFileText(dumps[0]);
        EXPECT_NE(Report(home), "") << c.what;
    }
}

TEST(CrashHandlerTest, TermIntAndHangUpEndTheProgramInOrder)
{
    // With the application watching: the request arrives through the pipe,
    // no dump; a second signal ends the process at once, still no dump.
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        const fs::path watched = FreshFolder();
        const int status = RunChild(watched, [&watched, signal] {
            // Without this call the same signals end the process at the first one, as the second
            // half of the test shows.
            CCrashHandler::SetOrderlyShutdown(true);
            const int fd = CCrashHandler::GetShutdownRequestFd();
            // The descriptor must be valid and no request may be waiting yet, otherwise the check
            // after the signal would prove nothing.
            if (fd < 0 || CCrashHandler::TakeShutdownRequest() != 0)
                _exit(10);
            raise(signal);
            // raise() returns only after the signal's handler has run, so the request is already
            // in the pipe and poll needs no waiting time.
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 0) != 1 || CCrashHandler::TakeShutdownRequest() != signal)
                _exit(11);
            if (poll(&p, 1, 0) != 0)   // drained
                _exit(12);
            // The wait status alone cannot tell whether the first or the second signal ended the
            // child. This file proves that it got past the first.
            WriteFileText(watched / "asked-in-order", "yes");
            raise(signal);
            // Reached only if the second signal did not end the process; the exit code then fails
            // the KilledBy check.
            _exit(13);
        });
        EXPECT_TRUE(KilledBy(status, signal)) << signal << " " << status;
        EXPECT_TRUE(fs::exists(watched / "asked-in-order")) << signal;
        // Not even the folder may appear, since an ordered end is no crash; the report of the next
        // start is empty for the same reason.
        EXPECT_FALSE(fs::exists(watched / "Log")) << signal;
        EXPECT_EQ(Report(watched), "") << signal;
    }

    // Nobody watching: the usual end of the signal, no dump.
    const fs::path plain = FreshFolder() / "plain";
    fs::create_directories(plain);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const int s = RunChild(plain, [signal] { raise(signal); });
        EXPECT_TRUE(KilledBy(s, signal)) << s;
    }
    // The three runs share one folder, so a single check after the loop covers them all.
    EXPECT_FALSE(fs::exists(plain / "Log"));
    EXPECT_EQ(Report(plain), "");
}

TEST(CrashHandlerTest, FolderThatCannotBeMadeIsReported)
{
    const fs::path home = FreshFolder();
    // A plain file holds the name "Log", so the folder cannot be created. The child must still end
    // by its own signal, and the next start must name the path that failed.
    WriteFileText(home / "Log", "a file where the folder belongs");
    EXPECT_TRUE(KilledBy(RunChild(home, [] { raise(SIGSEGV); }), SIGSEGV));
    const std::string report = Report(home);
    EXPECT_NE(report.find("could not be created"), std::string::npos) << report;
    EXPECT_NE(report.find((home / "Log").string()), std::string::npos) << report;
}

TEST(CrashHandlerTest, DamagedNoteGivesThePlainReport)
{
    const fs::path home = FreshFolder();
    const std::string plain = "The program ended unexpectedly at its last run.";
    // A whole note has a line with two numbers, a line with the cause and a line with the dump's
    // path, as in the last case of this test. Each text here breaks that form or its values, and
    // the report then falls back to the general sentence.
    const std::vector<std::string> notes = {
        "garbage", "", "7 11\ncause\n/x.dmp\n", "0 11\n\n/x.dmp\n", "0 11\ncause\n",
        std::string(20000, 'x'),
    };
    for (const std::string& note : notes) {
        WriteFileText(home / "test_core.CRASH", note);
        EXPECT_EQ(Report(home), plain) << note.substr(0, 40);
        // A damaged note is removed as well, so it is not reported again at every start.
        EXPECT_FALSE(fs::exists(home / "test_core.CRASH"));
    }
    // This note is well formed. Its first number, 2, selects the message about an incomplete dump;
    // the 6 is SIGABRT's number.
    WriteFileText(home / "test_core.CRASH", "2 6\nSIGABRT, abort\n/tmp/x.dmp\n");
    EXPECT_NE(Report(home).find("could not be written completely"), std::string::npos);
}

TEST(CrashHandlerTest, CapturedPointAndUnpreparedWriter)
{
    // A point captured without a failure carries no signal and no code, and both of its addresses
    // name the same place.
    const SCrashInfo info = CaptureExceptionPointers();
    EXPECT_EQ(info.nSignal, 0);
    EXPECT_EQ(info.nCode, 0);
    EXPECT_NE(info.pAddress, nullptr);
    EXPECT_EQ(info.pInstruction, info.pAddress);
    // This process never installed the handlers.
    EXPECT_EQ(WriteCrashDump(info), CRASH_DUMP_NOT_PREPARED);
    // The other tests install the handlers only in their forked children, so this process has no
    // request pipe and no dump folder whatever order the tests run in.
    EXPECT_EQ(CCrashHandler::GetShutdownRequestFd(), -1);
    EXPECT_STREQ(CCrashHandler::GetDumpFolder(), "");
}
