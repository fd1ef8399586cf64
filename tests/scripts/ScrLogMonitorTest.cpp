// The script log monitor: which records it asks for (wrapped numbers, a
// new log, a stored position outside the range, a lost request), how it
// moves its numbers, the record times, and its part in the unit's status
// file across a reopen.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "core/BinaryIO.h"
#include "logs/InstConfigBase.h"
#include "sample/SampleLog.h"
#include "scripts/ScrLogMonitor.h"
#include "storage/FileManager.h"
#include "support/TestSupport.h"

namespace {

// Hands back exactly the path it was built with, so a test decides where the status file lies and
// can point it into a folder that does not exist.
class CStatusConfig : public CInstConfigBase {
public:
    explicit CStatusConfig(const std::filesystem::path& file)
        : CInstConfigBase(1, CStr(), CStr(u"Unit %d")), m_File(CStr::FromUtf8(file.string()))
    {
    }
    CFileSpec GetStatusFileSpec() const override { return m_File; }

private:
    CFileSpec m_File;
};

class CMonitor : public CScrLogMonitor {
public:
    using CScrLogMonitor::CScrLogMonitor;
    // Numbers passed to FetchFrom, in call order. The tests compare the whole list, so one request
    // too many fails as well as a wrong one.
    std::vector<WORD> fetched;

protected:
    // Notes the request instead of sending it. No answer follows by itself: a test plays the unit
    // with Give and then OnRecordsDone, or drops the request with OnFetchLost.
    bool FetchFrom(WORD nNumber) override
    {
        fetched.push_back(nNumber);
        return true;
    }
};

// Builds a 16-byte record whose byte 0 equals its size. The number lies low byte first in bytes 2
// and 3, the milliseconds likewise in bytes 4 to 7: 2500 is 0x9C4 and gives C4 09 00 00.
std::vector<BYTE> Record(WORD nNumber, DWORD nMs = 0)
{
    std::vector<BYTE> r(16, 0);
    r[0] = 16;
    r[2] = static_cast<BYTE>(nNumber);
    r[3] = static_cast<BYTE>(nNumber >> 8);
    for (int i = 0; i < 4; ++i)
        r[4 + static_cast<std::size_t>(i)] = static_cast<BYTE>(nMs >> (8 * i));
    return r;
}

class ScrLogMonitorTest : public ::testing::Test {
protected:
    ScrLogMonitorTest()
        : folder(halden::test::FreshFolder()),
          manager(CStr(u"HALDEN-1"), false),
          config(std::make_shared<CStatusConfig>(folder / "1234.sst"))
    {
    }
    // Each call builds a fresh monitor with an empty fetched list over the same config. A second
    // call after the first monitor is gone is therefore a reopen of the same status file, unless a
    // test has replaced config.
    std::unique_ptr<CMonitor> Open()
    {
        return std::make_unique<CMonitor>(
            nullptr, CScrLogMonitor::kAnalyzerCode, config, nullptr,
            [this](const BYTE* p, DWORD n, CScrLogMonitor&, CInstConfigBase* pConfig) {
                EXPECT_EQ(pConfig, config.get());
                // Puts the number together from the two bytes that Record splits it into.
                handled.push_back(static_cast<WORD>(p[2] | (p[3] << 8)));
                EXPECT_GE(n, 4u);
            },
            &manager);
    }
    // Puts the four stored numbers in place through the part's own record.
    static void Stored(CScrLogMonitor& m, WORD nFirst, WORD nEnd, WORD nNext)
    {
        // The record is 27 bytes long: a leading 1, four 16-bit numbers of which the last is 0
        // here, and 18 zero bytes.
        std::ostringstream os;
        os.put(1);
        for (WORD v : {nFirst, nEnd, nNext, WORD(0)})
            NBinaryIO::WriteU16(os, v);
        os << std::string(18, '\0');
        std::istringstream is(os.str());
        // A failed ASSERT leaves this helper but not the calling test, which then goes on with the
        // old numbers.
        ASSERT_NE(m.Read(is), 0);
    }
    static void Give(CScrLogMonitor& m, WORD nNumber, DWORD nMs = 0)
    {
        const std::vector<BYTE> r = Record(nNumber, nMs);
        m.OnRecord(r.data(), static_cast<DWORD>(r.size()));
    }

    // The constructor builds config from folder, and members are initialised in the order of their
    // declaration, so folder has to stay above config.
    std::filesystem::path folder;
    CFileManager manager;
    std::shared_ptr<CStatusConfig> config;
    std::vector<WORD> handled;
};

TEST_F(ScrLogMonitorTest, OnlyNewRecordsAreAskedForAndThePositionSurvivesAReopen)
{
    {
        // The inner block ends this monitor's life before the second one opens the same file, so
        // what the second one knows comes from storage.
        auto m = Open();
        ASSERT_TRUE(m->IsValid());
        EXPECT_TRUE(m->IsStored());
        // The second count is the number after the last record: 10 and 12 mean that records 10 and
        // 11 are there.
        m->OnRecordCounts(10, 12);
        EXPECT_EQ(m->fetched, std::vector<WORD>{10});
        m->OnRecordCounts(10, 12);   // outstanding: no second request
        EXPECT_EQ(m->fetched.size(), 1u);
        Give(*m, 10);
        Give(*m, 11);
        m->OnRecordsDone();
        EXPECT_EQ(m->GetNext(), 12);
        // Two records have moved next from 10 to 12, which is the end, so finishing the answer
        // must not start another request.
        EXPECT_EQ(m->fetched.size(), 1u);
        m->SetRunStart(CDateTime(__time64_t(1700000000)));
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "1234.sst"));
    auto m = Open();
    EXPECT_EQ(m->GetFirst(), 10);
    EXPECT_EQ(m->GetEnd(), 12);
    EXPECT_EQ(m->GetNext(), 12);
    EXPECT_TRUE(m->HasRunStart());
    EXPECT_EQ(m->GetRunStart().GetTime(), 1700000000);

    // first 10, end 15, next 12: from 12; the answer 12, 13, 14 leaves 15.
    m->OnRecordCounts(10, 15);
    EXPECT_EQ(m->fetched, std::vector<WORD>{12});
    Give(*m, 12);
    Give(*m, 13);
    Give(*m, 14);
    m->OnRecordsDone();
    EXPECT_EQ(m->GetNext(), 15);
    m->OnRecordCounts(10, 15);
    EXPECT_EQ(m->fetched, std::vector<WORD>{12});
    // The handler's list belongs to the fixture and spans both monitors: no record was handled
    // twice or skipped across the reopen.
    EXPECT_EQ(handled, (std::vector<WORD>{10, 11, 12, 13, 14}));

    m->ClearRunStart();
    m.reset();
    EXPECT_FALSE(Open()->HasRunStart());
}

TEST_F(ScrLogMonitorTest, WithoutAStatusFileNothingIsStoredButTheMonitorWorks)
{
    // The parent folder does not exist, and the last check makes sure that the monitor has not
    // created it.
    config = std::make_shared<CStatusConfig>(folder / "missing" / "1234.sst");
    auto m = Open();
    EXPECT_FALSE(m->IsStored());
    m->OnRecordCounts(0, 2);
    EXPECT_EQ(m->fetched, std::vector<WORD>{0});
    Give(*m, 0);
    Give(*m, 1);
    m->OnRecordsDone();
    EXPECT_EQ(m->GetNext(), 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(ScrLogMonitorTest, WhereTheFetchStarts)
{
    struct SCase {
        WORD first, end, storedNext;
        WORD countsFirst, countsEnd;
        std::vector<WORD> fetched;
        WORD next;
    };
    // A stored next between first and end is kept, otherwise the fetch starts at first. Numbers
    // below first count as 65536 higher, which makes 2 valid in the first row; 65533 in the last
    // row is already above 65530 and needs no lifting.
    const SCase cases[] = {
        {65530, 4, 2, 65530, 4, {2}, 2},    // wrapped: E 65540, N 65538
        {0, 3, 20, 0, 3, {0}, 0},            // a new log
        {5, 9, 2, 5, 9, {5}, 5},             // stored next below the range
        {5, 9, 30, 5, 9, {5}, 5},            // and above it
        {5, 9, 9, 5, 9, {}, 9},              // nothing new
        {65530, 4, 65533, 65530, 4, {65533}, 65533},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.storedNext);
        auto m = Open();
        // Overwrites whatever the previous row left in the shared status file.
        Stored(*m, c.first, c.end, c.storedNext);
        m->OnRecordCounts(c.countsFirst, c.countsEnd);
        EXPECT_EQ(m->fetched, c.fetched);
        // No record has been given yet, so a changed next, such as 20 becoming 0, is the work of
        // OnRecordCounts alone.
        EXPECT_EQ(m->GetNext(), c.next);
    }
}

TEST_F(ScrLogMonitorTest, ARecordAtTheEndMovesTheEndAndALostFetchIsAskedAgain)
{
    auto m = Open();
    Stored(*m, 0, 5, 5);
    Give(*m, 5);
    EXPECT_EQ(m->GetEnd(), 6);
    EXPECT_EQ(m->GetFirst(), 0);
    EXPECT_EQ(m->GetNext(), 6);
    // The range from 8 round to 7 holds 65535 records. One more makes the end 8, and with first
    // also 8 the log would look empty, so first has to move on to 9.
    Stored(*m, 8, 7, 7);
    Give(*m, 7);
    EXPECT_EQ(m->GetEnd(), 8);
    EXPECT_EQ(m->GetFirst(), 9);

    // A request lost in a link reset does not stop the monitor.
    Stored(*m, 0, 3, 0);
    m->fetched.clear();
    m->OnRecordCounts(0, 3);
    EXPECT_TRUE(m->IsRequestOutstanding());
    m->OnFetchLost();
    // No record arrived, so next is still 0 and the repeated request starts at the same number as
    // the lost one.
    EXPECT_EQ(m->fetched, (std::vector<WORD>{0, 0}));
    EXPECT_TRUE(m->IsRequestOutstanding());
}

TEST_F(ScrLogMonitorTest, RecordTimesAndPortLogs)
{
    auto m = Open();
    const __time64_t before = std::time(nullptr);
    m->SetRunStart(CDateTime(__time64_t(1000000)));
    const std::vector<BYTE> late = Record(1, 2500);
    const std::vector<BYTE> zero = Record(2, 0);
    // 2500 ms after the start is 1000002.5 seconds, and the half second is dropped.
    EXPECT_EQ(m->GetRecordTime(late.data(), 16).GetTime(), 1000002);
    EXPECT_GE(m->GetRecordTime(zero.data(), 16).GetTime(), before);   // 0 ms: now
    m->ClearRunStart();
    // Without a run start the 2500 ms have nothing to count from, so the current time is used.
    EXPECT_GE(m->GetRecordTime(late.data(), 16).GetTime(), before);

    CSampleLog log(static_cast<CFileManager*>(nullptr));
    m->SetPortSampleLog(2, &log);
    m->SetRunStart(CDateTime(__time64_t(1000000)));
    m->AddPortLogEntry(2, late.data(), 16, CStr(u"dosing"), 0);
    // Ports 12 and 3 have not been given a log. Their entries must vanish quietly and not land in
    // the log of port 2.
    m->AddPortLogEntry(12, late.data(), 16, CStr(u"nowhere"), 0);
    m->AddPortLogEntry(3, late.data(), 16, CStr(u"no log"), 0);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetItem(0).GetText().ToUtf8(), "dosing");
    EXPECT_EQ(log.GetItem(0).GetTime().GetTime(), 1000002);
}

TEST_F(ScrLogMonitorTest, TheNoticeTextNamesTheUnit)
{
    CStr text;
    text.LoadResString(CScrLogMonitor::IDS_NOTICE);
    // Compared with the placeholders still unfilled, so both must stand in the resource in this
    // order.
    EXPECT_EQ(text.ToUtf8(), "%1%: %2%");
}

} // namespace
