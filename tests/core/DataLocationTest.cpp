/*
 * Checks how a CDataLocation keeps a folder and file mask, loads them from the settings section
 * named by its key and saves them again. Most tests follow one path: write a settings file, load a
 * location from it with the program's folder as the fallback, then look at the record and at the
 * messages a CPostWatch has collected. The watch is created before the load it observes. The
 * settings file and the secured-mode option key outlive a test, so TearDown removes both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/DataLocation.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "SettingsTestUtil.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using settingstest::CPostWatch;
using settingstest::WriteSettings;

namespace {

// The closing slash matches the form in which a location reports its folder, so the results can be
// compared with this text directly.
CStr FolderText(const fs::path& folder) { return CStr::FromUtf8(folder.string() + "/"); }

class DataLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = halden::test::FreshFolder();
        m_strProgram = FolderText(halden::test::HomeFolder());
    }
    void TearDown() override
    {
        // Left on, this key would change how later tests see missing and empty folders.
        ClearOptionKey(kOptionKeySecuredMode);
        settingstest::RemoveSettings();
    }
    static CSettingsFile Settings() { return CSettingsFile(MakePublicSettingsFileSpec()); }

    fs::path m_Folder;
    CStr m_strProgram;
};

TEST_F(DataLocationTest, ARecordHoldsFolderAndMask)
{
    const CDataLocation empty;
    EXPECT_TRUE(empty.GetKey().IsEmpty());
    EXPECT_TRUE(empty.GetSpec().IsEmpty());
    EXPECT_EQ(empty.GetStatus(), 0);

    // The arguments are the key, the folder, the mask, the status and the string id of the message
    // for a missing folder.
    CDataLocation samples(CStr(u"SampleDirectoryInfo"), CStr(), CStr(u"*.SMP"), 3, 4280);
    EXPECT_EQ(samples.GetFolder(), CStr());
    EXPECT_EQ(samples.GetMask(), CStr(u"*.SMP"));
    EXPECT_EQ(samples.GetStatus(), 3);
    EXPECT_EQ(samples.GetMissingFolderMsg(), 4280);
    samples.SetFolder(CStr(u"/data/samples"));
    EXPECT_EQ(samples.GetFolder(), CStr(u"/data/samples/"));
    EXPECT_EQ(samples.GetSpec().GetPath(), CStr(u"/data/samples/*.SMP"));
    EXPECT_EQ(samples.GetBrowsePath(), CStr(u"/data/samples/"));
    EXPECT_TRUE(samples.GetLibraryPath().IsEmpty());

    const CDataLocation copy = samples;
    EXPECT_EQ(copy.GetKey(), samples.GetKey());
    EXPECT_EQ(copy.GetSpec(), samples.GetSpec());
    EXPECT_EQ(copy.GetStatus(), 3);
}

TEST_F(DataLocationTest, ReadingTakesTheStoredFolderOrReportsItMissing)
{
    const std::string folder = m_Folder.string() + "/";
    WriteSettings("[SampleDirectoryInfo]\nStatus=2\nSortColumn=3\nSortAscending=1\nDirectory=" + folder +
                  "\n[MethodDirectoryInfo]\nDirectory=/no/such/folder\n[ScriptDirectoryInfo]\nStatus=1\n");
    CPostWatch posts;
    CDataLocation samples(CStr(u"SampleDirectoryInfo"), CStr(), CStr(u"*.SMP"), 0, 4280);
    // The stored values replace those given to the constructor, so the status goes from 0 to 2.
    samples.LoadSettings(Settings(), m_strProgram);
    EXPECT_EQ(samples.GetFolder(), CStr::FromUtf8(folder));
    EXPECT_EQ(samples.GetStatus(), 2);
    EXPECT_EQ(samples.GetSortColumn(), 3);
    EXPECT_EQ(samples.GetSortAscending(), 1);
    EXPECT_TRUE(posts.Nothing());

    CDataLocation methods(CStr(u"MethodDirectoryInfo"), CStr(), CStr(u"*.MTH"), 0, 4280);
    methods.LoadSettings(Settings(), m_strProgram);
    // The missing folder is replaced by the program's, and the one message names the stored path
    // with its closing slash added.
    EXPECT_EQ(methods.GetFolder(), m_strProgram);
    ASSERT_EQ(posts.Posted().size(), 1u);
    EXPECT_EQ(posts.Posted()[0], CStr(MakeFormatFromId(4280) % CStr(u"/no/such/folder/")));

    // No "Directory": the program's folder, without a message. Message id 0
    // means string 3806.
    CDataLocation scripts(CStr(u"ScriptDirectoryInfo"), CStr(), CStr(u"*.SVT"), 0, 0);
    scripts.LoadLibrarySettings(Settings(), Settings(), m_strProgram);
    EXPECT_EQ(scripts.GetFolder(), m_strProgram);
    EXPECT_EQ(scripts.GetStatus(), 1);
    EXPECT_EQ(posts.Posted().size(), 1u);
    CFileSpec missing;
    missing.SetDirectoryPath(CStr(u"/no/where"));
    // CheckFolder works on the spec it is given: the message names the old path "/no/where/",
    // while the spec ends up holding the program's folder.
    CDataLocation::CheckFolder(missing, 0, m_strProgram);
    ASSERT_EQ(posts.Posted().size(), 2u);
    EXPECT_EQ(posts.Posted()[1], CStr(MakeFormatFromId(3806) % CStr(u"/no/where/")));
    EXPECT_EQ(missing.GetDriveDirectory(), m_strProgram);
    // A folder never chosen: the program's folder, and no message naming a
    // folder of no name.
    CFileSpec unset;
    CDataLocation::CheckFolder(unset, 0, m_strProgram);
    EXPECT_EQ(posts.Posted().size(), 2u);
    EXPECT_EQ(unset.GetDriveDirectory(), m_strProgram);
}

TEST_F(DataLocationTest, TheSecuredModeKeepsAMissingFolderSilently)
{
    // With the key on, a missing folder is kept as stored, where the test above saw it replaced
    // and reported.
    SetOptionKey(kOptionKeySecuredMode);
    WriteSettings("[ImportDirectoryInfo]\nDirectory=/no/such/folder\n");
    CPostWatch posts;
    CDataLocation import(CStr(u"ImportDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4281);
    import.LoadLibrarySettings(Settings(), Settings(), m_strProgram);
    EXPECT_EQ(import.GetFolder(), CStr(u"/no/such/folder/"));
    EXPECT_TRUE(posts.Nothing());
}

TEST_F(DataLocationTest, TheLibraryIsAlwaysTheLibrariesFolderOfTheProgram)
{
    // The stored folder exists, yet it has no effect: for this key the result is the program's
    // folder plus "Libraries/".
    WriteSettings("[librarydirectoryinfo]\nDirectory=" + m_Folder.string() + "\n");
    CPostWatch posts;
    CDataLocation library(CStr(u"libraryDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4279);
    library.LoadLibrarySettings(Settings(), Settings(), m_strProgram);
    const CStr libraries = m_strProgram + CStr(u"Libraries/");
    EXPECT_EQ(library.GetFolder(), libraries);
    ASSERT_EQ(posts.Posted().size(), 1u);
    // The message is 4278 and not the 4279 given to the record. The missing folder is reported but
    // still kept, with no fallback to the program's folder.
    EXPECT_EQ(posts.Posted()[0], CStr(MakeFormatFromId(4278) % libraries));

    fs::create_directories(halden::test::HomeFolder() / "Libraries");
    // A second watch, so that the message from the first load does not count here.
    CPostWatch again;
    library.LoadLibrarySettings(Settings(), Settings(), m_strProgram);
    EXPECT_TRUE(again.Nothing());
    // Removed again so that no other test finds the folder. The check above is an EXPECT, so this
    // line runs even when it fails.
    fs::remove_all(halden::test::HomeFolder() / "Libraries");
}

TEST_F(DataLocationTest, SortValuesComeFromThePrivateFileInThePublicReader)
{
    const fs::path privatePath = m_Folder / "private.INI";
    // Status=9 and Directory=/x must not show up in the result; of the values checked, just
    // SortColumn is taken from this file.
    halden::test::WriteFileText(privatePath, "[ExportDirectoryInfo]\nSortColumn=4\nStatus=9\nDirectory=/x\n");
    WriteSettings("[ExportDirectoryInfo]\nSortColumn=1\nStatus=5\n");
    const CSettingsFile privateFile(CFileSpec(CStr::FromUtf8(privatePath.string())));
    CDataLocation exportLocation(CStr(u"ExportDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4281);
    // The first file is the public one and gives the status 5; the second is the private one and
    // gives the sort column 4.
    exportLocation.LoadLibrarySettings(Settings(), privateFile, m_strProgram);
    EXPECT_EQ(exportLocation.GetSortColumn(), 4);
    EXPECT_EQ(exportLocation.GetStatus(), 5);
    // The public section has no Directory, so the program's folder stands, not the private file's
    // "/x".
    EXPECT_EQ(exportLocation.GetFolder(), m_strProgram);
}

TEST_F(DataLocationTest, WritingStoresTheFourValues)
{
    WriteSettings("[private]\n");
    CDataLocation start(CStr(u"StartDirectoryInfo"), CStr(u"/reports"), CStr(u"*.REP"), 7, 4283);
    start.SetSortColumn(2);
    start.SetSortAscending(1);
    start.SaveSettings(Settings());
    const std::string text = settingstest::ReadSettings();
    EXPECT_NE(text.find("[StartDirectoryInfo]"), std::string::npos) << text;
    EXPECT_NE(text.find("Status=7"), std::string::npos) << text;
    EXPECT_NE(text.find("SortColumn=2"), std::string::npos) << text;
    EXPECT_NE(text.find("SortAscending=1"), std::string::npos) << text;
    // The folder was given as "/reports" and is stored with the closing slash.
    EXPECT_NE(text.find("Directory=/reports/"), std::string::npos) << text;

    // In the secured mode an empty folder is not written.
    SetOptionKey(kOptionKeySecuredMode);
    CDataLocation empty(CStr(u"DeveloperDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4281);
    empty.SaveSettings(Settings());
    const std::string secured = settingstest::ReadSettings();
    // Searching from this header on passes over the "Directory=/reports/" stored under
    // StartDirectoryInfo.
    const std::size_t section = secured.find("[DeveloperDirectoryInfo]");
    ASSERT_NE(section, std::string::npos);
    EXPECT_EQ(secured.find("Directory=", section), std::string::npos) << secured;
}

TEST_F(DataLocationTest, TheApplicationsLocationsByKindStartEmpty)
{
    // The function returns a reference to a record kept for the kind, so the folder set through it
    // shows in the next call for 41 and not in kind 42. Nothing here resets it, so other tests
    // should not expect kind 41 to be empty.
    CDataLocation& first = GetAppDataLocation(41);
    EXPECT_TRUE(first.GetKey().IsEmpty());
    first.SetFolder(CStr(u"/kind41"));
    EXPECT_EQ(GetAppDataLocation(41).GetFolder(), CStr(u"/kind41/"));
    EXPECT_TRUE(GetAppDataLocation(42).GetFolder().IsEmpty());
}

} // namespace
