// The messages a networked degas unit flags for a port while it degasses,
// from the independent unit over loopback: the unit object started as the
// program starts it hands its script log monitor the samples of the ports,
// so each message lands in the log of the sample on its port (and of no
// other), in the sample's file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DegasPeer.h"
#include "DegasStartWorld.h"
#include "degas/unit/DegasSystemKex.h"
#include "sample/DegasCond.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/SampleLog.h"
#include "support/TestSupport.h"

using namespace degastest;
using namespace smpfile;

namespace {

// The unit's message 7 with these values, as the string table words it.
constexpr const char* kMessage = "Unit message 7: 1.50, 2.25, 3.00, 4.00";

std::string PortLogScenario()
{
    // The first stage of a degas records unit message 7 for the port that
    // enters it; the second lasts until the test ends.
    const auto path = halden::test::HomeFolder() / "port_log_scenario.json";
    halden::test::WriteFileText(path, R"({"stages": {"degas": [
        {"state": 5, "values": [25, 0, 0, 0], "seconds": 1,
         "log": {"code": 7, "kind": 1, "flags": 0, "values": [1.5, 2.25, 3, 4]}},
        {"state": 6, "values": [90, 150, 0, 0], "seconds": 100000}]}})");
    return path.string();
}

class PortLogPeer : public CSampleFileTest {
protected:
    void SetUp() override
    {
        CSampleFileTest::SetUp();
        world = std::make_unique<CDegasStartWorld>();
        peer = std::make_unique<CDegasPeer>(std::vector<std::string>{
            "--serial", "0042", "--firmware", ShippedFirmware().string(), "--time-scale", "20", "--scenario",
            PortLogScenario()});
        ASSERT_NE(peer->TcpPort(), 0);
        // Unit 1 on the peer: its serial, loopback address and the peer's
        // port; announcements go to the peer's UDP port.
        CDegasStartWorld::RecordUnit(1, u"0042");
        ProfileWriteIntNamed(CDegixChain::UnitSettingsFile(), CStr(u"Degix 1"), CStr(u"TCPPort"), peer->TcpPort());
        CDegasStartWorld::SetPrivate(u"PCIP", CStr(u"127.0.0.1"));
        SAnnounceSettings announce;
        announce.address = "127.0.0.1";
        announce.port = peer->UdpPort();
        announce.localPort = 0;
        CCommPhysicalTCP::SetAnnounceSettings(announce);
    }
    void TearDown() override
    {
        world.reset();
        peer.reset();
        CCommPhysicalTCP::SetAnnounceSettings(SAnnounceSettings());
        CSampleFileTest::TearDown();
    }
    // The unit started and connected as the program starts it.
    CInstrumentSystemKex* StartUnit()
    {
        CDegixChain::GetChain();
        CInstInitKex::RegisterStartup();
        if (!peer->PumpUntil([] { return GetDegixUnitSystem(0) && GetDegixUnitSystem(0)->GetInstrument(); }, 10))
            return nullptr;
        return GetDegixUnitSystem(0);
    }
    // A degas condition of the sample file, as the degas window takes it.
    std::shared_ptr<CDegasCond> ConditionOf(const std::string& name)
    {
        std::shared_ptr<CGasAdsSample> sample = Open(name, 3);
        return sample->GetDegasCond() ? std::shared_ptr<CDegasCond>(sample, sample->GetDegasCond()) : nullptr;
    }
    // How often the sample's log, read from its file, holds the text.
    int Logged(const std::string& name, const std::string& text)
    {
        auto sample = Open(name, 3);
        CSampleLog* pLog = sample->GetSampleLog();
        int n = 0;
        for (int i = 0; pLog != nullptr && i < static_cast<int>(pLog->GetCount()); ++i)
            n += pLog->GetItem(i).GetText().ToUtf8() == text ? 1 : 0;
        return n;
    }

    std::unique_ptr<CDegasStartWorld> world;
    std::unique_ptr<CDegasPeer> peer;
};

TEST_F(PortLogPeer, AMessageTheUnitFlagsForAPortDuringADegasLandsInThatPortsSampleLog)
{
    MakeSample("two.SMP", "on port 3");
    MakeSample("four.SMP", "on port 5");
    MakeSample("idle.SMP", "on no port");
    CInstrumentSystemKex* pUnit = StartUnit();
    ASSERT_NE(pUnit, nullptr);
    CDegasSystemKex* pSystem = CDegasSystemKex::ForUnit(1);
    ASSERT_NE(pSystem, nullptr);
    DegasCondsKex conds;
    conds[2] = ConditionOf("two.SMP");
    conds[4] = ConditionOf("four.SMP");
    ASSERT_TRUE(conds[2] && conds[4]);
    pSystem->StartDegas(conds, false);
    conds = {};

    // Each port enters the first stage and the unit records the message
    // flagged for it: one in each port's sample log.
    ASSERT_TRUE(peer->PumpUntil([&] { return Logged("two.SMP", kMessage) >= 1 && Logged("four.SMP", kMessage) >= 1; },
                                10))
        << "two.SMP: " << Logged("two.SMP", kMessage) << ", four.SMP: " << Logged("four.SMP", kMessage);
    peer->Settle();
    EXPECT_EQ(Logged("two.SMP", kMessage), 1);
    EXPECT_EQ(Logged("four.SMP", kMessage), 1);
    EXPECT_EQ(Logged("idle.SMP", kMessage), 0);

    // A message for port 3 alone, sent by the unit while both run, reaches
    // the sample on port 3 only.
    peer->Do("log 7 1 4 1.5 2.25 3 4");
    ASSERT_TRUE(peer->PumpUntil([&] { return Logged("two.SMP", kMessage) >= 2; }, 10));
    peer->Settle();
    EXPECT_EQ(Logged("two.SMP", kMessage), 2);
    EXPECT_EQ(Logged("four.SMP", kMessage), 1);
}

} // namespace
