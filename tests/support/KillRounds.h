#pragma once
// The rounds of a crash test: a child process writes user data again and
// again and is killed with SIGKILL at a random moment; the test then opens
// what the child left and checks that every record is an old or a new one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>

#include "support/TestSupport.h"

extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

namespace halden::test {

// What one round left: whether it ran, how the writer ended and the last
// entry it reported finished.
struct SKillRound {
    bool bStarted = false;   // the fork and its pipes worked
    bool bKilled = false;    // the writer died of the kill
    int nExitCode = -1;      // the writer's exit code when it ended by itself
    long nLastDone = 0;      // the last finished entry (nFirst - 1: none)
};

// Starts the writer of a round in a child process and returns its process
// id (-1 when the fork fails); the child closes the parent's pipe ends
// `parentEnds` first. With `bWarmUp` the writer is first called in this
// process with -1 for both descriptors, when it sets itself up as a child
// would, perhaps writes a little into scratch files of its own, and returns.
// Both calls are the same call instruction, so the warm-up runs on the call
// stacks of the children. The sanitizer records each allocation's call stack
// once per process, in a table that a child shares with its parent until it
// writes to it: a child whose stacks are recorded already adds none, where
// otherwise it would copy page after page of that table, in every round.
template <class Writer>
[[gnu::noinline]] pid_t StartWriter(Writer& write, int doneFd, int readyFd, const int (&parentEnds)[2], bool bWarmUp)
{
    for (const bool bChild : {false, true}) {
        if (!bChild && !bWarmUp)
            continue;
        // The sanitizer's allocator caches would otherwise be copied into
        // every child and grow the parent round after round.
        if (bChild && &__sanitizer_purge_allocator != nullptr)
            __sanitizer_purge_allocator();
        const pid_t child = bChild ? ::fork() : 0;
        if (child != 0)
            return child;
        if (bChild) {
            ::close(parentEnds[0]);
            ::close(parentEnds[1]);
        }
        write(bChild ? doneFd : -1, bChild ? readyFd : -1);
        if (bChild)
            ::_exit(0);
    }
    return -1;
}

// One round: forks a writer (`write(doneFd, readyFd)`, which never returns;
// it writes a byte to readyFd once set up and each finished entry's number
// and a line end to doneFd), lets it finish a random number of entries below
// `nMaxWanted`, kills it a random moment (below `nMaxDelayUs` microseconds)
// later and reads its remaining reports. With `bWarmUp` (a test's first
// round) the writer is warmed up in this process first (see StartWriter).
template <class Writer>
SKillRound KillWriterAtRandom(long nFirst, std::mt19937& rng, unsigned nMaxWanted, unsigned nMaxDelayUs, Writer write,
                              bool bWarmUp = false)
{
    SKillRound round;
    round.nLastDone = nFirst - 1;
    int ready[2];
    int done[2];
    if (::pipe(ready) != 0)
        return round;
    if (::pipe(done) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return round;
    }
    const pid_t child = StartWriter(write, done[1], ready[1], {ready[0], done[0]}, bWarmUp);
    ::close(ready[1]);
    ::close(done[1]);
    if (child < 0) {
        ::close(ready[0]);
        ::close(done[0]);
        return round;
    }
    round.bStarted = true;
    char byte = 0;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    FILE* reports = ::fdopen(done[0], "r");
    long n = 0;
    for (unsigned wanted = rng() % nMaxWanted; reports && wanted > 0 && std::fscanf(reports, "%ld", &n) == 1; --wanted)
        round.nLastDone = n;
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % nMaxDelayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    round.bKilled = WIFSIGNALED(status);
    if (WIFEXITED(status))
        round.nExitCode = WEXITSTATUS(status);
    while (reports && std::fscanf(reports, "%ld", &n) == 1)
        round.nLastDone = n;
    if (reports)
        std::fclose(reports);
    else
        ::close(done[0]);
    return round;
}

// One round of a saver: the child makes its saver (`makeSave(false)`, which
// may end the child with its own exit code when it cannot) and saves
// generations nFirst, nFirst + 1, ... with it (`save(g)` false ends the child
// with code 4); the kill comes a random moment after the first save
// finished, so that every round saves at least once however slow the
// machine is. With `nWarmUpSaves` above 0 (a test's first round) this
// process first makes a saver for scratch files (`makeSave(true)`, which
// must not end the process) and saves that many generations from nFirst
// with it, on the children's call stacks (see StartWriter).
template <class MakeSave>
    requires std::is_invocable_v<MakeSave&, bool>
SKillRound KillSaverAtRandom(long nFirst, std::mt19937& rng, unsigned nMaxDelayUs, MakeSave makeSave,
                             long nWarmUpSaves)
{
    return KillWriterAtRandom(
        nFirst, rng, 1, nMaxDelayUs,
        [&](int doneFd, int readyFd) {
            const bool bWarmUp = doneFd < 0;
            auto save = makeSave(bWarmUp);
            for (long g = nFirst; !bWarmUp || g < nFirst + nWarmUpSaves; ++g) {
                if (!save(g)) {
                    if (bWarmUp)
                        return;   // the children will tell
                    ::_exit(4);
                }
                if (bWarmUp)
                    continue;
                const std::string line = std::to_string(g) + "\n";
                (void)!::write(doneFd, line.data(), line.size());
                if (g == nFirst)
                    (void)!::write(readyFd, "r", 1);
            }
        },
        nWarmUpSaves > 0);
}

// The same without a warm-up, with a saver made by `makeSave()`.
template <class MakeSave>
SKillRound KillSaverAtRandom(long nFirst, std::mt19937& rng, unsigned nMaxDelayUs, MakeSave makeSave)
{
    return KillSaverAtRandom(nFirst, rng, nMaxDelayUs, [&makeSave](bool) { return makeSave(); }, 0);
}

// How long a crash test goes on: until enough kills landed where they test
// something (inside an operation of the writer; on a loaded machine a
// writer may finish an operation, or all of them, before the kill comes),
// and no further than a number of rounds and a time limit, which only guard
// against a machine too slow to get there (the test then fails with the
// counts, see Report). nMinRounds: the rounds that run in any case (one for
// each of a test's workloads, say).
//
//     CKillQuota quota(100, 400);
//     while (quota.More() && !HasFailure()) {
//         ... one round ...
//         quota.Count(killedInsideAnOperation);
//     }
//     EXPECT_TRUE(quota.Enough()) << quota.Report();
class CKillQuota {
public:
    CKillQuota(int nWanted, int nMaxRounds, int nMinRounds = 0,
               std::chrono::seconds limit = std::chrono::seconds(300))
        : m_nWanted(nWanted), m_nMaxRounds(nMaxRounds), m_nMinRounds(nMinRounds),
          m_Start(std::chrono::steady_clock::now()), m_End(m_Start + limit)
    {
    }
    bool More() const
    {
        if (m_nRounds < m_nMinRounds)
            return true;
        return m_nLanded < m_nWanted && m_nRounds < m_nMaxRounds && std::chrono::steady_clock::now() < m_End;
    }
    void Count(bool bLanded)
    {
        ++m_nRounds;
        m_nLanded += bLanded ? 1 : 0;
    }
    bool Enough() const { return m_nLanded >= m_nWanted; }
    int Rounds() const { return m_nRounds; }
    int Landed() const { return m_nLanded; }
    std::string Report() const
    {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_Start).count();
        return std::to_string(m_nLanded) + " of the " + std::to_string(m_nWanted) +
               " kills wanted inside an operation landed there, in " + std::to_string(m_nRounds) + " rounds (at most " +
               std::to_string(m_nMaxRounds) + ") and " + std::to_string(seconds) + " s";
    }

private:
    int m_nWanted;
    int m_nMaxRounds;
    int m_nMinRounds;
    int m_nRounds = 0;
    int m_nLanded = 0;
    std::chrono::steady_clock::time_point m_Start;
    std::chrono::steady_clock::time_point m_End;
};

// A scratch folder for a crash test, in memory when the system offers it
// (the kills test the order of the writes, not the speed of the disk's
// syncs), else a fresh folder below the tests' home; an in-memory folder is
// removed with the object.
class CCrashFolder {
public:
    explicit CCrashFolder(const std::string& name)
    {
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec)) {
            m_Path = std::filesystem::path("/dev/shm") / ("halden-" + name + "-" + std::to_string(::getpid()));
            std::filesystem::remove_all(m_Path, ec);
            std::filesystem::create_directories(m_Path, ec);
            m_bMemory = true;
        } else {
            m_Path = FreshFolder();
        }
    }
    ~CCrashFolder()
    {
        std::error_code ec;
        if (m_bMemory)
            std::filesystem::remove_all(m_Path, ec);
    }
    CCrashFolder(const CCrashFolder&) = delete;
    CCrashFolder& operator=(const CCrashFolder&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
    bool m_bMemory = false;
};

} // namespace halden::test
