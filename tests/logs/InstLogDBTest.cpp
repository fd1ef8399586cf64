// The event database store: the file of a new unit, the statements of
// queries, batches of inserts, values that once broke statements (quotes,
// NaN), entries that cannot be stored, and the texts read back.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "logs/InstLogDB.h"
#include "logs/LogsTestUtil.h"

using namespace NInstLog;

namespace {

// Runs the event database store against a real SQLite file and checks each result from one of two
// sides. Entries given to Write wait in a queue in memory until OnTimeOut, called by hand here in
// place of a timer, moves a batch into the file. Rows then looks at the file through a connection
// of its own, while Texts reads it back through the store's iterator. A test therefore has to
// flush, or close the store, before it expects rows in the file. The fixture starts every test on
// a newly made database, but event descriptions and message text sources are shared by the whole
// process.
constexpr __time64_t kT0 = 1700000000;

// Rows of a statement on the file, each row's columns joined by '|' (NULL
// shows as "NULL").
std::vector<std::string> Rows(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* pDb = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(file.c_str(), &pDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, so it is closed on this
        // path too.
        sqlite3_close(pDb);
        ADD_FAILURE() << "cannot open " << file;
        return rows;
    }
    sqlite3_stmt* pStatement = nullptr;
    if (sqlite3_prepare_v2(pDb, sql.c_str(), -1, &pStatement, nullptr) != SQLITE_OK) {
        // The message belongs to the connection and has to be read before the close.
        ADD_FAILURE() << sqlite3_errmsg(pDb);
        sqlite3_close(pDb);
        return rows;
    }
    while (sqlite3_step(pStatement) == SQLITE_ROW) {
        std::string row;
        for (int column = 0; column < sqlite3_column_count(pStatement); ++column) {
            if (column > 0)
                row += "|";
            // SQLite converts numbers to text here, so a real 7 reads "7.0" and an integer 80
            // reads "80". A null pointer means SQL NULL, while an empty text gives a valid pointer
            // and adds nothing to the row; that keeps the two apart in the expected strings.
            const auto* text = sqlite3_column_text(pStatement, column);
            row += text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        rows.push_back(row);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(pStatement);
    sqlite3_close(pDb);
    return rows;
}

// Returns void because the ASSERT macros need it; a failed open leaves only this function, and the
// calling test runs on.
void Exec(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* pDb = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &pDb, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* pError = nullptr;
    EXPECT_EQ(sqlite3_exec(pDb, sql.c_str(), nullptr, nullptr, &pError), SQLITE_OK) << (pError ? pError : "");
    // The message is allocated by sqlite3_exec and belongs to the caller; it stays null on
    // success, which sqlite3_free accepts.
    sqlite3_free(pError);
    sqlite3_close(pDb);
}

// Stands in as the message string source of one test: only 9290, the message of event 90, has a
// text, and any other number gets an empty one.
CStr DbTestMessageTexts(int nStringId)
{
    return nStringId == 9290 ? CStr(u"Leak [1]") : CStr();
}

class InstLogDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pOwner = logstest::MakeConfig(3, u"DB7");
        m_Folder = logstest::MakeUnitFolder(*m_pOwner);
        // Has to come before the store is made, because its constructor opens the file, creating
        // it if needed. Rows left by an earlier test would upset the counts and the EventIDs,
        // which are expected to start at 1.
        std::filesystem::remove(m_Folder / "DB7LOG.DB3");
        m_pConfig = std::make_shared<CInstLogConfig>(m_pOwner);
        m_pStore = std::make_shared<CInstLogDB>(m_pConfig, false);
        // Links the store to the config, so that code given only the config can reach it. Tests
        // that destroy the store clear this link as well.
        m_pConfig->SetData(m_pStore);
        // Descriptions of this file's own events (the registry is shared by
        // the whole test program and keeps the first of each key).
        RegisterEventDesc(SEventDesc(9280, 80, 1, 0, 0, 0, SArgDesc(1, 1), SArgDesc(1, 2)));
        // The first number of an SArgDesc is the kind of argument, 1 for a number and 2 for a
        // text, and the second its position. Event 81 thus takes a text, then a number.
        RegisterEventDesc(SEventDesc(9281, 81, 1, 0, 0, 0, SArgDesc(2, 1), SArgDesc(1, 2)));
        // The last 2 is the storage flag. It ends up in the Flag column, makes the store leave out
        // the text and keeps the event out of the instrument messages.
        RegisterEventDesc(SEventDesc(9282, 82, 1, 0, 0, 2));
        RegisterEventDesc(SEventDesc(9290, 90, 1, 0, 0, 0, SArgDesc(1, 1)));
    }

    std::filesystem::path File() const { return m_Folder / "DB7LOG.DB3"; }
    CInstLogDB::CDatabase& Db() const { return *m_pStore->GetDatabase(); }

    // The entry has no arguments yet; tests that need some append them to m_Args before calling
    // Write.
    SEventEntry Entry(std::int32_t nEvent, const char16_t* text, __time64_t t) const
    {
        return SEventEntry(m_pConfig->GetDesc(nEvent, -1), CStr(text), CDateTime(t));
    }
    void FlushAll()
    {
        // One call stores at most twenty entries, hence the loop. An entry the database refuses
        // does not hold it up for ever, as it leaves the queue at its third try.
        while (Db().GetQueueLength() > 0)
            Db().OnTimeOut();
    }
    // A limit of 0 means no limit: the query then has no LIMIT clause.
    std::vector<std::string> Texts(int nLimit, const SEventFilter& filter)
    {
        CIterator iterator(m_pStore->CreateIterator(nLimit, filter));
        std::vector<std::string> texts;
        for (; !iterator.AtEnd(); iterator.Next())
            texts.push_back(iterator.Current().m_strText.ToUtf8());
        return texts;
    }

    std::shared_ptr<logstest::CTestConfig> m_pOwner;
    std::filesystem::path m_Folder;
    std::shared_ptr<CInstLogConfig> m_pConfig;
    std::shared_ptr<CInstLogDB> m_pStore;
};

TEST_F(InstLogDBTest, NewUnitGetsItsDatabaseWithBothTables)
{
    EXPECT_EQ(GetInstLogDatabaseFile(m_pOwner).GetPath().ToUtf8(), File().string());
    // Without an owner there is no unit to name the file after, and the result is an empty path.
    EXPECT_TRUE(GetInstLogDatabaseFile(nullptr).IsEmpty());
    ASSERT_TRUE(std::filesystem::exists(File()));
    EXPECT_TRUE(Db().IsEnabled());
    EXPECT_EQ(Rows(File(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
              (std::vector<std::string>{"Events_V2", "Inst_Info"}));
    const auto info = Rows(File(), "SELECT CreatedIn, length(CreationTime) > 0 FROM Inst_Info");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0], File().string() + "|1");
    // A second store on the same file adds no second row.
    auto pOther = std::make_shared<CInstLogDB>(m_pConfig, false);
    EXPECT_EQ(Rows(File(), "SELECT count(*) FROM Inst_Info"), std::vector<std::string>{"1"});
}

TEST_F(InstLogDBTest, QueryStatements)
{
    SEventFilter filter;
    filter.m_Selection = {0, 1};
    filter.m_bNewestFirst = 1;
    // Without time bounds the statement has no time_t condition at all, and the selected numbers
    // are listed as they stand.
    EXPECT_EQ(NInstLogDB::BuildQuery(50, filter),
              "SELECT * from Events_V2 WHERE (MessageNum IN (0, 1)) ORDER BY EventID DESC LIMIT 50");
    filter.m_Start = CDateTime(kT0);
    filter.m_End = CDateTime(kT0 + 100);
    // Selection 7 is not looked up as an event number. It stands for all instrument messages and
    // becomes the condition MessageNum >= 5 AND Flag != 2, which leaves the IN list empty; SQLite
    // accepts an empty list and matches nothing with it.
    filter.m_Selection = {7};
    filter.m_bNewestFirst = 0;
    const std::string s = std::to_string(kT0);
    const std::string e = std::to_string(kT0 + 100);
    EXPECT_EQ(NInstLogDB::BuildQuery(0, filter),
              "SELECT * from Events_V2 WHERE time_t BETWEEN " + s + " AND " + e +
                  " AND (MessageNum IN () OR (MessageNum >= 5 AND Flag != 2)) ORDER BY EventID ASC");
    // The bound of a default filter counts as not set, so BETWEEN gives way to a single >=
    // comparison.
    filter.m_End = SEventFilter().m_End;
    // The 7 is taken out of the middle and the others keep their order: {2, 7, 3} gives IN (2, 3)
    // plus the instrument condition.
    filter.m_Selection = {2, 7, 3};
    EXPECT_EQ(NInstLogDB::BuildQuery(5, filter),
              "SELECT * from Events_V2 WHERE time_t >= " + s +
                  " AND (MessageNum IN (2, 3) OR (MessageNum >= 5 AND Flag != 2)) ORDER BY EventID ASC LIMIT 5");
    filter.m_Start = SEventFilter().m_Start;
    filter.m_End = CDateTime(kT0);
    // An empty selection still writes IN (), so it finds no rows rather than every row.
    filter.m_Selection = {};
    EXPECT_EQ(NInstLogDB::BuildQuery(0, filter),
              "SELECT * from Events_V2 WHERE time_t <= " + s + " AND (MessageNum IN ()) ORDER BY EventID ASC");
}

TEST_F(InstLogDBTest, InstrumentMessagesWithinBounds)
{
    // Of these six only two pass the filter below. The first and last lie outside kT0 to kT0 +
    // 100, event 2 is below 5, and event 82 has flag 2, which leaves "five" and event 80.
    m_pStore->Write(Entry(5, u"five early", kT0 - 10));
    m_pStore->Write(Entry(5, u"five", kT0 + 10));
    m_pStore->Write(Entry(2, u"two", kT0 + 20));
    m_pStore->Write(Entry(82, u"", kT0 + 30));   // storage flag 2: not an instrument message
    m_pStore->Write(Entry(80, u"eighty", kT0 + 40));
    m_pStore->Write(Entry(5, u"five late", kT0 + 200));
    FlushAll();
    SEventFilter filter;
    filter.m_Start = CDateTime(kT0);
    filter.m_End = CDateTime(kT0 + 100);
    filter.m_Selection = {7};
    filter.m_bNewestFirst = 0;
    const auto texts = Texts(0, filter);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "five");
    // Event 80 is read back with its text made again from its arguments.
    EXPECT_EQ(Rows(File(), "SELECT MessageNum FROM Events_V2 WHERE time_t BETWEEN " + std::to_string(kT0) + " AND " +
                               std::to_string(kT0 + 100) + " AND MessageNum >= 5 AND Flag != 2"),
              (std::vector<std::string>{"5", "80"}));
    // Newest first with a limit gives the newest.
    filter = SEventFilter();
    filter.m_Selection = {5};
    filter.m_bNewestFirst = 1;
    EXPECT_EQ(Texts(2, filter), (std::vector<std::string>{"five late", "five"}));
    filter.m_bNewestFirst = 0;
    // The limit counts from the start of the chosen order, so oldest first drops "five late" where
    // newest first dropped "five early".
    EXPECT_EQ(Texts(2, filter), (std::vector<std::string>{"five early", "five"}));
    EXPECT_TRUE(Texts(0, SEventFilter()).empty());   // an empty selection
}

TEST_F(InstLogDBTest, BatchesOfTwenty)
{
    for (int n = 0; n < 25; ++n)
        m_pStore->Write(Entry(2, u"entry", kT0 + n));
    EXPECT_EQ(Db().GetQueueLength(), 25u);
    EXPECT_TRUE(Db().IsFlushPending());
    // Write only queues: even with more than a full batch waiting, nothing reaches the file before
    // the first tick.
    EXPECT_EQ(Rows(File(), "SELECT count(*) FROM Events_V2"), std::vector<std::string>{"0"});
    Db().OnTimeOut();
    EXPECT_EQ(Rows(File(), "SELECT count(*) FROM Events_V2"), std::vector<std::string>{"20"});
    // Five entries are left after the first twenty, so another flush has to stay scheduled.
    EXPECT_TRUE(Db().IsFlushPending());
    Db().OnTimeOut();
    EXPECT_EQ(Rows(File(), "SELECT count(*) FROM Events_V2"), std::vector<std::string>{"25"});
    EXPECT_FALSE(Db().IsFlushPending());
    EXPECT_EQ(Rows(File(), "SELECT min(time_t), max(time_t), min(EventID) FROM Events_V2"),
              std::vector<std::string>{std::to_string(kT0) + "|" + std::to_string(kT0 + 24) + "|1"});
}

TEST_F(InstLogDBTest, QueueHoldsAThousand)
{
    for (int n = 0; n < 1005; ++n)
        m_pStore->Write(Entry(2, u"entry", kT0 + n));
    // A full queue turns new entries away and keeps the old ones. Entries 0 to 999 stay and the
    // last five are lost, which is why the newest stored time below is kT0 + 999 and not kT0 +
    // 1004.
    EXPECT_EQ(Db().GetQueueLength(), NInstLogDB::kMaxQueued);
    m_pStore.reset();   // the destructor stores the whole queue
    // The config was given the store in SetUp, so its link is dropped too before the file is read.
    m_pConfig->SetData(nullptr);
    EXPECT_EQ(Rows(File(), "SELECT count(*), max(time_t) FROM Events_V2"),
              std::vector<std::string>{"1000|" + std::to_string(kT0 + 999)});
}

TEST_F(InstLogDBTest, ValuesAreStoredAsTheyAre)
{
    // Texts that would have broken a statement built from text.
    const std::vector<std::u16string> texts = {u"it's", u"'); DROP TABLE Events_V2; --", u"a\"b", u"%s %d", u"µ°≥"};
    for (const auto& text : texts)
        m_pStore->Write(Entry(2, text.c_str(), kT0));
    SEventEntry number = Entry(80, u"number", kT0);
    number.m_Args.emplace_back(1, 1.5, nullptr);
    number.m_Args.emplace_back(2, -2.25, nullptr);
    m_pStore->Write(number);
    SEventEntry text = Entry(81, u"text", kT0);
    text.m_Args.emplace_back(1, CStr(u"O'Brien"));
    text.m_Args.emplace_back(2, 7.0, nullptr);
    m_pStore->Write(text);
    FlushAll();
    const auto stored = Rows(File(), "SELECT MessageStr FROM Events_V2 WHERE MessageNum = 2 ORDER BY EventID");
    ASSERT_EQ(stored.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(stored[i], CStr(texts[i].c_str()).ToUtf8());
    // Numbers go into the Arg columns and texts into the ArgStr columns, by position; the column
    // not used for a position stays NULL.
    EXPECT_EQ(Rows(File(), "SELECT Arg1, Arg2, ArgStr1, Flag FROM Events_V2 WHERE MessageNum = 80"),
              std::vector<std::string>{"1.5|-2.25|NULL|0"});
    EXPECT_EQ(Rows(File(), "SELECT Arg1, ArgStr1, Arg2 FROM Events_V2 WHERE MessageNum = 81"),
              std::vector<std::string>{"NULL|O'Brien|7.0"});
    SEventFilter filter;
    filter.m_Selection = {2};
    filter.m_bNewestFirst = 0;
    const auto read = Texts(0, filter);
    ASSERT_EQ(read.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(read[i], CStr(texts[i].c_str()).ToUtf8());
}

TEST_F(InstLogDBTest, StorageFlagKeepsNoText)
{
    m_pStore->Write(Entry(82, u"not kept", kT0));
    FlushAll();
    // The row itself is stored, with an empty text and not NULL, which Rows would show as
    // "NULL|2".
    EXPECT_EQ(Rows(File(), "SELECT MessageStr, Flag FROM Events_V2"), std::vector<std::string>{"|2"});
}

TEST_F(InstLogDBTest, NaNIsStoredAsNullAndBlocksNothing)
{
    // SQLite by itself turns only NaN into NULL and can store infinities, so the NULL expected for
    // those has to come from the store.
    for (const double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        SEventEntry entry = Entry(80, u"odd", kT0);
        entry.m_Args.emplace_back(1, value, nullptr);
        entry.m_Args.emplace_back(2, 3.0, nullptr);
        m_pStore->Write(entry);
    }
    m_pStore->Write(Entry(2, u"behind", kT0));
    // A single tick must take all four entries; a value that made its insert fail would leave the
    // queue filled.
    Db().OnTimeOut();
    EXPECT_EQ(Db().GetQueueLength(), 0u);
    EXPECT_EQ(Rows(File(), "SELECT MessageNum, Arg1, Arg2 FROM Events_V2 ORDER BY EventID"),
              (std::vector<std::string>{"80|NULL|3.0", "80|NULL|3.0", "80|NULL|3.0", "2|NULL|NULL"}));
}

TEST_F(InstLogDBTest, EntryThatKeepsFailingIsDroppedAfterThreeTries)
{
    // The trigger makes SQLite reject each insert of event 81 and no other, so the failure lies
    // with one entry and not with the file.
    Exec(File(), "CREATE TRIGGER refuse BEFORE INSERT ON Events_V2 WHEN NEW.MessageNum = 81 "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    logstest::CPostWatch watch;
    m_pStore->Write(Entry(81, u"refused", kT0));
    m_pStore->Write(Entry(2, u"behind", kT0 + 1));
    Db().OnTimeOut();
    Db().OnTimeOut();
    // After two failed tries both entries still wait. The one behind is not stored ahead of the
    // refused one, so the order of the queue holds.
    EXPECT_EQ(Db().GetQueueLength(), 2u);
    EXPECT_EQ(Rows(File(), "SELECT count(*) FROM Events_V2"), std::vector<std::string>{"0"});
    Db().OnTimeOut();   // the third try: dropped
    EXPECT_EQ(Db().GetQueueLength(), 1u);
    Db().OnTimeOut();
    EXPECT_EQ(Db().GetQueueLength(), 0u);
    EXPECT_EQ(Rows(File(), "SELECT MessageStr FROM Events_V2"), std::vector<std::string>{"behind"});
    std::size_t nDropped = 0;
    for (const std::string& text : watch.Posted())
        nDropped += text.find("refused") != std::string::npos ? 1 : 0;
    // The loss is reported once, when the entry is dropped, and not at each failed try.
    EXPECT_EQ(nDropped, 1u);
    // Closing the store stores what waits behind a refused entry.
    m_pStore->Write(Entry(81, u"refused again", kT0 + 2));
    m_pStore->Write(Entry(2, u"last", kT0 + 3));
    // Closing leaves no later ticks for retries, so the refused entry must be passed over at once
    // for "last" to be stored.
    m_pStore.reset();
    m_pConfig->SetData(nullptr);
    EXPECT_EQ(Rows(File(), "SELECT MessageStr FROM Events_V2 ORDER BY EventID"),
              (std::vector<std::string>{"behind", "last"}));
}

TEST_F(InstLogDBTest, InstrumentMessagesAreExpandedAgainWhenRead)
{
    // The text registries are global; clearing them here and at the end keeps texts of other tests
    // out of this one and the text of 9290 out of theirs.
    ClearMessageTextRegistries();
    SetMessageStringSource(&DbTestMessageTexts);
    // The stored text differs on purpose from what the message source yields, so the checks can
    // tell a text made again from one read back.
    SEventEntry high = Entry(90, u"stored text", kT0);
    high.m_Args.emplace_back(1, 2.0, nullptr);
    m_pStore->Write(high);
    m_pStore->Write(Entry(5, u"five keeps its text", kT0));
    FlushAll();
    SEventFilter filter;
    filter.m_Selection = {90, 5};
    filter.m_bNewestFirst = 0;
    CIterator iterator(m_pStore->CreateIterator(0, filter));
    ASSERT_FALSE(iterator.AtEnd());
    const SEventEntry first = iterator.Current();
    EXPECT_EQ(first.m_strText.ToUtf8(), ExpandMessageText(9290, CMessageArgList{SMessageArg(2.0)}, m_pOwner).ToUtf8());
    EXPECT_NE(first.m_strText.ToUtf8(), "stored text");
    // Checks only that the text starts with "Leak ", leaving the format of the number to
    // ExpandMessageText.
    EXPECT_EQ(first.m_strText.ToUtf8().rfind("Leak ", 0), 0u);
    ASSERT_EQ(first.m_Args.size(), 1u);
    EXPECT_EQ(first.m_Args[0].m_Number.GetValue(), 2.0);
    EXPECT_EQ(first.m_Time, CDateTime(kT0));
    iterator.Next();
    ASSERT_FALSE(iterator.AtEnd());
    EXPECT_EQ(iterator.Current().m_strText.ToUtf8(), "five keeps its text");
    iterator.Next();
    EXPECT_TRUE(iterator.AtEnd());
    // Past the end, Current still returns something usable: the shared null entry.
    EXPECT_EQ(iterator.Current(), GetNullEntry());
    SetMessageStringSource(nullptr);
    ClearMessageTextRegistries();
}

TEST_F(InstLogDBTest, TimesBeyond2038)
{
    // Larger than 2147483647, the highest signed 32-bit value, so a time cut to 32 bits on its way
    // in or out would come back changed.
    const __time64_t late = 4102444800;   // 2100-01-01
    m_pStore->Write(Entry(2, u"late", late));
    FlushAll();
    EXPECT_EQ(Rows(File(), "SELECT time_t FROM Events_V2"),
              std::vector<std::string>{std::to_string(CDateTime(late).GetTime())});
    SEventFilter filter;
    filter.m_Selection = {2};
    CIterator iterator(m_pStore->CreateIterator(0, filter));
    ASSERT_FALSE(iterator.AtEnd());
    EXPECT_EQ(iterator.Current().m_Time, CDateTime(late));
}

TEST_F(InstLogDBTest, OpenSwitchesFilesAndTheOldQueueGoesToTheOldFile)
{
    m_pStore->Write(Entry(2, u"old", kT0));
    const std::filesystem::path other = m_Folder / "other.db3";
    std::filesystem::remove(other);
    // The switch is made through the config, yet it acts on m_pStore because SetUp linked the two.
    // Nothing has flushed "old" by hand, so opening the new file has to store the queue first.
    OpenStoreFile(*CreateInstLog(m_pConfig), CFileSpec(CStr::FromUtf8(other.string())));
    m_pStore->Write(Entry(2, u"new", kT0));
    // Db() asks the store for its database at each call, so this flushes the queue of the new
    // file.
    FlushAll();
    EXPECT_EQ(Rows(File(), "SELECT MessageStr FROM Events_V2"), std::vector<std::string>{"old"});
    EXPECT_EQ(Rows(other, "SELECT MessageStr FROM Events_V2"), std::vector<std::string>{"new"});
}

TEST_F(InstLogDBTest, UnusableFileDisablesTheConnection)
{
    logstest::CPostWatch watch;
    const std::filesystem::path bad = m_Folder / "notadb.db3";
    {
        std::ofstream out(bad, std::ios::binary);
        // SQLite opens files lazily, so the wrong header is noticed only when the content is first
        // read, not by the open call itself.
        out << std::string(4096, 'x');
    }
    m_pStore->Open(CFileSpec(CStr::FromUtf8(bad.string())));
    EXPECT_FALSE(Db().IsEnabled());
    // On a disabled connection writing, ticking and querying must all pass without harm; the entry
    // is simply lost and the query comes back empty.
    m_pStore->Write(Entry(2, u"lost", kT0));
    Db().OnTimeOut();
    SEventFilter filter;
    filter.m_Selection = {2};
    EXPECT_TRUE(Texts(0, filter).empty());
    EXPECT_GT(watch.Count(), 0u);
    // A store without a database has nothing to write into.
    auto pBare = std::make_shared<CInstLogDB>(m_pConfig, true);
    // With true as second argument the store has no database object, so Write and CreateIterator
    // have to manage with a null one.
    pBare->Write(Entry(2, u"nowhere", kT0));
    EXPECT_EQ(pBare->GetDatabase(), nullptr);
    EXPECT_TRUE(CIterator(pBare->CreateIterator(0, filter)).AtEnd());
}

TEST_F(InstLogDBTest, CsvExportQuotesTableNames)
{
    // With the doubled quotes undone the table is named odd'); x", which holds both kinds of quote
    // and a closing bracket. It breaks any statement that puts the name in without escaping it.
    Exec(File(), "CREATE TABLE \"odd'); x\"\"\" (a INTEGER)");
    Exec(File(), "INSERT INTO \"odd'); x\"\"\" VALUES (4)");
    m_pStore->Write(Entry(2, u"row", kT0));
    FlushAll();
    m_pStore->ExportCsv();
    // Opened as binary so that the line ends reach the checks below unchanged.
    std::ifstream in(m_Folder / "DB7LOG.CSV", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string csv = text.str();
    EXPECT_NE(csv.find("EventID,MessageNum,Version,time_t,MessageStr,"), std::string::npos);
    // Every field is followed by a comma, the last one too, lines end in CR LF, and an empty line
    // closes the table.
    EXPECT_NE(csv.find("a,\r\n4,\r\n\r\n"), std::string::npos);
    EXPECT_NE(csv.find(",row,"), std::string::npos);
}

} // namespace
