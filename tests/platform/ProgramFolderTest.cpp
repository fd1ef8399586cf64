/*
 * Checks the folder reported as the program's with HALDEN_HOME set, unset and empty, and that the
 * installation folder ignores the variable. Tests that change it take an EnvGuard first, so the
 * next test finds the process environment as before. Expected executable folders come from
 * ExeFolder, which reads the link /proc/self/exe.
 */
#include "platform/InstallationFolder.h"
#include "platform/ProgramFolder.h"
#include "platform/TextConv.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace platform;

namespace {

// Sets an environment variable for the length of a test and restores it.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name)
    {
        if (const char* v = std::getenv(name)) {
            had_ = true;
            // Copied, since a later setenv or unsetenv may invalidate the pointer from getenv.
            old_ = v;
        }
    }
    ~EnvGuard()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Not copied: the name must outlive the guard, as the literals passed here do.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

std::string ExeFolder()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero, so n gives the length.
    std::string path(buffer, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

} // namespace

TEST(ProgramFolder, IsHaldenHomeWhenSet)
{
    EXPECT_EQ(Utf16ToUtf8(GetProgramFolder()), halden::test::HomeFolder().string());
}

TEST(ProgramFolder, DropsTrailingSeparatorOfHaldenHome)
{
    EnvGuard guard("HALDEN_HOME");
    setenv("HALDEN_HOME", "/tmp/some/where//", 1);
    EXPECT_EQ(GetProgramFolder(), u"/tmp/some/where");
}

TEST(ProgramFolder, FallsBackToTheExecutablesFolder)
{
    EnvGuard guard("HALDEN_HOME");
    unsetenv("HALDEN_HOME");
    EXPECT_EQ(Utf16ToUtf8(GetProgramFolder()), ExeFolder());
    // An empty value must act like an unset one.
    setenv("HALDEN_HOME", "", 1);
    EXPECT_EQ(Utf16ToUtf8(GetProgramFolder()), ExeFolder());
}

TEST(ProgramFolder, FilePathJoinsFolderAndExecutableName)
{
    const std::u16string path = GetProgramFilePath();
    EXPECT_EQ(path, GetProgramFolder() + u"/test_platform");
}

TEST(ProgramFolder, TheInstallationFolderIsTheExecutablesWhateverHaldenHomeSays)
{
    EnvGuard guard("HALDEN_HOME");
    setenv("HALDEN_HOME", "/tmp/some/where", 1);
    EXPECT_EQ(Utf16ToUtf8(GetInstallationFolder()), ExeFolder());
    unsetenv("HALDEN_HOME");
    EXPECT_EQ(GetInstallationFolder(), GetProgramFolder());
}
