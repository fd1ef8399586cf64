// The analyzer's manual-control source: the device requests of the manual
// commands as an independent analyzer (tests/peers/analyzer_peer.py)
// receives them over a loopback link, the command texts and their trace in
// the secured mode, and the items that a status block yields to its sinks.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "core/OptionKeys.h"
#include "instrument/DeviceHalden.h"
#include "logs/InstLog.h"
#include "instrument/AnalyzerPeerLink.h"
#include "manualcontrol/ManualSrc.h"
#include "StatusBlock.h"
#include "support/InstLogDouble.h"
#include "support/TestSupport.h"

namespace {

using mctest::Block;
using mctest::EmptyBlock;
using mctest::PutFloat;
using mctest::PutU32;

// Exercises CManualSrc from both of its ends. The fixture tests send commands through a
// CDeviceHalden over the loopback link and compare the hex that the peer reports, while
// CRecordingNotify collects the command texts. The other tests work without a device: they fill a
// status block, hand it to the constructor or to UpdateStatus, and compare what CRecordingSink
// wrote down. Sinks and notifies take part only after Connect, and a sink's Connect replays the
// current items at once, so tests clear the list before the step they check.
CStr Text(UINT nId) { return CStr(nId); }

// Writes down every item it is told, as short texts.
class CRecordingSink : public CManualSnk {
public:
    using CManualSnk::CManualSnk;
    std::vector<std::string> items;
    // Runs after the item is stored, so a hook that disconnects the sink still leaves the item
    // that triggered it in the list.
    std::function<void(const std::string&)> onItem;

    void OnValve(int n, int open) override { Add("valve " + std::to_string(n) + " " + std::to_string(open)); }
    void OnManifoldTemperature(double v, double s) override { Add("temp " + Num(v) + " " + Num(s)); }
    void OnPressure(int i, double v, double s) override
    {
        Add("press " + std::to_string(i) + " " + Num(v) + " " + Num(s));
    }
    void OnServo(const SManualServo& s) override
    {
        Add("servo " + Num(s.target) + " " + std::to_string(s.nMode) + " " + std::to_string(s.nOpen));
    }
    // Four flags in one run, in the order raised, lowered, rising, lowering: "0100" is lowered and
    // at rest, "0001" is on its way down.
    void OnElevator(const SManualElevator& e) override
    {
        Add("elevator " + std::to_string(e.bRaised) + std::to_string(e.bLowered) + std::to_string(e.bRising) +
            std::to_string(e.bLowering));
    }
    // Records the first byte only, so a change further along the calibration block shows up as a
    // repeated item with the same number.
    void OnCalibrationBlock(const BYTE* p) override { Add("calibration " + std::to_string(p[0])); }
    void OnGasName1(const CStr& s) override { Add("gas1 " + s.ToUtf8()); }
    void OnGasName2(const CStr& s) override { Add("gas2 " + s.ToUtf8()); }
    void OnGasName3(const CStr& s) override { Add("gas3 " + s.ToUtf8()); }
    void OnDeviceValue(float v) override { Add("value " + Num(v)); }
    void OnDeviceFlag(std::int32_t n) override { Add("flag " + std::to_string(n)); }
    void OnUpdateEnd() override { Add("end"); }

    // NaN gets a fixed spelling because the C library may print it in several ways, with a sign
    // for instance. Other values go through %g, which drops trailing zeros: 45.5 gives "45.5" and
    // 760.0 gives "760".
    static std::string Num(double v)
    {
        if (std::isnan(v))
            return "nan";
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

private:
    void Add(const std::string& item)
    {
        items.push_back(item);
        if (onItem)
            onItem(item);
    }
};

// Several of these can share one log, so the name prefix shows who was told and the position shows
// in which order. The log is borrowed and must outlive the notify; the tests declare it first for
// that reason.
class CRecordingNotify : public CManualNotify {
public:
    CRecordingNotify(CManualSrc* pSource, std::vector<std::string>* pLog, std::string name)
        : CManualNotify(pSource), m_pLog(pLog), m_name(std::move(name))
    {
    }
    void OnManualCommand(const CStr& strText) override { m_pLog->push_back(m_name + ": " + strText.ToUtf8()); }

private:
    std::vector<std::string>* m_pLog;
    std::string m_name;
};

class CConfig : public CInstConfigBase {
public:
    CConfig() : CInstConfigBase(1, CStr(), CStr(u"Unit %d")) {}
};

// The analyzer on the far end of a loopback link.
class ManualSrcPeerTest : public ::testing::Test, protected CAnalyzerPeerLink {
protected:
    ManualSrcPeerTest() { peer.Do("set device off"); }
    // The next device request the analyzer received: "<id> <hex>".
    std::string NextRequest()
    {
        // The prefix is seven characters long, so "recv 1 9 -" is answered as "9 -". An empty line
        // from the wait becomes "(none)", which matches no expected request and reads clearly in a
        // failure message.
        const std::string line = peer.WaitLine([](const std::string& l) { return l.rfind("recv 1 ", 0) == 0; });
        return line.empty() ? "(none)" : line.substr(7);
    }

    // The order of these members matters: the device is built from config, and the source from
    // both block and device, so each has to stand before its user. Destruction runs backwards, so
    // the source goes before the device it points to.
    std::shared_ptr<CConfig> config = std::make_shared<CConfig>();
    CDeviceHalden device{&link, config};
    Block block = EmptyBlock();
    CManualSrc source{block.data(), &device};
};

TEST_F(ManualSrcPeerTest, CommandsReachTheAnalyzerInTheirLayoutsAndTellTheirTexts)
{
    std::vector<std::string> told;
    CRecordingNotify first(&source, &told, "first");
    CRecordingNotify second(&source, &told, "second");
    first.Connect();
    second.Connect();
    struct SCase {
        std::function<bool()> command;
        std::string request;
        // Left empty where only the agreement between the two notifies is checked, as in the
        // SetServo(7, 1.5, 0) row.
        CStr text;
    };
    // The target is written as "0" and the mode as its own string, matching the SetServo(1, 0.0,
    // 1) row.
    const CStr servoText = FormatToStr(MakeFormatFromId(CManualSrc::IDS_SERVO) % Text(CManualSrc::IDS_SERVO_ON) %
                                       CStr(u"0") % CStr(u"mmHg") % Text(CManualSrc::IDS_SERVO_MODE1));
    // Request 1 carries two little-endian 32-bit masks, close first and open second, with valve n
    // at bit n - 1. Opening valve 10 sets 0x200 in the second mask, hence the bytes 00 02 00 00 at
    // the end; valve 17 sets 0x10000. Valve 0 is accepted and sends two empty masks. The servo
    // request holds the on flag, then the mode, then the target as a float: 1.5 is 0x3FC00000,
    // sent as 0000c03f. Switches of 7 and 3 both go out as 01.
    const SCase cases[] = {
        {[&] { return source.OpenValve(10); }, "1 0000000000020000",
         FormatToStr(MakeFormatFromId(CManualSrc::IDS_OPEN_VALVE) % 10)},
        {[&] { return source.CloseValve(1); }, "1 0100000000000000",
         FormatToStr(MakeFormatFromId(CManualSrc::IDS_CLOSE_VALVE) % 1)},
        {[&] { return source.OpenValve(17); }, "1 0000000000000100",
         FormatToStr(MakeFormatFromId(CManualSrc::IDS_OPEN_VALVE) % 17)},
        {[&] { return source.OpenValve(0); }, "1 0000000000000000",
         FormatToStr(MakeFormatFromId(CManualSrc::IDS_OPEN_VALVE) % 0)},
        {[&] { return source.PulseValve(5); }, "2 10000000",
         FormatToStr(MakeFormatFromId(CManualSrc::IDS_PULSE_VALVE) % 5)},
        {[&] { return source.SetServo(1, 0.0, 1); }, "3 0100010000000000", servoText},
        {[&] { return source.SetServo(7, 1.5, 0); }, "3 010000000000c03f", CStr()},
        {[&] { return source.CloseServo(0); }, "4 00", Text(CManualSrc::IDS_CLOSE_SERVO_OFF)},
        {[&] { return source.CloseServo(3); }, "4 01", Text(CManualSrc::IDS_CLOSE_SERVO_ON)},
        {[&] { return source.MoveElevator(1); }, "7 01", Text(13041)},
        {[&] { return source.MoveElevator(2); }, "7 02", Text(13042)},
        {[&] { return source.MoveElevator(0); }, "7 00", Text(13040)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.request);
        told.clear();
        // Stops the test when a command is refused, as there would be no request to wait for.
        ASSERT_TRUE(c.command());
        EXPECT_EQ(NextRequest(), c.request);
        // Both entries are indexed below, so a wrong count has to end the test here.
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[0].substr(0, 7), "first: ");
        EXPECT_EQ(told[1].substr(0, 8), "second: ");
        // The prefixes "first: " and "second: " are seven and eight characters long; what follows
        // must be the same text for both.
        EXPECT_EQ(told[0].substr(7), told[1].substr(8));
        if (!c.text.IsEmpty()) {
            EXPECT_EQ(told[0].substr(7), c.text.ToUtf8());
        }
    }
    // The expected text comes from the same formatter as the real one, so a unit lost in
    // formatting would be lost on both sides and still compare equal. This looks for the unit
    // itself.
    EXPECT_NE(servoText.ToUtf8().find("mmHg"), std::string::npos);
}

TEST_F(ManualSrcPeerTest, ValvesOutsideTheSchematicAndUnknownElevatorCommandsSendAndTellNothing)
{
    std::vector<std::string> told;
    CRecordingNotify notify(&source, &told, "n");
    notify.Connect();
    // 18 is the first number past the last valve. 32 would still be a bit of a 32-bit mask, while
    // 35 and 1000 would shift beyond it. Zero is missing here because OpenValve accepts it.
    for (int nValve : {18, -1, 32, 35, 1000}) {
        EXPECT_FALSE(source.OpenValve(nValve));
        EXPECT_FALSE(source.CloseValve(nValve));
        EXPECT_FALSE(source.PulseValve(nValve));
    }
    // The accepted commands are 0 to 2, so these two are the nearest values outside on either
    // side.
    EXPECT_FALSE(source.MoveElevator(3));
    EXPECT_FALSE(source.MoveElevator(-1));
    EXPECT_TRUE(told.empty());
    // The next request the analyzer hears is the marker sent after them.
    ASSERT_TRUE(source.CalRequest9());
    // The dash stands where the hex would be when a request carries no bytes.
    EXPECT_EQ(NextRequest(), "9 -");
    EXPECT_TRUE(told.empty());
}

TEST_F(ManualSrcPeerTest, CalibrationForwardersSendTheirRequestsWithoutText)
{
    std::vector<std::string> told;
    CRecordingNotify notify(&source, &told, "n");
    notify.Connect();
    const double values[3] = {1.0, 2.5, -4.0};
    // The double is narrowed to a float: 25.0 is 0x41C80000, sent as 0000c841, followed by 7 as a
    // little-endian 32-bit integer.
    ASSERT_TRUE(source.CalRequest11(25.0, 7));
    EXPECT_EQ(NextRequest(), "11 0000c84107000000");
    // Three floats and then the integer: 1.0, 2.5 and -4.0 become 0000803f, 00002040 and 000080c0,
    // and -1 becomes ffffffff.
    ASSERT_TRUE(source.CalRequest13(values, -1));
    EXPECT_EQ(NextRequest(), "13 0000803f00002040000080c0ffffffff");
    ASSERT_TRUE(source.CalRequest10());
    EXPECT_EQ(NextRequest(), "10 -");
    // The notify was connected all along, so an empty log means that these requests have no
    // command text.
    EXPECT_TRUE(told.empty());
}

// ---- texts in the secured mode ---------------------------------------------------------

TEST(ManualSrcTest, InTheSecuredModeEveryCommandTextGoesToTheEventLogForTheAuditTrail)
{
    Block block = EmptyBlock();
    // There is no device, so the results of the commands are not checked; the trace is written all
    // the same.
    CManualSrc source(block.data(), nullptr);
    auto pLog = std::make_shared<CInstLogDouble>();
    source.SetEventLog(pLog);
    source.OpenValve(3);
    EXPECT_TRUE(pLog->entries.empty());   // not secured
    // Set after the source was built and used, so the source has to look at the key when a command
    // comes and not once at construction.
    SetOptionKey(kOptionKeySecuredMode);
    source.OpenValve(3);
    source.MoveElevator(1);
    source.SetServo(1, 100.0, 0);
    source.OpenValve(18);   // refused: no trace
    // Cleared before the assertions: a failing ASSERT leaves the test at once and would otherwise
    // keep the mode on for the tests that follow.
    ClearOptionKey(kOptionKeySecuredMode);
    // Valve 3, the elevator and the servo leave one entry each; the call before the key was set
    // and the refused valve 18 leave none.
    ASSERT_EQ(pLog->entries.size(), 3u);
    EXPECT_EQ(pLog->entries[0].text, FormatToStr(MakeFormatFromId(CManualSrc::IDS_OPEN_VALVE) % 3).ToUtf8());
    EXPECT_EQ(pLog->entries[1].text, Text(13041).ToUtf8());
    for (const auto& entry : pLog->entries) {
        EXPECT_EQ(entry.nEvent, INSTLOG_SERVICE);
        EXPECT_TRUE(entry.bAudit);
    }
}

// ---- status items ----------------------------------------------------------------------

TEST(ManualSrcTest, ANewSinkHearsEveryItemEndingWithUpdateEndBeforeConnectReturns)
{
    Block block = EmptyBlock();
    // Valve n is bit n - 1, so 0x12, binary 10010, has bits 1 and 4 set.
    PutU32(block, 0, 0x00012); // valves 2 and 5 open
    PutFloat(block, 4, 45.5f);
    PutFloat(block, 32, 1.0f);
    // The readings lie at 8 to 28 and their second values at 40 to 60, four bytes apart; reading 5
    // takes offsets 28 and 60.
    for (int i = 0; i < 6; ++i) {
        PutFloat(block, 8 + 4 * static_cast<std::size_t>(i), static_cast<float>(i) + 0.5f);
        PutFloat(block, 40 + 4 * static_cast<std::size_t>(i), static_cast<float>(i) + 100.0f);
    }
    // The servo has its target at 64, its mode at 68 and its open flag at 70. The elevator flags
    // take one byte each from 72, so the 1 at 73 means lowered. The calibration block starts at
    // 76, and its 0xAB is the 171 expected below.
    PutFloat(block, 64, 760.0f);
    block[68] = 1;
    block[70] = 1;
    block[72] = 0;
    block[73] = 1;
    block[76] = 0xAB;
    // The seed is 640 bytes long: this block, then an all-zero block of the same size.
    halden::test::OfferFuzzSeed("status_blocks",
                                std::string(block.begin(), block.end()) + std::string(EmptyBlock().size(), '\0'));
    CManualSrc source(block.data(), nullptr);
    // The second name is left unset; the replay still tells it, as "gas2 " with nothing after it.
    source.SetGasName1(CStr(u"N2"));
    source.SetGasName3(CStr(u"Ar"));
    source.SetDeviceValue(2.5f);
    source.SetDeviceFlag(-3);
    CRecordingSink sink(&source);
    // Constructing a sink does not register it; the replay comes from Connect.
    EXPECT_TRUE(sink.items.empty());
    sink.Connect();
    std::vector<std::string> expected;
    for (int n = 1; n <= 17; ++n)
        expected.push_back("valve " + std::to_string(n) + ((n == 2 || n == 5) ? " 1" : " 0"));
    expected.push_back("temp 45.5 1");
    for (int i = 0; i < 6; ++i)
        expected.push_back("press " + std::to_string(i) + " " + std::to_string(i) + ".5 " + std::to_string(100 + i));
    expected.insert(expected.end(), {"servo 760 1 1", "elevator 0100", "calibration 171", "gas1 N2", "gas2 ",
                                     "gas3 Ar", "value 2.5", "flag -3", "end"});
    EXPECT_EQ(sink.items, expected);
    // 17 valves, the temperature, 6 readings, servo, elevator, calibration, 3 gas names, value,
    // flag and end make 33.
    EXPECT_EQ(sink.items.size(), 33u);
    EXPECT_TRUE(sink.IsConnected());
    EXPECT_EQ(source.GetSinkCount(), 1);
}

TEST(ManualSrcTest, OnlyChangedItemsAreToldInAscendingOrderWithUpdateEndLast)
{
    Block block = EmptyBlock();
    CManualSrc source(block.data(), nullptr);
    CRecordingSink sink(&source);
    sink.Connect();
    struct SCase {
        const char* what;
        std::function<void(Block&)> change;
        std::vector<std::string> items;
    };
    // The rows run in order on one block and build on each other. The second values 3 and 9 set in
    // the second row cause no item by themselves but appear later, in "temp 30 3" and "press 1 2
    // 9".
    const SCase cases[] = {
        {"nothing", [](Block&) {}, {}},
        {"second values only",
         [](Block& b) {
             // Offset 32 is the temperature's second value and 44 that of reading 1. Byte 36 lies
             // between the second values and belongs to no item either.
             PutFloat(b, 32, 3.0f);
             PutFloat(b, 44, 9.0f);
             b[36] = 7;
         },
         {}},
        {"the last byte of the calibration block", [](Block& b) { b[319] = 1; }, {"calibration 0", "end"}},
        {"valve 17 and a reading", [](Block& b) {
             // 0x10000 is bit 16, valve 17, and offset 12 is reading 1. The row after it keeps
             // this bit set while filling the bits above it.
             PutU32(b, 0, 0x10000);
             PutFloat(b, 12, 2.0f);
         },
         {"valve 17 1", "press 1 2 9", "end"}},
        {"valve mask bits above 17 change nothing", [](Block& b) { PutU32(b, 0, 0xFFFE0000u | 0x10000u); }, {}},
        {"servo, elevator, temperature",
         [](Block& b) {
             b[70] = 1;
             b[75] = 1;
             PutFloat(b, 4, 30.0f);
         },
         {"temp 30 3", "servo 0 0 1", "elevator 0001", "end"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        sink.items.clear();
        c.change(block);
        source.UpdateStatus(block.data());
        // When nothing changed, the list has to be empty altogether: even the end item is left
        // out.
        EXPECT_EQ(sink.items, c.items);
    }
}

TEST(ManualSrcTest, AReadingThatIsNotANumberIsToldAtEveryPoll)
{
    Block block = EmptyBlock();
    // Offset 20 is reading 3. NaN compares unequal to itself, so an unchanged block still counts
    // as a change for the two items that hold it, and for no others.
    PutFloat(block, 8 + 4 * 3, std::numeric_limits<float>::quiet_NaN());
    PutFloat(block, 4, std::numeric_limits<float>::quiet_NaN());
    CManualSrc source(block.data(), nullptr);
    CRecordingSink sink(&source);
    sink.Connect();
    for (int poll = 0; poll < 3; ++poll) {
        sink.items.clear();
        source.UpdateStatus(block.data());
        EXPECT_EQ(sink.items, (std::vector<std::string>{"temp nan 0", "press 3 nan 0", "end"}));
    }
}

TEST(ManualSrcTest, ASinkThatLeavesDuringABroadcastMakesNoOtherSinkSkippedOrToldTwice)
{
    Block block = EmptyBlock();
    CManualSrc source(block.data(), nullptr);
    std::vector<std::unique_ptr<CRecordingSink>> sinks;
    for (int i = 0; i < 4; ++i) {
        sinks.push_back(std::make_unique<CRecordingSink>(&source));
        sinks.back()->Connect();
        // Drops the replay from Connect, so that only the broadcast is compared below.
        sinks.back()->items.clear();
    }
    // Sink 1 leaves at its valve item; sink 2 removes sink 0 (before it).
    sinks[1]->onItem = [&](const std::string& item) {
        if (item == "valve 1 1")
            sinks[1]->Disconnect();
    };
    // Sink 0 was told the valve before sink 2 removes it, so it keeps that item but never hears
    // the end. Its removal moves the later sinks forward in the middle of the round, and sink 3
    // must still get each item once.
    sinks[2]->onItem = [&](const std::string& item) {
        if (item == "valve 1 1")
            sinks[0]->Disconnect();
    };
    PutU32(block, 0, 1);
    source.UpdateStatus(block.data());
    EXPECT_EQ(sinks[0]->items, (std::vector<std::string>{"valve 1 1"}));
    EXPECT_EQ(sinks[1]->items, (std::vector<std::string>{"valve 1 1"}));
    EXPECT_EQ(sinks[2]->items, (std::vector<std::string>{"valve 1 1", "end"}));
    EXPECT_EQ(sinks[3]->items, (std::vector<std::string>{"valve 1 1", "end"}));
    EXPECT_EQ(source.GetSinkCount(), 2);
}

TEST(ManualSrcTest, ASinkThatLeavesDuringItsReplayEndsTheReplay)
{
    Block block = EmptyBlock();
    CManualSrc source(block.data(), nullptr);
    CRecordingSink sink(&source);
    // Set before Connect, because the replay runs inside that call. With an all-zero block "temp 0
    // 0" is the first item after the 17 valves, so the sink leaves with 18 items.
    sink.onItem = [&](const std::string& item) {
        if (item == "temp 0 0")
            sink.Disconnect();
    };
    sink.Connect();
    EXPECT_EQ(sink.items.size(), 18u);
    EXPECT_EQ(sink.items.back(), "temp 0 0");
    EXPECT_FALSE(sink.IsConnected());
    EXPECT_EQ(source.GetSinkCount(), 0);
}

TEST(ManualSrcTest, TheSinkListGrowsBeyondTwentyAndGasNamesEndWithUpdateEnd)
{
    Block block = EmptyBlock();
    CManualSrc source(block.data(), nullptr);
    std::vector<std::unique_ptr<CRecordingSink>> sinks;
    for (int i = 0; i < 25; ++i) {
        sinks.push_back(std::make_unique<CRecordingSink>(&source));
        sinks.back()->Connect();
        sinks.back()->items.clear();
    }
    // A gas name is followed by an end item, whereas a device value is told alone.
    source.SetGasName2(CStr(u"He"));
    source.SetDeviceValue(1.0f);
    for (auto& pSink : sinks)
        EXPECT_EQ(pSink->items, (std::vector<std::string>{"gas2 He", "end", "value 1"}));
    // Destroying a connected sink takes it off the source's list, which is why the count falls to
    // zero without a Disconnect.
    sinks.clear();
    EXPECT_EQ(source.GetSinkCount(), 0);
}

TEST(ManualSrcTest, PartiesOutlivingTheSourceAreLetGo)
{
    std::vector<std::string> told;
    // A null block and a null device are both accepted, and parties can still connect.
    auto pSource = std::make_unique<CManualSrc>(nullptr, nullptr);
    CRecordingSink sink(pSource.get());
    CRecordingNotify notify(pSource.get(), &told, "n");
    sink.Connect();
    notify.Connect();
    // The source's destructor disconnects whoever is left. Both parties are destroyed only after
    // this, at the end of the test, and must no longer reach for the source.
    pSource.reset();
    EXPECT_FALSE(sink.IsConnected());
    EXPECT_FALSE(notify.IsConnected());
}

} // namespace
