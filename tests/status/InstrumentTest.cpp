// The status source's requests and the poller against a far end on another
// data link: the request layouts, one pending requester per port, reply
// routing, one status request at a time, and polling that survives a lost
// reply and a link reset. Time is virtual.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "diagnostics/DiagCounters.h"
#include "core/SettingsFile.h"
#include "instrument/DeviceHalden.h"
#include "instrument/HaldenUnit.h"
#include "instrument/InstConfigHalden.h"
#include "manualcontrol/ManualSrc.h"
#include "platform/PrivateProfile.h"
#include "status/DiagDataHalvik.h"
#include "status/Instrument.h"
#include "storage/FileManager.h"
#include "StatusTestSupport.h"
#include "support/TestSupport.h"

namespace {

using statustest::Bytes;
using statustest::CRecordingSink;

// Each callback becomes one line of text in a shared list, so a test can compare kind, value and
// order at once. The calibration callback gets a pointer without a length, and only its first byte
// is noted.
class CManualRecorder : public CManualSnk {
public:
    using CManualSnk::CManualSnk;
    std::vector<std::string> items;
    void OnDeviceValue(float v) override { items.push_back("value " + statustest::Num(v)); }
    void OnDeviceFlag(std::int32_t n) override { items.push_back("flag " + std::to_string(n)); }
    void OnCalibrationBlock(const BYTE* p) override { items.push_back("calibration " + std::to_string(p[0])); }
};

class InstrumentTest : public ::testing::Test {
protected:
    InstrumentTest()
    {
        // Nothing is lost on the medium, so a request stays unanswered only because the test sends
        // no reply.
        medium.SetReliable(true);
        Bytes startup(SPortStatusBlock::kReplySize, 0);
        instrument = std::make_unique<CInstrument>(std::make_unique<CDeviceHalden>(&a, config), startup.data(),
                                                   nullptr, config, &manager);
    }

    // The far end answers with a message of the id.
    void Reply(BYTE id, Bytes bytes)
    {
        // QueueMessage is given only a pointer and a length, so the fixture keeps the bytes
        // itself. They then outlive this call, and a deque leaves its earlier elements in place
        // when it grows at the end.
        replies.push_back(std::move(bytes));
        ASSERT_TRUE(far.QueueMessage(id, replies.back().data(), static_cast<DWORD>(replies.back().size())));
        Settle();
    }
    // The condition never holds, so Run uses up its limits and gives the messages under way time
    // to arrive. Tests call this before they look at what was received.
    void Settle() { medium.Run([] { return false; }, 50, 200); }
    // What reached the far end, as "<id> <hex>".
    std::vector<std::string> Received()
    {
        std::vector<std::string> out;
        for (const auto& m : far.received)
            out.push_back(std::to_string(m.id) + " " + halden::test::HexBytes(m.bytes));
        // Reading the list empties it, so the next call shows newer messages only. CountOf leaves
        // the list alone and its counts are cumulative, so a call of Received in between would
        // start them again from zero.
        far.received.clear();
        return out;
    }
    std::size_t CountOf(BYTE id) const
    {
        std::size_t n = 0;
        for (const auto& m : far.received)
            n += m.id == id ? 1 : 0;
        return n;
    }
    // Builds a zeroed reply with the port in its first nWidth bytes, low byte first: port -1 in
    // four bytes gives FF FF FF FF. A count goes into bytes 2 and 3, so it may be combined only
    // with a port of two bytes; a wider port would be partly overwritten. For example, 1001 is
    // stored as E9 03.
    static Bytes WithPort(std::size_t nSize, int nPort, int nWidth, int nCount = 0)
    {
        Bytes bytes(nSize, 0);
        for (int i = 0; i < nWidth; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<BYTE>(static_cast<unsigned>(nPort) >> (8 * i));
        if (nCount != 0) {
            bytes[2] = static_cast<BYTE>(nCount);
            bytes[3] = static_cast<BYTE>(nCount >> 8);
        }
        return bytes;
    }
    CStatusSrc& Source() { return *instrument->GetStatusSource(); }

    CVirtualClock clock;
    CFileManager manager{CStr(u"HALDEN-1"), false};
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    std::shared_ptr<CInstConfigHalden> config = MakeHaldenUnit(2, u"0815");
    // Declared after the manager, the links and the configuration it is built on, so it is
    // destroyed before them.
    std::unique_ptr<CInstrument> instrument;
    CRecordingTransport far{&b, 1};
    std::deque<Bytes> replies;
};

TEST_F(InstrumentTest, RequestsAndPortCommandsGoOutWithTheirLayouts)
{
    CRecordingSink run(&Source());
    EXPECT_TRUE(Source().RequestPoint(2, 4, &run));
    // An entry number with two different bytes shows the byte order: 0x0102 goes out as 02 01,
    // ahead of the port as 01 00. RequestPoint likewise puts the point before the port.
    EXPECT_TRUE(Source().RequestSatPressureEntry(1, 0x0102, &run));
    EXPECT_TRUE(Source().RequestFreeSpace(0, &run));
    EXPECT_TRUE(Source().RequestSatPressure(1, &run));
    EXPECT_TRUE(Source().RequestSatPressureTable(2, &run));
    EXPECT_TRUE(Source().RequestPoints(0, &run));
    EXPECT_TRUE(Source().CancelPorts(5));
    EXPECT_TRUE(Source().ContinuePorts(1));
    EXPECT_TRUE(Source().SuspendPorts(2));
    EXPECT_TRUE(Source().ResumePorts(4));
    // This single call sends two messages, id 4 and then id 1, so eleven accepted calls give
    // twelve lines below.
    EXPECT_TRUE(Source().CloseAllValves());
    // Ports run from 0 to 2 here. A request outside that range returns false and sends nothing,
    // which the list of received messages confirms.
    EXPECT_FALSE(Source().RequestPoints(3, &run));
    EXPECT_FALSE(Source().RequestPoint(-1, 0, &run));
    Settle();
    EXPECT_EQ(Received(), (std::vector<std::string>{
                              "22 04 00 02 00",
                              "20 02 01 01 00",
                              "17 00",
                              "18 01",
                              "19 02",
                              "21 00",
                              "26 05 00",
                              "23 01 00",
                              "24 02 00",
                              "25 04 00",
                              "4 00",
                              "1 FF FF 01 00 00 00 00 00",
                          }));
}

TEST_F(InstrumentTest, EachReplyGoesToItsPortsLatestRequesterOnly)
{
    CRecordingSink first(&Source()), second(&Source()), other(&Source());
    ASSERT_TRUE(Source().RequestPoints(1, &first));
    ASSERT_TRUE(Source().RequestPoints(1, &second));   // replaces the first
    ASSERT_TRUE(Source().RequestFreeSpace(0, &other));
    EXPECT_EQ(Source().GetPendingRequester(1), &second);
    Settle();
    // The reply names port 1 in its first two bytes, and that alone selects the requester.
    // Delivery also uses up the request, so the repeated reply for port 1 further down reaches
    // nobody.
    Reply(107, WithPort(16008, 1, 2, 3));
    EXPECT_TRUE(first.items.empty());
    EXPECT_EQ(second.items, std::vector<std::string>{"107 1 16008"});
    Reply(103, WithPort(16, 0, 4));
    EXPECT_EQ(other.items, std::vector<std::string>{"103 0 16"});
    // Nobody waits for port 2 (nor for port 1 any more).
    Reply(107, WithPort(16008, 2, 2));
    Reply(107, WithPort(16008, 1, 2));
    EXPECT_EQ(second.items.size(), 1u);
    EXPECT_EQ(Source().GetPendingRequester(1), nullptr);
}

TEST_F(InstrumentTest, ARequesterThatLeavesGetsNoReply)
{
    auto run = std::make_unique<CRecordingSink>(&Source());
    run->Attach();
    ASSERT_TRUE(Source().RequestPoint(2, 0, run.get()));
    // Destroying the sink must also withdraw its pending request; a pointer left behind would send
    // the next reply to a dead object.
    run.reset();
    EXPECT_EQ(Source().GetPendingRequester(2), nullptr);
    Settle();
    Reply(108, WithPort(20, 2, 2));   // reaches nobody, breaks nothing
}

TEST_F(InstrumentTest, RepliesWithAStrangePortOrCountReachNobody)
{
    CRecordingSink run(&Source());
    ASSERT_TRUE(Source().RequestPoints(0, &run));
    // Handed to the source directly: the channel drops them already.
    const Bytes port3 = WithPort(16008, 3, 2);
    Source().OnPortData107(port3.data(), static_cast<DWORD>(port3.size()));
    const Bytes tooMany = WithPort(16008, 0, 2, 1001);
    Source().OnPortData107(tooMany.data(), static_cast<DWORD>(tooMany.size()));
    const Bytes negative = WithPort(16, -1, 4);
    Source().OnPortData103(negative.data(), static_cast<DWORD>(negative.size()));
    EXPECT_TRUE(run.items.empty());
    // A rejected reply does not use up the request: the requester is still waiting and receives
    // the good reply that follows. The count of 1000 there is accepted while 1001 was refused,
    // which pins the limit from both sides.
    EXPECT_EQ(Source().GetPendingRequester(0), &run);
    const Bytes good = WithPort(16008, 0, 2, 1000);
    Source().OnPortData107(good.data(), static_cast<DWORD>(good.size()));
    EXPECT_EQ(run.items, std::vector<std::string>{"107 0 16008"});
}

TEST_F(InstrumentTest, OneStatusRequestAtATimeAndTheReplyFansOut)
{
    CRecordingSink view(&Source());
    view.Attach();
    // Clearing after attaching leaves out anything the attachment itself delivered, so the lists
    // hold only what the reply raises.
    view.Clear();
    CManualRecorder manual(instrument->GetManualSource());
    manual.Connect();
    manual.items.clear();
    instrument->StartPolling();
    ASSERT_TRUE(medium.Run([&] { return CountOf(0) == 1; }, 1000, 1000));
    // Unanswered: no second request within the time-out.
    medium.Run([] { return false; }, 2000, CInstrument::GetPollTimeout() - 600);
    EXPECT_EQ(CountOf(0), 1u);
    EXPECT_TRUE(instrument->IsPollOutstanding());

    SPortStatusBlock part;
    part.ports[0].bActive = 1;
    Bytes reply = statustest::Reply(part);
    reply[76] = 0x42;   // the calibration block's first byte
    Reply(100, reply);
    // The block is reported before the change found in it, here port 0 turning active. Manual
    // control gets the calibration part of the same reply, with 0x42 noted as 66.
    EXPECT_EQ(view.items, (std::vector<std::string>{"block 516", "active 100"}));
    EXPECT_EQ(manual.items, (std::vector<std::string>{"calibration 66"}));
    // The next tick asks again.
    ASSERT_TRUE(medium.Run([&] { return CountOf(0) == 2; }, 1000, 1000));
}

TEST_F(InstrumentTest, AnUnansweredStatusRequestIsGivenUpAfterTheTimeOut)
{
    instrument->StartPolling();
    ASSERT_TRUE(medium.Run([&] { return CountOf(0) == 1; }, 1000, 1000));
    const std::uint64_t sent = CVirtualClock::Now();
    ASSERT_TRUE(medium.Run([&] { return CountOf(0) == 2; }, 1000, 10000));
    EXPECT_GE(CVirtualClock::Now() - sent, CInstrument::GetPollTimeout());
    // The upper bound allows two poll periods beyond the time-out, because the repeated request
    // need not go out at the very moment the time-out ends.
    EXPECT_LE(CVirtualClock::Now() - sent, CInstrument::GetPollTimeout() + 2 * CInstrument::kPollPeriod);
    // The late reply of the first request still counts once.
    CRecordingSink view(&Source());
    view.Attach();
    view.Clear();
    Reply(100, Bytes(516, 0));
    Reply(100, Bytes(516, 0));
    // Two replies arrive but only one is passed on, so a surplus reply does not raise the status a
    // second time.
    EXPECT_EQ(view.items, std::vector<std::string>{"block 516"});
}

TEST_F(InstrumentTest, ALinkResetDoesNotEndPolling)
{
    instrument->StartPolling();
    ASSERT_TRUE(medium.Run([&] { return CountOf(0) == 1; }, 1000, 1000));
    a.Initialize();
    // The reset has to release the outstanding request, since the poller sends no new one while it
    // waits. The count checked next includes the request sent before the reset, so 2 means polling
    // has resumed.
    ASSERT_TRUE(medium.Run([&] { return !instrument->IsPollOutstanding(); }, 1000, 1000));
    ASSERT_TRUE(medium.Run([&] { return CountOf(0) >= 2; }, 1000, 2000));
}

TEST_F(InstrumentTest, UnsolicitedReadingAndFlagReachManualControl)
{
    CManualRecorder manual(instrument->GetManualSource());
    manual.Connect();
    manual.items.clear();
    // A reading is requested before message 109, while 110 arrives without any request of its own;
    // both have to reach the connected sink, in that order.
    ASSERT_TRUE(instrument->GetDevice()->RequestReading());
    Reply(109, {0, 0, 0x20, 0x41});   // 10.0f
    Reply(110, {1});
    EXPECT_EQ(manual.items, (std::vector<std::string>{"value 10", "flag 1"}));
}

TEST_F(InstrumentTest, TheDiagnosticsRecordFollowsTheUnitValue)
{
    auto& diag = *instrument->GetDiagData();
    EXPECT_TRUE(diag.IsReady());
    EXPECT_TRUE(diag.IsAttached());
    EXPECT_EQ(diag.GetFileSpec().GetPath().ToUtf8(), config->GetStatusFileSpec().GetPath().ToUtf8());
    SPortStatusBlock part;
    const auto rate = [&] { return static_cast<CManifoldOutgasRateDiag*>(diag.GetDiag(2))->GetRate(); };
    for (float value : {5.0f, 7.0f, 7.0f, 0.0f}) {
        part.unitValue = value;
        // Polling is not started here. The test requests each status itself, with the instrument
        // as the requester, so each of the four replies answers exactly one request and the unit
        // values arrive in a known order.
        ASSERT_TRUE(instrument->GetDevice()->RequestStatus(instrument.get()));
        Reply(100, statustest::Reply(part));
    }
    // 5 after 0 raises nothing; 7 is taken; 0 is not a rate.
    EXPECT_EQ(rate(), 7.0f);
}

} // namespace
