// The start of the analyzer units against the demonstration analyzer, with
// time moved on by the test: the chain, the link stack of one unit, the
// initialisation after its start-up and the unit's system object.
#include "AnalyzerStartWorld.h"

using namespace analyzertest;

TEST_F(AnalyzerStartTest, ADemonstrationUnitComesUpAndPolls)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_NE(dynamic_cast<CDemoPhysicalHalden*>(setups[0]->GetPhysical()), nullptr);
    EXPECT_EQ(setups[0]->GetState(), CInstInitHalden::kNothingAwaited);
    ASSERT_NE(setups[0]->GetDialog(), nullptr);
    Pump(80, 10);

    CInstrumentSystemHalden* pSystem = CInstrumentSystemHalden::GetAnalyzerSystem(0);
    ASSERT_NE(pSystem, nullptr);
    EXPECT_TRUE(setups[0]->GetStartup()->IsDownloaded());
    EXPECT_TRUE(setups[0]->IsStarted());
    EXPECT_EQ(setups[0]->GetDialog(), nullptr);
    EXPECT_EQ(setups[0]->GetInit()->GetState(), 3);
    ASSERT_NE(pSystem->GetInstrument(), nullptr);
    EXPECT_TRUE(pSystem->GetInstrument()->IsPolling());
    EXPECT_NE(pSystem->GetLogMonitor(), nullptr);
    EXPECT_NE(pSystem->GetCalSystem(), nullptr);
    EXPECT_EQ(ControllerKinds(*pSystem), (std::vector<int>{0, 2, 1, 3, 4}));
    // Instrument, status, log and all-readings windows.
    EXPECT_EQ(pSystem->GetWindowControllers().size(), 4u);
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
