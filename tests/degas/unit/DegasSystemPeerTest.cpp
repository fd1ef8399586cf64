// The degas system of a networked degas unit against the independent degas
// unit over loopback, on a virtual clock: the start block it sends, a run's
// end and the port's release, the unit's own start and stop requests, and
// the ports restored after a restart of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Bytes.h"
#include "DegasPeer.h"
#include "support/InstLogDouble.h"
#include "instrument/units/InstrumentSystemBase.h"
#include "core/Format.h"
#include "core/RestartCounter.h"
#include "core/SettingsFile.h"
#include "degas/unit/DegasSamplesData.h"
#include "degas/unit/DegasSystemKex.h"
#include "degas/unit/DegixChain.h"
#include "degas/unit/EvacBackfill.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/InstrumentDGX.h"
#include "instrument/ScrCommTransport.h"
#include "logs/InstLog.h"
#include "logs/InstMessageText.h"
#include "sample/DegasCond.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/SampleLog.h"
#include "storage/PostWatch.h"
#include "support/TestSupport.h"

using namespace degastest;
using namespace smpfile;

namespace {

// Stands in for the port sample table the instrument's operation source writes to. It keeps the
// last pointer set for each port, so a test can see a sample arrive (non-null) and leave (null).
// Ports are numbered 0 to 5 here.
class CPortSamples : public COperDGXPortSamples {
public:
    std::array<std::shared_ptr<CGasAdsSample>, 6> samples;
    void SetPortSample(int nPort, const std::shared_ptr<CGasAdsSample>& p) override
    {
        samples[static_cast<std::size_t>(nPort)] = p;
    }
};

// The same text for each message id, so that no string resource is needed.
CStr StateText(int) { return CStr(u"State"); }

// The count of open restart tasks can only be read by opening one: begin returns the count with
// the new task included, hence the minus 1, and the end call takes the task back. With two tasks
// open, begin returns 3 and the result is 2.
int RestartCount()
{
    const int n = RestartTaskBegin() - 1;
    RestartTaskEnd();
    return n;
}

// Runs inside the constructor's initialiser list, so the scenario file is on disk before the peer
// is built with its path.
std::string SystemScenarioFile()
{
    const auto path = halden::test::HomeFolder() / "degas_system_scenario.json";
    // A degas run heats for a long time: the tests end it themselves.
    halden::test::WriteFileText(path, R"({"stages": {"degas": [
        {"state": 5, "values": [1, 2, 3, 4], "seconds": 100000}],
        "evacuate": [{"state": 10, "values": [1, 2, 0, 0], "seconds": 100000}],
        "backfill": [{"state": 20, "values": [0, 0, 0, 0], "seconds": 100000}]}})");
    return path.string();
}

class DegasSystemPeer : public CSampleFileTest {
protected:
    // The peer must exist before the link that refers to it. Members are built in the order of
    // their declaration, so peer has to stay declared ahead of net.
    DegasSystemPeer() : peer({"--time-scale", "20", "--scenario", SystemScenarioFile()}), net(peer) {}

    void SetUp() override
    {
        CSampleFileTest::SetUp();
        ClearMessageTextRegistries();
        RegisterMessageRange(2000, 2021, 11180);
        SetMessageStringSource(&StateText);
        GetUnitSystemServices().postCommand = [this](UINT n) { commands.push_back(n); };
        // The serial has to be in the settings before the configuration object of unit 1 is built,
        // since its validity is asserted right after.
        ProfileWriteString(CDegixChain::UnitSettingsFile(), CStr(u"Degix 1"), CStr(u"Serial"), CStr(u"KX0001"));
        config = std::make_shared<CInstConfigKex>(1);
        ASSERT_TRUE(config->IsValid());
        // The samples data is kept in the status file, and its folder does not exist yet in a
        // fresh home folder.
        std::filesystem::create_directories(
            std::filesystem::path(config->GetStatusFileSpec().GetPath().ToUtf8()).parent_path());
        ASSERT_TRUE(net.Connect());
        // An all-zero operation status puts each port in state 0, so no port counts as running at
        // the start.
        MakeInstrument(std::vector<BYTE>(152, 0));
        // Taken before any system exists. Tests compare against this baseline, so tasks left open
        // elsewhere in the process do not disturb them.
        nRestart0 = RestartCount();
    }
    // Tears down against the order of use: the system refers to the instrument, and the instrument
    // holds a pointer to portSamples. The samples are let go before the base class ends its part,
    // and the command callback is cleared because it captures this fixture.
    void TearDown() override
    {
        system.reset();
        instrument.reset();
        portSamples.samples = {};
        GetUnitSystemServices().postCommand = nullptr;
        SetMessageStringSource(nullptr);
        ClearMessageTextRegistries();
        CSampleFileTest::TearDown();
    }
    // The instrument object as the unit's initialisation hands it over,
    // with the operation status read then.
    void MakeInstrument(const std::vector<BYTE>& op0)
    {
        // Without this, the assignment below would build the new transports on the link while the
        // old instrument still held its own.
        instrument.reset();
        auto script = std::make_unique<CScrCommTransport>(net.link.get(), 28);
        auto op = std::make_unique<CComDGXOpFE>(net.link.get());
        auto man = std::make_unique<CComDGXManFE>(net.link.get());
        const std::vector<BYTE> man0(192, 0);
        instrument = std::make_unique<CInstrumentDGX>(std::move(script), std::move(op), op0.data(), std::move(man),
                                                      man0.data(), config);
        // Must be set before MakeSystem, because a system that restores a port hands over its
        // sample while it is being constructed.
        instrument->GetOperationSource()->SetPortSampleTable(&portSamples);
    }
    // Not part of SetUp, because the restart test has to write the status file and replace the
    // instrument before the system reads them.
    void MakeSystem()
    {
        system = std::make_unique<CDegasSystemKex>(nullptr, *instrument, config, log, m_pManager.get());
    }
    // One whole poll: the clock moves by one period, then the peer is pumped until the answer is
    // in, so the status has been handled on return. A failed assertion leaves only this helper,
    // not the test that called it.
    void Tick()
    {
        CVirtualClock::Advance(CInstrumentDGX::kPollPeriod);
        ASSERT_TRUE(peer.PumpUntil([&] { return !instrument->IsCycleOutstanding(); }));
    }
    // The payloads of the operation requests of a code the peer received.
    std::vector<std::vector<BYTE>> Requests(int nCode)
    {
        // The peer logs each request as the code, a space and the payload in hex. The space
        // belongs to the prefix, so that code 1 does not match a line of code 10. "15 02000000"
        // gives the bytes 2, 0, 0, 0 for code 15.
        std::vector<std::vector<BYTE>> out;
        const std::string prefix = std::to_string(nCode) + " ";
        for (const auto& l : peer.Received(26))
            if (l.rfind(prefix, 0) == 0)
                out.push_back(FromHex(l.substr(prefix.size())));
        return out;
    }
    // Succeeds with n or more requests, so a test that allows no extra one checks the exact number
    // afterwards.
    bool WaitRequests(int nCode, std::size_t n)
    {
        return peer.PumpUntil([&] { return Requests(nCode).size() >= n; });
    }
    // The last acknowledgement on the manual channel (script opcode 11).
    std::string LastAcknowledgement()
    {
        // Lines are scanned in order and each match replaces the one before. The first two
        // characters, the code and its space, are cut off, so the result starts with the opcode.
        // It is empty as long as nothing was acknowledged.
        std::string last;
        for (const auto& l : peer.Received(27))
            if (l.rfind("1 0b000000", 0) == 0)
                last = l.substr(2);
        return last;
    }
    // The target follows from the rate, so two conditions never share values by accident, and its
    // half degree shows how the block stores it: a rate of 7.5 gives 75.5, which is sent as 75.
    std::shared_ptr<CDegasCond> Condition(const std::string& name, double rampRate)
    {
        auto cond = std::make_shared<CDegasCond>(m_pManager.get(), Spec(name), 4);
        cond->m_RampRate.SetStoredValue(rampRate);
        cond->m_TempTarget.SetStoredValue(rampRate * 10 + 0.5);
        EXPECT_NE(cond->SaveToFile(CFileSpec()), 0);
        return cond;
    }
    // nPort is the number shown to the user, 1 to 6, one more than the index used elsewhere. The
    // whole text must match, unit name included.
    bool Logged(UINT nId, int nPort)
    {
        const std::string text =
            CStr(MakeFormatFromId(nId) % config->GetDisplayName().ToWide() % nPort).ToUtf8();
        const std::vector<std::string> texts = log->Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Declared first, so the virtual clock is in place before the peer and the link are built and
    // outlives them both.
    CVirtualClock clock;
    CDegasPeer peer;
    CDegasLink net;
    std::shared_ptr<CInstConfigKex> config;
    std::shared_ptr<CInstLogDouble> log = std::make_shared<CInstLogDouble>();
    std::unique_ptr<CInstrumentDGX> instrument;
    std::unique_ptr<CDegasSystemKex> system;
    CPortSamples portSamples;
    std::vector<UINT> commands;
    // Restart count at the end of SetUp. The tests expect one more for each port that runs.
    int nRestart0 = 0;
};

TEST_F(DegasSystemPeer, StartDegasSkipsABusyPortAndAlwaysSendsTheBlock)
{
    MakeSystem();
    // Port 1 has a condition as well, so only its busy mark can keep it out of the block.
    config->SetPortBusy(1);
    DegasCondsKex conds;
    conds[1] = Condition("one.DEG", 3);
    conds[4] = Condition("four.DEG", 7.5);
    system->StartDegas(conds, false);
    ASSERT_TRUE(WaitRequests(10, 1));
    std::vector<BYTE> sent = Requests(10)[0];
    ASSERT_EQ(sent.size(), DegasStartBlockKex::kSize);
    const DegasStartBlockKex block = DegasStartBlockKex::Read(sent.data());
    EXPECT_EQ(block.count, 1);
    EXPECT_EQ(block.ports[0], 4);
    // The expected entry comes from the same fill function the program has, so comparing bytes
    // proves only where the entry lies. The two checks after it test the rate and the target on
    // their own.
    DegasPortParamsKex expected;
    NDGX::FillStartEntry(NDGX::StartEntryValuesOf(*conds[4]), expected);
    std::vector<BYTE> entry(DegasPortParamsKex::kSize);
    expected.Write(entry.data());
    // Entries of 112 bytes follow the 32-byte head. They are packed in the order of the list: port
    // 4 is the only one started and takes the first slot.
    EXPECT_EQ(Hex(std::vector<BYTE>(sent.begin() + 32, sent.begin() + 32 + 112)), Hex(entry));
    EXPECT_EQ(F32(sent.data(), 32), 7.5f);
    EXPECT_EQ(I32(sent.data(), 32 + 8), 75);
    // The rest of the 704 bytes after the head and one entry (32 + 112 = 144) must be zero: 560
    // bytes, two hex digits each.
    EXPECT_EQ(Hex(std::vector<BYTE>(sent.begin() + 32 + 112, sent.end())), std::string(2 * (704 - 144), '0'));
    EXPECT_EQ(commands, std::vector<UINT>{3102u});   // the status window
    EXPECT_TRUE(config->IsPortBusy(4));
    EXPECT_TRUE(system->GetSamplesData()->HasSample(4));
    EXPECT_FALSE(system->GetSamplesData()->HasSample(1));
    EXPECT_EQ(RestartCount(), nRestart0 + 1);
    // The log counts ports from 1, so index 4 appears as 5.
    EXPECT_TRUE(Logged(CDegasSystemKex::IDS_STARTED, 5));

    // Nothing to start: the block still goes, with count 0.
    DegasCondsKex busy;
    // Port 4 still runs from the first start, so this condition is skipped.
    busy[4] = Condition("again.DEG", 2);
    system->StartDegas(busy, false);
    system->StartDegas(DegasCondsKex{}, false);
    ASSERT_TRUE(WaitRequests(10, 3));
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(Requests(10)[i].size(), 704u);
        EXPECT_EQ(I32(Requests(10)[i].data(), 0), 0);
    }
    // The status window command is posted at each call, even when no port starts.
    EXPECT_EQ(commands.size(), 3u);
    EXPECT_EQ(RestartCount(), nRestart0 + 1);
}

TEST_F(DegasSystemPeer, AnEndInState2ThenIdleEndsTheSampleAndFreesThePort)
{
    MakeSample("s.SMP", "silica");
    MakeSystem();
    Tick();
    CGasAdsSample sample(m_pManager.get(), Spec("s.SMP"), 3);
    DegasCondsKex conds;
    conds[2] = std::make_shared<CDegasCond>(m_pManager.get(), Spec("s.SMP"), 3, 725);
    system->StartDegas(conds, false);
    ASSERT_TRUE(WaitRequests(10, 1));
    // The sample file carries status 32 while its degas runs and 64 once it has ended.
    EXPECT_EQ(Open("s.SMP", 3)->GetStatus(), 32);
    EXPECT_NE(portSamples.samples[2], nullptr);
    Tick();
    EXPECT_TRUE(config->IsPortBusy(2));

    // Port index, state, then four values: port 2 now reports state 2.
    peer.Do("port 2 2 0 0 0 0");
    // Created only now, so that it counts just the messages posted from the end of the run
    // onwards.
    halden::test::CPostWatch watch;
    // The status that reports state 2 ends the run at once; the idle report
    // can only come with a later one.
    for (int i = 0; i < 20 && portSamples.samples[2] != nullptr; ++i)
        Tick();
    // The end of the run and the release of the port are two steps. The sample is already gone,
    // but the port stays busy until the unit reports it idle.
    EXPECT_TRUE(config->IsPortBusy(2));
    ASSERT_TRUE(WaitRequests(15, 1));
    ASSERT_EQ(Requests(15).size(), 1u);
    EXPECT_EQ(Hex(Requests(15)[0]), "02000000");
    EXPECT_EQ(Open("s.SMP", 3)->GetStatus(), 64);
    // Kept in a variable because the log pointer taken from it must not outlive the sample.
    auto reopened = Open("s.SMP", 3);
    CSampleLog* pLog = reopened->GetSampleLog();
    ASSERT_NE(pLog, nullptr);
    EXPECT_EQ(U(pLog->GetItem(pLog->GetCount() - 1).GetText()), U(CStr(CPortState::IDS_ENDED_STATE2)));
    EXPECT_TRUE(Logged(CDegasSystemKex::IDS_ENDED_STATE2, 3));
    EXPECT_EQ(portSamples.samples[2], nullptr);

    // The release makes the unit report state 0.
    for (int i = 0; i < 20 && config->IsPortBusy(2); ++i)
        Tick();
    EXPECT_FALSE(config->IsPortBusy(2));
    EXPECT_FALSE(system->GetSamplesData()->HasSample(2));
    EXPECT_EQ(RestartCount(), nRestart0);
    ASSERT_EQ(watch.Count(), 1u);
    // The message is built in two steps: the text on how the run ended is formatted first, then
    // put into the message on the cleared port, where index 2 is shown as 3.
    const std::string how =
        CStr(MakeFormatFromId(NDGX::CDegasSamplesData::IDS_CLEARED_STATE2) % L"s.SMP").ToUtf8();
    const std::string message = CStr(MakeFormatFromId(NDGX::CDegasSamplesData::IDS_PORT_CLEARED) %
                                     config->GetDisplayName().ToWide() % 3 % CStr::FromUtf8(how).ToWide())
                                    .ToUtf8();
    EXPECT_EQ(watch.Posted()[0], message);
    EXPECT_TRUE(system->CanStart());
}

TEST_F(DegasSystemPeer, TheUnitsStartAndStopRequestsAreAcknowledgedForEveryPort)
{
    MakeSample("h.SMP", "held");
    MakeSystem();
    Tick();
    DegasCondsKex conds;
    conds[1] = std::make_shared<CDegasCond>(m_pManager.get(), Spec("h.SMP"), 3, 725);
    system->StartDegas(conds, false);
    ASSERT_TRUE(WaitRequests(10, 1));

    // Set before the unit asks, since a start requested at the unit takes the port's quick-start
    // condition. The 9.25 comes back in the block below.
    system->GetQuickStartCondition(3)->m_RampRate.SetStoredValue(9.25);
    // Port 1 is already degassing, so of the two requested ports only 3 may go into the new start
    // block.
    peer.Do("request start 1,3");
    Tick();
    ASSERT_TRUE(WaitRequests(10, 2));
    const DegasStartBlockKex block = DegasStartBlockKex::Read(Requests(10)[1].data());
    EXPECT_EQ(block.count, 1);
    EXPECT_EQ(block.ports[0], 3);
    EXPECT_EQ(block.params[0].rampRate, 9.25f);
    EXPECT_EQ(U(system->GetSamplesData()->GetPortName(3)), U(CStr(MakeFormatFromId(11278) % 4)));
    ASSERT_TRUE(peer.PumpUntil([&] { return !LastAcknowledgement().empty(); }));
    // Six little-endian words of eight hex digits: 11, 40, the ports 1 and 3, then 6 and 8. Port 1
    // is listed although it was busy and not started.
    EXPECT_EQ(LastAcknowledgement().substr(0, 48), "0b000000" "28000000" "01000000" "03000000" "06000000" "08000000");
    EXPECT_NE(system->GetQuickStartCondition(6), system->GetQuickStartCondition(3));
    // Index 6 lies past the last port and gives null, not another port's condition.
    EXPECT_EQ(system->GetQuickStartCondition(6), nullptr);

    // The start request is withdrawn, and a poll passes, before the stop request is made.
    peer.Do("request clear");
    Tick();
    peer.Do("request stop 1,3,5");
    Tick();
    ASSERT_TRUE(WaitRequests(14, 2));
    // Port 5 has no run, so it gets no stop, yet the acknowledgement below names it with the other
    // two.
    EXPECT_EQ(Requests(14).size(), 2u);
    EXPECT_EQ(Hex(Requests(14)[0]), "01000000");
    EXPECT_EQ(Hex(Requests(14)[1]), "03000000");
    // The start's acknowledgement is still there, so waiting for a non-empty text would pass at
    // once. The wait looks for the word 7, which the stop's carries.
    ASSERT_TRUE(peer.PumpUntil([&] { return LastAcknowledgement().find("07000000") != std::string::npos; }));
    EXPECT_EQ(LastAcknowledgement().substr(0, 56),
              "0b000000" "28000000" "01000000" "03000000" "05000000" "07000000" "08000000");
}

TEST_F(DegasSystemPeer, EvacuateAndBackfillTakeTheFreePortsInListOrder)
{
    MakeSystem();
    // Port 0 stands in the middle of the list below, so skipping it must close the gap: the block
    // holds count 2 and then ports 1 and 4.
    config->SetPortBusy(0);
    NEvacBackfill::CCond cond;
    cond.m_EvacRate.SetStoredValue(12.5);
    cond.m_UnresEvac.SetStoredValue(3);
    cond.m_VacLevel.SetStoredValue(0.5);
    cond.m_BackfillTarget.SetStoredValue(700);
    system->Evacuate({1, 0, 4}, cond);
    ASSERT_TRUE(WaitRequests(11, 1));
    const std::vector<BYTE> evac = Requests(11)[0];
    ASSERT_EQ(evac.size(), 48u);
    EXPECT_EQ(I32(evac.data(), 0), 2);
    EXPECT_EQ(I32(evac.data(), 8), 1);
    EXPECT_EQ(I32(evac.data(), 12), 4);
    EXPECT_EQ(F32(evac.data(), 32), 12.5f);
    EXPECT_EQ(F32(evac.data(), 36), 3.0f);
    EXPECT_EQ(F32(evac.data(), 40), 0.5f);
    EXPECT_TRUE(config->IsPortBusy(4));
    // Port 4 is still busy from the evacuation, so only 5 is filled. This block starts with the
    // target pressure, and the count and the ports follow it.
    system->Backfill({4, 5}, cond);
    ASSERT_TRUE(WaitRequests(12, 1));
    const std::vector<BYTE> fill = Requests(12)[0];
    ASSERT_EQ(fill.size(), 32u);
    EXPECT_EQ(F32(fill.data(), 0), 700.0f);
    EXPECT_EQ(I32(fill.data(), 4), 1);
    EXPECT_EQ(I32(fill.data(), 8), 5);
    // Ports 1 and 4 from the evacuation and port 5 from the backfill: one restart task each.
    EXPECT_EQ(RestartCount(), nRestart0 + 3);
    EXPECT_FALSE(system->GetSamplesData()->HasSample(5));
    // One command for each call, however many ports it takes.
    EXPECT_EQ(commands.size(), 2u);

    system->SetWizardOpen(true);
    EXPECT_FALSE(system->CanStart());
    system->SetWizardOpen(false);
    EXPECT_TRUE(system->CanStart());   // ports 2 and 3 are free
    // Ports 0, 1, 4 and 5 are busy already. With these two no port is free, which alone must
    // prevent a start.
    for (int p : {2, 3})
        config->SetPortBusy(p);
    EXPECT_FALSE(system->CanStart());
}

TEST_F(DegasSystemPeer, TheEventLogNamesTheRunThatEndedOnEachPort)
{
    MakeSample("d.SMP", "degassed");
    MakeSystem();
    Tick();
    NEvacBackfill::CCond cond;
    system->Evacuate({0, 1}, cond);
    system->Backfill({3}, cond);
    DegasCondsKex conds;
    conds[2] = std::make_shared<CDegasCond>(m_pManager.get(), Spec("d.SMP"), 3, 725);
    system->StartDegas(conds, false);
    ASSERT_TRUE(WaitRequests(10, 1));
    EXPECT_EQ(system->GetPortRun(0), CDegasSystemKex::ERun::Evacuation);
    EXPECT_EQ(system->GetPortRun(3), CDegasSystemKex::ERun::Backfill);
    EXPECT_EQ(system->GetPortRun(2), CDegasSystemKex::ERun::Degas);
    EXPECT_EQ(system->GetPortRun(5), CDegasSystemKex::ERun::Unknown);
    // 6 is past the last port and is answered like a port without a run.
    EXPECT_EQ(system->GetPortRun(6), CDegasSystemKex::ERun::Unknown);

    // Port (0-5), the state it ends in, the event log's text (port 1-6).
    struct SCase {
        int nPort;
        int nState;
        UINT nId;
    };
    // State 1 takes the base id of the run's kind and state 2 the id after it. Port 5 never had a
    // run, so its end is logged with the general text.
    const SCase cases[] = {
        {0, 1, CDegasSystemKex::IDS_EVACUATED},      {1, 2, CDegasSystemKex::IDS_EVACUATED + 1},
        {3, 1, CDegasSystemKex::IDS_BACKFILLED},     {2, 1, CDegasSystemKex::IDS_ENDED_STATE1},
        {5, 2, CDegasSystemKex::IDS_RUN_ENDED + 1},
    };
    for (const SCase& c : cases) {
        peer.Do("port " + std::to_string(c.nPort) + " " + std::to_string(c.nState) + " 0 0 0 0");
        // The state shows up only with a later status, so polling goes on until the text is
        // logged, at most 20 times.
        for (int i = 0; i < 20 && !Logged(c.nId, c.nPort + 1); ++i)
            Tick();
        EXPECT_TRUE(Logged(c.nId, c.nPort + 1)) << c.nPort;
    }
    // Nothing says that a degas ended where none ran.
    for (int p : {1, 4, 6})
        EXPECT_FALSE(Logged(CDegasSystemKex::IDS_ENDED_STATE1, p) || Logged(CDegasSystemKex::IDS_ENDED_STATE2, p)) << p;
    // Searching by wording also catches a degas text logged for a port the loop above does not
    // check. Only port index 2 ran a degas.
    const std::vector<std::string> texts = log->Texts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find("the degas on port") != std::string::npos; }),
              1);

    // Once the unit reports the port idle, its run is forgotten.
    for (int i = 0; i < 20 && config->IsPortBusy(0); ++i)
        Tick();
    EXPECT_FALSE(config->IsPortBusy(0));
    EXPECT_EQ(system->GetPortRun(0), CDegasSystemKex::ERun::Unknown);
}

TEST_F(DegasSystemPeer, AfterARestartAPortWithASampleIsBusyAndShowsItAtOnce)
{
    MakeSample("r.SMP", "restart");
    {
        // Writes the status file as an earlier run would have left it. The object goes out of
        // scope before the system opens the same file.
        NDGX::CDegasSamplesData data(config->GetStatusFileSpec(), m_pManager.get());
        CGasAdsSample sample(m_pManager.get(), Spec("r.SMP"), 3);
        DegasPortParamsKex entry;
        data.SetPort(3, CStr(), *sample.GetDegasCond(), entry, CStr(u"earlier run"));
    }
    // The unit still heats port 3 when the program comes back.
    std::vector<BYTE> op0(152, 0);
    // A port's record is 24 bytes long with its state at offset 16, so port 3's state lies at 24 *
    // 3 + 16 = 88.
    SetI32(op0.data(), 24 * 3 + 16, 5);
    MakeInstrument(op0);
    MakeSystem();
    EXPECT_TRUE(system->GetSamplesData()->IsFileBacked());
    EXPECT_TRUE(system->GetQuickStartData()->IsFileBacked());
    // Checked before any poll: the saved sample and the status read at start-up are enough to mark
    // the port.
    EXPECT_TRUE(config->IsPortBusy(3));
    EXPECT_FALSE(config->IsPortBusy(2));
    ASSERT_NE(portSamples.samples[3], nullptr);
    EXPECT_EQ(portSamples.samples[3]->GetFileSpec(), Spec("r.SMP"));
    EXPECT_EQ(RestartCount(), nRestart0 + 1);
    // The unit's idle report for the port releases it.
    Tick();
    // The peer itself was never told to start port 3, so its first real status shows the port idle
    // and overrides the state 5 given above.
    EXPECT_FALSE(config->IsPortBusy(3));
    EXPECT_EQ(RestartCount(), nRestart0);
}

} // namespace
