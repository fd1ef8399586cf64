#include "storage/FAttrDirectory.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstdio>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <unordered_set>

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

// At most this many damaged files are kept aside per folder.
constexpr int kMaxKeptAside = 1000;

// Renames `from` to `to` unless `to` exists: 0, or the error number
// (EEXIST when it exists).
int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot refuse by itself: asked first.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves a damaged file aside as "<name>.damaged", or "<name>.damaged-2",
// "-3" ... when earlier copies are kept already (never over one of them).
// The name it got, empty when it could not be moved.
CStr MoveAside(const CStr& path)
{
    const std::string from = path.ToFileSystem();
    for (int n = 1; n <= kMaxKeptAside; ++n) {
        CStr kept = path + kDamagedSuffix;
        if (n > 1)
            kept += CStr::FromUtf8("-" + std::to_string(n));
        const int error = RenameNoReplace(from, kept.ToFileSystem());
        if (error == 0)
            return kept;
        if (error != EEXIST && error != ENOTEMPTY)
            return CStr();
    }
    return CStr();
}

void SleepWait(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

CFAttrDirectory::BusyWaitFunc g_pBusyWait = &SleepWait;

fs::path ToFsPath(const CStr& text) { return fs::path(text.ToFileSystem()); }

// The modification time of a regular file in seconds since 1970; 0 when it
// is none.
__time64_t RegularFileTime(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<__time64_t>(info.st_mtim.tv_sec);
}

std::int64_t Nanoseconds(const struct timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// A change stamps the folder with the file system's clock, which moves in
// ticks: a change made within the tick of the stamp a walk began from leaves
// the same stamp, and the walk may have passed it. A walk vouches for the
// folder only when it began once the stamp's tick was over, by our clock.
// That is a few milliseconds on the local file systems below with their
// times in nanoseconds; on any other (a network share with a clock of its
// own, times in whole or two seconds) it takes two seconds.
constexpr std::int64_t kSettleNs = 2000000000;
constexpr std::int64_t kFineSettleNs = 50000000;

std::int64_t NowNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// Local file systems that keep times in nanoseconds, stamped by this
// machine's clock.
bool HasFineLocalTimes(const std::string& folder)
{
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53UL:       // ext4 (and ext2/3, whose whole seconds show below)
    case 0x58465342UL:   // xfs
    case 0x9123683EUL:   // btrfs
    case 0x01021994UL:   // tmpfs
    case 0xF2F52010UL:   // f2fs
    case 0x2FC12FC1UL:   // zfs
    case 0xCA451A4EUL:   // bcachefs
    case 0x794C7630UL:   // overlayfs
        return true;
    default:
        return false;
    }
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
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(pStatement, column));
    if (!text)
        return CStr();
    const auto units = static_cast<std::size_t>(sqlite3_column_bytes16(pStatement, column)) / sizeof(char16_t);
    return CStr(std::u16string(text, units));
}

// The attribute id of a row: an integer an attribute number can hold
// (NULL, text, a real number or a value beyond 16 bits is a damaged row).
bool AttributeIdOf(sqlite3_stmt* pStatement, int column, int& id)
{
    if (sqlite3_column_type(pStatement, column) != SQLITE_INTEGER)
        return false;
    const sqlite3_int64 value = sqlite3_column_int64(pStatement, column);
    if (value < -32768 || value >= CFAttrDesc::kNoNumber)
        return false;
    id = static_cast<int>(value);
    return true;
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

// Opens the database for one user action, creating its tables when it lacks
// them, and closes it at the end of the action. A guard made while the
// connection is open (an action inside an action) leaves it to the outer one;
// the outer one starts the action's budget of busy waits.
class CFAttrDirectory::CConnectionGuard {
public:
    explicit CConnectionGuard(CFAttrDirectory& cache) : m_Cache(cache)
    {
        if (m_Cache.m_pDatabase) {
            m_bOwner = false;
            return;
        }
        m_Cache.m_nBusyWaitsLeft = kBusyRetries;
        if (m_Cache.m_bNoDatabase || !m_Cache.Open())
            return;
        const int tables = m_Cache.CheckDatabase();
        if (tables == 1 || (tables == 0 && m_Cache.CreateDatabase()))
            return;
        m_Cache.Close();
    }
    ~CConnectionGuard()
    {
        if (m_bOwner)
            m_Cache.Close();
    }
    CConnectionGuard(const CConnectionGuard&) = delete;
    CConnectionGuard& operator=(const CConnectionGuard&) = delete;

    bool IsOpen() const { return m_Cache.m_pDatabase != nullptr; }

private:
    CFAttrDirectory& m_Cache;
    bool m_bOwner = true;
};

namespace {

const char16_t* const kWriteStatementSql[] = {
    u"DELETE FROM Attributes WHERE FileName = ?",
    u"INSERT INTO Attributes (FileName, AttributeID , Value) VALUES (?, ?, ?)",
    u"DELETE FROM LastModified where FileName=?",
    u"INSERT INTO LastModified (FileName, TimeStamp) VALUES (?, ?)",
};

} // namespace

// The write statements of one scan, prepared at their first use and
// finalized when the scan ends (while its connection is still open).
class CFAttrDirectory::CScanStatements {
public:
    explicit CScanStatements(CFAttrDirectory& cache) : m_Cache(cache) { m_Cache.m_pScanStatements = this; }
    ~CScanStatements()
    {
        m_Cache.m_pScanStatements = nullptr;
        for (sqlite3_stmt* pStatement : m_Statements)
            sqlite3_finalize(pStatement);
    }
    CScanStatements(const CScanStatements&) = delete;
    CScanStatements& operator=(const CScanStatements&) = delete;

    sqlite3_stmt*& At(EWriteStatement which) { return m_Statements[which]; }
    bool Holds(sqlite3_stmt* pStatement) const
    {
        return std::find(std::begin(m_Statements), std::end(m_Statements), pStatement) != std::end(m_Statements);
    }

private:
    CFAttrDirectory& m_Cache;
    sqlite3_stmt* m_Statements[WRITE_STATEMENT_COUNT] = {};
};

sqlite3_stmt* CFAttrDirectory::WriteStatement(EWriteStatement which)
{
    if (!m_pScanStatements)
        return Prepare(kWriteStatementSql[which]);
    sqlite3_stmt*& pStatement = m_pScanStatements->At(which);
    if (!pStatement)
        pStatement = Prepare(kWriteStatementSql[which]);
    return pStatement;
}

void CFAttrDirectory::DoneWith(sqlite3_stmt* pStatement)
{
    if (m_pScanStatements && pStatement && m_pScanStatements->Holds(pStatement)) {
        sqlite3_reset(pStatement);
        sqlite3_clear_bindings(pStatement);
        return;
    }
    sqlite3_finalize(pStatement);
}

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

    int result = RESULT_NO_DATABASE;
    {
        CConnectionGuard guard(*this);
        if (guard.IsOpen())
            result = LoadEntries();
    }
    if (result != RESULT_OK && IsDamageResult() && RebuildDatabase()) {
        CConnectionGuard guard(*this);
        result = guard.IsOpen() ? LoadEntries() : RESULT_NO_DATABASE;
    }
    if (result != RESULT_OK && !IsBusyResult() && !m_bReadOnly) {
        // No database can be had here (a folder the user may read but not
        // write, something else in the database's place, a damaged file that
        // cannot be moved aside): the folder is listed from its files, the
        // entries kept in memory only. The secured mode lists nothing but
        // what a protected database holds.
        m_bNoDatabase = 1;
        m_Entries.clear();
        m_bLoaded = false;
        m_nLastScan = 0;
        result = RESULT_OK;
    }
    // A cache that cannot be used now (another program holds its database)
    // is dropped; its database stays as it is (it may hold a sequence
    // number still needed).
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
    // Counted up from the number the database holds, inside the write lock,
    // so that two programs never hand out the same number.
    CConnectionGuard guard(*this);
    bool bStored = false;
    LONG number = m_nSequence;
    if (guard.IsOpen() && BeginWrite()) {
        const int read = ReadSequenceNumber(number);
        if (read == 0)
            number = m_nSequence;
        bStored = read >= 0 && StoreSequenceNumber(number + 1) && CommitWrite();
        if (!bStored)
            RollbackWrite();
    }
    // A number that could not be stored still moves on in this program.
    m_nSequence = (bStored ? number : std::max(number, m_nSequence)) + 1;
    return bStored;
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
    // The bytes of the path as the folder holds them.
    const std::string path = m_DatabaseSpec.GetPath().ToFileSystem();
    const int result = sqlite3_open(path.c_str(), &m_pDatabase);
    if (result != SQLITE_OK) {
        m_nLastSqlResult = result;
        PostDatabaseError(LOG_KIND_NOTICE);
        Close();
        return false;
    }
    // A database the user may read but not write is read; what a scan
    // learns beyond it stays in memory.
    m_bDatabaseReadOnly = sqlite3_db_readonly(m_pDatabase, "main") == 1;
    // Every lock SQLite waits for (preparing, stepping, committing) goes
    // through the action's budget of waits.
    sqlite3_busy_handler(m_pDatabase, &CFAttrDirectory::OnBusy, this);
    // A journal that is truncated rather than deleted leaves the folder's
    // modification time alone, so writing the cache does not make the next
    // listing walk the folder.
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

int CFAttrDirectory::OnBusy(void* pCache, int)
{
    auto* self = static_cast<CFAttrDirectory*>(pCache);
    if (self->m_nBusyWaitsLeft <= 0)
        return 0;
    --self->m_nBusyWaitsLeft;
    g_pBusyWait(kBusyWaitMs);
    return 1;
}

int CFAttrDirectory::TableExists(const char16_t* table)
{
    sqlite3_stmt* pStatement = Prepare(u"SELECT name FROM sqlite_master where type='table' AND name=?");
    if (!pStatement)
        return -1;
    BindText(pStatement, 1, CStr(table));
    const int result = Step(pStatement);
    sqlite3_finalize(pStatement);
    if (result == SQLITE_ROW)
        return 1;
    if (result == SQLITE_DONE)
        return 0;
    m_nLastSqlResult = result;
    return -1;
}

int CFAttrDirectory::CheckDatabase()
{
    const int attributes = TableExists(u"Attributes");
    if (attributes < 0)
        return -1;
    const int lastModified = TableExists(u"LastModified");
    if (lastModified < 0)
        return -1;
    return attributes == 1 && lastModified == 1 ? 1 : 0;
}

bool CFAttrDirectory::CreateDatabase()
{
    if (!m_pDatabase)
        return false;

    // The older cache gives its sequence number to the new database.
    CFileSpec oldCache(m_DatabaseSpec);
    oldCache.SetFileName(kOldCacheName);
    const fs::path oldCachePath = ToFsPath(oldCache.GetPath());
    const bool bOldCache = IsRegularFile(oldCachePath);
    LONG number = m_nSequence;
    if (bOldCache) {
        std::ifstream is(oldCachePath, std::ios::binary);
        unsigned char bytes[kOldCacheMagicSize + 4] = {};
        if (is.read(reinterpret_cast<char*>(bytes), sizeof(bytes)) &&
            std::equal(bytes, bytes + kOldCacheMagicSize, reinterpret_cast<const unsigned char*>(kOldCacheMagic))) {
            const std::uint32_t value = static_cast<std::uint32_t>(bytes[kOldCacheMagicSize]) |
                                        static_cast<std::uint32_t>(bytes[kOldCacheMagicSize + 1]) << 8 |
                                        static_cast<std::uint32_t>(bytes[kOldCacheMagicSize + 2]) << 16 |
                                        static_cast<std::uint32_t>(bytes[kOldCacheMagicSize + 3]) << 24;
            number = static_cast<LONG>(value);
        }
    }

    // Another program may be creating the same tables: the question and the
    // answer go in one write transaction.
    if (!BeginWrite())
        return false;
    bool bCreated = false;
    bool bOk = true;
    const int attributes = TableExists(u"Attributes");
    if (attributes < 0) {
        bOk = false;
    } else if (attributes == 0) {
        number = ContinuedSequence(number);
        bOk = Execute(kCreateAttributes) && StoreSequenceNumber(number);
        bCreated = bOk;
    }
    if (bOk) {
        const int lastModified = TableExists(u"LastModified");
        bOk = lastModified == 1 || (lastModified == 0 && Execute(kCreateLastModified));
    }
    if (!bOk || !CommitWrite()) {
        RollbackWrite();
        return false;
    }
    if (bCreated)
        m_nSequence = number;

    if (bCreated && IsOptionKeyOn(kOptionKeySecuredMode)) {
        if (!GetShellServices().SetFileSecurity(m_DatabaseSpec))
            return false;
        SystemLogWrite(0, CStr(MakeFormat(u"New directory database created %s") % m_DatabaseSpec.GetPath()));
    }

    if (bOldCache && bCreated) {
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
    // SQLite's own waits come first (OnBusy); a statement still busy is
    // stepped again while the action has waits left, unless it stands inside
    // a transaction (which must be rolled back instead) and is no COMMIT.
    while ((result & 0xFF) == SQLITE_BUSY && m_nBusyWaitsLeft > 0) {
        const char* sql = sqlite3_sql(pStatement);
        const bool bCommit = sql && std::strncmp(sql, "COMMIT", 6) == 0;
        if (!sqlite3_get_autocommit(m_pDatabase) && !bCommit)
            break;
        --m_nBusyWaitsLeft;
        g_pBusyWait(kBusyWaitMs);
        result = sqlite3_step(pStatement);
    }
    return result;
}

int CFAttrDirectory::PrepareWaiting(const char16_t* sql, sqlite3_stmt** ppStatement)
{
    // Preparing reads the schema, which another connection may hold.
    int result = sqlite3_prepare16_v2(m_pDatabase, sql, -1, ppStatement, nullptr);
    while ((result & 0xFF) == SQLITE_BUSY && m_nBusyWaitsLeft > 0) {
        sqlite3_finalize(*ppStatement);
        *ppStatement = nullptr;
        --m_nBusyWaitsLeft;
        g_pBusyWait(kBusyWaitMs);
        result = sqlite3_prepare16_v2(m_pDatabase, sql, -1, ppStatement, nullptr);
    }
    return result;
}

sqlite3_stmt* CFAttrDirectory::Prepare(const char16_t* sql)
{
    if (!m_pDatabase)
        return nullptr;
    sqlite3_stmt* pStatement = nullptr;
    const int result = PrepareWaiting(sql, &pStatement);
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
    int result = PrepareWaiting(sql, &pStatement);
    if (result == SQLITE_OK)
        result = Step(pStatement);
    sqlite3_finalize(pStatement);
    return CheckResult(result, report);
}

bool CFAttrDirectory::BeginWrite()
{
    if (!Execute(u"BEGIN IMMEDIATE TRANSACTION"))
        return false;
    // Nobody else can commit while the write lock is held: the counter read
    // now is the one this transaction's commit moves on by one.
    m_nCounterAtBegin = ReadChangeCounter();
    return true;
}

bool CFAttrDirectory::CommitWrite()
{
    if (!Execute(u"COMMIT"))
        return false;
    if (m_bCounterKnown && m_nCounterAtBegin == m_nChangeCounter)
        m_nChangeCounter = m_nCounterAtBegin + 1;
    else
        m_bCounterKnown = false;   // another program wrote since the load
    return true;
}

void CFAttrDirectory::RollbackWrite()
{
    Execute(u"ROLLBACK", false);
}

std::uint32_t CFAttrDirectory::ReadChangeCounter()
{
    // Bytes 24 to 27 of the database header, big-endian, read through the
    // connection's own file handle (a handle of our own, once closed, would
    // drop the connection's locks).
    sqlite3_file* pFile = nullptr;
    if (!m_pDatabase || sqlite3_file_control(m_pDatabase, "main", SQLITE_FCNTL_FILE_POINTER, &pFile) != SQLITE_OK ||
        !pFile || !pFile->pMethods)
        return 0;
    unsigned char bytes[4] = {};
    if (pFile->pMethods->xRead(pFile, bytes, sizeof bytes, 24) != SQLITE_OK)
        return 0;
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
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

bool CFAttrDirectory::IsBusyResult() const
{
    const int primary = m_nLastSqlResult & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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

bool CFAttrDirectory::StoreSequenceNumber(LONG number)
{
    sqlite3_stmt* pUpdate = Prepare(u"UPDATE Attributes SET Value=? WHERE AttributeID = ? AND FileName = ?");
    if (!pUpdate)
        return false;
    sqlite3_bind_int64(pUpdate, 1, static_cast<std::uint32_t>(number));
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
            sqlite3_bind_int64(pInsert, 3, static_cast<std::uint32_t>(number));
            bOk = CheckResult(Step(pInsert));
            sqlite3_finalize(pInsert);
        }
    }
    return bOk;
}

LONG CFAttrDirectory::SampleFileNumber(const CStr& name)
{
    if (ParseSampleFileName(name) < 0)
        return -1;
    LONG number = 0;
    for (std::size_t i = 0; i < 6; ++i)
        number = number * 10 + (name.ToU16String()[i] - u'0');
    return number;
}

LONG CFAttrDirectory::HighestSampleFileNumber() const
{
    LONG highest = -1;
    std::error_code ec;
    for (fs::directory_iterator it(ToFsPath(FolderPath()), ec), end; !ec && it != end; it.increment(ec))
        highest = std::max(highest, SampleFileNumber(CStr::FromFileSystem(it->path().filename().native())));
    return highest;
}

LONG CFAttrDirectory::ContinuedSequence(LONG number) const
{
    const LONG highest = HighestSampleFileNumber();
    return highest >= 0 && number <= highest ? highest + 1 : number;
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
    // Never below a number a sample file of the folder already holds.
    m_nSequence = ContinuedSequence(bKnown ? number : m_nSequence);

    const fs::path database = ToFsPath(m_DatabaseSpec.GetPath());
    std::error_code ec;
    if (bKnown) {
        // The number is safe: the unreadable tables are dropped and made anew.
        if (Open()) {
            const bool bDropped = Execute(u"DROP TABLE IF EXISTS Attributes") &&
                                  Execute(u"DROP TABLE IF EXISTS LastModified");
            const bool bMade = bDropped && CreateDatabase();
            Close();
            if (bMade)
                return true;
        }
    }
    // The file is kept aside, never deleted: it may hold a number that
    // could not be read now. Its journal goes with it, so that it can never
    // be applied to the new database.
    const CStr keptName = MoveAside(m_DatabaseSpec.GetPath());
    if (keptName.IsEmpty())
        return false;
    fs::rename(ToFsPath(m_DatabaseSpec.GetPath() + u"-journal"), ToFsPath(keptName + u"-journal"), ec);
    LogPostLogOnly(CStr(MakeFormatFromId(IDS_DATABASE_REBUILT) % m_DatabaseSpec.GetPath() % keptName));
    bool bMade = false;
    if (Open()) {
        bMade = CreateDatabase();
        Close();
    }
    return bMade;
}

// ---- loading ----------------------------------------------------------------------

std::int64_t CFAttrDirectory::FolderTime() const
{
    // The change time: any entry added, removed or renamed moves it, and
    // unlike the modification time nobody can set it back.
    struct stat info {};
    if (::stat(FolderPath().ToFileSystem().c_str(), &info) != 0)
        return 0;
    return Nanoseconds(info.st_ctim);
}

std::int64_t CFAttrDirectory::SettleTime(std::int64_t folderTime) const
{
    // Whole seconds: times the file system keeps no finer.
    const bool bFine = folderTime % 1000000000 != 0 && HasFineLocalTimes(FolderPath().ToFileSystem());
    return bFine ? kFineSettleNs : kSettleNs;
}

int CFAttrDirectory::ReadDirectory()
{
    CConnectionGuard guard(*this);
    if (!guard.IsOpen())
        return RESULT_NO_DATABASE;
    if (m_bLoaded && m_bCounterKnown && ReadChangeCounter() == m_nChangeCounter)
        return RESULT_OK;
    return LoadEntries();
}

int CFAttrDirectory::LoadEntries()
{
    m_bLoaded = false;
    if (!m_pDatabase)
        return RESULT_NO_DATABASE;
    // One read transaction: the rows and the change counter belong together.
    if (!Execute(u"BEGIN"))
        return RESULT_NO_DATABASE;
    sqlite3_stmt* pStatement = Prepare(
        u"SELECT Attributes.FileName, Attributes.AttributeID, Attributes.Value, LastModified.TimeStamp "
        u"FROM Attributes, LastModified WHERE Attributes.FileName = LastModified.FileName;");
    if (!pStatement) {
        RollbackWrite();
        return RESULT_NO_DATABASE;
    }

    const std::u16string ownName(kDatabaseName);
    std::map<std::u16string, SCachedFile> entries;
    std::set<std::u16string> damaged;
    SCachedFile* pEntry = nullptr;
    std::int64_t scanTime = 0;
    LONG number = 0;
    bool bNumber = false;
    std::uint32_t counter = 0;

    int result = Step(pStatement);
    if (result == SQLITE_ROW || result == SQLITE_DONE)
        counter = ReadChangeCounter();   // under the statement's read lock
    for (; result == SQLITE_ROW; result = Step(pStatement)) {
        const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(pStatement, 0));
        const std::u16string_view name(text ? text : u"",
                                       static_cast<std::size_t>(sqlite3_column_bytes16(pStatement, 0)) / 2);
        int id = 0;
        // Every row we write has a value (an empty text at least).
        const bool bGoodId =
            AttributeIdOf(pStatement, 1, id) && sqlite3_column_type(pStatement, 2) != SQLITE_NULL;
        if (name == ownName) {
            // The database's own rows: the sequence number, and the folder
            // time of the last complete scan.
            if (bGoodId && id == kSequenceAttributeId) {
                number = sqlite3_column_int(pStatement, 2);
                bNumber = true;
                scanTime = sqlite3_column_int64(pStatement, 3);
            }
            continue;
        }
        if (!bGoodId) {
            // A row no program of ours wrote: the file is read again, and
            // its rows written anew, by the next walk of the folder.
            damaged.emplace(name);
            continue;
        }
        // Rows of one file usually follow each other; any order is taken.
        if (!pEntry || pEntry->m_strFileName.ToU16String() != name) {
            auto [it, bNew] = entries.try_emplace(std::u16string(name));
            pEntry = &it->second;
            if (bNew) {
                pEntry->m_strFileName = CStr(it->first);
                pEntry->m_tModified = sqlite3_column_int64(pStatement, 3);
            }
        }
        pEntry->m_Group.SetText(static_cast<short>(id), ColumnText(pStatement, 2));
    }
    sqlite3_finalize(pStatement);
    if (result != SQLITE_DONE) {
        CheckResult(result);
        RollbackWrite();
        return RESULT_NO_DATABASE;
    }
    // Without its LastModified row the sequence row does not come through
    // the join: it is asked for on its own.
    const int read = bNumber ? 1 : ReadSequenceNumber(number);
    Execute(u"COMMIT", false);
    if (read < 0)
        return RESULT_NO_DATABASE;

    for (const std::u16string& name : damaged)
        entries.erase(name);
    m_Entries.swap(entries);
    m_nChangeCounter = counter;
    m_bCounterKnown = true;
    m_bLoaded = true;
    m_nLastScan = damaged.empty() ? scanTime : 0;
    if (read == 1) {
        m_nSequence = number;
    } else if (!m_bReadOnly && !m_bDatabaseReadOnly && BeginWrite()) {
        // A database without the row gets it, so that the number is never
        // lost.
        if (!StoreSequenceNumber(m_nSequence) || !CommitWrite())
            RollbackWrite();
    }
    return RESULT_OK;
}

int CFAttrDirectory::ListFiles(std::vector<SFileListEntry>& entries, const CFAttrValueList& include,
                               const CFAttrValueList& exclude)
{
    if (!IsDirectory(FolderPath()))
        return RESULT_NO_FOLDER;
    if (!IsValid())
        return RESULT_NO_DATABASE;
    CConnectionGuard guard(*this);
    ReadDirectory();
    if (guard.IsOpen() && m_nLastScan != 0 && FolderTime() == m_nLastScan) {
        // Nothing was added to or removed from the folder since the last
        // complete scan, by this program or another.
        BuildList(entries, include, exclude);
        return RESULT_OK;
    }
    return Scan(entries, include, exclude);
}

int CFAttrDirectory::Scan(std::vector<SFileListEntry>& entries, const CFAttrValueList& include,
                          const CFAttrValueList& exclude)
{
    if (!IsValid())
        return RESULT_NO_DATABASE;
    {
        CConnectionGuard guard(*this);
        if (!guard.IsOpen() && !m_bNoDatabase)
            return RESULT_NO_DATABASE;
        m_bScanUnsaved = false;

        // The time before the walk: a change during the walk leaves the
        // folder newer than the scan. On a file system with fine times a
        // walk of a folder changed a moment ago first waits out the stamp's
        // tick, so that it can vouch for the folder and the next listing
        // need not walk it again.
        const std::int64_t folderTime = FolderTime();
        const std::int64_t settle = SettleTime(folderTime);
        const std::int64_t age = NowNs() - folderTime;
        if (folderTime != 0 && settle == kFineSettleNs && age >= 0 && age < settle)
            std::this_thread::sleep_for(std::chrono::nanoseconds(settle - age));
        const std::int64_t walkStart = NowNs();
        ++m_nWalks;
        const std::u16string databaseName(kDatabaseName);
        const std::u16string journalName = databaseName + u"-journal";
        const std::u16string oldCacheName(kOldCacheName);
        const fs::path folder = ToFsPath(FolderPath());
        int nReadSinceQuestion = 0;
        bool bWaitCursor = false;
        bool bComplete = true;
        std::unordered_set<std::u16string> seen;
        CScanStatements statements(*this);
        std::vector<SCachedFile> pending;
        auto writePending = [&] {
            WriteScanEntries(pending);
            pending.clear();
        };

        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& filePath = it->path();
            const CStr name = CStr::FromFileSystem(filePath.filename().native());
            const std::u16string& key = name.ToU16String();
            if (key == databaseName || key == journalName || key == oldCacheName)
                continue;
            const __time64_t time = RegularFileTime(filePath);
            if (time == 0 && !IsRegularFile(filePath))
                continue;   // sub-folders and vanished entries
            seen.insert(key);
            const auto cached = m_Entries.find(key);
            if (cached != m_Entries.end() && cached->second.m_tModified == time)
                continue;
            if (m_bReadOnly)
                continue;
            if (nReadSinceQuestion > kFilesPerQuestion) {
                writePending();   // no write waits for the answer
                nReadSinceQuestion = 0;
                if (LogAskYesNoId(IDS_SCAN_GO_ON) != LOG_ANSWER_YES) {
                    bComplete = false;
                    break;
                }
            }
            ++nReadSinceQuestion;

            if (!bWaitCursor) {
                GetShellServices().BeginWaitCursor();
                bWaitCursor = true;
            }
            SCachedFile entry;
            entry.m_strFileName = name;
            entry.m_tModified = time;
            if (!ReadFileGroup(entry))
                continue;   // not a container file: tried again when the folder changes
            pending.push_back(std::move(entry));
            if (pending.size() >= kFilesPerScanWrite)
                writePending();
        }
        writePending();
        if (bWaitCursor)
            GetShellServices().EndWaitCursor();
        if (ec)
            bComplete = false;

        if (bComplete) {
            // Files gone from the folder leave the list, and the database
            // unless it is only read here.
            for (auto it = m_Entries.begin(); it != m_Entries.end();) {
                if (seen.count(it->first)) {
                    ++it;
                    continue;
                }
                if (!m_bReadOnly)
                    RemoveEntry(it->second.m_strFileName);
                it = m_Entries.erase(it);
            }
        }
        m_nLastScan = 0;
        if (bComplete && folderTime != 0 && walkStart - folderTime >= settle) {
            m_nLastScan = folderTime;
            // The database vouches for the folder only when it holds every
            // entry of this scan.
            if (!m_bReadOnly && !m_bScanUnsaved)
                WriteScanTime(folderTime);
        }
    }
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
        SFileListEntry& item = entries.emplace_back();
        item.m_strFileName = cached.m_strFileName;
        item.m_strDescription = group.GetText(FATTR_DESCRIPTION);
        item.m_nStatus = StatusOf(group);
        item.m_tModified = cached.m_tModified;
        item.m_strTypeName = group.GetText(FATTR_MODEL);
        item.m_strAttribute9 = group.GetText(9);
    }
}

// ---- writing ----------------------------------------------------------------------

bool CFAttrDirectory::ReadFileGroup(SCachedFile& entry) const
{
    // The folder's path and the name as the folder holds it.
    const CFileSpec fileSpec(FolderPath() + entry.m_strFileName);
    CSubsetFile* pFile =
        m_pOwner ? m_pOwner->Open(nullptr, fileSpec, Hub::ACCESS_READ_NO_CACHE, false, NSubsetFile::ACCESS_READ)
                 : nullptr;
    if (!pFile)
        return false;
    entry.m_Group = pFile->GetAttributeGroup();
    entry.m_bPresent = 1;
    m_pOwner->Release(nullptr, pFile);
    return true;
}

bool CFAttrDirectory::WriteEntry(const SCachedFile& entry)
{
    if (!m_pDatabase || !BeginWrite())
        return false;
    if (!WriteEntryRows(entry) || !CommitWrite()) {
        RollbackWrite();
        return false;
    }
    m_Entries[entry.m_strFileName.ToU16String()] = entry;
    return true;
}

void CFAttrDirectory::WriteScanEntries(std::vector<SCachedFile>& batch)
{
    if (batch.empty())
        return;
    if (!m_pDatabase || m_bDatabaseReadOnly) {
        // Listed all the same; only not cached.
        for (SCachedFile& entry : batch)
            m_Entries[entry.m_strFileName.ToU16String()] = std::move(entry);
        m_bScanUnsaved = true;
        return;
    }
    if (BeginWrite()) {
        bool bOk = true;
        for (std::size_t i = 0; bOk && i < batch.size(); ++i)
            bOk = WriteEntryRows(batch[i], false);
        if (bOk && CommitWrite()) {
            for (SCachedFile& entry : batch)
                m_Entries[entry.m_strFileName.ToU16String()] = std::move(entry);
            return;
        }
        RollbackWrite();
    }
    // One file at a time: a file that cannot be written costs only its
    // row, never its place in the list.
    for (SCachedFile& entry : batch) {
        bool bWritten = false;
        if (BeginWrite()) {
            bWritten = WriteEntryRows(entry, false) && CommitWrite();
            if (!bWritten)
                RollbackWrite();
        }
        m_bScanUnsaved = m_bScanUnsaved || !bWritten;
        m_Entries[entry.m_strFileName.ToU16String()] = std::move(entry);
    }
}

bool CFAttrDirectory::WriteEntryRows(const SCachedFile& entry, bool bTimeFromDisk)
{
    bool bOk = false;
    if (sqlite3_stmt* pDelete = WriteStatement(DELETE_ATTRIBUTES)) {
        BindText(pDelete, 1, entry.m_strFileName);
        bOk = CheckResult(Step(pDelete));
        DoneWith(pDelete);
    }
    if (bOk) {
        sqlite3_stmt* pInsert = WriteStatement(INSERT_ATTRIBUTE);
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
            DoneWith(pInsert);
        }
    }
    return bOk && UpdateTimeStamp(entry, bTimeFromDisk);
}

int CFAttrDirectory::ReadEntryRows(SCachedFile& entry)
{
    sqlite3_stmt* pStatement = Prepare(
        u"SELECT Attributes.AttributeID, Attributes.Value, LastModified.TimeStamp FROM Attributes, LastModified "
        u"WHERE Attributes.FileName = ? AND LastModified.FileName = Attributes.FileName;");
    if (!pStatement)
        return -1;
    BindText(pStatement, 1, entry.m_strFileName);
    CFAttrGroup group;
    __time64_t time = 0;
    int result = Step(pStatement);
    bool bDamaged = false;
    for (; result == SQLITE_ROW; result = Step(pStatement)) {
        int id = 0;
        if (!AttributeIdOf(pStatement, 0, id) || sqlite3_column_type(pStatement, 1) == SQLITE_NULL) {
            bDamaged = true;
            continue;
        }
        group.SetText(static_cast<short>(id), ColumnText(pStatement, 1));
        time = sqlite3_column_int64(pStatement, 2);
    }
    sqlite3_finalize(pStatement);
    if (result != SQLITE_DONE) {
        CheckResult(result);
        return -1;
    }
    if (group.GetCount() == 0)
        return 0;
    entry.m_Group = group;
    // An entry with a damaged row is not whole: time 0 has it read again.
    entry.m_tModified = bDamaged ? 0 : time;
    return 1;
}

bool CFAttrDirectory::UpdateTimeStamp(const SCachedFile& entry, bool bTimeFromDisk)
{
    // The folder's path and the name as the folder holds it.
    const CFileSpec fileSpec(FolderPath() + entry.m_strFileName);
    const fs::path filePath = ToFsPath(fileSpec.GetPath());
    const bool bOnDisk = IsRegularFile(filePath);
    const __time64_t time = bOnDisk && bTimeFromDisk ? RegularFileTime(filePath) : entry.m_tModified;

    bool bOk = false;
    if (sqlite3_stmt* pDelete = WriteStatement(DELETE_TIME)) {
        BindText(pDelete, 1, entry.m_strFileName);
        bOk = CheckResult(Step(pDelete));
        DoneWith(pDelete);
    }
    if (!bOk)
        return false;
    bOk = false;
    if (sqlite3_stmt* pInsert = WriteStatement(INSERT_TIME)) {
        BindText(pInsert, 1, entry.m_strFileName);
        sqlite3_bind_int64(pInsert, 2, time);
        bOk = CheckResult(Step(pInsert));
        DoneWith(pInsert);
    }
    // A row for a file the folder does not hold (yet): the folder no longer
    // matches the database, whatever its time says.
    if (bOk && !bOnDisk)
        bOk = DropScanTime();
    return bOk;
}

bool CFAttrDirectory::DropScanTime()
{
    sqlite3_stmt* pDelete = Prepare(u"DELETE FROM LastModified where FileName=?");
    if (!pDelete)
        return false;
    BindText(pDelete, 1, CStr(kDatabaseName));
    const bool bOk = CheckResult(Step(pDelete));
    sqlite3_finalize(pDelete);
    return bOk;
}

bool CFAttrDirectory::WriteScanTime(std::int64_t folderTime)
{
    if (!m_pDatabase || !BeginWrite())
        return false;
    bool bOk = DropScanTime();
    if (bOk) {
        bOk = false;
        if (sqlite3_stmt* pInsert = Prepare(u"INSERT INTO LastModified (FileName, TimeStamp) VALUES (?, ?)")) {
            BindText(pInsert, 1, CStr(kDatabaseName));
            sqlite3_bind_int64(pInsert, 2, folderTime);
            bOk = CheckResult(Step(pInsert));
            sqlite3_finalize(pInsert);
        }
    }
    if (bOk && CommitWrite())
        return true;
    RollbackWrite();
    return false;
}

bool CFAttrDirectory::RemoveEntry(const CStr& name)
{
    if (!m_pDatabase || !BeginWrite())
        return false;
    bool bOk = false;
    if (sqlite3_stmt* pDelete = Prepare(u"DELETE FROM Attributes WHERE FileName = ?")) {
        BindText(pDelete, 1, name);
        bOk = CheckResult(Step(pDelete));
        sqlite3_finalize(pDelete);
    }
    if (bOk && CommitWrite())
        return true;
    RollbackWrite();
    return false;
}

bool CFAttrDirectory::WriteSequenceNumber()
{
    CConnectionGuard guard(*this);
    if (!guard.IsOpen() || !BeginWrite())
        return false;
    if (StoreSequenceNumber(m_nSequence) && CommitWrite())
        return true;
    RollbackWrite();
    return false;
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
    CConnectionGuard guard(*this);
    if (!guard.IsOpen() || !BeginWrite())
        return false;
    // The values go onto the rows the database holds now: another program
    // may have written the file's entry since this cache loaded it.
    SCachedFile entry = MakeEntry(path, 0);
    const int read = ReadEntryRows(entry);
    // A file not cached yet starts from its own attributes, so that its
    // entry is whole (the file is not read again while its time stays).
    // When they cannot be read here (the secured mode, no container file)
    // the entry keeps time 0, so that the next scan that may read files
    // reads this one.
    // An entry with time 0 (from the map or the database) is such a one.
    bool bWhole = entry.m_tModified != 0;
    if (!bWhole && !m_bReadOnly) {
        entry.m_tModified = RegularFileTime(ToFsPath(path.GetPath()));
        bWhole = entry.m_tModified != 0 && ReadFileGroup(entry);
    }
    if (!bWhole)
        entry.m_tModified = 0;
    bool bOk = read >= 0;
    entry.m_Group.SetAll(values);
    bOk = bOk && WriteEntryRows(entry, bWhole) && CommitWrite();
    if (!bOk) {
        RollbackWrite();
        return false;
    }
    m_Entries[entry.m_strFileName.ToU16String()] = entry;
    return true;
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
