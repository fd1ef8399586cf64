// A writer of the event database killed at random moments, again and again
// on the same file, while it inserts batches: after each kill the database
// opens, passes SQLite's integrity check, every row is whole, and every
// entry the writer had finished inserting is there.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "logs/InstLogDB.h"
#include "logs/LogsTestUtil.h"

using namespace NInstLog;

namespace {

// Entry n: text "rec <n> " and n % 41 letters, first argument n, second the
// text "arg <n>".
CStr DbEntryText(long n)
{
    return CStr::FromUtf8("rec " + std::to_string(n) + " " + std::string(static_cast<std::size_t>(n % 41), 'x'));
}

constexpr std::int32_t kEvent = 7;   // below 8: the stored text is read back as it is

void RegisterDesc()
{
    RegisterEventDesc(SEventDesc(9284, kEvent, 1, 0, 0, 0, SArgDesc(1, 1), SArgDesc(2, 2)));
}

// Enough batches for the warm-up to write as the writers do.
constexpr long kDbWarmUpEntries = 12;

// Inserts entries first, first + 1, ... for ever in batches of three,
// reporting the last entry of each finished batch. The warm-up (doneFd -1)
// inserts kDbWarmUpEntries and returns.
void RunDbWriter(long first, int doneFd, int readyFd)
{
    RegisterDesc();
    const auto owner = logstest::MakeConfig(8, u"Q8");
    auto config = std::make_shared<CInstLogConfig>(owner);
    auto store = std::make_shared<CInstLogDB>(config, false);
    if (readyFd >= 0)
        (void)!::write(readyFd, "r", 1);
    for (long n = first; doneFd >= 0 || n < first + kDbWarmUpEntries; ++n) {
        SEventEntry entry(config->GetDesc(kEvent, 1), DbEntryText(n), CDateTime(1700000000 + n));
        entry.m_Args.emplace_back(1, static_cast<double>(n), nullptr);
        entry.m_Args.emplace_back(2, CStr::FromUtf8("arg " + std::to_string(n)));
        store->Write(entry);
        if (n % 3 == 2) {
            store->GetDatabase()->OnTimeOut();   // a batch of three
            if (doneFd >= 0) {
                const std::string done = std::to_string(n) + "\n";
                (void)!::write(doneFd, done.data(), done.size());
            }
        }
    }
}

TEST(InstLogDBCrashTest, KilledWriterLeavesWholeEntries)
{
    RegisterDesc();
    const auto owner = logstest::MakeConfig(8, u"Q8");
    logstest::MakeUnitFolder(*owner);
    const std::filesystem::path path = GetInstLogDatabaseFile(owner).GetPath().ToUtf8();
    std::filesystem::remove(path);
    std::mt19937 rng(1913u);
    long next = 0;
    int kills = 0;
    for (int round = 0; round < 30 && !HasFailure(); ++round) {
        // The first round warms the writer up in a scratch program folder,
        // on the children's call stacks (see KillWriterAtRandom).
        const logstest::SKillRound killed = logstest::KillWriterAtRandom(
            next, rng, 6, 3000,
            [next](int doneFd, int readyFd) {
                std::optional<logstest::CScratchProgramFolder> scratch;
                if (doneFd < 0)
                    scratch.emplace();
                RunDbWriter(next, doneFd, readyFd);
            },
            round == 0);
        ASSERT_TRUE(killed.bStarted);
        kills += killed.bKilled ? 1 : 0;
        const long lastDone = killed.nLastDone;

        // The file opens (rolling back a batch under way) and is sound.
        sqlite3* pDb = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &pDb, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt* pCheck = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(pDb, "PRAGMA integrity_check", -1, &pCheck, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(pCheck), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(pCheck, 0)), "ok") << "round " << round;
        sqlite3_finalize(pCheck);
        sqlite3_close(pDb);

        // Every row whole, in order, read through the store itself.
        auto config = std::make_shared<CInstLogConfig>(owner);
        auto store = std::make_shared<CInstLogDB>(config, false);
        SEventFilter filter;
        filter.m_Selection = {kEvent};
        filter.m_bNewestFirst = 0;
        std::set<long> present;
        long last = -1;
        for (CIterator it(store->CreateIterator(0, filter)); !it.AtEnd(); it.Next()) {
            const SEventEntry& entry = it.Current();
            ASSERT_EQ(entry.m_Args.size(), 2u) << "round " << round;
            const long k = static_cast<long>(entry.m_Args[0].m_Number.GetValue());
            ASSERT_EQ(entry.m_strText.ToUtf8(), DbEntryText(k).ToUtf8()) << "round " << round;
            ASSERT_EQ(entry.m_Args[1].m_strText.ToUtf8(), "arg " + std::to_string(k)) << "round " << round;
            ASSERT_EQ(entry.m_Time, CDateTime(1700000000 + k)) << "round " << round;
            ASSERT_GT(k, last) << "round " << round;
            last = k;
            present.insert(k);
        }
        for (long k = 0; k <= lastDone; ++k) {
            ASSERT_TRUE(present.count(k)) << "round " << round << ": entry " << k << " lost";
        }
        next = std::max(lastDone, last) + 1;
    }
    EXPECT_GT(kills, 20);
    EXPECT_GT(next, 30);
}

} // namespace
