// The single-instance guard: a lock file of the user's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "app/AppMutex.h"
#include "app/BaseApp.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class AppMutexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = halden::test::FreshFolder() / "runtime";
        fs::create_directories(m_Folder);
        chmod(m_Folder.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", m_Folder.c_str(), 1);
    }
    fs::path m_Folder;
};

TEST_F(AppMutexTest, ASecondGuardOfTheSameNameIsRefusedUntilTheFirstGoes)
{
    const CStr name = CBaseApp::MakeMutexName(CStr(u"halden"));
    EXPECT_EQ(name, CStr(u"Global\\ZovantaCorporationhaldenApplicationRuning"));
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

    first.reset();
    CAppMutex third(name);
    EXPECT_TRUE(third.IsHeld());
}

TEST_F(AppMutexTest, ARuntimeFolderOpenToOthersIsNotUsed)
{
    chmod(m_Folder.c_str(), 0777);
    const std::string folder = CAppMutex::GetUserRuntimeFolder();
    EXPECT_NE(fs::path(folder), m_Folder);
    EXPECT_NE(folder.find("halden-" + std::to_string(getuid())), std::string::npos);
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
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
