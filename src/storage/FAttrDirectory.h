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
// from the cached one; the database is reloaded only when the folder's
// modification time changed since the last scan.
//
// The older cache "CACHE.ZOV" (15 bytes "ZOV ATTRIBUTES" with its zero, then
// the sequence number as a 32-bit little-endian integer) is read once for its
// sequence number when the database is created, then deleted.
//
// The connection is opened for each operation and closed after it, with
// journal mode TRUNCATE and synchronous OFF. Writes take an immediate
// transaction. A step that finds the database busy (another connection
// holds it) is retried every 100 ms, at most 500 times, then fails.
//
// The sequence number is never lost: it is read back from its row at every
// reload, and a database that cannot be read is rebuilt with the number it
// held; a damaged file whose number cannot be read is kept aside, never
// deleted.
//
// Used on the user-interface thread only.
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
    // A step is retried this often, this many milliseconds apart, while the
    // database is busy.
    static constexpr int kBusyRetries = 500;
    static constexpr int kBusyWaitMs = 100;
    // A scan asks whether to go on after this many files read.
    static constexpr int kFilesPerQuestion = 100;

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
    // Whether the path's drive and directory are this cache's folder
    // (case-sensitive).
    bool ServesFolder(const CFileSpec& path) const;
    const CFileSpec& GetDatabaseSpec() const { return m_DatabaseSpec; }

    LONG GetSequenceNumber() const { return m_nSequence; }
    // Adds 1 and stores the number; whether it was stored.
    bool IncrementSequenceNumber();
    // Sets and stores the number; whether it was stored.
    bool SetSequenceNumber(LONG number);

    // Reloads the entries from the database when the folder changed since
    // the last scan: 0, or 5 when the database cannot be used.
    int ReadDirectory();
    // When the folder exists: ReadDirectory, then Scan; else 1.
    int ListFiles(std::vector<SFileListEntry>& entries, const CFAttrValueList& include,
                  const CFAttrValueList& exclude);
    // Brings the entries up to date with the folder (reading the files whose
    // time changed) and builds the list: 0, or 5 when the cache is not valid
    // or the database cannot be opened.
    int Scan(std::vector<SFileListEntry>& entries, const CFAttrValueList& include,
             const CFAttrValueList& exclude);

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

    // The cached entries, by file name (for diagnostics and tests).
    const std::map<std::u16string, SCachedFile>& GetEntries() const { return m_Entries; }

    // The wait between busy retries; tests install one that does not sleep.
    using BusyWaitFunc = void (*)(int milliseconds);
    static void SetBusyWait(BusyWaitFunc wait);

private:
    class CConnectionGuard;
    friend class CConnectionGuard;

    bool Open();
    void Close();
    bool CheckDatabase();
    bool CreateDatabase();
    bool TableExists(const char16_t* table);
    // Whether a statement result is usable (OK, ROW, DONE); any other result
    // is written to the error log when `report` is set.
    bool CheckResult(int result, bool report = true);
    // Steps, retrying while busy.
    int Step(sqlite3_stmt* pStatement);
    // Prepares `sql`; null (reported) on failure.
    sqlite3_stmt* Prepare(const char16_t* sql);
    // Prepares, steps and finalizes a statement without parameters.
    bool Execute(const char16_t* sql, bool report = true);
    bool WriteEntry(const SCachedFile& entry);
    bool RemoveEntry(const CStr& name);
    bool UpdateTimeStamp(const SCachedFile& entry);
    bool WriteSequenceNumber();
    // Reads the sequence number from its row: 1 read, 0 no row, -1 failed.
    int ReadSequenceNumber(LONG& number);
    // The database could not be read: rebuilds it with the sequence number
    // it held (or the current one), keeping a damaged file aside.
    bool RebuildDatabase();
    bool IsDamageResult() const;
    void BuildList(std::vector<SFileListEntry>& entries, const CFAttrValueList& include,
                   const CFAttrValueList& exclude) const;
    SCachedFile MakeEntry(const CFileSpec& path, __time64_t time) const;
    void PostDatabaseError(int kind) const;
    __time64_t FolderTime() const;
    CStr FolderPath() const { return m_DatabaseSpec.GetDriveDirectory(); }

    CFileManager* m_pOwner;
    CFileSpec m_DatabaseSpec;
    std::map<std::u16string, SCachedFile> m_Entries;
    __time64_t m_tLastScan = 0;
    BYTE m_bReadOnly = 0;
    BYTE m_bValid = 1;
    sqlite3* m_pDatabase = nullptr;
    std::vector<CStr> m_Missing;
    CFAttrValueList m_DefaultInclude;
    LONG m_nSequence = 0;
    int m_nLastSqlResult = 0;   // the last failed result, for the rebuild decision
};
