// The attribute cache under damage and refusal: rows no program of ours
// wrote, a folder in the database's place, a folder the user may read but
// not write, and databases damaged more than once. Every case lists every
// file of its folder.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileManagerTestUtil.h"
#include "storage/FAttrDirectory.h"
#include "storage/FileManager.h"

using namespace halden::test;
using namespace halden::test::filemgr;

namespace damagetest {

const CStr kDamageModel(u"HALDEN-1");

CFAttrValueList DamageAttributes(const std::string& description)
{
    return {{FATTR_MODEL, kDamageModel}, {FATTR_KIND, CStr(u"Sample")}, {FATTR_STATUS, CStr(u"1")},
            {FATTR_DESCRIPTION, CStr::FromUtf8(description)}};
}

int DamageExec(const fs::path& database, const std::string& sql)
{
    sqlite3* db = nullptr;
    int result = sqlite3_open(database.c_str(), &db);
    if (result == SQLITE_OK)
        result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return result;
}

std::string DamageScalar(const fs::path& database, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::string value = "?";
    if (sqlite3_open(database.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        value = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// A folder's time well in the past, so that a walk of it is recorded and the
// next lister takes the list from the database.
void SettleFolder(const fs::path& folder)
{
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::minutes(5));
}

std::vector<std::string> ListThrough(CFileManager& manager, const fs::path& folder, int* pResult = nullptr)
{
    std::vector<SFileListEntry> entries;
    const int result = manager.GetFileLists(FolderSpec(folder), entries, {}, {});
    if (pResult)
        *pResult = result;
    std::vector<std::string> names;
    for (const SFileListEntry& entry : entries)
        names.push_back(entry.m_strFileName.ToFileSystem());
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<CFileManager> NewProgram()
{
    auto manager = std::make_unique<CFileManager>(kDamageModel, false);
    manager->SetIncludeConditions({{FATTR_MODEL, kDamageModel, 2}});
    return manager;
}

class FAttrDirectoryDamage : public CManagerTest {
protected:
    void SetUp() override
    {
        CManagerTest::SetUp();
        m_pManager->SetIncludeConditions({{FATTR_MODEL, kDamageModel, 2}});
    }
    std::vector<std::string> WriteFiles(const fs::path& folder, int count) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%02d.smp", i);
            WriteContainer(folder / name, {300}, DamageAttributes(name));
            names.emplace_back(name);
        }
        return names;
    }
    fs::path Database() const { return m_Folder / "ZOVDIR.DB3"; }
};

} // namespace damagetest

using namespace damagetest;

TEST_F(FAttrDirectoryDamage, DamagedRowsHideNoFileAndAreWrittenAnew)
{
    struct SCase {
        const char* what;
        const char* row;   // the AttributeID and Value of a row added to f07.smp
    };
    const SCase cases[] = {
        {"NULL id", "NULL, 'junk'"},
        {"text id", "'abc', 'junk'"},
        {"huge id", "1099511627776, 'junk'"},          // 2^40: its low 32 bits are 0
        {"id beyond 16 bits", "65536, 'junk'"},
        {"real id", "0.5, 'junk'"},
        {"blob id", "x'00', 'junk'"},
        {"NULL value of the model", "0, NULL"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_Folder = FreshFolder();
        const std::vector<std::string> names = WriteFiles(m_Folder, 30);
        SettleFolder(m_Folder);
        EXPECT_EQ(ListThrough(*NewProgram(), m_Folder), names);
        ASSERT_EQ(DamageExec(Database(), std::string("INSERT OR REPLACE INTO Attributes (FileName, AttributeID, Value) "
                                               "VALUES ('f07.smp', ") + c.row + ")"),
                  SQLITE_OK);
        OfferFuzzSeed("attribute_cache_row_" + std::to_string(&c - cases), ReadFileText(Database()));
        SettleFolder(m_Folder);   // as it was: the list comes from the database
        {
            auto program = NewProgram();
            EXPECT_EQ(ListThrough(*program, m_Folder), names);
            // The file was read again: its entry is whole.
            EXPECT_EQ(program->GetAttributeText(SpecOf(m_Folder / "f07.smp"), FATTR_DESCRIPTION),
                      CStr(u"f07.smp"));
        }
        // Its rows were written anew, the damaged one gone.
        EXPECT_EQ(DamageScalar(Database(), "SELECT COUNT(*) FROM Attributes WHERE FileName = 'f07.smp' AND "
                                     "(typeof(AttributeID) != 'integer' OR Value = 'junk' OR Value IS NULL)"),
                  "0");
        EXPECT_EQ(ListThrough(*NewProgram(), m_Folder), names);
    }
}

TEST_F(FAttrDirectoryDamage, AFolderInTheDatabasesPlaceListsTheFilesWithoutACache)
{
    const std::vector<std::string> names = WriteFiles(m_Folder, 3);
    fs::create_directory(Database());
    CPostWatch watch;
    int result = -1;
    EXPECT_EQ(ListThrough(*m_pManager, m_Folder, &result), names);
    EXPECT_EQ(result, CFAttrDirectory::RESULT_OK);
    // A second listing (from memory) and a new file.
    WriteContainer(m_Folder / "g.smp", {300}, DamageAttributes("g"));
    std::vector<std::string> more = names;
    more.push_back("g.smp");
    EXPECT_EQ(ListThrough(*m_pManager, m_Folder), more);
    for (const std::string& name : more) {
        CSubsetFile* pFile = m_pManager->Open(nullptr, SpecOf(m_Folder / name), Hub::ACCESS_READ, true,
                                              NSubsetFile::ACCESS_READ);
        EXPECT_NE(pFile, nullptr) << name;
        if (pFile)
            m_pManager->Release(nullptr, pFile);
    }
    EXPECT_EQ(m_pManager->GetSequenceNumber(SpecOf(m_Folder / "a.smp")), CFileManager::kNoCacheSequenceNumber);
    EXPECT_TRUE(fs::is_directory(Database()));
    EXPECT_TRUE(fs::is_empty(Database()));
    EXPECT_FALSE(fs::exists(m_Folder / "ZOVDIR.DB3.damaged"));
}

namespace damagetest {

// Runs `check` in a child process that cannot write the folder: as root the
// child drops to the unprivileged user 65534 (root passes over every
// permission bit); otherwise the folder's write bits are off. The child's
// exit code: 0 passed, else the number of the failed check.
int RunWithoutWriteAccess(const fs::path& folder, const std::function<int()>& check)
{
    ::chmod(folder.c_str(), 0555);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        if (::access(folder.c_str(), W_OK) == 0 || ::access(folder.c_str(), R_OK | X_OK) != 0)
            ::_exit(101);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(folder.c_str(), 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// A folder every user can reach (the test home may be private).
fs::path OpenFolder(const std::string& name)
{
    std::string pattern = (fs::temp_directory_path() / ("halden-" + name + "-XXXXXX")).string();
    const char* made = ::mkdtemp(pattern.data());
    const fs::path folder = made ? fs::path(made) : fs::path();
    if (made)
        ::chmod(made, 0755);
    return folder;
}

int ListAndOpenAll(const fs::path& folder, const std::vector<std::string>& names)
{
    auto program = NewProgram();
    int result = -1;
    if (ListThrough(*program, folder, &result) != names)
        return 1;
    if (result != CFAttrDirectory::RESULT_OK)
        return 2;
    for (const std::string& name : names) {
        CSubsetFile* pFile =
            program->Open(nullptr, SpecOf(folder / name), Hub::ACCESS_READ, true, NSubsetFile::ACCESS_READ);
        if (!pFile)
            return 3;
        program->Release(nullptr, pFile);
    }
    // Listed again from memory, the same.
    return ListThrough(*program, folder) == names ? 0 : 4;
}

} // namespace damagetest

TEST_F(FAttrDirectoryDamage, AFolderTheUserCannotWriteListsAndOpensItsFiles)
{
    // Without a database: none can be made.
    const fs::path bare = OpenFolder("bare");
    ASSERT_FALSE(bare.empty());
    const std::vector<std::string> names = WriteFiles(bare, 4);
    EXPECT_EQ(RunWithoutWriteAccess(bare, [&] { return ListAndOpenAll(bare, names); }), 0);
    EXPECT_FALSE(fs::exists(bare / "ZOVDIR.DB3"));

    // With a database that holds only some of the files: it is read, and
    // the files it lacks are read from themselves.
    const fs::path cached = OpenFolder("cached");
    ASSERT_FALSE(cached.empty());
    std::vector<std::string> all = WriteFiles(cached, 2);
    EXPECT_EQ(ListThrough(*NewProgram(), cached), all);
    WriteContainer(cached / "late.smp", {300}, DamageAttributes("late"));
    all.push_back("late.smp");
    ::chmod((cached / "ZOVDIR.DB3").c_str(), 0644);
    EXPECT_EQ(RunWithoutWriteAccess(cached, [&] { return ListAndOpenAll(cached, all); }), 0);

    fs::remove_all(bare);
    fs::remove_all(cached);
}

TEST_F(FAttrDirectoryDamage, EveryDamagedDatabaseIsKeptAsideUnderANameOfItsOwn)
{
    const std::vector<std::string> names = WriteFiles(m_Folder, 2);
    const std::string damaged[] = {std::string(4096, 'x'), std::string(4096, 'y'), std::string(4096, 'z')};
    for (const std::string& bytes : damaged) {
        WriteFileText(Database(), bytes);
        EXPECT_EQ(ListThrough(*NewProgram(), m_Folder), names);
    }
    EXPECT_EQ(ReadFileText(m_Folder / "ZOVDIR.DB3.damaged"), damaged[0]);
    EXPECT_EQ(ReadFileText(m_Folder / "ZOVDIR.DB3.damaged-2"), damaged[1]);
    EXPECT_EQ(ReadFileText(m_Folder / "ZOVDIR.DB3.damaged-3"), damaged[2]);
    EXPECT_EQ(DamageScalar(Database(), "SELECT COUNT(*) FROM LastModified WHERE FileName = 'f00.smp'"), "1");
}
