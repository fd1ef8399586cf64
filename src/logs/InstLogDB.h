#pragma once
// The database store of an event log: an SQLite 3 file, one row per entry in
// table Events_V2 and one row in Inst_Info that says when, by which program
// and at which path the file was made.
//
// Events_V2 columns (index): EventID (0, row number in insertion order),
// MessageNum (1), Version (2), time_t (3, seconds since 1970 of the entry's
// local time, 64-bit), MessageStr (4, empty when the description's storage
// flag is 1 or 2), Arg1..Arg8 (5..12, number arguments; NULL for a NaN or
// infinite number), ArgStr1..ArgStr8 (13..20, text arguments), Flag (21, the
// description's storage flag).
//
// Writing only copies the entry into a queue (at most 1000 waiting; more are
// dropped). A one-shot timer of 200 ms inserts up to 20 of them per tick, in
// a connection opened and closed per batch. Every value of an insert is a
// bound parameter. An entry that fails three times is dropped with one
// error-log line, so it never holds up the entries behind it.
//
// Queries run on a connection of their own and read one row at a time; rows
// of events 8 and above get their text expanded again from the instrument
// message and the stored arguments.
//
// Everything runs on the user-interface thread; the queue's mutex guards
// the queue and the timer against a flush running while an entry is added.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "core/TimeOneShot.h"
#include "logs/InstLog.h"

struct sqlite3;
struct sqlite3_stmt;
class CInstConfigBase;

namespace NInstLogDB {

inline constexpr int kSchemaVersion = 2;
inline constexpr std::size_t kMaxQueued = 1000;
inline constexpr std::size_t kBatch = 20;
inline constexpr DWORD kFlushDelayMs = 200;
// Tries of one entry before it is dropped.
inline constexpr int kMaxTries = 3;

// The SELECT of a query: the table, the time clause, the event selection
// (7 stands for the instrument messages: events 5 and above whose storage
// flag is not 2), the order and the limit. Every value in it is a number.
std::string BuildQuery(int nLimit, const NInstLog::SEventFilter& filter);

// The string ids of the store's error-log lines.
enum EStrings : UINT {
    IDS_DB_DISABLED = 5306,     // the first open of a connection failed
    IDS_DB_OPEN_FAILED = 5307,  // the file could not be opened: SQLite's text
    IDS_DB_STATEMENT = 5308,    // a statement failed: file, SQLite's text
    IDS_DB_DROPPED = 5309,      // an entry was dropped: file, event, SQLite's text
};

} // namespace NInstLogDB

// The event database file of a unit: in the unit folder, "<serial>LOG.DB3";
// empty without an owner (or with one whose serial was refused).
CFileSpec GetInstLogDatabaseFile(const std::shared_ptr<CInstConfigBase>& pOwner);

class CInstLogDB : public NInstLog::CData {
public:
    // One connection to one database file.
    class CDatabase : public CTimeOneShotEvH {
    public:
        // Opens (creating the file and its tables when needed) and closes at
        // once; a connection whose first open failed stays disabled: its
        // queries are empty and its writes are never inserted.
        CDatabase(std::shared_ptr<NInstLog::CConfig> pConfig, const CFileSpec& file, bool bReportFirstOnly);
        // Flushes the whole queue into the file.
        ~CDatabase() override;
        CDatabase(const CDatabase&) = delete;
        CDatabase& operator=(const CDatabase&) = delete;

        bool Open();
        void Close();
        // Prepares the query's statement (a fresh connection).
        bool Query(int nLimit, const NInstLog::SEventFilter& filter);
        // The next row of the query as an entry; false at the end.
        bool ReadRow(NInstLog::SEventEntry& entry);
        void Enqueue(const NInstLog::SEventEntry& entry);
        // Inserts up to `nMaximum` queued entries, oldest first.
        void Flush(std::size_t nMaximum);
        // Writes every table to "<file>.CSV" beside the database.
        void ExportCsv();
        // The timer's expiry: one batch.
        void OnTimeOut() override;

        bool IsEnabled() const { return m_bEnabled != 0; }
        const CFileSpec& GetFileSpec() const { return m_File; }
        std::size_t GetQueueLength() const;
        bool IsFlushPending() const { return m_Timer.IsRunning(); }
        // The statement text of the last Query.
        const std::string& GetLastQuery() const { return m_strLastQuery; }

    private:
        struct SQueued {
            NInstLog::SEventEntry entry;
            int nTries = 0;
        };
        bool TableExists();
        bool CreateTables();
        // Passes codes 0, 100 and 101; otherwise reports (while the counter
        // allows), finalizes the statement, rolls back when asked, closes.
        bool Check(int nCode, sqlite3_stmt* pStatement, bool bRollBack, bool bReport);
        int Step(sqlite3_stmt* pStatement);
        // Inserts one entry; false with SQLite's text on failure.
        bool Insert(const NInstLog::SEventEntry& entry, CStr& strError);
        void FlushLocked(std::size_t nMaximum);
        CStr ErrorText() const;

        // Weak: the configuration holds the store that holds this connection.
        std::weak_ptr<NInstLog::CConfig> m_pConfig;
        CFileSpec m_File;
        sqlite3* m_pDatabase = nullptr;
        sqlite3_stmt* m_pStatement = nullptr;
        BYTE m_bEnabled = 1;
        std::int32_t m_nReportCounter = -1;
        std::deque<SQueued> m_Queue;
        mutable std::mutex m_Mutex;
        CTimeOneShot m_Timer;
        std::string m_strLastQuery;
    };

    // Keeps the configuration; unless `bWithoutDatabase`, connects to the
    // owner's database file.
    CInstLogDB(std::shared_ptr<NInstLog::CConfig> pConfig, bool bWithoutDatabase);
    ~CInstLogDB() override;

    // Connects to another file; the old connection flushes into its own file.
    void Open(CFileSpec file) override;
    std::shared_ptr<NInstLog::CIteratorImpl> CreateIterator(int nLimit, const NInstLog::SEventFilter& filter) override;
    // Queues the entry. A store made without a database and not yet opened on
    // a file has nowhere to keep it: the entry is not stored.
    void Write(const NInstLog::SEventEntry& entry) override;
    void ExportCsv();

    CDatabase* GetDatabase() const { return m_pDatabase.get(); }

private:
    std::unique_ptr<CDatabase> m_pDatabase;
    // The configuration holds this store: a weak pointer, so that the two do
    // not keep each other alive.
    std::weak_ptr<NInstLog::CConfig> m_pConfig;
};

// Reads a query's rows one at a time over a connection of its own.
class CDBIterator : public NInstLog::CIteratorImpl {
public:
    CDBIterator(std::shared_ptr<CInstLogDB::CDatabase> pDatabase, int nLimit, const NInstLog::SEventFilter& filter);
    ~CDBIterator() override;

    void Next() override;
    bool AtEnd() const override;
    const NInstLog::SEventEntry& Current() const override;

private:
    void Advance();

    std::shared_ptr<CInstLogDB::CDatabase> m_pDatabase;
    NInstLog::SEventEntry m_Current;
    bool m_bAtEnd = false;
};

// A new database store over the configuration.
std::shared_ptr<NInstLog::CData> CreateInstLogDB(std::shared_ptr<NInstLog::CConfig> pConfig, bool bWithoutDatabase);
