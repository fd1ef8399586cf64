// Two programs on one folder's attribute database at once: each is a child
// process with its own file manager that counts the folder's sequence number
// up, opens the folder's files through the cache, writes attributes and
// lists the folder, all at the same time as the other. No open may be
// refused and no sequence number may be handed out twice.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/OptionKeys.h"
#include "storage/FAttrDirectory.h"
#include "storage/FileManager.h"
#include "FileManagerTestUtil.h"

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

} // namespace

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
