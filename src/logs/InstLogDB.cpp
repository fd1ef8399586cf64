/*
 * Stores log entries as rows of an SQLite file and reads them back as entries. Written entries
 * wait in a connection's queue until its timer, a Flush call or the destructor sends them through
 * FlushLocked, which inserts from the front, oldest first. A query goes the other way:
 * CreateIterator makes a second connection to the same file, BuildQuery supplies the statement,
 * and CDBIterator pulls one row per step through ReadRow. Work on a connection starts with Open
 * and ends with Close, and a statement that fails in Check closes the connection too, so code
 * after a failed Check must not count on an open handle. Insert and ReadRow depend on the same
 * column layout and have to change together.
 */
#include "logs/InstLogDB.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

#include "core/DateTime.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "logs/InstConfigBase.h"
#include "logs/InstMessageText.h"

using namespace NInstLog;

namespace {

// Together these bound the wait on a locked file to about one second per statement (10 times 100
// ms), during which the calling thread sleeps.
constexpr int kBusyRetries = 10;
constexpr int kBusyWaitMs = 100;
// Column positions in a SELECT * row, counted from 0. They follow the column order of
// kCreateEvents, so a column added before Arg1 or ArgStr1 shifts them.
constexpr int kFirstArgColumn = 5;
constexpr int kFirstArgStrColumn = 13;
constexpr std::size_t kMaxArgs = 8;
// Events from this number on are instrument messages whose text is made
// again from their arguments when read.
constexpr std::int32_t kFirstExpandedEvent = 8;

// EventID is SQLite's own row number: Insert leaves it out and SQLite assigns it. There is no IF
// NOT EXISTS, so the statement fails on a file that already has the table; Open asks TableExists
// first.
const char* const kCreateEvents =
    "CREATE TABLE Events_V2 (EventID INTEGER PRIMARY KEY, MessageNum INTEGER NOT NULL, Version INTEGER NOT NULL, "
    "time_t INTEGER NOT NULL, MessageStr TEXT DEFAULT '', Arg1 REAL DEFAULT NULL, Arg2 REAL DEFAULT NULL, "
    "Arg3 REAL DEFAULT NULL, Arg4 REAL DEFAULT NULL, Arg5 REAL DEFAULT NULL, Arg6 REAL DEFAULT NULL, "
    "Arg7 REAL DEFAULT NULL, Arg8 REAL DEFAULT NULL, ArgStr1 TEXT DEFAULT NULL, ArgStr2 TEXT DEFAULT NULL, "
    "ArgStr3 TEXT DEFAULT NULL, ArgStr4 TEXT DEFAULT NULL, ArgStr5 TEXT DEFAULT NULL, ArgStr6 TEXT DEFAULT NULL, "
    "ArgStr7 TEXT DEFAULT NULL, ArgStr8 TEXT DEFAULT NULL,Flag INTEGER NOT NULL)";
const char* const kCreateInfo =
    "CREATE TABLE Inst_Info (ID INTEGER PrimaryKey, CreationTime TEXT NOT NULL, CreatedBy    TEXT NOT NULL, "
    "CreatedIn    TEXT NOT NULL)";

CStr Report(UINT nId)
{
    CStr text;
    return text.LoadResString(nId);
}

void PostLogOnly(const CStr& text)
{
    GetLogger()->Post(text, LOG_KIND_LOGONLY);
}

void BindText(sqlite3_stmt* pStatement, int index, const CStr& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text during the call. CreateTables binds temporaries
    // that are gone before the statement runs, so a plain pointer would dangle. Parameter
    // positions count from 1, unlike column positions.
    sqlite3_bind_text16(pStatement, index, text.GetString(), -1, SQLITE_TRANSIENT);
}

// NULL gives an empty string, and a number column gives its text form, which ExportCsv relies on.
// The result is a copy because SQLite's buffer lasts only until the statement moves on or is
// finalized.
CStr ColumnText(sqlite3_stmt* pStatement, int column)
{
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(pStatement, column));
    if (!text)
        return CStr();
    // The byte count is asked for after the text, so it measures the UTF-16 form just made; 10
    // bytes are 5 units.
    const auto units = static_cast<std::size_t>(sqlite3_column_bytes16(pStatement, column)) / sizeof(char16_t);
    CStr result;
    result.Append(text, text + units);
    return result;
}

bool StoresNoText(const SEventDesc& desc)
{
    return desc.m_nStorage == 1 || desc.m_nStorage == 2;
}

// The date-time text of the moment: the locale's date and time, or ISO
// form while date texts are not available.
CStr NowText()
{
    CDateTime now;
    now.SetNow();
    CStr text = now.GetDateTimeText();
    if (text.IsEmpty()) {
        // The year counts from 1900 and the month from 0: 124 and 0 print as 2024-01.
        text = CStr(MakeFormat(u"%04d-%02d-%02d %02d:%02d:%02d") % (now.GetYear() + 1900) % (now.GetMonth() + 1) %
                    now.GetDay() % now.GetHour() % now.GetMinute() % now.GetSecond());
    }
    return text;
}

// An identifier of the file in double quotes, quotes inside doubled.
std::string QuoteIdentifier(const std::string& name)
{
    std::string quoted = "\"";
    // A table named a"b comes out as "a""b", which SQL reads as one name.
    for (const char ch : name) {
        quoted += ch;
        if (ch == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string ColumnNarrow(sqlite3_stmt* pStatement, int column)
{
    return ColumnText(pStatement, column).GetNarrow();
}

} // namespace

namespace NInstLogDB {

// For start 100, end 200, selection 2 and 7, newest first and limit 50 the result is: SELECT *
// from Events_V2 WHERE time_t BETWEEN 100 AND 200 AND (MessageNum IN (2) OR (MessageNum >= 5 AND
// Flag != 2)) ORDER BY EventID DESC LIMIT 50.
std::string BuildQuery(int nLimit, const SEventFilter& filter)
{
    std::string sql = "SELECT * from Events_V" + std::to_string(kSchemaVersion);
    const bool bStart = filter.HasStart();
    const bool bEnd = filter.HasEnd();
    // Both bounds are inclusive in all three forms; an entry written in the very second of the
    // start or the end is found.
    if (bStart && bEnd) {
        sql += " WHERE time_t BETWEEN " + std::to_string(filter.m_Start.GetTime()) + " AND " +
               std::to_string(filter.m_End.GetTime());
    } else if (bStart) {
        sql += " WHERE time_t >= " + std::to_string(filter.m_Start.GetTime());
    } else if (bEnd) {
        sql += " WHERE time_t <= " + std::to_string(filter.m_End.GetTime());
    }
    // The list may stay empty. SQLite accepts IN () and matches nothing with it, so an empty
    // selection returns no rows and a selection of 7 alone returns just the instrument messages.
    std::string list;
    bool bInstrument = false;
    for (const std::int32_t nEvent : filter.m_Selection) {
        if (nEvent == SEventFilter::kInstrumentMessages) {
            bInstrument = true;
            continue;
        }
        if (!list.empty())
            list += ", ";
        list += std::to_string(nEvent);
    }
    sql += (bStart || bEnd) ? " AND" : " WHERE";
    // The outer parentheses keep the OR inside the event selection. Without them AND would bind
    // first and instrument messages would escape the time clause.
    sql += " (MessageNum IN (" + list + ")";
    if (bInstrument)
        sql += " OR (MessageNum >= 5 AND Flag != 2)";
    sql += ")";
    // The order is that of insertion, not of time_t, so entries of the same second keep their
    // sequence and a clock set back does not reorder them.
    sql += filter.m_bNewestFirst ? " ORDER BY EventID DESC" : " ORDER BY EventID ASC";
    if (nLimit > 0)
        sql += " LIMIT " + std::to_string(nLimit);
    return sql;
}

} // namespace NInstLogDB

CFileSpec GetInstLogDatabaseFile(const std::shared_ptr<CInstConfigBase>& pOwner)
{
    // The empty result makes Open fail, and the connection built on it is disabled.
    if (!pOwner || !pOwner->IsValid() || pOwner->GetUnitFolder().IsEmpty())
        return CFileSpec();
    CFileSpec file = pOwner->GetUnitFolder();
    file.SetFileName(pOwner->GetNameText() + CStr(u"LOG.DB3"));
    return file;
}

// ---- CInstLogDB::CDatabase --------------------------------------------------------------------

CInstLogDB::CDatabase::CDatabase(std::shared_ptr<CConfig> pConfig, const CFileSpec& file, bool bReportFirstOnly)
    : m_pConfig(pConfig), m_File(file), m_nReportCounter(bReportFirstOnly ? 1 : -1)
{
    m_Timer.SetHandler(this);
    // A trial run that also creates the file and its tables. m_bEnabled starts as 1 because Open
    // refuses a disabled connection; the outcome then fixes the flag for the life of the
    // connection.
    const bool bOpened = Open();
    Close();
    m_bEnabled = bOpened ? 1 : 0;
    if (!bOpened)
        PostLogOnly(Report(NInstLogDB::IDS_DB_DISABLED));
}

CInstLogDB::CDatabase::~CDatabase()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Timer.Cancel();
    // The whole queue; an entry that keeps failing is dropped after its
    // tries, so the entries behind it are still stored.
    for (int nStalls = 0; !m_Queue.empty() && nStalls <= NInstLogDB::kMaxTries;) {
        // A failing head entry leaves the size unchanged on its first two tries and is dropped on
        // the third, which sets the stall count back to 0. When the file cannot be opened or the
        // connection is disabled nothing shrinks, and the fourth pass in a row without progress
        // ends the loop with the entries unsaved.
        const std::size_t nBefore = m_Queue.size();
        FlushLocked(nBefore);
        nStalls = m_Queue.size() < nBefore ? 0 : nStalls + 1;
    }
    // A pass that leaves entries behind starts the timer again; it must not fire into a destroyed
    // object.
    m_Timer.Cancel();
    Close();
}

std::size_t CInstLogDB::CDatabase::GetQueueLength() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Queue.size();
}

CStr CInstLogDB::CDatabase::ErrorText() const
{
    // After a failed open SQLite leaves the handle null only when it could not allocate it, hence
    // this text.
    if (!m_pDatabase)
        return CStr(u"out of memory");
    const auto* text = static_cast<const char16_t*>(sqlite3_errmsg16(m_pDatabase));
    return CStr(text ? text : u"");
}

bool CInstLogDB::CDatabase::Open()
{
    if (!m_bEnabled)
        return false;
    if (m_pDatabase)
        return true;
    if (m_File.IsEmpty())
        return false;
    const int result = sqlite3_open16(m_File.GetPath().GetString(), &m_pDatabase);
    if (result != SQLITE_OK) {
        PostLogOnly(CStr(MakeFormatFromId(NInstLogDB::IDS_DB_OPEN_FAILED) % ErrorText()));
        // SQLite usually hands out a handle even when opening fails, and it has to be closed. The
        // error text is read from that handle, so the log line comes first.
        Close();
        return false;
    }
    // Both settings belong to the connection, not the file, and are made at each open. With
    // synchronous off SQLite does not wait for the disk: batches are quick, but a power loss can
    // cost recent rows or damage the file.
    sqlite3_exec(m_pDatabase, "PRAGMA journal_mode = TRUNCATE", nullptr, nullptr, nullptr);
    sqlite3_exec(m_pDatabase, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    // A failed check inside TableExists closes the connection, so the handle is tested again
    // before tables are made on it.
    return TableExists() || (m_pDatabase && CreateTables());
}

void CInstLogDB::CDatabase::Close()
{
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    // Both pointers are cleared, so a repeated call does nothing.
    if (m_pStatement) {
        sqlite3_finalize(m_pStatement);
        m_pStatement = nullptr;
    }
    if (m_pDatabase) {
        sqlite3_close(m_pDatabase);
        m_pDatabase = nullptr;
    }
}

int CInstLogDB::CDatabase::Step(sqlite3_stmt* pStatement)
{
    int result = sqlite3_step(pStatement);
    // The mask strips SQLite's extended codes down to the basic one: 517, a variant of busy,
    // becomes 5, SQLITE_BUSY. Any other result returns at once, and so does busy after the last
    // retry.
    for (int retries = 0; (result & 0xFF) == SQLITE_BUSY && retries < kBusyRetries; ++retries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kBusyWaitMs));
        result = sqlite3_step(pStatement);
    }
    return result;
}

// On failure this takes over the statement: it is finalized here and the caller must just return,
// without touching it or the connection.
bool CInstLogDB::CDatabase::Check(int nCode, sqlite3_stmt* pStatement, bool bRollBack, bool bReport)
{
    if (nCode == SQLITE_OK || nCode == SQLITE_ROW || nCode == SQLITE_DONE)
        return true;
    // A counter of 1 lets the first failure through, drops to 0 and silences the rest; -1 is never
    // counted down and reports without end. The text is fetched here because the handle is closed
    // below.
    if (m_nReportCounter != 0) {
        if (bReport)
            PostLogOnly(CStr(MakeFormatFromId(NInstLogDB::IDS_DB_STATEMENT) % m_File.GetPath() % ErrorText()));
        if (m_nReportCounter > 0)
            --m_nReportCounter;
    }
    if (pStatement) {
        // Close finalizes m_pStatement itself; left set, the query's statement would be finalized
        // twice.
        if (pStatement == m_pStatement)
            m_pStatement = nullptr;
        sqlite3_finalize(pStatement);
        if (bRollBack && m_pDatabase)
            sqlite3_exec(m_pDatabase, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Close();
    return false;
}

bool CInstLogDB::CDatabase::TableExists()
{
    sqlite3_stmt* pStatement = nullptr;
    const int result = sqlite3_prepare_v2(
        m_pDatabase, "SELECT name FROM sqlite_master WHERE type='table' AND name='Events_V2'", -1, &pStatement, nullptr);
    if (!Check(result, pStatement, false, true))
        return false;
    const bool bRow = Step(pStatement) == SQLITE_ROW;
    sqlite3_finalize(pStatement);
    return bRow;
}

bool CInstLogDB::CDatabase::CreateTables()
{
    if (!Check(sqlite3_exec(m_pDatabase, kCreateEvents, nullptr, nullptr, nullptr), nullptr, false, true))
        return false;
    sqlite3_exec(m_pDatabase, kCreateInfo, nullptr, nullptr, nullptr);
    const std::shared_ptr<CConfig> pConfig = m_pConfig.lock();
    // Inst_Info gets its row only here, right after Events_V2 was made. Without a configuration
    // the row is left out and the events table still counts as created.
    if (pConfig) {
        const std::shared_ptr<CInstConfigBase> pOwner = pConfig->GetOwner();
        sqlite3_stmt* pStatement = nullptr;
        const int result = sqlite3_prepare_v2(
            m_pDatabase, "INSERT into Inst_Info (CreationTime, CreatedBy, CreatedIn) VALUES (?, ?, ?)", -1,
            &pStatement, nullptr);
        if (!Check(result, pStatement, false, true))
            return true;
        BindText(pStatement, 1, NowText());
        BindText(pStatement, 2, pOwner ? pOwner->GetProgramName() : CStr());
        BindText(pStatement, 3, m_File.GetPath());
        if (!Check(Step(pStatement), pStatement, false, true))
            return true;
        sqlite3_finalize(pStatement);
    }
    return true;
}

void CInstLogDB::CDatabase::Enqueue(const SEventEntry& entry)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A full queue drops the new entry and keeps the older ones.
    if (m_Queue.size() < NInstLogDB::kMaxQueued)
        m_Queue.push_back({entry, 0});
    // A running timer is left alone. Restarting it for each entry would let a steady stream of
    // entries put off the flush again and again.
    if (!m_Timer.IsRunning())
        m_Timer.Start(NInstLogDB::kFlushDelayMs);
}

void CInstLogDB::CDatabase::OnTimeOut()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Timer.Cancel();   // called by the timer or by hand: the batch restarts it when entries remain
    // Flush would lock m_Mutex a second time on the same thread, which std::mutex does not allow.
    // With 50 entries waiting the ticks insert 20, 20 and 10, and the last one leaves the timer
    // stopped.
    FlushLocked(NInstLogDB::kBatch);
}

void CInstLogDB::CDatabase::Flush(std::size_t nMaximum)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    FlushLocked(nMaximum);
}

// Column names, placeholders and the binds below follow one order and must change together. An
// entry with its text stored, a number and then a text argument gives MessageNum, Version, time_t,
// MessageStr, Flag, Arg1, ArgStr2 and seven placeholders. The entry must have a description.
bool CInstLogDB::CDatabase::Insert(const SEventEntry& entry, CStr& strError)
{
    const SEventDesc& desc = *entry.m_pDesc;
    std::string columns = "MessageNum, Version, time_t";
    std::string values = "?, ?, ?";
    const bool bText = !StoresNoText(desc);
    if (bText) {
        columns += ", MessageStr";
        values += ", ?";
    }
    columns += ", Flag";
    values += ", ?";
    // The table has eight argument places; arguments beyond the eighth are not stored.
    const std::size_t nArgs = std::min(entry.m_Args.size(), kMaxArgs);
    for (std::size_t j = 1; j <= nArgs; ++j) {
        // Number and text arguments share one numbering by position: a text in second place goes
        // to ArgStr2, and both Arg2 and ArgStr1 stay NULL. ReadRow counts the same way.
        columns += (entry.m_Args[j - 1].m_nKind == SEventArg::kText ? ", ArgStr" : ", Arg") + std::to_string(j);
        values += ", ?";
    }
    const std::string sql = "INSERT into Events_V2 (" + columns + ") VALUES (" + values + ")";
    sqlite3_stmt* pStatement = nullptr;
    int result = sqlite3_prepare_v2(m_pDatabase, sql.c_str(), -1, &pStatement, nullptr);
    if (result != SQLITE_OK) {
        // The text has to be taken before Check, which closes the connection it comes from. Check
        // is told not to report, as FlushLocked logs this text if the entry is dropped.
        strError = ErrorText();
        return Check(result, pStatement, false, false);
    }
    int index = 0;
    sqlite3_bind_int(pStatement, ++index, desc.m_nEvent);
    sqlite3_bind_int(pStatement, ++index, desc.m_nVersion);
    sqlite3_bind_int64(pStatement, ++index, static_cast<sqlite3_int64>(entry.m_Time.GetTime()));
    if (bText)
        BindText(pStatement, ++index, entry.m_strText);
    sqlite3_bind_int(pStatement, ++index, desc.m_nStorage);
    for (std::size_t j = 0; j < nArgs; ++j) {
        const SEventArg& arg = entry.m_Args[j];
        ++index;
        if (arg.m_nKind == SEventArg::kText) {
            BindText(pStatement, index, arg.m_strText);
        } else if (const double value = arg.m_Number.GetValue(); std::isfinite(value)) {
            sqlite3_bind_double(pStatement, index, value);
        } else {
            // NaN and the infinities all become NULL, and ReadRow turns NULL into NaN, so an
            // infinite value does not come back as infinite.
            sqlite3_bind_null(pStatement, index);
        }
    }
    result = Step(pStatement);
    if (result != SQLITE_DONE && result != SQLITE_ROW) {
        strError = ErrorText();
        return Check(result, pStatement, true, false);
    }
    sqlite3_finalize(pStatement);
    return true;
}

// The caller holds m_Mutex. A disabled connection returns without starting the timer, so its queue
// is not retried.
void CInstLogDB::CDatabase::FlushLocked(std::size_t nMaximum)
{
    if (nMaximum == 0 || !m_bEnabled)
        return;
    if (!Open()) {
        // A file that cannot be opened is no fault of any entry: no try is counted, and the queue
        // waits for the next tick.
        m_Timer.Start(NInstLogDB::kFlushDelayMs);
        return;
    }
    const std::size_t nCount = std::min(nMaximum, m_Queue.size());
    for (std::size_t i = 0; i < nCount; ++i) {
        // A reference into the queue, valid until pop_front; the log line below reads the entry
        // through it and so comes before the pop.
        SQueued& head = m_Queue.front();
        CStr strError;
        if (Insert(head.entry, strError)) {
            m_Queue.pop_front();
            continue;
        }
        // The count lives in the queue and survives between batches: failures take it to 1, 2 and
        // 3, and the third drops the entry.
        if (++head.nTries >= NInstLogDB::kMaxTries) {
            PostLogOnly(CStr(MakeFormatFromId(NInstLogDB::IDS_DB_DROPPED) % m_File.GetPath() %
                             head.entry.GetEvent() % strError));
            m_Queue.pop_front();
        }
        break;   // the connection was closed by the failure; the rest waits for the next tick
    }
    // The file is held open only for the batch. After a failed insert the connection is already
    // closed and this does nothing.
    Close();
    if (!m_Queue.empty())
        m_Timer.Start(NInstLogDB::kFlushDelayMs);
}

bool CInstLogDB::CDatabase::Query(int nLimit, const SEventFilter& filter)
{
    if (!m_bEnabled)
        return false;
    // Ends any earlier query along with its connection. The new statement stays open between
    // ReadRow calls until Close.
    Close();
    if (!Open())
        return false;
    m_strLastQuery = NInstLogDB::BuildQuery(nLimit, filter);
    const int result = sqlite3_prepare_v2(m_pDatabase, m_strLastQuery.c_str(), -1, &m_pStatement, nullptr);
    return Check(result, m_pStatement, false, true);
}

bool CInstLogDB::CDatabase::ReadRow(SEventEntry& entry)
{
    const std::shared_ptr<CConfig> pConfig = m_pConfig.lock();
    if (!m_bEnabled || !m_pDatabase || !m_pStatement || !pConfig)
        return false;
    // The end of the rows, a file still busy after the retries and a read error all end the
    // reading alike.
    if (Step(m_pStatement) != SQLITE_ROW)
        return false;
    const std::int32_t nEvent = sqlite3_column_int(m_pStatement, 1);
    const std::int32_t nVersion = sqlite3_column_int(m_pStatement, 2);
    const CDateTime time(static_cast<__time64_t>(sqlite3_column_int64(m_pStatement, 3)));
    // The description, not the row, decides how many argument columns are read and of which kind,
    // so its argument list has to match what was written under that event and version.
    const CEventDescPtr pDesc = pConfig->GetDesc(nEvent, nVersion);
    SEventEntry row(pDesc, ColumnText(m_pStatement, 4), time);
    // Counts the argument places used so far; an argument that is neither number nor text takes
    // none. Number, text, number reads columns 5, 14 and 7, which are Arg1, ArgStr2 and Arg3.
    int k = 0;
    for (const SArgDesc& arg : pDesc->m_Args) {
        if (k >= static_cast<int>(kMaxArgs))
            break;
        if (arg.m_nKind == SArgDesc::kNumber) {
            const int column = kFirstArgColumn + k;
            const double value = sqlite3_column_type(m_pStatement, column) == SQLITE_NULL
                                     ? std::nan("")
                                     : sqlite3_column_double(m_pStatement, column);
            row.m_Args.emplace_back(arg.m_nArgId, value, arg.m_pFormatter);
            ++k;
        } else if (arg.m_nKind == SArgDesc::kText) {
            row.m_Args.emplace_back(arg.m_nArgId, ColumnText(m_pStatement, kFirstArgStrColumn + k));
            ++k;
        }
    }
    // Needs the arguments read above, in their order. The expanded text replaces whatever
    // MessageStr held; rows of events below 8 keep the stored text.
    if (nEvent >= kFirstExpandedEvent) {
        CMessageArgList args;
        for (const SEventArg& value : row.m_Args) {
            if (value.m_nKind == SEventArg::kText)
                args.emplace_back(value.m_strText);
            else
                args.emplace_back(value.m_Number.GetValue());
        }
        row.m_strText = CInstMessageText(pDesc->m_nInstMessage, args, pConfig->GetOwner()).GetText();
    }
    if (!(row == entry))
        entry = std::move(row);
    return true;
}

// Writes for each table a line of column names, its rows and an empty line, with a comma after
// every value. It reads the file alone: entries still waiting in the queue are not included.
void CInstLogDB::CDatabase::ExportCsv()
{
    if (!m_bEnabled)
        return;
    Close();
    if (!Open())
        return;
    sqlite3_stmt* pStatement = nullptr;
    int result = sqlite3_prepare_v2(m_pDatabase, "SELECT name FROM sqlite_master WHERE type='table'", -1,
                                    &pStatement, nullptr);
    if (!Check(result, pStatement, false, true))
        return;
    // The names are collected first, so that this statement is finished before pStatement is used
    // again for each table.
    std::vector<std::string> tables;
    while (Step(pStatement) == SQLITE_ROW)
        tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(pStatement, 0)
                                                           ? sqlite3_column_text(pStatement, 0)
                                                           : reinterpret_cast<const unsigned char*>("")));
    sqlite3_finalize(pStatement);

    CFileSpec csv = m_File;
    csv.SetExtension(u"CSV");
    // An earlier export is replaced. Binary mode keeps the written line ends as they are, where
    // text mode on Windows would add a second carriage return.
    std::ofstream out(csv.GetPath().ToUtf8(), std::ios::binary | std::ios::trunc);
    if (!out.good()) {
        Close();
        return;
    }
    for (const std::string& table : tables) {
        // The table names come from the file: the name travels as a bound
        // value or as a quoted identifier, never as statement text.
        result = sqlite3_prepare_v2(m_pDatabase, "SELECT name FROM pragma_table_info(?)", -1, &pStatement, nullptr);
        // A failure here or below leaves the file with the lines written so far.
        if (!Check(result, pStatement, false, true))
            return;
        sqlite3_bind_text(pStatement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (Step(pStatement) == SQLITE_ROW)
            out << ColumnNarrow(pStatement, 0) << ",";
        out << "\r\n";
        sqlite3_finalize(pStatement);
        const std::string select = "SELECT * FROM " + QuoteIdentifier(table);
        result = sqlite3_prepare_v2(m_pDatabase, select.c_str(), -1, &pStatement, nullptr);
        if (!Check(result, pStatement, false, true))
            return;
        while (Step(pStatement) == SQLITE_ROW) {
            const int nColumns = sqlite3_column_count(pStatement);
            for (int column = 0; column < nColumns; ++column)
                out << ColumnNarrow(pStatement, column) << ",";
            out << "\r\n";
        }
        out << "\r\n";
        sqlite3_finalize(pStatement);
    }
    Close();
}

// ---- CInstLogDB -----------------------------------------------------------------------------

CInstLogDB::CInstLogDB(std::shared_ptr<CConfig> pConfig, bool bWithoutDatabase)
    : m_pConfig(pConfig)
{
    // Without a database the pointer stays null: Write and ExportCsv then do nothing and
    // CreateIterator returns null, until Open names a file.
    if (!bWithoutDatabase && pConfig)
        m_pDatabase = std::make_unique<CDatabase>(pConfig, GetInstLogDatabaseFile(pConfig->GetOwner()), false);
}

CInstLogDB::~CInstLogDB() = default;

void CInstLogDB::Open(CFileSpec file)
{
    // The switch happens even when the new file cannot be opened; the store then holds a disabled
    // connection.
    auto pNew = std::make_unique<CDatabase>(m_pConfig.lock(), file, false);
    m_pDatabase = std::move(pNew);   // the old connection flushes into its own file as it goes
}

std::shared_ptr<CIteratorImpl> CInstLogDB::CreateIterator(int nLimit, const SEventFilter& filter)
{
    if (!m_pDatabase)
        return nullptr;
    // A separate connection, because each flush ends in Close, which would finalize a query still
    // being read on the store's own. It logs only its first failed statement.
    auto pConnection = std::make_shared<CDatabase>(m_pConfig.lock(), m_pDatabase->GetFileSpec(), true);
    return std::make_shared<CDBIterator>(std::move(pConnection), nLimit, filter);
}

void CInstLogDB::Write(const SEventEntry& entry)
{
    if (m_pDatabase)
        m_pDatabase->Enqueue(entry);
}

void CInstLogDB::ExportCsv()
{
    if (m_pDatabase)
        m_pDatabase->ExportCsv();
}

std::shared_ptr<CData> CreateInstLogDB(std::shared_ptr<CConfig> pConfig, bool bWithoutDatabase)
{
    return std::make_shared<CInstLogDB>(std::move(pConfig), bWithoutDatabase);
}

// ---- CDBIterator ----------------------------------------------------------------------------------

CDBIterator::CDBIterator(std::shared_ptr<CInstLogDB::CDatabase> pDatabase, int nLimit, const SEventFilter& filter)
    : m_pDatabase(std::move(pDatabase))
{
    if (!m_pDatabase || !m_pDatabase->Query(nLimit, filter))
        m_bAtEnd = true;
    // Reads the first row at once, so Current is usable before any Next; a query without rows is
    // at its end from the start.
    Advance();
}

CDBIterator::~CDBIterator()
{
    // For an iterator dropped before its end this also gives up SQLite's read lock, which would
    // keep the store's inserts busy.
    if (m_pDatabase)
        m_pDatabase->Close();
}

void CDBIterator::Advance()
{
    if (m_bAtEnd)
        return;
    if (!m_pDatabase->ReadRow(m_Current)) {
        m_bAtEnd = true;
        // Current returns a reference to this member, so past the end it shows the null entry and
        // not the last row again.
        m_Current = GetNullEntry();
    }
}

void CDBIterator::Next()
{
    if (!m_bAtEnd)
        Advance();
}

bool CDBIterator::AtEnd() const
{
    return m_bAtEnd;
}

const SEventEntry& CDBIterator::Current() const
{
    return m_Current;
}
