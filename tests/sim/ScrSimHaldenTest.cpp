// Compiled analyzer scripts run by the simulated runner against the
// simulated device: valves, elevator, servo, the stored volumes and the
// analysis-start script that waits for the simulated ports.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "instrument/DeviceHalden.h"
#include "instrument/ScrScriptHalden.h"
#include "instrument/WireBytes.h"
#include "sim/ScrSimHalden.h"
#include "sim/SimulateOper.h"

namespace {

using Bytes = std::vector<BYTE>;

// Adds nothing to the base class; it only gives the poller's requests a receiver to name.
class CStatusSink : public CDeviceHaldenNotify {};

// The program's side has a script transport and a device poller on link a; the simulated device
// and the runner share link b. The steps point to that device, so a script's effect shows up in
// its status block.
class ScrSimHaldenTest : public ::testing::Test {
protected:
    ScrSimHaldenTest()
    {
        medium.SetReliable(true);
        runner.SetStepSimulator(&steps);
    }
    void Run(const CScrScriptHalden& script)
    {
        // Takes the runner back to state 0 first, so that the wait for state 3 below sees the end
        // of this script and not of the one before.
        program.QueueMessage(10, nullptr, 0);
        medium.Run([&] { return runner.GetScriptState() == 0; }, 100, 1000);
        // The bytes are copied into out and stay there, as the queued message is given only a
        // pointer to them.
        out.emplace_back(script.GetBuffer(), script.GetBuffer() + script.GetLength());
        program.QueueMessage(3, out.back().data(), static_cast<DWORD>(out.back().size()));
        medium.Run([&] { return runner.GetScriptState() == 3; }, 5000, 600000);
        ASSERT_EQ(runner.GetScriptState(), 3);
    }
    const BYTE* Status() const { return device.GetStatusBlock(); }

    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    CRecordingTransport program{&a, 2};
    CDeviceHalden poller{&a, nullptr};
    CSimulateOper device{&b};
    CScrCommTransportSim runner{&b, 2};
    CScrSimHalden steps{&device};
    CStatusSink sink;
    std::deque<Bytes> out;
};

TEST_F(ScrSimHaldenTest, ValvesElevatorAndServo)
{
    // Valve 0 starts out set, so that the script's clearing of it can be seen.
    device.SetValves(1, 0);
    CScrScriptHalden script(CScrScriptBase::kOperationCapacity);
    // The first mask is cleared and the second set: afterwards bit 0 is 0 and bit 16 is 1.
    script.AddSetValves(CScrScriptHalden::ValveMaskBit(0), CScrScriptHalden::ValveMaskBit(16), 0);
    script.AddServo(1, 2, 55.5F);
    Run(script);
    EXPECT_EQ(NWire::GetU32(Status()) & 1u, 0u);
    EXPECT_NE(NWire::GetU32(Status()) & (1u << 16), 0u);
    EXPECT_EQ(NWire::GetU16(Status() + 70), 1);
    EXPECT_EQ(NWire::GetU16(Status() + 68), 2);
    EXPECT_EQ(NWire::GetFloat(Status() + 64), 55.5F);

    // Raised by request 7, lowered by a script, stopped by another.
    ASSERT_TRUE(poller.SendElevator(1));
    ASSERT_TRUE(poller.SendElevator(0));
    CScrScriptHalden lower(CScrScriptBase::kOperationCapacity);
    lower.AddElevator(0, 0);
    Run(lower);
    // The four bytes from 72 to 75 show the elevator: only the last is set after lowering, and
    // only the second after the stop.
    EXPECT_EQ(Bytes(Status() + 72, Status() + 76), (Bytes{0, 0, 0, 1}));
    CScrScriptHalden stop(CScrScriptBase::kOperationCapacity);
    stop.AddElevator(2, 1);
    Run(stop);
    EXPECT_EQ(Bytes(Status() + 72, Status() + 76), (Bytes{0, 1, 0, 0}));
}

TEST_F(ScrSimHaldenTest, VolumesGoToRecordSetZero)
{
    CScrScriptHalden script(CScrScriptBase::kOperationCapacity);
    script.AddRecordSetCount(1);
    // Three values to an entry make 16 bytes with the stamp, which is the stride used to read the
    // block below.
    script.AddRecordSetSize(0, 3);
    script.AddPortVolumes(2, 0);
    script.AddVolume(1, 0, 8.0F, 0);
    Run(script);
    DWORD nLength = 0;
    const BYTE* block = runner.GetStore().GetBlock(0, 0, nLength);
    // Six entries come from the port volumes and one from the single volume; the count is the word
    // at 8 in the block's head.
    ASSERT_EQ(NWire::GetU16(block + 8), 7);
    // The second three port entries are the first three plus 1/5000, or 0.0002; the seventh is the
    // volume of 8.
    const float firsts[7] = {1, 2, 3, 1 + 1 / 5000.0F, 2 + 1 / 5000.0F, 3 + 1 / 5000.0F, 8};
    for (int e = 0; e < 7; ++e)
        EXPECT_FLOAT_EQ(NWire::GetFloat(block + 12 + 16 * e + 4), firsts[e]) << e;
    // The volume's values: 8, 4 and 0.0008 (the fourth does not fit 3).
    EXPECT_FLOAT_EQ(NWire::GetFloat(block + 12 + 16 * 6 + 8), 4.0F);
    EXPECT_FLOAT_EQ(NWire::GetFloat(block + 12 + 16 * 6 + 12), 0.0008F);
}

TEST_F(ScrSimHaldenTest, TheAnalysisStartScriptWaitsForThePorts)
{
    for (int nPort : {0, 2}) {
        Bytes block(CSimulateOper::kAnalysisBlock, 0);
        NWire::PutU16(block.data(), static_cast<WORD>(nPort));
        // The block names the port from 0 in its first word, while this word holds the port plus
        // 1: 3 for port 2, which the wait below looks for in that port's status.
        NWire::PutU16(block.data() + 236, static_cast<WORD>(nPort + 1));
        ASSERT_TRUE(poller.SendAnalysisBlock(block.data(), &sink));
    }
    CScrScriptHalden script(CScrScriptBase::kAnalysisStartCapacity);
    // The mask bits count ports from 1, so bits 1 and 3 stand for the ports 0 and 2 set up above.
    script.AddStartAnalysis(CScrScriptHalden::PortMaskBit(1) | CScrScriptHalden::PortMaskBit(3));
    script.AddAnalysisMark();
    script.AddWaitAnalysisEnd(CScrScriptHalden::PortMaskBit(1) | CScrScriptHalden::PortMaskBit(3));
    out.emplace_back(script.GetBuffer(), script.GetBuffer() + script.GetLength());
    program.QueueMessage(3, out.back().data(), static_cast<DWORD>(out.back().size()));

    // The program polls the status every 500 ms.
    std::uint64_t nPortsDone = 0;
    // The bound on virtual time ends the loop if the script never finishes; the check after it
    // then fails.
    while (runner.GetScriptState() != 3 && CVirtualClock::Now() < 2000000) {
        ASSERT_TRUE(poller.RequestStatus(&sink));
        const std::uint64_t start = CVirtualClock::Now();
        medium.Run([] { return false; }, 10, 400);
        // Fills the turn up to 500 ms: if the medium used 400, the clock is moved on by another
        // 100.
        if (CVirtualClock::Now() < start + 500)
            CVirtualClock::Advance(start + 500 - CVirtualClock::Now());
        // Keeps the first moment at which both ports are idle, with 0 meaning not yet. Each port
        // has 52 status bytes from 324 on, so the bytes tested are 326 for port 0 and 430 for port
        // 2.
        if (nPortsDone == 0 && device.GetPhase(0) == 0 && device.GetPhase(2) == 0 &&
            device.GetStatusBlock()[324 + 2] == 0 && device.GetStatusBlock()[324 + 2 * 52 + 2] == 0 &&
            NWire::GetU16(device.GetStatusBlock() + 324 + 2 * 52 + 24) == 3)
            nPortsDone = CVirtualClock::Now();
    }
    ASSERT_EQ(runner.GetScriptState(), 3);
    ASSERT_NE(nPortsDone, 0u);
    // The script has to notice the end of the ports within 1000 ms, two turns of the polling loop.
    EXPECT_LE(CVirtualClock::Now() - nPortsDone, 1000u);
    EXPECT_FALSE(runner.IsHolding());
}

} // namespace
