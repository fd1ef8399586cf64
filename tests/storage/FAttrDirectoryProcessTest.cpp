// Two programs on one folder's attribute database at once: each is a child
// process with its own file manager that counts the folder's sequence number
// up, opens the folder's files through the cache, writes attributes and
// lists the folder, all at the same time as the other. No open may be
// refused and no sequence number may be handed out twice.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "storage/FAttrDirectory.h"
#include "storage/FileManager.h"
#include "FileManagerTestUtil.h"
#include "support/KillRounds.h"
#include "support/LogUIDouble.h"

using namespace halden::test;
using namespace halden::test::filemgr;

namespace {

const CStr kProcessTestModel(u"HALDEN-1");
constexpr int kFiles = 6;
constexpr int kRounds = 40;

CFAttrValueList ProcessSampleAttributes(const std::string& description)
{
    return {{FATTR_MODEL, kProcessTestModel}, {FATTR_KIND, CStr(u"Sample")}, {FATTR_STATUS, CStr(u"1")},
            {FATTR_DESCRIPTION, CStr::FromUtf8(description)}};
}

std::string FileName(int index)
{
    return "00000" + std::to_string(index) + "aa.smp";
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The child's work. Every sequence number it was handed goes to `out`; the
// exit code counts what went wrong (refused opens, numbers not stored,
// listings that failed). In the secured mode the cache reads no file, so
// the listings are not counted.
int RunWriter(const fs::path& folder, int id, int startFd, int out, bool secured)
{
    char go = 0;
    if (::read(startFd, &go, 1) != 1)
        return 100;
    if (secured)
        SetOptionKey(kOptionKeySecuredMode);
    CFileManager manager(kProcessTestModel, false);
    manager.SetIncludeConditions({{FATTR_MODEL, kProcessTestModel, 2}});
    const CFileSpec folderSpec = FolderSpec(folder);
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        if (!manager.IncrementSequenceNumber(folderSpec)) {
            ++failures;
        } else {
            const std::int32_t number = manager.GetSequenceNumber(folderSpec);
            if (!WriteAll(out, &number, sizeof number))
                ++failures;
        }
        const CFileSpec file = SpecOf(folder / FileName(round % kFiles));
        CSubsetFile* pFile = manager.Open(nullptr, file, Hub::ACCESS_READ, true, NSubsetFile::ACCESS_READ);
        if (pFile == nullptr)
            ++failures;
        else
            manager.Release(nullptr, pFile);
        const std::string text = "writer " + std::to_string(id) + " round " + std::to_string(round);
        if (!manager.SetFileAttribute(file, FATTR_DESCRIPTION, CStr::FromUtf8(text)))
            ++failures;
        if (!secured && round % 8 == 0) {
            std::vector<SFileListEntry> entries;
            if (manager.GetFileLists(folderSpec, entries, {}, {}) != 0 || entries.size() != kFiles)
                ++failures;
        }
    }
    return failures;
}

struct SChild {
    pid_t pid = -1;
    int startFd = -1;    // the parent writes one byte to let it begin
    int numbersFd = -1;  // the numbers it was handed
};

SChild StartWriter(const fs::path& folder, int id, bool secured)
{
    int start[2];
    int numbers[2];
    if (::pipe(start) != 0 || ::pipe(numbers) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(start[1]);
        ::close(numbers[0]);
        const int failures = RunWriter(folder, id, start[0], numbers[1], secured);
        ::close(numbers[1]);
        ::_exit(failures > 99 ? 99 : failures);
    }
    ::close(start[0]);
    ::close(numbers[1]);
    return {pid, start[1], numbers[0]};
}

std::vector<std::int32_t> ReadNumbers(int fd)
{
    std::vector<std::int32_t> numbers;
    std::int32_t number = 0;
    std::size_t have = 0;
    char* bytes = reinterpret_cast<char*>(&number);
    for (;;) {
        const ssize_t got = ::read(fd, bytes + have, sizeof number - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += static_cast<std::size_t>(got);
        if (have == sizeof number) {
            numbers.push_back(number);
            have = 0;
        }
    }
    return numbers;
}

class FAttrDirectoryProcesses : public CManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FAttrDirectoryProcesses, TwoWritersNeverShareANumberAndNeverRefuseAFile)
{
    const bool secured = GetParam();
    for (int i = 0; i < kFiles; ++i)
        WriteContainer(m_Folder / FileName(i), {300}, ProcessSampleAttributes("file " + std::to_string(i)));
    constexpr LONG kFirst = 500;
    {
        // The folder's database exists before the writers start, holding a
        // number below the files' own: the writers go on from there.
        CFAttrDirectory cache(m_pManager.get(), FolderSpec(m_Folder), {});
        ASSERT_TRUE(cache.IsValid());
        ASSERT_TRUE(cache.SetSequenceNumber(kFirst));
    }
    m_pManager.reset();   // the children's managers must not find this one

    SChild writers[2] = {StartWriter(m_Folder, 1, secured), StartWriter(m_Folder, 2, secured)};
    for (const SChild& child : writers)
        ASSERT_GT(child.pid, 0);
    for (const SChild& child : writers) {
        ASSERT_EQ(::write(child.startFd, "g", 1), 1);
        ::close(child.startFd);
    }

    std::vector<std::int32_t> all;
    for (const SChild& child : writers) {
        const std::vector<std::int32_t> numbers = ReadNumbers(child.numbersFd);
        ::close(child.numbersFd);
        all.insert(all.end(), numbers.begin(), numbers.end());
        int status = 0;
        ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "refused opens, numbers not stored or failed listings";
    }

    // Every number from kFirst + 1 on was handed out exactly once.
    ASSERT_EQ(all.size(), 2u * kRounds);
    const std::set<std::int32_t> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
    EXPECT_EQ(*distinct.begin(), kFirst + 1);
    EXPECT_EQ(*distinct.rbegin(), kFirst + 2 * kRounds);

    m_pManager = std::make_unique<CFileManager>(kProcessTestModel, false);
    m_pManager->SetIncludeConditions({{FATTR_MODEL, kProcessTestModel, 2}});
    EXPECT_EQ(m_pManager->GetSequenceNumber(FolderSpec(m_Folder)), kFirst + 2 * kRounds);
    std::vector<SFileListEntry> entries;
    m_pManager->RefreshDirectory(FolderSpec(m_Folder));
    EXPECT_EQ(m_pManager->GetFileLists(FolderSpec(m_Folder), entries, {}, {}), 0);
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(m_pManager->GetSequenceNumber(FolderSpec(m_Folder)), kFirst + 2 * kRounds);
}

INSTANTIATE_TEST_SUITE_P(OrdinaryAndSecured, FAttrDirectoryProcesses, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "SecuredMode" : "OrdinaryMode";
                         });

} // namespace

namespace scan_kill {

constexpr int kKillFiles = 700;

std::string KillFileName(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "%06daa.smp", index);
    return name;
}

// The child: one scan of the folder through a cache of its own; a byte on
// `fd` when it begins and another when it is done.
[[noreturn]] void ScanAndExit(const fs::path& folder, int fd)
{
    // The log answers Yes: the child's scans read on past every hundred
    // files, so that they write in whole batches.
    const CFileSpec logFile(CStr::FromUtf8((folder / "templates" / "child.LOG").string()));
    GetLogger()->Attach(std::make_unique<CLogUIDouble>(AnsweringLogRecord(LOG_ANSWER_YES), logFile));
    CFileManager manager(kProcessTestModel, false);
    CFAttrDirectory cache(&manager, FolderSpec(folder), {{FATTR_MODEL, kProcessTestModel, 2}});
    (void)!::write(fd, "b", 1);
    std::vector<SFileListEntry> entries;
    const int result = cache.IsValid() ? cache.ListFiles(entries, {}, {}) : -1;
    (void)!::write(fd, "d", 1);
    ::_exit(result == 0 ? 0 : 1);
}

// The first column of every row of a query on the database; `name` bound to
// every parameter.
std::vector<std::string> QueryColumn(const fs::path& database, const std::string& sql,
                                     const std::string& name = std::string())
{
    std::vector<std::string> values;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i)
        sqlite3_bind_text(statement, i, name.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        values.push_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

class FAttrDirectoryScanKill : public CManagerTest {};

} // namespace scan_kill

using scan_kill::FAttrDirectoryScanKill;

// Scans killed at moments from their first files to their last, with files
// changed, added and removed between them: the next scan finds a sound
// database, and after it every file is listed with the attributes it holds
// now, in the list and in the database alike; no file that is gone is left.
TEST_F(FAttrDirectoryScanKill, AScanKilledAtAnyMomentLeavesACacheTheNextScanRepairs)
{
    using namespace scan_kill;
    std::map<std::string, std::string> expected;   // file name -> description
    // One container file per description, copied to the file names (a file
    // written in full is flushed to the disk, which takes its time).
    std::map<std::string, fs::path> templates;
    auto write = [&](int index, const std::string& description, int secondsAhead) {
        fs::path& source = templates[description];
        if (source.empty()) {
            fs::create_directories(m_Folder / "templates");   // a sub-folder: never scanned
            source = m_Folder / "templates" / ("template" + std::to_string(templates.size()) + ".smp");
            WriteContainer(source, {300}, ProcessSampleAttributes(description));
        }
        const fs::path path = m_Folder / KillFileName(index);
        fs::copy_file(source, path, fs::copy_options::overwrite_existing);
        // Each version of a file gets a time of its own.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(secondsAhead));
        expected[KillFileName(index)] = description;
    };
    for (int i = 0; i < kKillFiles; ++i)
        write(i, "v0", 0);
    m_pManager.reset();

    // A kill at each of these moments after the scan began, and more at
    // once after its start until three scans were cut short.
    const int delaysMs[] = {0, 3, 8, 15, 30, 60, 120, 250};
    halden::test::CKillQuota quota(3, 24, static_cast<int>(std::size(delaysMs)));
    int next = kKillFiles;
    for (int round = 0; quota.More() && !HasFailure(); ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            ScanAndExit(m_Folder, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        char began = 0;
        ASSERT_EQ(::read(pipeFds[0], &began, 1), 1);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(round < static_cast<int>(std::size(delaysMs)) ? delaysMs[round] : 0));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        char done = 0;
        quota.Count(!(WIFEXITED(status) && ::read(pipeFds[0], &done, 1) == 1));
        ::close(pipeFds[0]);

        // Between the scans: files rewritten, one added, one removed.
        for (int i = round; i < kKillFiles; i += 37)
            write(i, "v" + std::to_string(round + 1), 2 * (round + 1));
        write(next++, "new " + std::to_string(round), 0);
        const std::string gone = KillFileName(5 + 3 * round);
        fs::remove(m_Folder / gone);
        expected.erase(gone);
    }
    EXPECT_TRUE(quota.Enough()) << "the scans ended before they were killed: " << quota.Report();

    const fs::path database = m_Folder / "ZOVDIR.DB3";
    EXPECT_EQ(QueryColumn(database, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    m_pManager = std::make_unique<CFileManager>(kProcessTestModel, false);
    CFAttrDirectory cache(m_pManager.get(), FolderSpec(m_Folder), {{FATTR_MODEL, kProcessTestModel, 2}});
    ASSERT_TRUE(cache.IsValid());
    std::vector<SFileListEntry> entries;
    for (int pass = 0; pass < 20 && entries.size() != expected.size(); ++pass)
        ASSERT_EQ(cache.ListFiles(entries, {}, {}), 0);   // a hundred files per question answered No
    std::map<std::string, std::string> listed;
    for (const SFileListEntry& entry : entries)
        listed[Utf8(entry.m_strFileName)] = Utf8(entry.m_strDescription);
    EXPECT_EQ(listed, expected);

    std::map<std::string, std::string> stored;
    for (const auto& [name, description] : expected) {
        const std::vector<std::string> values =
            QueryColumn(database, "SELECT Value FROM Attributes WHERE FileName = ? AND AttributeID = 4", name);
        stored[name] = values.size() == 1 ? values[0] : "rows: " + std::to_string(values.size());
    }
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(QueryColumn(database, "SELECT COUNT(DISTINCT FileName) FROM Attributes WHERE FileName <> 'ZOVDIR.DB3'"),
              std::vector<std::string>{std::to_string(expected.size())});
}
