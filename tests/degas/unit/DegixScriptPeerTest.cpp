// A degas step script on the independent degas unit: a recording block
// around a set-temperature step and a wait, compiled as the script editor
// compiles it and sent over the unit's script channel. The unit's log of
// what it received holds the compiled records byte for byte, the unit runs
// them to the end and the recorded message it logs comes back.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Bytes.h"
#include "DegasPeer.h"
#include "degas/unit/ScrDGXSteps.h"
#include "degas/unit/ScrScriptDGX.h"
#include "instrument/ScrCommTransport.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrInstrumentKind.h"
#include "support/TestSupport.h"

using namespace degastest;

namespace {

const auto kPeerLog = [] { return halden::test::HomeFolder() / "degix_script_peer.log"; };

std::string Scenario()
{
    // Record 4 of the compiled script (0x7FF0, 0x7FFD, 0x7FF8, 0x7FF9,
    // 0x7FFA, ...) is the recording block's start.
    const auto path = halden::test::HomeFolder() / "degix_script_scenario.json";
    halden::test::WriteFileText(path, R"({"script_log": [{"record": 4, "code": 13, "kind": 1, "flags": 0,
        "values": [755.5]}]})");
    return path.string();
}

class CStates : public CScrStateNotify {
public:
    using CScrStateNotify::CScrStateNotify;
    int nState = -1;
    void OnScriptState(int n) override { nState = n; }
};

class CRecords : public CScrDataNotify {
public:
    using CScrDataNotify::CScrDataNotify;
    std::vector<std::vector<BYTE>> records;
    WORD nCount = 0;
    bool bDone = false;
    void OnRecord(const BYTE* p, DWORD n) override { records.emplace_back(p, p + n); }
    void OnRecordsDone() override { bDone = true; }
    void OnRecordCounts(WORD, WORD b) override { nCount = b; }
};

class DegixScriptPeer : public ::testing::Test {
protected:
    DegixScriptPeer()
        : peer({"--time-scale", "20", "--scenario", Scenario(), "--log", PeerLog()}), net(peer)
    {
    }
    static std::string PeerLog()
    {
        std::filesystem::remove(kPeerLog());
        return kPeerLog().string();
    }
    void SetUp() override
    {
        RegisterDegixScriptKind();
        channel = std::make_unique<CScrCommTransport>(net.link.get(), 28);
        ASSERT_TRUE(net.Connect());
    }
    void TearDown() override
    {
        channel.reset();
        GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS).ReleasePrototypes();
    }

    CVirtualClock clock;
    CDegasPeer peer;
    CDegasLink net;
    std::unique_ptr<CScrCommTransport> channel;
};

TEST_F(DegixScriptPeer, ARecordedTemperatureStepAndWaitRunOnTheUnitByteForByte)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_DEGAS);
    auto start = std::make_unique<CScrDGXRecordStart>();
    start->GetRecordData().Select(0, true);
    start->GetRecordData().Select(5, true);
    start->m_dInterval = 0.5;
    std::unique_ptr<CScrAnlStep> stop(start->CreateEndStep());
    auto temperature = std::make_unique<CScrDGXSetTemperature>();
    temperature->m_PortFlags[0] = 1;
    temperature->m_HeatFlags[0] = 1;
    temperature->m_Temperatures[0] = DTempCHeaterDegas(150);
    auto wait = std::make_unique<CScrDGXWait>();
    wait->m_nKind = CScrDGXWait::KIND_SECONDS;
    wait->m_Seconds = DScrDGXTimeSec(0.01);
    start->RegisterRecordSet(script.GetRecordDataRegistry());
    ASSERT_TRUE(script.InsertStep(std::move(start), 0));
    ASSERT_TRUE(script.InsertStep(std::move(temperature), 1));
    ASSERT_TRUE(script.InsertStep(std::move(wait), 2));
    ASSERT_TRUE(script.InsertStep(std::move(stop), 3));

    CScrScriptDGX compiled(CScrScriptDGX::kCalibrationCapacity);
    script.Compile(compiled);
    ASSERT_FALSE(compiled.IsOverflowed());
    const std::vector<unsigned char> sent(compiled.GetBuffer(), compiled.GetBuffer() + compiled.GetLength());

    CStates states(channel.get());
    ASSERT_TRUE(states.Attach());
    CRecords records(channel.get());
    ASSERT_TRUE(records.Attach());
    ASSERT_TRUE(channel->StartReporting());
    ASSERT_TRUE(peer.PumpUntil([&] { return channel->IsReady(); }));
    ASSERT_TRUE(channel->SendScript(compiled, 0xFFFF));
    ASSERT_TRUE(peer.PumpUntil([&] { return states.nState == 3; }, 50'000));

    // The unit's own log of what reached it: the compiled records whole.
    const std::string log = halden::test::ReadFileText(kPeerLog());
    const std::string wanted = "\"dir\": \"in\", \"channel\": 28, \"code\": 3, \"payload\": \"" + Hex(sent) + "\"";
    EXPECT_NE(log.find(wanted), std::string::npos) << log.substr(0, 2000);

    // The message the unit recorded at the block's start comes back.
    ASSERT_TRUE(peer.PumpUntil([&] { return records.nCount >= 1; }));
    ASSERT_TRUE(channel->RequestRecords(0, &records));
    ASSERT_TRUE(peer.PumpUntil([&] { return records.bDone; }));
    ASSERT_EQ(records.records.size(), 1u);
    const std::vector<BYTE>& r = records.records[0];
    ASSERT_EQ(r.size(), 20u);
    EXPECT_EQ(r[8] | (r[9] << 8), 13);
    EXPECT_EQ(F32(r.data(), 16), 755.5f);

    // What the unit carried out: the recording block's records, opcode 10
    // with port 1 heated to 150, then the 10 ms wait.
    std::vector<std::int32_t> opcodes;
    for (std::size_t at = 0; at + 8 <= sent.size(); at += 8 + std::size_t(I32(sent.data(), at + 4)))
        opcodes.push_back(I32(sent.data(), at));
    EXPECT_EQ(opcodes, (std::vector<std::int32_t>{0x7FF0, 0x7FFD, 0x7FF8, 0x7FF9, 0x7FFA, 0x7FFD, 10, 0x7FFD, 0,
                                                  0x7FFD, 0x7FFB}));
    script.Clear();
}

} // namespace
