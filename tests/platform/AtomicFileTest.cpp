/*
 * Checks WriteFileAtomically and ReadWholeFile against the real file system. The tests work in
 * folders from FreshFolder, make the call, then look at the file's content, its mode or the names
 * left in the folder. Success is 0 and failure an errno value, so results are compared with
 * ENOENT, EACCES and the like. Listing the folder afterwards shows whether a temporary file was
 * left behind.
 */
#include "platform/AtomicFile.h"

#include "PlatformTestUtil.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace platform;
namespace fs = std::filesystem;
using halden::test::FreshFolder;
using halden::test::ReadFileText;
using halden::test::WriteFileText;

// The iterator gives entries in no fixed order, so the sort is what lets callers compare with a
// literal list. Names that begin with a dot are included, so a hidden temporary would show up as
// well; subfolders are listed but not entered.
std::vector<std::string> platformtest::FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Masking with 07777 drops the file-type bits, so a regular file's 0100644 comes back as 0644. If
// stat fails, the test is marked as failed and the zeroed struct gives 0.
mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

} // namespace

TEST(AtomicFile, CreatesAndReplacesWithoutLeftovers)
{
    const fs::path folder = FreshFolder();
    const fs::path file = folder / "settings.ini";
    ASSERT_EQ(WriteFileAtomically(file.string(), "first\n"), 0);
    EXPECT_EQ(ReadFileText(file), "first\n");
    // The literal holds a zero byte, so the length is given: two letters, the zero and four
    // letters make 7. Without it the string would end after "se".
    ASSERT_EQ(WriteFileAtomically(file.string(), std::string("se\0cond", 7)), 0);
    EXPECT_EQ(ReadFileText(file), std::string("se\0cond", 7));
    ASSERT_EQ(WriteFileAtomically(file.string(), ""), 0);
    EXPECT_EQ(ReadFileText(file), "");
    EXPECT_EQ(platformtest::FolderEntries(folder), std::vector<std::string>{"settings.ini"});
}

TEST(AtomicFile, NewFileTakesUmaskAndReplacedFileKeepsItsMode)
{
    const fs::path folder = FreshFolder();
    // A file asked for with 0666 under mask 022 ends up as 0644. The mask belongs to the whole
    // process, so the old one is kept here and put back after the check.
    const mode_t mask = ::umask(022);
    const fs::path fresh = folder / "fresh.txt";
    ASSERT_EQ(WriteFileAtomically(fresh.string(), "x"), 0);
    EXPECT_EQ(ModeOf(fresh), 0644u);
    ::umask(mask);

    const fs::path kept = folder / "kept.txt";
    WriteFileText(kept, "old");
    // 0640 is not what a new file gets under the usual mask, so the check below can tell a kept
    // mode from a fresh one.
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    ASSERT_EQ(WriteFileAtomically(kept.string(), "new"), 0);
    EXPECT_EQ(ModeOf(kept), 0640u);
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary)
{
    const fs::path folder = FreshFolder();
    // A missing parent folder is reported and not created.
    EXPECT_EQ(WriteFileAtomically((folder / "no" / "such.txt").string(), "x"), ENOENT);
    EXPECT_FALSE(fs::exists(folder / "no"));
    EXPECT_EQ(WriteFileAtomically("", "x"), ENOENT);

    fs::create_directory(folder / "dir");
    EXPECT_EQ(WriteFileAtomically((folder / "dir").string(), "x"), EISDIR);
    EXPECT_TRUE(fs::is_directory(folder / "dir"));
    EXPECT_EQ(platformtest::FolderEntries(folder), std::vector<std::string>{"dir"});
}

TEST(AtomicFile, AFileTheUserMayNotWriteIsNeverReplaced)
{
    const fs::path folder = FreshFolder();
    // The folder lets anyone rename; only the file's own permission says no.
    for (const mode_t mode : {0444u, 0400u, 0000u, 0044u}) {
        const fs::path file = folder / "locked.ini";
        WriteFileText(file, "[public]\nkept=1\n");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        EXPECT_EQ(WriteFileAtomically(file.string(), "replaced"), EACCES) << std::oct << mode;
        ::chmod(file.c_str(), 0600);
        // The chmod to 0600 has to come before this read: under 0000 and 0044 the owner could not
        // open the file to compare it.
        EXPECT_EQ(ReadFileText(file), "[public]\nkept=1\n") << std::oct << mode;
        EXPECT_EQ(platformtest::FolderEntries(folder), std::vector<std::string>{"locked.ini"}) << std::oct << mode;
        EXPECT_EQ(ModeOf(file), 0600u);
        fs::remove(file);
    }
}

TEST(AtomicFile, FullDiskMidWayKeepsTheOldFile)
{
    // A file-size limit makes the write fail part of the way through, as a
    // full disk would.
    const fs::path folder = FreshFolder();
    const fs::path file = folder / "data.bin";
    WriteFileText(file, "old content");

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, because a process without privileges may raise that again up
    // to the hard limit.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and checked later, so that the limit and the signal handler are back in
    // place before any expectation runs.
    const int error = WriteFileAtomically(file.string(), std::string(100000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(ReadFileText(file), "old content");
    EXPECT_EQ(platformtest::FolderEntries(folder), std::vector<std::string>{"data.bin"});
}

TEST(AtomicFile, SymbolicLinkStaysAndItsTargetIsReplaced)
{
    const fs::path folder = FreshFolder();
    fs::create_directory(folder / "real");
    WriteFileText(folder / "real" / "target.ini", "old");
    fs::create_symlink(folder / "real" / "target.ini", folder / "link.ini");
    // A rename onto a link replaces the link itself. The checks tell the two outcomes apart:
    // link.ini must still be a link, and the new text must be in real/target.ini.
    ASSERT_EQ(WriteFileAtomically((folder / "link.ini").string(), "new"), 0);
    EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
    EXPECT_EQ(ReadFileText(folder / "real" / "target.ini"), "new");
    EXPECT_EQ(platformtest::FolderEntries(folder / "real"), std::vector<std::string>{"target.ini"});
}

TEST(AtomicFile, ReadWholeFile)
{
    const fs::path folder = FreshFolder();
    std::string bytes = "stale";
    // The string starts as "stale", so finding it empty shows that a failed read clears it.
    EXPECT_EQ(ReadWholeFile((folder / "missing").string(), bytes), ENOENT);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(ReadWholeFile(folder.string(), bytes), EISDIR);

    WriteFileText(folder / "f", std::string(1000, 'a'));
    EXPECT_EQ(ReadWholeFile((folder / "f").string(), bytes), 0);
    EXPECT_EQ(bytes, std::string(1000, 'a'));
    // The size limit is inclusive: 1000 bytes pass with a limit of 1000, while 999 gives EFBIG and
    // empties the string that the call before had filled.
    EXPECT_EQ(ReadWholeFile((folder / "f").string(), bytes, 1000), 0);
    EXPECT_EQ(ReadWholeFile((folder / "f").string(), bytes, 999), EFBIG);
    EXPECT_EQ(bytes, "");
}
