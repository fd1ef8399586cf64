/*
 * Drives CFAttrDirectory, which keeps the attributes of a folder's files in a SQLite database
 * inside that folder, against real files in a test folder. A typical test writes container files,
 * builds a cache with MakeCache, lists through it and then opens the same database with CDatabase
 * to compare the stored rows with the answers. A second MakeCache on the same folder plays the
 * next program run or another program, since the two objects meet in the database. The order of
 * steps matters: file and folder times are changed between listings, and the lock tests install
 * their wait function before the call that has to wait.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "storage/ShellServices.h"
#include "storage/FAttrDirectory.h"
#include "storage/FileManager.h"
#include "FileManagerTestUtil.h"

using namespace halden::test;
using namespace halden::test::filemgr;

namespace {

const CStr kModel(u"HALDEN-1");

// Gives four attributes, a count that AttributeQuestionsAndUpdates relies on. The description is
// the part the tests vary, so that a listed text tells which version of which file it was read
// from.
CFAttrValueList SampleAttributes(const std::string& description, int status = 1)
{
    return {{FATTR_MODEL, kModel},
            {FATTR_KIND, CStr(u"Sample")},
            {FATTR_STATUS, CStr::FromUtf8(std::to_string(status))},
            {FATTR_DESCRIPTION, CStr::FromUtf8(description)}};
}

// A connection of the test's own to a cache database.
class CDatabase {
public:
    // A constructor cannot use ASSERT_EQ, which returns from the function, so a failed open is
    // recorded here and the statements run later fail too.
    explicit CDatabase(const fs::path& path)
    {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_pDb), SQLITE_OK);
    }
    // Closing also ends a transaction still open on this connection and so gives up its locks.
    // Tests that hand the database on to a cache put the object in a block of its own for that
    // reason.
    ~CDatabase() { sqlite3_close(m_pDb); }

    // The first column of every row, as text; `name` is bound to every
    // parameter.
    std::vector<std::string> Column(const std::string& sql, const std::string& name = std::string()) const
    {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_pDb, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        // SQLite counts parameters from 1. Without any parameter the loop does nothing, and the
        // default empty name is not used.
        for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i)
            sqlite3_bind_text(statement, i, name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            // SQL NULL becomes an empty string here, so a caller cannot tell NULL from empty text.
            values.push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        // An unfinished statement would make sqlite3_close refuse with SQLITE_BUSY and keep the
        // connection open. Finalizing a null statement, as after a failed prepare, does nothing.
        sqlite3_finalize(statement);
        return values;
    }
    // Hands back the SQLite result code unchecked, so each caller decides what it expects. The
    // text may hold several statements separated by semicolons; they run in order up to the first
    // error.
    int Exec(const std::string& sql) const { return sqlite3_exec(m_pDb, sql.c_str(), nullptr, nullptr, nullptr); }

    sqlite3* m_pDb = nullptr;
};

class FAttrDirectory : public CManagerTest {
protected:
    // The busy-wait function is static and would outlive the test that set it. It is put back
    // before the base class takes its own part down.
    void TearDown() override
    {
        CFAttrDirectory::SetBusyWait(nullptr);
        CManagerTest::TearDown();
    }

    // The include list becomes the cache's own condition and applies to each of its listings. By
    // default files of another model are left out; passing {} gives a cache with no condition of
    // its own.
    std::unique_ptr<CFAttrDirectory> MakeCache(const CFAttrValueList& include = {{FATTR_MODEL, kModel, 2}})
    {
        return std::make_unique<CFAttrDirectory>(m_pManager.get(), FolderSpec(m_Folder), include);
    }
    // Keeps the order of the entries, so comparisons with the result check the sorting as well as
    // the set of names.
    static std::vector<std::string> Names(const std::vector<SFileListEntry>& entries)
    {
        std::vector<std::string> names;
        for (const SFileListEntry& entry : entries)
            names.push_back(Utf8(entry.m_strFileName));
        return names;
    }
    // The conditions given here come on top of those the cache was built with. With both left out,
    // the cache's own include list alone decides.
    std::vector<std::string> List(CFAttrDirectory& cache, const CFAttrValueList& include = {},
                                  const CFAttrValueList& exclude = {})
    {
        std::vector<SFileListEntry> entries;
        EXPECT_EQ(cache.ListFiles(entries, include, exclude), 0);
        return Names(entries);
    }
    // Moves a file's or folder's modification time by whole seconds.
    static void Touch(const fs::path& path, int seconds)
    {
        // Steps of whole seconds make a change visible on file systems that store coarse times.
        // Used on the folder itself, it makes the cache take the folder as changed.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
    }
    fs::path Database() const { return m_Folder / "ZOVDIR.DB3"; }
};

TEST_F(FAttrDirectory, ANewFolderGetsTheDatabaseWithBothTablesAndTheSequenceRow)
{
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    ASSERT_TRUE(fs::exists(Database()));
    EXPECT_EQ(cache->GetSequenceNumber(), 0);

    CDatabase db(Database());
    // SQLite keeps the text of a CREATE TABLE statement in sqlite_master, so the comparison covers
    // even the spaces. Any edit of the statement, also one without effect on the columns, fails
    // here.
    EXPECT_EQ(db.Column("SELECT sql FROM sqlite_master WHERE type='table' AND name='Attributes'"),
              std::vector<std::string>{"CREATE TABLE Attributes (FileName VARCHAR NOT NULL, AttributeID INTEGER, "
                                       "Value VARCHAR,   PRIMARY KEY(FileName, AttributeID))"});
    // The key spans both columns, so the table itself would accept two rows for one file with
    // different times.
    EXPECT_EQ(db.Column("SELECT sql FROM sqlite_master WHERE type='table' AND name='LastModified'"),
              std::vector<std::string>{"CREATE TABLE LastModified (FileName VARCHAR NOT NULL, TimeStamp INTEGER,  "
                                       "PRIMARY KEY(FileName, TimeStamp))"});
    // The sequence number has no table of its own: it is the attribute 5 of a row whose file name
    // is the database's own name. Code that goes through all rows of Attributes has to expect it
    // among the files.
    EXPECT_EQ(db.Column("SELECT FileName || '|' || AttributeID || '|' || Value FROM Attributes"),
              std::vector<std::string>{"ZOVDIR.DB3|5|0"});
    EXPECT_TRUE(db.Column("SELECT FileName FROM LastModified").empty());
}

TEST_F(FAttrDirectory, TheOlderCacheGivesItsSequenceNumberAndDisappears)
{
    // The older file starts with a 14-character tag and a zero byte, so the number begins at
    // offset 15.
    std::string old("ZOV ATTRIBUTES", 14);
    old.push_back('\0');
    // The length is given because the text holds zero bytes, at which the constructor would
    // otherwise stop. The lowest byte comes first: 0x1267 is 4711.
    old += std::string("\x67\x12\x00\x00", 4);   // 4711
    old += "rest that is not used";
    WriteFileText(m_Folder / "CACHE.ZOV", old);

    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    EXPECT_EQ(cache->GetSequenceNumber(), 4711);
    // The older file goes once its number has been taken over, and the database row checked below
    // is then the place where the number lives.
    EXPECT_FALSE(fs::exists(m_Folder / "CACHE.ZOV"));
    CDatabase db(Database());
    EXPECT_EQ(db.Column("SELECT Value FROM Attributes WHERE FileName = 'ZOVDIR.DB3' AND AttributeID = 5"),
              std::vector<std::string>{"4711"});
}

TEST_F(FAttrDirectory, NamesWithApostrophesAndStarsAreStoredAsTheyAre)
{
    WriteContainer(m_Folder / "it's.smp", {300}, SampleAttributes("apostrophe"));
    WriteContainer(m_Folder / "a*b.smp", {300}, SampleAttributes("star"));
    // Placed unescaped into a statement, this name would end the string and drop the table. It
    // comes back from the listing unchanged when it reaches SQLite as a plain value.
    WriteContainer(m_Folder / "x'; DROP TABLE Attributes; --.smp", {300}, SampleAttributes("quote"));
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    // The names come back sorted, not in the order in which the files were written.
    const std::vector<std::string> expected = {"a*b.smp", "it's.smp", "x'; DROP TABLE Attributes; --.smp"};
    EXPECT_EQ(List(*cache), expected);

    CDatabase db(Database());
    EXPECT_EQ(db.Column("SELECT Value FROM Attributes WHERE FileName = ? AND AttributeID = 4", "it's.smp"),
              std::vector<std::string>{"apostrophe"});
    EXPECT_EQ(db.Column("SELECT Value FROM Attributes WHERE FileName = ? AND AttributeID = 4", "a*b.smp"),
              std::vector<std::string>{"star"});
    // Listing stores one time row for the file beside its attributes.
    EXPECT_EQ(db.Column("SELECT COUNT(*) FROM LastModified WHERE FileName = ?", "it's.smp"),
              std::vector<std::string>{"1"});

    // A new cache (the next program run) lists them back from the database.
    cache.reset();
    auto reloaded = MakeCache();
    ASSERT_TRUE(reloaded->IsValid());
    // The entries are there before the first listing, so the constructor has already loaded them
    // from the database.
    EXPECT_EQ(reloaded->GetEntries().size(), 3u);
    EXPECT_EQ(Utf8(reloaded->GetAttributeText(SpecOf(m_Folder / "it's.smp"), FATTR_DESCRIPTION)), "apostrophe");
    EXPECT_EQ(Utf8(reloaded->GetAttributeText(SpecOf(m_Folder / "a*b.smp"), FATTR_DESCRIPTION)), "star");
    EXPECT_EQ(List(*reloaded), expected);
}

TEST_F(FAttrDirectory, NamesThatDifferOnlyInCaseAreBothListed)
{
    WriteContainer(m_Folder / "Run.smp", {300}, SampleAttributes("upper"));
    WriteContainer(m_Folder / "run.smp", {300}, SampleAttributes("lower"));
    auto cache = MakeCache();
    // The capital R sorts before the small r. A key that ignored case would let one file's row
    // replace the other's.
    EXPECT_EQ(List(*cache), (std::vector<std::string>{"Run.smp", "run.smp"}));
}

TEST_F(FAttrDirectory, ListsFollowTheConditions)
{
    WriteContainer(m_Folder / "s1.smp", {300}, SampleAttributes("one", 1));
    WriteContainer(m_Folder / "s2.smp", {300}, SampleAttributes("two", 2));
    // This file has no status and no description but an attribute 9, which shows below what a
    // missing attribute does to an exclusion and where attribute 9 ends up in an entry.
    WriteContainer(m_Folder / "m.mth", {338},
                   {{FATTR_MODEL, kModel}, {FATTR_KIND, CStr(u"Method")}, {9, CStr(u"nine")}});
    WriteContainer(m_Folder / "foreign.smp", {300}, {{FATTR_MODEL, CStr(u"OTHER")}, {FATTR_KIND, CStr(u"Sample")}});

    auto none = MakeCache({});
    EXPECT_TRUE(List(*none).empty());   // both include lists empty
    // With no condition in the cache itself, the kind alone decides, so the file of the other
    // model is listed too.
    EXPECT_EQ(List(*none, {{FATTR_KIND, CStr(u"Sample")}}),
              (std::vector<std::string>{"foreign.smp", "s1.smp", "s2.smp"}));

    auto cache = MakeCache();
    EXPECT_EQ(List(*cache), (std::vector<std::string>{"m.mth", "s1.smp", "s2.smp"}));
    // Status conditions do not include; as exclusions they filter.
    EXPECT_EQ(List(*none, {{FATTR_STATUS, CStr(u"1")}}), std::vector<std::string>{});
    // m.mth has no status and stays: an exclusion drops a file when the attribute is there and
    // matches, not when it is missing.
    EXPECT_EQ(List(*cache, {}, {{FATTR_STATUS, CStr(u"2")}}), (std::vector<std::string>{"m.mth", "s1.smp"}));
    // An empty value matches any text, and all the files here have a kind, so this exclusion
    // empties the list.
    EXPECT_EQ(List(*cache, {}, {{FATTR_KIND, CStr()}}), std::vector<std::string>{});

    std::vector<SFileListEntry> entries;
    ASSERT_EQ(cache->ListFiles(entries, {}, {}), 0);
    // The entries below are taken by position, which rests on the sorted order m.mth, s1.smp,
    // s2.smp.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(Utf8(entries[0].m_strAttribute9), "nine");
    // The type name of an entry is filled from the model attribute, not from the kind.
    EXPECT_EQ(Utf8(entries[0].m_strTypeName), "HALDEN-1");
    EXPECT_EQ(entries[2].m_nStatus, 2);
    EXPECT_EQ(Utf8(entries[2].m_strDescription), "two");
    EXPECT_NE(entries[2].m_tModified, 0);
}

TEST_F(FAttrDirectory, OwnFilesSubFoldersAndOtherFilesAreNeverListed)
{
    WriteContainer(m_Folder / "s.smp", {300}, SampleAttributes("s"));
    // The folder carries the extension of a sample file, so the name alone would let it through.
    // The file inside it shows that the scan does not go down into sub-folders.
    fs::create_directories(m_Folder / "sub.smp");
    WriteContainer(m_Folder / "sub.smp" / "inner.smp", {300}, SampleAttributes("inner"));
    WriteFileText(m_Folder / "notes.txt", "not a container file");
    WriteFileText(m_Folder / "CACHE.ZOV", "ZOV ATTRIBUTES");   // too short to give a number
    // The condition accepts any kind, so whatever is missing from the list was left out for being
    // no container file of this folder and not because of its model.
    auto cache = MakeCache({{FATTR_KIND, CStr()}});
    EXPECT_EQ(List(*cache), std::vector<std::string>{"s.smp"});
    // The sequence row is kept out of the entries as well, otherwise there would be two.
    EXPECT_EQ(cache->GetEntries().size(), 1u);
}

TEST_F(FAttrDirectory, ChangedFilesAreReadAgainAndUnchangedOnesAreNot)
{
    const fs::path path = m_Folder / "s.smp";
    WriteContainer(path, {300}, SampleAttributes("first"));
    // Ten seconds back leaves room for the later step: five seconds forward is newer than the
    // cached time and still in the past.
    Touch(path, -10);
    auto cache = MakeCache();
    ASSERT_EQ(List(*cache).size(), 1u);

    // A file rewritten in place leaves its folder's time alone: each listing
    // here walks the folder as after a change of the folder.
    // Rewritten, but its time set back: the cached attributes stay.
    const auto time = fs::last_write_time(path);
    // From here on the file says "second" while the database says "first", so the description in a
    // listing tells which of the two was used.
    WriteContainer(path, {300}, SampleAttributes("second"));
    fs::last_write_time(path, time);
    std::vector<SFileListEntry> entries;
    cache->MarkStale();
    ASSERT_EQ(cache->ListFiles(entries, {}, {}), 0);
    // A walk compares modification times and does not look into a file whose time is the one it
    // knows. A rewrite that keeps the time therefore goes unnoticed.
    EXPECT_EQ(Utf8(entries.at(0).m_strDescription), "first");

    // A newer time: read again and written to the database.
    Touch(path, 5);
    cache->MarkStale();
    ASSERT_EQ(cache->ListFiles(entries, {}, {}), 0);
    EXPECT_EQ(Utf8(entries.at(0).m_strDescription), "second");
    CDatabase db(Database());
    EXPECT_EQ(db.Column("SELECT Value FROM Attributes WHERE FileName = ? AND AttributeID = 4", "s.smp"),
              std::vector<std::string>{"second"});
}

TEST_F(FAttrDirectory, ADeletedFileLeavesTheAttributesAtTheNextReload)
{
    WriteContainer(m_Folder / "keep.smp", {300}, SampleAttributes("keep"));
    WriteContainer(m_Folder / "gone.smp", {300}, SampleAttributes("gone"));
    auto cache = MakeCache();
    ASSERT_EQ(List(*cache).size(), 2u);

    fs::remove(m_Folder / "gone.smp");
    Touch(m_Folder, 3);   // the folder changed since the last scan
    EXPECT_EQ(List(*cache), std::vector<std::string>{"keep.smp"});
    CDatabase db(Database());
    EXPECT_TRUE(db.Column("SELECT Value FROM Attributes WHERE FileName = ?", "gone.smp").empty());
    // The time row outlives the file: a deletion clears Attributes but not LastModified. A row in
    // LastModified is thus no proof that the file still exists.
    EXPECT_EQ(db.Column("SELECT COUNT(*) FROM LastModified WHERE FileName = ?", "gone.smp"),
              std::vector<std::string>{"1"});
}

TEST_F(FAttrDirectory, AttributeQuestionsAndUpdates)
{
    const fs::path path = m_Folder / "s.smp";
    WriteContainer(path, {300}, SampleAttributes("desc", 3));
    auto cache = MakeCache();
    ASSERT_EQ(List(*cache).size(), 1u);
    EXPECT_EQ(Utf8(cache->GetAttributeText(SpecOf(path), FATTR_DESCRIPTION)), "desc");
    EXPECT_TRUE(cache->GetAttributeText(SpecOf(path), 8).IsEmpty());
    // A file that is not known and an attribute that is not set both give empty text. GetFileTime
    // tells them apart, as it returns 0 for the unknown file.
    EXPECT_TRUE(cache->GetAttributeText(SpecOf(m_Folder / "absent.smp"), 4).IsEmpty());
    EXPECT_NE(cache->GetFileTime(SpecOf(path)), 0);
    EXPECT_EQ(cache->GetFileTime(SpecOf(m_Folder / "absent.smp")), 0);
    CFAttrValueList values;
    cache->GetAttributeValues(SpecOf(path), values);
    EXPECT_EQ(values.size(), 4u);

    ASSERT_TRUE(cache->SetFileAttribute(SpecOf(path), {FATTR_STATUS, CStr(u"7")}));
    CFAttrGroup group;
    group.SetText(FATTR_MODEL, kModel);
    // The file does not exist on disk. UpdateFile takes the attributes and the time from its
    // caller, and the 1234 comes back below.
    ASSERT_TRUE(cache->UpdateFile(SpecOf(m_Folder / "later.smp"), group, 1234));
    EXPECT_EQ(cache->GetFileTime(SpecOf(m_Folder / "later.smp")), 1234);

    auto reloaded = MakeCache();
    // The file was written with status 3, so the 7 can have come only from the database. The
    // description next to it shows that setting one attribute leaves the file's others alone.
    EXPECT_EQ(Utf8(reloaded->GetAttributeText(SpecOf(path), FATTR_STATUS)), "7");
    EXPECT_EQ(Utf8(reloaded->GetAttributeText(SpecOf(path), FATTR_DESCRIPTION)), "desc");
}

TEST_F(FAttrDirectory, TheSequenceNumberSurvivesReloadsAndRebuilds)
{
    auto cache = MakeCache();
    ASSERT_TRUE(cache->SetSequenceNumber(41));
    ASSERT_TRUE(cache->IncrementSequenceNumber());
    WriteContainer(m_Folder / "s.smp", {300}, SampleAttributes("s"));
    // The changed folder time makes the listing go through the folder again, which must not take
    // the sequence row for that of a vanished file and clear it.
    Touch(m_Folder, 2);
    List(*cache);
    EXPECT_EQ(cache->GetSequenceNumber(), 42);

    // The old cache goes first. An assignment alone would build the new one while the old one
    // still had the database open.
    cache.reset();
    cache = MakeCache();
    EXPECT_EQ(cache->GetSequenceNumber(), 42);

    // A database whose tables cannot be read is rebuilt with its number.
    cache.reset();
    {
        CDatabase db(Database());
        // The table is there but lacks the columns the cache reads. Attributes stays whole, so the
        // number 42 can still be fetched before the rebuild.
        ASSERT_EQ(db.Exec("DROP TABLE LastModified; CREATE TABLE LastModified (Other INTEGER)"), SQLITE_OK);
    }
    cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    EXPECT_EQ(cache->GetSequenceNumber(), 42);
    // The rebuild loses nothing that the files themselves hold: the listing fills the new tables
    // from them.
    EXPECT_EQ(List(*cache), std::vector<std::string>{"s.smp"});
    CDatabase db(Database());
    // The first 60 characters reach into the second column's name, enough to tell the proper table
    // from the one with the column Other.
    EXPECT_EQ(db.Column("SELECT sql FROM sqlite_master WHERE name='LastModified'").at(0).substr(0, 60),
              "CREATE TABLE LastModified (FileName VARCHAR NOT NULL, TimeSt");
    EXPECT_EQ(db.Column("SELECT Value FROM Attributes WHERE AttributeID = 5 AND FileName = ?", "ZOVDIR.DB3"),
              std::vector<std::string>{"42"});
}

TEST_F(FAttrDirectory, ALostSequenceRowComesBack)
{
    {
        auto cache = MakeCache();
        ASSERT_TRUE(cache->SetSequenceNumber(9));
    }
    {
        CDatabase db(Database());
        ASSERT_EQ(db.Exec("DELETE FROM Attributes WHERE FileName = 'ZOVDIR.DB3'"), SQLITE_OK);
    }
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    // An update of the row alone could match nothing after the deletion and still report success.
    // The query below therefore looks for the stored 12 and not just for the return value.
    ASSERT_TRUE(cache->SetSequenceNumber(12));
    CDatabase db(Database());
    EXPECT_EQ(db.Column("SELECT Value FROM Attributes WHERE AttributeID = 5 AND FileName = ?", "ZOVDIR.DB3"),
              std::vector<std::string>{"12"});
}

TEST_F(FAttrDirectory, AFileThatIsNoDatabaseIsKeptAsideNotDeleted)
{
    // SQLite refuses a file of this size without its header, so this stands for a damaged
    // database, as opposed to one that is merely locked.
    WriteFileText(Database(), std::string(4096, 'x'));
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    EXPECT_EQ(ReadFileText(m_Folder / "ZOVDIR.DB3.damaged"), std::string(4096, 'x'));
    CDatabase db(Database());
    // The one row is the sequence number; the folder holds no container files that could add
    // others.
    EXPECT_EQ(db.Column("SELECT COUNT(*) FROM Attributes"), std::vector<std::string>{"1"});
}

// The wait function is a plain function without a context argument, so the counts go through this
// global. Each test clears it before installing a function.
std::vector<int> g_waits;

// Returns at once instead of sleeping. The 500 waits of 100 milliseconds in the next test would
// otherwise take 50 seconds.
void CountWait(int milliseconds)
{
    g_waits.push_back(milliseconds);
}

TEST_F(FAttrDirectory, ABusyDatabaseIsRetriedAndThenGivenUp)
{
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    CDatabase other(Database());
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE TRANSACTION"), SQLITE_OK);   // holds the write lock

    g_waits.clear();
    CFAttrDirectory::SetBusyWait(&CountWait);
    CPostWatch watch;
    EXPECT_FALSE(cache->SetSequenceNumber(5));
    // There is a wait between each two tries and none after the last, hence one wait fewer than
    // tries.
    ASSERT_EQ(g_waits.size(), 500u);   // 501 steps
    for (int wait : g_waits)
        ASSERT_EQ(wait, 100);
    EXPECT_TRUE(watch.AnyContains("ZOVDIR.DB3"));

    // Once the other connection lets go, the number is stored.
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    g_waits.clear();
    EXPECT_TRUE(cache->SetSequenceNumber(6));
    EXPECT_TRUE(g_waits.empty());
}

TEST_F(FAttrDirectory, AScanAsksBeforeGoingOnAfterEveryHundredFiles)
{
    // Counting from 1000 gives the names four digits throughout, f1000 to f1102. With 103 files
    // the scan passes one hundred once, so one question is due.
    for (int i = 0; i < 103; ++i)
        WriteContainer(m_Folder / ("f" + std::to_string(1000 + i) + ".smp"), {300}, SampleAttributes("n"));
    auto cache = MakeCache();
    CPostWatch watch;
    // Without a log window the question is answered No at once.
    const std::vector<std::string> listed = List(*cache);
    // The answer No ends the scan but keeps what has been read up to then, including the file
    // after the hundredth: 101 of 103.
    EXPECT_EQ(listed.size(), 101u);
    ASSERT_EQ(watch.Posted().size(), 1u);
    EXPECT_EQ(watch.Posted()[0], Utf8(CStr(3603u)));
    // The next scan reads on.
    EXPECT_EQ(List(*cache).size(), 103u);
}

TEST_F(FAttrDirectory, ServesItsOwnFolderOnly)
{
    auto cache = MakeCache();
    EXPECT_TRUE(cache->ServesFolder(SpecOf(m_Folder / "x.smp")));
    EXPECT_TRUE(cache->ServesFolder(FolderSpec(m_Folder)));
    EXPECT_FALSE(cache->ServesFolder(SpecOf(m_Folder / "sub" / "x.smp")));
    // The path with its letters in capitals must not be taken for the same folder: the comparison
    // respects case.
    std::string upper = m_Folder.string();
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(cache->ServesFolder(SpecOf(fs::path(upper) / "x.smp")));

    // The cache does not create a missing folder but stays invalid. Its two listing calls then
    // answer with different codes, 1 from ListFiles and 5 from Scan, so callers cannot treat them
    // alike.
    CFAttrDirectory missing(m_pManager.get(), FolderSpec(m_Folder / "missing"), {});
    EXPECT_FALSE(missing.IsValid());
    std::vector<SFileListEntry> entries;
    EXPECT_EQ(missing.ListFiles(entries, {}, {}), 1);
    EXPECT_EQ(missing.Scan(entries, {}, {}), 5);
}

// Ties the option to a scope, so that it is cleared even when a failed ASSERT leaves the test
// early.
struct SSecuredMode {
    SSecuredMode() { SetOptionKey(kOptionKeySecuredMode); }
    ~SSecuredMode() { ClearOptionKey(kOptionKeySecuredMode); }
};

class CRefusingShell : public CShellServices {
public:
    bool SetFileSecurity(const CFileSpec&) override { return false; }
};

TEST_F(FAttrDirectory, TheSecuredModeReadsNoFileAndRemovesNothing)
{
    WriteContainer(m_Folder / "a.smp", {300}, SampleAttributes("a"));
    // Runs before the secured mode is switched on, so that a.smp is in the database when the mode
    // begins.
    ASSERT_EQ(List(*MakeCache()).size(), 1u);

    SSecuredMode secured;
    // One file comes, one goes and the folder's time moves. Outside the secured mode the next
    // listing would store the first and clear the attributes of the second.
    WriteContainer(m_Folder / "b.smp", {300}, SampleAttributes("b"));
    fs::remove(m_Folder / "a.smp");
    Touch(m_Folder, 3);
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    // Neither file can be listed: a.smp is known but no longer in the folder, and b.smp is in the
    // folder but is not read in this mode.
    EXPECT_TRUE(List(*cache).empty());
    CDatabase db(Database());
    // The row of the deleted file stays, unlike in ADeletedFileLeavesTheAttributesAtTheNextReload.
    EXPECT_EQ(db.Column("SELECT Value FROM Attributes WHERE FileName = ? AND AttributeID = 4", "a.smp"),
              std::vector<std::string>{"a"});
    EXPECT_TRUE(db.Column("SELECT Value FROM Attributes WHERE FileName = ?", "b.smp").empty());

    // A database that cannot be protected is not used.
    CRefusingShell shell;
    SetShellServices(&shell);
    fs::create_directories(m_Folder / "new");
    CFAttrDirectory unprotected(m_pManager.get(), FolderSpec(m_Folder / "new"), {});
    // The shell is a local object, so the global pointer is taken back before any check can end
    // the test.
    SetShellServices(nullptr);
    EXPECT_FALSE(unprotected.IsValid());
}

TEST(FAttrDirectoryNames, ParseSampleFileName)
{
    struct SCase {
        const char16_t* name;
        short number;
    };
    // Six digits, two letters and the extension .smp make a valid name, in either case. The
    // letters count in base 26 with a as 0: ab is 1, BA is 1 * 26 + 0 = 26 and zz is 25 * 26 + 25
    // = 675. One digit too few, a digit in a letter's place, a letter among the digits or another
    // extension gives -1, which no valid name can yield.
    const SCase cases[] = {
        {u"000001ab.SMP", 1},  {u"000001aa.smp", 0},   {u"123456zz.smp", 675}, {u"999999BA.Smp", 26},
        {u"00001ab.smp", -1},  {u"000001a1.smp", -1},  {u"00000xab.smp", -1},  {u"000001ab.smq", -1},
        {u"000001ab.smpx", -1}, {u"", -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CFAttrDirectory::ParseSampleFileName(CStr(c.name)), c.number) << CStr(c.name).ToUtf8();
}

CDatabase* g_pHolder = nullptr;
int g_nWaitsBeforeRelease = 0;

// Counts the wait and lets the other connection go after a few waits.
void WaitThenRelease(int milliseconds)
{
    g_waits.push_back(milliseconds);
    // The lock goes at exactly the given wait. Clearing the pointer prevents a second COMMIT and
    // leaves no pointer to the test's local connection behind.
    if (g_pHolder && static_cast<int>(g_waits.size()) == g_nWaitsBeforeRelease) {
        g_pHolder->Exec("COMMIT");
        g_pHolder = nullptr;
    }
}

TEST_F(FAttrDirectory, ADatabaseHeldWhilePreparingIsWaitedFor)
{
    WriteContainer(m_Folder / "s.smp", {300}, SampleAttributes("s"));
    // The cache is created and destroyed on the spot: it leaves a database in place and no
    // connection that could stand in the way of the lock.
    MakeCache();
    // An exclusive lock keeps even the schema from being read: a new cache
    // waits at its first prepare until the other connection lets go.
    CDatabase other(Database());
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE TRANSACTION"), SQLITE_OK);
    g_waits.clear();
    g_pHolder = &other;
    g_nWaitsBeforeRelease = 3;
    CFAttrDirectory::SetBusyWait(&WaitThenRelease);
    auto cache = MakeCache();
    EXPECT_TRUE(cache->IsValid());
    // The third wait releases the lock and the fourth try succeeds. More waits would mean that the
    // lock was met again after its release.
    EXPECT_EQ(g_waits.size(), 3u);
    EXPECT_EQ(List(*cache), std::vector<std::string>{"s.smp"});
    EXPECT_TRUE(fs::exists(Database()));
    EXPECT_FALSE(fs::exists(m_Folder / "ZOVDIR.DB3.damaged"));
}

TEST_F(FAttrDirectory, FilesOfAFolderWithoutACacheOpenAndTheUserIsToldOnce)
{
    WriteContainer(m_Folder / "a.smp", {300}, SampleAttributes("a"));
    WriteContainer(m_Folder / "b.smp", {300}, SampleAttributes("b"));
    MakeCache();
    CDatabase other(Database());
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE TRANSACTION"), SQLITE_OK);
    g_waits.clear();
    // This function does not release the lock, so preparing the cache has to give up, unlike in
    // the test before.
    CFAttrDirectory::SetBusyWait(&CountWait);
    CPostWatch watch;
    CSubsetFile* pA = m_pManager->Open(nullptr, SpecOf(m_Folder / "a.smp"), Hub::ACCESS_READ, true,
                                       NSubsetFile::ACCESS_READ);
    CSubsetFile* pB = m_pManager->Open(nullptr, SpecOf(m_Folder / "b.smp"), Hub::ACCESS_READ, true,
                                       NSubsetFile::ACCESS_READ);
    EXPECT_NE(pA, nullptr);
    EXPECT_NE(pB, nullptr);
    std::size_t notices = 0;
    for (const std::string& text : watch.Posted())
        notices += text.find("open without it") != std::string::npos ? 1 : 0;
    // Two files were opened, so a notice for each open would give 2.
    EXPECT_EQ(notices, 1u);
    // The database was left alone: busy is no damage.
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    EXPECT_FALSE(fs::exists(m_Folder / "ZOVDIR.DB3.damaged"));
    m_pManager->Release(nullptr, pA);
    m_pManager->Release(nullptr, pB);
}

TEST_F(FAttrDirectory, AnUnchangedFolderIsListedFromTheDatabaseAndOtherWritersAreSeen)
{
    WriteContainer(m_Folder / "a.smp", {300}, SampleAttributes("from the file"));
    auto first = MakeCache();
    ASSERT_EQ(List(*first).size(), 1u);
    // The folder's time well in the past: the next scan records it.
    fs::last_write_time(m_Folder, fs::last_write_time(m_Folder) - std::chrono::minutes(1));
    ASSERT_EQ(List(*first).size(), 1u);

    // A new cache lists the folder without reading any file: what the
    // database says is what it shows.
    {
        CDatabase db(Database());
        // Changes the database alone; the file keeps its own description. The text in a listing
        // thus shows whether it came from the file or from the database.
        ASSERT_EQ(db.Exec("UPDATE Attributes SET Value = 'from the database' WHERE FileName = 'a.smp' AND "
                          "AttributeID = 4"),
                  SQLITE_OK);
    }
    auto second = MakeCache();
    std::vector<SFileListEntry> entries;
    ASSERT_EQ(second->ListFiles(entries, {}, {}), 0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Utf8(entries[0].m_strDescription), "from the database");
    // The first cache sees the other writer's change at its next listing.
    ASSERT_EQ(first->ListFiles(entries, {}, {}), 0);
    EXPECT_EQ(Utf8(entries.at(0).m_strDescription), "from the database");

    // A file added to the folder changes its time: it is read.
    WriteContainer(m_Folder / "b.smp", {300}, SampleAttributes("b"));
    // The changed folder brings in b.smp.
    EXPECT_EQ(List(*second), (std::vector<std::string>{"a.smp", "b.smp"}));
}

// Listings straight after one another: the second walks nothing, and a
// file added, removed or damaged in between (even one whose change leaves
// the folder's modification time where it was) is listed as a walk lists
// it. Each listing follows the change at once, within the tick of the
// folder's time.
TEST_F(FAttrDirectory, AListingAfterAnyChangeListsItAndAnUnchangedFolderIsNotWalked)
{
    // Each description repeats the file's name, so that an entry can be checked against the file
    // it was read from.
    for (const char* name : {"a.smp", "b.smp", "c.smp"})
        WriteContainer(m_Folder / name, {300}, SampleAttributes(name));
    auto cache = MakeCache();
    EXPECT_EQ(List(*cache), (std::vector<std::string>{"a.smp", "b.smp", "c.smp"}));
    const unsigned walks = cache->GetWalkCount();
    EXPECT_GE(walks, 1u);
    EXPECT_EQ(List(*cache), (std::vector<std::string>{"a.smp", "b.smp", "c.smp"}));
    // The second listing came from what the cache already had. The counter shows this where the
    // names, which are the same either way, cannot.
    EXPECT_EQ(cache->GetWalkCount(), walks);

    // Added.
    WriteContainer(m_Folder / "d.smp", {300}, SampleAttributes("d.smp"));
    EXPECT_EQ(List(*cache), (std::vector<std::string>{"a.smp", "b.smp", "c.smp", "d.smp"}));
    EXPECT_EQ(List(*cache), (std::vector<std::string>{"a.smp", "b.smp", "c.smp", "d.smp"}));
    // Two listings after the addition cost one walk: the first one takes the change in, the second
    // finds nothing new.
    EXPECT_EQ(cache->GetWalkCount(), walks + 1);

    // Added, and the folder's modification time set back to the very
    // nanosecond it had: as if the change fell into the same tick.
    const auto before = fs::last_write_time(m_Folder);
    WriteContainer(m_Folder / "e.smp", {300}, SampleAttributes("e.smp"));
    // With the time back at its old value, the folder's modification time alone no longer gives
    // the change away. The cache has to notice it by other means.
    fs::last_write_time(m_Folder, before);
    EXPECT_EQ(List(*cache), (std::vector<std::string>{"a.smp", "b.smp", "c.smp", "d.smp", "e.smp"}));

    // Removed.
    fs::remove(m_Folder / "b.smp");
    EXPECT_EQ(List(*cache), (std::vector<std::string>{"a.smp", "c.smp", "d.smp", "e.smp"}));

    // Damaged in place, and replaced by a damaged file: it stays listed
    // with what was known of it, so that opening it tells what is wrong.
    WriteFileText(m_Folder / "c.smp", std::string(300, 'x'));
    EXPECT_EQ(List(*cache), (std::vector<std::string>{"a.smp", "c.smp", "d.smp", "e.smp"}));
    WriteFileText(m_Folder / "c.new", std::string(200, 'y'));
    // The rename puts another file in the place of c.smp, so here the folder changes too and not
    // just the content of a file.
    fs::rename(m_Folder / "c.new", m_Folder / "c.smp");
    const unsigned beforeDamage = cache->GetWalkCount();
    std::vector<SFileListEntry> entries;
    ASSERT_EQ(cache->ListFiles(entries, {}, {}), 0);
    EXPECT_EQ(cache->GetWalkCount(), beforeDamage + 1);
    ASSERT_EQ(Names(entries), (std::vector<std::string>{"a.smp", "c.smp", "d.smp", "e.smp"}));
    // The new content holds no attributes, so this text is what the cache knew from before the
    // damage.
    EXPECT_EQ(Utf8(entries[1].m_strDescription), "c.smp");

    // Another program's cache lists the folder as it is, from the database.
    auto other = MakeCache();
    EXPECT_EQ(List(*other), (std::vector<std::string>{"a.smp", "c.smp", "d.smp", "e.smp"}));
    // The new object finds the database up to date with the folder, although a different object
    // wrote it, and so needs no walk at all.
    EXPECT_EQ(other->GetWalkCount(), 0u);
    // And this one still walks nothing more.
    EXPECT_EQ(List(*cache), (std::vector<std::string>{"a.smp", "c.smp", "d.smp", "e.smp"}));
    EXPECT_EQ(cache->GetWalkCount(), beforeDamage + 1);
}

TEST_F(FAttrDirectory, ARebuiltDatabaseGoesOnAfterTheHighestSampleFileNumber)
{
    // The digits in front decide: 41 is the highest of the two, so the rebuilt database goes on
    // with 42. Starting again from 0 would hand out numbers that files in the folder already bear.
    WriteContainer(m_Folder / "000041ab.smp", {300}, SampleAttributes("s"));
    WriteContainer(m_Folder / "000007aa.smp", {300}, SampleAttributes("s"));
    WriteFileText(Database(), std::string(4096, 'x'));   // its number cannot be read
    auto cache = MakeCache();
    ASSERT_TRUE(cache->IsValid());
    EXPECT_EQ(cache->GetSequenceNumber(), 42);
    ASSERT_TRUE(cache->IncrementSequenceNumber());
    EXPECT_EQ(cache->GetSequenceNumber(), 43);

    // Two caches of one folder count on from the database, not from what
    // each of them saw last.
    auto other = MakeCache();
    ASSERT_TRUE(other->IncrementSequenceNumber());
    ASSERT_TRUE(cache->IncrementSequenceNumber());
    // The first cache last saw 43, yet its increment gives 45, because it counts on from the 44
    // that the other one stored. The other still answers 44: reading the number returns what the
    // object itself saw last, and incrementing is what goes back to the database.
    EXPECT_EQ(other->GetSequenceNumber(), 44);
    EXPECT_EQ(cache->GetSequenceNumber(), 45);
}

} // namespace
