// A degas unit's service test run whole on the independent degas unit: a
// "*.SVT-Kex" test file whose script records a set around a set-temperature
// step and a wait goes through the service-test run state over loopback
// (the unit's clock time-scaled). The unit's own log of what reached it
// holds the records the degas steps compile to, byte for byte, and every
// recorded-data packet the unit sent lands in the test file, read again
// from disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "degas/unit/Bytes.h"
#include "degas/unit/DegasPeer.h"
#include "degas/unit/ScrDGXSteps.h"
#include "degas/unit/ScrScriptDGX.h"
#include "instrument/ScrCommTransport.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/editors/ServiceTestAnalysisState.h"
#include "storage/FileManager.h"
#include "storage/ReportDest.h"
#include "support/TestSupport.h"
#include "ui/statemachine/WizzardState.h"

namespace fs = std::filesystem;
using namespace degastest;

namespace {

const auto kPeerLog = [] { return halden::test::HomeFolder() / "degas_service_test_peer.log"; };

class CPeerOwner : public CWizzardHandler, public CServiceTestRunOwner {
public:
    void OnEvent(int nEvent) override { events.push_back(nEvent); }
    void SaveProgress() override {}
    std::vector<int> events;
};

// The run state with its report output kept out of the windows.
class CPeerRunState : public CServiceTestAnalysisState {
public:
    using CServiceTestAnalysisState::CServiceTestAnalysisState;
    void ReportToDestination(const CFileSpec&) override {}
    void WriteRunResult(const CFileSpec&) override {}
    void WriteNativeReport(const CFileSpec&) override {}
};

// The entries of every recorded-data reply (13) the unit logged as sent on
// the script channel, by set, block and place in the block.
std::map<std::tuple<int, int, int>, std::vector<unsigned char>> SentEntries(const std::string& log)
{
    std::map<std::tuple<int, int, int>, std::vector<unsigned char>> entries;
    const std::string key = "\"dir\": \"out\", \"channel\": 28, \"code\": 13, \"payload\": \"";
    for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        const std::size_t from = at + key.size();
        const std::string hex = log.substr(from, log.find('"', from) - from);
        std::vector<unsigned char> p;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            p.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        if (p.size() < 12)
            continue;
        const int set = p[0] | (p[1] << 8);
        const std::size_t values = std::size_t(p[2] | (p[3] << 8));
        const int block = p[6] | (p[7] << 8);
        const int count = p[8] | (p[9] << 8);
        const std::size_t size = 4 + 4 * values;
        for (int i = 0; i < count && 12 + std::size_t(i + 1) * size <= p.size(); ++i) {
            const auto first = p.begin() + std::ptrdiff_t(12 + std::size_t(i) * size);
            entries[{set, block, i}] = std::vector<unsigned char>(first, first + std::ptrdiff_t(size));
        }
    }
    return entries;
}

class DegasServiceTestPeer : public ::testing::Test {
protected:
    DegasServiceTestPeer()
        : folder(halden::test::FreshFolder()), manager(CStr(u"HALDEN-1"), false),
          dest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1),
          peer({"--time-scale", "20", "--log", PeerLog()}), net(peer)
    {
    }
    static std::string PeerLog()
    {
        fs::remove(kPeerLog());
        return kPeerLog().string();
    }
    void SetUp() override
    {
        RegisterDegixScriptKind();
        RegisterScriptSampleFactory(CScrInstrumentKind::KIND_DEGAS);
        // As the program does at start: test files keep their recorded
        // blocks apart from their segments.
        NScrCollected::RegisterServiceTestFiles();
        channel = std::make_unique<CScrCommTransport>(net.link.get(), 28);
        ASSERT_TRUE(net.Connect());
    }
    void TearDown() override
    {
        channel.reset();
        GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS).ReleasePrototypes();
    }

    // The test file: channels 0 and 5 recorded every half second around
    // port 1 heated to 150 and a wait of 10 ms.
    CFileSpec MakeTest()
    {
        const CFileSpec spec(CStr::FromUtf8((folder / "DEGAS01.SVT-Kex").string()));
        CScrSample sample(CScrInstrumentKind::KIND_DEGAS, &manager, spec, CSampleBase::MODE_EDIT, true);
        EXPECT_TRUE(sample.IsValid());
        CScrAnlScript& script = sample.GetConditions()->GetScript();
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
        EXPECT_TRUE(script.InsertStep(std::move(start), 0));
        EXPECT_TRUE(script.InsertStep(std::move(temperature), 1));
        EXPECT_TRUE(script.InsertStep(std::move(wait), 2));
        EXPECT_TRUE(script.InsertStep(std::move(stop), 3));
        EXPECT_NE(sample.SaveToFile(CFileSpec()), 0);
        return spec;
    }

    fs::path folder;
    CFileManager manager;
    CReportDest dest;
    CPeerOwner owner;
    CVirtualClock clock;
    CDegasPeer peer;
    CDegasLink net;
    std::unique_ptr<CScrCommTransport> channel;
};

TEST_F(DegasServiceTestPeer, ARecordedTemperatureStepAndWaitRunIntoTheTestFile)
{
    const CFileSpec spec = MakeTest();
    auto pList = std::make_shared<CServiceTestSamplesData>(1055, CScrInstrumentKind::KIND_DEGAS);
    pList->LoadEntry(0, spec, 4, true);
    ASSERT_NE(pList->GetTestSample(0), nullptr);

    // What the file's script compiles to for the degas unit.
    std::vector<unsigned char> wanted;
    {
        CScrScriptDGX compiled(CScrScriptDGX::kStepScriptCapacity);
        pList->GetTestSample(0)->GetConditions()->GetScript().Compile(compiled);
        ASSERT_FALSE(compiled.IsOverflowed());
        wanted.assign(compiled.GetBuffer(), compiled.GetBuffer() + compiled.GetLength());
    }
    std::vector<std::int32_t> opcodes;
    for (std::size_t at = 0; at + 8 <= wanted.size(); at += 8 + std::size_t(I32(wanted.data(), at + 4)))
        opcodes.push_back(I32(wanted.data(), at));
    ASSERT_EQ(opcodes, (std::vector<std::int32_t>{0x7FF0, 0x7FFD, 0x7FF8, 0x7FF9, 0x7FFA, 0x7FFD, 10, 0x7FFD, 0,
                                                  0x7FFD, 0x7FFB}));

    ASSERT_TRUE(channel->StartReporting());
    ASSERT_TRUE(peer.PumpUntil([&] { return channel->IsReady(); }));
    CPeerRunState state(&owner, nullptr, pList, dest, channel.get(), nullptr, 0);
    state.OnEntry();
    ASSERT_EQ(state.GetStatus(), CWizzardState::STATUS_ACTIVE);
    ASSERT_TRUE(peer.PumpUntil([&] { return state.IsFinished(); }, 50));
    EXPECT_EQ(pList->GetRunStatus(0), CServiceTestAnalysisState::RUN_FINISHED);
    EXPECT_TRUE(owner.events.empty());

    // The unit's log: the compiled records whole, as the script message.
    const std::string log = halden::test::ReadFileText(kPeerLog());
    EXPECT_NE(log.find("\"dir\": \"in\", \"channel\": 28, \"code\": 3, \"payload\": \"" +
                       Hex(wanted.data(), wanted.size()) + "\""),
              std::string::npos)
        << log.substr(0, 3000);

    // Every entry the unit sent is in the test file, in order, and nothing
    // else: the run lets the file go and it is opened again from disk.
    const auto sent = SentEntries(log);
    ASSERT_FALSE(sent.empty());
    pList->ReleaseEntryFiles();
    ASSERT_EQ(pList->GetTestSample(0), nullptr);
    auto pDone = std::make_unique<CScrSample>(CScrInstrumentKind::KIND_DEGAS, &manager, spec,
                                              CSampleBase::MODE_READ, true);
    ASSERT_TRUE(pDone->IsValid());
    EXPECT_EQ(pDone->GetStatus(), CServiceTestAnalysisState::FILE_DONE);
    CScrCollTableData& table = pDone->GetCollectedData()->GetRecordTable(0);
    ASSERT_EQ(table.GetValueCount(), 2u);
    ASSERT_EQ(table.GetRecordCount(), sent.size());
    DWORD index = 0;
    for (const auto& [where, bytes] : sent) {
        EXPECT_EQ(std::get<0>(where), 0);
        const BYTE* pRecord = table.GetRecord(index);
        ASSERT_NE(pRecord, nullptr);
        EXPECT_EQ(std::vector<unsigned char>(pRecord, pRecord + bytes.size()), bytes) << "record " << index;
        // Channels 0 and 5 as the unit numbers them, each recorded as its
        // number plus one half.
        EXPECT_EQ(F32(bytes.data(), 4), 0.5f);
        ++index;
    }
    EXPECT_EQ(pDone->GetCollectedData()->GetRecordTable(1).GetRecordCount(), 0u);
}

} // namespace
