// The demonstration analyzer as the program sees it: the program's own
// start-up, device and script channels on the in-process pair, answered by
// the simulators on its far end.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "comm/CommDataLink.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "core/Defaults.h"
#include "instrument/DeviceHalden.h"
#include "instrument/InstInitStartup.h"
#include "instrument/ScrScriptHalden.h"
#include "instrument/WireBytes.h"
#include "platform/PendingPackets.h"
#include "sim/DemoPhysicalHalden.h"
#include "support/TestSupport.h"
#include "StartupOwner.h"

namespace {

// Holds what delivery needs of a posted message; the middle parameter of the post is not kept.
struct SPosted {
    UINT nMessage;
    std::intptr_t lParam;
};

// The main window's queue, delivered by the test as the main frame would.
class CQueue : public CMainWindowServices {
public:
    // The queue belongs to the fixture and is only pointed to, so these services must be removed
    // before it is destroyed.
    explicit CQueue(std::deque<SPosted>* pQueue) : m_pQueue(pQueue) {}
    void CheckMenuItem(UINT, bool) override {}
    // Only stores the message. Nothing is handled inside the post, so a sender is never re-entered
    // and the test decides when delivery happens.
    void PostMainWindowMessage(UINT nMessage, std::uintptr_t, std::intptr_t lParam) override
    {
        m_pQueue->push_back({nMessage, lParam});
    }
    bool SetMainWindowTimer(UINT, UINT) override { return false; }
    void KillMainWindowTimer(UINT) override {}
    void SetRestrictedMenus(bool) override {}
    bool EditGridOptions(SGridOptions&) override { return false; }
    bool ServiceModePasswordPrompt(const CStr&) override { return false; }
    bool RunOptionsPassword(int) override { return false; }

private:
    std::deque<SPosted>* m_pQueue;
};

class CReading : public CDeviceHaldenNotify {
public:
    std::vector<float> readings;
    void OnReading(float v) override { readings.push_back(v); }
};

// Installs the queue as the main window for one test, so that packets the links post wait in
// posted until Pump delivers them.
class DemoPhysicalHaldenTest : public ::testing::Test {
protected:
    void SetUp() override { SetMainWindowServices(std::make_unique<CQueue>(&posted)); }
    void TearDown() override
    {
        // The services go first, since they are process-wide and point into this fixture; then the
        // packets nobody collected are dropped from the static table.
        SetMainWindowServices(nullptr);
        CPendingPacketTable::Clear();
    }
    // Delivers what was posted until nothing more is, moving time on by
    // nStep ms whenever the queue runs dry, nSteps times at most.
    void Pump(int nSteps = 0, std::uint64_t nStep = 0)
    {
        // Counts the moves of the clock. Pump(50, 10) empties the queue 51 times with 50 moves
        // between, 500 ms in all; Pump() empties it once and leaves time alone.
        for (int i = 0;; ++i) {
            while (!posted.empty()) {
                // Copied and removed before delivery, because handling a packet may post further
                // messages to the same queue.
                const SPosted message = posted.front();
                posted.pop_front();
                if (message.lParam != 0)
                    DeliverPostedLocalPacket(message.nMessage, static_cast<DWORD>(message.lParam));
            }
            // Tested after the queue is empty, so whatever the last move of the clock set off is
            // still delivered.
            if (i >= nSteps)
                return;
            CVirtualClock::Advance(nStep);
        }
    }

    CVirtualClock clock;
    std::deque<SPosted> posted;
};

TEST_F(DemoPhysicalHaldenTest, TheDemonstrationUnitStartsAndAnswers)
{
    // Declared before the link that points to it, so it is destroyed after that link.
    auto pDemo = std::make_unique<CDemoPhysicalHalden>();
    CCommDataLink link(pDemo.get());
    CStartupOwner owner;
    CInstInitStartup startup(&link, &owner, std::make_shared<CStartupConfig>());
    CDeviceHalden device(&link, nullptr);
    CReading reading;
    device.SetReadingReceiver(&reading);

    // The variable names the tests folder; without it the path is taken relative to the working
    // directory. The image is then found one level up, under src.
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::filesystem::path shipped =
        std::filesystem::path(source ? source : "tests") / ".." / "src" / "app" / "install" / "DemoFirmware.BIN";
    startup.CheckFirmware(CFileSpec(CStr::FromUtf8(shipped.string())));
    Pump(50, 10);
    // Exactly one completion with the value 1; a second report would make the vector longer and
    // fail.
    EXPECT_EQ(owner.done, std::vector<int>{1});
    EXPECT_TRUE(owner.posted.empty());
    EXPECT_TRUE(startup.IsDownloaded());
    EXPECT_EQ(owner.identity.ToUtf8(), "Demo Boot Block");
    EXPECT_EQ(owner.firmware.ToUtf8(), "Demo Application");

    ASSERT_TRUE(device.RequestReading());
    // No time has to pass: the request and its answer travel by posted messages alone.
    Pump();
    EXPECT_EQ(reading.readings, std::vector<float>{735.0F});

    // A script on channel 2 reaches the device simulator.
    CRecordingTransport scripts(&link, CDemoPhysicalHalden::kScriptChannel);
    CScrScriptHalden script(CScrScriptBase::kOperationCapacity);
    script.AddSetValves(0, CScrScriptHalden::ValveMaskBit(16), 0);
    // This copy stays in scope until after the Pump below, as the transport is handed a bare
    // pointer and a length.
    const std::vector<BYTE> bytes(script.GetBuffer(), script.GetBuffer() + script.GetLength());
    ASSERT_TRUE(scripts.QueueMessage(3, bytes.data(), static_cast<DWORD>(bytes.size())));
    Pump(40, 100);
    EXPECT_EQ(pDemo->GetScriptSim().GetScriptState(), 3);
    // Valve 16 is bit 16 of the first status word, so the script's effect is read from the device
    // and not from the runner.
    EXPECT_NE(NWire::GetU32(pDemo->GetDeviceSim().GetStatusBlock()) & (1u << 16), 0u);
}

} // namespace
