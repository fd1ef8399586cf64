// A writer of the event-log file killed at random moments, again and again
// on the same file, while it appends entries and purges the file: after each
// kill every record is whole (the file may end in the first bytes of the
// entry under way, which the next writer cuts), and no entry that the writer
// had finished writing and that the purge keeps is missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "logs/InstLogFile.h"
#include "logs/LogsTestUtil.h"

using namespace NInstLog;

namespace {

// Entry n: "rec <n> " and n % 37 letters; event 0 (kept by the purge) for
// even n, event 5 (dropped by it unless among the newest) for odd n.
CStr FileEntryText(long n)
{
    return CStr::FromUtf8("rec " + std::to_string(n) + " " + std::string(static_cast<std::size_t>(n % 37), 'x'));
}

std::uint16_t EntryEvent(long n)
{
    return n % 2 == 0 ? 0 : 5;
}

constexpr std::size_t kKeepNewest = 30;

// The bytes of entry n's record before its time (which the test cannot know).
std::string UnderWayPrefix(long n)
{
    std::ostringstream time;
    CDateTime().WriteData(time);
    const std::string record = NInstLogFile::EncodeRecord(FileEntryText(n), EntryEvent(n), CDateTime());
    return record.substr(0, record.size() - time.str().size());
}

// Enough entries for the warm-up to purge the file and rewrite it.
constexpr long kFileWarmUpEntries = 2 * static_cast<long>(kKeepNewest);

// Writes entries first, first + 1, ... for ever, reporting each finished
// one. The warm-up (doneFd -1) writes kFileWarmUpEntries and returns.
void RunFileWriter(long first, int doneFd, int readyFd)
{
    const auto owner = logstest::MakeConfig(9, u"K9");
    auto config = std::make_shared<CInstLogConfig>(owner);
    CInstLogFile store(config);
    store.SetKeepNewest(kKeepNewest);
    if (readyFd >= 0)
        (void)!::write(readyFd, "r", 1);
    for (long n = first; doneFd >= 0 || n < first + kFileWarmUpEntries; ++n) {
        if (n % 5 == 0)
            owner->WriteString(CStr(u"LogFileUpdate"), CStr());   // the next write purges
        CDateTime now;
        now.SetNow();
        store.Write(SEventEntry(config->GetDesc(EntryEvent(n), -1), FileEntryText(n), now));
        if (doneFd >= 0) {
            const std::string done = std::to_string(n) + "\n";
            (void)!::write(doneFd, done.data(), done.size());
        }
    }
}

// The program folder in memory when the system offers it: the kills test
// the order of the writes, not the speed of the disk's syncs.
class CProgramFolderInMemory {
public:
    CProgramFolderInMemory()
    {
        std::error_code ec;
        if (!std::filesystem::is_directory("/dev/shm", ec))
            return;
        m_Folder = std::filesystem::path("/dev/shm") / ("halden-logcrash-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Folder, ec);
        std::filesystem::create_directories(m_Folder, ec);
        m_Home = std::getenv("HALDEN_HOME");
        ::setenv("HALDEN_HOME", m_Folder.c_str(), 1);
    }
    ~CProgramFolderInMemory()
    {
        if (m_Folder.empty())
            return;
        ::setenv("HALDEN_HOME", m_Home.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }

private:
    std::filesystem::path m_Folder;
    std::string m_Home;
};

TEST(InstLogFileCrashTest, KilledWriterLeavesWholeRecords)
{
    CProgramFolderInMemory memory;
    const auto owner = logstest::MakeConfig(9, u"K9");
    logstest::MakeUnitFolder(*owner);
    auto config = std::make_shared<CInstLogConfig>(owner);
    const CInstLogFile probe(config);
    const std::filesystem::path path = probe.GetFileSpec().GetPath().ToUtf8();
    std::filesystem::remove(path);
    std::mt19937 rng(4711u);
    long next = 0;
    int kills = 0;
    for (int round = 0; round < 60 && !HasFailure(); ++round) {
        // The writer reports each finished entry through a pipe; the kill
        // comes a random number of entries and then a random moment later.
        // The first round warms the writer up in a scratch program folder,
        // on the children's call stacks (see KillWriterAtRandom), so that it
        // writes and purges there as the children will here.
        const logstest::SKillRound killed = logstest::KillWriterAtRandom(
            next, rng, 12, 4000,
            [next](int doneFd, int readyFd) {
                std::optional<logstest::CScratchProgramFolder> scratch;
                if (doneFd < 0)
                    scratch.emplace();
                RunFileWriter(next, doneFd, readyFd);
            },
            round == 0);
        ASSERT_TRUE(killed.bStarted);
        kills += killed.bKilled ? 1 : 0;
        const long lastDone = killed.nLastDone;

        // Every record whole, in order, up to the end of the file.
        const std::string bytes = halden::test::ReadFileText(path);
        std::istringstream in(bytes);
        std::vector<long> numbers;
        NInstLogFile::SRecord record;
        std::streamoff end = 0;
        while (NInstLogFile::ReadRecord(in, record)) {
            end = in.tellg();
            const std::string text = record.strText.ToUtf8();
            ASSERT_EQ(text.rfind("rec ", 0), 0u) << "round " << round;
            const long n = std::stol(text.substr(4));
            ASSERT_EQ(text, FileEntryText(n).ToUtf8()) << "round " << round;
            ASSERT_EQ(record.nEvent, EntryEvent(n)) << "round " << round;
            if (!numbers.empty()) {
                ASSERT_GT(n, numbers.back()) << "round " << round;
            }
            numbers.push_back(n);
        }
        // After the whole records, at most the first bytes of the entry under
        // way (its write cut short by the kill), which the next writer cuts.
        if (static_cast<std::size_t>(end) != bytes.size()) {
            ASSERT_TRUE(in.eof()) << "round " << round << ": a damaged record";
            const std::string rest = bytes.substr(static_cast<std::size_t>(end));
            const std::string underWay = UnderWayPrefix(lastDone + 1);
            ASSERT_EQ(rest.substr(0, underWay.size()), underWay.substr(0, rest.size()))
                << "round " << round << ": the bytes after the last whole record are not the entry under way";
        }
        // Nothing beyond the entry under way; every finished entry of event
        // 0 is there, and so is every finished entry among the newest.
        if (!numbers.empty()) {
            ASSERT_LE(numbers.back(), lastDone + 1) << "round " << round;
        }
        std::set<long> present(numbers.begin(), numbers.end());
        for (long k = 0; k <= lastDone; k += 2) {
            ASSERT_TRUE(present.count(k)) << "round " << round << ": entry " << k << " lost";
        }
        // (The entry under way may have purged already, as the newest.)
        for (long k = std::max(0L, lastDone - static_cast<long>(kKeepNewest) + 2); k <= lastDone; ++k) {
            ASSERT_TRUE(present.count(k)) << "round " << round << ": recent entry " << k << " lost";
        }
        next = std::max(lastDone, numbers.empty() ? -1 : numbers.back()) + 1;
    }
    EXPECT_GT(kills, 40);
    EXPECT_GT(next, 200);   // the file was purged dozens of times
}

} // namespace
