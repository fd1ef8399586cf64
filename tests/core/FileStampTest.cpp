// A file as the program wrote it, and the clean-up that removes it only
// while nobody changed it since.
#include "core/FileStamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using halden::test::FreshFolder;
using halden::test::ReadFileText;
using halden::test::WriteFileText;

// Goes through UTF-16, which CFileSpec parses as text.
CFileSpec SpecOf(const fs::path& path) { return CFileSpec(path.u16string()); }

// Puts the file's time of change back to what it was, as a copy that keeps
// times would.
void KeepTime(const fs::path& path, const std::function<void()>& change)
{
    const fs::file_time_type time = fs::last_write_time(path);
    change();
    fs::last_write_time(path, time);
}

// One thing that may happen to the file between taking the stamp and the clean-up. bRemoved is the
// expected answer of both Matches and RemoveIfUnchanged.
struct SCase {
    const char* what;
    std::function<void(const fs::path&)> change;
    bool bRemoved;
};

TEST(FileStampTest, OnlyAFileNobodyChangedIsRemoved)
{
    const std::string made = "made by the program";
    // The upper-case text has the same 19 bytes in length as the original and gets its time back,
    // so only comparing contents can tell them apart. The case before it is the opposite: equal
    // bytes, but a new time is enough to keep the file.
    const SCase cases[] = {
        {"untouched", [](const fs::path&) {}, true},
        {"read", [](const fs::path& p) { (void)ReadFileText(p); }, true},
        {"saved again with the same bytes", [&](const fs::path& p) {
             const fs::file_time_type time = fs::last_write_time(p);
             WriteFileText(p, made);
             // A save within the clock's resolution still moves the time.
             fs::last_write_time(p, time + std::chrono::nanoseconds(1));
         }, false},
        {"other bytes of the same size at the same time",
         [&](const fs::path& p) { KeepTime(p, [&] { WriteFileText(p, "MADE BY THE PROGRAM"); }); }, false},
        {"grown at the same time",
         [&](const fs::path& p) { KeepTime(p, [&] { WriteFileText(p, made + " and the user"); }); }, false},
        {"emptied at the same time", [&](const fs::path& p) { KeepTime(p, [&] { WriteFileText(p, ""); }); }, false},
        {"removed by someone else", [](const fs::path& p) { fs::remove(p); }, false},
        {"replaced by a folder", [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         }, false},
    };
    const fs::path folder = FreshFolder();
    for (const SCase& c : cases) {
        const fs::path path = folder / "000-001.SMP";
        // The last case leaves a folder under this name, and others leave a changed file. Each
        // case must start with a clean place.
        fs::remove_all(path);
        WriteFileText(path, made);
        const CFileStamp stamp = CFileStamp::Take(SpecOf(path));
        ASSERT_FALSE(stamp.IsEmpty()) << c.what;
        EXPECT_TRUE(stamp.Matches()) << c.what;
        c.change(path);
        // Taken after the change and before the clean-up, as this is the state that a refused
        // removal must preserve.
        const bool bThereBefore = fs::exists(path);
        const std::string before = bThereBefore && fs::is_regular_file(path) ? ReadFileText(path) : std::string();
        // Matches is asked first and must not disturb the file, since RemoveIfUnchanged has to
        // reach the same answer right after it.
        EXPECT_EQ(c.bRemoved, stamp.Matches()) << c.what;
        EXPECT_EQ(c.bRemoved, stamp.RemoveIfUnchanged()) << c.what;
        if (c.bRemoved) {
            EXPECT_FALSE(fs::exists(path)) << c.what;
        } else {
            // What was there stays as it was.
            EXPECT_EQ(bThereBefore, fs::exists(path)) << c.what;
            if (bThereBefore && fs::is_regular_file(path)) {
                EXPECT_EQ(before, ReadFileText(path)) << c.what;
            }
        }
    }
}

TEST(FileStampTest, AFileThatCannotBeReadGivesAStampNothingMatches)
{
    const fs::path folder = FreshFolder();
    // Covers a path with nothing behind it and one that exists but is a folder.
    for (const fs::path& path : {folder / "missing.SMP", folder}) {
        const CFileStamp stamp = CFileStamp::Take(SpecOf(path));
        EXPECT_TRUE(stamp.IsEmpty()) << path;
        EXPECT_FALSE(stamp.Matches()) << path;
        EXPECT_FALSE(stamp.RemoveIfUnchanged()) << path;
    }
    // The refused removal must not have touched the folder, which was empty and so could have been
    // deleted.
    EXPECT_TRUE(fs::is_directory(folder));
    const CFileStamp none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.RemoveIfUnchanged());
    EXPECT_TRUE(CFileStamp::Take(CFileSpec()).IsEmpty());
}

} // namespace
