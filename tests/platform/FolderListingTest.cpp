/*
 * Checks that ListFolder reports names as UTF-16 text that leads back to the same files, even
 * where a name's bytes are not valid UTF-8. The test creates files whose content is their own
 * name, lists the folder, then opens each file through its listed name and compares. The path
 * queries are asked about the same paths.
 */
#include "platform/FolderListing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/TextConv.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace platform;

TEST(FolderListing, EveryNameIsListedAndItsPathReachesTheSameEntry)
{
    const fs::path folder = halden::test::FreshFolder() / "caf\xE9";   // a Latin-1 folder name
    fs::create_directories(folder / "sub");
    // The long name has 236 + 4 = 240 bytes, within the 255 that common Linux file systems allow.
    const std::string names[] = {"back\\slash.smp", " lead.smp", "trail.smp ", "caf\xE9.smp",
                                 std::string(236, 'x') + ".smp", "tab\there.smp", "%s.smp", "utf8-\xC3\xA9.smp"};
    for (const std::string& name : names)
        std::ofstream(folder / name) << name;

    const std::u16string folderText = FileNameToUtf16(folder.native());
    std::vector<SFolderEntry> entries;
    ASSERT_TRUE(ListFolder(folderText, entries));
    // The one extra entry is the folder "sub".
    ASSERT_EQ(entries.size(), std::size(names) + 1);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const SFolderEntry& e) { return Utf16ToFileName(e.strName) == name; });
        ASSERT_NE(it, entries.end());
        EXPECT_FALSE(it->bFolder);
        EXPECT_EQ(it->nSize, static_cast<std::int64_t>(name.size()));
        EXPECT_GT(it->nModified, 0);
        const std::u16string path = folderText + u"/" + it->strName;
        EXPECT_TRUE(IsFilePath(path));
        EXPECT_TRUE(PathExists(path));
        EXPECT_FALSE(IsFolderPath(path));
        std::ifstream in(fs::path(Utf16ToFileName(path)));
        std::string content;
        // With a zero byte as delimiter, getline reads to the end of the file, since no name here
        // contains one.
        std::getline(in, content, '\0');
        EXPECT_EQ(content, name);
    }
    // The Latin-1 byte shows as its own surrogate; UTF-8 decodes.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const SFolderEntry& e) { return e.strName == u"caf\xDCE9.smp"; }));
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const SFolderEntry& e) { return e.strName == u"utf8-\u00E9.smp"; }));
    EXPECT_TRUE(IsFolderPath(folderText + u"/sub"));

    // The list still holds the earlier entries, so finding it empty shows that a failed call
    // clears it.
    EXPECT_FALSE(ListFolder(folderText + u"/missing", entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(PathExists(u""));
}
