// The event-log file store: the bytes of a record, reading with filters and
// limits, damaged files, and the daily purge.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "logs/InstLogFile.h"
#include "logs/LogsTestUtil.h"

using namespace NInstLog;
using halden::test::HexBytes;
using halden::test::ReadFileBytes;

namespace {

constexpr __time64_t kOld = 946684800;   // 2000-01-01

// Config and m_pStore must hold the same store: the log writes through the configuration's store,
// while the helpers name and read the file through m_pStore. A test that replaces the store
// therefore sets both.
class InstLogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: folder and configuration need the owner, the store needs the
        // configuration, and the paths removed below come from the store.
        m_pOwner = logstest::MakeConfig(1, u"F1");
        m_Folder = logstest::MakeUnitFolder(*m_pOwner);
        m_pConfig = std::make_shared<CInstLogConfig>(m_pOwner);
        m_pStore = std::make_shared<CInstLogFile>(m_pConfig);
        m_pConfig->SetData(m_pStore);
        std::filesystem::remove(Path());
        std::filesystem::remove(TempPath());
        // An empty day differs from today's, so the first Write of a test purges. With 10000
        // newest entries kept by default, that purge drops nothing from a small file; tests that
        // want to see drops lower the number first.
        m_pOwner->WriteString(CStr(u"LogFileUpdate"), CStr());
        // The ages stay in the settings file after a test, so a Message age of 2 days, say, would
        // change the next test's purge. Without them the defaults apply.
        for (const char16_t* pszKey : {u"Analysis", u"Calibration", u"Message", u"Service", u"Conductivity"})
            platform::DeleteProfileKey(m_pOwner->GetSettingsFileSpec().GetPath().ToU16String(), u"Unit 1", pszKey);
    }
    // The rename function is static, so a replacement would stay in force for later tests.
    // Resetting it here also covers a test that leaves early at an ASSERT.
    void TearDown() override { CInstLogFile::SetRenameFunc(nullptr); }

    std::filesystem::path Path() const { return m_pStore->GetFileSpec().GetPath().ToUtf8(); }
    std::filesystem::path TempPath() const { return m_pStore->GetTempFileSpec().GetPath().ToUtf8(); }

    // Writes the records straight into the file, oldest first. When
    // HALDEN_FUZZ_SEED_DIR names a folder, the file is kept there as a seed
    // of the fuzz target too.
    void WriteRecords(const std::vector<std::string>& records)
    {
        std::string bytes;
        for (const std::string& record : records)
            bytes += record;
        halden::test::WriteFileText(Path(), bytes);
        if (const char* folder = std::getenv("HALDEN_FUZZ_SEED_DIR"); folder && *folder) {
            // The process id separates parallel runs and the counter the files of one run: the
            // first file of process 812 is instlog_812_1.log.
            static int s_nSeed = 0;
            halden::test::WriteFileText(std::filesystem::path(folder) / ("instlog_" + std::to_string(::getpid()) + "_" +
                                                                          std::to_string(++s_nSeed) + ".log"),
                                        bytes);
        }
    }
    static std::string Record(const char16_t* text, std::uint16_t nEvent, __time64_t t)
    {
        return NInstLogFile::EncodeRecord(CStr(text), nEvent, CDateTime(t));
    }
    // Version -1 takes the event's description whatever its version. An unregistered number would
    // end up as the null description, so tests that need one use Record.
    SEventEntry Entry(std::int32_t nEvent, const char16_t* text, __time64_t t) const
    {
        return SEventEntry(m_pConfig->GetDesc(nEvent, -1), CStr(text), CDateTime(t));
    }
    // The texts of a query, in its order.
    std::vector<std::string> Texts(int nLimit, const SEventFilter& filter)
    {
        // A limit of 0 means no limit. The new iterator already stands on the first entry, so
        // AtEnd is tested before Current is read.
        CIterator iterator(m_pStore->CreateIterator(nLimit, filter));
        std::vector<std::string> texts;
        for (; !iterator.AtEnd(); iterator.Next())
            texts.push_back(iterator.Current().m_strText.ToUtf8());
        return texts;
    }
    static SEventFilter Select(std::vector<std::int32_t> selection, bool bNewestFirst = false)
    {
        SEventFilter filter;
        filter.m_Selection = std::move(selection);
        filter.m_bNewestFirst = bNewestFirst ? 1 : 0;
        return filter;
    }
    std::string LastPurge() const
    {
        CStr value;
        m_pOwner->ReadString(CStr(u"LogFileUpdate"), value, CStr());
        return value.ToUtf8();
    }
    static std::string Today()
    {
        CDateTime now;
        now.SetNow();
        return CInstLogFile::TodayText(now).ToUtf8();
    }

    std::shared_ptr<logstest::CTestConfig> m_pOwner;
    std::filesystem::path m_Folder;
    std::shared_ptr<CInstLogConfig> m_pConfig;
    std::shared_ptr<CInstLogFile> m_pStore;
};

// Expected records take their time part from CDateTime itself, so the byte tests pin down the
// fields in front of it and not the time's own layout.
std::string TimeBytes(__time64_t t)
{
    std::ostringstream os;
    CDateTime(t).WriteData(os);
    return os.str();
}

TEST_F(InstLogFileTest, FileNameAndFirstWrite)
{
    EXPECT_EQ(Path(), m_Folder / "F1.log");
    EXPECT_EQ(TempPath(), m_Folder / "F1.TMP");
    auto log = CreateInstLog(m_pConfig);
    log->LogMessage(2, CDateTime(kOld), CStr(), false);
    const auto bytes = ReadFileBytes(Path());
    // 11 bytes before the time and 18 for the time. An empty text is stored with a count of 0 and
    // no terminator.
    ASSERT_EQ(bytes.size(), 29u);
    const std::string expected = std::string("\x02\x00\xE0\x01\x00\x00\x00\x00\x00\x02\x00", 11) + TimeBytes(kOld);
    EXPECT_EQ(HexBytes(bytes), HexBytes(expected));
    // The first write of the day purges and records the day.
    EXPECT_EQ(LastPurge(), Today());
    EXPECT_FALSE(Today().empty());
}

TEST_F(InstLogFileTest, MissingUnitFolderIsCreated)
{
    // The write has to create the folder before the file. A purge is due on this write too, and
    // the missing log must not stop it.
    std::filesystem::remove_all(m_Folder);
    m_pStore->Write(Entry(2, u"first", kOld));
    EXPECT_EQ(Texts(0, Select({2})), (std::vector<std::string>{"first"}));
}

TEST_F(InstLogFileTest, RecordWithText)
{
    // Event 513 is 0x0201 and is stored low byte first, as 01 02. The count 06 is in bytes: A, B
    // and a terminating zero of two bytes each.
    const std::string record = Record(u"AB", 513, kOld);
    const std::string expected =
        std::string("\x02\x00\xE0\x01\x00\x06\x00\x00\x00\x41\x00\x42\x00\x00\x00\x01\x02", 17) + TimeBytes(kOld);
    EXPECT_EQ(HexBytes(record), HexBytes(expected));
}

TEST_F(InstLogFileTest, FileEndingInsideARecord)
{
    const std::vector<std::string> records = {Record(u"one", 0, kOld), Record(u"", 1, kOld + 1), Record(u"three", 2, kOld + 2)};
    std::string whole;
    // Offsets just after each record. With a time of 18 bytes the records take 37, 29 and 41
    // bytes, so the ends are 37, 66 and 107.
    std::vector<std::size_t> ends;
    for (const std::string& record : records) {
        whole += record;
        ends.push_back(whole.size());
    }
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        halden::test::WriteFileText(Path(), whole.substr(0, size));
        // A record counts if it ends at or before the cut: a file of 65 bytes has one whole
        // record, a file of 66 has two.
        std::size_t complete = 0;
        while (complete < ends.size() && ends[complete] <= size)
            ++complete;
        EXPECT_EQ(Texts(0, Select({0, 1, 2})).size(), complete) << "size " << size;
    }
}

TEST_F(InstLogFileTest, AppendAfterARecordCutShortKeepsEveryEntry)
{
    // A writer killed in the middle of its record left the record's first
    // bytes; the next program's entries come after the whole records.
    const std::string first = Record(u"one", 0, kOld);
    const std::string cut = Record(u"cut short", 1, kOld + 1);
    for (std::size_t kept : {std::size_t(1), std::size_t(2), std::size_t(5), cut.size() - 1}) {
        WriteRecords({first, cut.substr(0, kept)});
        // A fresh store plays the next program. In the first pass its write also purges, because
        // LogFileUpdate is still empty; later passes find today's date there and just append.
        auto store = std::make_shared<CInstLogFile>(m_pConfig);
        m_pConfig->SetData(store);
        m_pStore = store;
        m_pStore->Write(Entry(2, u"two", kOld + 2));
        m_pStore->Write(Entry(2, u"three", kOld + 3));
        EXPECT_EQ(Texts(0, Select({0, 1, 2})), (std::vector<std::string>{"one", "two", "three"})) << kept;
        // The exact size shows that the partial bytes were removed and not left among the entries.
        EXPECT_EQ(ReadFileBytes(Path()).size(),
                  first.size() + Record(u"two", 2, kOld + 2).size() + Record(u"three", 2, kOld + 3).size())
            << kept;
    }
    // A file damaged inside (a record form that does not exist) is not cut.
    const std::string damaged = first + std::string("\x07\x00garbage", 9);
    // Here the reading stops at form 7 with bytes still to come, not at the end of the file.
    // Cutting at this point could throw away records behind the damage.
    WriteRecords({damaged});
    auto store = std::make_shared<CInstLogFile>(m_pConfig);
    m_pConfig->SetData(store);
    m_pStore = store;
    m_pStore->Write(Entry(2, u"four", kOld + 4));
    EXPECT_EQ(halden::test::ReadFileText(Path()).substr(0, damaged.size()), damaged);
}

// The narrow literals are split before their text because a hex escape takes in all the hex digits
// that follow: the letters of caf would become part of the zero byte's escape.
TEST_F(InstLogFileTest, OlderRecordForms)
{
    // Form 1: a 16-bit count and narrow characters; form 0 reads like 2; a
    // form above 2 ends the reading.
    std::string form1("\x01\x00\x03\x00" "caf", 7);
    form1 += std::string("\x02\x00", 2) + TimeBytes(kOld);
    std::string form0 = Record(u"zero", 0, kOld);
    form0[0] = 0;
    std::string form3 = Record(u"three", 0, kOld);
    form3[0] = 3;
    // A narrow text ends at its first zero byte.
    std::string form1Zero("\x01\x00\x04\x00" "ab\0c", 8);
    // The count is 4, so four bytes are consumed though the text reads ab; otherwise the next
    // record would start at the wrong byte.
    form1Zero += std::string("\x00\x00", 2) + TimeBytes(kOld);
    // The whole record behind form3 shows that the reader stops there and does not skip ahead.
    WriteRecords({form1, form1Zero, form0, form3, Record(u"hidden", 0, kOld)});
    EXPECT_EQ(Texts(0, Select({0, 2})), (std::vector<std::string>{"caf", "ab", "zero"}));
}

TEST_F(InstLogFileTest, LimitKeepsTheNewest)
{
    std::vector<std::string> records;
    for (int i = 1; i <= 5; ++i)
        records.push_back(Record(CStr::FromUtf8("e" + std::to_string(i)).GetString(), 0, kOld + i));
    WriteRecords(records);
    // The limit picks the newest entries and the direction orders what was picked: both queries
    // return e3 to e5, and the second does not start at e1.
    EXPECT_EQ(Texts(3, Select({0}, true)), (std::vector<std::string>{"e5", "e4", "e3"}));
    EXPECT_EQ(Texts(3, Select({0}, false)), (std::vector<std::string>{"e3", "e4", "e5"}));
    EXPECT_EQ(Texts(0, Select({0}, false)).size(), 5u);
    EXPECT_EQ(Texts(9, Select({0}, true)).size(), 5u);
}

TEST_F(InstLogFileTest, Selections)
{
    std::vector<std::string> records;
    for (std::uint16_t n = 0; n <= 7; ++n)
        records.push_back(Record(CStr::FromUtf8("e" + std::to_string(n)).GetString(), n, kOld + n));
    WriteRecords(records);
    // Selecting 7 takes in events 2, 5, 6 and 7, while 6 selects just itself and an empty
    // selection nothing.
    const struct {
        std::vector<std::int32_t> selection;
        std::vector<std::string> texts;
    } cases[] = {
        {{7}, {"e2", "e5", "e6", "e7"}},
        {{}, {}},
        {{0, 3}, {"e0", "e3"}},
        {{1, 7}, {"e1", "e2", "e5", "e6", "e7"}},
        {{6}, {"e6"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Texts(0, Select(c.selection)), c.texts);
    // An unregistered event number reads under the null description.
    CIterator iterator(m_pStore->CreateIterator(1, Select({6})));
    EXPECT_EQ(iterator.Current().m_pDesc, GetNullDesc());
    CIterator generic(m_pStore->CreateIterator(1, Select({3})));
    EXPECT_EQ(generic.Current().m_pDesc, m_pConfig->GetDesc(3, 1));
    EXPECT_TRUE(generic.Current().m_Args.empty());
}

TEST_F(InstLogFileTest, BoundsAreInclusive)
{
    WriteRecords({Record(u"a", 0, kOld + 10), Record(u"b", 0, kOld + 20), Record(u"c", 0, kOld + 30)});
    SEventFilter filter = Select({0});
    filter.m_Start = CDateTime(kOld + 20);
    EXPECT_EQ(Texts(0, filter), (std::vector<std::string>{"b", "c"}));
    // With both bounds at kOld + 20 the entry of exactly that time remains; an exclusive bound on
    // either side would leave none.
    filter.m_End = CDateTime(kOld + 20);
    EXPECT_EQ(Texts(0, filter), (std::vector<std::string>{"b"}));
    filter.m_Start = CDateTime();   // a cleared record is no bound either
    EXPECT_EQ(Texts(0, filter), (std::vector<std::string>{"a", "b"}));
}

TEST_F(InstLogFileTest, IteratorWithoutConfigurationIsEmpty)
{
    WriteRecords({Record(u"a", 0, kOld)});
    // The file holds a matching entry, so the empty result comes from the missing configuration.
    // Current may still be called at the end and gives the null entry.
    CFileIterator iterator(nullptr, m_pStore->GetFileSpec(), 0, Select({0}));
    EXPECT_TRUE(iterator.AtEnd());
    EXPECT_EQ(iterator.Current(), GetNullEntry());
    // A missing file gives an empty list.
    std::filesystem::remove(Path());
    EXPECT_TRUE(Texts(0, Select({0})).empty());
}

TEST_F(InstLogFileTest, QueryThroughTheLog)
{
    // This log gets its own configuration and store from the owner, so the test does not go
    // through the fixture's store. Messages are event 2 and analyses event 0.
    auto log = CreateFileInstLog(m_pOwner);
    InstLogWriteMessage(*log, CDateTime(kOld + 1), CStr(u"first"), false);
    InstLogWriteAnalysis(*log, CDateTime(kOld + 2), CStr(u"second"), false);
    CIterator iterator = log->Query(0, Select({0, 2}, true));
    ASSERT_FALSE(iterator.AtEnd());
    EXPECT_EQ(iterator.Current().m_strText.ToUtf8(), "second");
    EXPECT_EQ(iterator.Current().GetEvent(), 0);
    iterator.Next();
    EXPECT_EQ(iterator.Current().m_strText.ToUtf8(), "first");
    iterator.Next();
    EXPECT_TRUE(iterator.AtEnd());
}

TEST_F(InstLogFileTest, RefusedSerialWritesNoFile)
{
    // A serial with a path in it would lead out of the unit folder, so the store has an empty file
    // name and the write creates nothing.
    const auto owner = logstest::MakeConfig(2, u"../F2");
    auto log = CreateFileInstLog(owner);
    InstLogWriteMessage(*log, CDateTime(kOld), CStr(u"x"), false);
    EXPECT_TRUE(std::dynamic_pointer_cast<CInstLogFile>(log->GetConfig()->GetData())->GetFileSpec().IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(m_Folder.parent_path() / "F2.log"));
}

// ---- purge ---------------------------------------------------------------------------

TEST_F(InstLogFileTest, PurgeDropsOldEntriesByTheirAges)
{
    const __time64_t now = std::time(nullptr);
    // With no entries protected as the newest, age alone decides.
    m_pStore->SetKeepNewest(0);
    m_pOwner->WriteString(CStr(u"Analysis"), CStr(u"0"));        // now
    m_pOwner->WriteString(CStr(u"Calibration"), CStr(u"-1"));    // 65535 days
    // The message of 1 day stays, that of 3 days goes. Service and Conductivity have no setting
    // here and use their defaults: service keeps 59 days and drops 61, conductivity keeps 89.
    // Events 5 and 9 go although they are dated now.
    m_pOwner->WriteString(CStr(u"Message"), CStr(u"2"));
    WriteRecords({
        Record(u"analysis old", 0, now - 100),
        Record(u"calibration ancient", 1, kOld),
        Record(u"message 3 days", 2, now - 3 * 86400),
        Record(u"message 1 day", 2, now - 86400),
        Record(u"service 59 days", 3, now - 59 * 86400),
        Record(u"service 61 days", 3, now - 61 * 86400),
        Record(u"conductivity 89 days", 4, now - 89 * 86400),
        Record(u"event 5", 5, now),
        Record(u"event 9", 9, now),
    });
    // An age of 0 drops what lies before now, such as the analysis of 100 seconds ago. One hour
    // ahead, this entry stays whether the purge runs before or after the append.
    m_pStore->Write(Entry(0, u"analysis future", now + 3600));
    EXPECT_EQ(Texts(0, Select({0, 1, 2, 3, 4, 5, 7})),
              (std::vector<std::string>{"calibration ancient", "message 1 day", "service 59 days",
                                        "conductivity 89 days", "analysis future"}));
    EXPECT_EQ(LastPurge(), Today());
    EXPECT_FALSE(std::filesystem::exists(TempPath()));
}

TEST_F(InstLogFileTest, PurgeOncePerDay)
{
    m_pStore->SetKeepNewest(0);
    WriteRecords({Record(u"old", 0, kOld)});
    m_pOwner->WriteString(CStr(u"LogFileUpdate"), CStr::FromUtf8(Today()));
    m_pStore->Write(Entry(0, u"new", std::time(nullptr)));
    EXPECT_EQ(Texts(0, Select({0})), (std::vector<std::string>{"old", "new"}));
    // The stored day need not be a date: a text that differs from today's makes the purge due. It
    // drops old, while new is within the default age.
    m_pOwner->WriteString(CStr(u"LogFileUpdate"), CStr(u"another day"));
    m_pStore->Write(Entry(0, u"newer", std::time(nullptr)));
    EXPECT_EQ(Texts(0, Select({0})), (std::vector<std::string>{"new", "newer"}));
}

TEST_F(InstLogFileTest, PurgeKeepsTheNewestTenThousand)
{
    // The records lie in 2000, past the default ages, so those that remain do so as the newest: of
    // 10005 the first 5 go.
    std::ostringstream bytes(std::ios::binary);
    for (int i = 0; i < 10005; ++i)
        NInstLogFile::WriteRecord(bytes, CStr::FromUtf8("old " + std::to_string(i)), static_cast<std::uint16_t>(i % 7),
                                  CDateTime(kOld + i));
    halden::test::WriteFileText(Path(), bytes.str());
    m_pStore->Purge();
    const std::vector<std::string> texts = Texts(0, Select({0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(texts.size(), CInstLogFile::kKeepNewest);
    EXPECT_EQ(texts.front(), "old 5");
    EXPECT_EQ(texts.back(), "old 10004");
    // The kept records keep their own event numbers, registered or not.
    CIterator sixes(m_pStore->CreateIterator(0, Select({6})));
    std::size_t nSixes = 0;
    for (; !sixes.AtEnd(); sixes.Next())
        ++nSixes;
    std::size_t nExpected = 0;
    // From 5 to 10004 the entries 6, 13 and so on up to 10002 have event 6, which makes 1429. A
    // purge that took the number from the description would lose them, as event 6 is unregistered.
    for (int i = 5; i < 10005; ++i)
        nExpected += i % 7 == 6 ? 1 : 0;
    EXPECT_EQ(nSixes, nExpected);
}

TEST_F(InstLogFileTest, FailedRenameLeavesTheOldLog)
{
    // With one entry kept, a successful purge would drop a, so unchanged bytes show that the
    // failed rename left the log alone.
    m_pStore->SetKeepNewest(1);
    WriteRecords({Record(u"a", 0, kOld), Record(u"b", 0, kOld + 1)});
    const auto before = ReadFileBytes(Path());
    CInstLogFile::SetRenameFunc([](const char*, const char*) {
        errno = EXDEV;
        return -1;
    });
    m_pStore->Purge();
    EXPECT_EQ(ReadFileBytes(Path()), before);
    EXPECT_EQ(Texts(0, Select({0})), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(LastPurge(), "");   // tried again on the next write
    EXPECT_FALSE(std::filesystem::exists(TempPath()));
    CInstLogFile::SetRenameFunc(nullptr);
    m_pStore->Purge();
    EXPECT_EQ(Texts(0, Select({0})), (std::vector<std::string>{"b"}));
    EXPECT_EQ(LastPurge(), Today());
}

TEST_F(InstLogFileTest, UnreadableLogIsNotPurged)
{
    // A folder in the log's place exists but cannot be read as a file. The purge must replace
    // nothing and must not record the day, or the next try would wait until tomorrow.
    std::filesystem::create_directories(Path());   // a log that cannot be read
    m_pStore->Purge();
    EXPECT_EQ(LastPurge(), "");
    EXPECT_TRUE(std::filesystem::is_directory(Path()));
    EXPECT_TRUE(Texts(0, Select({0})).empty());
    std::filesystem::remove(Path());
}

TEST_F(InstLogFileTest, TodayTextWithoutLocaleTexts)
{
    // Noon UTC keeps the local date at 2000-01-01 in zones from 12 hours behind to just under 12
    // hours ahead.
    CDateTime day(kOld + 12 * 3600);
    if (!CDateTime::IsTextFormattingAvailable()) {
        EXPECT_EQ(CInstLogFile::TodayText(day).ToUtf8(), "2000-01-01");
    }
    else
        EXPECT_EQ(CInstLogFile::TodayText(day).ToUtf8(), day.FormatDate().ToUtf8());
}

} // namespace
