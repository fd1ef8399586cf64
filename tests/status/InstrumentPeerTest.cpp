// The poller and the status source against the independent analyzer
// program (tests/peers/analyzer_peer.py) over a loopback link: polling with
// one request at a time, the status fanned out, polling that goes on when
// the analyzer falls silent, and data requests with their replies.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/SettingsFile.h"
#include "instrument/AnalyzerPeerLink.h"
#include "instrument/HaldenUnit.h"
#include "instrument/InstConfigHalden.h"
#include "platform/PrivateProfile.h"
#include "status/Instrument.h"
#include "storage/FileManager.h"
#include "StatusTestSupport.h"

namespace {

using statustest::CRecordingSink;

class InstrumentPeerTest : public ::testing::Test, protected CAnalyzerPeerLink {
protected:
    // Requests ("<id> <hex>") the analyzer received, in order.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> found;
        for (const std::string& line : peer.lines)
            if (line.rfind("recv 1 ", 0) == 0)
                found.push_back(line.substr(7));
        return found;
    }
    std::size_t Count(const std::vector<std::string>& items, const std::string& text) const
    {
        std::size_t n = 0;
        for (const auto& item : items)
            n += item == text ? 1 : 0;
        return n;
    }

    CFileManager manager{CStr(u"HALDEN-1"), false};
    std::shared_ptr<CInstConfigHalden> config = MakeHaldenUnit(6, u"0606");
    std::unique_ptr<CInstrument> instrument =
        std::make_unique<CInstrument>(std::make_unique<CDeviceHalden>(&link, config), nullptr, nullptr, config, &manager);
};

TEST_F(InstrumentPeerTest, PollsOneRequestAtATimeAndFansTheStatusOut)
{
    CRecordingSink view(instrument->GetStatusSource());
    view.Attach();
    view.Clear();
    instrument->StartPolling();
    ASSERT_TRUE(peer.PumpUntil([&] { return Count(view.items, "block 516") >= 4; }));
    // Every status request waited for the reply of the one before.
    int nOutstanding = 0;
    for (const std::string& line : peer.lines) {
        if (line.rfind("recv 1 0 ", 0) == 0) {
            EXPECT_EQ(nOutstanding, 0) << "a second status request before the reply";
            ++nOutstanding;
        } else if (line.rfind("sent 1 100 ", 0) == 0) {
            --nOutstanding;
        }
    }
    // The analyzer's status differs from poll to poll: items were raised,
    // each reply's after its block.
    ASSERT_GE(view.numbers.size(), 5u);
    EXPECT_EQ(view.items[0], "block 516");
    EXPECT_GE(view.numbers[1], 0);
}

TEST_F(InstrumentPeerTest, PollingGoesOnWhenTheAnalyzerFallsSilent)
{
    peer.Do("set device off");
    CRecordingSink view(instrument->GetStatusSource());
    view.Attach();
    view.Clear();
    instrument->StartPolling();
    // Unanswered requests are given up and asked again.
    ASSERT_TRUE(peer.PumpUntil([&] { return Count(Requests(), "0 -") >= 3; }));
    EXPECT_TRUE(view.items.empty());
    peer.Do("set device on");
    ASSERT_TRUE(peer.PumpUntil([&] { return Count(view.items, "block 516") >= 2; }));
}

TEST_F(InstrumentPeerTest, DataRequestsAndPortCommandsReachTheAnalyzer)
{
    CStatusSrc& source = *instrument->GetStatusSource();
    CRecordingSink run(&source);
    ASSERT_TRUE(source.RequestPoint(2, 4, &run));
    ASSERT_TRUE(peer.PumpUntil([&] { return run.items.size() == 1; }));
    EXPECT_EQ(run.items[0], "108 2 20");
    ASSERT_TRUE(source.RequestPoints(1, &run));
    ASSERT_TRUE(peer.PumpUntil([&] { return run.items.size() == 2; }));
    EXPECT_EQ(run.items[1], "107 1 16008");
    ASSERT_TRUE(source.CancelPorts(5));
    ASSERT_TRUE(source.CloseAllValves());
    ASSERT_TRUE(peer.PumpUntil([&] { return Requests().size() == 5; }));
    EXPECT_EQ(Requests(), (std::vector<std::string>{"22 04000200", "21 01", "26 0500", "4 00", "1 ffff010000000000"}));
}

} // namespace
