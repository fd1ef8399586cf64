// The start of the networked degas units: one after another from the
// degas start-up table, demonstration units through the whole
// initialisation, units that do not connect or fail, and the chain's menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DegasStartWorld.h"
#include "comm/CommTiming.h"
#include "degas/unit/InstrumentDGX.h"

using namespace degastest;

namespace {

// The window system comes first in this test program: a peer test's network
// loop made first would leave no room for the application the unit menus
// need.
class CWindowSystemFirst : public ::testing::Environment {
public:
    void SetUp() override { platform::EnsureWindowSystem(); }
};
[[maybe_unused]] const ::testing::Environment* g_pWindowSystem =
    ::testing::AddGlobalTestEnvironment(new CWindowSystemFirst);

class UnitStartTest : public ::testing::Test {
protected:
    CDegasStartWorld world;

    void StartChain()
    {
        CDegixChain::GetChain();
        CInstInitKex::RegisterStartup();
    }
    // Runs the program until every unit made so far has settled.
    void Run(int nSteps = 400) { world.queue.Run(nSteps, 10); }
};

TEST_F(UnitStartTest, NoRecordedUnitStartsNothing)
{
    StartChain();
    Run(10);
    EXPECT_TRUE(world.created.empty());
    EXPECT_EQ(world.nBegun, 0);
    EXPECT_EQ(world.nEnded, 0);
    EXPECT_EQ(CDegasStartWorld::MenuTexts(), (std::vector<std::string>{"Add Unit...", "Remove Unit..."}));
}

TEST_F(UnitStartTest, RecordedDemonstrationUnitsStartOneAfterAnother)
{
    CDegasStartWorld::RecordUnit(1, u"DEMO1");
    CDegasStartWorld::RecordUnit(2, u"demo2");
    CDegasStartWorld::RecordUnit(3, u"Demo3");
    StartChain();
    EXPECT_EQ(CDegasStartWorld::ReadCount(), 3);
    Run();
    EXPECT_EQ(world.created, (std::vector<std::string>{"unit 1", "unit 2", "unit 3"}));
    EXPECT_EQ(world.nBegun, 1);
    EXPECT_EQ(world.nEnded, 1);
    EXPECT_TRUE(world.posted.empty());
    for (int i = 0; i < 3; ++i) {
        CInstrumentSystemKex* pUnit = GetDegixUnitSystem(i);
        ASSERT_NE(pUnit, nullptr) << i;
        ASSERT_NE(pUnit->GetInstrument(), nullptr) << i;
        EXPECT_TRUE(pUnit->GetSetup()->IsInService());
        EXPECT_EQ(pUnit->GetSetup()->GetProgress(), nullptr);
        EXPECT_EQ(pUnit->GetSetup()->GetConfig()->GetReportedIdentity().ToUtf8(), "Demo Boot Block");
    }
    EXPECT_EQ(GetDegixUnitSystem(3), nullptr);
    EXPECT_FALSE(CDegixChain::GetChain()->IsBusy());
    EXPECT_EQ(CDegasStartWorld::MenuTexts(),
              (std::vector<std::string>{"Unit 1", "Unit 2", "Unit 3", "Add Unit...", "Remove Unit..."}));
    // The units keep polling their demonstration unit.
    world.queue.Run(30, 100);
    EXPECT_FALSE(GetDegixUnitSystem(0)->GetInstrument()->IsSilent());
}

TEST_F(UnitStartTest, SectionsWithGapsAreRenumberedAtStart)
{
    CDegasStartWorld::RecordUnit(2, u"DEMO2", u"10.0.0.7");
    CDegasStartWorld::RecordUnit(4, u"DEMO4", u"10.0.0.9");
    StartChain();
    EXPECT_EQ(CDegasStartWorld::ReadSerial(1).ToUtf8(), "DEMO2");
    EXPECT_EQ(CDegasStartWorld::ReadSerial(2).ToUtf8(), "DEMO4");
    EXPECT_TRUE(CDegasStartWorld::ReadSerial(3).IsEmpty());
    EXPECT_TRUE(CDegasStartWorld::ReadSerial(4).IsEmpty());
    EXPECT_EQ(CDegasStartWorld::ReadCount(), 2);
    Run();
    EXPECT_EQ(world.created, (std::vector<std::string>{"unit 1", "unit 2"}));
    ASSERT_NE(GetDegixUnitSystem(1), nullptr);
    EXPECT_EQ(GetDegixUnitSystem(1)->GetKexConfig()->GetNameText().ToUtf8(), "DEMO4");
}

TEST_F(UnitStartTest, AUnitWithoutListenerWaitsWhileTheNextUnitStarts)
{
    NCommTiming::SetTimeScale(100);
    CDegasStartWorld::RecordUnit(1, u"0042");
    CDegasStartWorld::RecordUnit(2, u"DEMO2");
    // Nothing listens on this loopback port, and announcements go to a
    // loopback port nobody reads.
    ProfileWriteIntNamed(CDegixChain::UnitSettingsFile(), CStr(u"Degix 1"), CStr(u"TCPPort"), 9);
    SAnnounceSettings announce;
    announce.address = "127.0.0.1";
    announce.port = 9;
    announce.localPort = 0;
    CCommPhysicalTCP::SetAnnounceSettings(announce);
    StartChain();
    ASSERT_EQ(world.created, std::vector<std::string>{"unit 1"});
    CInstInitKex* pFirst = world.last;
    EXPECT_EQ(pFirst->GetState(), CInstInitKex::kAwaitingConnection);
    Run(20);   // 200 ms: less than the scaled 30 s
    EXPECT_EQ(world.created, std::vector<std::string>{"unit 1"});
    Run(20);
    EXPECT_EQ(pFirst->GetProgress()->GetProgress().ToUtf8(), "No connection yet. Still waiting for the unit...");
    EXPECT_EQ(pFirst->GetState(), CInstInitKex::kAwaitingConnection);
    EXPECT_EQ(world.created, (std::vector<std::string>{"unit 1", "unit 2 while 1 starts"}));
    Run();
    ASSERT_NE(GetDegixUnitSystem(1), nullptr);
    EXPECT_EQ(GetDegixUnitSystem(0), nullptr);
    EXPECT_EQ(world.nEnded, 1);
    // Adding, removing and reconnecting stay greyed while unit 1 waits.
    EXPECT_TRUE(CDegixChain::GetChain()->IsBusy());
    CCommPhysicalTCP::SetAnnounceSettings(SAnnounceSettings());
    NCommTiming::SetTimeScale(1);
}

TEST_F(UnitStartTest, LostLinkGivesTheUnitUpIntoItsReconnectPopup)
{
    CDegasStartWorld::RecordUnit(1, u"DEMO1");
    CDegasStartWorld::RecordUnit(2, u"DEMO2");
    StartChain();
    Run();
    ASSERT_NE(GetDegixUnitSystem(1), nullptr);
    CInstInitKex* pSecond = GetDegixUnitSystem(1)->GetSetup();
    // Three time-outs at a time are reported: five are still borne.
    EXPECT_FALSE(pSecond->OnLinkTimeout(3));
    EXPECT_FALSE(pSecond->OnLinkTimeout(5));
    EXPECT_TRUE(world.posted.empty());
    EXPECT_FALSE(pSecond->OnLinkTimeout(6));
    EXPECT_EQ(world.posted, (std::vector<std::string>{"Degix 2 (DEMO2) is shut down.",
                                                      "Degix 2 (DEMO2) could not be started. It is left out."}));
    Run(5);
    EXPECT_EQ(GetDegixUnitSystem(1), nullptr);
    EXPECT_TRUE(CDegixChain::GetChain()->IsConnectMenuShown(2));
    EXPECT_EQ(CDegasStartWorld::MenuTexts(),
              (std::vector<std::string>{"Unit 1", "Unit 2", "Add Unit...", "Remove Unit..."}));
    // Unit 2's entry is now its reconnect popup.
    ASSERT_GE(world.menuBar.size(), 2u);
    EXPECT_EQ(world.menuBar[1].nConnectUnit, 2);
    // The chain was passed long ago: neither unit 3 nor the end of the
    // start task again.
    EXPECT_EQ(world.created, (std::vector<std::string>{"unit 1", "unit 2"}));
    EXPECT_EQ(world.nEnded, 1);

    // Reconnect: the popup goes and the unit starts alone.
    EXPECT_EQ(CDegixChain::GetChain()->OnConnectCommand(2), 1);
    EXPECT_FALSE(CDegixChain::GetChain()->IsConnectMenuShown(2));
    EXPECT_EQ(world.created.back(), "unit 2");
    EXPECT_EQ(world.nBegun, 2);
    Run();
    EXPECT_NE(GetDegixUnitSystem(1), nullptr);
    EXPECT_EQ(world.nEnded, 2);
    EXPECT_EQ(CDegasStartWorld::MenuTexts(),
              (std::vector<std::string>{"Unit 1", "Unit 2", "Add Unit...", "Remove Unit..."}));
}

TEST_F(UnitStartTest, AReconnectThatCannotStartKeepsItsPopup)
{
    CDegasStartWorld::RecordUnit(1, u"DEMO1");
    CDegasStartWorld::RecordUnit(2, u"DEMO2");
    StartChain();
    Run();
    ASSERT_NE(GetDegixUnitSystem(1), nullptr);
    GetDegixUnitSystem(1)->GetSetup()->OnLinkTimeout(6);
    Run(5);
    ASSERT_TRUE(CDegixChain::GetChain()->IsConnectMenuShown(2));
    // Unit 1 is removed: "Degixs" is 1, so unit 2 cannot start before the
    // next program start renumbers it.
    CDegixChain::GetChain()->RemoveChosenUnit(0);
    EXPECT_EQ(CDegasStartWorld::ReadCount(), 1);
    const std::size_t nCreated = world.created.size();
    EXPECT_EQ(CDegixChain::GetChain()->OnConnectCommand(2), 1);
    EXPECT_TRUE(CDegixChain::GetChain()->IsConnectMenuShown(2));
    EXPECT_EQ(world.created.size(), nCreated);
    EXPECT_EQ(CDegasStartWorld::MenuTexts(), (std::vector<std::string>{"Unit 2", "Add Unit...", "Remove Unit..."}));
}

} // namespace
