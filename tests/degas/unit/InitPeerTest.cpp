// A networked degas unit started against the independent unit of
// tests/peers/degas_peer.py over loopback TCP: announcement, start-up
// channel, initialisation, and a calibration report that keeps the unit
// out of service without holding up the next unit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DegasPeer.h"
#include "DegasStartWorld.h"

using namespace degastest;

namespace {

// Joins the peer's lines into one text for a failure message. Each line is cut to its first 120
// characters, so a long payload takes up one short line and the order of the exchange stays
// readable.
std::string Transcript(const CDegasPeer& peer)
{
    std::string text;
    for (const std::string& line : peer.lines)
        text += line.substr(0, 120) + "\n";
    return text;
}

class InitPeerTest : public ::testing::Test {
protected:
    CDegasStartWorld world;

    // The announcement settings are static and outlive the fixture. Without this reset, a later
    // test in the same process would go on announcing to the port of a peer that is gone.
    void TearDown() override { CCommPhysicalTCP::SetAnnounceSettings(SAnnounceSettings()); }

    // Unit n on the peer: its serial, loopback address and the peer's port;
    // announcements go to the peer's UDP port.
    static void RecordPeerUnit(int nUnit, CDegasPeer& peer)
    {
        // The serial must match the --serial given in PeerOptions, since the peer plays exactly
        // that unit.
        CDegasStartWorld::RecordUnit(nUnit, u"0042");
        ProfileWriteIntNamed(CDegixChain::UnitSettingsFile(), CStr::FromUtf8("Degix " + std::to_string(nUnit)),
                             CStr(u"TCPPort"), peer.TcpPort());
        CDegasStartWorld::SetPrivate(u"PCIP", CStr(u"127.0.0.1"));
        SAnnounceSettings announce;
        announce.address = "127.0.0.1";
        announce.port = peer.UdpPort();
        announce.localPort = 0;
        CCommPhysicalTCP::SetAnnounceSettings(announce);
    }
    // Mode 0 lets the unit come into service; the second test passes 1 to have the calibration
    // report keep it out.
    static std::vector<std::string> PeerOptions(int nMode)
    {
        return {"--serial", "0042", "--firmware", ShippedFirmware().string(), "--calibration-mode",
                std::to_string(nMode)};
    }
    // The messages of the degas channels both ways, up to the first
    // manual status reply.
    static std::vector<std::string> Exchange(const CDegasPeer& peer)
    {
        std::vector<std::string> out;
        for (const std::string& line : peer.lines) {
            char dir[8] = {};
            int nChannel = 0, nCode = 0;
            char hex[16] = {};
            // A line without payload gives n == 3, one with payload n == 4. The widths keep the
            // results inside their buffers: at most 7 and 15 characters plus the terminator. Lines
            // of another form, such as the "udp" ones, are dropped by the check that follows.
            const int n = std::sscanf(line.c_str(), "%7s %d %d %15s", dir, &nChannel, &nCode, hex);
            if (n < 3 || (std::string(dir) != "recv" && std::string(dir) != "sent") || nChannel < 26)
                continue;
            std::string item = std::string(dir) + " " + std::to_string(nChannel) + " " + std::to_string(nCode);
            // Just this request is compared with its payload, as in "recv 26 1 00000000"; the
            // other messages are compared by direction, channel and code.
            if (nChannel == 26 && nCode == 1 && n == 4)
                item += " " + std::string(hex);
            out.push_back(item);
            // Stops after adding the reply, so it is the last item and the polls that follow,
            // whose number depends on timing, stay out. If no such reply came, the whole exchange
            // is returned, which is what the second test compares.
            if (nChannel == 27 && nCode == 100)
                break;
        }
        return out;
    }
};

TEST_F(InitPeerTest, AUnitOnThePeerIsInitialisedAndComesIntoService)
{
    CDegasPeer peer(PeerOptions(0));
    ASSERT_NE(peer.TcpPort(), 0);
    RecordPeerUnit(1, peer);
    CDegixChain::GetChain();
    CInstInitKex::RegisterStartup();
    ASSERT_EQ(world.created, std::vector<std::string>{"unit 1"});
    // The index counts from 0, so the unit recorded as 1 is looked up as 0.
    ASSERT_TRUE(peer.PumpUntil([] { return GetDegixUnitSystem(0) != nullptr; }, 10)) << Transcript(peer);
    EXPECT_EQ(Exchange(peer), (std::vector<std::string>{
                                  "recv 26 0", "sent 26 100", "recv 26 1 00000000", "sent 26 101", "recv 26 3",
                                  "sent 26 103", "recv 28 0", "sent 28 11", "recv 26 9", "sent 26 107", "recv 27 0",
                                  "sent 27 100"}))
        << Transcript(peer);
    // The 12-byte announcement: "Kex", the serial and the unit's address.
    std::string announcement;
    for (const std::string& line : peer.lines)
        if (line.rfind("udp ", 0) == 0)
            announcement = line.substr(4);
    // The peer writes the datagram in hex, so 12 bytes are 24 digits, and 4b 65 78 are the letters
    // K, e, x. If no "udp" line came, the text is empty and both checks fail without substr
    // throwing.
    EXPECT_EQ(announcement.size(), 24u);
    EXPECT_EQ(announcement.substr(0, 6), "4b6578");
    CInstrumentSystemKex* pUnit = GetDegixUnitSystem(0);
    ASSERT_NE(pUnit->GetInstrument(), nullptr);
    EXPECT_TRUE(pUnit->GetSetup()->IsInService());
    EXPECT_EQ(pUnit->GetKexConfig()->GetReportedIdentity().ToUtf8(), "Kex");
    EXPECT_EQ(world.nEnded, 1);
    // The streamed front() is evaluated only when the check fails, that is when there is an
    // element to show.
    EXPECT_TRUE(world.posted.empty()) << world.posted.front();
    EXPECT_EQ(CDegasStartWorld::MenuTexts(),
              (std::vector<std::string>{"Unit 1", "Add Unit...", "Remove Unit..."}));
}

TEST_F(InitPeerTest, ACalibrationReportInAnotherModeKeepsTheUnitOutButTheNextOneStarts)
{
    CDegasPeer peer(PeerOptions(1));
    ASSERT_NE(peer.TcpPort(), 0);
    RecordPeerUnit(1, peer);
    CDegasStartWorld::RecordUnit(2, u"DEMO2");
    CDegixChain::GetChain();
    CInstInitKex::RegisterStartup();
    ASSERT_TRUE(peer.PumpUntil([&] { return world.created.size() == 2; }, 10)) << Transcript(peer);
    EXPECT_EQ(world.created, (std::vector<std::string>{"unit 1", "unit 2 while 1 starts"}));
    // Unit 2 (a demonstration unit) comes into service.
    for (int i = 0; i < 400 && GetDegixUnitSystem(1) == nullptr; ++i)
        world.queue.Run(1, 10);
    // Gives any further message of unit 1 time to arrive before the exchange is compared;
    // otherwise a "recv 26 3" that came late would go unnoticed.
    peer.Settle();
    ASSERT_NE(GetDegixUnitSystem(1), nullptr);
    EXPECT_EQ(Exchange(peer),
              (std::vector<std::string>{"recv 26 0", "sent 26 100", "recv 26 1 00000000", "sent 26 101"}));
    // Unit 1 stopped after the reply 101, so its place stays empty while unit 2 holds index 1 and
    // has the only unit entry in the menu.
    EXPECT_EQ(GetDegixUnitSystem(0), nullptr);
    EXPECT_EQ(world.nEnded, 1);
    EXPECT_EQ(CDegasStartWorld::MenuTexts(), (std::vector<std::string>{"Unit 2", "Add Unit...", "Remove Unit..."}));
}

} // namespace
