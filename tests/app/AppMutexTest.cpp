// The single-instance guard: a lock file of the user's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/AppMutex.h"
#include "app/BaseApp.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Checks that CAppMutex admits one holder for a name and folder and turns a later one away until
// the holder goes. The fixture makes a private runtime folder and points XDG_RUNTIME_DIR at it: a
// guard built from a name alone has its lock file there, while a guard given a data folder has it
// in that folder. The tests set guards beside each other, once across a fork, and read IsHeld,
// GetLastError and GetLockPath. A guard holds for as long as its object lives, so scopes and the
// order of declarations matter.
class AppMutexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = halden::test::FreshFolder() / "runtime";
        fs::create_directories(m_Folder);
        // Owner-only access is a condition for using the folder: a later test opens it to 0777 and
        // the runtime folder is then a different one.
        chmod(m_Folder.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", m_Folder.c_str(), 1);
    }
    fs::path m_Folder;
};

TEST_F(AppMutexTest, ASecondGuardOfTheSameNameIsRefusedUntilTheFirstGoes)
{
    const CStr name = CBaseApp::MakeMutexName(CStr(u"halden"));
    EXPECT_EQ(name, CStr(u"Global\\ZovantaCorporationhaldenApplicationRuning"));
    // Held through a pointer so that the test can end this guard in the middle, while second is
    // still in scope.
    auto first = std::make_unique<CAppMutex>(name);
    EXPECT_TRUE(first->IsHeld());
    EXPECT_EQ(first->GetLastError(), 0u);
    EXPECT_EQ(fs::path(first->GetLockPath()), m_Folder / "ZovantaCorporationhaldenApplicationRuning.lock");

    CAppMutex second(name);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.GetLastError(), CAppMutex::kErrorAlreadyExists);
    // Another program's guard is its own.
    CAppMutex other(CBaseApp::MakeMutexName(CStr(u"other")));
    EXPECT_TRUE(other.IsHeld());

    // The refused second guard still exists here; it holds nothing, so it does not keep the third
    // one out.
    first.reset();
    CAppMutex third(name);
    EXPECT_TRUE(third.IsHeld());
}

TEST_F(AppMutexTest, OneCopyPerDataFolderWhateverItsEnvironmentAndCopiesOnOtherFoldersBeside)
{
    const fs::path base = halden::test::FreshFolder();
    fs::create_directories(base / "one");
    fs::create_directories(base / "two");
    fs::create_directory_symlink(base / "one", base / "link");
    const CStr name = CBaseApp::MakeMutexName(CStr(u"halden"));
    auto folder = [&](const char* sub) { return CStr::FromUtf8((base / sub).string() + "/"); };

    CAppMutex one(name, folder("one"));
    // The refusals below mean something only while this guard holds, hence ASSERT.
    ASSERT_TRUE(one.IsHeld());
    EXPECT_EQ(fs::path(one.GetLockPath()), base / "one" / "ZovantaCorporationhaldenApplicationRuning.lock");
    // The same folder under another name, or without its last separator.
    CAppMutex again(name, CStr::FromUtf8((base / "one").string()));
    EXPECT_EQ(again.GetLastError(), CAppMutex::kErrorAlreadyExists);
    CAppMutex linked(name, folder("link"));
    EXPECT_EQ(linked.GetLastError(), CAppMutex::kErrorAlreadyExists);
    // Another runtime and temporary folder change nothing: the lock lies in
    // the data folder.
    const fs::path other = base / "other-runtime";
    fs::create_directories(other);
    chmod(other.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", other.c_str(), 1);
    setenv("TMPDIR", other.c_str(), 1);
    CAppMutex elsewhere(name, folder("one"));
    EXPECT_EQ(elsewhere.GetLastError(), CAppMutex::kErrorAlreadyExists);
    // The variable belongs to the whole process and SetUp does not reset it, so it is removed
    // before later tests run.
    unsetenv("TMPDIR");
    // Another folder, and a folder not made yet (made now), run beside it.
    CAppMutex two(name, folder("two"));
    EXPECT_TRUE(two.IsHeld());
    CAppMutex fresh(name, folder("new"));
    EXPECT_TRUE(fresh.IsHeld());
    EXPECT_TRUE(fs::is_directory(base / "new"));
    EXPECT_NE(one.GetLockPath(), two.GetLockPath());
}

TEST_F(AppMutexTest, AKilledHolderLeavesNoGuardBehind)
{
    const fs::path data = halden::test::FreshFolder() / "data";
    const CStr name = CBaseApp::MakeMutexName(CStr(u"halden"));
    const CStr folder = CStr::FromUtf8(data.string());
    // The child reports through this pipe once its guard is built. The parent's read blocks until
    // then, so its own attempt cannot come too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CAppMutex held(name, folder);
        const char answer = held.IsHeld() ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        // The child sleeps with the guard held until SIGKILL ends it. No destructor runs then, so
        // the lock has to go with the process itself.
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    {
        CAppMutex refused(name, folder);
        EXPECT_EQ(refused.GetLastError(), CAppMutex::kErrorAlreadyExists);
    }
    kill(child, SIGKILL);
    int status = 0;
    // Without this wait the next guard could be tried while the dying child still has the lock.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    CAppMutex next(name, folder);
    EXPECT_TRUE(next.IsHeld());
    EXPECT_EQ(next.GetLastError(), 0u);
}

TEST_F(AppMutexTest, AReadOnlyDataFolderIsGuardedByItsLockFileOrItself)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    const CStr name = CBaseApp::MakeMutexName(CStr(u"halden"));
    struct SCase {
        const char* what;
        bool bLockFileThere;
        // The expected lock path inside the data folder; an empty text means that the folder
        // itself is locked.
        const char* lockedPath;
    };
    const SCase cases[] = {
        {"with its lock file", true, "ZovantaCorporationhaldenApplicationRuning.lock"},
        {"without a lock file", false, ""},
    };
    for (const SCase& c : cases) {
        const fs::path data = halden::test::FreshFolder() / (std::string("read-only ") + c.what);
        fs::create_directories(data);
        if (c.bLockFileThere) {
            // This guard lives for one statement. Its lock file stays behind, which is what the
            // first case needs.
            const CAppMutex earlier(name, CStr::FromUtf8(data.string()));
        }
        // Without write permission no lock file can be added, which leaves the second case only
        // the folder itself to lock.
        chmod(data.c_str(), 0555);
        {
            CAppMutex first(name, CStr::FromUtf8(data.string()));
            EXPECT_TRUE(first.IsHeld()) << c.what;
            EXPECT_EQ(fs::path(first.GetLockPath()), c.lockedPath[0] ? data / c.lockedPath : data) << c.what;
            CAppMutex second(name, CStr::FromUtf8(data.string()));
            EXPECT_EQ(second.GetLastError(), CAppMutex::kErrorAlreadyExists) << c.what;
        }
        CAppMutex after(name, CStr::FromUtf8(data.string()));
        EXPECT_TRUE(after.IsHeld()) << c.what;
        chmod(data.c_str(), 0755);
    }
}

TEST_F(AppMutexTest, ARuntimeFolderOpenToOthersIsNotUsed)
{
    chmod(m_Folder.c_str(), 0777);
    const std::string folder = CAppMutex::GetUserRuntimeFolder();
    EXPECT_NE(fs::path(folder), m_Folder);
    EXPECT_NE(folder.find("halden-" + std::to_string(getuid())), std::string::npos);
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    // The mask 077 keeps the bits of group and others: 0700 gives 0, while 0755 would give 055.
    EXPECT_EQ(st.st_mode & 077, 0u);

    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(CAppMutex::GetUserRuntimeFolder(), folder);
    setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
    EXPECT_EQ(CAppMutex::GetUserRuntimeFolder(), folder);
}

TEST_F(AppMutexTest, TheLockFileNameIsAFileNameOnly)
{
    struct SCase {
        const char16_t* name;
        const char* file;
    };
    // The part up to the backslash is dropped and a slash becomes an underscore, so no name can
    // lead out of the folder. A bare ".." gets an underscore in front, which with ".lock" gives
    // "_...lock".
    const SCase cases[] = {
        {u"Global\\Name", "Name.lock"},
        {u"Plain", "Plain.lock"},
        {u"Global\\a/../b", "a_.._b.lock"},
        {u"Global\\..", "_...lock"},
        {u"", "_.lock"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CAppMutex::LockFileName(CStr(c.name)), c.file) << c.file;
}

} // namespace
