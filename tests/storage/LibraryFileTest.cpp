// Library files: the folders they list, the checks of outside input, and
// listing that skips missing folders without writing the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>

#include "core/DataLocation.h"
#include "platform/AtomicFile.h"
#include "storage/LibraryFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Goes through UTF-16 so that names outside ASCII reach CStr unchanged.
CStr PathText(const fs::path& path)
{
    return CStr(path.u16string());
}

// Returns the raw bytes, so a test notices any rewrite of a file, even one that would parse to the
// same folders.
std::string Slurp(const fs::path& path)
{
    std::string bytes;
    platform::ReadWholeFile(path.string(), bytes);
    return bytes;
}

// When HALDEN_FUZZ_SEED_DIR names a folder, seeds of the library-file and
// layout fuzz target go there: a selector byte (0 library, 1 layout) and the
// file's bytes.
void OfferSeed(const char* name, char selector, const std::string& bytes)
{
    const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR");
    // An unset or empty variable means an ordinary test run, which writes no seeds.
    if (folder == nullptr || *folder == 0)
        return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The selector goes out as one raw byte, so 0 is the byte zero and not the digit. Binary mode
    // keeps the rest as it is.
    std::ofstream(fs::path(folder) / name, std::ios::binary) << selector << bytes;
}

// What FormatLibraryText writes, ParseLibraryText must read back unchanged and in the same order,
// including an empty list.
TEST(LibraryFileTest, FormatAndParseRoundTrip)
{
    // The second folder has characters that need escaping in XML, and the third has one outside
    // ASCII.
    const std::vector<CStr> folders = {u"/data/a/", u"/data/b & \"c\" <d>/", u"/data/ü/"};
    OfferSeed("library_three", 0, FormatLibraryText(folders));
    OfferSeed("layout_five", 1,
              "[FileSelector]\nColumnCount=5\nColumnUID0={3BA5D24E-A8A5-4D08-9C1F-ED8E3523F1B2}\nColumnPID0=9\n"
              "ColumnUID1={D73652B0-49BC-4CD1-99BE-8334B872A8C6}\nColumnPID1=3\nColumnUID2=bad\nColumnPID2=x\n");
    std::vector<CStr> read;
    ASSERT_TRUE(ParseLibraryText(FormatLibraryText(folders), read));
    EXPECT_EQ(read, folders);
    read.clear();
    ASSERT_TRUE(ParseLibraryText(FormatLibraryText({}), read));
    EXPECT_TRUE(read.empty());
}

// Each text breaks the accepted form in some way: missing or wrong version, wrong element, extra
// attribute, nesting, stray text, a document type, or a size over a limit.
TEST(LibraryFileTest, DamagedTextsAreNoLibrary)
{
    const std::string tooMany = [] {
        std::string s = "<library version=\"1\">";
        // The <= makes one folder more than the limit allows. The long path and the oversized text
        // in the table also lie just beyond theirs.
        for (std::size_t i = 0; i <= kMaxLibraryFolders; ++i)
            s += "<folder path=\"/x/\"/>";
        return s + "</library>";
    }();
    const std::string cases[] = {
        "",
        "<library version=\"1\">",
        "<library version=\"2\"></library>",
        "<library></library>",
        "<lib version=\"1\"></lib>",
        "<library version=\"1\"><folder/></library>",
        "<library version=\"1\"><folder path=\"\"/></library>",
        "<library version=\"1\"><folder path=\"/a/\" x=\"1\"/></library>",
        "<library version=\"1\"><folder path=\"/a/\"><folder path=\"/b/\"/></folder></library>",
        "<library version=\"1\">text</library>",
        "<library version=\"1\"><other/></library>",
        "<!DOCTYPE l [<!ENTITY a \"aaaa\">]><library version=\"1\"><folder path=\"&a;\"/></library>",
        "<library version=\"1\"><folder path=\"/" + std::string(kMaxFolderPath + 1, 'a') + "\"/></library>",
        tooMany,
        std::string(kMaxLibraryFileBytes + 1, ' '),
    };
    for (const std::string& text : cases) {
        // A folder put in beforehand shows that a failed parse leaves the caller's list as it was.
        std::vector<CStr> folders = {u"kept"};
        EXPECT_FALSE(ParseLibraryText(text, folders)) << text.substr(0, 80);
        EXPECT_EQ(folders.size(), 1u);
    }
}

// Listing is a reading operation: a folder that has disappeared is left out of the result but
// stays in the file, so it is listed again once it is back.
TEST(LibraryFileTest, ListingSkipsMissingFoldersAndNeverWrites)
{
    const fs::path home = halden::test::HomeFolder();
    fs::create_directories(home / "one");
    fs::create_directories(home / "two");
    fs::create_directories(home / "three");
    const fs::path library = home / "Methods.library-ms";
    // The slash at the end is needed for the comparison with GetDriveDirectory() below.
    const std::vector<CStr> folders = {PathText(home / "one") + u"/", PathText(home / "two") + u"/",
                                       PathText(home / "three") + u"/"};
    ASSERT_EQ(WriteLibraryFile(CFileSpec(PathText(library)), folders), 0);
    ASSERT_TRUE(IsLibraryFile(CFileSpec(PathText(library))));
    const std::string before = Slurp(library);

    // Works because the folder is empty; fs::remove does not delete a folder with contents.
    fs::remove(home / "two");
    std::vector<CFileSpec> listed;
    EXPECT_EQ(ListLibraryFolders(CFileSpec(PathText(library)), listed), 0);
    ASSERT_EQ(listed.size(), 2u);
    // The remaining folders keep their order, so the third one moves up to index 1.
    EXPECT_EQ(listed[0].GetDriveDirectory(), folders[0]);
    EXPECT_EQ(listed[1].GetDriveDirectory(), folders[2]);
    EXPECT_EQ(Slurp(library), before);   // the user's library keeps all three

    // Not a library: a plain file, a missing file, a damaged file.
    std::ofstream(home / "plain.txt") << "x";
    std::ofstream(home / "Damaged.library-ms") << "<library";
    for (const char* name : {"plain.txt", "Missing.library-ms", "Damaged.library-ms"}) {
        std::vector<CFileSpec> none;
        // 1 is the failure result, against 0 for a library that could be listed, and the output
        // list stays empty.
        EXPECT_EQ(ListLibraryFolders(CFileSpec(PathText(home / name)), none), 1) << name;
        EXPECT_TRUE(none.empty());
    }
    // An existing folder is not a library file either.
    EXPECT_FALSE(IsLibraryFile(CFileSpec(PathText(home / "one"))));
}

TEST(LibraryFileTest, RefusedWriteKeepsTheOldFile)
{
    const fs::path library = halden::test::HomeFolder() / "Keep.library-ms";
    ASSERT_EQ(WriteLibraryFile(CFileSpec(PathText(library)), {u"/a/"}), 0);
    const std::string before = Slurp(library);
    // An empty folder path cannot be stored, just as the parser rejects path="". The refusal must
    // come before the existing file is touched, which the comparison of bytes confirms.
    EXPECT_NE(WriteLibraryFile(CFileSpec(PathText(library)), {CStr()}), 0);
    EXPECT_EQ(Slurp(library), before);
}

} // namespace
