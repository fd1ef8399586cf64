#include "storage/FAttrDirectory.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "storage/FileManager.h"
#include "storage/ShellServices.h"
#include "storage/SubsetFile.h"

namespace fs = std::filesystem;

const char16_t* const CFAttrDirectory::kDatabaseName = u"ZOVDIR.DB3";
const char16_t* const CFAttrDirectory::kOldCacheName = u"CACHE.ZOV";

namespace {

// String ids.
constexpr UINT IDS_SCAN_GO_ON = 3603;
constexpr UINT IDS_DATABASE_ERROR = 4882;
constexpr UINT IDS_DATABASE_REBUILT = 4883;

// The statements that create the tables, exactly as every cache has them.
constexpr const char16_t* kCreateAttributes =
    u"CREATE TABLE Attributes (FileName VARCHAR NOT NULL, AttributeID INTEGER, Value VARCHAR,   "
    u"PRIMARY KEY(FileName, AttributeID))";
constexpr const char16_t* kCreateLastModified =
    u"CREATE TABLE LastModified (FileName VARCHAR NOT NULL, TimeStamp INTEGER,  PRIMARY KEY(FileName, "
    u"TimeStamp))";

// The first bytes of the older cache file, its zero included.
constexpr char kOldCacheMagic[] = "ZOV ATTRIBUTES";
constexpr std::size_t kOldCacheMagicSize = sizeof(kOldCacheMagic);   // 15

// The name a damaged database is kept under.
constexpr const char16_t* kDamagedSuffix = u".damaged";

void SleepWait(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

CFAttrDirectory::BusyWaitFunc g_pBusyWait = &SleepWait;

fs::path ToFsPath(const CStr& text) { return fs::path(text.ToUtf8()); }

__time64_t ToSeconds(fs::file_time_type time)
{
    const auto sys = std::chrono::file_clock::to_sys(time);
    return static_cast<__time64_t>(std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count());
}

// The modification time of a regular file; 0 when it is none.
__time64_t RegularFileTime(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return 0;
    const auto time = fs::last_write_time(path, ec);
    return ec ? 0 : ToSeconds(time);
}

bool IsRegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool IsDirectory(const CStr& path)
{
    std::error_code ec;
    return !path.IsEmpty() && fs::is_directory(ToFsPath(path), ec);
}

CStr ColumnText(sqlite3_stmt* pStatement, int column)
{
    return CStr(static_cast<const char16_t*>(sqlite3_column_text16(pStatement, column)));
}

void BindText(sqlite3_stmt* pStatement, int index, const CStr& text)
{
    sqlite3_bind_text16(pStatement, index, text.GetString(), -1, SQLITE_TRANSIENT);
}

// Attribute 3 as a decimal number, kept in 16 bits.
short StatusOf(const CFAttrGroup& group)
{
    const std::string text = group.GetText(FATTR_STATUS).ToUtf8();
    return static_cast<short>(std::strtol(text.c_str(), nullptr, 10));
}

// Whether the group matches any of the conditions; conditions on the status
// (attribute 3) are passed over when `skipStatus` is set.
bool MatchesAny(const CFAttrGroup& group, const CFAttrValueList& conditions, bool skipStatus)
{
    for (const CFAttrValue& condition : conditions) {
        if (skipStatus && condition.nNumber == FATTR_STATUS)
            continue;
        if (group.Match(condition, false))
            return true;
    }
    return false;
}

} // namespace

// Opens the database for one operation, creating it when it lacks its
// tables, and closes it at the end of the operation.
class CFAttrDirectory::CConnectionGuard {
public:
    explicit CConnectionGuard(CFAttrDirectory& cache) : m_Cache(cache)
    {
        if (m_Cache.CheckDatabase() || m_Cache.CreateDatabase())
            m_Cache.Open();
    }
    ~CConnectionGuard() { m_Cache.Close(); }
    CConnectionGuard(const CConnectionGuard&) = delete;
    CConnectionGuard& operator=(const CConnectionGuard&) = delete;

    bool IsOpen() const { return m_Cache.m_pDatabase != nullptr; }

private:
    CFAttrDirectory& m_Cache;
};

void CFAttrDirectory::SetBusyWait(BusyWaitFunc wait)
{
    g_pBusyWait = wait ? wait : &SleepWait;
}

CFAttrDirectory::CFAttrDirectory(CFileManager* pOwner, const CFileSpec& path, const CFAttrValueList& defaultInclude)
    : m_pOwner(pOwner)
    , m_DefaultInclude(defaultInclude)
{
    m_DatabaseSpec.SetDirectoryPath(path.GetDriveDirectory());
    m_DatabaseSpec.SetFileName(kDatabaseName);

    if (!IsDirectory(FolderPath())) {
        m_bValid = 0;
        return;
    }
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        m_bReadOnly = 1;

    bool bOpen = false;
    {
        CConnectionGuard guard(*this);
        bOpen = guard.IsOpen();
    }
    int result = bOpen ? ReadDirectory() : RESULT_NO_DATABASE;
    if (result != RESULT_OK && IsDamageResult() && RebuildDatabase())
        result = ReadDirectory();
    // A cache that cannot be used is dropped; its database stays as it is
    // (a busy or unreadable file may hold a sequence number still needed).
    m_bValid = result == RESULT_OK ? 1 : 0;
}

CFAttrDirectory::~CFAttrDirectory()
{
    Close();
}

bool CFAttrDirectory::ServesFolder(const CFileSpec& path) const
{
    return path.GetDriveDirectory().ToU16String() == FolderPath().ToU16String();
}

bool CFAttrDirectory::IncrementSequenceNumber()
{
    ++m_nSequence;
    return WriteSequenceNumber();
}

bool CFAttrDirectory::SetSequenceNumber(LONG number)
{
    m_nSequence = number;
    return WriteSequenceNumber();
}

// ---- connection -------------------------------------------------------------------

bool CFAttrDirectory::Open()
{
    Close();
    const int result = sqlite3_open16(m_DatabaseSpec.GetPath().GetString(), &m_pDatabase);
    if (result != SQLITE_OK) {
        m_nLastSqlResult = result;
        PostDatabaseError(LOG_KIND_NOTICE);
        Close();
        return false;
    }
    // A journal that is truncated rather than deleted leaves the folder's
    // modification time alone, so writing the cache does not make the next
    // listing reload it.
    // Settings of this connection only; their results do not matter.
    sqlite3_exec(m_pDatabase, "PRAGMA journal_mode = TRUNCATE", nullptr, nullptr, nullptr);
    sqlite3_exec(m_pDatabase, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    return true;
}

void CFAttrDirectory::Close()
{
    if (m_pDatabase) {
        sqlite3_close(m_pDatabase);
        m_pDatabase = nullptr;
    }
}

bool CFAttrDirectory::TableExists(const char16_t* table)
{
    sqlite3_stmt* pStatement = Prepare(u"SELECT name FROM sqlite_master where type='table' AND name=?");
    if (!pStatement)
        return false;
    BindText(pStatement, 1, CStr(table));
    const int result = Step(pStatement);
    sqlite3_finalize(pStatement);
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        m_nLastSqlResult = result;
    return result == SQLITE_ROW;
}

bool CFAttrDirectory::CheckDatabase()
{
    if (!Open())
        return false;
    const bool bExists = TableExists(u"Attributes") && TableExists(u"LastModified");
    Close();
    return bExists;
}

bool CFAttrDirectory::CreateDatabase()
{
    Close();

    // The older cache gives its sequence number to the new database.
    CFileSpec oldCache(m_DatabaseSpec);
    oldCache.SetFileName(kOldCacheName);
    const fs::path oldCachePath = ToFsPath(oldCache.GetPath());
    const bool bOldCache = IsRegularFile(oldCachePath);
    if (bOldCache) {
        std::ifstream is(oldCachePath, std::ios::binary);
        unsigned char bytes[kOldCacheMagicSize + 4] = {};
        if (is.read(reinterpret_cast<char*>(bytes), sizeof(bytes)) &&
            std::equal(bytes, bytes + kOldCacheMagicSize, reinterpret_cast<const unsigned char*>(kOldCacheMagic))) {
            const std::uint32_t value = static_cast<std::uint32_t>(bytes[kOldCacheMagicSize]) |
                                        static_cast<std::uint32_t>(bytes[kOldCacheMagicSize + 1]) << 8 |
                                        static_cast<std::uint32_t>(bytes[kOldCacheMagicSize + 2]) << 16 |
                                        static_cast<std::uint32_t>(bytes[kOldCacheMagicSize + 3]) << 24;
            m_nSequence = static_cast<LONG>(value);
        }
    }

    if (!Open())
        return false;
    if (!TableExists(u"Attributes")) {
        if (!Execute(kCreateAttributes)) {
            Close();
            return false;
        }
        sqlite3_stmt* pStatement = Prepare(u"INSERT INTO Attributes  VALUES (?, ?, ?)");
        bool bInserted = false;
        if (pStatement) {
            BindText(pStatement, 1, CStr(kDatabaseName));
            sqlite3_bind_int(pStatement, 2, kSequenceAttributeId);
            sqlite3_bind_int(pStatement, 3, m_nSequence);
            bInserted = CheckResult(Step(pStatement));
            sqlite3_finalize(pStatement);
        }
        if (!bInserted) {
            Close();
            return false;
        }
    }
    if (!TableExists(u"LastModified") && !Execute(kCreateLastModified)) {
        Close();
        return false;
    }
    Close();

    if (IsOptionKeyOn(kOptionKeySecuredMode)) {
        if (!GetShellServices().SetFileSecurity(m_DatabaseSpec))
            return false;
        SystemLogWrite(0, CStr(MakeFormat(u"New directory database created %s") % m_DatabaseSpec.GetPath()));
    }

    if (bOldCache) {
        std::error_code ec;
        fs::remove(oldCachePath, ec);
    }
    return true;
}

bool CFAttrDirectory::CheckResult(int result, bool report)
{
    if (!m_pDatabase)
        return false;
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE)
        return true;
    m_nLastSqlResult = result;
    if (report)
        PostDatabaseError(LOG_KIND_LOGONLY);
    return false;
}

int CFAttrDirectory::Step(sqlite3_stmt* pStatement)
{
    if (!m_pDatabase || !pStatement)
        return SQLITE_ERROR;
    int result = sqlite3_step(pStatement);
    for (int tries = 0; result == SQLITE_BUSY && tries < kBusyRetries; ++tries) {
        g_pBusyWait(kBusyWaitMs);
        result = sqlite3_step(pStatement);
    }
    return result;
}

sqlite3_stmt* CFAttrDirectory::Prepare(const char16_t* sql)
{
    if (!m_pDatabase)
        return nullptr;
    sqlite3_stmt* pStatement = nullptr;
    const int result = sqlite3_prepare16_v2(m_pDatabase, sql, -1, &pStatement, nullptr);
    if (!CheckResult(result)) {
        sqlite3_finalize(pStatement);
        return nullptr;
    }
    return pStatement;
}

bool CFAttrDirectory::Execute(const char16_t* sql, bool report)
{
    if (!m_pDatabase)
        return false;
    sqlite3_stmt* pStatement = nullptr;
    int result = sqlite3_prepare16_v2(m_pDatabase, sql, -1, &pStatement, nullptr);
    if (result == SQLITE_OK)
        result = Step(pStatement);
    sqlite3_finalize(pStatement);
    return CheckResult(result, report);
}

void CFAttrDirectory::PostDatabaseError(int kind) const
{
    const CStr message = m_pDatabase ? CStr(static_cast<const char16_t*>(sqlite3_errmsg16(m_pDatabase)))
                                     : CStr::FromUtf8(sqlite3_errstr(m_nLastSqlResult));
    const CStr text(MakeFormatFromId(IDS_DATABASE_ERROR) % m_DatabaseSpec.GetPath() % message);
    if (kind == LOG_KIND_NOTICE)
        LogPostNotice(text);
    else
        LogPostLogOnly(text);
}

bool CFAttrDirectory::IsDamageResult() const
{
    // Only a file that SQLite finds damaged, or whose tables do not have the
    // expected columns, is rebuilt; a busy, locked or unreachable database is
    // left alone.
    const int primary = m_nLastSqlResult & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
}

int CFAttrDirectory::ReadSequenceNumber(LONG& number)
{
    sqlite3_stmt* pStatement = Prepare(u"SELECT Value FROM Attributes WHERE FileName = ? AND AttributeID = ?");
    if (!pStatement)
        return -1;
    BindText(pStatement, 1, CStr(kDatabaseName));
    sqlite3_bind_int(pStatement, 2, kSequenceAttributeId);
    const int result = Step(pStatement);
    int answer = -1;
    if (result == SQLITE_ROW) {
        number = sqlite3_column_int(pStatement, 0);
        answer = 1;
    } else if (result == SQLITE_DONE) {
        answer = 0;
    } else {
        CheckResult(result);
    }
    sqlite3_finalize(pStatement);
    return answer;
}

bool CFAttrDirectory::RebuildDatabase()
{
    // Save the sequence number first when the damaged file still gives it.
    LONG number = m_nSequence;
    bool bKnown = false;
    if (Open()) {
        bKnown = ReadSequenceNumber(number) == 1;
        Close();
    }
    if (bKnown)
        m_nSequence = number;

    const fs::path database = ToFsPath(m_DatabaseSpec.GetPath());
    const CStr keptName = m_DatabaseSpec.GetPath() + kDamagedSuffix;
    const fs::path kept = ToFsPath(keptName);
    std::error_code ec;
    if (bKnown) {
        // The number is safe: the unreadable tables are dropped and made anew.
        if (Open()) {
            const bool bDropped = Execute(u"DROP TABLE IF EXISTS Attributes") &&
                                  Execute(u"DROP TABLE IF EXISTS LastModified");
            Close();
            if (bDropped && CreateDatabase())
                return true;
        }
    }
    // The file is kept aside, never deleted: it may hold a number that
    // could not be read now. Its journal goes with it, so that it can never
    // be applied to the new database.
    fs::rename(database, kept, ec);
    if (ec)
        return false;
    fs::rename(ToFsPath(m_DatabaseSpec.GetPath() + u"-journal"), ToFsPath(keptName + u"-journal"), ec);
    LogPostLogOnly(CStr(MakeFormatFromId(IDS_DATABASE_REBUILT) % m_DatabaseSpec.GetPath() % keptName));
    return CreateDatabase();
}

// ---- loading ----------------------------------------------------------------------

__time64_t CFAttrDirectory::FolderTime() const
{
    std::error_code ec;
    const auto time = fs::last_write_time(ToFsPath(FolderPath()), ec);
    return ec ? 0 : ToSeconds(time);
}

int CFAttrDirectory::ReadDirectory()
{
    if (m_tLastScan != 0 && FolderTime() == m_tLastScan)
        return RESULT_OK;

    m_Missing.clear();
    m_Entries.clear();
    CConnectionGuard guard(*this);
    if (!guard.IsOpen())
        return RESULT_NO_DATABASE;

    sqlite3_stmt* pStatement = Prepare(
        u"SELECT Attributes.FileName, Attributes.AttributeID, Attributes.Value, LastModified.TimeStamp "
        u"FROM Attributes, LastModified WHERE Attributes.FileName = LastModified.FileName "
        u"ORDER BY Attributes.FileName;");
    if (!pStatement)
        return RESULT_NO_DATABASE;

    const std::u16string ownName(kDatabaseName);
    const fs::path folder = ToFsPath(FolderPath());
    SCachedFile entry;
    bool bExists = false;
    auto finish = [&]() {
        if (entry.m_strFileName.IsEmpty())
            return;
        if (bExists)
            m_Entries[entry.m_strFileName.ToU16String()] = entry;
        else
            m_Missing.push_back(entry.m_strFileName);
    };

    int result = Step(pStatement);
    for (; result == SQLITE_ROW; result = Step(pStatement)) {
        const CStr name = ColumnText(pStatement, 0);
        // The database's own row holds the sequence number, not a file.
        if (name.ToU16String() == ownName)
            continue;
        if (name.ToU16String() != entry.m_strFileName.ToU16String()) {
            finish();
            entry = SCachedFile();
            bExists = IsRegularFile(folder / name.ToUtf8());
            if (bExists)
                entry.m_tModified = sqlite3_column_int64(pStatement, 3);
            entry.m_strFileName = name;
        }
        entry.m_Group.SetText(static_cast<short>(sqlite3_column_int(pStatement, 1)), ColumnText(pStatement, 2));
    }
    sqlite3_finalize(pStatement);
    if (result != SQLITE_DONE) {
        CheckResult(result);
        m_Entries.clear();
        m_Missing.clear();
        return RESULT_NO_DATABASE;
    }
    finish();

    // The sequence number comes back from its row; a database without the
    // row gets it, so that the number is never lost.
    LONG number = 0;
    const int read = ReadSequenceNumber(number);
    if (read == 1) {
        m_nSequence = number;
    } else if (read == 0 && !m_bReadOnly) {
        sqlite3_stmt* pInsert = Prepare(u"INSERT INTO Attributes (FileName, AttributeID, Value) VALUES (?, ?, ?)");
        if (pInsert) {
            BindText(pInsert, 1, CStr(kDatabaseName));
            sqlite3_bind_int(pInsert, 2, kSequenceAttributeId);
            sqlite3_bind_int(pInsert, 3, m_nSequence);
            CheckResult(Step(pInsert));
            sqlite3_finalize(pInsert);
        }
    } else if (read < 0) {
        m_Entries.clear();
        m_Missing.clear();
        return RESULT_NO_DATABASE;
    }

    if (!m_bReadOnly) {
        for (const CStr& name : m_Missing)
            RemoveEntry(name);
    }
    m_Missing.clear();
    return RESULT_OK;
}

int CFAttrDirectory::ListFiles(std::vector<SFileListEntry>& entries, const CFAttrValueList& include,
                               const CFAttrValueList& exclude)
{
    if (!IsDirectory(FolderPath()))
        return RESULT_NO_FOLDER;
    ReadDirectory();
    return Scan(entries, include, exclude);
}

int CFAttrDirectory::Scan(std::vector<SFileListEntry>& entries, const CFAttrValueList& include,
                          const CFAttrValueList& exclude)
{
    if (!IsValid())
        return RESULT_NO_DATABASE;
    {
        CConnectionGuard guard(*this);
        if (!guard.IsOpen())
            return RESULT_NO_DATABASE;

        const std::u16string databaseName(kDatabaseName);
        const std::u16string journalName = databaseName + u"-journal";
        const std::u16string oldCacheName(kOldCacheName);
        const fs::path folder = ToFsPath(FolderPath());
        int nReadSinceQuestion = 0;
        bool bWaitCursor = false;

        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& filePath = it->path();
            const CStr name = CStr::FromUtf8(filePath.filename().string());
            const std::u16string& key = name.ToU16String();
            if (key == databaseName || key == journalName || key == oldCacheName)
                continue;
            const __time64_t time = RegularFileTime(filePath);
            if (time == 0 && !IsRegularFile(filePath))
                continue;   // sub-folders and vanished entries
            const auto cached = m_Entries.find(key);
            if (cached != m_Entries.end() && cached->second.m_tModified == time)
                continue;
            if (m_bReadOnly)
                continue;
            if (nReadSinceQuestion > kFilesPerQuestion) {
                nReadSinceQuestion = 0;
                if (LogAskYesNoId(IDS_SCAN_GO_ON) != LOG_ANSWER_YES)
                    break;
            }
            ++nReadSinceQuestion;

            CFileSpec fileSpec(m_DatabaseSpec);
            fileSpec.SetFileName(name);
            CSubsetFile* pFile = m_pOwner ? m_pOwner->Open(nullptr, fileSpec, Hub::ACCESS_READ_NO_CACHE, false,
                                                           NSubsetFile::ACCESS_READ)
                                          : nullptr;
            if (!pFile)
                continue;   // not a container file: tried again at the next scan
            if (!bWaitCursor) {
                GetShellServices().BeginWaitCursor();
                bWaitCursor = true;
            }
            SCachedFile entry;
            entry.m_strFileName = name;
            entry.m_tModified = time;
            entry.m_Group = pFile->GetAttributeGroup();
            entry.m_bPresent = 1;
            m_pOwner->Release(nullptr, pFile);
            WriteEntry(entry);
        }
        if (bWaitCursor)
            GetShellServices().EndWaitCursor();
    }
    m_tLastScan = FolderTime();
    BuildList(entries, include, exclude);
    return RESULT_OK;
}

void CFAttrDirectory::BuildList(std::vector<SFileListEntry>& entries, const CFAttrValueList& include,
                                const CFAttrValueList& exclude) const
{
    entries.clear();
    // Names that differ only in case are different files here, so each
    // entry is listed on its own.
    for (const auto& [key, cached] : m_Entries) {
        const CFAttrGroup& group = cached.m_Group;
        if (!exclude.empty() && MatchesAny(group, exclude, false))
            continue;
        const bool bTaken = (!include.empty() && MatchesAny(group, include, true)) ||
                            (!m_DefaultInclude.empty() && MatchesAny(group, m_DefaultInclude, true));
        if (!bTaken)
            continue;
        SFileListEntry item;
        item.m_strFileName = cached.m_strFileName;
        item.m_strDescription = group.GetText(FATTR_DESCRIPTION);
        item.m_nStatus = StatusOf(group);
        item.m_tModified = cached.m_tModified;
        item.m_strTypeName = group.GetText(FATTR_MODEL);
        item.m_strAttribute9 = group.GetText(9);
        entries.push_back(std::move(item));
    }
}

// ---- writing ----------------------------------------------------------------------

bool CFAttrDirectory::WriteEntry(const SCachedFile& entry)
{
    if (!m_pDatabase)
        return false;
    if (!Execute(u"BEGIN IMMEDIATE TRANSACTION"))
        return false;

    bool bOk = false;
    if (sqlite3_stmt* pDelete = Prepare(u"DELETE FROM Attributes WHERE FileName = ?")) {
        BindText(pDelete, 1, entry.m_strFileName);
        bOk = CheckResult(Step(pDelete));
        sqlite3_finalize(pDelete);
    }
    if (bOk) {
        sqlite3_stmt* pInsert = Prepare(u"INSERT INTO Attributes (FileName, AttributeID , Value) VALUES (?, ?, ?)");
        bOk = pInsert != nullptr;
        if (pInsert) {
            BindText(pInsert, 1, entry.m_strFileName);
            const CFAttrGroup& group = entry.m_Group;
            for (WORD i = 0; bOk && i < group.GetCount(); ++i) {
                sqlite3_bind_int(pInsert, 2, group.GetNumberAt(i));
                BindText(pInsert, 3, group.GetTextAt(i));
                bOk = CheckResult(Step(pInsert));
                sqlite3_reset(pInsert);
            }
            sqlite3_finalize(pInsert);
        }
    }
    if (bOk)
        bOk = UpdateTimeStamp(entry);
    if (bOk)
        bOk = Execute(u"COMMIT");
    if (!bOk) {
        Execute(u"ROLLBACK", false);
        return false;
    }
    m_Entries[entry.m_strFileName.ToU16String()] = entry;
    return true;
}

bool CFAttrDirectory::UpdateTimeStamp(const SCachedFile& entry)
{
    CFileSpec fileSpec(m_DatabaseSpec);
    fileSpec.SetFileName(entry.m_strFileName);
    const fs::path filePath = ToFsPath(fileSpec.GetPath());
    const __time64_t time = IsRegularFile(filePath) ? RegularFileTime(filePath) : entry.m_tModified;

    bool bOk = false;
    if (sqlite3_stmt* pDelete = Prepare(u"DELETE FROM LastModified where FileName=?")) {
        BindText(pDelete, 1, entry.m_strFileName);
        bOk = CheckResult(Step(pDelete));
        sqlite3_finalize(pDelete);
    }
    if (!bOk)
        return false;
    bOk = false;
    if (sqlite3_stmt* pInsert = Prepare(u"INSERT INTO LastModified (FileName, TimeStamp) VALUES (?, ?)")) {
        BindText(pInsert, 1, entry.m_strFileName);
        sqlite3_bind_int64(pInsert, 2, time);
        bOk = CheckResult(Step(pInsert));
        sqlite3_finalize(pInsert);
    }
    return bOk;
}

bool CFAttrDirectory::RemoveEntry(const CStr& name)
{
    if (!m_pDatabase)
        return false;
    Execute(u"BEGIN TRANSACTION");
    bool bOk = false;
    if (sqlite3_stmt* pDelete = Prepare(u"DELETE FROM Attributes WHERE FileName = ?")) {
        BindText(pDelete, 1, name);
        bOk = CheckResult(Step(pDelete));
        sqlite3_finalize(pDelete);
    }
    if (bOk && Execute(u"COMMIT"))
        return true;
    Execute(u"ROLLBACK", false);
    return false;
}

bool CFAttrDirectory::WriteSequenceNumber()
{
    CConnectionGuard guard(*this);
    if (!guard.IsOpen())
        return false;
    sqlite3_stmt* pUpdate = Prepare(u"UPDATE Attributes SET Value=? WHERE AttributeID = ? AND FileName = ?");
    if (!pUpdate)
        return false;
    sqlite3_bind_int64(pUpdate, 1, static_cast<std::uint32_t>(m_nSequence));
    sqlite3_bind_int(pUpdate, 2, kSequenceAttributeId);
    BindText(pUpdate, 3, CStr(kDatabaseName));
    bool bOk = CheckResult(Step(pUpdate));
    sqlite3_finalize(pUpdate);
    if (bOk && sqlite3_changes(m_pDatabase) == 0) {
        // The row was missing: the number gets its row back.
        bOk = false;
        if (sqlite3_stmt* pInsert = Prepare(u"INSERT INTO Attributes (FileName, AttributeID, Value) VALUES (?, ?, ?)")) {
            BindText(pInsert, 1, CStr(kDatabaseName));
            sqlite3_bind_int(pInsert, 2, kSequenceAttributeId);
            sqlite3_bind_int64(pInsert, 3, static_cast<std::uint32_t>(m_nSequence));
            bOk = CheckResult(Step(pInsert));
            sqlite3_finalize(pInsert);
        }
    }
    return bOk;
}

// ---- questions ----------------------------------------------------------------------

SCachedFile CFAttrDirectory::MakeEntry(const CFileSpec& path, __time64_t time) const
{
    const auto it = m_Entries.find(path.GetFileName().ToU16String());
    if (it != m_Entries.end())
        return it->second;
    SCachedFile entry;
    entry.m_strFileName = path.GetFileName();
    entry.m_tModified = time;
    return entry;
}

CStr CFAttrDirectory::GetAttributeText(const CFileSpec& path, short number) const
{
    if (!IsRegularFile(ToFsPath(path.GetPath())))
        return GetShellServices().GetPendingAttributeText(path, number);
    const auto it = m_Entries.find(path.GetFileName().ToU16String());
    if (it == m_Entries.end())
        return CStr();
    return it->second.m_Group.GetText(number);
}

void CFAttrDirectory::GetAttributeValues(const CFileSpec& path, CFAttrValueList& values) const
{
    const auto it = m_Entries.find(path.GetFileName().ToU16String());
    if (it != m_Entries.end())
        it->second.m_Group.GetValues(values);
}

__time64_t CFAttrDirectory::GetFileTime(const CFileSpec& path) const
{
    const auto it = m_Entries.find(path.GetFileName().ToU16String());
    return it == m_Entries.end() ? 0 : it->second.m_tModified;
}

bool CFAttrDirectory::UpdateFile(const CFileSpec& path, const CFAttrGroup& group, __time64_t time)
{
    SCachedFile entry = MakeEntry(path, time);
    entry.m_Group = group;
    entry.m_tModified = time;
    CConnectionGuard guard(*this);
    return guard.IsOpen() && WriteEntry(entry);
}

bool CFAttrDirectory::SetFileAttributes(const CFileSpec& path, const CFAttrValueList& values)
{
    SCachedFile entry = MakeEntry(path, 0);
    entry.m_Group.SetAll(values);
    CConnectionGuard guard(*this);
    return guard.IsOpen() && WriteEntry(entry);
}

bool CFAttrDirectory::SetFileAttribute(const CFileSpec& path, const CFAttrValue& value)
{
    return SetFileAttributes(path, CFAttrValueList{value});
}

short CFAttrDirectory::ParseSampleFileName(const CStr& name)
{
    CStr lower(name);
    lower.MakeLower();
    const std::u16string& text = lower.ToU16String();
    if (text.size() != 12 || text.compare(8, 4, u".smp") != 0)
        return -1;
    for (std::size_t i = 0; i < 6; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
    }
    const char16_t first = text[6];
    const char16_t second = text[7];
    if (first < u'a' || first > u'z' || second < u'a' || second > u'z')
        return -1;
    return static_cast<short>(26 * (first - u'a') + (second - u'a'));
}
