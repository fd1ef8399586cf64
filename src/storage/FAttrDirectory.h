#pragma once
// CFAttrDirectory: the attribute cache of one folder.
//
// The file lists show, for every container file of a folder, a few of its
// attributes (model, kind, status, description) without opening each file.
// The cache keeps them in memory as a map from file name to the file's
// attribute group, and on disk in the SQLite 3 database "ZOVDIR.DB3" of the
// folder:
//
//   CREATE TABLE Attributes (FileName VARCHAR NOT NULL, AttributeID INTEGER,
//       Value VARCHAR, PRIMARY KEY(FileName, AttributeID))
//     one row per file and attribute; one more row {"ZOVDIR.DB3", 5, n}
//     holds the folder's sequence number n
//   CREATE TABLE LastModified (FileName VARCHAR NOT NULL, TimeStamp INTEGER,
//     PRIMARY KEY(FileName, TimeStamp))
//     one row per file: its modification time in seconds since 1970
//
// File names are stored exactly as they are, always as bound statement
// parameters. A file is read again only when its modification time differs
// from the cached one.
//
// Staleness: the entries are loaded with one statement and loaded again only
// when the database's change counter (its header) moved since this cache
// loaded or wrote it. The folder is walked only when its change time
// (st_ctim, nanoseconds: moved by every entry added, removed or renamed, and
// never set back by anyone) differs from the time of the last complete
// walk; that time is also kept in the database as a LastModified row under
// the database's own name, so that a newly started program lists a folder
// that has not changed straight from the database. A change within the
// clock tick of the folder's time leaves that time as it was, so a walk
// vouches for the folder only when it began after the tick: on a local file
// system with times in nanoseconds a walk of a folder changed less than 50
// ms before waits out the rest first; elsewhere a walk of a folder changed
// within the last two seconds records nothing. A row written for a file
// that is not on disk drops the stored time, so that the next lister walks
// the folder. Files rewritten in place leave the folder's time alone: the
// program's own writers tell the cache (UpdateFile), other programs of ours
// write the database, whose change counter moves.
//
// The older cache "CACHE.ZOV" (15 bytes "ZOV ATTRIBUTES" with its zero, then
// the sequence number as a 32-bit little-endian integer) is read once for its
// sequence number when the database is created, then deleted.
//
// The connection is opened for each user action and closed after it, with
// journal mode TRUNCATE and synchronous OFF. Writes take an immediate
// transaction. A database that another connection holds is waited for 100
// ms at a time, whether the statement is being prepared or stepped, at most
// 500 waits per user action (about 50 seconds), then the action fails; a
// busy or locked database is never taken for a damaged one.
//
// The sequence number is never lost and never handed out twice: it is
// counted up inside one immediate transaction from the number the database
// holds; it is read back at every reload; a database that cannot be read is
// rebuilt with the number it held, and a new or rebuilt database continues
// after the highest number a secured-mode sample file name of the folder
// holds ("nnnnnnxy.smp": the six digits). A damaged file whose number cannot
// be read is kept aside, never deleted: as "ZOVDIR.DB3.damaged", or
// ".damaged-2", "-3" ... beside earlier ones, never over one of them.
//
// A row no program of ours wrote (an attribute id that is NULL, text, real
// or beyond 16 bits, a NULL value) never hides its file: the file's entry
// is dropped on loading and the next listing walks the folder, reading the
// file again and writing its rows anew. A folder where no database can be
// had other than for a busy one (read-only, something else in the
// database's place, a damaged file that cannot be moved aside) is listed
// from its files, the entries kept in memory; a database that opens only
// for reading is read, and what a walk learns beyond it stays in memory.
// Names are the folder's own bytes (CStr::FromFileSystem).
//
// Used on the user-interface thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "storage/FileAttributes.h"
#include "storage/FileListEntry.h"

struct sqlite3;
struct sqlite3_stmt;
class CFileManager;

// One cached file.
struct SCachedFile {
    CStr m_strFileName;          // name with extension
    __time64_t m_tModified = 0;  // modification time, seconds since 1970
    CFAttrGroup m_Group;
    LONG m_bPresent = 0;         // read from the file itself during a scan
};

class CFAttrDirectory {
public:
    // Results of the listing operations.
    enum : int { RESULT_OK = 0, RESULT_NO_FOLDER = 1, RESULT_NO_DATABASE = 5 };
    // The attribute id of the sequence number's row.
    static constexpr int kSequenceAttributeId = 5;
    // A busy database is waited for this often per user action, this many
    // milliseconds at a time.
    static constexpr int kBusyRetries = 500;
    static constexpr int kBusyWaitMs = 100;
    // A scan asks whether to go on after this many files read.
    static constexpr int kFilesPerQuestion = 100;
    // A scan writes the files it read in transactions of this many files
    // (and before each question): a scan ended at any moment leaves whole
    // entries, each with the time its file had before it was read.
    static constexpr std::size_t kFilesPerScanWrite = 200;

    static const char16_t* const kDatabaseName;   // "ZOVDIR.DB3"
    static const char16_t* const kOldCacheName;   // "CACHE.ZOV"

    // The cache of the folder of `path` (its drive and directory). Opens or
    // creates the database and loads it; IsValid tells whether the cache can
    // be used. `owner` opens the files a scan reads.
    CFAttrDirectory(CFileManager* pOwner, const CFileSpec& path, const CFAttrValueList& defaultInclude);
    CFAttrDirectory(const CFAttrDirectory&) = delete;
    CFAttrDirectory& operator=(const CFAttrDirectory&) = delete;
    ~CFAttrDirectory();

    bool IsValid() const { return m_bValid != 0; }
    // Whether the folder has a database; without one (a folder the user may
    // not write, something else in the database's place) the cache lists
    // the folder from its files and keeps what it read in memory only.
    bool HasDatabase() const { return m_bNoDatabase == 0; }
    // Whether the path's drive and directory are this cache's folder
    // (case-sensitive).
    bool ServesFolder(const CFileSpec& path) const;
    const CFileSpec& GetDatabaseSpec() const { return m_DatabaseSpec; }

    LONG GetSequenceNumber() const { return m_nSequence; }
    // Adds 1 and stores the number; whether it was stored.
    bool IncrementSequenceNumber();
    // Sets and stores the number; whether it was stored.
    bool SetSequenceNumber(LONG number);

    // Loads the entries from the database when it changed since this cache
    // loaded or wrote it: 0, or 5 when the database cannot be used.
    int ReadDirectory();
    // When the folder exists: ReadDirectory, then Scan when the folder
    // changed since the last complete scan, else the list from the entries;
    // 1 when the folder does not exist.
    int ListFiles(std::vector<SFileListEntry>& entries, const CFAttrValueList& include,
                  const CFAttrValueList& exclude);
    // Brings the entries up to date with the folder (reading the files whose
    // time changed, dropping those gone) and builds the list: 0, or 5 when
    // the cache is not valid or the database cannot be opened.
    int Scan(std::vector<SFileListEntry>& entries, const CFAttrValueList& include,
             const CFAttrValueList& exclude);
    // The next ListFiles walks the folder whatever its time.
    void MarkStale() { m_nLastScan = 0; }
    // The conditions a list takes files by besides the caller's own.
    void SetDefaultInclude(const CFAttrValueList& conditions) { m_DefaultInclude = conditions; }
    // The highest six-digit number of a secured-mode sample file name in the
    // folder, -1 when there is none.
    LONG HighestSampleFileNumber() const;

    // The cached text of attribute `number` of the file; for a file not on
    // disk, the text the main frame keeps for it. Empty when unknown.
    CStr GetAttributeText(const CFileSpec& path, short number) const;
    // Appends the file's cached attribute values; nothing when not cached.
    void GetAttributeValues(const CFileSpec& path, CFAttrValueList& values) const;
    // The file's cached modification time, 0 when not cached.
    __time64_t GetFileTime(const CFileSpec& path) const;
    // After a container file wrote its attributes: the file's entry gets the
    // group and the time and is written to the database.
    bool UpdateFile(const CFileSpec& path, const CFAttrGroup& group, __time64_t time);
    // The file's entry (time 0 when new) gets the values and is written.
    bool SetFileAttributes(const CFileSpec& path, const CFAttrValueList& values);
    bool SetFileAttribute(const CFileSpec& path, const CFAttrValue& value);

    // The number of a secured-mode sample file name "nnnnnnxy.smp" (six
    // digits, two letters, any case): 26 * (x - 'a') + (y - 'a'), 0 .. 675;
    // -1 for any other name.
    static short ParseSampleFileName(const CStr& name);
    // The six digits of such a name as a number, -1 for any other name.
    static LONG SampleFileNumber(const CStr& name);

    // The cached entries, by file name (for diagnostics and tests).
    const std::map<std::u16string, SCachedFile>& GetEntries() const { return m_Entries; }
    // How often this cache walked its folder (for diagnostics and tests).
    unsigned GetWalkCount() const { return m_nWalks; }

    // The wait between busy retries; tests install one that does not sleep.
    using BusyWaitFunc = void (*)(int milliseconds);
    static void SetBusyWait(BusyWaitFunc wait);

private:
    class CConnectionGuard;
    friend class CConnectionGuard;

    bool Open();
    void Close();
    // On the open connection: 1 both tables exist, 0 one is missing, -1 it
    // could not be told (busy, locked, damaged).
    int CheckDatabase();
    // Creates the missing tables (and the sequence row) on the open
    // connection, in one transaction; whether the database has both after.
    bool CreateDatabase();
    // 1 the table exists, 0 it does not, -1 it could not be told.
    int TableExists(const char16_t* table);
    // SQLite's busy handler: waits while the action's waits last.
    static int OnBusy(void* pCache, int count);
    // Writes: BEGIN IMMEDIATE; COMMIT (keeping the change counter in step);
    // ROLLBACK.
    bool BeginWrite();
    bool CommitWrite();
    void RollbackWrite();
    // The database header's change counter, through the open connection.
    std::uint32_t ReadChangeCounter();
    // Loads every entry with one statement: 0, or 5.
    int LoadEntries();
    bool WriteScanTime(std::int64_t folderTime);
    bool DropScanTime();
    // The number in the database (or the one known) moved up to continue
    // after the highest sample file number of the folder.
    LONG ContinuedSequence(LONG number) const;
    // Whether a statement result is usable (OK, ROW, DONE); any other result
    // is written to the error log when `report` is set.
    bool CheckResult(int result, bool report = true);
    // Steps, retrying while busy.
    int Step(sqlite3_stmt* pStatement);
    // Prepares `sql`, waiting while the database is busy (within the
    // action's waits); SQLite's result.
    int PrepareWaiting(const char16_t* sql, sqlite3_stmt** ppStatement);
    // Prepares `sql`; null (reported) on failure.
    sqlite3_stmt* Prepare(const char16_t* sql);
    // Prepares, steps and finalizes a statement without parameters.
    bool Execute(const char16_t* sql, bool report = true);
    // The attribute group of the entry's file, read from the file itself
    // through the owner; false when it is no container file.
    bool ReadFileGroup(SCachedFile& entry) const;
    // The entry's rows in one write transaction; the map takes the entry.
    bool WriteEntry(const SCachedFile& entry);
    // The entries of a scan in one write transaction, the map taking them;
    // when that fails, each in its own transaction. The LastModified rows
    // take the entries' own times.
    void WriteScanEntries(std::vector<SCachedFile>& batch);
    // The entry's rows, in the caller's transaction; its LastModified row
    // takes the file's time on disk, or the entry's own time when the entry
    // does not hold what the file holds.
    bool WriteEntryRows(const SCachedFile& entry, bool bTimeFromDisk = true);
    // The group and time the database holds for the entry's name: 1 read,
    // 0 no rows, -1 failed.
    int ReadEntryRows(SCachedFile& entry);
    bool RemoveEntry(const CStr& name);
    bool UpdateTimeStamp(const SCachedFile& entry, bool bTimeFromDisk);
    // The write statements of the entries' rows: during a scan each is
    // prepared once and kept (reset after each use) until the scan ends;
    // otherwise prepared for the one use. DoneWith resets or finalizes.
    enum EWriteStatement : int {
        DELETE_ATTRIBUTES, INSERT_ATTRIBUTE, DELETE_TIME, INSERT_TIME, WRITE_STATEMENT_COUNT
    };
    sqlite3_stmt* WriteStatement(EWriteStatement which);
    void DoneWith(sqlite3_stmt* pStatement);
    class CScanStatements;
    bool WriteSequenceNumber();
    // Reads the sequence number from its row: 1 read, 0 no row, -1 failed.
    int ReadSequenceNumber(LONG& number);
    // Updates (or inserts) the sequence row with `number`, in the caller's
    // transaction.
    bool StoreSequenceNumber(LONG number);
    // The database could not be read: rebuilds it with the sequence number
    // it held (or the current one), keeping a damaged file aside.
    bool RebuildDatabase();
    bool IsDamageResult() const;
    // Another connection holds the database (busy or locked).
    bool IsBusyResult() const;
    void BuildList(std::vector<SFileListEntry>& entries, const CFAttrValueList& include,
                   const CFAttrValueList& exclude) const;
    SCachedFile MakeEntry(const CFileSpec& path, __time64_t time) const;
    void PostDatabaseError(int kind) const;
    // The folder's change time (st_ctim) in nanoseconds since 1970, 0 when
    // it cannot be had.
    std::int64_t FolderTime() const;
    // How long after the folder's time `folderTime` a walk must begin to
    // vouch for the folder (the tick of its file system's clock).
    std::int64_t SettleTime(std::int64_t folderTime) const;
    CStr FolderPath() const { return m_DatabaseSpec.GetDriveDirectory(); }

    CFileManager* m_pOwner;
    CFileSpec m_DatabaseSpec;
    std::map<std::u16string, SCachedFile> m_Entries;
    std::int64_t m_nLastScan = 0;   // folder time of the last complete scan (ns), 0 none
    BYTE m_bReadOnly = 0;
    BYTE m_bValid = 1;
    sqlite3* m_pDatabase = nullptr;
    CFAttrValueList m_DefaultInclude;
    LONG m_nSequence = 0;
    int m_nLastSqlResult = 0;   // the last failed result, for the rebuild decision
    int m_nBusyWaitsLeft = kBusyRetries;   // of the current user action
    bool m_bLoaded = false;                 // the entries came from the database
    bool m_bCounterKnown = false;           // m_nChangeCounter is the database's
    std::uint32_t m_nChangeCounter = 0;     // the header counter the entries match
    std::uint32_t m_nCounterAtBegin = 0;    // read when a write began
    CScanStatements* m_pScanStatements = nullptr;   // during a scan
    BYTE m_bNoDatabase = 0;            // none can be had: entries in memory only
    bool m_bDatabaseReadOnly = false;  // the connection may read only
    bool m_bScanUnsaved = false;       // the current scan kept entries the database lacks
    unsigned m_nWalks = 0;
};
