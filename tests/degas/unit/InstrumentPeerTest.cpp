// The instrument object against the independent degas unit over loopback,
// on a virtual clock: the 500-ms poll cycle, the fan-outs it feeds, the
// watch over a silent unit, and the unit's script channel.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Bytes.h"
#include "DegasPeer.h"
#include "support/InstLogDouble.h"
#include "core/Format.h"
#include "degas/DegasMessageTexts.h"
#include "degas/unit/DGXStatusRows.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/InstrumentDGX.h"
#include "degas/unit/InstrumentSystemKex.h"
#include "degas/unit/ScrScriptDGX.h"
#include "instrument/ScrCommTransport.h"
#include "logs/InstConfigBase.h"
#include "logs/InstLog.h"
#include "logs/InstMessageText.h"
#include "support/TestSupport.h"

using namespace degastest;

namespace {

// The serial decides how the instrument treats silence: with "DEMO01" it counts no missed polls,
// with "KX0001" it does.
class CConfig : public CInstConfigBase {
public:
    explicit CConfig(const char16_t* pSerial) : CInstConfigBase(1, CStr(), CStr(u"Degix %d")) { SetSerial(CStr(pSerial)); }
};

// Acknowledges every start request, as the degas system does.
class CAcknowledger : public CManualDGXSnk {
public:
    std::vector<std::string> calls;
    void OnPortStartRequest(const std::vector<int>& ports) override
    {
        // Builds for example "start 1 4", with the ports in the order the source hands them over.
        std::string s = "start";
        for (int p : ports)
            s += " " + std::to_string(p);
        calls.push_back(s);
        // Answered from inside the notification, so the acknowledgement goes to the unit without
        // the test doing anything; the peer then lists it as code 1 on channel 27.
        GetSource()->AcknowledgePortRequests(true, false, ports);
    }
    void OnStatus(const BYTE*) override { ++nStatus; }
    int nStatus = 0;
};

class CPortWatcher : public COperDGXSnk {
public:
    std::vector<std::string> calls;
    // Each call becomes "port state text", for example "2 5 Heating 150.0"; the tests search for
    // these exact strings.
    void OnPortState(int p, std::int32_t s, const CStr& t) override
    {
        calls.push_back(std::to_string(p) + " " + std::to_string(s) + " " + t.ToUtf8());
    }
};

// SetUp maps the messages from 2000 on to the strings from 11180 on, so message 2005 takes string
// 11185, the text the tests see for state 5. Its [1] is replaced by the first value: 150 gives
// "Heating 150.0". The other strings read "State", with no values.
CStr HeatingOrStateText(int nStringId) { return nStringId == 11185 ? CStr(u"Heating [1]") : CStr(u"State"); }

class InstrumentPeer : public ::testing::Test {
protected:
    explicit InstrumentPeer(const char16_t* pSerial = u"KX0001", std::vector<std::string> options = {})
        : peer(With(std::move(options))), net(peer), config(std::make_shared<CConfig>(pSerial))
    {
    }
    // Puts the time scale in front of the options a derived fixture passes. It is static because
    // the constructor calls it before the members exist.
    static std::vector<std::string> With(std::vector<std::string> options)
    {
        options.insert(options.begin(), {"--time-scale", "20"});
        return options;
    }
    void SetUp() override
    {
        // The registries are shared by the whole process, so ranges left by an earlier test are
        // removed before this fixture's own range goes in.
        ClearMessageTextRegistries();
        RegisterMessageRange(2000, 2021, 11180);
        SetMessageStringSource(&HeatingOrStateText);
        // The three channels are built on the link's raw pointer before the connection is made,
        // and the instrument then takes ownership of them. The link therefore has to outlive the
        // instrument.
        auto script = std::make_unique<CScrCommTransport>(net.link.get(), 28);
        auto op = std::make_unique<CComDGXOpFE>(net.link.get());
        auto man = std::make_unique<CComDGXManFE>(net.link.get());
        ASSERT_TRUE(net.Connect());
        // The instrument is constructed with a first status for each channel: 152 bytes for
        // operation and 192 for manual, all zero here, so no port state or request is present at
        // the start.
        const std::vector<BYTE> op0(152, 0);
        const std::vector<BYTE> man0(192, 0);
        instrument = std::make_unique<CInstrumentDGX>(std::move(script), std::move(op), op0.data(), std::move(man),
                                                      man0.data(), config);
        instrument->SetEventLog(log);
    }
    void TearDown() override
    {
        // The instrument goes first, while the link its channels point to and the message texts
        // are still in place.
        instrument.reset();
        SetMessageStringSource(nullptr);
        ClearMessageTextRegistries();
    }
    // One poll period; with bComplete, waits until the cycle it started has
    // ended.
    void Tick(bool bComplete)
    {
        // The timers see only the virtual clock, so one call is exactly one poll period, however
        // long the real exchange takes.
        CVirtualClock::Advance(CInstrumentDGX::kPollPeriod);
        if (bComplete) {
            ASSERT_TRUE(peer.PumpUntil([&] { return !instrument->IsCycleOutstanding(); }));
        }
        else
            peer.Settle(5);
    }
    // The channel and code of every message the peer received on 26 and 27.
    std::vector<std::string> PollRequests() const
    {
        // The prefix "recv " is 5 characters long, so substr(5, 4) turns "recv 27 0" into "27 0".
        // The order of arrival is kept, which the tests rely on.
        std::vector<std::string> out;
        for (const std::string& l : peer.lines)
            if (l.rfind("recv 26 9", 0) == 0 || l.rfind("recv 27 0", 0) == 0)
                out.push_back(l.substr(5, 4));
        return out;
    }

    // The order of these members matters. The clock is built before the peer and the link and
    // destroyed after them; the link is built on the peer, so it comes after it; the instrument,
    // declared last, would also be the first to go.
    CVirtualClock clock;
    CDegasPeer peer;
    CDegasLink net;
    std::shared_ptr<CConfig> config;
    std::shared_ptr<CInstLogDouble> log = std::make_shared<CInstLogDouble>();
    std::unique_ptr<CInstrumentDGX> instrument;
};

class DemoInstrumentPeer : public InstrumentPeer {
protected:
    DemoInstrumentPeer() : InstrumentPeer(u"DEMO01") {}
};

// Writes a degas of two stages: state 5 with the first value 1, which reads "Heating 1.0", and
// then state 1, which reads "State" and ends the run.
std::string InstrumentScenarioFile()
{
    const auto path = halden::test::HomeFolder() / "degas_scenario.json";
    halden::test::WriteFileText(path, R"({"stages": {"degas": [
        {"state": 5, "values": [1, 2, 3, 4], "seconds": 2},
        {"state": 1, "values": [0, 0, 0, 0], "seconds": 0}]}})");
    return path.string();
}

std::string LogFile() { return (halden::test::HomeFolder() / "degas_peer_log.jsonl").string(); }

class ScenarioInstrumentPeer : public InstrumentPeer {
protected:
    ScenarioInstrumentPeer()
        : InstrumentPeer(u"KX0002", {"--scenario", InstrumentScenarioFile(), "--log", LogFile()})
    {
    }
};

TEST_F(InstrumentPeer, EachTickReadsTheManualStatusThenTheOperationStatus)
{
    // Each tick waits for its cycle to end, so six ticks give six pairs in strict order, 12
    // requests in all.
    for (int i = 0; i < 6; ++i)
        Tick(true);
    std::vector<std::string> want;
    for (int i = 0; i < 6; ++i) {
        want.push_back("27 0");
        want.push_back("26 9");
    }
    EXPECT_EQ(PollRequests(), want);
    EXPECT_TRUE(log->Texts().empty());
    // Nothing goes between ticks.
    peer.Settle(100);
    EXPECT_EQ(PollRequests().size(), 12u);
}

TEST_F(InstrumentPeer, TheFanOutsCarryTheUnitsRequestsAndPortStates)
{
    CAcknowledger ack;
    ack.Attach(instrument->GetManualSource());
    CPortWatcher ports;
    ports.Attach(instrument->GetOperationSource());
    Tick(true);
    // The ports are given as 4,1 but expected back as "start 1 4": they arrive in ascending order,
    // not in the order of the request.
    peer.Do("request start 4,1");
    peer.Do("port 2 5 150 0 0 0");
    Tick(true);
    EXPECT_EQ(ack.calls, std::vector<std::string>{"start 1 4"});
    // The acknowledgement travels to the peer on its own, so the test has to wait for it before
    // reading the payload.
    ASSERT_TRUE(peer.PumpUntil([&] {
        for (const auto& l : peer.Received(27))
            if (l.rfind("1 ", 0) == 0)
                return true;
        return false;
    }));
    std::string acknowledged;
    for (const auto& l : peer.Received(27))
        if (l.rfind("1 ", 0) == 0)
            acknowledged = l.substr(2);
    // The payload is 48 bytes: six 32-bit numbers, lowest byte first (11, 40, 1, 4, 6 and 8), then
    // 48 hex zeros, which are 24 bytes.
    EXPECT_EQ(acknowledged, "0b000000" "28000000" "01000000" "04000000" "06000000" "08000000" + std::string(48, '0'));
    EXPECT_NE(std::find(ports.calls.begin(), ports.calls.end(), "2 5 Heating 150.0"), ports.calls.end());
    // The acknowledged request is gone from the next status; nothing new.
    Tick(true);
    Tick(true);
    EXPECT_EQ(ack.calls.size(), 1u);
    // Four ticks have completed, each with a manual status. More may have come, so only the lower
    // bound is checked.
    EXPECT_GE(ack.nStatus, 4);
}

TEST_F(InstrumentPeer, ASilentUnitIsNotedOnceAndPollingGoesOnWhenItAnswers)
{
    Tick(true);
    Tick(true);
    peer.Do("silence");
    Tick(false);   // this cycle will not be answered
    ASSERT_TRUE(instrument->IsCycleOutstanding());
    // The outstanding cycle started in the tick before, so each of these ticks adds one miss: 60
    // misses, and still no log entry.
    for (int i = 0; i < 60; ++i)
        Tick(false);
    EXPECT_EQ(instrument->GetMissedCount(), 60u);
    EXPECT_TRUE(log->Texts().empty());
    Tick(false);   // the 61st
    ASSERT_EQ(log->Texts().size(), 1u);
    EXPECT_NE(log->Texts()[0].find("stopped answering"), std::string::npos) << log->Texts()[0];
    EXPECT_TRUE(instrument->IsSilent());
    EXPECT_TRUE(instrument->IsCycleOutstanding());   // a new cycle at once
    // Further missed ticks while the unit is already silent must not write the note again.
    for (int i = 0; i < 10; ++i)
        Tick(false);
    EXPECT_EQ(log->Texts().size(), 1u);
    // The cycle started afresh on a silent unit must not add to the requests still waiting;
    // otherwise they would pile up for as long as the silence lasts.
    EXPECT_LE(instrument->GetManualChannel()->GetPendingCount(), 1u);
    EXPECT_LE(instrument->GetOperationChannel()->GetPendingCount(), 1u);

    peer.Do("speak");
    Tick(false);
    // The first answered cycle ends the silence and writes the second and last log entry.
    ASSERT_TRUE(peer.PumpUntil([&] { return !instrument->IsCycleOutstanding(); }));
    EXPECT_FALSE(instrument->IsSilent());
    ASSERT_EQ(log->Texts().size(), 2u);
    EXPECT_NE(log->Texts()[1].find("answers"), std::string::npos) << log->Texts()[1];
    const std::size_t nBefore = PollRequests().size();
    Tick(true);
    Tick(true);
    // Two ticks of two requests each make 4, so polling is back to one cycle per tick with nothing
    // sent twice.
    EXPECT_EQ(PollRequests().size(), nBefore + 4);
}

TEST_F(DemoInstrumentPeer, ADemonstrationUnitNeverCountsAMiss)
{
    Tick(true);
    peer.Do("silence");
    // 80 ticks are well past the 61 after which an ordinary unit is noted as silent.
    for (int i = 0; i < 80; ++i)
        Tick(false);
    EXPECT_EQ(instrument->GetMissedCount(), 0u);
    // The cycle stays open at its first half: the operation status is asked for only after the
    // manual status has been answered, so the last request to go out is "27 0" with no "26 9"
    // after it.
    EXPECT_TRUE(instrument->IsCycleOutstanding());
    EXPECT_TRUE(log->Texts().empty());
    // The one outstanding cycle is all that went out.
    EXPECT_EQ(PollRequests(), (std::vector<std::string>{"27 0", "26 9", "27 0"}));
}

class CScriptWatcher : public CScrStateNotify {
public:
    using CScrStateNotify::CScrStateNotify;
    std::vector<int> states;
    void OnScriptState(int n) override { states.push_back(n); }
};

class CScriptRecords : public CScrDataNotify {
public:
    using CScrDataNotify::CScrDataNotify;
    std::vector<std::vector<BYTE>> records;
    bool bDone = false;
    // Copies the bytes, so that the test can read the record after the notification has returned.
    void OnRecord(const BYTE* p, DWORD n) override { records.emplace_back(p, p + n); }
    void OnRecordsDone() override { bDone = true; }
};

TEST_F(InstrumentPeer, TheScriptChannelRunsACompiledScriptAndHandsOverLogMessages)
{
    CScrCommTransport* pScript = instrument->GetScriptChannel();
    CScriptWatcher watcher(pScript);
    // Attached before reporting starts, so that the first state, 1, is recorded as well as the
    // final 3.
    ASSERT_TRUE(watcher.Attach());
    ASSERT_TRUE(pScript->StartReporting());
    // The script is sent only once the channel is ready.
    ASSERT_TRUE(peer.PumpUntil([&] { return pScript->IsReady(); }));
    CScrScriptDGX script(CScrScriptDGX::kCalibrationCapacity);
    script.AddStepNumber(0);
    script.Wait(1000);
    script.AddStepNumber(1);
    script.CalibrateZero();
    ASSERT_TRUE(pScript->SendScript(script, 0xFFFF));
    ASSERT_TRUE(peer.PumpUntil([&] { return pScript->GetScriptState() == 3; }));
    EXPECT_EQ(watcher.states.front(), 1);
    EXPECT_EQ(watcher.states.back(), 3);
    // The script numbers its steps 0 and 1, so after the run the channel still shows the last one,
    // 1.
    EXPECT_EQ(pScript->GetCurrentStep(), 1);

    // Code 13, kind 1, routing 8196 and two values. 8196 is 8192 + 4, that is bits 13 and 2.
    peer.Do("log 13 1 8196 0.5 2");
    CScriptRecords records(pScript);
    ASSERT_TRUE(records.Attach());
    // The status that counts the new record reaches the channel.
    class CCounts : public CScrDataNotify {
    public:
        using CScrDataNotify::CScrDataNotify;
        WORD nB = 0;
        void OnRecordCounts(WORD, WORD b) override { nB = b; }
    } counts(pScript);
    ASSERT_TRUE(counts.Attach());
    // The record is requested only after a status has counted it; a request sent earlier could
    // reach the unit before the record exists.
    ASSERT_TRUE(peer.PumpUntil([&] { return counts.nB == 1; }));
    ASSERT_TRUE(pScript->RequestRecords(0, &records));
    ASSERT_TRUE(peer.PumpUntil([&] { return records.bDone; }));
    ASSERT_EQ(records.records.size(), 1u);
    const std::vector<BYTE>& r = records.records[0];
    ASSERT_EQ(r.size(), 24u);
    EXPECT_EQ(r[0] | (r[1] << 8), 24);       // length; (24 - 16) / 4 values
    EXPECT_EQ(r[8] | (r[9] << 8), 13);       // code
    EXPECT_EQ(r[10] | (r[11] << 8), 8196);   // routing: port 2, event log
    EXPECT_EQ(r[12] | (r[13] << 8), 1);      // unit message
    EXPECT_EQ(F32(r.data(), 16), 0.5f);
    EXPECT_EQ(F32(r.data(), 20), 2.0f);

    // A script longer than one piece of the transport arrives whole.
    CScrScriptDGX big(CScrScriptDGX::kCalibrationCapacity);
    for (int i = 0; i < 127; ++i)
        big.Wait(i);
    ASSERT_FALSE(big.IsOverflowed());
    // 127 waits of 16 bytes each make 2032 bytes, more than the 1024 that the search below uses as
    // its limit.
    ASSERT_EQ(big.GetLength(), 2032u);
    // Keeps its own copy of the script to compare with what the peer received.
    std::vector<BYTE> sent(big.GetBuffer(), big.GetBuffer() + big.GetLength());
    ASSERT_TRUE(pScript->SendScript(big, 0xFFFF));
    ASSERT_TRUE(peer.PumpUntil([&] {
        // A line holds "3 " and two hex digits per byte, so this finds a script of more than 1024
        // bytes and passes over the short one sent earlier. The big one is 2 + 2 * 2032 = 4066
        // characters long, against a limit of 2050.
        for (const auto& l : peer.Received(28))
            if (l.rfind("3 ", 0) == 0 && l.size() > 2 + 1024 * 2)
                return true;
        return false;
    }));
    for (const auto& l : peer.Received(28)) {
        if (l.rfind("3 ", 0) == 0 && l.size() > 2 + 1024 * 2) {
            EXPECT_EQ(l.substr(2), Hex(sent));
        }
    }
    CScrScriptDGX full(CScrScriptDGX::kCalibrationCapacity);
    for (int i = 0; i < 128; ++i)
        full.Wait(i);
    // Ending exactly at 2048 already counts as overflow, so 127 is the largest number of such
    // waits that fits.
    EXPECT_TRUE(full.IsOverflowed());   // the 128th would end at 2048
}

TEST_F(ScenarioInstrumentPeer, ADegasRunGoesThroughTheScenariosStagesAndIsReleased)
{
    CPortWatcher ports;
    ports.Attach(instrument->GetOperationSource());
    Tick(true);
    DegasStartBlockKex block;
    // One entry is used: index 0 of both arrays describes port 3, with two steps.
    block.count = 1;
    block.ports[0] = 3;
    block.params[0].stepCount = 2;
    ASSERT_TRUE(instrument->GetOperationChannel()->StartDegas(block));
    // Searches all calls so far rather than the latest one, so a stage that passes between two
    // checks is still found.
    auto seen = [&](const std::string& call) {
        return std::find(ports.calls.begin(), ports.calls.end(), call) != ports.calls.end();
    };
    // Bounded, so that a run that never finishes fails at the check below instead of hanging the
    // test.
    for (int i = 0; i < 400 && !seen("3 1 State"); ++i)
        Tick(true);
    EXPECT_TRUE(seen("3 5 Heating 1.0"));
    ASSERT_TRUE(seen("3 1 State"));
    // Released only after the finished state 1 has been seen; the port then returns to state 0.
    ASSERT_TRUE(instrument->GetOperationChannel()->ReleasePort(3));
    for (int i = 0; i < 50 && !seen("3 0 State"); ++i)
        Tick(true);
    EXPECT_TRUE(seen("3 0 State"));

    // The log holds every message both ways as JSON lines.
    const std::string log = halden::test::ReadFileText(LogFile());
    // 01000000 is the number 1, lowest byte first, which fits the one port in the block. The
    // search text has no closing quote, so the rest of the payload may follow.
    EXPECT_NE(log.find(R"("dir": "in", "channel": 26, "code": 10, "payload": "01000000)"), std::string::npos);
    EXPECT_NE(log.find(R"("dir": "out", "channel": 26, "code": 107)"), std::string::npos);
    EXPECT_NE(log.find(R"("dir": "in", "channel": 27, "code": 0)"), std::string::npos);
    EXPECT_NE(log.find(R"("dir": "out", "channel": 27, "code": 100)"), std::string::npos);
}

// The unit with the program's own message texts, as its set-up registers
// them.
class ProgramTextsInstrumentPeer : public InstrumentPeer {
protected:
    // The base set-up runs first because it connects the unit and installs the fixture's short
    // texts. Those are then taken out, or they would answer in place of the program's own.
    void SetUp() override
    {
        InstrumentPeer::SetUp();
        SetMessageStringSource(nullptr);
        ClearMessageTextRegistries();
        RegisterDegasMessageTexts();
    }
};

std::string Fixed2(double d)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", d);
    return buffer;
}

TEST_F(ProgramTextsInstrumentPeer, EveryPortStateReadsAsTextTheNamedOnesInWords)
{
    // The rows get the state through the operation source they are attached to, so a change made
    // on the peer shows only after a poll.
    CDGXStatusRows rows(instrument->GetOperationChannel());
    rows.Attach(instrument->GetOperationSource());
    Tick(true);
    // Each stage by its name, with the values the unit sends with it in the
    // user's units (here mmHg and kelvin): 10 the evacuation rate and the
    // pressure below which the evacuation runs unrestricted, 11 the vacuum
    // level, 12 the evacuation time in seconds, 13 the step, the number of
    // steps, the ramp rate and the soak temperature in degrees Celsius, 14
    // the step, the number of steps and the soak temperature, 19 the
    // check's reading and its pressure change.
    struct SCase {
        int nState;
        const char* pszValues;
        std::string expected;
    };
    // In the state 13 case the values 1 2 10 150 become step 1 of 2, 10.0 °C/min and 150 + 273.15
    // = 423.15, shown as 423 K. The ramp rate stays in degrees Celsius although the temperature is
    // in kelvin. States 21 and 300 check the fallback, which lists all four values.
    const std::vector<SCase> cases = {
        {0, "0 0 0 0", "Idle"},
        {1, "0 0 0 0", "Finished"},
        {2, "0 0 0 0", "Cancelled"},
        {3, "0 0 0 0", "Halted"},
        {4, "0 0 0 0", "Waiting for the unit"},
        {5, "0 0 0 0", "Paused"},
        {6, "0 0 0 0", "Opening the port"},
        {7, "0 0 0 0", "Starting"},
        {8, "0 0 0 0", "Closing the port"},
        {9, "0 0 0 0", "Preparing the port"},
        {10, "2.5 7.5 0 0", "Evacuating at 2.50 mmHg/s down to 7.50 mmHg"},
        {11, "0.01 0 0 0", "Evacuating to 0.0100 mmHg"},
        {12, "600 0 0 0", "Evacuating for 600 s"},
        {13, "1 2 10 150", "Heating, step 1 of 2: 10.0 \u00B0C/min to 423 K"},
        {14, "2 2 150 0", "Soaking, step 2 of 2 at 423 K"},
        {15, "0 0 0 0", "Cooling"},
        {16, "0 0 0 0", "Waiting to backfill: End Check goes on"},
        {17, "0 0 0 0", "Backfilling after the degas"},
        {18, "0 0 0 0", "Cancelling"},
        {19, "3 -0.25 0 0", "Check running: reading 3, change -0.2500 mmHg"},
        {20, "0 0 0 0", "Backfilling"},
        // States beyond the unit's messages still show their code and values.
        {21, "1.5 2.25 0 0", "State 21: 1.5, 2.25, 0, 0"},
        {300, "1.5 2.25 0 0", "State 300: 1.5, 2.25, 0, 0"},
    };
    for (const SCase& c : cases) {
        peer.Do("port 1 " + std::to_string(c.nState) + " " + c.pszValues);
        for (int i = 0; i < 20 && rows.Row(1).code != c.nState; ++i)
            Tick(true);
        // Without this stop, a state that did not arrive within 20 ticks would have the text of
        // the previous case compared instead.
        ASSERT_EQ(rows.Row(1).code, c.nState);
        EXPECT_EQ(rows.Row(1).state.ToUtf8(), c.expected) << c.nState;
        // The row and the source each give the state as text; both must word it alike.
        EXPECT_EQ(instrument->GetOperationSource()->GetStateText(1).ToUtf8(), c.expected) << c.nState;
    }
    // Detached while the source still exists; the instrument that owns it is destroyed later, in
    // TearDown.
    rows.DetachFromSource();
}

TEST(DegasUnitMessages, EveryUnitMessageReadsAsTextWithItsNumber)
{
    // No fixture is used here, so the test clears the shared registries itself, at its start and
    // again at its end.
    ClearMessageTextRegistries();
    RegisterDegasMessageTexts();
    // 1.5 and 2.25 are exact in binary, so two decimals give 1.50 and 2.25 with no rounding in
    // doubt.
    const float values[4] = {1.5F, 2.25F, 0.0F, 0.0F};
    for (int nCode = 0; nCode < 24; ++nCode) {
        const int nMessage = CInstrumentSystemKex::kUnitMessageBase + nCode;
        const std::string text = FormatDegixMessage(nMessage, 4, values, nullptr).ToUtf8();
        // Code 13 has a wording of its own, and only its beginning is compared; the other 23 codes
        // share one pattern with the number and four values.
        if (nCode == 13) {
            EXPECT_EQ(text.rfind("Outgas rate: ", 0), 0u) << text;
        }
        else
            EXPECT_EQ(text, "Unit message " + std::to_string(nCode) + ": " + Fixed2(1.5) + ", " + Fixed2(2.25) + ", " +
                                Fixed2(0) + ", " + Fixed2(0));
    }
    // Beyond the unit's messages: the number and the values.
    EXPECT_EQ(FormatDegixMessage(2124, 4, values, nullptr).ToUtf8(),
              FormatToStr(MakeFormatFromId(IDS_DEGIX_MESSAGE_ANY) % 2124 % CStr(u"1.5, 2.25, 0, 0")).ToUtf8());
    // With no values and a null pointer, the text must still name the message number.
    EXPECT_NE(FormatDegixMessage(2124, 0, nullptr, nullptr).ToUtf8().find("2124"), std::string::npos);
    ClearMessageTextRegistries();
}

} // namespace
