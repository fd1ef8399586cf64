/*
 * Checks how a repository map is read from, written to and searched in the map file at the root of
 * a repository. Helper functions build the expected bytes by hand, so the map's own writer is
 * never used to prove its reader. Each test starts with a new folder tree, puts a map file there
 * or leaves it out, then constructs a map on the root, which already loads the file and may
 * rewrite it. Results are judged by the map's accessors, by the bytes on disk and by the messages
 * posted since a mark taken in the log queue. The mark must therefore be taken before the action
 * whose messages are counted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "storage/RepositoryMap.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using MapBytes = std::vector<unsigned char>;

namespace {

// The texts posted to the process's error log (queued: no window here).
class CPosted {
public:
    // Remembers how long the queue is now, so messages left by earlier tests or steps are not
    // counted.
    CPosted() : m_nMark(GetLogger()->GetQueue().size()) {}
    std::vector<CStr> Texts() const
    {
        // The queue may only grow while this object lives: if it were emptied, the mark would lie
        // past its end and the range below would be invalid.
        const auto& queue = GetLogger()->GetQueue();
        return std::vector<CStr>(queue.begin() + static_cast<std::ptrdiff_t>(m_nMark), queue.end());
    }

private:
    std::size_t m_nMark;
};

// ---- the stored form, built by hand --------------------------------------------------

void Put(MapBytes& out, std::initializer_list<unsigned> bytes)
{
    // Each value is cut to its low 8 bits, so callers split wider numbers into bytes first.
    for (unsigned b : bytes)
        out.push_back(static_cast<unsigned char>(b));
}

// Low byte first: 0x1234 becomes 34 12. Bits above the 16th are dropped, so a count over 65535
// would be stored wrongly without notice.
void PutU16(MapBytes& out, unsigned value) { Put(out, {value & 0xFF, (value >> 8) & 0xFF}); }

// Low byte first as well: 30 becomes 1E 00 00 00.
void PutU32(MapBytes& out, std::uint32_t value)
{
    Put(out, {value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, value >> 24});
}

// A text record: E0, form 1, byte count, UTF-16LE units and a zero unit.
void PutText(MapBytes& out, const std::u16string& text)
{
    Put(out, {0xE0});
    PutU16(out, 1);
    // The byte count includes the closing zero unit: "Site" gives 2 * 4 + 2 = 10. An empty text
    // counts 0 and has no zero unit, so its record is just the 7 bytes of mark, form and count.
    PutU32(out, text.empty() ? 0 : static_cast<std::uint32_t>(2 * text.size() + 2));
    if (text.empty())
        return;
    for (char16_t unit : text)
        PutU16(out, unit);
    PutU16(out, 0);
}

// One category as the tests state it. In each pair of subs the folder comes first and the label
// second, the same order in which the rows are stored.
struct SLevel {
    std::u16string folder;
    std::u16string label;
    std::vector<std::pair<std::u16string, std::u16string>> subs;
};

// A table of rows with its version byte, count, reserved word and the
// prototype row (empty texts).
void PutSubTable(MapBytes& out, const std::vector<std::pair<std::u16string, std::u16string>>& subs)
{
    Put(out, {1});
    // The prototype row is not counted: a table without subcategories says 0 here and still holds
    // that row.
    PutU16(out, static_cast<unsigned>(subs.size()));
    PutU16(out, 0);
    Put(out, {1});
    PutText(out, u"");
    PutText(out, u"");
    for (const auto& sub : subs) {
        Put(out, {1});
        PutText(out, sub.first);
        PutText(out, sub.second);
    }
}

// Builds a whole map file: version byte, header, the two captions, then the category table, in
// which each row carries its own subcategory table. The result must match the map's output byte
// for byte, so the order of these calls is the file format.
MapBytes MapFile(int version, const std::u16string& header, const std::u16string& category,
              const std::u16string& subcategory, const std::vector<SLevel>& levels)
{
    MapBytes out;
    Put(out, {static_cast<unsigned>(version)});
    // Version 1 stores the header as bare single bytes, with no mark, count or closing zero; the
    // rest of the file is the same in both versions.
    if (version == 1) {
        for (char16_t c : header)
            out.push_back(static_cast<unsigned char>(c));
    } else {
        PutText(out, header);
    }
    PutText(out, category);
    PutText(out, subcategory);
    Put(out, {1});
    PutU16(out, static_cast<unsigned>(levels.size()));
    PutU16(out, 0);
    Put(out, {1});              // prototype category
    PutText(out, u"");
    PutText(out, u"");
    // The prototype category has a subcategory table too, empty but for its own prototype row.
    PutSubTable(out, {});
    for (const SLevel& level : levels) {
        Put(out, {1});
        PutText(out, level.folder);
        PutText(out, level.label);
        PutSubTable(out, level.subs);
    }
    return out;
}

class RepositoryMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders must really exist, because loading drops levels whose folders are missing.
        // Tests that store only some of these folders rely on the others not being added.
        m_Root = halden::test::FreshFolder() / "sample";
        fs::create_directories(m_Root / "A" / "B");
        fs::create_directories(m_Root / "A" / "C");
        fs::create_directories(m_Root / "D");
    }

    CFileSpec RootSpec() const { return CFileSpec(CStr::FromUtf8(m_Root.string() + "/")); }
    fs::path MapPath() const { return m_Root / "rep_map.zov"; }
    CStr Root() const { return CStr::FromUtf8(m_Root.string() + "/"); }

    fs::path m_Root;
};

TEST_F(RepositoryMapTest, AGeneratedMapIsWrittenInItsStoredForm)
{
    CPosted posted;
    CRepositoryMap map(RootSpec());
    EXPECT_FALSE(map.IsValid());   // no file yet
    ASSERT_EQ(posted.Texts().size(), 1u);
    EXPECT_EQ(posted.Texts()[0], CStr(4875u));

    ASSERT_TRUE(map.Generate());
    EXPECT_TRUE(map.IsValid());
    // Generating uses each folder name as its label too and writes the file without a call to
    // Save. The order A before D and B before C matters, since the bytes are compared.
    const MapBytes expected = MapFile(2, u"REPOSITORY MAP", u"Category", u"Subcategory",
                                   {{u"A", u"A", {{u"B", u"B"}, {u"C", u"C"}}}, {u"D", u"D", {}}});
    const MapBytes written = halden::test::ReadFileBytes(MapPath());
    EXPECT_EQ(halden::test::HexBytes(written), halden::test::HexBytes(expected));
    EXPECT_EQ(map.GetSize(), written.size());
}

TEST_F(RepositoryMapTest, AStoredMapIsReadBack)
{
    halden::test::WriteFileBytes(MapPath(), MapFile(2, u"REPOSITORY MAP", u"Site", u"Batch",
                                                    {{u"A", u"Alpha", {{u"B", u"Beta"}, {u"C", u"Gamma"}}},
                                                     {u"D", u"Delta", {}}}));
    // Marked before the map is constructed, as loading happens in the constructor and would post
    // there.
    CPosted posted;
    CRepositoryMap map(RootSpec());
    EXPECT_TRUE(posted.Texts().empty());
    ASSERT_TRUE(map.IsValid());
    EXPECT_EQ(map.GetCategoryCaption(), CStr(u"Site"));
    EXPECT_EQ(map.GetSubcategoryCaption(), CStr(u"Batch"));
    ASSERT_EQ(map.GetTopLevelCount(), 2);
    EXPECT_EQ(map.GetTopLevel(0).GetLabel(), CStr(u"Alpha"));
    EXPECT_EQ(map.GetTopLevel(0).GetSubFolder(1), CStr(u"C"));
    // Category A has subcategories 0 and 1 only; an index past the end gives an empty text.
    EXPECT_EQ(map.GetTopLevel(0).GetSubFolder(2), CStr());
    EXPECT_EQ(map.GetTopLevel(1).GetFolder(), CStr(u"D"));
    EXPECT_TRUE(map.ContainsLabels(CStr(u"Alpha"), CStr(u"Gamma")));
    EXPECT_FALSE(map.ContainsLabels(CStr(u"Delta"), CStr(u"Gamma")));
    // C is the folder whose label is Gamma, so this shows that labels are compared and folder
    // names are not.
    EXPECT_FALSE(map.ContainsLabels(CStr(u"Alpha"), CStr(u"C")));
}

TEST_F(RepositoryMapTest, AHeaderInOtherLetterCaseIsRefused)
{
    // Wrong case, one character too many, a wrong last letter and no text at all. Folder A exists
    // and the rest of the file is well formed, so only the header can cause the refusal.
    for (const std::u16string header : {u"Repository Map", u"REPOSITORY MAP ", u"REPOSITORY MAQ", u""}) {
        halden::test::WriteFileBytes(MapPath(), MapFile(2, header, u"Site", u"Batch", {{u"A", u"Alpha", {}}}));
        CPosted posted;
        CRepositoryMap map(RootSpec());
        EXPECT_FALSE(map.IsValid());
        EXPECT_EQ(map.GetTopLevelCount(), 0);
        // The stored caption is Site, so an empty one shows that nothing from a refused file is
        // kept.
        EXPECT_TRUE(map.GetCategoryCaption().IsEmpty());
        ASSERT_EQ(posted.Texts().size(), 1u);
        EXPECT_EQ(posted.Texts()[0], CStr(4875u));
    }
    // Also in the narrow header of version 1.
    halden::test::WriteFileBytes(MapPath(), MapFile(1, u"Repository Map", u"Site", u"Batch", {{u"A", u"Alpha", {}}}));
    CRepositoryMap narrow(RootSpec());
    EXPECT_FALSE(narrow.IsValid());
}

TEST_F(RepositoryMapTest, AVersionOneMapIsReadAndWrittenBackAsVersionTwo)
{
    const std::vector<SLevel> levels = {{u"A", u"Alpha", {{u"B", u"Beta"}}}};
    halden::test::WriteFileBytes(MapPath(), MapFile(1, u"REPOSITORY MAP", u"Site", u"Batch", levels));
    CRepositoryMap map(RootSpec());
    ASSERT_TRUE(map.IsValid());
    EXPECT_EQ(map.GetTopLevel(0).GetSubLevels().GetAt(0).GetLabel(), CStr(u"Beta"));
    // Loading alone has rewritten the file, as nothing here calls Save. Folders C and D exist on
    // disk but are not in the map, and they stay out of it.
    EXPECT_EQ(halden::test::HexBytes(halden::test::ReadFileBytes(MapPath())),
              halden::test::HexBytes(MapFile(2, u"REPOSITORY MAP", u"Site", u"Batch", levels)));
}

TEST_F(RepositoryMapTest, LevelsWhoseFoldersAreGoneAreDroppedAndTheMapSaved)
{
    // The missing levels stand first, and on both sides of a kept one, so a removal that skips or
    // shifts an index would show. X takes its subcategory Y with it.
    halden::test::WriteFileBytes(MapPath(), MapFile(2, u"REPOSITORY MAP", u"Site", u"Batch",
                                                    {{u"X", u"Gone", {{u"Y", u"Gone too"}}},
                                                     {u"A", u"Alpha", {{u"Q", u"Gone"}, {u"B", u"Beta"}, {u"Z", u"Gone"}}},
                                                     {u"D", u"Delta", {}}}));
    CRepositoryMap map(RootSpec());
    ASSERT_TRUE(map.IsValid());
    const std::vector<SLevel> kept = {{u"A", u"Alpha", {{u"B", u"Beta"}}}, {u"D", u"Delta", {}}};
    EXPECT_EQ(halden::test::HexBytes(halden::test::ReadFileBytes(MapPath())),
              halden::test::HexBytes(MapFile(2, u"REPOSITORY MAP", u"Site", u"Batch", kept)));
}

TEST_F(RepositoryMapTest, DuplicateFoldersAndLabelsAreRefused)
{
    CRepositoryMap map(RootSpec());
    ASSERT_TRUE(map.Generate());   // A (B, C) and D
    // A top below 0 adds a category, otherwise a subcategory of that category. Result is the new
    // index or -1, and message 0 means that nothing is posted.
    struct SCase { int top; const char16_t* folder; const char16_t* label; int result; UINT message; };
    const SCase cases[] = {
        {-1, u"E", u"E", 2, 0},
        {-1, u"F", u"D", -1, 4873},   // new folder, existing label
        {-1, u"D", u"New", -1, 4872}, // existing folder
        {-1, u"d", u"Small d", 3, 0}, // folders compare with regard to case
        {0, u"B", u"Other", -1, 4872},
        {0, u"G", u"C", -1, 4873},
        {0, u"G", u"Gee", 2, 0},
        {9, u"H", u"H", -1, 0},       // no such category
    };
    // The cases share one map and build on each other: E becomes 2 after A and D, so "d" can
    // become 3. E is accepted although no such folder exists on disk.
    for (const SCase& c : cases) {
        CPosted posted;
        const int result = c.top < 0 ? map.AddTopLevel(CStr(c.folder), CStr(c.label))
                                     : map.AddSubLevel(c.top, CStr(c.folder), CStr(c.label));
        EXPECT_EQ(result, c.result) << c.top << " " << CStr(c.folder).ToUtf8();
        if (c.message == 0) {
            EXPECT_TRUE(posted.Texts().empty());
        } else {
            ASSERT_EQ(posted.Texts().size(), 1u);
            // A duplicate label is reported by the label and a duplicate folder by the folder, so
            // the text must contain the one that clashed.
            const CStr expected = c.message == 4873 ? CStr(c.label) : CStr(c.folder);
            EXPECT_NE(posted.Texts()[0].Find(expected), -1) << posted.Texts()[0].ToUtf8();
        }
    }
    // Refused additions leave no trace: A, D, E and d make 4, and B, C and G make 3 under A.
    EXPECT_EQ(map.GetTopLevelCount(), 4);
    EXPECT_EQ(map.GetTopLevel(0).GetSubLevels().GetCount(), 3);
}

TEST_F(RepositoryMapTest, SavingAnInvalidOrEmptyMapWritesNothing)
{
    CRepositoryMap map(RootSpec());
    // Marked after construction, which has already posted its own message about the missing file.
    CPosted invalid;
    EXPECT_FALSE(map.Save());
    ASSERT_EQ(invalid.Texts().size(), 1u);
    EXPECT_EQ(invalid.Texts()[0], CStr(4876u));
    EXPECT_FALSE(fs::exists(MapPath()));

    // Without any folders there is nothing to generate, which posts a different message from
    // saving an invalid map.
    fs::remove_all(m_Root / "A");
    fs::remove_all(m_Root / "D");
    CPosted empty;
    EXPECT_FALSE(map.Generate());
    ASSERT_EQ(empty.Texts().size(), 1u);
    EXPECT_EQ(empty.Texts()[0], CStr(4877u));
    EXPECT_FALSE(map.IsValid());
    EXPECT_FALSE(fs::exists(MapPath()));
}

TEST_F(RepositoryMapTest, ANewRepositoryIsRecordedWithItsFirstCategory)
{
    fs::remove_all(m_Root / "A");
    fs::remove_all(m_Root / "D");
    CRepositoryMap map(RootSpec());   // no map file yet
    EXPECT_FALSE(map.IsValid());
    // Created before the map is saved, because the second map below would drop a category whose
    // folder is missing.
    fs::create_directories(m_Root / "00000001" / "00000001");
    const int top = map.AddTopLevel(CStr(u"00000001"), CStr(u"Alloys"));
    ASSERT_GE(top, 0);
    ASSERT_GE(map.AddSubLevel(top, CStr(u"00000001"), CStr(u"Steel")), 0);
    // An invalid map can be saved once it has a category and no map file exists yet; saving makes
    // it valid.
    EXPECT_TRUE(map.Save());
    EXPECT_TRUE(map.IsValid());

    CRepositoryMap reread(RootSpec());
    EXPECT_TRUE(reread.IsValid());
    ASSERT_EQ(reread.GetTopLevelCount(), 1);
}

TEST_F(RepositoryMapTest, AMapFileThatCannotBeReadIsNeverWrittenOver)
{
    halden::test::WriteFileText(MapPath(), "not a repository map");
    CRepositoryMap map(RootSpec());
    EXPECT_FALSE(map.IsValid());
    // The added category keeps the map from being empty, so the refusal below comes from the
    // unreadable file.
    ASSERT_GE(map.AddTopLevel(CStr(u"D"), CStr(u"D")), 0);
    CPosted refused;
    EXPECT_FALSE(map.Save());
    EXPECT_EQ(halden::test::ReadFileText(MapPath()), "not a repository map");
}

TEST_F(RepositoryMapTest, FindLocationNamesSubcategoryFoldersOfTheRepository)
{
    // Stored out of alphabetical order, so the expected indexes are positions in the file: A is 1,
    // C is 0 and B is 1 within it.
    halden::test::WriteFileBytes(MapPath(), MapFile(2, u"REPOSITORY MAP", u"Site", u"Batch",
                                                    {{u"D", u"Delta", {}},
                                                     {u"A", u"Alpha", {{u"C", u"Gamma"}, {u"B", u"Beta"}}}}));
    CRepositoryMap map(RootSpec());
    ASSERT_TRUE(map.IsValid());
    struct SCase { std::string path; bool found; int top; int sub; };
    const std::string root = m_Root.string();
    const SCase cases[] = {
        {root + "/A/B", true, 1, 1},
        {root + "/A/C", true, 1, 0},
        {root + "\\A\\B", true, 1, 1},       // either separator
        {root + "/A/X", false, 1, 0},
        {root + "/X/B", false, 0, 0},
        {root + "/A/B/", false, -7, -7},     // a trailing separator names no subcategory
        {root + "x/A/B", false, -7, -7},     // the parent is not the repository
        {"/A", false, -7, -7},
        {"AB", false, -7, -7},
    };
    for (const SCase& c : cases) {
        // The value -7 shows whether the outputs were touched. They stay as they were when the
        // path does not have the form root/category/subcategory; otherwise a part that is not
        // found gives 0, so /A/X yields 1 and 0.
        int top = -7;
        int sub = -7;
        EXPECT_EQ(map.FindLocation(CStr::FromUtf8(c.path), top, sub), c.found) << c.path;
        EXPECT_EQ(top, c.top) << c.path;
        EXPECT_EQ(sub, c.sub) << c.path;
    }
    EXPECT_EQ(map.GetLocationText(CStr::FromUtf8(root + "/A/B")), CStr(u"Alpha/Beta:"));
    // A category folder alone is no location, so the text is empty.
    EXPECT_EQ(map.GetLocationText(CStr::FromUtf8(root + "/A")), CStr());
    EXPECT_EQ(map.GetFolderSpec(1, 1).GetDriveDirectory(), CStr::FromUtf8(root + "/A/B/"));
    // Category 1 has no subcategory 5, so the category's own folder is returned.
    EXPECT_EQ(map.GetFolderSpec(1, 5).GetDriveDirectory(), CStr::FromUtf8(root + "/A/"));
    EXPECT_EQ(CRepositoryMap::GetExamplePath(), CStr(u"zov_samp\\example"));
}

TEST_F(RepositoryMapTest, EveryTruncationOfAMapFileFailsCleanly)
{
    const MapBytes whole = MapFile(2, u"REPOSITORY MAP", u"Site", u"Batch", {{u"A", u"Alpha", {{u"B", u"Beta"}}}});
    // Runs from an empty file to one lacking just its last byte; the full length is left out
    // because that file is valid.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        halden::test::WriteFileBytes(MapPath(), MapBytes(whole.begin(), whole.begin() + static_cast<long>(length)));
        CRepositoryMap map(RootSpec());
        EXPECT_FALSE(map.IsValid()) << length;
        EXPECT_EQ(map.GetTopLevelCount(), 0) << length;
    }
}

TEST_F(RepositoryMapTest, HugeCountsInADamagedFileAllocateNothing)
{
    MapBytes damaged = MapFile(2, u"REPOSITORY MAP", u"Site", u"Batch", {});
    // The table's count (after version byte, header and two captions) says 65535.
    const std::size_t countAt = 1 + (7 + 30) + (7 + 10) + (7 + 12) + 1;
    damaged[countAt] = 0xFF;
    damaged[countAt + 1] = 0xFF;
    halden::test::WriteFileBytes(MapPath(), damaged);
    CRepositoryMap map(RootSpec());
    EXPECT_FALSE(map.IsValid());
    // A text whose byte count says 4 GiB.
    MapBytes text = MapFile(2, u"REPOSITORY MAP", u"Site", u"Batch", {});
    // The category caption starts at 1 + 7 + 30 = 38; its mark and form take 3 bytes, so its byte
    // count fills offsets 41 to 44.
    text[1 + 7 + 30 + 3] = 0xFF;
    text[1 + 7 + 30 + 4] = 0xFF;
    text[1 + 7 + 30 + 5] = 0xFF;
    text[1 + 7 + 30 + 6] = 0xFF;
    halden::test::WriteFileBytes(MapPath(), text);
    CRepositoryMap map2(RootSpec());
    EXPECT_FALSE(map2.IsValid());
}

} // namespace
