// The restart-after-reboot counter and its autostart entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/RestartCounter.h"
#include "ScopedEnv.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using coretest::CScopedEnv;
using halden::test::FreshFolder;
using halden::test::ReadFileText;
using halden::test::WriteFileText;

// Drives the restart counter through begins and ends and inspects the desktop entry it leaves in
// the autostart folder. XDG_CONFIG_HOME or HOME points at a fresh folder for as long as a
// CScopedEnv lives, which keeps the user's own autostart folder out of the tests. The entry is
// written when the count goes from 0 to 1 and removed when it falls back to 0; calls in between
// change only the count. The last test uses the free functions, which share one process-wide
// counter, and so deletes that counter at both ends.
TEST(RestartCounterTest, NestedOperationsRegisterOnceAndTheLastEndRemoves)
{
    const fs::path config = FreshFolder();
    // Set before the counter is built, because the entry path depends on this variable.
    CScopedEnv env("XDG_CONFIG_HOME", config.c_str());
    CRestartTaskCounter counter(CStr(u"/opt/Prog/Analyzer"));
    const fs::path entry = config / "autostart" / "Analyzer-restart.desktop";
    // The file name is the program's base name followed by "-restart.desktop".
    EXPECT_EQ(counter.GetEntryPath(), entry.string());
    EXPECT_FALSE(counter.IsActive());

    EXPECT_EQ(counter.Begin(), 1);
    // The autostart folder did not exist before, so the first begin creates it too.
    ASSERT_TRUE(fs::exists(entry));
    const std::string text = ReadFileText(entry);
    // The newlines around the keys below tie each one to a whole line, so "TryExec=" could not
    // pass for "Exec=".
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("\nName=Analyzer\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/opt/Prog/Analyzer\"\n"), std::string::npos);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);

    // The second begin does not write again: a changed entry stays changed.
    WriteFileText(entry, "marker");
    EXPECT_EQ(counter.Begin(), 2);
    EXPECT_TRUE(counter.IsActive());
    EXPECT_EQ(ReadFileText(entry), "marker");

    EXPECT_EQ(counter.End(), 1);
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_EQ(counter.End(), 0);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(counter.IsActive());
}

TEST(RestartCounterTest, UnmatchedEndDoesNothing)
{
    const fs::path config = FreshFolder();
    CScopedEnv env("XDG_CONFIG_HOME", config.c_str());
    CRestartTaskCounter counter(CStr(u"/opt/Prog/Analyzer"));
    fs::create_directories(config / "autostart");
    const fs::path entry = config / "autostart" / "Analyzer-restart.desktop";
    WriteFileText(entry, "left from an earlier run");
    // The count stays at 0 instead of going to -1, and the file survives: only an end that brings
    // the count from 1 to 0 removes it.
    EXPECT_EQ(counter.End(), 0);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_EQ(ReadFileText(entry), "left from an earlier run");

    // Removed at the start, whatever the count.
    EXPECT_TRUE(counter.RemoveRegistration());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(counter.RemoveRegistration());   // nothing to remove
}

TEST(RestartCounterTest, ConfigurationFolder)
{
    const fs::path home = FreshFolder();
    // Set for the whole test as the base of the fallback folder; the inner scopes change only
    // XDG_CONFIG_HOME, each undoing its change before the next begins.
    CScopedEnv homeEnv("HOME", home.c_str());
    {
        CScopedEnv env("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(CRestartTaskCounter::GetAutostartFolder(), (home / ".config" / "autostart").string());
    }
    {
        // A relative or empty value is ignored.
        CScopedEnv env("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(CRestartTaskCounter::GetAutostartFolder(), (home / ".config" / "autostart").string());
        CRestartTaskCounter counter(CStr(u"/opt/Prog/Analyzer"));
        // The entry must land in the same fallback folder that GetAutostartFolder reports.
        EXPECT_EQ(counter.Begin(), 1);
        EXPECT_TRUE(fs::exists(home / ".config" / "autostart" / "Analyzer-restart.desktop"));
        EXPECT_EQ(counter.End(), 0);
    }
    {
        CScopedEnv env("XDG_CONFIG_HOME", "");
        EXPECT_EQ(CRestartTaskCounter::GetAutostartFolder(), (home / ".config" / "autostart").string());
    }
}

TEST(RestartCounterTest, ExecLineQuotesThePath)
{
    struct Case {
        const char16_t* path;
        const char* exec;   // nullptr: not registered
    };
    // Two layers of escaping add up. Inside the quotes a double quote, backtick, dollar or
    // backslash gets a backslash, and then the desktop file's string rules double each backslash.
    // So $ becomes \\$ in the file and one backslash becomes four; the C++ literals double them
    // once more. A percent sign is doubled because it would start a field code, while a space
    // needs only the quotes.
    const Case cases[] = {
        {u"/opt/Prog/Analyzer", "Exec=\"/opt/Prog/Analyzer\""},
        {u"/opt/My Prog/Analyzer", "Exec=\"/opt/My Prog/Analyzer\""},
        {u"/opt/a\"b/$HOME/`x`/100%/run", "Exec=\"/opt/a\\\\\"b/\\\\$HOME/\\\\`x\\\\`/100%%/run\""},
        {u"/opt/back\\slash/run", "Exec=\"/opt/back\\\\\\\\slash/run\""},
        {u"/opt/line\nbreak/run", nullptr},
        {u"relative/run", nullptr},
        {u"", nullptr},
    };
    for (const Case& c : cases) {
        const std::string text = CRestartTaskCounter::MakeEntryText(CStr(c.path), CStr(u"run"));
        // A path with a line break, a relative path and an empty path give no text at all, not an
        // entry without its Exec line.
        if (!c.exec) {
            EXPECT_TRUE(text.empty()) << CStr(c.path).ToUtf8();
            continue;
        }
        EXPECT_NE(text.find(std::string("\n") + c.exec + "\n"), std::string::npos)
            << CStr(c.path).ToUtf8() << "\n" << text;
    }

    // A program path that cannot be carried is not registered; the count
    // still changes.
    const fs::path config = FreshFolder();
    CScopedEnv env("XDG_CONFIG_HOME", config.c_str());
    CRestartTaskCounter counter(CStr(u"/opt/line\nbreak/run"));
    EXPECT_EQ(counter.Begin(), 1);
    // The base name is what follows the last slash, here "run", so this is where an entry would
    // have appeared.
    EXPECT_FALSE(fs::exists(config / "autostart" / "run-restart.desktop"));
    EXPECT_EQ(counter.End(), 0);
}

TEST(RestartCounterTest, ProcessWideCounter)
{
    const fs::path config = FreshFolder();
    CScopedEnv env("XDG_CONFIG_HOME", config.c_str());
    // Drops a counter that an earlier test may have left, so the count starts at 0. The calls
    // below must work without one having been set up.
    DeleteRestartTaskCounter();
    EXPECT_FALSE(IsRestartTaskActive());
    EXPECT_EQ(RestartTaskEnd(), 0);
    EXPECT_EQ(RestartTaskBegin(), 1);
    EXPECT_TRUE(IsRestartTaskRunning());
    EXPECT_TRUE(RestartTaskIsActive());

    // The running program is registered by its base name and full path.
    CRestartTaskCounter self;
    ASSERT_FALSE(self.GetEntryPath().empty());
    EXPECT_TRUE(fs::exists(self.GetEntryPath()));
    const std::string text = ReadFileText(self.GetEntryPath());
    EXPECT_NE(text.find("Exec=\"" + self.GetProgramPath().ToUtf8() + "\""), std::string::npos);
    // This is the base name of the test program itself; renaming that program means changing this
    // text.
    EXPECT_NE(text.find("Name=test_core\n"), std::string::npos);

    // Freeing the counter leaves the registration; the next start removes it.
    DeleteRestartTaskCounter();
    EXPECT_FALSE(IsRestartTaskActive());
    EXPECT_TRUE(fs::exists(self.GetEntryPath()));
    // Works from the program's path alone, with no count left to go by.
    RestartTaskRemoveRegistration();
    EXPECT_FALSE(fs::exists(self.GetEntryPath()));
    DeleteRestartTaskCounter();
}
