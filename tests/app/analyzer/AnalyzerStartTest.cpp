// The start of the analyzer units against the demonstration analyzer, with
// time moved on by the test: the chain, the link stack of one unit, the
// initialisation after its start-up, the unit's system object, its start
// event and its status poll.
#include "AnalyzerStartWorld.h"

#include <algorithm>

#include "core/Format.h"
#include "logs/InstLog.h"
#include "status/StatusSrc.h"
#include "support/InstLogDouble.h"

using namespace analyzertest;

TEST_F(AnalyzerStartTest, ADemonstrationUnitComesUpAndPolls)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_NE(dynamic_cast<CDemoPhysicalHalden*>(setups[0]->GetPhysical()), nullptr);
    EXPECT_EQ(setups[0]->GetState(), CInstInitHalden::kNothingAwaited);
    ASSERT_NE(setups[0]->GetDialog(), nullptr);
    // The controls the start-up channel places in the configuration dialog.
    ASSERT_NE(setups[0]->GetStartup(), nullptr);
    EXPECT_EQ(setups[0]->GetStartup()->GetConfigControlIds().nAddressField, 100);
    EXPECT_EQ(setups[0]->GetStartup()->GetConfigControlIds().nAddressButton, 179);
    EXPECT_EQ(setups[0]->GetStartup()->GetConfigControlIds().nBoardButton, 178);
    Pump(80, 10);

    CInstrumentSystemHalden* pSystem = CInstrumentSystemHalden::GetAnalyzerSystem(0);
    ASSERT_NE(pSystem, nullptr);
    EXPECT_TRUE(setups[0]->GetStartup()->IsDownloaded());
    // The demonstration analyzer starts without application firmware: the
    // shipped file is downloaded at once, and the unit identified again.
    std::vector<std::string> steps;
    for (UINT nId : {4700u, 4705u, 4704u, 4703u, 4705u, 4706u})
        steps.push_back(CStr(nId).ToUtf8());
    EXPECT_EQ(progress, steps);
    EXPECT_TRUE(setups[0]->IsStarted());
    EXPECT_EQ(setups[0]->GetDialog(), nullptr);
    EXPECT_EQ(setups[0]->GetInit()->GetState(), 3);
    ASSERT_NE(pSystem->GetInstrument(), nullptr);
    EXPECT_TRUE(pSystem->GetInstrument()->IsPolling());
    EXPECT_NE(pSystem->GetLogMonitor(), nullptr);
    EXPECT_NE(pSystem->GetCalSystem(), nullptr);
    EXPECT_EQ(ControllerKinds(*pSystem), (std::vector<int>{0, 2, 1, 3, 4}));
    // Instrument, status, log, all-readings and diagnostics windows.
    EXPECT_EQ(pSystem->GetWindowControllers().size(), 5u);
    EXPECT_EQ(nBegins, 1);
    EXPECT_EQ(nEnds, 1);
    EXPECT_EQ(CInstrumentSystemHalden::GetAnalyzerSystem(6), nullptr);
    EXPECT_EQ(CInstrumentSystemHalden::GetAnalyzerSystem(-1), nullptr);
    EXPECT_TRUE(posts.empty() || !Posted("4352"));
}

TEST_F(AnalyzerStartTest, NoConfiguredUnitStartsNothing)
{
    nUnits = 0;
    StartAnalyzerUnits();
    EXPECT_TRUE(setups.empty());
    EXPECT_EQ(nBegins, 0);
    EXPECT_EQ(nEnds, 0);
}

TEST_F(AnalyzerStartTest, AFailedUnitIsRemovedAndTheNextStarts)
{
    SAnnounceSettings announce;
    announce.address = "127.0.0.1";
    announce.port = 9;
    announce.localPort = 0;
    CCommPhysicalTCP::SetAnnounceSettings(announce);
    nUnits = 3;
    world.MakeConfig(1, u"DEMO0001");
    world.MakeConfig(2, u"DEM");
    world.MakeConfig(3, u"demo3");
    StartAnalyzerUnits();
    Pump(80, 10);
    ASSERT_EQ(setups.size(), 2u);
    CInstInitHalden* pSecond = setups[1];
    EXPECT_EQ(pSecond->GetUnitNumber(), 2);
    EXPECT_NE(dynamic_cast<CCommPhysicalTCP*>(pSecond->GetPhysical()), nullptr);
    EXPECT_EQ(pSecond->GetState(), CInstInitHalden::kAwaitingConnection);
    ASSERT_NE(pSecond->GetDialog(), nullptr);
    pSecond->GetDialog()->Cancel();
    EXPECT_EQ(pSecond->GetState(), CInstInitHalden::kFailed);
    EXPECT_EQ(setups.size(), 2u);
    CVirtualClock::Advance(CInstInitHalden::kRemovalDelay);
    ASSERT_EQ(setups.size(), 3u);
    EXPECT_EQ(setups[2]->GetUnitNumber(), 3);
    EXPECT_NE(dynamic_cast<CDemoPhysicalHalden*>(setups[2]->GetPhysical()), nullptr);
    EXPECT_EQ(nEnds, 0);
    Pump(80, 10);
    EXPECT_EQ(nBegins, 1);
    EXPECT_EQ(nEnds, 1);
    EXPECT_NE(CInstrumentSystemHalden::GetAnalyzerSystem(0), nullptr);
    EXPECT_EQ(CInstrumentSystemHalden::GetAnalyzerSystem(1), nullptr);
    EXPECT_NE(CInstrumentSystemHalden::GetAnalyzerSystem(2), nullptr);
    CCommPhysicalTCP::SetAnnounceSettings(SAnnounceSettings());
}

namespace {

// The times (virtual milliseconds) of the status replies a unit's status
// source hands on.
class CReplyTimes : public CStatusSnk {
public:
    explicit CReplyTimes(CStatusSrc* pSource) : CStatusSnk(pSource) {}
    void OnStatusBlock(const BYTE*, DWORD) override { times.push_back(CVirtualClock::Now()); }
    std::vector<std::uint64_t> times;
};

} // namespace

TEST_F(AnalyzerStartTest, AReadyUnitWritesItsStartEventAndJoinsTheMenuBar)
{
    world.MakeConfig(1, u"DEMO0001");
    const int nMenus = world.Bar()->GetMenuItemCount();
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    ASSERT_NE(pSystem->GetInstLog(), nullptr);
    CInstLogObserverDouble log;
    pSystem->GetInstLog()->AddObserver(&log);
    const std::string started = FormatToStr(MakeFormatFromId(4922) % setups[0]->GetUnitName()).ToUtf8();
    EXPECT_EQ(started, setups[0]->GetUnitName().ToUtf8() + " started.");
    // Not while the unit is being initialised.
    ASSERT_TRUE(PumpUntil([&] { return setups[0]->GetInit() != nullptr; }));
    EXPECT_FALSE(setups[0]->IsStarted());
    EXPECT_EQ(std::ranges::count(log.Texts(), started), 0);
    Pump(80, 10);
    ASSERT_TRUE(setups[0]->IsStarted());
    EXPECT_EQ(std::ranges::count(log.Texts(), started), 1);
    // Its menu follows the program's own.
    EXPECT_EQ(world.Bar()->GetMenuItemCount(), nMenus + 1);
    pSystem->GetInstLog()->RemoveObserver(&log);
}

TEST_F(AnalyzerStartTest, TheStatusIsPolledEvery500Milliseconds)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    // From the moment the unit is ready.
    ASSERT_TRUE(PumpUntil([&] { return setups[0]->IsStarted(); }));
    const std::uint64_t nReady = CVirtualClock::Now();
    CInstrument* pInstrument = setups[0]->GetSystem()->GetInstrument();
    ASSERT_NE(pInstrument, nullptr);
    CReplyTimes replies(pInstrument->GetStatusSource());
    replies.Attach();
    replies.times.clear();
    // Ten steps of 10 ms in each poll period; a step delivers every reply.
    Pump(300, 10);
    ASSERT_EQ(replies.times.size(), 6u);
    EXPECT_GE(replies.times[0], nReady + CInstrument::kPollPeriod);
    EXPECT_LT(replies.times[0], nReady + CInstrument::kPollPeriod + 10);
    for (std::size_t i = 1; i < replies.times.size(); ++i)
        EXPECT_EQ(replies.times[i] - replies.times[i - 1], CInstrument::kPollPeriod) << i;
    replies.Detach();
}
