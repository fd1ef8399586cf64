// The instrument event log: descriptions and their registry, writing
// entries to the observers, the audit copy of the secured mode, iterators.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "core/SystemLog.h"
#include "platform/ui/WinDefs.h"
#include "logs/CFR11LogHandler.h"
#include "logs/GenericValue.h"
#include "logs/InstLog.h"
#include "logs/LogsTestUtil.h"

using namespace NInstLog;
using logstest::CSecuredMode;

namespace {

// A store that keeps what it is told in memory.
class CMemoryStore : public CData {
public:
    // A null iterator is a valid answer: the log turns it into a handle that is at its end, which
    // EmptyIteratorIsAtItsEnd checks.
    std::shared_ptr<CIteratorImpl> CreateIterator(int, const SEventFilter&) override { return nullptr; }
    void Write(const SEventEntry& entry) override { Written.push_back(entry); }
    void Open(CFileSpec file) override { Opened.push_back(file.GetPath().ToUtf8()); }
    std::vector<SEventEntry> Written;
    std::vector<std::string> Opened;
};

// The count tells a factory that was asked and gave no view from one that was not asked, since the
// caller sees null in both cases.
class CTestFactory : public CViewFactory {
public:
    CWnd* CreateView(const std::shared_ptr<CInstLogBase>&, CWnd*, const RECT&) override
    {
        ++nCreated;
        return nullptr;
    }
    int nCreated = 0;
};

// The log is given the address of recorder, so an SLog must stay where it was built; MakeLog puts
// it on the heap for that.
struct SLog {
    std::shared_ptr<CInstLogConfig> pConfig;
    std::shared_ptr<CMemoryStore> pStore;
    std::shared_ptr<CInstLog> pLog;
    CInstLogObserverDouble recorder;
};

// The store goes into the configuration before the log is made, and the log then serves it as an
// observer beside the recorder. The audit tests switch the secured mode on before they call this.
std::unique_ptr<SLog> MakeLog()
{
    auto log = std::make_unique<SLog>();
    log->pConfig = std::make_shared<CInstLogConfig>(nullptr);
    log->pStore = std::make_shared<CMemoryStore>();
    log->pConfig->SetData(log->pStore);
    log->pLog = CreateInstLog(log->pConfig);
    log->pLog->AddObserver(&log->recorder);
    return log;
}

CDateTime Time(__time64_t t)
{
    return CDateTime(t);
}

TEST(InstLogTest, InstrumentMessagesOfGenericEventsOnly)
{
    // LogInstrumentMessage looks the description up by message number and writes nothing for an
    // unknown one, here 6. Messages 0 to 5 are registered by the configuration itself.
    auto log = MakeLog();
    LogInstrumentMessage(*log->pLog, 6, Time(1700000000), {1.0}, false);
    EXPECT_TRUE(log->recorder.Entries.empty());
    EXPECT_TRUE(log->pStore->Written.empty());
    LogInstrumentMessage(*log->pLog, 2, Time(1700000000), {}, false);
    ASSERT_EQ(log->recorder.Entries.size(), 1u);
    const SEventEntry& entry = log->recorder.Entries[0];
    EXPECT_EQ(entry.m_pDesc->m_nEvent, 2);
    EXPECT_EQ(entry.m_pDesc->m_nVersion, 1);
    EXPECT_EQ(entry.m_pDesc->m_nNameId, 5302);
    EXPECT_EQ(entry.m_Time, Time(1700000000));
    // The store is an observer too and got the same entry.
    ASSERT_EQ(log->pStore->Written.size(), 1u);
    EXPECT_EQ(log->pStore->Written[0], entry);
}

TEST(InstLogTest, LogMessageStoresTheText)
{
    // Unlike LogInstrumentMessage, LogMessage does not refuse an unregistered number: 42 is still
    // written. The checks on entry come before that second call, because a growing vector may move
    // its elements and leave the reference dangling.
    auto log = MakeLog();
    log->pLog->LogMessage(3, Time(1700000100), CStr(u"Service visit"), false);
    ASSERT_EQ(log->recorder.Entries.size(), 1u);
    const SEventEntry& entry = log->recorder.Entries[0];
    EXPECT_EQ(entry.GetEvent(), 3);
    EXPECT_EQ(entry.m_strText.ToUtf8(), "Service visit");
    EXPECT_TRUE(entry.m_Args.empty());
    // An unregistered event number: the null description.
    log->pLog->LogMessage(42, Time(1700000100), CStr(u"x"), false);
    EXPECT_EQ(log->recorder.Entries.back().m_pDesc, GetNullDesc());
}

TEST(InstLogTest, WritersUseTheirEventNumbers)
{
    auto log = MakeLog();
    InstLogWriteAnalysis(*log->pLog, Time(1), CStr(u"a"), false);
    InstLogWriteCalibration(*log->pLog, Time(1), CStr(u"c"), false);
    InstLogWriteMessage(*log->pLog, Time(1), CStr(u"m"), false);
    InstLogWriteConductivity(*log->pLog, Time(1), CStr(u"k"), false);
    std::vector<int> events;
    for (const SEventEntry& entry : log->recorder.Entries)
        events.push_back(entry.GetEvent());
    EXPECT_EQ(events, (std::vector<int>{0, 1, 2, 4}));
}

TEST(InstLogTest, DescriptionsByKey)
{
    auto log = MakeLog();
    const CInstLogConfig& config = *log->pConfig;
    // Version -1 stands for whichever version is registered, while 0 is taken literally and finds
    // nothing.
    EXPECT_EQ(config.GetDesc(2, -1), config.GetDesc(2, 1));
    EXPECT_NE(config.GetDesc(2, 1), GetNullDesc());
    EXPECT_EQ(config.GetDesc(2, 0), GetNullDesc());
    EXPECT_EQ(config.GetDesc(9, -1), GetNullDesc());
    EXPECT_EQ(config.GetDesc(-1, -1), GetNullDesc());
    // Leads from a message number to event and version. An unknown message gives (0, 0), the key
    // of the null description, which LogRecord does not write.
    EXPECT_EQ(config.GetEventKey(4), CEventKey(4, 1));
    EXPECT_EQ(config.GetEventKey(6), CEventKey(0, 0));
    // A second configuration registers nothing new. (The registry serves
    // the whole test program: other tests may have registered events of
    // their own, all numbered above the generic ones.)
    std::vector<CEventDescPtr> before;
    // Listed before the second configuration exists, so equal sizes show that its constructor
    // added nothing.
    ListEventDescs(before);
    CInstLogConfig second(nullptr);
    std::vector<CEventDescPtr> descs;
    second.ListDescs(descs);
    ASSERT_EQ(descs.size(), before.size());
    ASSERT_GE(descs.size(), 6u);
    // A test that registers an event of its own must number it above 5, or it fails this check and
    // may shift the first six.
    for (std::size_t n = 6; n < descs.size(); ++n)
        EXPECT_GT(descs[n]->m_nEvent, 5);
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(descs[n]->m_nEvent, n);
        EXPECT_EQ(descs[n]->m_nInstMessage, n);
        EXPECT_EQ(descs[n]->m_nNameId, 5300 + n);
        EXPECT_TRUE(descs[n]->m_Args.empty());
    }
    EXPECT_EQ(descs[2], config.GetDesc(2, 1));   // the same shared description
}

TEST(InstLogTest, DescriptionArgumentsSkipKindNone)
{
    // The middle description has kind none and is left out, so id 11 moves up to index 1. The
    // version, 3, is the second half of the key.
    const SEventDesc desc(100, 100, 3, 0, 1, 0, SArgDesc(1, 10), SArgDesc(), SArgDesc(2, 11));
    ASSERT_EQ(desc.m_Args.size(), 2u);
    EXPECT_EQ(desc.m_Args[0].m_nArgId, 10);
    EXPECT_EQ(desc.m_Args[1].m_nArgId, 11);
    EXPECT_EQ(desc.GetKey(), CEventKey(100, 3));
}

TEST(InstLogTest, ViewFactoriesByKind)
{
    auto log = MakeLog();
    auto factory = std::make_shared<CTestFactory>();
    log->pConfig->SetViewFactory(factory, -7);   // a negative kind is kind 0
    EXPECT_EQ(log->pConfig->GetViewFactory(-3), factory);
    EXPECT_EQ(log->pConfig->GetViewFactory(0), factory);
    EXPECT_EQ(log->pConfig->GetViewFactory(1), nullptr);
    // A kind without a factory gives no view; kind 0 asks the factory.
    const RECT rect{};
    // Both calls return null, so the factory's count is what shows that kind 0 reached it and kind
    // 1 did not.
    EXPECT_EQ(InstLogDispatch(log->pLog, nullptr, rect, 1), nullptr);
    EXPECT_EQ(InstLogDispatch(log->pLog, nullptr, rect, 0), nullptr);
    EXPECT_EQ(factory->nCreated, 1);
}

TEST(InstLogTest, EmptyIteratorIsAtItsEnd)
{
    CIterator iterator;
    EXPECT_TRUE(iterator.AtEnd());
    iterator.Next();
    EXPECT_TRUE(iterator.AtEnd());
    EXPECT_EQ(iterator.Current(), GetNullEntry());
    EXPECT_EQ(GetNullEntry().m_Time, CDateTime(static_cast<__time64_t>(0)));
    EXPECT_TRUE(GetNullEntry().m_strText.IsEmpty());
    // A store without iterators gives an empty handle through the log.
    auto log = MakeLog();
    EXPECT_TRUE(log->pLog->Query(0, GetDefaultFilter()).AtEnd());
}

TEST(InstLogTest, ObserversAreHeldOnce)
{
    auto log = MakeLog();
    // MakeLog has already added the recorder. Adding it again changes nothing, so one message
    // gives one entry and a single RemoveObserver is enough. The store stays an observer and ends
    // with both messages.
    log->pLog->AddObserver(&log->recorder);
    log->pLog->LogMessage(2, Time(5), CStr(u"once"), false);
    EXPECT_EQ(log->recorder.Entries.size(), 1u);
    log->pLog->RemoveObserver(&log->recorder);
    log->pLog->LogMessage(2, Time(5), CStr(u"gone"), false);
    EXPECT_EQ(log->recorder.Entries.size(), 1u);
    EXPECT_EQ(log->pStore->Written.size(), 2u);
}

TEST(InstLogTest, OpenStoreFileReachesTheStore)
{
    auto log = MakeLog();
    OpenStoreFile(*log->pLog, CFileSpec(u"/data/unit1LOG.DB3"));
    EXPECT_EQ(log->pStore->Opened, (std::vector<std::string>{"/data/unit1LOG.DB3"}));
}

TEST(InstLogTest, FormatInstrumentMessage)
{
    // Message 4324 has no placeholders; the generic descriptions ask for no
    // number prefix.
    const float values[] = {1.0f};
    EXPECT_EQ(FormatInstrumentMessage(2, 1, values, nullptr).ToUtf8(), CStr(2u).ToUtf8());
    // The fifth argument, 1, asks for the prefix, which is the event number 77 and not the message
    // number 4324. Message 9100 further down passes 0 there and gets no prefix.
    RegisterEventDesc(SEventDesc(4324, 77, 1, 0, 1, 0));
    EXPECT_EQ(FormatInstrumentMessage(4324, 1, values, nullptr).ToUtf8(), "77-  " + CStr(4324u).ToUtf8());
}

// ---- the audit copy ------------------------------------------------------------------

TEST(InstLogAuditTest, NoAuditOutsideTheSecuredMode)
{
    auto log = MakeLog();
    EXPECT_FALSE(log->pLog->HasAuditHandler());
    log->pLog->LogMessage(2, Time(1700000000), CStr(u"T"), true);
    EXPECT_EQ(log->recorder.Entries.size(), 1u);
    EXPECT_TRUE(log->recorder.Audits.empty());
}

TEST(InstLogAuditTest, SecuredModeCopiesAuditEntries)
{
    // The copy needs the mode and the flag of the message: the first message lacks the flag and
    // leaves Audits empty.
    CSecuredMode secured;
    auto log = MakeLog();
    EXPECT_TRUE(log->pLog->HasAuditHandler());
    log->pLog->LogMessage(2, Time(1700000000), CStr(u"T"), false);
    EXPECT_EQ(log->recorder.Entries.size(), 1u);
    EXPECT_TRUE(log->recorder.Audits.empty());
    log->pLog->LogMessage(2, Time(1700000000), CStr(u"T"), true);
    ASSERT_EQ(log->recorder.Audits.size(), 1u);
    EXPECT_EQ(log->recorder.Audits[0].nEvent, 2);
    EXPECT_EQ(log->recorder.Audits[0].strText.ToUtf8(), "T");
    EXPECT_EQ(log->recorder.Audits[0].time, Time(1700000000));
}

// The system log's entries: six CStr records each; the texts of the first
// (the time) and the fifth (the text) of every entry.
std::vector<std::pair<std::string, std::string>> ReadSystemLog(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::pair<std::string, std::string>> entries;
    // The end is looked for between entries, before six more reads begin. An entry that breaks off
    // inside its fields is dropped, and the whole ones before it are returned.
    while (in.peek() != std::char_traits<char>::eof()) {
        CStr fields[6];
        for (CStr& field : fields) {
            if (!field.ReadBinary(in))
                return entries;
        }
        entries.emplace_back(fields[0].ToUtf8(), fields[4].ToUtf8());
    }
    return entries;
}

TEST(InstLogAuditTest, AuditEntriesReachTheSystemLog)
{
    CSecuredMode secured;
    const auto path = halden::test::FreshFolder() / "audit.log";
    // The system log must be open before the first message and closed before the file is read, so
    // that both entries are in it.
    ASSERT_TRUE(SystemLogOpen(CStr::FromUtf8(path.string())));
    auto log = MakeLog();
    log->pLog->LogMessage(2, Time(1700000000), CStr(u"T"), true);
    log->pLog->LogMessage(2, Time(1700000000), CStr(u"not audited"), false);
    // A time value of 0 is replaced by the current time. The exact second is unknown, so it is
    // checked to lie between two clock readings around the call.
    const __time64_t before = std::time(nullptr);
    log->pLog->LogMessage(0, CDateTime(), CStr(u"old"), true);   // before 1970: time value 0
    const __time64_t after = std::time(nullptr);
    SystemLogClose();
    const auto entries = ReadSystemLog(path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "1700000000");
    // The event's own text comes first, then a space and the message. Its id is 4579 plus the
    // event number, so 4581 for event 2.
    EXPECT_EQ(entries[0].second, CStr(4581u).ToUtf8() + " T");
    EXPECT_EQ(entries[1].second, CStr(4579u).ToUtf8() + " old");
    const long long written = std::stoll(entries[1].first);
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
}

TEST(InstLogAuditTest, EventTextIds)
{
    // Events 0 to 6 map to 4579 plus the event number. The other numbers tried, 7, 1000 and -1,
    // share 4584 with event 5.
    const struct {
        int nEvent;
        UINT nId;
    } cases[] = {{0, 4579}, {1, 4580}, {2, 4581}, {3, 4582}, {4, 4583}, {5, 4584}, {6, 4585}, {7, 4584}, {1000, 4584}, {-1, 4584}};
    for (const auto& c : cases)
        EXPECT_EQ(CCFR11LogHandler::GetEventTextId(c.nEvent), c.nId) << c.nEvent;
}

// ---- entries from instrument messages ----------------------------------------------

TEST(InstLogTest, RecordsTakeArgumentIdsAndFormatters)
{
    ClearMessageTextRegistries();
    auto log = MakeLog();
    // Message 4324's text has no placeholders: nothing recorded.
    const SEventDesc desc(4324, 50, 1, 0, 0, 0, SArgDesc(1, 31));
    RegisterEventDesc(desc);
    LogInstrumentMessage(*log->pLog, 4324, Time(1700000000), {2.0}, false);
    ASSERT_EQ(log->recorder.Entries.size(), 1u);
    EXPECT_EQ(log->recorder.Entries[0].m_strText.ToUtf8(), CStr(4324u).ToUtf8());
    EXPECT_TRUE(log->recorder.Entries[0].m_Args.empty());
    // A description of key (0, 0) logs nothing.
    log->pLog->LogRecord(GetNullDesc(), Time(1), {1.0}, false);
    EXPECT_EQ(log->recorder.Entries.size(), 1u);
}

// Supplies the texts of messages 9100 and 9101. The source and the registries are shared by the
// whole test program, so the test that installs this function sets the source back to null and
// clears the registries at its end.
CStr InstLogTestMessageTexts(int nStringId)
{
    switch (nStringId) {
    case 9100:
        return CStr(u"Held [2] after [SEC] s with [GAS]");
    case 9101:
        return CStr(u"Leak [1]");
    default:
        return CStr();
    }
}

using logstest::CGasType;

TEST(InstLogTest, RecordedValuesBecomeArguments)
{
    ClearMessageTextRegistries();
    SetMessageStringSource(&InstLogTestMessageTexts);
    RegisterExpandType(CStr(u"[GAS]"), CGasType());
    auto log = MakeLog();
    DGeneric0 quantity;
    // Arguments go with placeholders by position: 41 with [2], 42 with [SEC], 43 with [GAS]. Kind
    // 1 is a number and kind 2 a text. The formatter of quantity belongs to the argument; the
    // placeholder still shapes the text, so 2.5 prints as 2.50.
    RegisterEventDesc(SEventDesc(9100, 60, 2, 0, 0, 0, SArgDesc(1, 41, quantity), SArgDesc(1, 42), SArgDesc(2, 43)));
    LogInstrumentMessage(*log->pLog, 9100, Time(1700000000), {2.5, 9.6, 77.0}, true);
    ASSERT_EQ(log->recorder.Entries.size(), 1u);
    const SEventEntry& entry = log->recorder.Entries[0];
    EXPECT_EQ(entry.m_strText.ToUtf8(), "Held 2.50 after 10 s with N2");
    EXPECT_EQ(entry.m_pDesc->GetKey(), CEventKey(60, 2));
    ASSERT_EQ(entry.m_Args.size(), 3u);   // the surplus value is ignored
    EXPECT_EQ(entry.m_Args[0].m_nArgId, 41);
    EXPECT_EQ(entry.m_Args[0].m_Number.GetFormatter(), &DGeneric0::Formatter());
    EXPECT_EQ(entry.m_Args[0].m_Number.GetValue(), 2.5);
    EXPECT_EQ(entry.m_Args[1].m_nArgId, 42);
    // The argument keeps 9.6 as received, while the text shows it rounded to 10.
    EXPECT_EQ(entry.m_Args[1].m_Number.GetValue(), 9.6);
    EXPECT_EQ(entry.m_Args[2].m_nArgId, 43);
    EXPECT_EQ(entry.m_Args[2].m_nKind, SEventArg::kText);
    EXPECT_EQ(entry.m_Args[2].m_strText.ToUtf8(), "N2");
    // The number prefix of a description.
    RegisterEventDesc(SEventDesc(9101, 61, 1, 0, 1, 0, SArgDesc(1, 1)));
    const float values[] = {3.25f};
    // The placeholder [1] prints one decimal. 3.25 is exact in binary and so a true tie, which
    // goes to the even digit: 3.2.
    EXPECT_EQ(FormatInstrumentMessage(9101, 1, values, nullptr).ToUtf8(), "61-  Leak 3.2");
    SetMessageStringSource(nullptr);
    ClearMessageTextRegistries();
}

TEST(InstLogTest, ArgumentValues)
{
    const SEventArg number(3, 2.5, nullptr);
    const SEventArg text(4, CStr(u"abc"));
    EXPECT_EQ(number.m_nKind, SEventArg::kNumber);
    // A null formatter falls back on DGeneric0. 2.5 is a tie as well and goes to the even 2.
    EXPECT_EQ(number.GetText().ToUtf8(), "2");   // DGeneric0: no decimals
    EXPECT_EQ(text.GetText().ToUtf8(), "abc");
    // A text argument leaves its number at 0, so m_nKind has to be read to know which of the two
    // fields counts.
    EXPECT_EQ(text.m_Number.GetValue(), 0.0);
    EXPECT_FALSE(number == text);
    EXPECT_TRUE(number == SEventArg(3, 2.5, nullptr));
}

} // namespace
