// The library registry: built once from the program's "Libraries" folder,
// one notice for the missing libraries, names to categories; the manager's
// folder operations write the file whole and mark missing folders; managing
// a library takes the folders that are gone out of it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/LogUIDouble.h"
#include "support/TestSupport.h"
#include "platform/ProgramFolder.h"
#include "storage/LibraryFile.h"
#include "core/InstallHint.h"
#include "ui/FileLibraries.h"

namespace fs = std::filesystem;

namespace {

// The tests work on real library files in a folder beside the program: a test writes them with
// Make, calls the registry or a folder operation, then reads the result back from the file, the
// registry's queries or the recorded log posts. The registry is state shared by the whole process
// and is built by the first registration alone, so files must be in place before
// RegisterFileLibraries, and the fixture resets it around each test. The last test sends the same
// file operations through the manager dialog, which a queued callback drives.
fs::path LibraryFolder()
{
    return fs::path(platform::GetProgramFolder()) / "Libraries";
}

CStr Text(const fs::path& path)
{
    return CStr(path.u16string());
}

class FileLibrariesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the reset, a registration made by an earlier test would still hold and this
        // test's own call would do nothing.
        librariestest::ResetRegistry();
        fs::remove_all(LibraryFolder());
        fs::create_directories(LibraryFolder());
    }
    void TearDown() override
    {
        librariestest::ResetRegistry();
        fs::remove_all(LibraryFolder());
    }
    static fs::path Make(const char* name, const std::vector<CStr>& folders = {})
    {
        const fs::path path = LibraryFolder() / (std::string(name) + ".library-ms");
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(WriteLibraryFile(CFileSpec(Text(path)), folders), 0);
        return path;
    }
};

TEST_F(FileLibrariesTest, RegistersThePresentLibrariesOnceAndNamesTheMissingOnes)
{
    Make("Methods");
    Make("Sample Information");
    Make("Penetrometer Properties");   // present but not selected
    CLogUIScope log;
    installhinttest::Forget();
    // Categories 3 and 5 are selected and have files. Of the selected ones, 0, 1, 2, 4 and 8 have
    // none, which gives the five names in the notice, in category order.
    RegisterFileLibraries({0, 1, 2, 3, 4, 5, 8}, true);
    ASSERT_EQ(log.Record().posts.size(), 2u);
    EXPECT_EQ(log.Record().posts[0].kind, LOG_KIND_NOTICE);
    EXPECT_EQ(log.Record().posts[0].text,
              CStr(UINT{5666}).ToU16String() +
                  u" Adsorptive Properties, Analysis Conditions, Degas Conditions, Report Options, Sample Tube");
    // Then, in the log only, where the library files are looked for and
    // how to add them.
    EXPECT_EQ(log.Record().posts[1].kind, LOG_KIND_LOGONLY);
    // The placeholder has to be in the text: replace throws when find returns npos.
    std::u16string where = CStr(UINT{5667}).ToU16String();
    where.replace(where.find(u"%1%"), 3, Text(LibraryFolder()).ToU16String() + u"/");
    EXPECT_EQ(log.Record().posts[1].text, where);

    // A library is enabled when it is both selected and present: 0 fails for want of a file, 6 for
    // want of selection.
    EXPECT_TRUE(IsLibraryEnabled(3));
    EXPECT_TRUE(IsLibraryEnabled(5));
    EXPECT_FALSE(IsLibraryEnabled(0));
    EXPECT_FALSE(IsLibraryEnabled(6));   // registered, not selected
    EXPECT_EQ(GetLibraryPath(3), Text(LibraryFolder() / "Methods.library-ms"));
    EXPECT_TRUE(GetLibraryPath(6).IsEmpty());
    EXPECT_TRUE(GetLibraryLocation(0).GetSpec().IsEmpty());
    EXPECT_EQ(LibraryKeyFromName(u"methods"), 3);
    EXPECT_EQ(LibraryKeyFromName(u"SAMPLE INFORMATION"), 5);
    // Names resolve by the presence of the file, not by selection: 6 is found though it is not
    // enabled, while the selected but missing Report Options gives 9.
    EXPECT_EQ(LibraryKeyFromName(u"Penetrometer Properties"), 6);
    EXPECT_EQ(LibraryKeyFromName(u"Report Options"), 9);
    EXPECT_TRUE(IsShellLibraryAvailable(3));
    EXPECT_FALSE(IsShellLibraryAvailable(0));
    EXPECT_TRUE(AnyShellLibraryAvailable());

    // A second call changes nothing and posts nothing.
    Make("Adsorptive Properties");
    // Category 0 has its file by now, so it would become enabled if the registry were built again.
    RegisterFileLibraries({0}, true);
    EXPECT_EQ(log.Record().posts.size(), 2u);
    EXPECT_FALSE(IsLibraryEnabled(0));
}

TEST_F(FileLibrariesTest, ExcludeListAndNoNoticeWhenAllPresent)
{
    for (const char* name : {"Adsorptive Properties", "Analysis Conditions", "Degas Conditions", "Methods",
                             "Report Options", "Sample Information", "Material Properties", "Sample Tube"})
        Make(name);
    CLogUIScope log;
    // With false the list names the categories to leave out. The one file not made above is that
    // of category 6, so nothing counts as missing.
    RegisterFileLibraries({6}, false);   // every category but 6
    EXPECT_TRUE(log.Record().posts.empty());
    for (LONG c : {0, 1, 2, 3, 4, 5, 7, 8})
        EXPECT_TRUE(IsLibraryEnabled(c)) << c;
    EXPECT_FALSE(IsLibraryEnabled(6));
    EXPECT_EQ(LibraryKeyFromName(u"Penetrometer Properties"), 9);
}

TEST_F(FileLibrariesTest, ManagerAddsRemovesAndMarksMissingFolders)
{
    const fs::path home = LibraryFolder().parent_path();
    fs::create_directories(home / "m1");
    fs::create_directories(home / "m2");
    const fs::path library = Make("Methods");
    const CFileSpec spec(Text(library));
    // Folders are stored with a trailing slash whether or not the caller gives one. That is how
    // the third call finds m1 listed already: it still returns 0, and three calls leave two
    // entries.
    EXPECT_EQ(AddLibraryFolder(spec, Text(home / "m1")), 0);
    EXPECT_EQ(AddLibraryFolder(spec, Text(home / "m2") + u"/"), 0);
    EXPECT_EQ(AddLibraryFolder(spec, Text(home / "m1") + u"/"), 0);   // listed already
    fs::remove(home / "m2");

    std::vector<SLibraryFolder> states;
    ASSERT_TRUE(GetLibraryFolderStates(spec, states));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_FALSE(states[0].bMissing);
    EXPECT_TRUE(states[1].bMissing);

    // A listing (the chooser's, the file manager's) never writes the file.
    std::vector<CFileSpec> existing;
    EXPECT_EQ(GetShellLibraryFolders(spec, existing), 0);
    ASSERT_EQ(existing.size(), 1u);
    EXPECT_EQ(existing[0].GetDriveDirectory(), Text(home / "m1") + u"/");
    states.clear();
    // Two entries here, against one from the listing above, show that the missing folder was
    // skipped in the result but kept in the file.
    GetLibraryFolderStates(spec, states);
    EXPECT_EQ(states.size(), 2u);

    // A folder need not exist to be removed, and its path matches without the trailing slash. The
    // second call fails because the entry is gone.
    EXPECT_EQ(RemoveLibraryFolder(spec, Text(home / "m2")), 0);
    EXPECT_NE(RemoveLibraryFolder(spec, Text(home / "m2")), 0);
    states.clear();
    GetLibraryFolderStates(spec, states);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].strPath, Text(home / "m1") + u"/");
}

// Managing a library takes the folders that are gone out of it: the file is
// written whole without them, each is named in the log, the others (a
// folder named relative to the program's folder too) stay in their order.
TEST_F(FileLibrariesTest, PruneTakesTheMissingFoldersOutOfTheFile)
{
    const fs::path home = LibraryFolder().parent_path();
    for (const char* name : {"p1", "p2", "p3", "p4"})
        fs::create_directories(home / name);
    // Five entries go in and two of their folders are then deleted, one in the middle and one at
    // the end, so three must remain.
    const fs::path library = Make("Sample Information", {Text(home / "p1") + u"/", Text(home / "p2") + u"/",
                                                         u".", Text(home / "p3") + u"/", Text(home / "p4") + u"/"});
    const CFileSpec spec(Text(library));
    fs::remove(home / "p2");
    fs::remove(home / "p4");
    CLogUIScope log;
    PruneShellLibraryFolders(spec);
    std::vector<CStr> listed;
    ASSERT_TRUE(ReadLibraryFile(spec, listed));
    // The relative entry must come back as the same text, not turned into a full path.
    EXPECT_EQ(listed, (std::vector<CStr>{Text(home / "p1") + u"/", CStr(u"."), Text(home / "p3") + u"/"}));
    std::vector<std::u16string> expected;
    // One post is expected for each removed folder, in the order of the file; the library is named
    // without its extension.
    for (const char* name : {"p2", "p4"}) {
        std::u16string text = CStr(UINT{5668}).ToU16String();
        text.replace(text.find(u"%1%"), 3, (home / name).u16string() + u"/");
        text.replace(text.find(u"%2%"), 3, u"Sample Information");
        expected.push_back(text);
    }
    ASSERT_EQ(log.Record().posts.size(), 2u);
    EXPECT_EQ(log.Record().posts[0].kind, LOG_KIND_LOGONLY);
    EXPECT_EQ(log.Record().Texts(), expected);

    // Nothing gone: the file is not written again, nothing is posted.
    const auto written = fs::last_write_time(library);
    const std::string bytes = halden::test::ReadFileText(library);
    // The time is set back an hour so that a rewrite would show: two writes close together could
    // otherwise carry the same time.
    fs::last_write_time(library, written - std::chrono::hours(1));
    PruneShellLibraryFolders(spec);
    EXPECT_EQ(fs::last_write_time(library), written - std::chrono::hours(1));
    EXPECT_EQ(halden::test::ReadFileText(library), bytes);
    EXPECT_EQ(log.Record().posts.size(), 2u);

    // No library: nothing written.
    const fs::path plain = home / "plain.library-ms";
    halden::test::WriteFileText(plain, "not a library");
    PruneShellLibraryFolders(CFileSpec(Text(plain)));
    EXPECT_EQ(halden::test::ReadFileText(plain), "not a library");
    // This file and the folders below lie outside the library folder, so TearDown would not remove
    // them.
    fs::remove(plain);
    for (const char* name : {"p1", "p3"})
        fs::remove(home / name);
}

} // namespace

#include "platform/ui/App.h"
#include "platform/ui/LibraryManagerDialog.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/LibraryManager.h"

namespace {

TEST_F(FileLibrariesTest, ManagerDialogMarksMissingFoldersAddsAndRemoves)
{
    // The fixture opens no window, so the window system has to be started before a dialog can run.
    platform::EnsureWindowSystem();
    const fs::path home = LibraryFolder().parent_path();
    fs::create_directories(home / "methods-a");
    fs::create_directories(home / "methods-b");
    const fs::path library = Make("Methods", {Text(home / "methods-a") + u"/", u"/media/unplugged/methods/"});
    const CFileSpec spec(Text(library));
    std::vector<std::u16string> before, after;
    // The callback has to be queued before ManageShellLibrary, which returns once the callback has
    // closed the dialog.
    platform::test::OnNextLibraryManager([&](CLibraryManagerDialog& d) {
        before = d.GetShownTexts();
        EXPECT_TRUE(d.AddFolder((home / "methods-b").u16string()));
        halden::test::SaveShot([&d](const fs::path& path) { return d.SaveScreenshot(path.u16string()); },
                               "library-manager.png");
        // The added folder went to the end, so the rows are methods-a, the missing one, methods-b,
        // and index 1 is still the missing one.
        EXPECT_TRUE(d.SelectEntry(1));   // the missing one: only the user removes it
        EXPECT_TRUE(d.PressRemove());
        after = d.GetShownTexts();
        d.Close();
    });
    EXPECT_EQ(ManageShellLibrary(nullptr, spec), 0);
    ASSERT_EQ(before.size(), 2u);
    // Position 0 means the row starts with the path itself; the mark for a missing folder is
    // looked for anywhere in the row.
    EXPECT_EQ(before[1].find(u"/media/unplugged/methods/"), 0u);
    EXPECT_NE(before[1].find(u"not available"), std::u16string::npos);
    EXPECT_EQ(before[0].find(u"not available"), std::u16string::npos);
    ASSERT_EQ(after.size(), 2u);
    std::vector<SLibraryFolder> states;
    // The states are read from the file again, which shows that the dialog's changes reached it
    // and not just its list.
    ASSERT_TRUE(GetLibraryFolderStates(spec, states));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].strPath, Text(home / "methods-b") + u"/");
    // No callback is queued for this call: a library file that does not exist gives 1.
    EXPECT_EQ(ManageShellLibrary(nullptr, CFileSpec(Text(home / "none.library-ms"))), 1);
}

} // namespace
